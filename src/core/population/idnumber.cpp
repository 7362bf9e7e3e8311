/*
 * Checks, flags and formats 13-character citizen identity numbers. check_id_no first applies
 * idNoIsPlausible, then requires digits and the check digit, and idNoValidFlag turns that answer
 * into the stored flag.
 */
#include "core/population/idnumber.h"

#include <algorithm>

namespace tavek {

bool idNoIsPlausible(const QString &idNo)
{
    if (idNo.size() != 13)
        return false;
    const QChar first = idNo.front();
    const bool uniform = std::all_of(idNo.begin(), idNo.end(), [first](QChar c) { return c == first; });
    // Only a string made of one repeated digit or of 13 blanks is refused here. A uniform letter
    // string, such as 13 'A's, passes this test, and check_id_no then refuses it as not all
    // digits.
    return !(uniform && (first == u' ' || (first >= u'0' && first <= u'9')));
}

bool check_id_no(const QString &idNo)
{
    if (!idNoIsPlausible(idNo))
        return false;
    int sum = 0;
    for (int i = 0; i < 13; ++i) {
        const char16_t c = idNo[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        if (i < 12)
            sum += (13 - i) * (c - u'0');
    }
    return idNo[12].unicode() - u'0' == (11 - sum % 11) % 10;
}

QString idNoValidFlag(const QString &idNo) { return check_id_no(idNo) ? QStringLiteral("Y") : QStringLiteral("N"); }

QString formatIdNo(const QString &idNo)
{
    if (idNo.size() != 13)
        return idNo;
    return idNo.left(1) + u'-' + idNo.mid(1, 4) + u'-' + idNo.mid(5, 5) + u'-' + idNo.mid(10, 2) + u'-' + idNo.mid(12);
}

} // namespace tavek
