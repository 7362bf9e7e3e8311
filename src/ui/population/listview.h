#pragma once
// Showing chosen columns of a list model in a grid: captions, order, and the
// identity number through its mask.

#include <QList>
#include <QString>

class QAbstractItemModel;
class QTableView;

namespace tavek::ui {

struct GridColumn {
    QString field;   // the model's column name
    QString caption;
};

// A read-only grid of whole rows, one selected at a time.
void setUpListGrid(QTableView *grid, int minimumWidth, int minimumHeight);

// Shows only the given columns, in the given order, under their captions.
// Returns the model column of each, -1 for a name the model lacks. Call again
// after the model was reset by a new search.
QList<int> showColumns(QTableView *grid, QAbstractItemModel *model, const QList<GridColumn> &columns);

// Displays the texts of a column as identity numbers (9-9999-99999-99-9).
void showAsIdNumbers(QTableView *grid, int column);

} // namespace tavek::ui
