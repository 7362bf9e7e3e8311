#pragma once
// The look-up of smears taken elsewhere (TFrinqpaptran2, "ค้นหารายการ"): names
// and smear dates, the rows coloured by their result; OK returns the row under
// the cursor, "Excel" sends the rows to a spreadsheet.

#include "ui/shared/functionkeys.h"

#include "core/pap/smearelsewhere.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tavek::ui {

class ChosenDates;
class ThaiDateEdit;

class TFrinqpaptran2 final : public QDialog {
    Q_OBJECT
public:
    explicit TFrinqpaptran2(Tdm &dm, QWidget *parent = nullptr);

    QLineEdit *firstName() const { return m_first; }
    QLineEdit *lastName() const { return m_last; }
    ThaiDateEdit *from() const { return m_from; }
    ThaiDateEdit *to() const { return m_to; }
    QCheckBox *allDates() const { return m_allDates; }
    QTableWidget *grid() const { return m_grid; }
    QLabel *footer() const { return m_footer; }

    void search();
    // "ล้างข้อความ": every condition back to none, the dates to today.
    void clearConditions();
    QString selectedTrNo() const;

private:
    void showRows();

    ElsewhereLookup m_lookup;
    std::vector<ElsewhereRow> m_rows;
    ElsewhereLookup::Column m_order = ElsewhereLookup::Column::TrNo;
    QLineEdit *m_first, *m_last;
    ThaiDateEdit *m_from, *m_to;
    QCheckBox *m_allDates;
    ChosenDates *m_chosenDates;
    QTableWidget *m_grid;
    QLabel *m_footer;
    QPushButton *m_excel;
    FunctionKeys m_keys;
};

} // namespace tavek::ui
