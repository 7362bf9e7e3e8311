/*
 * Converts between Gregorian dates and the Thai texts people read and type: Buddhist-era years (CE
 * plus kBuddhistOffset), fiscal years and ages. It also writes and reads the stored "yyyy-MM-dd
 * HH:mm:ss" text. Readers of typed text (number, CheckBirthDate, ThaiDateTimeToDate) throw
 * DateError on bad input, while the display writers return empty text for a null or invalid date.
 * Every stored value, bound SQL bound and half-open range is built through isoDateTime, so they
 * all share one form and compare correctly as text.
 */
#include "core/db/dates.h"

#include <QRegularExpression>

namespace tavek::db {

namespace {

// Indexed by month - 1; Shortmonth and ThaiMonthName check 1..12 before indexing.
const char *const kShortMonths[] = {"ม.ค.", "ก.พ.", "มี.ค.", "เม.ย.", "พ.ค.", "มิ.ย.",
                                    "ก.ค.", "ส.ค.", "ก.ย.", "ต.ค",  "พ.ย.", "ธ.ค."};
const char *const kMonths[] = {"มกราคม",  "กุมภาพันธ์", "มีนาคม",  "เมษายน",  "พฤษภาคม",   "มิถุนายน",
                               "กรกฏาคม", "สิงหาคม",   "กันยายน", "ตุลาคม", "พฤศจิกายน", "ธันวาคม"};

// Trims before converting, so " 7 " gives 7; the thrown message names the part through `what`.
// Callers test for empty text first, because an empty part means "unknown" rather than an error.
int number(const QString &text, const char *what)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw DateError(QStringLiteral("%1 \"%2\" ไม่ใช่ตัวเลข").arg(QString::fromUtf8(what), text));
    return value;
}

// Gives 1 for October to December, because a fiscal year is named after the year it ends in. For
// 15 Nov 2023, fiscalYearBE gives 2023 + 543 + 1 = 2567.
int inFiscalYear(const QDate &d) { return d.month() >= 10 ? 1 : 0; }

} // namespace

QString Shortmonth(int month)
{
    return month >= 1 && month <= 12 ? QString::fromUtf8(kShortMonths[month - 1]) : QString();
}

QString ThaiMonthName(int month)
{
    return month >= 1 && month <= 12 ? QString::fromUtf8(kMonths[month - 1]) : QString();
}

QString map_birthstring(const QString &day, const QString &month, const QString &year)
{
    const QString dash = QStringLiteral("-");
    // Only the month is converted; the day and year appear as typed. A month outside 1..12 gives
    // empty text between the two spaces.
    return (day.isEmpty() ? dash : day) + u' ' + (month.isEmpty() ? dash : Shortmonth(number(month, "เดือน"))) +
           u' ' + (year.isEmpty() ? dash : year);
}

BirthDateCheck CheckBirthDate(const QString &dayText, const QString &monthText, const QString &yearText)
{
    // Later checks overwrite the result. A bad month never meets the month-length checks, which
    // test only months 2, 4, 6, 9 and 11, so BadMonth survives them.
    const QString d = dayText.trimmed(), m = monthText.trimmed(), y = yearText.trimmed();
    BirthDateCheck result = BirthDateCheck::Valid;
    const int day = d.isEmpty() ? 0 : number(d, "วันที่");
    const int month = m.isEmpty() ? 0 : number(m, "เดือน");
    // The 1..31 range is checked for any given day. Limits that depend on the month need all three
    // parts, because February depends on the year.
    if (!d.isEmpty() && (day < 1 || day > 31))
        result = BirthDateCheck::BadDay;
    if (!m.isEmpty() && (month < 1 || month > 12))
        result = BirthDateCheck::BadMonth;
    if (!d.isEmpty() && !m.isEmpty() && !y.isEmpty()) {
        // The typed year is BE; subtracting the offset gives CE for the leap test. For example,
        // 2543 becomes 2000, a leap year, so 29/2/2543 is valid. A non-numeric year throws only
        // when day and month are also given.
        const int yearCE = number(y, "ปี") - kBuddhistOffset;
        if ((month == 2 || month == 4 || month == 6 || month == 9 || month == 11) && day > 30)
            result = BirthDateCheck::BadDay;
        if (month == 2 && day > (QDate::isLeapYear(yearCE) ? 29 : 28))
            result = BirthDateCheck::BadDay;
    }
    return result;
}

