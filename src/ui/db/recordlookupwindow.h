#pragma once
// The shell of a record look-up: the look-up's conditions above, a row of
// commands (search F6, clear F2, choose F4, back F5), the found rows in a grid
// whose titles sort when the look-up orders by them, their count below; choosing
// (F4, or a double click) closes with the row under the cursor. A look-up gives
// its conditions, its statements (rows and count) with how a row is shown, and
// what a title sorts by. The grid reads rows as it scrolls and the count is
// read after the first screen is drawn, however many rows are found.

#include "ui/db/lookupgrid.h"
#include "ui/shared/functionkeys.h"

#include "core/db/pagedquery.h"

#include <QDialog>

#include <initializer_list>
#include <optional>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tavek::ui {

class RecordLookupWindow : public QDialog {
    Q_OBJECT
public:
    enum Button { Search, Clear, Ok, Back, ButtonCount };

    QPushButton *button(Button b) const { return m_buttons[b]; }
    QTableView *grid() const { return m_grid; }
    const db::LookupRowsModel *rows() const { return m_rows; }
    QLabel *footer() const { return m_footer; }
    // Runs the look-up (an error said in its message) and shows what it found.
    void search();
    // Every condition back to its opening value.
    virtual void clearConditions() = 0;
    // The rows read so far (the grid reads more as it scrolls).
    int rowCount() const;
    // The cell's text as shown.
    QString cell(int row, int column) const;
    // The row under the cursor; empty when there is none.
    QString selectedTrNo() const;
    QString selectedIdNo() const;

protected:
    // `db`: what the look-up reads; `captions`: of Search, Clear, Ok and Back;
    // `keyColumns` stay whole and in sight.
    RecordLookupWindow(db::Database &db, const QString &title, const QStringList &columnTitles, std::initializer_list<int> keyColumns,
                       const QStringList &captions, QWidget *parent);

    // A condition's caption and box in the `column`th pair of the conditions' `row`.
    void place(int row, int column, const QString &caption, QWidget *box);
    QGridLayout *conditionGrid() const { return m_conditions; }
    // A command of the look-up's own after the four.
    void addCommand(QPushButton *command);
    // Enter in these boxes searches.
    void searchOnEnter(std::initializer_list<QLineEdit *> boxes);

    // The statements of the rows the conditions find; nothing (the rows shown
    // kept) when the look-up refused its conditions and said why.
    virtual std::optional<db::LookupQuery> find() = 0;
    virtual QString footerText(int count) const = 0;
    // A title clicked: true when the look-up now orders by its column.
    virtual bool sortBy(int column)
    {
        Q_UNUSED(column);
        return false;
    }
    // Shows the rows found (after a search) and their count when it is read.
    void showFound();
    // Cells of several lines: wrapped, each row as tall as its lines.
    void showWholeLines();

private:
    db::LookupRow selected() const;

    db::Database &m_db;
    QGridLayout *m_conditions;
    QHBoxLayout *m_commands;
    QPushButton *m_buttons[ButtonCount] = {};
    db::LookupRowsModel *m_rows;
    QTableView *m_grid;
    QLabel *m_footer;
    FunctionKeys m_keys;
    bool m_wholeLines = false;
};

} // namespace tavek::ui
