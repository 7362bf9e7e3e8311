#pragma once
// The cytology look-up (TFrinqpaplab, "ค้นหารายการผล Lab"): boxes for the
// conditions of a CytologyLookup, its rows in a grid coloured by their reading;
// OK returns the row under the cursor.

#include "ui/shared/functionkeys.h"

#include "core/cytology/cytologylookup.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tavek::ui {

class ChosenDates;
class ThaiDateEdit;

class TFrinqpaplab final : public QDialog {
    Q_OBJECT
public:
    enum Box { FirstName, LastName, PapNo, CytoNo, RefPapNo, BoxCount };
    enum Choice { Unit, Reading, Target, Result, ChoiceCount };
    enum Button { Search, Clear, Ok, Back, ButtonCount };

    explicit TFrinqpaplab(Tdm &dm, QWidget *parent = nullptr);

    QLineEdit *box(Box b) const { return m_boxes[b]; }
    QComboBox *choice(Choice c) const { return m_choices[c]; }
    QPushButton *button(Button b) const { return m_buttons[b]; }
    ThaiDateEdit *from(bool report = false) const { return m_dates[report ? 2 : 0]; }
    ThaiDateEdit *to(bool report = false) const { return m_dates[report ? 3 : 1]; }
    QCheckBox *allDates(bool report = false) const { return m_all[report ? 1 : 0]; }
    QTableWidget *grid() const { return m_grid; }
    QLabel *footer() const { return m_footer; }

    CytologyLookupConditions conditions() const;
    void setConditions(const CytologyLookupConditions &c);
    void search();
    // "ล้างข้อความ": every condition back to none, the dates to today.
    void clearConditions();
    int rowCount() const { return int(m_rows.size()); }
    // The smear of the row under the cursor; empty when there is none.
    QString selectedTrNo() const;

private:
    void showRows();

    CytologyLookup m_lookup;
    std::vector<CytologyLookupRow> m_rows;
    CytologyLookup::Column m_order = CytologyLookup::Column::RefCytoNo;
    QLineEdit *m_boxes[BoxCount] = {};
    QComboBox *m_choices[ChoiceCount] = {};
    QPushButton *m_buttons[ButtonCount] = {};
    ThaiDateEdit *m_dates[4] = {};
    QCheckBox *m_all[2] = {};
    ChosenDates *m_chosen[2] = {};
    QTableWidget *m_grid;
    QLabel *m_footer;
    FunctionKeys m_keys;
};

} // namespace tavek::ui
