#include "ui/population/idnoedit.h"

#include "ui/shared/messages.h"

#include "core/population/idnumber.h"

namespace tavek::ui {

IdNoEdit::IdNoEdit(QWidget *parent) : MaskedLineEdit(parent)
{
    // Optional digits: leaving an incomplete or erased number still ends the edit.
    setInputMask(QStringLiteral("0-0000-00000-00-0;_"));
    // Never narrower than a whole number.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0-0000-00000-00-00")) + 16);
    connect(this, &QLineEdit::textChanged, this, &IdNoEdit::updateColour);
    updateColour();
}

QString IdNoEdit::value() const
{
    QString digits;
    for (QChar c : text())
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}

void IdNoEdit::setValue(const QString &idNo)
{
    if (idNo == value())
        return; // keeps the cursor where the user left it
    setText(idNo);
    if (idNo.isEmpty())
        setCursorPosition(0); // typing starts at the first digit
    updateColour();
}

bool IdNoEdit::isValidNumber() const { return check_id_no(value()); }

void IdNoEdit::updateColour()
{
    QPalette p = palette();
    p.setColor(QPalette::Text, isValidNumber() ? QColor(Qt::black) : QColor(Qt::red));
    setPalette(p);
}

void IdNoEdit::focusOutEvent(QFocusEvent *event)
{
    MaskedLineEdit::focusOutEvent(event);
    if (!value().isEmpty() && !isValidNumber())
        emit leftWithInvalidNumber();
}

} // namespace tavek::ui