// The difference of calendar years only; month and day are ignored.
int age_cal_to_date(const QDate &birth, const QDate &visit) { return visit.year() - birth.year(); }
int age_year_to_date(int birthYearCE, const QDate &visit) { return visit.year() - birthYearCE; }
int age_budget_to_date(int birthYearCE, const QDate &visit)
{
    // Visits from October to December count one year more, as in fiscalYearBE.
    return visit.year() - birthYearCE + inFiscalYear(visit);
}
// Moves the date into BE before subtracting. Born 2510 BE, in 2023: 2023 + 543 - 2510 = 56.
int age_to_year(int birthYearBE, const QDate &date) { return date.year() + kBuddhistOffset - birthYearBE; }
int age_to_Budget(int birthYearBE, const QDate &date)
{
    return date.year() + kBuddhistOffset - birthYearBE + inFiscalYear(date);
}

ExactAge exactAge(const QDate &birth, const QDate &visit)
{
    // Returns an all-zero age.
    if (!birth.isValid() || !visit.isValid() || visit < birth)
        return {};
    // Whole months first: the month count drops by one while the visit's day has not
    // reached the birth day (Qt's addMonths ends a short month on its last day).
    int months = (visit.year() - birth.year()) * 12 + visit.month() - birth.month();
    // Example: birth 15 Mar 2020, visit 10 May 2021. The first count is 12 + 5 - 3 = 14, but 15
    // May 2021 is after the visit, so it drops to 13 months.
    if (birth.addMonths(months) > visit)
        --months;
    // Continuing the example, 15 Apr 2021 to 10 May 2021 is 25 days, so the age is 1 year 1 month
    // 25 days.
    const int days = int(birth.addMonths(months).daysTo(visit));
    return {months / 12, months % 12, days};
}

// Each of these three functions runs exactactAge again on the same pair of dates.
int age_real_year_to_date(const QDate &b, const QDate &v) { return exactAge(b, v).years; }
int age_real_month_to_date(const QDate &b, const QDate &v) { return exactAge(b, v).months; }
int age_real_day_to_date(const QDate &b, const QDate &v) { return exactAge(b, v).days; }

int fiscalYearBE(const QDate &date) { return date.year() + kBuddhistOffset + inFiscalYear(date); }

// A plain difference in whatever year scale the caller passes.
int qageCalcFields(int reportYear, int fromAge) { return reportYear - fromAge; }

QString ThaiDateText(const QDate &date)
{
    if (date.isNull())
        return {};
    // The day and month are zero-padded; the year is the BE number. For example, 5 Mar 2010 gives
    // "05/03/2553".
    return date.toString(QStringLiteral("dd/MM/")) + QString::number(date.year() + kBuddhistOffset);
}

QString thaiDate(const QDate &date)
{
    if (date.isNull())
        return {};
    return date.toString(QStringLiteral("dd")) + u' ' + Shortmonth(date.month()) + u' ' +
           QString::number(date.year() + kBuddhistOffset);
}

// Only the first 10 characters are read, so a time part is dropped. For example, "2010-03-05
// 08:00:00" gives 5 Mar 2010.
QDate storedDate(const QString &stored) { return QDate::fromString(stored.left(10), Qt::ISODate); }

QString thaiStoredDate(const QString &stored) { return thaiDate(storedDate(stored)); }

QString thaiShortDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    // The BE year modulo 100, padded to two digits: 2567 gives "67", and 2600 gives "00".
    return date.toString(QStringLiteral("dd")) + u' ' + Shortmonth(date.month()) + u' '
           + QStringLiteral("%1").arg((date.year() + kBuddhistOffset) % 100, 2, 10, QLatin1Char('0'));
}

QString thaiDateTime(const QDateTime &dateTime)
{
    if (dateTime.isNull())
        return {};
    // The time is written to the minute; seconds are dropped.
    return thaiDate(dateTime.date()) + u' ' + dateTime.time().toString(QStringLiteral("HH:mm"));
}

