#pragma once

#include <QColor>
#include <QStringList>

#include <QObject>

#include <functional>
#include <initializer_list>
#include <vector>

class QCheckBox;
class QDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace tavek::db {
class PagedQueryModel;
}

namespace tavek::ui {

// One found row of a look-up grid: its cells and its colour (an invalid colour
// keeps the grid's own).
struct LookupGridRow {
    QStringList cells;
    QColor colour;
};

// A row colour as a model gives it: nothing for an invalid colour (the grid's own).
QVariant foreground(const QColor &colour);

// Fills a look-up grid with the found rows, sizes its columns to them and puts
// the cursor on the first row. Each cell's whole text is its tip.
void fillLookupGrid(QTableWidget *grid, const std::vector<LookupGridRow> &rows);

// Keeps a look-up's key columns (record number, name, date, result) whole and
// in sight: when the columns sized to their contents are wider than the grid,
// the other columns are narrowed, the widest first, their texts shortened
// with "…" (the whole text in the tip), and widened again as the grid grows.
// Without key columns every column may be narrowed.
void keepKeyColumnsInSight(QTableView *grid, std::initializer_list<int> keyColumns);
// Sizes a grid's columns to the rows it shows (a grid over a model read as it
// scrolls: the first screen), within its key columns' rule.
void fitLookupColumns(QTableView *grid);

// Runs `work` once the grid's first screen is drawn (after the grid is
// painted); a later call on the same grid drops work not yet run. An error of
// the work is said as any other.
void afterFirstScreen(QTableView *grid, std::function<void()> work);

// Shows the number of rows of a list read as it scrolls once its first screen
// is drawn: at once when every row is read, else by its count statement, run
// after the grid is painted. A search made before the count ran drops it; an
// error of the count is said as any other.
void showCountAfterFirstScreen(QTableView *grid, db::PagedQueryModel *model, std::function<void(qint64)> show);

// The key buttons of a look-up dialog: "F2 ล้างค่า" clears the boxes, "F4 ตกลง"
// closes with OK when a row is chosen, "F5 กลับ" cancels, "F6 ค้นหา" searches.
QHBoxLayout *lookupKeyButtons(QDialog *dialog, std::function<void()> clear, std::function<bool()> chosen,
                              std::function<void()> search);

// Whether the user set a look-up's date range: typed a date or changed its
// "ทุกวันที่". A range the user did not set gives way to a name or a number
// (db::dateRangeApplies); the dates the window shows by itself do not count.
class ChosenDates final : public QObject {
public:
    ChosenDates(QObject *parent, std::initializer_list<QLineEdit *> dates, QCheckBox *allDates);
    bool chosen() const { return m_chosen; }
    void setChosen(bool chosen) { m_chosen = chosen; }

    // A note beside the tick saying when a search went over every date though
    // the tick is off (a name or number was given), so that what was searched
    // is seen; the window places it.
    QLabel *note() const { return m_note; }
    void showSearched(bool datesApplied, bool allDates);

private:
    bool m_chosen = false;
    QLabel *m_note;
};

// Enter in any of a look-up's condition boxes searches, as its search key does.
void searchOnEnter(std::initializer_list<QLineEdit *> boxes, QPushButton *search);

} // namespace tavek::ui
