#include "core/app/datamod.h"
#include "core/statistics/viastatistics.h"

#include "support/testdata.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <map>

#include <cmath>

using namespace tavek;
using namespace tavek::statistics;

namespace {

// A register worked out by hand (service dates in 2010 unless said):
//
//  no   woman  date        age VIA CRYO PV  DBT perf unit diag
//  V01  A      2010-02-01  35  2   1    1   1   P1   H1
//  V02  A      2010-06-01  35  2   2    2   2   P1   H1        A screened twice, referred twice
//  V03  B      2010-03-01  40  1   -    -   1   P2   H2   ''   B referred once
//  V04  C      2010-04-01  50  2   ''   ''  2   -    H1
//  V05  (none) 2010-05-01  31  2   -    3   -   P2   H2        no identity number; PV "3" is no PV code
//  V06  D      2010-07-01  44  3   4    1   2   -    H2        D's referral answered ("G")
//  V07  E      2009-12-31  33  1   -    1   1   P1   H1        only in the fiscal year 2553
//  V08  D      2010-07-01  44  2   2    1   1   -    H2        the same day as V06
//
// Pap smears (age 30 to 45 counted): S1 35 2010-03-01; S2 40 2010-05-01 after a VIA
// that could not be done; S3 50 (too old); S4 30 2011-01-01; S5 45 2010-12-31 without
// an identity number, VIA_TR_NO ''.
struct Register : test::RegisteredUnit {
    QString area;
    Register()
    {
        area = dm.main().scalar("SELECT MIN(AREA_CODE) FROM id_area WHERE AREA_CODE LIKE '50%' AND AREA_CODE NOT LIKE '%00'")
                   .toString();
        via("V01", "A", "2010-02-01", 35, "2", "1", "1", "1", "P1", "H1");
        via("V02", "A", "2010-06-01", 35, "2", "2", "2", "2", "P1", "H1");
        via("V03", "B", "2010-03-01", 40, "1", QVariant(), QVariant(), "1", "P2", "H2", "");
        via("V04", "C", "2010-04-01", 50, "2", "", "", "2", QVariant(), "H1");
        via("V05", QVariant(), "2010-05-01", 31, "2", QVariant(), "3", QVariant(), "P2", "H2");
        via("V06", "D", "2010-07-01", 44, "3", "4", "1", "2", QVariant(), "H2");
        via("V07", "E", "2009-12-31", 33, "1", QVariant(), "1", "1", "P1", "H1");
        via("V08", "D", "2010-07-01", 44, "2", "2", "1", "1", QVariant(), "H2");
        dm.ExecSql("UPDATE via_tran SET VIA_SUM = '40', VIA_SUM_2_NAME = 'นัดจี้เย็น', AREA_CODE = ? WHERE TR_NO = 'V01'", {area});
        activity("R1", "A", "R");
        activity("R2", "A", "R");
        activity("R3", "B", "R");
        activity("G1", "D", "G");
        pap("S1", "A", 35, "2010-03-01", QVariant());
        pap("S2", "B", 40, "2010-05-01", "V03");
        pap("S3", "C", 50, "2010-05-01", QVariant());
        pap("S4", "E", 30, "2011-01-01", QVariant());
        pap("S5", QVariant(), 45, "2010-12-31 23:00:00", "");
        target("Y", "2553", 200, 80);
        target("B", "2553", 1000, 500);
    }
    void via(const char *no, QVariant id, const char *date, int age, const char *result, QVariant cryo, QVariant pv,
             QVariant dbt, QVariant perform, const char *unit, QVariant diag = QVariant())
    {
        dm.ExecSql("INSERT INTO via_tran (TR_NO, ID_NO, TR_DATE, AGE, VIA_RESULT, CRYO_STATE, PV_RESULT, DBT_CANCER, "
                   "PERFORM_CODE, PERFORM_NAME, HOSPITAL_CODE, HOSPITAL_NAME, DIAG_CODE, FIRST_NAME, LAST_NAME, TITLE_NAME) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'นาง')",
                   {no, id, QString(date) + " 00:00:00", age, result, cryo, pv, dbt, perform,
                    perform.isNull() ? QVariant() : QVariant("ผู้ให้ " + perform.toString()), unit, QString("หน่วย ") + unit,
                    diag, QString("ชื่อ") + no, "สกุล"});
    }
    void activity(const char *no, const char *id, const char *type)
    {
        dm.ExecSql("INSERT INTO pap_activity (TR_NO, ID_NO, FOLLOW_TYPE) VALUES (?, ?, ?)", {no, id, type});
    }
    void pap(const char *no, QVariant id, int age, const QString &date, QVariant viaNo)
    {
        dm.ExecSql("INSERT INTO pap_tran (TR_NO, ID_NO, AGE, OBTAIN_DATE, VIA_TR_NO) VALUES (?, ?, ?, ?, ?)",
                   {no, id, age, date.size() == 10 ? date + " 00:00:00" : date, viaNo});
    }
    void target(const char *kind, const char *year, double num, double numVia)
    {
        dm.ExecSql("INSERT INTO target_tran (TG_NO, TG_YEAR_TYPE, TG_YEAR, TG_NUM, TG_NUM_VIA) VALUES (?, ?, ?, ?, ?)",
                   {QString(kind) + year, kind, year, num, numVia});
    }
};

ViaConditions year2010()
{
    ViaConditions c;
    c.from = QDate(2010, 1, 1);
    c.to = QDate(2010, 12, 31);
    return c;
}

QStringList column(const ViaTable &t, const QString &name)
{
    QStringList values;
    const int i = t.column(name);
    for (const QVariantList &row : t.rows)
        values << row[i].toString();
    return values;
}

// CODE=MNUM pairs of a group report.
QStringList groups(const ViaTable &t)
{
    QStringList out;
    for (const QVariantList &row : t.rows)
        out << row[0].toString() + '=' + row[2].toString();
    return out;
}

} // namespace

