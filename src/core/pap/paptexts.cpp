/*
 * Builds display texts of a Pap visit from stored values: a number joined with its paper number,
 * and the previous-smear answer in the request form's wording or the viewer's. Both take strings
 * and return text without touching the database.
 */
#include "core/pap/paptexts.h"

#include "core/reports/layout.h"

namespace tavek {

QString numberWithReference(const QString &number, const QString &reference)
{
    // An empty reference gives the number alone; otherwise "123" with "M9" gives "123 <M9>".
    return reference.isEmpty() ? number : number + QStringLiteral(" <") + reference + u'>';
}

QString previousPapText(const QString &code, const QString &storedDate, const QString &number, PreviousPapWording wording)
{
    const QString date = reports::formatValue(storedDate, reports::Format::ThaiDate);
    QString text;
    // The form wording always names the result kind first; an unknown code leaves that part empty
    // but still appends date and number, each with a leading space.
    if (wording == PreviousPapWording::Form) {
        text = code == QLatin1String("C")   ? QStringLiteral("มีผล Cytological")
               : code == QLatin1String("S") ? QStringLiteral("มีผล Surgical Pathology Report")
               : code == QLatin1String("N") ? QStringLiteral("ไม่มี")
                                            : QString();
        if (!date.isEmpty())
            text += QStringLiteral(" ตรวจเมื่อวันที่ ") + date;
        if (!number.isEmpty())
            text += QStringLiteral(" เบอร์เก่า ") + number;
        return text;
    }
    // Unlike the form, "N" ignores any date or number, and an unknown non-empty code still gets
    // "มีผล " with a trailing space after each part.
    if (code == QLatin1String("N"))
        return QStringLiteral("ไม่มี");
    if (code.isEmpty()) // not answered: nothing to say
        return {};
    text = QStringLiteral("มีผล ");
    if (code == QLatin1String("C"))
        text += QStringLiteral("Cytological Report ");
    else if (code == QLatin1String("S"))
        text += QStringLiteral("Surgical Pathology Report ");
    if (!date.isEmpty())
        text += QStringLiteral("ตรวจวันที่ ") + date + u' ';
    if (!number.isEmpty())
        text += QStringLiteral("เบอร์เก่า ") + number + u' ';
    return text;
}

} // namespace tavek
