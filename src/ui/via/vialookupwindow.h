#pragma once
// The VIA look-up (TFrinqVIA): dates of service, document number and name
// prefixes over a ViaLookup, its rows in a grid with their count; OK returns
// the row under the cursor.

#include "ui/shared/functionkeys.h"

#include "core/via/vialookup.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tavek::ui {

class ChosenDates;
class ThaiDateEdit;

class TFrinqVIA final : public QDialog {
    Q_OBJECT
public:
    enum Box { ViaNo, FirstName, LastName, BoxCount };
    enum Button { Search, Clear, Ok, Back, ButtonCount };

    explicit TFrinqVIA(Tdm &dm, QWidget *parent = nullptr);

    QLineEdit *box(Box b) const { return m_boxes[b]; }
    QPushButton *button(Button b) const { return m_buttons[b]; }
    ThaiDateEdit *from() const { return m_from; }
    ThaiDateEdit *to() const { return m_to; }
    QCheckBox *allDates() const { return m_allDates; }
    QTableWidget *grid() const { return m_grid; }
    QLabel *footer() const { return m_footer; }

    ViaLookupConditions conditions() const;
    void search();
    // "ล้างข้อความ": every condition back to none, the dates to today.
    void clearConditions();
    // The row under the cursor; empty when there is none.
    QString selectedTrNo() const;
    QString selectedIdNo() const;

private:
    void showRows();
    const ViaLookupRow *selected() const;

    ViaLookup m_lookup;
    std::vector<ViaLookupRow> m_rows;
    QLineEdit *m_boxes[BoxCount] = {};
    QPushButton *m_buttons[ButtonCount] = {};
    ThaiDateEdit *m_from, *m_to;
    QCheckBox *m_allDates;
    ChosenDates *m_chosenDates;
    QTableWidget *m_grid;
    QLabel *m_footer;
    FunctionKeys m_keys;
};

} // namespace tavek::ui
