// Every indicator on a small register worked out by hand: calendar year 2553
// (2010) counted up to 30 June 2010, units H1 (district 9901) and H2 (9902).
//
// Register, the ages in 2553 and the screenings:
//   W01 35 H1  Pap here 10 Feb            W02 45 H1  VIA 5 Mar (negative)
//   W03 40 H2  Pap elsewhere 1 May 2007   W04 25     not a target age
//   W05 35 H2  dead                       W06 55 H2  never screened
//   W07 30 H1  Pap 1 Aug (after the day asked) and 1 Jun 2005 (before the five years)
// Smears of the year (taken, read, days to the reading):
//   S1 W01 10 Feb H1 abnormal 10 days; referred 25 Feb, colposcopy with treatment 10 Mar
//   S2 W04 11 Feb H1 negative 4 days   S3 (no number) 1 Mar H2 unsatisfactory 30 days
//   S4 W09 1 Apr H2 cancer 7 days; her referral came before it; treated 20 Apr
//   S5 W10 1 May H1 not read           S6 W07 1 Aug (after the day)   S7 W15 31 Dec 2009 negative 5 days
// VIA: V1 W02 negative; V2 positive, cryotherapy at once; V3 positive, cryotherapy
// after 50 days; V4 positive, refused, suspected cancer; V5 without a result.
// Referrals: R1 (W01, answered by name), R2 (W09, answered later), R3 unanswered.

#include "core/app/datamod.h"
#include "core/indicators/indicatoroutput.h"
#include "core/indicators/indicators.h"
#include "core/statistics/reportoutput.h"

#include "support/testdata.h"

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::indicators;

namespace {

const QVariant kNull = QVariant(QMetaType::fromType<QString>());

struct Register : test::RegisteredUnit {
    db::Database &db = dm.main();

