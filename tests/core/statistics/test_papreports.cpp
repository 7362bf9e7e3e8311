// Every Pap smear report family on the seeded register; the expected numbers
// are worked out by hand from seededregister.cpp.

#include "core/statistics/reportcatalogue.h"
#include "core/statistics/reportrows.h"
#include "core/statistics/reportrun.h"
#include "core/statistics/reporttools.h"

#include "seededregister.h"
#include "support/testdata.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <optional>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::statistics;
using namespace tavek::statistics::detail;

namespace {

// Fixture for every test below: each test gets its own temporary data folder, opens the database
// in it and seeds the hand-counted register. Edits a test makes, such as deleting readings or
// targets, therefore never reach another test.
class PapReports : public ::testing::Test {
protected:
    // Declared before db on purpose: members are built in declaration order, so the folder exists
    // before the database is opened on its path.
    test::TempDataFolder folder;
    db::Database db{folder.papDb(), db::Database::Mode::OpenExisting};

    // SetUp runs before each test body, so every expected number starts from the same seeded
    // register and not from what an earlier test inserted.
    void SetUp() override { test::seedRegister(db); }

    // Conditions for the seeded quarter, both end days included, with asOf as the reference date.
    // Tests copy the result and then change single fields such as ages, district, targetOnly or
    // the date range.
    ReportConditions period(ReportPage page, const QString &code) const
    {
        ReportConditions c;
        c.page = page;
        c.code = code;
        c.from = test::kPeriodFirst;
        c.to = test::kPeriodLast;
        c.asOf = test::kAsOf;
        return c;
    }
    // EXPECT_NE records an unknown page and code but lets the test go on. The empty table returned
    // then makes the later comparisons fail instead of dereferencing a null definition.
    ReportTable run(const ReportConditions &c)
    {
        const ReportDefinition *d = findReport(c.page, c.code);
        EXPECT_NE(d, nullptr) << c.code.toStdString();
        return d ? runReport(db, *d, c).table : ReportTable{};
    }
    // Opens the records behind one row of a report: key is that row's key cell, and an empty key
    // selects the records whose key is NULL or empty. The page and code must name a catalogue
    // report, because the definition is used without a check.
    ReportTable details(const ReportConditions &c, const QString &key)
    {
        const ReportDefinition *d = findReport(c.page, c.code);
        return runDetails(db, *d, c, key).table;
    }
};

// The rows as "cell|cell|..." texts, numbers plain.
QStringList rowsOf(const ReportTable &t, const QStringList &columns)
{
    // One text per row, cells in the order of columns, so a whole table can be compared with a
    // QStringList in one expectation.
    QStringList lines;
    for (const QVariantList &row : t.rows) {
        QStringList cells;
        for (const QString &c : columns) {
            const QVariant v = row.value(t.column(c));
            // NULL cells become empty text, so a percentage that cannot be computed shows as
            // nothing between the bars. Doubles get two decimals, so 2 of 6 gives "33.33". A
            // column index out of range makes QList::value return a null QVariant, which also
            // shows as empty.
            cells << (v.isNull() ? QString() : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2) : v.toString());
        }
        lines << cells.join(u'|');
    }
    return lines;
}

// The rows of a statement as "key|n|n|...": its first column, then `numbers` counts.
QStringList countsOf(db::Database &db, const Sql &sql, int numbers)
{
    // Runs the statement with its bound values. Unlike rowsOf, every number goes through
    // toLongLong, so a NULL sum is written as 0, and a NULL first column is written as empty text.
    QStringList rows;
    QSqlQuery q = db.exec(sql.text, sql.values);
    while (q.next()) {
        // The first column is the group key, either an age, a band start or a code, and it is kept
        // as text.
        QStringList cells{q.value(0).toString()};
        for (int i = 1; i <= numbers; ++i)
            cells << QString::number(q.value(i).toLongLong());
        rows << cells.join(u'|');
    }
    return rows;
}

// The values of one column in row order. Only the order of records matters here, so nulls and
// numbers are all read as text.
QStringList column(const ReportTable &t, const QString &name)
{
    QStringList values;
    for (const QVariantList &row : t.rows)
        values << row.value(t.column(name)).toString();
    return values;
}

} // namespace

TEST_F(PapReports, GroupedCountsMakeNullAndEmptyOneKeyAndKeepACodeOfAnotherList)
{
    // Reasons: S3 NULL and S4 '' are one row; X1 is only in another list and
    // keeps its row with the record's own name.
    ReportTable t = run(period(ReportPage::Smear, "pap_list4"));
    // Each percentage is the row's count over the 6 smears of the period: 2 of 6 gives 33.33 and 1
    // of 6 gives 16.67. The NULL and empty reasons form the single row with an empty code.
    EXPECT_EQ(rowsOf(t, {"CODE", "DES", "MNUM", "MPERCENT"}),
              (QStringList{"|Checkup Screening|2|33.33", "01|มีอาการผิดปกติ|2|33.33", "02|ตรวจติดตาม|1|16.67", "X1|เหตุผลอื่น|1|16.67"}));
    // The total equals the sum of the rows, 2+2+1+1.
    EXPECT_EQ(t.summary, QStringList{"รวม 6 ราย"});

    // The same grouping by rights. The row with no right is again the merged NULL and empty key.
    t = run(period(ReportPage::Smear, "pap_patent"));
    EXPECT_EQ(rowsOf(t, {"CODE", "DES", "MNUM", "MPERCENT"}),
              (QStringList{"|ไม่ระบุสิทธิ|2|33.33", "02|บัตรทอง|3|50.00", "03|ข้าราชการ|1|16.67"}));
    // With an age range of 36 to 40 only smears of that age remain, and here all of them have
    // right 02, so the other rows disappear instead of showing 0.
    ReportConditions ages = period(ReportPage::Smear, "pap_patent");
    ages.hasAgeRange = true;
    ages.ageFrom = 36;
    ages.ageTo = 40;
    EXPECT_EQ(rowsOf(run(ages), {"CODE", "MNUM"}), (QStringList{"02|3"}));

    // Smears with a result only: S3 (P1, no reading) is left out.
    EXPECT_EQ(rowsOf(run(period(ReportPage::Smear, "pap_list5")), {"CODE", "MNUM"}), (QStringList{"|2", "P1|2", "P2|1"}));

    // Adequacy: no reading is "รอบันทึกผล"; a code missing from the list keeps its row.
    EXPECT_EQ(rowsOf(run(period(ReportPage::Smear, "pap_list9")), {"CODE", "DES", "MNUM", "MPERCENT"}),
              (QStringList{"|รอบันทึกผล|1|16.67", "010|Satisfactory|3|50.00", "020||1|16.67", "030|Unsatisfactory|1|16.67"}));

    // Recorders of referral and follow-up ('R' or 'F'): A2 NULL and A3 '' are one row.
    EXPECT_EQ(rowsOf(run(period(ReportPage::Smear, "pap_fu_keyin")), {"CODE", "DES", "MNUM"}),
              (QStringList{"||2", "K1|ผู้บันทึกหนึ่ง|1"}));
    // The referral page's variant counts a single recorder only, unlike the smear page's version
    // of the same grouping.
    EXPECT_EQ(rowsOf(run(period(ReportPage::Referral, "pap_fu_keyin_2")), {"CODE", "DES", "MNUM"}),
              (QStringList{"K1|ผู้บันทึกหนึ่ง|1"}));
    // Doctors of the colposcopy visits: two of the three visits have no doctor, and they are
    // merged into one empty-key row.
    EXPECT_EQ(rowsOf(run(period(ReportPage::Referral, "col_list2")), {"CODE", "DES", "MNUM"}),
              (QStringList{"||2", "D1|แพทย์หนึ่ง|1"}));
}

// Details must agree with the grouped counts above: each key opens exactly the records counted in
// its row.
TEST_F(PapReports, TheRowOfAnEmptyKeyOpensOnTheRecordsWhoseKeyIsEmpty)
{
    const ReportConditions c = period(ReportPage::Smear, "pap_list4");
    // The empty key gathers both the NULL and the empty reason, matching the row of 2 in
    // pap_list4.
    EXPECT_EQ(column(details(c, ""), "TR_NO"), (QStringList{"S3", "S4"}));
    EXPECT_EQ(column(details(c, "01"), "TR_NO"), (QStringList{"S1", "S2"}));
    EXPECT_EQ(column(details(period(ReportPage::Referral, "col_list2"), ""), "TR_NO"), (QStringList{"C2", "C3"}));
    // Category 200 has exactly one smear here, the same one counted in the next test's row of 1.
    EXPECT_EQ(column(details(period(ReportPage::Smear, "pap_list10"), "200"), "TR_NO"), (QStringList{"S2"}));
}