TEST(ViaReports, PersonListsOfTheRegister)
{
    Register r;
    struct Case {
        const char *code;
        QStringList rows;
    };
    const std::vector<Case> cases = {
        {"via_list1", {"V01", "V02", "V03", "V04", "V05", "V06", "V08"}},
        {"via_list8", {"V04"}},          // suspected (not "1"), no activity of hers
        {"via_list10", {"V02", "V08"}},  // her latest screening postponed its cryotherapy; D's tie on 1 July
        {"via_list11", {"V02", "V03"}},  // once each, however many referrals; '' diagnosis is none
        {"via_list12", {"V06", "V08"}},  // both screenings of the latest day
    };
    for (const Case &c : cases)
        EXPECT_EQ(column(runViaReport(r.dm.main(), c.code, year2010()), "TR_NO"), c.rows) << c.code;

    ViaConditions all = year2010();
    all.allDates = true;
    EXPECT_EQ(runViaReport(r.dm.main(), "via_list1", all).rows.size(), 8u);

    const ViaTable list = runViaReport(r.dm.main(), "via_list1", year2010());
    ASSERT_EQ(list.columns.first(), "TR_NO");
    const QVariantList &v01 = list.rows[0];
    EXPECT_EQ(v01[list.column("full_name")].toString(), "นางชื่อV01 สกุล");
    EXPECT_EQ(v01[list.column("via")].toString(), "VIA ผลบวก (Positive)");
    EXPECT_EQ(v01[list.column("cryo")].toString(), "จี้เย็นทันที");
    EXPECT_EQ(v01[list.column("via_sum_det")].toString(), "Refer (VIA ผลบวก) , นัดจี้เย็น");
    EXPECT_EQ(v01[list.column("changwat")].toString(),
              r.dm.main().scalar("SELECT CHANGWAT FROM id_area WHERE AREA_CODE = ?", {r.area}).toString());
    EXPECT_FALSE(v01[list.column("changwat")].toString().isEmpty());
}