    void insert(const QString &table, const QVariantMap &row)
    {
        QStringList marks(row.size(), QStringLiteral("?"));
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, row.keys().join(u','), marks.join(u',')), row.values());
    }
    static QString id(int n) { return QStringLiteral("10000000000%1").arg(n, 2, 10, QLatin1Char('0')); }
    void woman(int n, const QString &birthYear, const QString &unit, const QString &area, const QString &dead = {})
    {
        insert("pop_tran", {{"POP_NO", QStringLiteral("P%1").arg(n)}, {"ID_NO", id(n)}, {"FIRST_NAME", "ชื่อ"}, {"LAST_NAME", "สกุล"},
                            {"BIRTH_YEAR", birthYear}, {"HOSPITAL_CODE", unit}, {"LAW_AREA_CODE", area},
                            {"DEAD_FLAG", dead.isEmpty() ? kNull : QVariant(dead)}});
    }
    void smear(const QString &no, int woman, const QString &day, const QString &unit)
    {
        insert("pap_tran", {{"TR_NO", no}, {"ID_NO", woman ? QVariant(id(woman)) : kNull}, {"OBTAIN_DATE", day + " 09:00:00"},
                            {"HOSPITAL_CODE", unit}, {"AGE", 40}});
    }
    void reading(const QString &no, const QString &adequacy, const QString &posNeg, const QString &flag, const QString &reported)
    {
        QVariantMap row{{"TR_NO", no}, {"TRAN_NO", "L" + no}, {"ADEQUACY", adequacy}, {"POS_NEG", posNeg.isEmpty() ? kNull : QVariant(posNeg)},
                        {"REPORT_DATE", reported + " 15:00:00"}};
        if (!flag.isEmpty())
            row.insert(flag, "Y");
        insert("pap_lab", row);
    }
    void via(const QString &no, int woman, const QString &day, const QString &unit, const QString &result, const QString &cryo = {},
             const QString &cryoDay = {}, const QString &cancer = QStringLiteral("1"))
    {
        insert("via_tran", {{"TR_NO", no}, {"ID_NO", id(woman)}, {"TR_DATE", day + " 10:00:00"}, {"HOSPITAL_CODE", unit},
                            {"VIA_RESULT", result.isEmpty() ? kNull : QVariant(result)}, {"CRYO_STATE", cryo.isEmpty() ? kNull : QVariant(cryo)},
                            {"CRYO_DATE", cryoDay.isEmpty() ? kNull : QVariant(cryoDay + " 10:00:00")}, {"DBT_CANCER", cancer}, {"AGE", 40}});
    }
    void activity(const QString &no, int woman, const QString &type, const QString &day, const QString &unit, const QString &names = {})
    {
        insert("pap_activity", {{"TR_NO", no}, {"ID_NO", id(woman)}, {"FOLLOW_TYPE", type}, {"TR_DATE", day + " 08:00:00"},
                                {"HOSPITAL_CODE", unit}, {"REFER_TR_NO", names.isEmpty() ? kNull : QVariant(names)}});
    }

    Register()
    {
        test::emptyCodeLists(dm);
        for (const char *table : {"pop_tran", "pap_tran", "pap_lab", "pap2_tran", "via_tran", "pap_activity", "cpl_mas", "target_tran"})
            db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        db.exec("UPDATE pap_init SET AREA_CODE = '990101'");
        insert("id_area", {{"AREA_CODE", "990000"}, {"CHANGWAT", "จังหวัดทดสอบ"}});
        insert("id_area", {{"AREA_CODE", "990100"}, {"AMPHOR", "อำเภอหนึ่ง"}});
        insert("id_area", {{"AREA_CODE", "990200"}, {"AMPHOR", "อำเภอสอง"}});
        insert("id_area", {{"AREA_CODE", "990101"}, {"TUMBON", "ตำบลหนึ่ง"}});
        insert("id_hospital", {{"CODE", "H1"}, {"TITLE", "รพ.สต."}, {"NAME", "หนึ่ง"}, {"AREA", "990101"}});
        insert("id_hospital", {{"CODE", "H2"}, {"TITLE", "รพ.สต."}, {"NAME", "สอง"}, {"AREA", "990201"}});
        insert("id_hospital", {{"CODE", "H3"}, {"TITLE", "รพ.สต."}, {"NAME", "สาม"}, {"AREA", "990102"}});
        insert("pap_age", {{"TR_TYPE", "PAP"}, {"FROM_AGE", 30}, {"TO_AGE", 60}});
        insert("target_tran", {{"TG_NO", "G1"}, {"TG_YEAR_TYPE", "Y"}, {"TG_YEAR", "2553"}, {"TG_NUM", 4}});

        woman(1, "2518", "H1", "990101");
        woman(2, "2508", "H1", "990101");
        woman(3, "2513", "H2", "990201");
        woman(4, "2528", "H1", "990101");
        woman(5, "2518", "H2", "990201", "Y");
        woman(6, "2498", "H2", "990201");
        woman(7, "2523", "H1", "990101");
        insert("pap2_tran", {{"TR_NO", "E1"}, {"ID_NO", id(3)}, {"OBTAIN_DATE", "2007-05-01 00:00:00"}});

        smear("S1", 1, "2010-02-10", "H1");
        reading("S1", "010", "2", "CATE_200", "2010-02-20");
        smear("S2", 4, "2010-02-11", "H1");
        reading("S2", "010", "1", "CATE_100", "2010-02-15");
        smear("S3", 0, "2010-03-01", "H2");
        reading("S3", "030", "", "", "2010-03-31");
        smear("S4", 9, "2010-04-01", "H2");
        reading("S4", "010", "2", "CATE_300", "2010-04-08");
        smear("S5", 10, "2010-05-01", "H1");
        smear("S6", 7, "2010-08-01", "H1");
        reading("S6", "010", "2", "CATE_200", "2010-08-02");
        smear("S7", 15, "2009-12-31", "H1");
        reading("S7", "010", "1", "CATE_100", "2010-01-05");
        smear("S8", 7, "2005-06-01", "H1");

        via("V1", 2, "2010-03-05", "H1", "1");
        via("V2", 11, "2010-04-10", "H2", "2", "1");
        via("V3", 12, "2010-04-12", "H2", "2", "2", "2010-06-01");
        via("V4", 13, "2010-05-20", "H1", "2", "3", {}, "2");
        via("V5", 14, "2010-06-02", "H1", "");

        activity("R1", 1, "R", "2010-02-25", "H1");
        activity("G1", 1, "G", "2010-03-01", "H2", "R1");
        insert("cpl_mas", {{"TR_NO", "C1"}, {"ID_NO", id(1)}, {"VISIT_DATE", "2010-03-10 00:00:00"}, {"TREAT", "LEEP"}});
        activity("R2", 9, "R", "2010-03-01", "H2");
        activity("G2", 9, "G", "2010-04-20", "H2");
        insert("pap_tr", {{"TRAN_NO", "F1"}, {"TR_NO", "G2"}, {"TR_TYPE", "FU"}, {"TR_CODE", "01"}});
        activity("R3", 12, "R", "2010-05-01", "H2");
    }

    IndicatorSheet sheet(statistics::YearKind kind = statistics::YearKind::Calendar, const QString &unit = {}, const QString &district = {})
    {
        return computeIndicators(db, {2553, kind, unit, district, QDate(2010, 6, 30)});
    }
};