TEST_F(PapReports, CategoriesShowTheirThreeRowsEvenWithoutReadings)
{
    // Every category has a row of its own, and each read smear is counted in the category it is
    // marked with.
    EXPECT_EQ(rowsOf(run(period(ReportPage::Lab, "pap_list10")), {"CODE", "DES", "MNUM"}),
              (QStringList{"100|Negative|2", "200|Epithelial cell abnormalities|1", "300|Other malignant neoplasms|1"}));
    // With every reading gone, the three category rows still appear with 0. The report is run from
    // the smear page, so the same family works on that page too.
    db.exec("DELETE FROM pap_lab");
    EXPECT_EQ(rowsOf(run(period(ReportPage::Smear, "pap_list10")), {"CODE", "MNUM"}), (QStringList{"100|0", "200|0", "300|0"}));
}

TEST_F(PapReports, ListsTakeThePeriodWithBothEndDaysAndCountTheirResults)
{
    // The list compares the obtaining date with both ends of the period, so smears on 1 January
    // and on 31 March are both listed.
    ReportTable t = run(period(ReportPage::Smear, "pap_list1"));
    // S1 on the first day and S2 on the last are in; S5 the day after is out.
    EXPECT_EQ(column(t, "TR_NO"), (QStringList{"S1", "S2", "S3", "S4", "S6", "S7"}));
    // Of the six listed smears five have a reading; S3 has none.
    EXPECT_EQ(t.summary, (QStringList{"จำนวนทั้งหมด 6 ราย", "มีผลแล้ว 5 ราย"}));
    // The result text starts with the category code, and the next checks show that its description
    // part differs per reading: empty for S2, a finding name for S6, and a separator form for S1.
    EXPECT_EQ(t.rows[1][t.column("RESULT")].toString(), QStringLiteral("200 "));
    EXPECT_EQ(t.rows[4][t.column("RESULT")].toString(), QStringLiteral("300 Squamous cell carcinoma"));
    // A smear without a reading has a NULL result, not an empty text.
    EXPECT_TRUE(t.rows[2][t.column("RESULT")].isNull());
    EXPECT_EQ(t.rows[0][t.column("RESULT")].toString(), QStringLiteral("100 : Negative"));
    EXPECT_EQ(t.rows[0][t.column("INAREA")].toString(), QStringLiteral("ใน"));
    // The area of a listed smear by its names, not its code; none without one.
    EXPECT_EQ(t.rows[0][t.column("AREA_NAME")].toString(), QString());
    // Adds a named area so that the name is built from the area list's parts and not from the code
    // itself.
    db.exec("INSERT INTO id_area (AREA_CODE, CHANGWAT, AMPHOR, TUMBON) VALUES ('990101', 'จังหวัดทดสอบ', 'อำเภอหนึ่ง', 'ตำบลหนึ่ง')");
    db.exec("UPDATE pap_tran SET AREA_CODE = '990101' WHERE TR_NO = 'S1'");
    // The district-level code ending in 00 gets only the district and province parts, as the
    // second expectation shows.
    db.exec("UPDATE pap_tran SET AREA_CODE = '990200' WHERE TR_NO = 'S2'");
    t = run(period(ReportPage::Smear, "pap_list1"));
    EXPECT_EQ(t.rows[0][t.column("AREA_NAME")].toString(), QStringLiteral("ต.ตำบลหนึ่ง อ.อำเภอหนึ่ง จ.จังหวัดทดสอบ"));
    EXPECT_EQ(t.rows[1][t.column("AREA_NAME")].toString(), QStringLiteral("อ.อำเภอสอง จ.จังหวัดทดสอบ"));

    // The laboratory's list by report date: S2 was read after the period.
    ReportConditions lab = period(ReportPage::Lab, "pap_list1");
    // Clearing the obtaining dates leaves only the report-date range, so the laboratory's list is
    // chosen by reading date.
    lab.from = lab.to = QDate();
    lab.reportFrom = test::kPeriodFirst;
    lab.reportTo = test::kPeriodLast;
    EXPECT_EQ(column(run(lab), "TR_NO"), (QStringList{"S1", "S4", "S6", "S7"}));
    // A screener narrows the same list to that screener's readings.
    lab.screener = QStringLiteral("SC1");
    EXPECT_EQ(column(run(lab), "TR_NO"), (QStringList{"S1"}));

    // Smears taken elsewhere come from their own table. The order is the report's own and not the
    // order of the record numbers.
    EXPECT_EQ(column(run(period(ReportPage::Smear, "pap_list1_2")), "TR_NO"), (QStringList{"E2", "E1"}));
    // Follow-up lists by page: the smear page and the referral page list different activity
    // records.
    EXPECT_EQ(column(run(period(ReportPage::Smear, "pap_fu")), "TR_NO"), (QStringList{"A1", "A2"}));
    EXPECT_EQ(column(run(period(ReportPage::Referral, "pap_fu_2")), "TR_NO"), (QStringList{"A4"}));
    ReportTable visits = run(period(ReportPage::Referral, "col_list"));
    // Only C1 has a procedure recorded; the other visits show an empty procedure cell.
    EXPECT_EQ(rowsOf(visits, {"TR_NO", "PROCEDURES"}), (QStringList{"C1|ตัดชิ้นเนื้อ", "C2|", "C3|"}));
}

TEST_F(PapReports, UnreferredAbnormalResultsSurviveARecordWithoutAnIdentityNumber)
{
    // W1 (S1, S2) has referrals. A3 has no identity number: it must not empty
    // the list, and S4's empty number matches no record.
    ReportConditions c = period(ReportPage::Smear, "pap_list14");
    // The list keeps abnormal smears without a referral. S1 and S2 are left out through their
    // woman's referrals.
    EXPECT_EQ(column(run(c), "TR_NO"), (QStringList{"S4", "S6", "S7"}));
    // Restricting to cancer leaves only the smear whose reading is cancer.
    c.cancer = true;
    EXPECT_EQ(column(run(c), "TR_NO"), (QStringList{"S6"}));
    const ReportDefinition *d = findReport(ReportPage::Smear, "pap_list14");
    // The title is built from the conditions, so cancer is set and targetOnly cleared before
    // asking for it.
    c.targetOnly = false;
    EXPECT_EQ(d->title(c), QStringLiteral("รายงาน Papsmear ที่มีผล Cancer ที่ยังไม่ได้ส่งต่อ (ทุกอายุ)"));
    c.cancer = false;
    // No seeded smear has a high-grade result without cancer, so the list is empty.
    c.high = true;
    EXPECT_TRUE(run(c).rows.empty());
}

TEST_F(PapReports, InAndOutOfTheAreaByAgeBandCountABandWithoutItsHighestAgeOnce)
{
    // Band 35 (no TO_AGE, entered twice): S3 (W2, in the register), S4 (no number).
    EXPECT_EQ(rowsOf(run(period(ReportPage::Smear, "pap_list2")), {"FROM_AGE", "AGE_DESC", "INGRP", "OUTGRP", "MNUM"}),
              (QStringList{"30|30-34 ปี|0|0|0", "35|อายุ 35 ปี|1|1|2", "36|36-39 ปี|2|0|2", "40|40-60 ปี|1|1|2"}));
    // By the in-area mark.
    EXPECT_EQ(rowsOf(run(period(ReportPage::District, "pap_pv2")), {"FROM_AGE", "INGRP", "OUTGRP", "MNUM"}),
              (QStringList{"30|0|0|0", "35|0|2|2", "36|2|0|2", "40|1|1|2"}));
    // The details key of a band row is its FROM_AGE.
    EXPECT_EQ(column(details(period(ReportPage::Smear, "pap_list2"), "35"), "TR_NO"), (QStringList{"S3", "S4"}));
}

