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
class QTableWidget;

namespace tavek::ui {

// One found row of a look-up grid: its cells and its colour (an invalid colour
// keeps the grid's own).
struct LookupGridRow {
    QStringList cells;
    QColor colour;
};

// Fills a look-up grid with the found rows, sizes its columns to them and puts
// the cursor on the first row. Each cell's whole text is its tip.
void fillLookupGrid(QTableWidget *grid, const std::vector<LookupGridRow> &rows);

// Keeps a look-up's key columns (record number, name, date, result) whole and
// in sight: when the columns sized to their contents are wider than the grid,
// the other columns are narrowed, the widest first, their texts shortened
// with "…" (the whole text in the tip), and widened again as the grid grows.
// Without key columns every column may be narrowed.
void keepKeyColumnsInSight(QTableWidget *grid, std::initializer_list<int> keyColumns);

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
