#pragma once
// The Pap look-up (TFrinqpaptran, "ค้นหารายการ"): boxes for the conditions of a
// PapLookup, its rows in a grid coloured by their reading; OK returns the row
// under the cursor.

#include "ui/db/recordlookupwindow.h"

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

// The local units after `all` (no condition): "NAME TITLE", the code as data.
void addLocalUnits(QComboBox *box, Tdm &dm, const QString &all);

class TFrinqpaptran final : public RecordLookupWindow {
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
    QPushButton *searchButton() const { return button(Search); }

    // The conditions the boxes show, and showing given ones (the activity window's preset).
    PapLookupConditions conditions() const;
    void setConditions(const PapLookupConditions &c);
    // "ล้างข้อความ": every condition back to none, the dates to today.
    void clearConditions() override;

protected:
    std::optional<db::LookupQuery> find() override;
    QString footerText(int count) const override { return QStringLiteral("Pap No : %1").arg(count); }
    bool sortBy(int column) override
    {
        m_order = PapLookup::Column(column);
        return true;
    }

private:
    PapLookup m_lookup;
    PapLookup::Column m_order = PapLookup::Column::RefPapNo;
    QLineEdit *m_boxes[3] = {};
    QComboBox *m_choices[ChoiceCount] = {};
    ThaiDateEdit *m_from, *m_to;
    QCheckBox *m_allDates;
    ChosenDates *m_chosenDates;
};

} // namespace tavek::ui