TEST_F(PapReports, CoverageCountsAWomanOnceAtHerHighestAge)
{
    // W1 has smears at 39 and 40: she counts in 40-60 only. W3 (dead, 36)
    // counts among the smears but not in the population.
    ReportTable t = run(period(ReportPage::Smear, "pap_list2_2"));
    // MPERCENT is MTOTAL over MPOP times 100: band 35 gives 2 / 1 → 200.00. Band 36 has no living
    // woman in the population, so its percentage is NULL and shows as empty instead of a division
    // by zero.
    EXPECT_EQ(rowsOf(t, {"FROM_AGE", "MPOP", "MNUM", "MOTH", "MTOTAL", "MPERCENT"}),
              (QStringList{"30|1|0|0|0|0.00", "35|1|1|1|2|200.00", "36|0|1|0|1|", "40|1|1|1|2|200.00"}));
    // The summary adds the columns: population 1+1+0+1 = 3, smears at the unit 0+1+1+1 = 3,
    // elsewhere 0+1+0+1 = 2, and 3 + 2 = 5.
    EXPECT_EQ(t.summary, QStringList{"รวม ประชากร 3 ราย  ป้ายที่หน่วยป้าย 3 ราย  ป้ายที่อื่น 2 ราย  รวม 5 ราย"});
    const ReportDefinition *d = findReport(ReportPage::Smear, "pap_list2_2");
    // The second details open the smears taken elsewhere behind a band row: band 40 gives E2.
    EXPECT_EQ(column(d->secondDetails(db, period(ReportPage::Smear, "pap_list2_2"), "40"), "TR_NO"), (QStringList{"E2"}));

    // The same coverage by single age. An age gets a row when any of its counts is not zero, for
    // example age 32 with only population and age 45 with only a smear elsewhere.
    EXPECT_EQ(rowsOf(run(period(ReportPage::Smear, "pap_list2_3")), {"AGE", "AGE_DESC", "MPOP", "MNUM", "MOTH", "MTOTAL", "MPERCENT"}),
              (QStringList{"32|อายุ 32 ปี|1|0|0|0|0.00", "35|อายุ 35 ปี|1|1|1|2|200.00", "36|อายุ 36 ปี|0|1|0|1|",
                           "40|อายุ 40 ปี|1|1|0|1|100.00", "45|อายุ 45 ปี|0|0|1|1|"}));
}

TEST_F(PapReports, SummaryByAgeWithItsText)
{
    ReportTable t = run(period(ReportPage::Smear, "pap_spec1_2"));
    // One row per age of the smears, with the reading counts and one column per finding code.
    // Every row's MNUM is the count of its smears, for example three smears at age 35.
    EXPECT_EQ(rowsOf(t, {"AGE", "MNUM", "MLAB", "MWAIT", "MSAT", "MUNSAT", "MNEG", "M221", "M231", "M251", "M211", "MOTH", "MOTH2", "MOTH3"}),
              (QStringList{"35|3|1|1|0|1|0|0|0|0|0|1|1|0", "36|1|0|1|0|0|1|0|0|0|0|0|0|0", "39|1|1|0|1|0|1|0|0|0|0|0|0|0",
                           "40|1|1|0|1|0|0|1|1|0|0|0|0|0", "45|1|0|0|0|0|0|0|0|0|0|1|0|1", "50|1|1|0|1|0|0|0|0|1|0|0|0|0"}));
    // The column order is part of the table's shape: fixed count columns first, the finding
    // columns in between and MOTH3 last.
    EXPECT_EQ(t.columns.mid(0, 8), (QStringList{"AGE", "AGE_DESC", "MNUM", "MLAB", "MWAIT", "MSAT", "MUNSAT", "MNEG"}));
    EXPECT_EQ(t.columns.last(), QStringLiteral("MOTH3"));
    // The percentages are taken over the year's 8 records, which are 6 at the unit and 2
    // elsewhere: 2 / 8 gives 25.00% and 1 / 8 gives 12.50%.
    EXPECT_EQ(t.summary, (QStringList{"ผลงานปีนี้ จำนวน 8 ราย  แบ่งเป็น", "  1.ประชากรทำในหน่วยป้าย 6 ราย",
                                      "      ผลปกติ  จำนวน 2 ราย  คิดเป็นร้อยละ 25.00% ของปีนี้",
                                      "      ผลผิดปกติ(ระยะก่อนเป็นมะเร็ง)  จำนวน 2 ราย  คิดเป็นร้อยละ 25.00% ของปีนี้",
                                      "      ผลเป็นมะเร็ง  จำนวน 1 ราย  คิดเป็นร้อยละ 12.50% ของปีนี้", "      รอผล จำนวน 2 ราย",
                                      "  2.ประชากรทำที่อื่น 2 ราย", "      ไม่ทราบผล  จำนวน 0 ราย ", "      ผลปกติ  จำนวน 1 ราย ",
                                      "      ผลผิดปกติ  จำนวน 1 ราย "}));

    // In the register, target-only, fiscal 2553 quarter 2 (the same period):
    // by band, with the year's target.
    ReportConditions c = period(ReportPage::Smear, "pap_spec1");
    // The target-only run groups by band, as the AGE_DESC cells show.
    c.targetOnly = true;
    c.year = YearPeriod{2553, YearKind::Fiscal, 2};
    // applyYear is called after the year is set, so the dates the report reads come from the
    // fiscal quarter.
    c.applyYear();
    t = run(c);
    // Only bands of the target ages appear, each with its smears counted at the unit and in the
    // register.
    EXPECT_EQ(rowsOf(t, {"AGE", "AGE_DESC", "MNUM", "MWAIT", "MSAT", "MNEG", "M221", "MOTH"}),
              (QStringList{"35|อายุ 35 ปี|2|1|0|0|0|1", "36|36-39 ปี|2|1|1|2|0|0", "40|40-60 ปี|1|0|1|0|1|0"}));
    // Achievement is the quarter's 5 smears over the year's target of 20, giving 25.00%. The
    // normal share is taken over the quarter's 5, so 2 / 5 gives 40.00%.
    EXPECT_EQ(t.summary.mid(0, 4), (QStringList{"เป้าหมายทั้งปี จำนวน 20 ราย", "ผลงานไตรมาสนี้ จำนวน 5 ราย  คิดเป็นร้อยละ 25.00%  แบ่งเป็น",
                                                "  1.ประชากรทำในหน่วยป้าย 4 ราย",
                                                "      ผลปกติ  จำนวน 2 ราย  คิดเป็นร้อยละ 40.00% ของไตรมาสนี้"}));
    // Without a target row the achievement line is left out.
    db.exec("DELETE FROM target_tran");
    // With no target row the target shows 0 and the achievement line is dropped, so the in-unit
    // line moves up to second place.
    EXPECT_EQ(run(c).summary.mid(0, 2), (QStringList{"เป้าหมายทั้งปี จำนวน 0 ราย", "  1.ประชากรทำในหน่วยป้าย 4 ราย"}));
}

TEST_F(PapReports, DistrictReportsShowRecordsWithoutADistrictAndCompareTheDistrictsDigits)
{
    // S4 (unit missing from the facility list) and S6 (unit without an area)
    // are the empty district.
    ReportConditions c = period(ReportPage::District, "pap_pv1");
    // A district is the first four characters of the unit's area. A unit missing from the list and
    // a unit without an area both fall into the empty-key row.
    EXPECT_EQ(rowsOf(run(c), {"CODE", "NAME", "MNUM"}), (QStringList{"|ไม่ระบุอำเภอ|2", "9901|อำเภอหนึ่ง|3", "9902|อำเภอสอง|1"}));
    // The empty key opens exactly those two smears.
    EXPECT_EQ(column(details(c, ""), "TR_NO"), (QStringList{"S4", "S6"}));
    c.district = QStringLiteral("9901");
    // A district condition keeps that district's row only, with the same count as in the full
    // table.
    EXPECT_EQ(rowsOf(run(c), {"CODE", "MNUM"}), (QStringList{"9901|3"}));

    // By province the key is the first two characters of the area, so code 50 appears as well as
    // the test province 99.
    EXPECT_EQ(rowsOf(run(period(ReportPage::District, "pap_pv1_2")), {"CODE", "NAME", "MNUM"}),
              (QStringList{"|ไม่ระบุจังหวัด|2", "50|เชียงใหม่|1", "99|จังหวัดทดสอบ|3"}));

    // PAPNUM is NULL in these rows, which shows as an empty cell in rowsOf.
    EXPECT_EQ(rowsOf(run(period(ReportPage::District, "pap_pappv1")), {"CODE", "VIANUM", "DBTNUM", "POSNUM", "PAPNUM"}),
              (QStringList{"9901|2|0|1|", "9902|2|1|0|"}));
}

TEST_F(PapReports, DistrictCoverageCountsWomenOnceAndScreeningsEachTime)
{
    ReportConditions c = period(ReportPage::District, "papvia_amp9");
    const QStringList columns{"CODE", "CANUM", "NONCANUM", "VIANUM", "PAPNUM", "WAITNUM", "BCANUM", "REFERNUM",
                              "PAPVIA", "FAULT_SUM", "TARGET", "PAPVIA_P", "FAULT_P"};
    // W2's two VIA screenings with a result 2: once in CANUM, twice in VIANUM.
    // W1's two referrals: once in REFERNUM.
    EXPECT_EQ(rowsOf(run(c), columns), (QStringList{"|1|0|0|1|0|0|0|1|1|0||", "9901|0|3|1|2|0|1|1|3|1|3|100.00|33.33",
                                                    "9902|1|0|2|1|1|0|0|3|1|1|300.00|100.00"}));
    // A district opens on its units.
    EXPECT_EQ(rowsOf(details(c, "9901"), columns), (QStringList{"T1|0|3|1|2|0|1|1|3|1|||"}));
}