TEST(ViaReports, GroupsCountNullAndEmptyAsOneAndKeepCodesOfOtherLists)
{
    Register r;
    struct Case {
        const char *code;
        QStringList groups;
    };
    const std::vector<Case> cases = {
        {"via_list4", {"=3", "P1=2", "P2=2"}},
        {"via_list5", {"=2", "1=3", "2=1", "3=1"}}, // "3" is a code of other lists only: kept
        {"via_list6", {"1=1", "2=5", "3=1"}},
        {"via_list7", {"H1=3", "H2=4"}},
        {"via_list9", {"=2", "1=1", "2=2"}},        // VIA-positive only; NULL and '' together
    };
    for (const Case &c : cases) {
        const ViaTable t = runViaReport(r.dm.main(), c.code, year2010());
        EXPECT_EQ(t.columns, kViaGroupColumns);
        EXPECT_EQ(groups(t), c.groups) << c.code;
    }
    const ViaTable cryo = runViaReport(r.dm.main(), "via_list9", year2010());
    EXPECT_EQ(column(cryo, "DES"), (QStringList{"ไม่ต้องจี้เย็น", "จี้เย็นทันที", "เลื่อนนัดจี้เย็น"}));
    EXPECT_DOUBLE_EQ(cryo.rows[0][3].toDouble(), 40.0);
    const ViaTable result = runViaReport(r.dm.main(), "via_list6", year2010());
    EXPECT_NEAR(result.rows[1][3].toDouble(), 500.0 / 7, 1e-9);
    const ViaTable pv = runViaReport(r.dm.main(), "via_list5", year2010());
    EXPECT_EQ(column(pv, "DES"), (QStringList{"", "ปกติ", "ผิดปกติ", ""}));
    EXPECT_EQ(column(runViaReport(r.dm.main(), "via_list4", year2010()), "DES"), (QStringList{"", "ผู้ให้ P1", "ผู้ให้ P2"}));

    // Nothing in the range: no groups, so no percentage either.
    ViaConditions empty = year2010();
    empty.from = empty.to = QDate(2001, 1, 1);
    EXPECT_TRUE(runViaReport(r.dm.main(), "via_list6", empty).rows.empty());
}

