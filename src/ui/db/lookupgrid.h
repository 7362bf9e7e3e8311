#pragma once

#include <QColor>
#include <QStringList>

#include <functional>
#include <vector>

class QDialog;
class QHBoxLayout;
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

// The key buttons of a look-up dialog: "F2 ล้างค่า" clears the boxes, "F4 ตกลง"
// closes with OK when a row is chosen, "F5 กลับ" cancels, "F6 ค้นหา" searches.
QHBoxLayout *lookupKeyButtons(QDialog *dialog, std::function<void()> clear, std::function<bool()> chosen,
                              std::function<void()> search);

} // namespace tavek::ui
