#include "ui/db/thaidateedit.h"

#include "ui/shared/messages.h"

#include "core/db/dates.h"

#include <QFocusEvent>
#include <QMouseEvent>

namespace tavek::ui {

ThaiDateEdit::ThaiDateEdit(QWidget *parent) : MaskedLineEdit(parent)
{
    // Optional digits: leaving an incomplete or erased date still ends the edit.
    setInputMask(QStringLiteral("00/00/0000;_"));
    setPlaceholderText(QStringLiteral("วว/ดด/ปปปป"));
    // Wide enough for a whole date, and no wider.
    setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
    connect(this, &QLineEdit::editingFinished, this, &ThaiDateEdit::checkLeft);
}

bool ThaiDateEdit::isEmpty() const
{
    QString digits = text();
    digits.remove(u'/');
    return digits.trimmed().isEmpty();
}

QDate ThaiDateEdit::date() const
{
    if (isEmpty())
        return {};
    return db::ThaiDateTimeToDate(text()).date();
}

bool ThaiDateEdit::holdsDate() const
{
    try {
        date();
        return true;
    } catch (const db::DateError &) {
        return false;
    }
}

void ThaiDateEdit::setDate(const QDate &date)
{
    const QString shown = db::ThaiDateText(date);
    if (text() != shown)
        setText(shown);
    // A date shown in the field the user is in (a new record's while it had the
    // focus) is taken as entered anew: typing replaces it.
    if (hasFocus() && isFilled())
        selectAll();
}

void ThaiDateEdit::checkLeft()
{
    if (!m_checkedWhenLeft || isReadOnly())
        return;
    try {
        date();
    } catch (const Error &e) {
        ShowDlg1Button(QStringLiteral("ข้อผิดพลาด"), e.message(), QStringLiteral("Red"), window());
    }
}

void ThaiDateEdit::focusInEvent(QFocusEvent *event)
{
    MaskedLineEdit::focusInEvent(event);
    m_enteredByClick = false;
    if (!isFilled())
        return; // an unfinished date goes on from its first blank
    switch (event->reason()) {
    case Qt::MouseFocusReason:
        m_enteredByClick = true; // the press itself would place the cursor
        break;
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        break; // back from a menu: the cursor stays where it was
    default:
        selectAll();
    }
}

void ThaiDateEdit::focusOutEvent(QFocusEvent *event)
{
    m_enteredByClick = false;
    MaskedLineEdit::focusOutEvent(event);
}

void ThaiDateEdit::mousePressEvent(QMouseEvent *event)
{
    MaskedLineEdit::mousePressEvent(event);
    if (m_enteredByClick && event->button() == Qt::LeftButton && isFilled())
        selectAll();
    m_enteredByClick = false;
}

} // namespace tavek::ui