// The empty group drills down to every row whose column is NULL or '', in the
// cryotherapy report too.
TEST(ViaReports, DrillDownGivesTheWomenOfTheGroup)
{
    Register r;
    struct Case {
        const char *code, *group;
        QStringList rows;
    };
    const std::vector<Case> cases = {
        {"via_list4", "", {"V04", "V06", "V08"}},
        {"via_list4", "P1", {"V01", "V02"}},
        {"via_list5", "", {"V03", "V04"}},
        {"via_list5", "3", {"V05"}},
        {"via_list6", "2", {"V01", "V02", "V04", "V05", "V08"}},
        {"via_list7", "H2", {"V03", "V05", "V06", "V08"}},
        {"via_list9", "", {"V04", "V05"}},
        {"via_list9", "2", {"V02", "V08"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(column(viaGroupWomen(r.dm.main(), c.code, year2010(), c.group), "TR_NO"), c.rows)
            << c.code << " '" << c.group << "'";
    // The drill-down of each group adds up to the group's count.
    for (const char *code : {"via_list4", "via_list5", "via_list6", "via_list7", "via_list9"})
        for (const QVariantList &g : runViaReport(r.dm.main(), code, year2010()).rows)
            EXPECT_EQ(qint64(viaGroupWomen(r.dm.main(), code, year2010(), g[0].toString()).rows.size()), g[2].toLongLong())
                << code << " " << g[0].toString().toStdString();
}

TEST(ViaReports, ConditionsNarrowTheRowsAndAreSaid)
{
    Register r;
    r.dm.ExecSql("INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC) VALUES ('PER_CODE', 'P1', 'นางพยาบาล หนึ่ง')");
    r.dm.ExecSql("UPDATE via_tran SET UNIT_NAME = 'คลินิกเช้า' WHERE TR_NO IN ('V03', 'V06')");
    struct Case {
        std::function<void(ViaConditions &)> set;
        QStringList rows;
        QString text;
    };
    const std::vector<Case> cases = {
        {[](ViaConditions &) {}, {"V01", "V02", "V03", "V04", "V05", "V06", "V08"},
         "วันที่ให้บริการ ตั้งแต่วันที่ 01/01/2010 ถึงวันที่ 31/12/2010  "},
        {[](ViaConditions &c) { c.allDates = true; c.targetOnly = true; }, // VIA ages 30 to 45
         {"V01", "V02", "V03", "V05", "V06", "V07", "V08"}, "เฉพาะกลุ่มเป้าหมาย "},
        {[](ViaConditions &c) { c.performerCode = "P1"; }, {"V01", "V02"},
         "วันที่ให้บริการ ตั้งแต่วันที่ 01/01/2010 ถึงวันที่ 31/12/2010  ผู้ให้บริการ นางพยาบาล หนึ่ง   "},
        {[](ViaConditions &c) { c.unitCode = "H2"; c.unitText = "หน่วย H2"; c.allDates = true; },
         {"V03", "V05", "V06", "V08"}, "เฉพาะหน่วย H2 "},
        {[](ViaConditions &c) { c.subUnit = "คลินิกเช้า"; c.allDates = true; }, {"V03", "V06"},
         "เฉพาะคลินิก/หน่วยย่อย คลินิกเช้า "},
        {[](ViaConditions &c) { c.subUnit = "ทั้งหมด"; c.from = QDate(2010, 6, 1); c.to = QDate(2010, 6, 1); }, {"V02"},
         "วันที่ให้บริการ ตั้งแต่วันที่ 01/06/2010 ถึงวันที่ 01/06/2010  "},
    };
    for (const Case &c : cases) {
        ViaConditions cond = year2010();
        c.set(cond);
        EXPECT_EQ(column(runViaReport(r.dm.main(), "via_list1", cond), "TR_NO"), c.rows) << c.text.toStdString();
        EXPECT_EQ(viaConditionsText(r.dm.main(), cond), c.text);
    }
}

// A computed column sorts by its source columns; an unknown one by the key.
TEST(ViaReports, OrderingByAnyShownColumnNeverFails)
{
    Register r;
    r.dm.ExecSql("UPDATE via_tran SET FIRST_NAME = 'ก' WHERE TR_NO = 'V08'");
    struct Case {
        const char *code, *sort, *first;
    };
    const std::vector<Case> cases = {
        {"via_list1", "full_name", "V08"},     {"via_list1", "changwat", "V02"}, // NULL area codes first, then V01
        {"via_list1", "via", "V03"},           {"via_list1", "via_sum_det", "V02"},
        {"via_list1", "cryo", "V03"},          {"via_list1", "via_status_name", "V01"},
        {"via_list1", "no such; drop table", "V01"},
        {"via_list10", "full_name", "V08"},    {"via_list11", "TR_DATE", "V03"},
        {"via_list6", "COUNT(*)", "1"},        {"via_list6", "mpercent", "1"},
        {"via_list6", "DES", "2"}, // "VIA ผลบวก" before "VIA ผลลบ"             {"via_list9", "cryo_state", ""},
        {"via_list4", "full_name", ""},        {"via_list5", "PV_RESULT", ""},
    };
    for (const Case &c : cases) {
        ViaTable t;
        ASSERT_NO_THROW(t = runViaReport(r.dm.main(), c.code, year2010(), c.sort)) << c.code << " " << c.sort;
        ASSERT_FALSE(t.rows.empty());
        EXPECT_EQ(t.rows[0][0].toString(), c.first) << c.code << " " << c.sort;
    }
    EXPECT_NO_THROW(viaGroupWomen(r.dm.main(), "via_list6", year2010(), "2", "full_name"));
    EXPECT_TRUE(runViaReport(r.dm.main(), "via_list99", year2010()).rows.empty());
}

TEST(ViaReports, CoverageOfTheYearCountsEveryScreening)
{
    Register r;
    struct Case {
        const char *kind;
        int year;
        std::vector<double> cnt;
        std::vector<double> covera; // lines 2 to 10
    };
    const std::vector<Case> cases = {
        // Calendar 2553: V05 (no identity number) and S5 count; A's two referrals
        // count each of her screenings twice.
        {"Y", 2553, {280, 5, 3, 1, 2, 4, 1, 3, 4, 1}, {6.25, 1.5, 0.5, 2.5, 5.0, 1.25, 3.75, 5.0, 1.25}},
        // Fiscal 2553 (October 2009 to September 2010): V07 in, S5 out.
        {"B", 2553, {1500, 6, 2, 1, 2, 4, 2, 3, 4, 1}, {1.2, 0.2, 0.1, 0.4, 0.8, 0.4, 0.6, 0.8, 0.2}},
        // No target row: target 0, coverage 0, counts still made.
        {"Y", 2554, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        ViaConditions cond = year2010();
        cond.allDates = true; // not used by the coverage
        cond.unitCode = "H1"; // nor the unit
        cond.yearKind = c.kind;
        cond.yearBE = c.year;
        const ViaTable t = runViaReport(r.dm.main(), "via_list13", cond);
        SCOPED_TRACE(std::string(c.kind) + std::to_string(c.year));
        ASSERT_EQ(t.rows.size(), 10u);
        EXPECT_EQ(t.columns, kViaCoverageColumns);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(t.rows[size_t(i)][0].toInt(), i + 1);
            EXPECT_DOUBLE_EQ(t.rows[size_t(i)][2].toDouble(), c.cnt[size_t(i)]) << "line " << i + 1;
            if (i == 0)
                EXPECT_TRUE(t.rows[0][3].isNull());
            else
                EXPECT_NEAR(t.rows[size_t(i)][3].toDouble(), c.covera[size_t(i - 1)], 1e-9) << "line " << i + 1;
        }
        EXPECT_EQ(column(t, "ITEM"), (QStringList{"จำนวนเป้าหมาย", "VIA", "PAP", "PAP ที่เกิดจากการทำ VIA ไม่ได้", "สงสัยมะเร็ง",
                                                  "VIA+", "VIA-", "VIA+Cryo", "VIA+Refer", "VIA-Refer"}));
        // The scratch table holds the same lines.
        EXPECT_EQ(r.dm.main().scalar("SELECT COUNT(*) FROM via_coverage").toInt(), 10);
        EXPECT_DOUBLE_EQ(r.dm.main().scalar("SELECT CNT FROM via_coverage WHERE ORDER_NO = 2").toDouble(), c.cnt[1]);
    }
}

// A refill that fails half-way leaves the table as the last whole run left it.
TEST(ViaReports, CoverageTableIsRefilledWholeOrNotAtAll)
{
    Register r;
    ViaConditions c = year2010();
    c.yearKind = "Y";
    c.yearBE = 2553;
    runViaReport(r.dm.main(), "via_list13", c);
    r.dm.ExecSql("CREATE TRIGGER coverage_full BEFORE INSERT ON via_coverage WHEN NEW.ORDER_NO = 5 "
                 "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    c.yearKind = "B";
    EXPECT_THROW(runViaReport(r.dm.main(), "via_list13", c), Error);
    EXPECT_EQ(r.dm.main().scalar("SELECT COUNT(*) FROM via_coverage").toInt(), 10);
    EXPECT_DOUBLE_EQ(r.dm.main().scalar("SELECT CNT FROM via_coverage WHERE ORDER_NO = 1").toDouble(), 280);
}

TEST(ViaReports, LatestScreeningsFoundScreeningByScreeningEqualThoseOfTheGroupedStatement)
{
    // Women screened up to four times, with ties on a day, NULL and ''
    // identity numbers, screenings without a date, two units, referrals and
    // answers; over several ranges and a unit, the lists of the latest
    // screening against the previous statement (each woman's latest day
    // grouped in a derived table and joined back), kept here as it was.
    test::RegisteredUnit unit;
    db::Database &db = unit.dm.main();
    const QVariant null;
    for (int i = 0; i < 160; ++i) {
        const QVariant id = i % 13 == 0 ? null : i % 17 == 0 ? QVariant("") : QVariant(QStringLiteral("3500%1").arg(i % 45));
        const QVariant day = i % 29 == 0 ? null : QVariant(QDate(2009, 9, 1).addDays((i * 23) % 500).toString(Qt::ISODate) + " 09:00:00");
        db.exec("INSERT INTO via_tran (TR_NO, ID_NO, FIRST_NAME, TR_DATE, AGE, VIA_RESULT, CRYO_STATE, DIAG_CODE, HOSPITAL_CODE) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {QStringLiteral("W%1").arg(i, 3, 10, QChar(u'0')), id, QStringLiteral("สมใจ%1").arg(i % 7), day, 30 + i % 20,
                 i % 3 ? "2" : "1", i % 4 == 1 ? QVariant("2") : i % 4 == 2 ? QVariant("") : null, i % 5 == 0 ? QVariant("") : QVariant("01"),
                 i % 2 ? "H1" : "H2"});
    }
    // Ties: a second screening of the same woman on the same day.
    db.exec("INSERT INTO via_tran (TR_NO, ID_NO, TR_DATE, AGE, VIA_RESULT, CRYO_STATE, DIAG_CODE, HOSPITAL_CODE) "
            "SELECT 'T' || TR_NO, ID_NO, TR_DATE, AGE, VIA_RESULT, '2', '', HOSPITAL_CODE FROM via_tran "
            "WHERE CAST(SUBSTR(TR_NO, 2) AS INTEGER) % 6 = 0");
    for (int i = 0; i < 45; i += 2)
        db.exec("INSERT INTO pap_activity (TR_NO, ID_NO, FOLLOW_TYPE, TR_DATE) VALUES (?, ?, ?, '2010-01-01 00:00:00')",
                {QStringLiteral("A%1").arg(i), QStringLiteral("3500%1").arg(i), i % 4 ? "R" : "G"});
    db.exec("INSERT INTO pap_activity (TR_NO, ID_NO, FOLLOW_TYPE) VALUES ('A-empty', '', 'R')");

    const std::map<QString, QString> filters = {
        {"via_list10", "v.CRYO_STATE = '2'"},
        {"via_list11", "EXISTS (SELECT 1 FROM pap_activity a WHERE a.ID_NO = v.ID_NO AND a.FOLLOW_TYPE = 'R') AND COALESCE(v.DIAG_CODE, '') = ''"},
        {"via_list12", "EXISTS (SELECT 1 FROM pap_activity a WHERE a.ID_NO = v.ID_NO AND a.FOLLOW_TYPE = 'G')"}};
    ViaConditions year;
    year.from = QDate(2009, 10, 1);
    year.to = QDate(2010, 9, 30);
    ViaConditions month = year;
    month.from = QDate(2010, 3, 1);
    month.to = QDate(2010, 3, 31);
    ViaConditions every;
    every.allDates = true;
    ViaConditions oneUnit = year;
    oneUnit.unitCode = QStringLiteral("H1");
    int listed = 0;
    for (const ViaConditions &c : {year, month, every, oneUnit}) {
        auto standard = [&c](const QString &alias, QVariantList &values) {
            QString where = QStringLiteral("1 = 1");
            if (!c.allDates) {
                where += QStringLiteral(" AND %1.TR_DATE >= ? AND %1.TR_DATE < ?").arg(alias);
                values << c.from.toString(Qt::ISODate) + " 00:00:00" << c.to.addDays(1).toString(Qt::ISODate) + " 00:00:00";
            }
            if (!c.unitCode.isEmpty()) {
                where += QStringLiteral(" AND %1.HOSPITAL_CODE = ?").arg(alias);
                values << c.unitCode;
            }
            return where;
        };
        for (const auto &[code, filter] : filters) {
            QVariantList values;
            const QString inner = standard("w", values);
            const QString outer = standard("v", values);
            QSqlQuery q = db.exec("SELECT v.TR_NO FROM via_tran v JOIN (SELECT w.ID_NO, MAX(w.TR_DATE) AS MAX_DATE FROM via_tran w WHERE "
                                      + inner + " GROUP BY w.ID_NO) d ON v.ID_NO = d.ID_NO AND v.TR_DATE = d.MAX_DATE WHERE " + outer
                                      + " AND " + filter + " ORDER BY v.TR_NO",
                                  values);
            QStringList before;
            while (q.next())
                before << q.value(0).toString();
            EXPECT_EQ(column(runViaReport(db, code, c), "TR_NO"), before) << code.toStdString() << ' ' << c.from.toString(Qt::ISODate).toStdString();
            listed += int(before.size());
        }
    }
    EXPECT_GT(listed, 30); // the comparison compares lists that are not empty
}
