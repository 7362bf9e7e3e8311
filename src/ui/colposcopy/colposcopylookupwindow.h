#pragma once
// The look-up of colposcopy visits (Tfrcplid, "รายการการ Visit ของผู้ป่วย"):
// dates, names, numbers, clinic, unit and physician over a ColposcopyLookup; a
// click on a column title sorts by it; OK returns the row under the cursor.

#include "ui/shared/functionkeys.h"

#include "core/colposcopy/colposcopylookup.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

class ChosenDates;
class ThaiDateEdit;

class Tfrcplid final : public QDialog {
    Q_OBJECT
public:
    enum Box { FirstName, LastName, IdNo, HnNo, BoxCount };
    enum Choice { Clinic, Unit, Physician, ChoiceCount };
    enum Button { Search, Clear, Ok, Back, ButtonCount };

    explicit Tfrcplid(Tdm &dm, QWidget *parent = nullptr);

    QLineEdit *box(Box b) const { return m_boxes[b]; }
    QComboBox *choice(Choice c) const { return m_choices[c]; }
    QPushButton *button(Button b) const { return m_buttons[b]; }
    ThaiDateEdit *from() const { return m_from; }
    ThaiDateEdit *to() const { return m_to; }
    QCheckBox *allDates() const { return m_allDates; }
    QTableWidget *grid() const { return m_grid; }
    QLabel *footer() const { return m_footer; }

    // The caller's clinic and unit (and, for the visits of one woman, her number
    // and all dates) before the search runs.
    void setConditions(const QString &unitName, const QString &hospitalCode, const QString &idNo = {}, bool allDates = false);
    ColposcopyLookupConditions conditions() const;
    void search();
    // "ล้างข้อความ": every condition back to none, the dates to today.
    void clearConditions();
    int rowCount() const { return int(m_rows.size()); }
    QString selectedTrNo() const;

private:
    void showRows();
    void setChoice(Choice c, const QString &value);

    ColposcopyLookup m_lookup;
    std::vector<ColposcopyLookupRow> m_rows;
    ColposcopyLookupConditions::Order m_order = ColposcopyLookupConditions::Order::Name;
    QLineEdit *m_boxes[BoxCount] = {};
    QComboBox *m_choices[ChoiceCount] = {};
    QPushButton *m_buttons[ButtonCount] = {};
    ThaiDateEdit *m_from, *m_to;
    QCheckBox *m_allDates;
    ChosenDates *m_chosenDates;
    QTableWidget *m_grid;
    QLabel *m_footer;
    FunctionKeys m_keys;
};

} // namespace tavek::ui
