/*
 * Tests the date helpers used for Thai records. Buddhist Era years are Gregorian plus 543, so 2010
 * is 2553. Fiscal years start on 1 October, so 30 Sep 2010 is in 2553 and 1 Oct 2010 is in 2554.
 * The tests cover birth-date texts and checks, several kinds of age, exact ages in years, months
 * and days, display texts, parsing of entered dates, and the ISO texts and half-open ranges bound
 * into SQL. They end with the rule for when a look-up's date range applies.
 */
#include "core/db/dates.h"
#include "core/db/lookupdates.h"

#include <gtest/gtest.h>

using namespace tavek::db;

TEST(Dates, BirthStrings)
{
    // A month number maps to its short Thai name, and an empty part shows as "-". A month that is
    // not a number throws `DateError`, while month 13 gives the empty text.
    EXPECT_EQ(map_birthstring("5", "10", "2510"), QStringLiteral("5 ต.ค 2510"));
    EXPECT_EQ(map_birthstring("", "", "2510"), QStringLiteral("- - 2510"));
    EXPECT_EQ(map_birthstring("", "", ""), QStringLiteral("- - -"));
    EXPECT_EQ(map_birthstring("12", "3", ""), QStringLiteral("12 มี.ค. -"));
    EXPECT_THROW(map_birthstring("1", "x", "2510"), DateError);
    EXPECT_EQ(Shortmonth(13), QString());
    EXPECT_EQ(ThaiMonthName(7), QStringLiteral("กรกฏาคม"));
}

TEST(Dates, BirthDateCheck)
{
    struct Case {
        const char *day, *month, *year;
        BirthDateCheck expected;
    };
    // The year 2531 BE is 1988, a leap year, so 29 Feb is valid there but not in 2530. With month
    // 13 and day 0, the month is reported first. Spaces around parts are ignored, and all-empty
    // input is valid.
    const Case cases[] = {
        {"31", "4", "2530", BirthDateCheck::BadDay},  {"29", "2", "2531", BirthDateCheck::Valid},
        {"29", "2", "2530", BirthDateCheck::BadDay},  {"31", "", "2530", BirthDateCheck::Valid},
        {"0", "13", "", BirthDateCheck::BadMonth},    {"32", "", "", BirthDateCheck::BadDay},
        {" 5 ", " 6 ", "2530", BirthDateCheck::Valid}, {"", "", "", BirthDateCheck::Valid},
        {"30", "2", "", BirthDateCheck::Valid},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckBirthDate(c.day, c.month, c.year), c.expected) << c.day << "/" << c.month << "/" << c.year;
    // A day that is not a number throws instead of returning a check result.
    EXPECT_THROW(CheckBirthDate("ห้า", "1", "2530"), DateError);
}

TEST(Dates, AgesByCalendarAndFiscalYear)
{
    const QDate sep30(2010, 9, 30), oct1(2010, 10, 1);
    // A fiscal-year age is the fiscal year minus the birth year. At 1 Oct 2010 that gives 2011 −
    // 1980 = 31, while the calendar age stays 2010 − 1980 = 30.
    EXPECT_EQ(age_budget_to_date(1980, sep30), 30);
    EXPECT_EQ(age_budget_to_date(1980, oct1), 31);
    EXPECT_EQ(age_year_to_date(1980, sep30), 30);
    EXPECT_EQ(age_year_to_date(1980, oct1), 30);
    EXPECT_EQ(age_to_year(2523, QDate(2010, 1, 1)), 30);
    EXPECT_EQ(age_to_Budget(2523, oct1), 31);
    // Only the year numbers count: 2010 − 1980 = 30, although fewer than 30 full years have
    // passed.
    EXPECT_EQ(age_cal_to_date(QDate(1980, 12, 31), QDate(2010, 1, 1)), 30);
    EXPECT_EQ(fiscalYearBE(sep30), 2553);
    EXPECT_EQ(fiscalYearBE(oct1), 2554);
    // From a Buddhist year and an age this gives the birth year: 2553 − 35 = 2518.
    EXPECT_EQ(qageCalcFields(2553, 35), 2518);
}