// The by-age reports sum each age's count into its bands: on the seeded register
// with more smears (no age, no or a blank identity number, ages in two
// overlapping bands) each band's numbers equal those counted one query per cell.
TEST_F(PapReports, BandsAndAgesCountedByAgeEqualOneQueryPerBandOrAge)
{
    // Adds a band of 38 to 42 that overlaps both the 36 and the 40 band, so smears aged 40 and 41
    // count in two bands.
    db.exec("INSERT INTO pap_age (TR_TYPE, FROM_AGE, TO_AGE, AGE_DESC) VALUES ('PAP', 38, 42, '38-42 ปี')");
    const QVariant null;
    int n = 0;
    // Seven ages by five identity numbers gives 35 extra smears. The ages include NULL, the band
    // edges and ages outside every band; the numbers include NULL, empty, two register women and
    // one unknown woman.
    for (const QVariant &age : {null, QVariant(31), QVariant(38), QVariant(40), QVariant(41), QVariant(60), QVariant(61)})
        for (const QVariant &id : {null, QVariant(""), QVariant("W1"), QVariant("W2"), QVariant("NOT-IN-REGISTER")}) {
            // The counter starts at 1, so the in-area mark cycles empty (n % 3 == 1), NULL (2) and
            // 'Y' (0) across the records.
            const QString trNo = QStringLiteral("X%1").arg(++n);
            db.exec("INSERT INTO pap_tran (TR_NO, ID_NO, AGE, OBTAIN_DATE, HOSPITAL_CODE, INAREA_HOS) VALUES (?, ?, ?, ?, 'S5063', ?)",
                    {trNo, id, age, "2010-02-01 00:00:00", n % 3 == 0 ? QVariant("Y") : n % 3 == 1 ? QVariant("") : null});
            // Each smear has a twin taken elsewhere with the same woman and age, so the
            // smears-elsewhere columns grow the same way.
            db.exec("INSERT INTO pap2_tran (TR_NO, ID_NO, AGE, OBTAIN_DATE) VALUES (?, ?, ?, ?)",
                    {QStringLiteral("E") + trNo, id, age, "2010-02-01 00:00:00"});
        }
    // Every expected cell comes from one separate COUNT query built from the same filter pieces
    // the reports use.
    auto count = [this](const Sql &sql) { return db.scalar(sql.text, sql.values).toLongLong(); };
    const Sql bands = papAgeBands();
    // The bands are read through papAgeBands, so the expected rows use the same band list as the
    // reports.
    QSqlQuery rows = db.exec(QStringLiteral("SELECT FROM_AGE, TO_AGE FROM ") + bands.text + QStringLiteral(" b ORDER BY FROM_AGE, TO_AGE"),
                             bands.values);
    std::vector<std::pair<int, int>> ranges;
    while (rows.next())
        ranges.emplace_back(rows.value(0).toInt(), rows.value(1).toInt());
    // Five bands: 30, 35, 36 and 40 from the seeded list plus the added 38. The 35 band entered
    // twice appears once.
    ASSERT_EQ(ranges.size(), 5u);

    for (const auto &[page, code] : {std::pair{ReportPage::Smear, "pap_list2"}, std::pair{ReportPage::District, "pap_pv2"}}) {
        const ReportConditions c = period(page, code);
        // The district page selects and splits smears by the in-area mark 'Y'. The smear page uses
        // the register test, so NULL, empty and unknown numbers count as outside.
        const SmearFilter kind = page == ReportPage::District ? SmearFilter::District : SmearFilter::Standard;
        const Sql in = page == ReportPage::District ? Sql("t.INAREA_HOS = ?", {"Y"}) : Sql(inRegister("t"));
        QStringList expected;
        for (const auto &[from, to] : ranges) {
            // A smear with a NULL age fails both comparisons and counts in no band, and an age in
            // two bands is counted in each of them.
            const Sql smears = Sql(QStringLiteral("SELECT COUNT(*)") + smearFrom(kind) + " WHERE ") + smearFilter(c, kind)
                               + Sql(" AND t.AGE >= ? AND t.AGE <= ?", {from, to});
            const qint64 all = count(smears), inside = count(smears + Sql(" AND ") + in);
            // OUTGRP is derived as all minus inside, the same split the report's rows must
            // satisfy.
            expected << QStringLiteral("%1|%2|%3|%4").arg(from).arg(inside).arg(all - inside).arg(all);
        }
        EXPECT_EQ(rowsOf(run(c), {"FROM_AGE", "INGRP", "OUTGRP", "MNUM"}), expected) << code;
    }

    const ReportConditions c = period(ReportPage::Smear, "pap_list2_2");
    QStringList expected;
    for (const auto &[from, to] : ranges) {
        // Living women with a birth year whose age in Buddhist-era years at asOf falls in the
        // band: 2553 minus the birth year.
        const qint64 pop = count(Sql("SELECT COUNT(*) FROM pop_tran p WHERE COALESCE(p.DEAD_FLAG, '') = '' AND COALESCE(p.BIRTH_YEAR, '') <> '' "
                                     "AND ? - CAST(p.BIRTH_YEAR AS INTEGER) >= ? AND ? - CAST(p.BIRTH_YEAR AS INTEGER) <= ?",
                                     {c.asOf.year() + 543, from, c.asOf.year() + 543, to}));
        // Women are grouped by identity number and take their highest smear age, so a woman with
        // smears in two bands counts only in the band of her highest age.
        const qint64 women = count(Sql(QStringLiteral("SELECT COUNT(*) FROM (SELECT t.ID_NO, MAX(t.AGE) AS AGE") + smearFrom(SmearFilter::Coverage)
                                       + " WHERE ")
                                   + smearFilter(c, SmearFilter::Coverage) + Sql(QStringLiteral(" AND ") + inRegister("t"))
                                   + Sql(" GROUP BY t.ID_NO) w WHERE w.AGE >= ? AND w.AGE <= ?", {from, to}));
        // Smears elsewhere count each record in every band that holds its age.
        const qint64 elsewhere = count(Sql("SELECT COUNT(*) FROM pap2_tran e WHERE ") + elsewhereFilter(c)
                                       + Sql(" AND e.AGE >= ? AND e.AGE <= ?", {from, to}));
        expected << QStringLiteral("%1|%2|%3|%4").arg(from).arg(pop).arg(women).arg(elsewhere);
    }
    EXPECT_EQ(rowsOf(run(c), {"FROM_AGE", "MPOP", "MNUM", "MOTH"}), expected);
    // The table by age the same way, one query per age, every age and the
    // target ages alone; smears without an age have no row.
    for (const bool target : {false, true}) {
        ReportConditions byAge = period(ReportPage::Smear, "pap_list2_3");
        byAge.targetOnly = target;
        // Ages are taken in Buddhist-era years: 2010 + 543 gives 2553.
        const int year = byAge.asOf.year() + 543;
        QStringList ages;
        // The range -10 to 150 covers every seeded and inserted age, so the expected list misses
        // no row the report could produce.
        for (int age = -10; age <= 150; ++age) {
            // Target ages are 35 to 60 in steps of five: 35, 40, 45, 50, 55 and 60.
            if (target && (age < 35 || age > 60 || age % 5 != 0))
                continue;
            const qint64 pop = count(Sql("SELECT COUNT(*) FROM pop_tran p WHERE COALESCE(p.DEAD_FLAG, '') = '' "
                                         "AND COALESCE(p.BIRTH_YEAR, '') <> '' AND ? - CAST(p.BIRTH_YEAR AS INTEGER) = ?",
                                         {year, age}));
            const qint64 women = count(Sql(QStringLiteral("SELECT COUNT(*) FROM (SELECT t.ID_NO, MAX(t.AGE) AS AGE") + smearFrom(SmearFilter::Coverage)
                                           + " WHERE ")
                                       + smearFilter(byAge, SmearFilter::Coverage) + Sql(QStringLiteral(" AND ") + inRegister("t"))
                                       + Sql(" GROUP BY t.ID_NO) w WHERE CAST(w.AGE AS INTEGER) = ?", {age}));
            const qint64 elsewhere = count(Sql("SELECT COUNT(*) FROM pap2_tran e WHERE ") + elsewhereFilter(byAge)
                                           + Sql(" AND CAST(e.AGE AS INTEGER) = ?", {age}));
            // An age gets a row only when some count is not zero, the same rule as the report.
            if (pop + women + elsewhere > 0)
                ages << QStringLiteral("%1|%2|%3|%4").arg(age).arg(pop).arg(women).arg(elsewhere);
        }
        EXPECT_EQ(rowsOf(run(byAge), {"AGE", "MPOP", "MNUM", "MOTH"}), ages) << target;
        // A lower bound on the rows, so the equality above cannot hold on two empty lists.
        EXPECT_GE(ages.size(), target ? 2 : 5) << target; // rows to compare
    }
    // The overlapping band holds smears of two bands, so the comparison compares something.
    const QStringList overlapping = rowsOf(run(period(ReportPage::Smear, "pap_list2")), {"FROM_AGE", "MNUM"}).filter(QRegularExpression("^38\\|"));
    ASSERT_EQ(overlapping.size(), 1);
    // Band 38 holds at least the smears aged 38, 40 and 41: three ages × five numbers = 15.
    EXPECT_GE(overlapping.first().section(u'|', 1).toInt(), 15); // ages 38, 40 and 41, five smears each
}