QString text(const IndicatorSheet &s, const QString &key, const Value &v) { return valueText(s.find(key)->measure, v); }
QString total(const IndicatorSheet &s, const QString &key) { return text(s, key, s.find(key)->total); }

} // namespace

TEST(Indicators, EachIndicatorOfTheYearAsWorkedOutByHand)
{
    Register r;
    const IndicatorSheet s = r.sheet();
    struct Case {
        const char *key;
        qint64 num, den;
        const char *value;
    };
    const Case cases[] = {
        {"coverage_year", 2, 5, "40.00%"},       // W01, W02 of W01 W02 W03 W06 W07
        {"coverage_5y", 3, 5, "60.00%"},         // and W03 elsewhere in 2007
        {"coverage_target", 2, 4, "50.00%"},     // against the year's target count
        {"pap_abnormal", 2, 4, "50.00%"},        // S1 S4 of the read S1-S4
        {"via_positive", 3, 4, "75.00%"},        // V2-V4 of V1-V4
        {"suspected_cancer", 2, 8, "25.00%"},    // V4 and S4 of 4 VIA and 4 readings
        {"via_cryo_30d", 1, 3, "33.33%"},        // V2
        {"via_cryo", 2, 3, "66.67%"},            // V2 V3
        {"pap_referred", 1, 2, "50.00%"},        // S1 (S4's referral came before it)
        {"pap_colposcopy", 1, 2, "50.00%"},      // S1
        {"pap_treated", 2, 2, "100.00%"},        // S1 at colposcopy, S4 by a treatment line
        {"unsatisfactory", 1, 4, "25.00%"},      // S3
        {"referral_answered", 2, 3, "66.67%"},   // R1 by name, R2 later
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const Indicator *ind = s.find(QString::fromLatin1(c.key));
        ASSERT_TRUE(ind);
        EXPECT_EQ(ind->total.num, c.num);
        EXPECT_EQ(ind->total.den, c.den);
        EXPECT_EQ(valueText(ind->measure, ind->total), QString::fromUtf8(c.value));
    }
    // Days to the reading: 4, 7, 10, 30.
    EXPECT_EQ(total(s, "reading_days_median"), "7 วัน");
    EXPECT_EQ(total(s, "reading_days_p90"), "30 วัน");
    EXPECT_EQ(s.find("reading_days_median")->total.den, 4);

    // Targets: 70% for five-year coverage, 90% for treatment.
    EXPECT_EQ(targetText(*s.find("coverage_5y")), "≥ 70%");
    EXPECT_EQ(targetMetText(*s.find("coverage_5y"), s.find("coverage_5y")->total), "ต่ำกว่าเป้า");
    EXPECT_EQ(targetMetText(*s.find("pap_treated"), s.find("pap_treated")->total), "ถึงเป้า");
    EXPECT_EQ(targetMetText(*s.find("via_cryo_30d"), s.find("via_cryo_30d")->total), "ต่ำกว่าเป้า");
    EXPECT_EQ(targetText(*s.find("pap_abnormal")), "");
}

