/*
 * Configures a grid to show a chosen subset of a model's columns, renamed and reordered, and to
 * render an identity-number column through formatIdNo. showColumns finds each requested column by
 * field name, hides the rest, stores the field name under Qt::UserRole before writing the caption,
 * then moves the section into place. Because the field name survives in UserRole, calling it again
 * on the same model still finds columns already captioned.
 */
#include "ui/population/listview.h"

#include "core/population/idnumber.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

namespace tavek::ui {

namespace {

class IdNumberDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &) const override { return formatIdNo(value.toString()); }
};

// Returns the first column whose UserRole header or display header equals the name, ignoring case,
// so a column already captioned by showColumns still matches; -1 when none does.
int columnNamed(const QAbstractItemModel *model, const QString &name)
{
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal, Qt::UserRole).toString().compare(name, Qt::CaseInsensitive) == 0
            || model->headerData(c, Qt::Horizontal).toString().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

} // namespace

void setUpListGrid(QTableView *grid, int minimumWidth, int minimumHeight)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->setMinimumSize(minimumWidth, minimumHeight);
}

QList<int> showColumns(QTableView *grid, QAbstractItemModel *model, const QList<GridColumn> &columns)
{
    QHeaderView *header = grid->horizontalHeader();
    QList<int> found;
    for (const GridColumn &c : columns)
        found << columnNamed(model, c.field);
    for (int c = 0; c < model->columnCount(); ++c)
        grid->setColumnHidden(c, !found.contains(c));
    for (int i = 0; i < found.size(); ++i) {
        if (found[i] < 0)
            continue;
        // Keep the field name reachable after the caption replaced it.
        model->setHeaderData(found[i], Qt::Horizontal, columns[i].field, Qt::UserRole);
        model->setHeaderData(found[i], Qt::Horizontal, columns[i].caption);
        header->moveSection(header->visualIndex(found[i]), i);
    }
    return found;
}

// A negative column, as showColumns returns for a missing name, installs no delegate.
void showAsIdNumbers(QTableView *grid, int column)
{
    if (column >= 0)
        grid->setItemDelegateForColumn(column, new IdNumberDelegate(grid));
}

} // namespace tavek::ui
