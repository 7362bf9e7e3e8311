#include "ui/db/thaidateedit.h"

#include "core/db/dates.h"

namespace tavek::ui {

ThaiDateEdit::ThaiDateEdit(QWidget *parent) : MaskedLineEdit(parent)
{
    // Optional digits: leaving an incomplete or erased date still ends the edit.
    setInputMask(QStringLiteral("00/00/0000;_"));
    setPlaceholderText(QStringLiteral("วว/ดด/ปปปป"));
    // Wide enough for a whole date, and no wider.
    setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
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

void ThaiDateEdit::setDate(const QDate &date) { setText(db::ThaiDateText(date)); }

} // namespace tavek::ui