TEST(Indicators, MonthsAreasAndAgeGroups)
{
    Register r;
    const IndicatorSheet s = r.sheet();
    ASSERT_EQ(s.months.size(), 12u);
    EXPECT_EQ(monthText(s.months[0]), "ม.ค. 2553");

    auto months = [&](const char *key) {
        QStringList texts;
        for (const Value &v : s.find(key)->months)
            texts << text(s, key, v);
        return texts.join(u' ');
    };
    // Coverage builds up month by month; the months after 30 June have no value.
    EXPECT_EQ(months("coverage_year"), "0.00% 20.00% 40.00% 40.00% 40.00% 40.00% — — — — — —");
    EXPECT_EQ(months("coverage_5y"), "20.00% 40.00% 60.00% 60.00% 60.00% 60.00% — — — — — —");
    // A month without a reading has nothing to divide by.
    EXPECT_EQ(months("pap_abnormal"), "— 50.00% 0.00% 100.00% — — — — — — — —");
    EXPECT_EQ(months("reading_days_median"), "— 4 วัน 30 วัน 7 วัน — — — — — — — —");

    // Per district of the province.
    ASSERT_EQ(s.areas.size(), 2u);
    EXPECT_EQ(s.areas[0].code, "9901");
    EXPECT_EQ(s.areas[0].name, "อำเภอหนึ่ง");
    const Indicator *cov = s.find("coverage_year");
    EXPECT_EQ(valueText(Measure::Percent, cov->areas[0]), "66.67%"); // W01 W02 of W01 W02 W07
    EXPECT_EQ(valueText(Measure::Percent, cov->areas[1]), "0.00%");  // W03 W06
    EXPECT_EQ(valueText(Measure::Percent, s.find("via_positive")->areas[0]), "50.00%"); // V1 V4
    EXPECT_EQ(valueText(Measure::Percent, s.find("via_positive")->areas[1]), "100.00%");
    EXPECT_EQ(valueText(Measure::Percent, s.find("coverage_target")->areas[0]), kNoValue);

    // Five-year age groups of the target ages.
    EXPECT_EQ(s.ages, (QStringList{"30-34 ปี", "35-39 ปี", "40-44 ปี", "45-49 ปี", "55-59 ปี"}));
    QStringList five;
    for (const Value &v : s.find("coverage_5y")->ages)
        five << valueText(Measure::Percent, v);
    EXPECT_EQ(five.join(u' '), "0.00% 100.00% 100.00% 100.00% 0.00%");
}

TEST(Indicators, UnitDistrictAndFiscalYear)
{
    Register r;
    const IndicatorSheet unit = r.sheet(statistics::YearKind::Calendar, "H1");
    EXPECT_EQ(total(unit, "coverage_year"), "66.67%"); // the register of H1: W01 W02 W07
    EXPECT_EQ(total(unit, "pap_abnormal"), "50.00%");  // S1 S2
    EXPECT_EQ(total(unit, "via_positive"), "50.00%");  // V1 V4
    EXPECT_EQ(total(unit, "coverage_target"), kNoValue); // the year's target is the whole area's
    ASSERT_EQ(unit.areas.size(), 1u);
    EXPECT_EQ(unit.areas[0].name, "รพ.สต. หนึ่ง");
    EXPECT_TRUE(unit.conditions.contains("หน่วยบริการ รพ.สต. หนึ่ง"));

    const IndicatorSheet district = r.sheet(statistics::YearKind::Calendar, {}, "9902");
    EXPECT_EQ(total(district, "pap_abnormal"), "50.00%"); // S3 S4
    EXPECT_EQ(total(district, "referral_answered"), "50.00%"); // R2 of R2 R3
    ASSERT_EQ(district.areas.size(), 1u);
    EXPECT_EQ(district.areas[0].code, "H2");

    // Fiscal 2553 begins on 1 October 2009 and takes S7 in.
    const IndicatorSheet fiscal = r.sheet(statistics::YearKind::Fiscal);
    EXPECT_EQ(monthText(fiscal.months[0]), "ต.ค 2552");
    EXPECT_EQ(total(fiscal, "pap_abnormal"), "40.00%");
    EXPECT_EQ(total(fiscal, "reading_days_median"), "7 วัน"); // 4 5 7 10 30
    EXPECT_EQ(total(fiscal, "coverage_target"), kNoValue);     // no fiscal target: nothing to divide by
}

// A unit without a record: every share has a zero denominator and shows "—".
TEST(Indicators, NothingToDivideByShowsADash)
{
    Register r;
    const IndicatorSheet s = r.sheet(statistics::YearKind::Calendar, "H3");
    for (const Indicator &ind : s.indicators) {
        SCOPED_TRACE(ind.key.toStdString());
        EXPECT_EQ(ind.total.den, 0);
        EXPECT_FALSE(ind.total.value);
        EXPECT_EQ(valueText(ind.measure, ind.total), kNoValue);
        EXPECT_EQ(targetMetText(ind, ind.total), "");
    }
    const statistics::ReportTable table = indicatorTable(s);
    const int value = table.column("VALUE");
    ASSERT_FALSE(table.rows.empty());
    EXPECT_EQ(table.rows.front()[value].toString(), kNoValue);
}