QDateTime ThaiDateTimeToDate(const QString &text)
{
    // Static, so the pattern is compiled once. It anchors the whole trimmed text, needs both hour
    // and minute for a time, and makes seconds optional.
    static const QRegularExpression form(
        QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})(?: (\\d{2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        throw DateError(QStringLiteral("วันที่ \"%1\" ต้องอยู่ในรูป วว/ดด/ปปปป เช่น 05/03/2553").arg(text));
    int year = m.captured(3).toInt();
    // Only years above 2400 are treated as BE (2553 becomes 2010); anything else is taken as CE.
    if (year > 2400)
        year -= kBuddhistOffset;
    const QDate date(year, m.captured(2).toInt(), m.captured(1).toInt());
    // A missing seconds group captures empty text, which reads as 0.
    const QTime time = m.captured(4).isEmpty()
                           ? QTime(0, 0)
                           : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // This catches values the pattern accepts but the calendar or clock does not, such as 31/02 or
    // 25:00.
    if (!date.isValid() || !time.isValid())
        throw DateError(QStringLiteral("ไม่มีวันที่ \"%1\" ในปฏิทิน").arg(text));
    return QDateTime(date, time);
}

std::optional<QString> exactStoredDateTime(QStringView text)
{
    // yyyy-MM-dd HH:mm:ss: digits everywhere but at these places.
    if (text.size() != 19 || text[4] != u'-' || text[7] != u'-' || text[10] != u' ' || text[13] != u':' || text[16] != u':')
        return std::nullopt;
    // Returns -1 at the first non-digit, so every part is checked for digits as well as value.
    const auto number = [&](qsizetype from, qsizetype length) {
        int n = 0;
        for (qsizetype i = from; i < from + length; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    // Year 0 is refused here. Month and day 0 fail QDate::isValid.
    if (year < 1 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || !QDate::isValid(year, month, day)
        || !QTime::isValid(hour, minute, second))
        return std::nullopt;
    // On success the input itself is returned unchanged.
    return text.toString();
}

QString isoDateTime(const QDateTime &dateTime)
{
    if (dateTime.isNull())
        return {};
    const QDate d = dateTime.date();
    // Null was handled above, so only invalid values and years outside 1..9999 take Qt's slower
    // formatting.
    if (!dateTime.isValid() || d.year() < 1 || d.year() > 9999) // the rare forms as Qt writes them
        return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Written digit by digit: a bulk writer formats a value for every row.
    const QTime t = dateTime.time();
    // Separators sit at fixed places. Each zero slot is filled by one of the six put calls below.
    char16_t text[19] = {0, 0, 0, 0, u'-', 0, 0, u'-', 0, 0, u' ', 0, 0, u':', 0, 0, u':', 0, 0};
    const auto put = [&text](int at, int value, int digits) {
        // Writes from the last digit backwards, padding with zeros. For example, put(0, 2010, 4)
        // fills slots 3, 2, 1 and 0 with 0, 1, 0 and 2.
        for (int i = at + digits - 1; i >= at; --i, value /= 10)
            text[i] = char16_t(u'0' + value % 10);
    };
    put(0, d.year(), 4);
    put(5, d.month(), 2);
    put(8, d.day(), 2);
    put(11, t.hour(), 2);
    put(14, t.minute(), 2);
    put(17, t.second(), 2);
    // The length is passed, so the array needs no terminator.
    return QString(reinterpret_cast<const QChar *>(text), 19);
}

// Midnight, so a date is stored as "yyyy-MM-dd 00:00:00".
QString isoDate(const QDate &date) { return isoDateTime(QDateTime(date, QTime(0, 0))); }

QString SqlDate(const QDate &date) { return isoDate(date); }
QString SqlYearStart(const QDate &date) { return isoDate(QDate(date.year(), 1, 1)); }
QString SqlYearEnd(const QDate &date) { return isoDate(QDate(date.year(), 12, 31)); }

// From midnight to the next midnight; `to` is excluded.
DateRange dayRange(const QDate &date) { return {isoDate(date), isoDate(date.addDays(1))}; }

DateRange yearRange(const QDate &date)
{
    return {isoDate(QDate(date.year(), 1, 1)), isoDate(QDate(date.year() + 1, 1, 1))};
}

DateRange fiscalYearRange(int fiscalYearBE)
{
    const int endYear = fiscalYearBE - kBuddhistOffset;
    // 2567 gives endYear 2024, so the range runs from 2023-10-01 00:00:00 up to 2024-10-01
    // 00:00:00.
    return {isoDate(QDate(endYear - 1, 10, 1)), isoDate(QDate(endYear, 10, 1))};
}

} // namespace tavek::db