TEST_F(PapReports, ListsReadInPapNoOrderAndPageByPageGiveTheRowsOfTheSortedStatement)
{
    // Smears with NULL, '' and repeated Pap numbers, record numbers out of
    // their Pap order, Thai names, readings of every kind and findings, over
    // two years.
    const QVariant null;
    // Pap numbers cycle through NULL, empty, a repeat of "10", "9", which sorts before "10"
    // numerically but after it as text, Thai digits and a text code, so any order built on these
    // values is put to the test.
    const QVariant papNos[] = {null, QVariant(""), QVariant("10"), QVariant("9"), QVariant("๑๒"), QVariant("A-1"), QVariant("10")};
    const QVariant reasons[] = {null, QVariant(""), QVariant("01"), QVariant("X1")};
    for (int i = 0; i < 210; ++i) {
        // 37 shares no factor with 210, so (i × 37) % 210 visits every number from 000 to 209 once
        // but out of date order: i = 1 gives G037 and i = 2 gives G074.
        const QString trNo = QStringLiteral("G%1").arg((i * 37) % 210, 3, 10, QChar(u'0'));
        // Smears every three days from 1 October 2009: i = 209 is 627 days later, so the dates run
        // past both ends of the wide range.
        const QDate day = QDate(2009, 10, 1).addDays(i * 3);
        db.exec("INSERT INTO pap_tran (TR_NO, PAP_NO, ID_NO, FIRST_NAME, LAST_NAME, AGE, OBTAIN_DATE, HOSPITAL_CODE, "
                "CHECKUP_OTHER_CODE, INAREA_HOS) VALUES (?, ?, ?, ?, ?, ?, ?, 'S5063', ?, ?)",
                {trNo, papNos[i % 7], i % 5 == 0 ? null : QVariant(QStringLiteral("W%1").arg(i % 40)), QStringLiteral("สมศรี%1").arg(i % 9),
                 i % 4 == 0 ? null : QVariant(QStringLiteral("ใจดี")), 30 + i % 35, day.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"),
                 reasons[i % 4], i % 2 ? QVariant("Y") : null});
        // Every third smear stays unread, so the lists mix smears with and without a reading.
        if (i % 3 == 0)
            continue;
        // The reading id is NULL when i % 11 == 0. The adequacy is 030 when i % 7 == 1. The
        // category is 100 for i % 5 < 3, 200 for 3 and 300 for 4. The report date is nine days
        // after the obtaining date.
        db.exec("INSERT INTO pap_lab (TR_NO, TRAN_NO, ADEQUACY, CATE_100, CATE_200, CATE_300, REPORT_DATE) VALUES (?, ?, ?, ?, ?, ?, ?)",
                {trNo, i % 11 == 0 ? null : QVariant(QStringLiteral("L%1").arg(i)), i % 7 == 1 ? QVariant("030") : QVariant("010"),
                 i % 5 < 3 ? QVariant("Y") : null, i % 5 == 3 ? QVariant("Y") : null, i % 5 == 4 ? QVariant("Y") : null,
                 day.addDays(9).toString(Qt::ISODate) + QStringLiteral(" 00:00:00")});
        // Smears in category 200 or 300 get one chosen finding, 231 for odd i and 301 for even i.
        if (i % 5 >= 3)
            db.exec("INSERT INTO pap_lab_sub (TRAN_NO, TR_NO, CATE_TYPE, CATE_SUB, SELECT_FLAG) VALUES (?, ?, 'CATE_2', ?, 'Y')",
                    {QStringLiteral("F%1").arg(i), trNo, i % 2 ? QStringLiteral("231") : QStringLiteral("301")});
    }

    std::vector<ReportConditions> settings;
    // Wide is the fiscal year from October to September. Narrow keeps two months. Every has no
    // obtaining-date condition. Lab selects only by report date.
    ReportConditions wide = period(ReportPage::Smear, "pap_list1");
    wide.from = QDate(2009, 10, 1);
    wide.to = QDate(2010, 9, 30);
    ReportConditions narrow = wide;
    narrow.from = QDate(2010, 2, 1);
    narrow.to = QDate(2010, 3, 31);
    ReportConditions every = wide;
    every.from = every.to = QDate();
    ReportConditions lab = every;
    lab.page = ReportPage::Lab;
    lab.reportFrom = QDate(2010, 1, 1);
    lab.reportTo = QDate(2010, 12, 31);
    ReportConditions abnormal = wide;
    abnormal.code = QStringLiteral("pap_list14");
    abnormal.high = abnormal.cancer = true;
    struct Case {
        ReportConditions c;
        QString key; // a row's key for records behind it, or none for a list
        bool details;
    };
    std::vector<Case> cases = {{wide, {}, false}, {narrow, {}, false}, {every, {}, false}, {lab, {}, false}, {abnormal, {}, false}};
    // For each base range the cases add the reasons report with the NULL, 01 and X1 keys, category
    // 200, and the empty district. That makes 5 + 3 × 5 = 20 cases in all.
    for (const ReportConditions &base : {wide, narrow, every}) {
        ReportConditions reasonsOf = base;
        reasonsOf.code = QStringLiteral("pap_list4");
        for (const QString &key : {QString(), QStringLiteral("01"), QStringLiteral("X1")})
            cases.push_back({reasonsOf, key, true});
        ReportConditions categories = base;
        categories.code = QStringLiteral("pap_list10");
        cases.push_back({categories, QStringLiteral("200"), true});
        ReportConditions districts = base;
        districts.page = ReportPage::District;
        districts.code = QStringLiteral("pap_pv1");
        cases.push_back({districts, QString(), true});
    }

    int inOrder = 0, sorted = 0;
    for (const Case &k : cases) {
        const ReportDefinition *d = findReport(k.c.page, k.c.code);
        ASSERT_NE(d, nullptr);
        // Details cases read the record list behind a row's key, and the others read the report's
        // own list.
        const ListQuery list = k.details ? d->detailList(k.c, k.key) : d->list(k.c);
        const std::string what = (k.c.code + u' ' + k.key + u' ' + k.c.from.toString(Qt::ISODate)).toStdString();
        const ReportTable whole = readList(db, list);
        (list.rows.text.contains(QLatin1String("INDEXED BY")) ? inOrder : sorted) += 1;

        // The same statement sorted by its dates, as the lists were read before.
        ListQuery previous = list;
        // Without the index hint the statement keeps its ORDER BY. Equal rows then show that
        // reading through the index gives the same rows in the same order.
        previous.rows.text.remove(QStringLiteral(" INDEXED BY idx_pap_tran_pap_no"));
        const ReportTable before = readList(db, previous);
        ASSERT_EQ(whole.rows.size(), before.rows.size()) << what;
        EXPECT_EQ(whole.rows, before.rows) << what;
        EXPECT_EQ(whole.summary, before.summary) << what;

        // Page by page, as a grid reads them, with the count apart.
        ReportRowsModel paged;
        // The model reads the list in pages as a grid does. Fetching until canFetchMore is false
        // must give the full list, row for row, with the same summary.
        paged.show(db, list);
        while (paged.canFetchMore())
            paged.fetchMore();
        ASSERT_EQ(size_t(paged.rowCount()), whole.rows.size()) << what;
        for (int r = 0; r < paged.rowCount(); ++r)
            ASSERT_EQ(paged.cells(r), whole.rows[size_t(r)]) << what << " row " << r;
        EXPECT_EQ(paged.summary(), whole.summary) << what;
    }
    // Both ways of reading were compared, on lists that are not empty.
    EXPECT_GE(inOrder, 5);
    EXPECT_GE(sorted, 5);
    // Over the wide year the list holds well over one page's worth of the inserted smears.
    EXPECT_GT(readList(db, findReport(ReportPage::Smear, "pap_list1")->list(wide)).rows.size(), 60u);
}