TEST(Dates, ExactAgeBorrowsDaysAndMonths)
{
    struct Case {
        QDate birth, visit;
        int years, months, days;
    };
    // The days borrow the length of the month before the visit day's month. For example, 10 Apr
    // back to 9 Mar borrows February: 28 − 10 + 9 = 27. A visit before the birth gives zeros.
    const Case cases[] = {
        {{2000, 3, 15}, {2010, 4, 10}, 10, 0, 26},  // 15 Mar .. 10 Apr: 16 + 10 days
        {{2009, 12, 20}, {2010, 1, 5}, 0, 0, 16},   // across the new year, not a month yet
        {{2000, 4, 11}, {2010, 4, 10}, 9, 11, 30},  // day before the birthday
        {{2000, 4, 10}, {2010, 4, 10}, 10, 0, 0},   // on the birthday
        {{2000, 4, 10}, {2010, 4, 9}, 9, 11, 30},   // 10 Mar .. 9 Apr is 30 days
        {{2000, 4, 10}, {2010, 3, 9}, 9, 10, 27},   // borrows February (28 days)
        {{2000, 4, 10}, {2012, 3, 9}, 11, 10, 28},  // borrows a leap February
        {{2000, 1, 31}, {2001, 3, 1}, 1, 1, 1},     // 31 Jan + 1 month ends on 28 Feb
        {{2000, 1, 31}, {2001, 3, 31}, 1, 2, 0},
        {{2000, 2, 29}, {2001, 2, 28}, 1, 0, 0},    // leap-day birth: year ends on 28 Feb
        {{2010, 1, 20}, {2010, 1, 19}, 0, 0, 0},    // visit before birth, same month
        {{2010, 3, 15}, {2010, 1, 10}, 0, 0, 0},    // visit before birth, same year
        {{2010, 5, 1}, {2009, 6, 1}, 0, 0, 0},      // visit before birth, earlier year
        {{2010, 5, 1}, {2010, 5, 1}, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const std::string label = (c.birth.toString(Qt::ISODate) + " .. " + c.visit.toString(Qt::ISODate)).toStdString();
        EXPECT_EQ(age_real_year_to_date(c.birth, c.visit), c.years) << label;
        EXPECT_EQ(age_real_month_to_date(c.birth, c.visit), c.months) << label;
        EXPECT_EQ(age_real_day_to_date(c.birth, c.visit), c.days) << label;
    }
}

TEST(Dates, TextsShowBuddhistYears)
{
    // The display form is dd/MM with the Buddhist year, and an invalid date gives the empty text.
    EXPECT_EQ(ThaiDateText(QDate(2009, 12, 31)), QStringLiteral("31/12/2552"));
    EXPECT_EQ(ThaiDateText(QDate()), QString());
    EXPECT_EQ(thaiDate(QDate(2010, 3, 5)), QStringLiteral("05 มี.ค. 2553"));
    EXPECT_EQ(thaiDateTime(QDateTime(QDate(2010, 10, 1), QTime(8, 5))), QStringLiteral("01 ต.ค 2553 08:05"));
}

TEST(Dates, EntryTakesOnlyTheFullFormInEitherEra)
{
    // Only two-digit day and month with a four-digit year are taken, with an optional `HH:mm` or
    // `HH:mm:ss`. The years 2010 and 2553 give the same date. Impossible dates and hours throw.
    EXPECT_EQ(ThaiDateTimeToDate("05/03/2553"), QDateTime(QDate(2010, 3, 5), QTime(0, 0)));
    EXPECT_EQ(ThaiDateTimeToDate("05/03/2010"), ThaiDateTimeToDate("05/03/2553"));
    EXPECT_EQ(ThaiDateTimeToDate("05/03/2553 14:30"), QDateTime(QDate(2010, 3, 5), QTime(14, 30)));
    EXPECT_EQ(ThaiDateTimeToDate("05/03/2553 14:30:15"), QDateTime(QDate(2010, 3, 5), QTime(14, 30, 15)));
    for (const char *bad : {"5/3/2553", "05/03/53", "", "31/02/2553", "05-03-2553", "05/03/2553 25:00", "x"})
        EXPECT_THROW(ThaiDateTimeToDate(QString::fromUtf8(bad)), DateError) << bad;
}

TEST(Dates, BoundDateValuesAreGregorianIso)
{
    const QDate d(2010, 3, 5);
    // Stored dates are Gregorian `yyyy-MM-dd HH:mm:ss` at midnight. `SqlYearEnd` is 31 Dec itself.
    EXPECT_EQ(SqlDate(d), QStringLiteral("2010-03-05 00:00:00"));
    EXPECT_EQ(SqlYearStart(d), QStringLiteral("2010-01-01 00:00:00"));
    EXPECT_EQ(SqlYearEnd(d), QStringLiteral("2010-12-31 00:00:00"));
    // Range ends are exclusive. Fiscal 2553 runs from 1 Oct 2009 up to 1 Oct 2010, and the year
    // and day ranges end on the next 1 Jan and the next day.
    const DateRange fy = fiscalYearRange(2553);
    EXPECT_EQ(fy.from, QStringLiteral("2009-10-01 00:00:00"));
    EXPECT_EQ(fy.to, QStringLiteral("2010-10-01 00:00:00"));
    EXPECT_EQ(yearRange(d).to, QStringLiteral("2011-01-01 00:00:00"));
    EXPECT_EQ(dayRange(d).to, QStringLiteral("2010-03-06 00:00:00"));
}

// The stored form of a date-time, written digit by digit, is the text Qt's
// "yyyy-MM-dd HH:mm:ss" gives, for every year and time; null and invalid give
// the empty text.
TEST(Dates, StoredDateTimeTextIsTheFormattedText)
{
    // Years 1, 999, 10000 and −44 test the zero padding, width and sign. The UTC value, the null
    // value and 30 Feb cover the remaining cases.
    const QDateTime values[] = {QDateTime(QDate(2010, 3, 5), QTime(0, 0)),        QDateTime(QDate(2553, 12, 31), QTime(23, 59, 59)),
                                QDateTime(QDate(2012, 2, 29), QTime(9, 5, 7)),    QDateTime(QDate(1, 1, 1), QTime(1, 2, 3)),
                                QDateTime(QDate(999, 7, 4), QTime(12, 0)),         QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)),
                                QDateTime(QDate(10000, 1, 1), QTime(0, 0)),        QDateTime(QDate(-44, 3, 15), QTime(12, 0)),
                                QDateTime(QDate(2010, 3, 5), QTime(8, 0), Qt::UTC), QDateTime(),
                                QDateTime(QDate(2010, 2, 30), QTime(1, 0))};
    for (const QDateTime &v : values)
        EXPECT_EQ(isoDateTime(v), v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) << v.toString().toStdString();
    // Single-digit fields are padded, and milliseconds never appear.
    EXPECT_EQ(isoDateTime(QDateTime(QDate(2012, 2, 29), QTime(9, 5, 7))), QStringLiteral("2012-02-29 09:05:07"));
}

// A look-up opens on today's dates; a name or a number typed searches every
// date unless the user set the dates, and the tick always searches every date.
TEST(Dates, LookupDateRangeGivesWayToANameOrNumber)
{
    struct Case {
        bool allDates, chosen;
        const char *number, *name; // two identifying boxes
        bool applies;
        const char *why;
    };
    const Case cases[] = {
        {false, false, "", "", true, "nothing typed: the opening dates"},
        {false, false, "  ", "", true, "a blank box names nobody"},
        {false, false, "", "สมศรี", false, "a name: every date"},
        {false, false, "19", "", false, "a number: every date"},
        {false, true, "", "สมศรี", true, "dates set by the user stay with a name"},
        {false, true, "", "", true, "dates set by the user"},
        {true, false, "", "", false, "ทุกวันที่"},
        {true, true, "19", "สมศรี", false, "ทุกวันที่ over set dates"},
    };
    // The tick wins over everything. Dates the user set stay in force. Otherwise any box with
    // non-blank text turns the range off.
    for (const Case &c : cases)
        EXPECT_EQ(dateRangeApplies(c.allDates, c.chosen, {QString::fromUtf8(c.number), QString::fromUtf8(c.name)}), c.applies) << c.why;
}
