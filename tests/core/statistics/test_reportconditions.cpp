/*
 * Checks the statistics report helpers: the days a year period or quarter covers, the bound SQL
 * filter built from report conditions, the age-band subquery run against a seeded database, the
 * catalogue of report pages and codes, and the CSV writer. A period reaches ReportConditions
 * through applyYear, and its from and to days then become bound values in smearFilter. The
 * age-band test opens an existing database in a temporary folder and seeds it before querying.
 */
#include "core/statistics/reportcatalogue.h"
#include "core/statistics/reportconditions.h"
#include "core/statistics/reportoutput.h"

#include "seededregister.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::statistics;

TEST(YearPeriod, FiscalAndCalendarYearsAndTheirQuarters)
{
    // Each case gives a year number, its kind, a quarter where 0 means the whole year, and the
    // expected first and last day.
    struct Case {
        int year;
        YearKind kind;
        int quarter;
        QDate first, last;
    };
    // Fiscal 2553 runs from 1 October 2009 to 30 September 2010, and calendar 2553 is 2010, so
    // fiscal quarter 1 is October to December 2009.
    const Case cases[] = {
        {2553, YearKind::Fiscal, 0, {2009, 10, 1}, {2010, 9, 30}},
        {2553, YearKind::Fiscal, 1, {2009, 10, 1}, {2009, 12, 31}},
        {2553, YearKind::Fiscal, 2, {2010, 1, 1}, {2010, 3, 31}},
        {2553, YearKind::Fiscal, 3, {2010, 4, 1}, {2010, 6, 30}},
        {2553, YearKind::Fiscal, 4, {2010, 7, 1}, {2010, 9, 30}},
        {2553, YearKind::Calendar, 0, {2010, 1, 1}, {2010, 12, 31}},
        {2553, YearKind::Calendar, 1, {2010, 1, 1}, {2010, 3, 31}},
        {2553, YearKind::Calendar, 2, {2010, 4, 1}, {2010, 6, 30}},
        {2553, YearKind::Calendar, 3, {2010, 7, 1}, {2010, 9, 30}},
        {2553, YearKind::Calendar, 4, {2010, 10, 1}, {2010, 12, 31}},
        // A leap February inside the quarter changes nothing at its ends.
        {2555, YearKind::Fiscal, 2, {2012, 1, 1}, {2012, 3, 31}},
    };
    for (const Case &c : cases) {
        const DayPeriod days = periodDays({c.year, c.kind, c.quarter});
        EXPECT_EQ(days.first, c.first) << c.year << " quarter " << c.quarter;
        EXPECT_EQ(days.last, c.last) << c.year << " quarter " << c.quarter;
    }
    // applyYear copies the period's first and last days into from and to.
    ReportConditions conditions;
    conditions.year = YearPeriod{2553, YearKind::Fiscal, 1};
    conditions.applyYear();
    EXPECT_EQ(conditions.from, QDate(2009, 10, 1));
    EXPECT_EQ(conditions.to, QDate(2009, 12, 31));
    EXPECT_EQ(conditions.year->kindLetter(), u'B');
    EXPECT_EQ(conditions.year->periodLetter(), u'Q');
}

TEST(ReportConditions, EveryConditionIsABoundValueAndAnEmptyOneAppliesNothing)
{
    ReportConditions none;
    // With no condition set, the filter is the always-true "0=0" with nothing bound, so it can
    // still be joined into a WHERE clause.
    EXPECT_EQ(smearFilter(none).text, QStringLiteral("0=0"));
    EXPECT_TRUE(smearFilter(none).values.isEmpty());

    ReportConditions c;
    c.from = QDate(2010, 1, 1);
    c.to = QDate(2010, 3, 31);
    // The unit holds quote characters, and "T1" must not appear in the text: the value is bound,
    // never spliced in.
    c.unit = QStringLiteral("T1' OR '1'='1");
    c.performer = QStringLiteral("P1");
    c.subUnit = QStringLiteral("คลินิก");
    const Sql sql = smearFilter(c);
    EXPECT_FALSE(sql.text.contains(QStringLiteral("T1"))) << sql.text.toStdString();
    EXPECT_FALSE(sql.text.contains(QStringLiteral("2010"))) << sql.text.toStdString();
    // Every placeholder has exactly one value.
    EXPECT_EQ(sql.text.count(u'?'), sql.values.size());
    // The last day is included: the range ends before the next day.
    EXPECT_EQ(sql.values.value(0).toString(), QStringLiteral("2010-01-01 00:00:00"));
    EXPECT_EQ(sql.values.value(1).toString(), QStringLiteral("2010-04-01 00:00:00"));
    EXPECT_TRUE(sql.values.contains(QVariant(c.unit)));

    // The district variant compares the district's digits and drops the
    // performer and the sub-unit.
    c.district = QStringLiteral("9901");
    // The district variant also binds the district code, which the plain filter leaves out.
    const Sql district = smearFilter(c, SmearFilter::District);
    EXPECT_TRUE(district.values.contains(QVariant(QStringLiteral("9901"))));
    EXPECT_FALSE(district.values.contains(QVariant(QStringLiteral("P1"))));
    EXPECT_FALSE(district.values.contains(QVariant(QStringLiteral("คลินิก"))));
}

