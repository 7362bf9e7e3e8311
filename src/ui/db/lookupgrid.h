#pragma once

#include <QColor>
#include <QStringList>

#include <vector>

class QTableWidget;

namespace tavek::ui {

// One found row of a look-up grid: its cells and its colour (an invalid colour
// keeps the grid's own).
struct LookupGridRow {
    QStringList cells;
    QColor colour;
};

// Fills a look-up grid with the found rows, sizes its columns to them and puts
// the cursor on the first row.
void fillLookupGrid(QTableWidget *grid, const std::vector<LookupGridRow> &rows);

} // namespace tavek::ui
