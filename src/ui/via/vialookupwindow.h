#pragma once
// The VIA look-up (TFrinqVIA): dates of service, document number and name
// prefixes over a ViaLookup, its rows in a grid with their count; OK returns
// the row under the cursor.

#include "ui/db/recordlookupwindow.h"

#include "core/via/vialookup.h"

class QCheckBox;
class QLineEdit;

namespace tavek::ui {

class ChosenDates;
class ThaiDateEdit;

class TFrinqVIA final : public RecordLookupWindow {
    Q_OBJECT
public:
    enum Box { ViaNo, FirstName, LastName, BoxCount };

    explicit TFrinqVIA(Tdm &dm, QWidget *parent = nullptr);

    QLineEdit *box(Box b) const { return m_boxes[b]; }
    ThaiDateEdit *from() const { return m_from; }
    ThaiDateEdit *to() const { return m_to; }
    QCheckBox *allDates() const { return m_allDates; }

    ViaLookupConditions conditions() const;
    // "ล้างข้อความ": every condition back to none, the dates to today.
    void clearConditions() override;

protected:
    std::optional<db::LookupQuery> find() override;
    QString footerText(int count) const override;

private:
    ViaLookup m_lookup;
    QLineEdit *m_boxes[BoxCount] = {};
    ThaiDateEdit *m_from, *m_to;
    QCheckBox *m_allDates;
    ChosenDates *m_chosenDates;
};

} // namespace tavek::ui