TEST_F(PapReports, SummariesCountedByAgeFirstEqualTheSumsOverEveryRecord)
{
    // Ages stored as numbers, as text and missing, several chosen findings
    // of one reading (and one not chosen), women in and out of the register
    // (NULL and '' numbers), smears elsewhere with every result; the summary
    // tables against the previous statement, which summed a row per record,
    // kept here as it was.
    const QVariant null;
    // Ages are stored as the number 35, the text "35", NULL and text "41", so grouping has to
    // treat 35 and "35" as one age.
    const QVariant ages[] = {QVariant(35), QVariant("35"), null, QVariant(40), QVariant("41"), QVariant(60)};
    const char *const subs[] = {"211", "231", "301", "251"};
    for (int i = 0; i < 90; ++i) {
        const QString trNo = QStringLiteral("Y%1").arg(i, 3, 10, QChar(u'0'));
        // i % 7 gives NULL and empty numbers. The rest alternate between a woman registered below
        // and a woman not in the register, chosen by i % 3.
        const QVariant id = i % 7 == 0 ? null : i % 7 == 1 ? QVariant("") : QVariant(i % 3 ? "3500000000001" : "NOT-IN-REGISTER");
        db.exec("INSERT INTO pap_tran (TR_NO, ID_NO, AGE, OBTAIN_DATE, HOSPITAL_CODE, INAREA_HOS, FIRST_NAME) "
                "VALUES (?, ?, ?, '2010-02-01 00:00:00', 'S5063', ?, 'สมหญิง')",
                {trNo, id, ages[i % 6], i % 2 ? QVariant("Y") : null});
        // Every fourth smear stays unread, so it counts in MNUM but in no reading column.
        if (i % 4 == 0)
            continue;
        db.exec("INSERT INTO pap_lab (TR_NO, TRAN_NO, ADEQUACY, CATE_100) VALUES (?, ?, ?, ?)",
                {trNo, QStringLiteral("R%1").arg(i), i % 5 == 0 ? "030" : "010", i % 3 == 0 ? QVariant("Y") : null});
        // Smear i gets i % 3 findings, from zero to two. The finding with f == 1 on a smear where
        // i % 5 == 2 is marked not chosen and must count nowhere.
        for (int f = 0; f < i % 3; ++f)
            db.exec("INSERT INTO pap_lab_sub (TRAN_NO, TR_NO, CATE_TYPE, CATE_SUB, SELECT_FLAG) VALUES (?, ?, 'CATE_2', ?, ?)",
                    {QStringLiteral("F%1-%2").arg(i).arg(f), trNo, subs[(i + f) % 4], f == 1 && i % 5 == 2 ? "N" : "Y"});
        // Each smear has a twin taken elsewhere, one age further along the age list, with a result
        // flag cycling U, N, A and X and an in-area mark for two of every three.
        db.exec("INSERT INTO pap2_tran (TR_NO, ID_NO, AGE, OBTAIN_DATE, RESULT_FLAG, INAREA_HOS) VALUES (?, ?, ?, '2010-02-02 00:00:00', ?, ?)",
                {QStringLiteral("E") + trNo, id, ages[(i + 1) % 6], QString(QChar(u"UNAX"[i % 4])), i % 3 ? QVariant("Y") : null});
    }
    // Birth year 2515 makes this register woman 2553 − 2515 = 38 at asOf.
    db.exec("INSERT INTO pop_tran (POP_NO, ID_NO, BIRTH_YEAR) VALUES ('PY1', '3500000000001', '2515')");
    // The findings are read first and their smears checked afterwards: chosen
    // findings of read smears outside the period, and findings of another kind
    // on smears inside it, count nowhere.
    for (const char *date : {"2009-12-31 23:59:59", "2010-04-01 00:00:00"}) {
        const QString trNo = QStringLiteral("Z") + QString::fromLatin1(date).left(10);
        // A smear one second before the period and one on the first day after it, both read and
        // with a chosen 231 finding. Their findings must not count, so the finding rows are tied
        // to the period's smears.
        db.exec("INSERT INTO pap_tran (TR_NO, ID_NO, AGE, OBTAIN_DATE, HOSPITAL_CODE, INAREA_HOS) VALUES (?, '3500000000001', 40, ?, 'S5063', 'Y')",
                {trNo, date});
        db.exec("INSERT INTO pap_lab (TR_NO, TRAN_NO, ADEQUACY) VALUES (?, ?, '010')", {trNo, QStringLiteral("R") + trNo});
        db.exec("INSERT INTO pap_lab_sub (TRAN_NO, TR_NO, CATE_TYPE, CATE_SUB, SELECT_FLAG) VALUES (?, ?, 'CATE_2', '231', 'Y')",
                {QStringLiteral("F") + trNo, trNo});
    }
    // A finding of another kind, CATE_1, on a smear inside the period. The expected statement
    // takes only CATE_2, so this row must not count either.
    db.exec("INSERT INTO pap_lab_sub (TRAN_NO, TR_NO, CATE_TYPE, CATE_SUB, SELECT_FLAG) VALUES ('FX', 'Y001', 'CATE_1', '231', 'Y')");

    const QStringList codes = {"211", "212", "221", "222", "231", "232", "234", "241", "251", "261", "262", "263", "271", "272",
                               "273", "281", "291", "292", "293", "301", "302", "303", "304", "305", "306", "307", "308"};
    struct Kind {
        ReportPage page;
        const char *code;
        SmearFilter filter;
        QString inArea; // over the alias %1; empty: every woman
    };
    // The two smear-page reports select by the register or take every woman, and the two district
    // reports select by the in-area mark 'Y' or take every woman.
    const Kind kinds[] = {{ReportPage::Smear, "pap_spec1", SmearFilter::Standard, inRegister("%1")},
                          {ReportPage::Smear, "pap_spec1_2", SmearFilter::Standard, QString()},
                          {ReportPage::District, "pap_spec2", SmearFilter::District, "%1.INAREA_HOS = 'Y'"},
                          {ReportPage::District, "pap_spec2_2", SmearFilter::District, QString()}};
    for (const Kind &k : kinds)
        for (const bool target : {false, true}) {
            ReportConditions c = period(k.page, k.code);
            c.targetOnly = target;
            // inArea holds %1 for the alias, so the same condition is applied to the smear alias t
            // and to the elsewhere alias e.
            auto in = [&k](const char *alias) { return k.inArea.isEmpty() ? Sql() : Sql(" AND " + k.inArea.arg(alias)); };
            const QString from = smearFrom(k.filter);
            // The first part gives one row per smear carrying its own flags, with no finding.
            Sql parts("SELECT t.AGE AS AGE, 1 AS MNUM, CASE WHEN l.ADEQUACY = '010' THEN 1 ELSE 0 END AS MSAT, "
                      "CASE WHEN l.ADEQUACY = '030' THEN 1 ELSE 0 END AS MUNSAT, CASE WHEN l.CATE_100 = 'Y' THEN 1 ELSE 0 END AS MNEG, "
                      "NULL AS SUB, 0 AS MOTH, 0 AS MOTH1, 0 AS MOTH2, 0 AS MOTH3");
            parts += Sql(from + " WHERE ") + smearFilter(c, k.filter) + in("t");
            // The second part gives one row per chosen CATE_2 finding of a read smear, and only
            // SUB is set, so findings add to their code columns without adding to MNUM.
            parts += Sql(" UNION ALL SELECT t.AGE, 0, 0, 0, 0, s.CATE_SUB, 0, 0, 0, 0" + from
                         + " JOIN pap_lab_sub s ON s.TR_NO = t.TR_NO AND s.CATE_TYPE = 'CATE_2' AND s.SELECT_FLAG = 'Y' "
                           "WHERE l.TR_NO IS NOT NULL AND ")
                     + smearFilter(c, k.filter) + in("t");
            // The third part gives one row per smear elsewhere with MOTH = 1 and one of MOTH1 to
            // MOTH3 for the flags U, N and A. An X flag counts only in MNUM and MOTH.
            parts += Sql(" UNION ALL SELECT e.AGE, 1, 0, 0, 0, NULL, 1, CASE WHEN e.RESULT_FLAG = 'U' THEN 1 ELSE 0 END, "
                         "CASE WHEN e.RESULT_FLAG = 'N' THEN 1 ELSE 0 END, CASE WHEN e.RESULT_FLAG = 'A' THEN 1 ELSE 0 END "
                         "FROM pap2_tran e WHERE ")
                     + elsewhereFilter(c) + in("e");
            QString sums = "SUM(x.MNUM), SUM(x.MSAT), SUM(x.MUNSAT), SUM(x.MNEG)";
            for (const QString &code : codes)
                sums += QStringLiteral(", SUM(CASE WHEN x.SUB = '%1' THEN 1 ELSE 0 END)").arg(code);
            sums += ", SUM(x.MOTH), SUM(x.MOTH1), SUM(x.MOTH2), SUM(x.MOTH3)";
            // Target runs join each row to every band that holds its age and group by band. Other
            // runs group by the integer age, so 35 and "35" are one group.
            const Sql sql = target ? Sql("SELECT CAST(b.FROM_AGE AS INTEGER), " + sums + " FROM (") + parts + Sql(") x JOIN ") + papAgeBands()
                                         + Sql(" b ON x.AGE >= b.FROM_AGE AND x.AGE <= b.TO_AGE GROUP BY b.FROM_AGE, b.TO_AGE "
                                               "ORDER BY b.FROM_AGE, b.TO_AGE")
                                   : Sql("SELECT CAST(x.AGE AS INTEGER), " + sums + " FROM (") + parts
                                         + Sql(") x GROUP BY CAST(x.AGE AS INTEGER) ORDER BY CAST(x.AGE AS INTEGER)");
            // The expected rows have 4 leading sums, 27 finding sums and 4 MOTH sums, 35 numbers
            // in all after the key.
            const QStringList before = countsOf(db, sql, 4 + int(codes.size()) + 4);
            QStringList columns{"AGE", "MNUM", "MSAT", "MUNSAT", "MNEG"};
            for (const QString &code : codes)
                columns << "M" + code;
            columns << QStringList{"MOTH", "MOTH1", "MOTH2", "MOTH3"};
            // The report's columns in the same order: the finding columns are named M followed by
            // the code.
            const QStringList now = rowsOf(run(c), columns);
            EXPECT_EQ(now, before) << k.code << (target ? " target" : "");
            EXPECT_GE(now.size(), target ? 2 : 4) << k.code; // rows to compare
        }
}

