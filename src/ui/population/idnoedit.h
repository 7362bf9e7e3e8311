#pragma once
// The identity-number field of every window: shown as 9-9999-99999-99-9, holds
// the 13 digits without dashes, black when the number passes the check-digit
// rule and red when it does not.

#include "ui/shared/maskededit.h"

namespace tavek::ui {

class IdNoEdit final : public MaskedLineEdit {
    Q_OBJECT
public:
    explicit IdNoEdit(QWidget *parent = nullptr);
    // The digits typed, without dashes or unfilled positions.
    QString value() const;
    void setValue(const QString &idNo);
    bool isValidNumber() const;

signals:
    // The user left the field holding a number that fails the rule.
    void leftWithInvalidNumber();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void updateColour();
};

} // namespace tavek::ui
