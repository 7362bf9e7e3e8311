#pragma once
// Dates, ages and birth strings in the Thai way: Buddhist-era years (CE + 543) in
// every text, fiscal years from 1 October named after the year they end in, and
// birth dates that may lack the day or the month. Inside, dates are Gregorian.

#include "core/error.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace tavek::db {

inline constexpr int kBuddhistOffset = 543;

// Month 1..12 as "ม.ค.", ..., "ธ.ค."; any other number gives the empty text.
// This table also names the months of every date shown as "dd mmm eeee".
QString Shortmonth(int month);
// Month 1..12 as "มกราคม", ...; any other number gives the empty text.
QString ThaiMonthName(int month);

// "5 ต.ค 2510", with "-" for each empty part. A month that is not a number throws.
QString map_birthstring(const QString &day, const QString &month, const QString &year);

enum class BirthDateCheck { Valid, BadDay, BadMonth };
// Day, month and BE year as typed (any may be empty). A non-numeric part throws.
BirthDateCheck CheckBirthDate(const QString &day, const QString &month, const QString &yearBE);

int age_cal_to_date(const QDate &birth, const QDate &visit);
int age_year_to_date(int birthYearCE, const QDate &visit);
int age_budget_to_date(int birthYearCE, const QDate &visit);
int age_to_year(int birthYearBE, const QDate &date);
int age_to_Budget(int birthYearBE, const QDate &date);
// Exact age: completed years, then completed months, then the days left over, each
// borrowing from the one above (11 Apr 2000 to 10 Apr 2010 is 9 years 11 months
// 30 days). A visit before the birth gives zeros. The three age_real_* parts are
// taken from it so that they always agree.
struct ExactAge {
    int years = 0;
    int months = 0;
    int days = 0;
};
ExactAge exactAge(const QDate &birth, const QDate &visit);
int age_real_year_to_date(const QDate &birth, const QDate &visit);
int age_real_month_to_date(const QDate &birth, const QDate &visit);
int age_real_day_to_date(const QDate &birth, const QDate &visit);

// The BE fiscal year a date belongs to (October to December count for the next).
int fiscalYearBE(const QDate &date);
// The age-band field cal_year: the BE birth year of a woman of `fromAge` in the
// report year.
int qageCalcFields(int reportYear, int fromAge);

// "dd/mm/" + BE year; empty for a null date.
QString ThaiDateText(const QDate &date);
// "dd mmm eeee" and "dd mmm eeee hh:mm" (short month name, BE year).
QString thaiDate(const QDate &date);
QString thaiDateTime(const QDateTime &dateTime);
// "dd mmm ee": the BE year's last two digits; empty for a null date.
QString thaiShortDate(const QDate &date);
// The day of a stored date-time text ("yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss");
// invalid for anything else.
QDate storedDate(const QString &stored);
inline QDate storedDate(const QVariant &stored) { return storedDate(stored.toString()); }
// thaiDate of the day of a stored date-time text; empty for anything else.
QString thaiStoredDate(const QString &stored);
inline QString thaiStoredDate(const QVariant &stored) { return thaiStoredDate(stored.toString()); }

// Reads "dd/mm/yyyy" with an optional " hh:mm" or " hh:mm:ss"; a year above 2400
// is taken as BE. Any other form is refused with DateError.
class DateError : public Error {
public:
    using Error::Error;
};
QDateTime ThaiDateTimeToDate(const QString &text);

// A date-time text "yyyy-MM-dd HH:mm:ss" (every part zero-padded) naming a
// real day and time, read without a time zone: the text itself when it does,
// nothing when it does not. Other forms also give nothing.
std::optional<QString> exactStoredDateTime(QStringView text);

// Stored form of date-times: 'yyyy-MM-dd HH:mm:ss' (a pure date at 00:00:00).
QString isoDateTime(const QDateTime &dateTime);
QString isoDate(const QDate &date);

// Bound values for date conditions (Gregorian ISO texts): the start of the day,
// of 1 January and of 31 December of the date's year.
QString SqlDate(const QDate &date);
QString SqlYearStart(const QDate &date);
QString SqlYearEnd(const QDate &date);

// A half-open range [from, to) of stored date-times, for "column >= ? AND column < ?".
struct DateRange {
    QString from;
    QString to;
};
DateRange dayRange(const QDate &date);
DateRange yearRange(const QDate &date);
DateRange fiscalYearRange(int fiscalYearBE);

} // namespace tavek::db