TEST(ReportConditions, AgeBandsTakeABandWithoutItsHighestAgeAsItsLowestAndCountATwiceEnteredBandOnce)
{
    // A temporary folder holds an existing database that seedRegister fills with the rows read
    // below.
    test::TempDataFolder folder;
    db::Database db(folder.papDb(), db::Database::Mode::OpenExisting);
    test::seedRegister(db);
    const Sql bands = Sql(QStringLiteral("SELECT CAST(b.FROM_AGE AS INTEGER), CAST(b.TO_AGE AS INTEGER), b.AGE_DESC FROM "))
                      + papAgeBands() + Sql(QStringLiteral(" b ORDER BY b.FROM_AGE"));
    QSqlQuery q = db.exec(bands.text, bands.values);
    QStringList seen;
    while (q.next())
        seen << QStringLiteral("%1-%2 %3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toString());
    // The 35 band has FROM_AGE equal to TO_AGE, so it covers the single age 35.
    EXPECT_EQ(seen, (QStringList{"30-34 30-34 ปี", "35-35 อายุ 35 ปี", "36-39 36-39 ปี", "40-60 40-60 ปี"}));

    // Target-only takes the ages of the bands: 35 is one, 39 and 60 too, 61 none.
    for (const auto &[age, inside] : {std::pair{35, true}, {39, true}, {60, true}, {61, false}, {29, false}}) {
        const Sql in = Sql(QStringLiteral("SELECT CASE WHEN ")) + inPapBand(QStringLiteral("?"))
                       + Sql(QStringLiteral(" THEN 1 ELSE 0 END"));
        QVariantList values = in.values;
        // The age is the placeholder inside the band test: bound twice.
        values.insert(1, age);
        values.insert(2, age);
        EXPECT_EQ(db.scalar(in.text, values).toInt() == 1, inside) << age;
    }
}

TEST(ReportCatalogue, FourPapPagesHoldTheirThirtyTwoReportsAndTheViaPageIsReserved)
{
    // These are 35 entries in all. Three codes appear on both the Smear and the Lab page, which
    // leaves 32 distinct codes.
    EXPECT_EQ(reportsOfPage(ReportPage::Smear).size(), 16u);
    EXPECT_EQ(reportsOfPage(ReportPage::Lab).size(), 8u);
    EXPECT_EQ(reportsOfPage(ReportPage::Referral).size(), 4u);
    EXPECT_EQ(reportsOfPage(ReportPage::District).size(), 7u);
    // Codes of two pages: the smear-taking unit's page first.
    for (const char *shared : {"pap_list1", "pap_list9", "pap_list10"}) {
        const auto pages = pagesOfCode(QLatin1String(shared));
        ASSERT_EQ(pages.size(), 2u) << shared;
        EXPECT_EQ(pages[0], ReportPage::Smear);
        EXPECT_EQ(pages[1], ReportPage::Lab);
    }
    QSet<QString> codes;
    for (const ReportDefinition &d : reportCatalogue())
        if (d.page != ReportPage::Via)
            codes.insert(d.code);
    EXPECT_EQ(codes.size(), 32);
    EXPECT_EQ(pageOfName(QStringLiteral("via")), ReportPage::Via);
    EXPECT_EQ(pageName(ReportPage::District), QStringLiteral("district"));
    // A name that belongs to no page, such as the plural "smears", gives no page.
    EXPECT_FALSE(pageOfName(QStringLiteral("smears")).has_value());
}

TEST(ReportOutput, CsvWritesNumbersPlainAndQuotesWhatNeedsIt)
{
    ReportTable t;
    t.columns = QStringList{"CODE", "DES", "MNUM", "MPERCENT"};
    // The double is written with two decimals, and the text holding a comma is quoted.
    t.rows.push_back({QStringLiteral("01"), QStringLiteral("ตกขาว, มีเลือด"), qint64(12345), 33.333333});
    // An empty string and a null double both give an empty field, and quotes inside the text are
    // doubled.
    t.rows.push_back({QString(), QStringLiteral("say \"x\""), qint64(0), QVariant(QMetaType::fromType<double>())});
    EXPECT_EQ(csvText(t), QStringLiteral("CODE,DES,MNUM,MPERCENT\n01,\"ตกขาว, มีเลือด\",12345,33.33\n,\"say \"\"x\"\"\",0,\n"));
}
