#pragma once
// The look-up of colposcopy visits (Tfrcplid, "รายการการ Visit ของผู้ป่วย"):
// dates, names, numbers, clinic, unit and physician over a ColposcopyLookup; a
// click on a column title sorts by it; OK returns the row under the cursor.

#include "ui/db/recordlookupwindow.h"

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

class Tfrcplid final : public RecordLookupWindow {
    Q_OBJECT
public:
    enum Box { FirstName, LastName, IdNo, HnNo, BoxCount };
    enum Choice { Clinic, Unit, Physician, ChoiceCount };

    explicit Tfrcplid(Tdm &dm, QWidget *parent = nullptr);

    QLineEdit *box(Box b) const { return m_boxes[b]; }
    QComboBox *choice(Choice c) const { return m_choices[c]; }
    ThaiDateEdit *from() const { return m_from; }
    ThaiDateEdit *to() const { return m_to; }
    QCheckBox *allDates() const { return m_allDates; }

    // The caller's clinic and unit (and, for the visits of one woman, her number
    // and all dates) before the search runs.
    void setConditions(const QString &unitName, const QString &hospitalCode, const QString &idNo = {}, bool allDates = false);
    ColposcopyLookupConditions conditions() const;
    // "ล้างข้อความ": every condition back to none, the dates to today.
    void clearConditions() override;

protected:
    std::optional<db::LookupQuery> find() override;
    QString footerText(int count) const override;
    bool sortBy(int column) override;

private:
    void setChoice(Choice c, const QString &value);

    ColposcopyLookup m_lookup;
    ColposcopyLookupConditions::Order m_order = ColposcopyLookupConditions::Order::Name;
    QLineEdit *m_boxes[BoxCount] = {};
    QComboBox *m_choices[ChoiceCount] = {};
    ThaiDateEdit *m_from, *m_to;
    QCheckBox *m_allDates;
    ChosenDates *m_chosenDates;
};

} // namespace tavek::ui
