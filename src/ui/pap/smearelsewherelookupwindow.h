#pragma once
// The look-up of smears taken elsewhere (TFrinqpaptran2, "ค้นหารายการ"): names
// and smear dates, the rows coloured by their result; OK returns the row under
// the cursor, "Excel" sends the rows to a spreadsheet.

#include "ui/db/recordlookupwindow.h"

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

class TFrinqpaptran2 final : public RecordLookupWindow {
    Q_OBJECT
public:
    explicit TFrinqpaptran2(Tdm &dm, QWidget *parent = nullptr);

    QLineEdit *firstName() const { return m_first; }
    QLineEdit *lastName() const { return m_last; }
    ThaiDateEdit *from() const { return m_from; }
    ThaiDateEdit *to() const { return m_to; }
    QCheckBox *allDates() const { return m_allDates; }
    QPushButton *excelButton() const { return m_excel; }

    // "ล้างข้อความ": every condition back to none, the dates to today.
    void clearConditions() override;

protected:
    std::optional<db::LookupQuery> find() override;
    QString footerText(int count) const override { return QString::number(count); }
    bool sortBy(int column) override
    {
        m_order = ElsewhereLookup::Column(column);
        return true;
    }

private:
    ElsewhereLookup m_lookup;
    ElsewhereLookup::Column m_order = ElsewhereLookup::Column::TrNo;
    QLineEdit *m_first, *m_last;
    ThaiDateEdit *m_from, *m_to;
    QCheckBox *m_allDates;
    ChosenDates *m_chosenDates;
    QPushButton *m_excel;
};

} // namespace tavek::ui