// The district coverage reads the smears' findings only for abnormal smears,
// the units' names only for the table by unit and the register's women by
// birth year first: its numbers against the former statement, kept here as it
// was (over the seeded period, without further conditions), on a register with
// women twice, NULL and '' identity numbers, unread and abnormal smears whose
// highest finding is and is not cancer, ages at the edges, a unit missing from
// the facility list, units listed with a NULL and an empty area, register rows
// without a birth year or an area and a district whose women are all just
// outside the ages; the table by unit of every district, the empty one too
// (its key given as '' and as a null text).
TEST_F(PapReports, DistrictCoverageEqualsTheFormerStatement)
{
    const QVariant null;
    const QVariant ids[] = {null, QVariant(""), QVariant("W1"), QVariant("W2"), QVariant("W9")};
    // Units include one missing from the facility list (GONE), a NULL unit, and T4, which is
    // inserted above with an empty area. Because of (i / 5) % 6, each unit gets runs of five
    // consecutive smears.
    const QVariant units[] = {QVariant("T1"), QVariant("T2"), QVariant("T3"), QVariant("GONE"), null, QVariant("T4")};
    db.exec("INSERT INTO id_hospital (CODE, NAME, AREA) VALUES ('T4', 'หน่วยสี่', '')");
    // Ages 29 and 61 lie just outside the 30 to 60 range, 30 and 60 sit on its edges, "45" is text
    // and NULL matches no range.
    const QVariant ages[] = {QVariant(29), QVariant(30), QVariant("45"), QVariant(60), QVariant(61), null};
    // The findings of each pattern, indexed by i % 4. The third pattern has only one, and the null
    // entry stops it.
    const char *const tops[][2] = {{"231", "301"}, {"211", "222"}, {"310", nullptr}, {"309", "231"}};
    for (int i = 0; i < 120; ++i) {
        const QString trNo = QStringLiteral("D%1").arg(i, 3, 10, QChar(u'0'));
        // When i % 11 == 0 the smear is dated on the first day after the period and must not
        // count.
        db.exec("INSERT INTO pap_tran (TR_NO, ID_NO, AGE, OBTAIN_DATE, HOSPITAL_CODE, HOSPITAL_NAME) VALUES (?, ?, ?, ?, ?, ?)",
                {trNo, ids[i % 5], ages[i % 6], i % 11 == 0 ? "2010-04-01 00:00:00" : "2010-02-01 00:00:00", units[(i / 5) % 6],
                 QStringLiteral("ชื่อ %1").arg(i % 3)});
        if (i % 4 == 0)
            continue; // unread
        // POS_NEG is '1' for i % 4 == 1 and '2' for 2. For 3 it is NULL when i % 8 == 3 and '3'
        // otherwise.
        db.exec("INSERT INTO pap_lab (TR_NO, TRAN_NO, POS_NEG) VALUES (?, ?, ?)",
                {trNo, QStringLiteral("R") + trNo, i % 4 == 1 ? QVariant("1") : i % 4 == 2 ? QVariant("2") : (i % 8 == 3 ? null : QVariant("3"))});
        // The second finding is not chosen when i % 7 == 2, so it cannot become the smear's top
        // finding.
        for (int f = 0; f < 2; ++f)
            if (const char *sub = tops[i % 4][f])
                db.exec("INSERT INTO pap_lab_sub (TRAN_NO, TR_NO, CATE_TYPE, CATE_SUB, SELECT_FLAG) VALUES (?, ?, 'CATE_2', ?, ?)",
                        {QStringLiteral("F%1-%2").arg(trNo).arg(f), trNo, sub, i % 7 == 2 && f == 1 ? "N" : "Y"});
    }
    // Twelve register women. A birth year of 2553 − 28 − 4i makes woman i aged 28 + 4i: i = 2 is
    // 36 and i = 8 is 60. Some have a NULL or empty year, every third is dead, and the area is
    // NULL, a 9901 code or the five-character "99020", whose first four characters are 9902.
    for (int i = 0; i < 12; ++i)
        db.exec("INSERT INTO pop_tran (POP_NO, ID_NO, BIRTH_YEAR, DEAD_FLAG, LAW_AREA_CODE) VALUES (?, ?, ?, ?, ?)",
                {QStringLiteral("PD%1").arg(i), QStringLiteral("D-W%1").arg(i),
                 i % 6 == 0 ? null : i % 6 == 1 ? QVariant("") : QVariant(QString::number(2553 - 28 - 4 * i)),
                 i % 3 == 0 ? QVariant("Y") : null, i % 4 == 0 ? null : i % 4 == 1 ? QVariant("990105") : QVariant("99020")});
    // District 9903 has only women aged 29 and 61, so no count of it falls inside the ages.
    for (const int age : {29, 61})
        db.exec("INSERT INTO pop_tran (POP_NO, ID_NO, BIRTH_YEAR, LAW_AREA_CODE) VALUES (?, ?, ?, '990301')",
                {QStringLiteral("PO%1").arg(age), QStringLiteral("D-O%1").arg(age), QString::number(2553 - age)});

    const QString cancer = "('251', '291', '292', '293', '301', '302', '303', '304', '305', '306', '307', '308', '309', '310')";
    auto former = [&](const ReportConditions &c, const std::optional<QString> &district) {
        const bool byUnit = district.has_value();
        // A woman is her identity number, or the record number when the identity number is NULL or
        // empty, so each record without a number counts as a different woman.
        auto woman = [](const QString &a) { return QStringLiteral("CASE WHEN COALESCE(%1.ID_NO, '') <> '' THEN %1.ID_NO ELSE %1.TR_NO END").arg(a); };
        // By district the key is the first four characters of the facility's area, and empty when
        // the unit is missing or has no area. By unit the key is the record's unit code.
        auto key = [byUnit](const QString &r, const QString &h) {
            return byUnit ? QStringLiteral("COALESCE(%1.HOSPITAL_CODE, '')").arg(r) : QStringLiteral("COALESCE(SUBSTR(%1.AREA, 1, 4), '')").arg(h);
        };
        auto within = [&](const QString &h) {
            return byUnit ? Sql(QStringLiteral(" AND COALESCE(SUBSTR(%1.AREA, 1, 4), '') = ?").arg(h), {*district}) : Sql();
        };
        // The units are named from the facility list, else from their records.
        auto name = [byUnit](const QString &r) { return byUnit ? QStringLiteral("MIN(%1.HOSPITAL_NAME)").arg(r) : QStringLiteral("NULL"); };
        // VIA part: CANUM and NONCANUM count distinct women with result 2 or 1, and VIANUM counts
        // each screening. Ages are limited to 30 to 45.
        Sql parts(QStringLiteral("SELECT %1 AS CODE, %3 AS NAME, COUNT(DISTINCT CASE WHEN v.VIA_RESULT = '2' THEN %2 END) AS CANUM, "
                                 "COUNT(DISTINCT CASE WHEN v.VIA_RESULT = '1' THEN %2 END) AS NONCANUM, "
                                 "SUM(CASE WHEN v.VIA_RESULT IN ('1', '2') THEN 1 ELSE 0 END) AS VIANUM, 0 AS PAPNUM, 0 AS WAITNUM, "
                                 "0 AS BCANUM, 0 AS REFERNUM, 0 AS TARGET FROM via_tran v LEFT JOIN id_hospital vh ON vh.CODE = v.HOSPITAL_CODE "
                                 "WHERE v.AGE >= 30 AND v.AGE <= 45 AND ")
                      .arg(key("v", "vh"), woman("v"), name("v")));
        parts += viaDistrictFilter(c) + within("vh") + Sql(QStringLiteral(" GROUP BY %1").arg(key("v", "vh")));
        // The top finding of a smear is the highest chosen CATE_2 code compared as text, so for
        // 309 and 231 it is 309.
        Sql smears(QStringLiteral("SELECT %1 AS CODE, t.HOSPITAL_NAME AS NAME, %2 AS WOMAN, l.TR_NO AS READ_NO, l.POS_NEG AS POS_NEG, "
                                  "(SELECT MAX(s.CATE_SUB) FROM pap_lab_sub s WHERE s.TR_NO = t.TR_NO AND s.CATE_TYPE = 'CATE_2' "
                                  "AND s.SELECT_FLAG = 'Y') AS TOP_SUB")
                       .arg(key("t", "h"), woman("t")));
        smears += Sql(smearFrom(SmearFilter::District) + " WHERE t.AGE >= 30 AND t.AGE <= 60 AND ") + smearFilter(c, SmearFilter::District)
                  + within("h");
        // A reading with POS_NEG 2 counts in CANUM when its top finding is in the cancer list,
        // such as 310, and in BCANUM otherwise, or when it has no finding. PAPNUM counts distinct
        // women who are unread or read 1 or 2. Readings with '3' or NULL count in none of these.
        parts += Sql(" UNION ALL SELECT ps.CODE, " + QString(byUnit ? "MIN(ps.NAME)" : "NULL") + ", SUM(CASE WHEN ps.POS_NEG = '2' AND ps.TOP_SUB IN " + cancer
                     + " THEN 1 ELSE 0 END), SUM(CASE WHEN ps.POS_NEG = '1' THEN 1 ELSE 0 END), 0, "
                       "COUNT(DISTINCT CASE WHEN ps.READ_NO IS NULL OR ps.POS_NEG IN ('1', '2') THEN ps.WOMAN END), "
                       "SUM(CASE WHEN ps.READ_NO IS NULL THEN 1 ELSE 0 END), "
                       "SUM(CASE WHEN ps.POS_NEG = '2' AND (ps.TOP_SUB IS NULL OR NOT ps.TOP_SUB IN " + cancer
                     + ") THEN 1 ELSE 0 END), 0, 0 FROM (")
                 + smears + Sql(") ps GROUP BY ps.CODE");
        // Referrals count distinct women. The half-open range ending before 1 April equals the
        // period with its last day included.
        parts += Sql(QStringLiteral(" UNION ALL SELECT %1, %3, 0, 0, 0, 0, 0, 0, COUNT(DISTINCT %2), 0 FROM pap_activity a "
                                    "LEFT JOIN id_hospital ah ON ah.CODE = a.HOSPITAL_CODE WHERE a.FOLLOW_TYPE = 'R' AND a.AGE >= 30 "
                                    "AND a.AGE <= 60 AND a.REFER_DATE >= ? AND a.REFER_DATE < ?")
                         .arg(key("a", "ah"), woman("a"), name("a")),
                     {"2010-01-01 00:00:00", "2010-04-01 00:00:00"})
                 + (c.district.isEmpty() ? Sql() : Sql(" AND COALESCE(SUBSTR(ah.AREA, 1, 4), '') = ?", {c.district}))
                 + within("ah") + Sql(QStringLiteral(" GROUP BY %1").arg(key("a", "ah")));
        // The target exists only by district: register rows aged 30 to 60 in 2553 by birth year,
        // keyed by the first four characters of the legal area. Dead women are not excluded here.
        if (!byUnit)
            parts += Sql(" UNION ALL SELECT COALESCE(SUBSTR(p.LAW_AREA_CODE, 1, 4), ''), NULL, 0, 0, 0, 0, 0, 0, 0, COUNT(*) FROM pop_tran p "
                         "WHERE COALESCE(p.BIRTH_YEAR, '') <> '' AND 2553 - CAST(NULLIF(p.BIRTH_YEAR, '') AS INTEGER) >= 30 "
                         "AND 2553 - CAST(NULLIF(p.BIRTH_YEAR, '') AS INTEGER) <= 60")
                     + (c.district.isEmpty() ? Sql() : Sql(" AND SUBSTR(p.LAW_AREA_CODE, 1, 4) = ?", {c.district}))
                     + Sql(" GROUP BY COALESCE(SUBSTR(p.LAW_AREA_CODE, 1, 4), '')");
        // By unit the key cell holds "CODE|NAME".
        const Sql sql = Sql("SELECT y.CODE" + QString(byUnit ? " || '|' || COALESCE(hu.NAME, y.NAME, '')" : "")
                            + ", y.CANUM, y.NONCANUM, y.VIANUM, y.PAPNUM, y.WAITNUM, y.BCANUM, y.REFERNUM, y.TARGET FROM ("
                              "SELECT x.CODE AS CODE, MIN(x.NAME) AS NAME, SUM(x.CANUM) AS CANUM, SUM(x.NONCANUM) AS NONCANUM, "
                              "SUM(x.VIANUM) AS VIANUM, SUM(x.PAPNUM) AS PAPNUM, SUM(x.WAITNUM) AS WAITNUM, SUM(x.BCANUM) AS BCANUM, "
                              "SUM(x.REFERNUM) AS REFERNUM, SUM(x.TARGET) AS TARGET FROM (")
                        + parts
                        + Sql(") x GROUP BY x.CODE) y" + QString(byUnit ? " LEFT JOIN id_hospital hu ON hu.CODE = y.CODE" : "")
                              + " ORDER BY y.CODE");
        // Eight numbers follow the key: CANUM through TARGET.
        return countsOf(db, sql, 8);
    };
    const QStringList columns{"CODE", "CANUM", "NONCANUM", "VIANUM", "PAPNUM", "WAITNUM", "BCANUM", "REFERNUM", "TARGET"};
    ReportConditions c = period(ReportPage::District, "papvia_amp9");
    for (const char *district : {"9902", "9903"}) {
        c.district = QString::fromLatin1(district);
        const QStringList oneDistrict = rowsOf(run(c), columns);
        EXPECT_EQ(oneDistrict, former(c, std::nullopt)) << district;
        // 9902 has one row. 9903 has none, because all of its women are outside the ages.
        EXPECT_EQ(oneDistrict.size(), c.district == QLatin1String("9902") ? 1 : 0) << district;
    }
    c.district.clear();
    QStringList now = rowsOf(run(c), columns);
    EXPECT_EQ(now, former(c, std::nullopt));
    EXPECT_GE(now.size(), 3);
    EXPECT_TRUE(now.filter(QRegularExpression("^9903\\|")).isEmpty());
    QStringList cancerAndBefore = now.filter(QRegularExpression("^9901\\|"));
    ASSERT_EQ(cancerAndBefore.size(), 1);
    // 9901 must hold both a cancer count and a BCANUM count, so both branches of the comparison
    // are exercised.
    EXPECT_GT(cancerAndBefore.first().section(u'|', 1, 1).toInt(), 0); // CANUM
    EXPECT_GT(cancerAndBefore.first().section(u'|', 6, 6).toInt(), 0); // BCANUM
    QStringList named = columns;
    // NAME follows CODE, so a report row's first two cells line up with the former statement's
    // "CODE|NAME" key cell.
    named.insert(1, QStringLiteral("NAME"));
    // The empty district is asked for both as an empty text and as a null text. Both must open the
    // units without a district, and the former statement gets "" for both.
    for (const QString &district : {QStringLiteral("9901"), QStringLiteral("9902"), QStringLiteral(""), QString()}) {
        QStringList units;
        for (QString row : rowsOf(details(c, district), named))
            units << row.section(u'|', 0, 8) + QStringLiteral("|0"); // no target by unit
        EXPECT_EQ(units, former(c, district.isNull() ? QStringLiteral("") : district)) << district.toStdString();
        EXPECT_FALSE(units.isEmpty());
    }
}
