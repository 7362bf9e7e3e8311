#include "ui/shared/maskededit.h"

#include <QFocusEvent>
#include <QMouseEvent>

namespace tavek::ui {

int MaskedLineEdit::firstBlank() const
{
    // The masks here take digits only, so the blank character marks the unfilled places.
    const QString blank = inputMask().section(u';', 1, 1);
    return int(displayText().indexOf(blank.isEmpty() ? QStringLiteral(" ") : blank.left(1)));
}

void MaskedLineEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || hasSelectedText())
        return;
    const int blank = firstBlank();
    if (blank >= 0 && cursorPosition() > blank)
        setCursorPosition(blank);
}

void MaskedLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::MouseFocusReason || hasSelectedText())
        return; // a click places the cursor itself
    const int blank = firstBlank();
    if (blank >= 0 && cursorPosition() > blank)
        setCursorPosition(blank);
}

} // namespace tavek::ui
