#pragma once
// The cytology look-up (TFrinqpaplab, "ค้นหารายการผล Lab"): boxes for the
// conditions of a CytologyLookup, its rows in a grid coloured by their reading;
// OK returns the row under the cursor.

#include "ui/db/recordlookupwindow.h"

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

class TFrinqpaplab final : public RecordLookupWindow {
    Q_OBJECT
public:
    enum Box { FirstName, LastName, PapNo, CytoNo, RefPapNo, BoxCount };
    enum Choice { Unit, Reading, Target, Result, ChoiceCount };

    explicit TFrinqpaplab(Tdm &dm, QWidget *parent = nullptr);

    QLineEdit *box(Box b) const { return m_boxes[b]; }
    QComboBox *choice(Choice c) const { return m_choices[c]; }
    ThaiDateEdit *from(bool report = false) const { return m_dates[report ? 2 : 0]; }
    ThaiDateEdit *to(bool report = false) const { return m_dates[report ? 3 : 1]; }
    QCheckBox *allDates(bool report = false) const { return m_all[report ? 1 : 0]; }

    CytologyLookupConditions conditions() const;
    void setConditions(const CytologyLookupConditions &c);
    // "ล้างข้อความ": every condition back to none, the dates to today.
    void clearConditions() override;

protected:
    std::optional<db::LookupQuery> find() override;
    QString footerText(int count) const override { return QStringLiteral("จำนวน : %1").arg(count); }
    bool sortBy(int column) override
    {
        m_order = CytologyLookup::Column(column);
        return true;
    }

private:
    CytologyLookup m_lookup;
    CytologyLookup::Column m_order = CytologyLookup::Column::RefCytoNo;
    QLineEdit *m_boxes[BoxCount] = {};
    QComboBox *m_choices[ChoiceCount] = {};
    ThaiDateEdit *m_dates[4] = {};
    QCheckBox *m_all[2] = {};
    ChosenDates *m_chosen[2] = {};
};

} // namespace tavek::ui
