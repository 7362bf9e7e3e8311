#include "ui/db/lookupgrid.h"

#include <QTableWidget>

namespace tavek::ui {

void fillLookupGrid(QTableWidget *grid, const std::vector<LookupGridRow> &rows)
{
    grid->setRowCount(0);
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const LookupGridRow &row = rows[size_t(r)];
        for (int c = 0; c < row.cells.size(); ++c) {
            auto *item = new QTableWidgetItem(row.cells[c]);
            if (row.colour.isValid())
                item->setForeground(row.colour);
            grid->setItem(r, c, item);
        }
    }
    grid->resizeColumnsToContents();
    if (!rows.empty())
        grid->selectRow(0);
}

} // namespace tavek::ui
