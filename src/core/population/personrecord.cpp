/*
 * Checks and derives a person's identity and birth fields as they are typed, showing a message and
 * refusing when a value is wrong. The birth day, month and year texts are validated together; the
 * age and the Buddhist birth year are then kept in step in both directions.
 */
#include "core/population/personrecord.h"

#include "core/db/dates.h"
#include "core/error.h"
#include "core/population/idnumber.h"

#include <algorithm>

namespace tavek {

const QString PersonRecord::kBirthTitle = QStringLiteral("วันเดือนปีเกิด");
const QString PersonRecord::kBirthWrong = QStringLiteral("วันเดือนปีเกิดไม่ถูกต้อง  โปรดตรวจสอบ");

bool PersonRecord::identityTyped(const QString &idNo)
{
    // An empty number is accepted; otherwise a number that is not 13 characters long leaves ID_NO
    // unchanged.
    if (!idNo.isEmpty() && idNo.size() != 13) {
        say(idno::kSaveTitle, idno::kIncomplete);
        return false;
    }
    set(QStringLiteral("ID_NO"), idNo);
    return true;
}

bool PersonRecord::wantsNameLookup(bool firstName) const
{
    return editing() && text(QStringLiteral("ID_NO")).isEmpty()
           && !text(firstName ? QStringLiteral("FIRST_NAME") : QStringLiteral("LAST_NAME")).isEmpty();
}

bool PersonRecord::birthPartsValid() const
{
    try {
        return db::CheckBirthDate(text(QStringLiteral("BIRTH_DAY")), text(QStringLiteral("BIRTH_MONTH")),
                                  text(QStringLiteral("BIRTH_YEAR")))
               == db::BirthDateCheck::Valid;
    } catch (const Error &) {
        return false; // a part that is not a number
    }
}

QDate PersonRecord::earliestBirth() const
{
    const int year = text(QStringLiteral("BIRTH_YEAR")).trimmed().toInt();
    // Years below 2400 give a null date. A month of 0 also discards the day, so a year with no
    // month gives 1 January of that year.
    if (year < 2400 || !birthPartsValid())
        return {};
    const int month = text(QStringLiteral("BIRTH_MONTH")).trimmed().toInt();
    const int day = month > 0 ? text(QStringLiteral("BIRTH_DAY")).trimmed().toInt() : 0;
    return QDate(year - db::kBuddhistOffset, std::max(1, month), std::max(1, day));
}

bool PersonRecord::birthPartsExit()
{
    if (birthPartsValid())
        return true;
    say(kBirthTitle, kBirthWrong);
    return false;
}

void PersonRecord::birthYearExit()
{
    if (!birthPartsExit() || text(QStringLiteral("BIRTH_YEAR")).isEmpty())
        return;
    const int year = text(QStringLiteral("BIRTH_YEAR")).toInt();
    if (year < 2400) {
        say(kBirthTitle, kBirthWrong, Colour::Plain);
        return;
    }
    birthYearCounted(year);
}

void PersonRecord::birthYearCounted(int yearBE)
{
    put(QStringLiteral("AGE"), db::age_year_to_date(yearBE - 543, ageDate()));
}

void PersonRecord::ageTyped(int age)
{
    bool known = false;
    const double shown = text(QStringLiteral("AGE")).toDouble(&known);
    // The shown AGE is truncated before comparing, so "35.7" against 35 changes nothing. Otherwise
    // the day and month are cleared and the year is derived from the age.
    if (!editing() || (known && int(shown) == age))
        return;
    put(QStringLiteral("AGE"), age);
    put(QStringLiteral("BIRTH_DAY"), QVariant());
    put(QStringLiteral("BIRTH_MONTH"), QVariant());
    put(QStringLiteral("BIRTH_YEAR"), QString::number(db::age_to_year(age, ageDate())));
    ageTaken(age);
}

} // namespace tavek
