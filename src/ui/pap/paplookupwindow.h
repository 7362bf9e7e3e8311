#pragma once
// The Pap look-up (TFrinqpaptran, "ค้นหารายการ"): boxes for the conditions of a
// PapLookup, its rows in a grid coloured by their reading; OK returns the row
// under the cursor.

#include "ui/shared/functionkeys.h"

#include "core/pap/paplookup.h"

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

class TFrinqpaptran final : public QDialog {
    Q_OBJECT
public:
    enum Box { PapNo, FirstName, LastName };
    enum Choice { SubUnit, Unit, Reading, Target, Result, ChoiceCount };

    explicit TFrinqpaptran(Tdm &dm, QWidget *parent = nullptr);

    QLineEdit *box(Box b) const { return m_boxes[b]; }
    QComboBox *choice(Choice c) const { return m_choices[c]; }
    ThaiDateEdit *from() const { return m_from; }
    ThaiDateEdit *to() const { return m_to; }
    QCheckBox *allDates() const { return m_allDates; }
    QTableWidget *grid() const { return m_grid; }
    QLabel *footer() const { return m_footer; }

    // The conditions the boxes show, and showing given ones (the activity window's preset).
    PapLookupConditions conditions() const;
    void setConditions(const PapLookupConditions &c);
    // Runs the search; a date that is no date is said in a red message.
    void search();
    // "ล้างข้อความ": every condition back to none, the dates to today.
    void clearConditions();
    // The row under the cursor; empty when there is none.
    QString selectedTrNo() const;
    QString selectedIdNo() const;

private:
    void showRows();

    Tdm &m_dm;
    PapLookup m_lookup;
    std::vector<PapLookupRow> m_rows;
    PapLookup::Column m_order = PapLookup::Column::RefPapNo;
    QLineEdit *m_boxes[3] = {};
    QComboBox *m_choices[ChoiceCount] = {};
    ThaiDateEdit *m_from, *m_to;
    QCheckBox *m_allDates;
    ChosenDates *m_chosenDates;
    QTableWidget *m_grid;
    QLabel *m_footer;
    QPushButton *m_search;
    FunctionKeys m_keys;
};

} // namespace tavek::ui