TEST(Indicators, PercentileOfSortedDayCounts)
{
    struct Case {
        std::vector<std::pair<int, qint64>> counts;
        double p;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {{}, 0.5, std::nullopt},
        {{{3, 1}}, 0.5, 3},
        {{{3, 1}}, 0.9, 3},
        {{{1, 1}, {2, 1}}, 0.5, 1},             // the first of two
        {{{1, 1}, {2, 1}}, 0.9, 2},
        {{{1, 5}, {9, 5}}, 0.5, 1},             // rank 5 of 10
        {{{1, 5}, {9, 6}}, 0.5, 9},             // rank 6 of 11
        {{{0, 9}, {40, 1}}, 0.9, 0},            // rank 9 of 10
        {{{0, 89}, {40, 11}}, 0.9, 40},         // rank 90 of 100
    };
    for (const Case &c : cases)
        EXPECT_EQ(percentileOfCounts(c.counts, c.p), c.expected);
}

TEST(Indicators, TableAndPrintedPages)
{
    Register r;
    const IndicatorSheet s = r.sheet();
    const statistics::ReportTable table = indicatorTable(s);
    const QString csv = statistics::csvText(table);
    EXPECT_TRUE(csv.startsWith("KEY,SECTION,INDICATOR,BY,SCOPE,NUM,DEN,VALUE,TARGET,MET\n"));
    EXPECT_TRUE(csv.contains("coverage_5y,ความครอบคลุม,สตรีกลุ่มเป้าหมายได้รับการคัดกรองใน 5 ปี,ALL,ทั้งหมด,3,5,60.00,70,N\n"));
    EXPECT_TRUE(csv.contains("pap_abnormal,ผลผิดปกติ,ผล Pap smear ผิดปกติ,MONTH,2010-01,0,0,—,,\n"));
    EXPECT_TRUE(csv.contains("pap_treated,การรักษา,Pap smear ผิดปกติได้รับการรักษา,ALL,ทั้งหมด,2,2,100.00,90,Y\n"));
    EXPECT_TRUE(csv.contains("reading_days_p90,คุณภาพ,วันจากป้ายถึงอ่านผล (เปอร์เซ็นไทล์ที่ 90),ALL,ทั้งหมด,,4,30,,\n"));
    EXPECT_TRUE(csv.contains("via_positive,ผลผิดปกติ,VIA ผลบวก,AREA,9902 อำเภอสอง,2,2,100.00,,\n"));
    EXPECT_TRUE(csv.contains("coverage_year,ความครอบคลุม,สตรีกลุ่มเป้าหมายได้รับการคัดกรองในปี,AGE,35-39 ปี,1,1,100.00,,\n"));

    // With a chart picture for the first indicator: the summary, then one part
    // per indicator, the picture on the first indicator's page, pages numbered through.
    QImage chart(200, 100, QImage::Format_RGB32);
    chart.fill(Qt::blue);
    const reports::Document d = indicatorsDocument(s, {{chart, chart}});
    ASSERT_GE(d.pages.size(), s.indicators.size() + 1);
    auto texts = [](const reports::Page &p) {
        QStringList all;
        for (const reports::Placed &item : p.items)
            all << item.text;
        return all.join(u'|');
    };
    // Both pictures on each page of the first indicator (its numbers run on), no other.
    int withPictures = 0;
    for (const reports::Page &p : d.pages) {
        int pictures = 0;
        for (const reports::Placed &item : p.items)
            pictures += item.kind == reports::Placed::Kind::Picture ? 1 : 0;
        EXPECT_TRUE(pictures == 0 || pictures == 2);
        if (pictures) {
            ++withPictures;
            EXPECT_TRUE(texts(p).contains(s.indicators[0].name));
        }
    }
    EXPECT_GE(withPictures, 1);
    EXPECT_TRUE(texts(d.pages[0]).contains("60.00%"));
    EXPECT_TRUE(texts(d.pages.back()).contains(QStringLiteral("หน้า %1").arg(d.pages.size())));
}
