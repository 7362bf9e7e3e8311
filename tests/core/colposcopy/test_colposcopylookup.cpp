/*
 * Tests the colposcopy visit search and the printed colposcopy form against visits written
 * straight into cpl_mas and cpl_tran. The Visits helper writes one master row per visit from a
 * fixed set of default columns, overridden by whatever a test passes, and detail rows keyed by
 * visit, type and code. found() runs a search and returns the visit numbers in result order, so
 * every expectation checks both membership and order. The form test builds the computed row for a
 * stored visit, then lays the whole form out and looks for captions and values on its single page.
 */
#include "core/app/datamod.h"
#include "core/colposcopy/colposcopyform.h"
#include "core/colposcopy/colposcopylookup.h"
#include "core/db/database.h"
#include "core/reports/pagination.h"

#include "support/testdata.h"

#include <gtest/gtest.h>

using namespace tavek;
using Order = ColposcopyLookupConditions::Order;

namespace {

// dm comes from test::RegisteredUnit; every insert and search below runs against that unit's
// database.
struct Visits : test::RegisteredUnit {
    void visit(const QString &trNo, const QVariantMap &columns)
    {
        // Caller columns replace these defaults through insert(). QVariantMap keeps keys sorted,
        // so keys() and values() come out in the same order, which the column list and bound
        // values of insertSql rely on.
        QVariantMap all{{"TR_NO", trNo}, {"HOSPITAL_CODE", "S5063"}, {"HOSPITAL_NAME", "โรงพยาบาลทดสอบ"}, {"TITLE_NAME", "นาง"},
                        {"FIRST_NAME", "สมศรี"}, {"LAST_NAME", "ใจดี"}, {"ID_NO", "1101700203476"},
                        {"VISIT_DATE", "2010-03-05 00:00:00"}, {"AGE", 35}, {"AGE_MONTH", 2}, {"AGE_DAY", 10}};
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            all.insert(it.key(), it.value());
        dm.main().exec(db::insertSql("cpl_mas", all.keys()), all.values());
    }
    void row(const QString &trNo, const char *type, const char *code, const QVariantMap &columns = {})
    {
        // TRAN_NO joins visit, type and code, e.g. "C1" + "PROC" + "05" gives "C1PROC05", so a
        // visit holds at most one row per type and code.
        QVariantMap all{{"TRAN_NO", trNo + type + code}, {"TR_NO", trNo}, {"TR_TYPE", type}, {"TR_CODE", code}};
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            all.insert(it.key(), it.value());
        dm.main().exec(db::insertSql("cpl_tran", all.keys()), all.values());
    }
    QStringList found(const ColposcopyLookupConditions &c)
    {
        QStringList numbers;
        // Result order is kept, so comparisons below also check the order the search chose.
        for (const ColposcopyLookupRow &r : ColposcopyLookup(dm).search(c))
            numbers << r.trNo;
        return numbers;
    }
};

} // namespace

TEST(ColposcopyLookup, EveryConditionIsABoundValue)
{
    Visits v;
    v.visit("C1", {{"FIRST_NAME", "มาลี"}, {"LAST_NAME", "O'Neil%"}, {"VISIT_DATE", "2010-03-04 00:00:00"}, {"HN_NO", "HN1"},
                   {"UNIT_NAME", "ห้องตรวจ 1"}, {"DOCTOR_CODE", "D1"}, {"DOCTOR_NAME", "ข"}});
    v.visit("C2", {{"FIRST_NAME", "มานี"}, {"VISIT_DATE", "2010-03-05 23:59:59"}, {"ID_NO", "3500100012345"}, {"DOCTOR_CODE", "D2"},
                   {"DOCTOR_NAME", "ก"}});
    v.visit("C3", {{"FIRST_NAME", "อร"}, {"VISIT_DATE", "2010-03-06 00:00:00"}, {"HOSPITAL_CODE", "X0001"}});
    // The window runs from the 4th to the 5th. C2 at 23:59:59 on the 5th is still found, so the
    // end date covers its whole day; C3 on the 6th falls outside.
    ColposcopyLookupConditions c = ColposcopyLookup::opening(QDate(2010, 3, 4));
    c.to = QDate(2010, 3, 5);
    EXPECT_EQ(v.found(c), QStringList({"C2", "C1"})); // both days whole, by name
    // An identity number or HN searches every date unless the user set them.
    ColposcopyLookupConditions other = ColposcopyLookup::opening(QDate(2010, 3, 6));
    other.idNo = QStringLiteral("3500100012345");
    EXPECT_EQ(v.found(other), QStringList{"C2"});
    other.idNo.clear();
    other.hnNo = QStringLiteral("HN1");
    EXPECT_EQ(v.found(other), QStringList{"C1"});
    // Once the dates count as chosen, the window applies again and HN1's visit on the 4th drops
    // out.
    other.datesChosen = true;
    EXPECT_EQ(v.found(other), QStringList());
    struct Case {
        std::function<void(ColposcopyLookupConditions &)> set;
        QStringList found;
    };
    // Each case starts from empty conditions with allDates set, so only the single field set by
    // the lambda filters or orders.
    const std::vector<Case> cases = {
        {[](auto &c) { c.firstName = "มา"; }, {"C2", "C1"}},
        {[](auto &c) { c.lastName = "O'Neil%"; }, {"C1"}}, // a quote and a wildcard are text
        {[](auto &c) { c.lastName = "O'Neil_"; }, {}},
        {[](auto &c) { c.idNo = "3500100012345"; }, {"C2"}},
        {[](auto &c) { c.hnNo = "HN1"; }, {"C1"}},
        {[](auto &c) { c.unitName = "ห้องตรวจ 1"; }, {"C1"}},
        {[](auto &c) { c.hospitalCode = "X0001"; }, {"C3"}},
        {[](auto &c) { c.doctorCode = "D2"; }, {"C2"}},
        {[](auto &c) { c.order = Order::Doctor; }, {"C3", "C2", "C1"}}, // no physician first
        {[](auto &c) { c.order = Order::Date; }, {"C1", "C2", "C3"}},
        {[](auto &c) { c.order = Order::Number; }, {"C1", "C2", "C3"}},
    };
    for (const Case &k : cases) {
        ColposcopyLookupConditions all;
        all.allDates = true;
        k.set(all);
        EXPECT_EQ(v.found(all), k.found);
    }
}

// One visit with three procedure rows, inserted out of code order; only two carry SELECT_FLAG "Y".
TEST(ColposcopyLookup, RowsShowAgeAndTickedProcedures)
{
    Visits v;
    v.visit("C1", {{"DOCTOR_NAME", "นพ.ก"}, {"ICD_NAME", "HSIL"}, {"HIS_FIND", "CIN II"}});
    v.row("C1", "PROC", "05", {{"TR_NAME", "Biopsy taken"}, {"SELECT_FLAG", "Y"}});
    v.row("C1", "PROC", "01", {{"TR_NAME", "Pap smear repeated"}, {"SELECT_FLAG", "Y"}});
    v.row("C1", "PROC", "03", {{"TR_NAME", "Endocervical curettage done"}});
    ColposcopyLookupConditions c;
    c.allDates = true;
    const std::vector<ColposcopyLookupRow> rows = ColposcopyLookup(v.dm).search(c);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].fullName, "นางสมศรี ใจดี");
    // AGE, AGE_MONTH and AGE_DAY come from the defaults 35, 2 and 10.
    EXPECT_EQ(rows[0].age, "35 Y 2 M 10 D");
    // The unticked "03" row is left out, and the ticked ones come in code order ("01" before "05")
    // although "05" was inserted first.
    EXPECT_EQ(rows[0].procedures, "Pap smear repeated, Biopsy taken");
    EXPECT_EQ(rows[0].doctorName + rows[0].icdName + rows[0].hisFind, "นพ.กHSILCIN II");
}

// C1 has a unit name and an LMP date, C2 gives years without periods and C3 the third LMP choice.
// The detail rows feed the risk, disease and treatment-plan texts.
TEST(ColposcopyForm, ComputedTexts)
{
    Visits v;
    v.visit("C1", {{"UNIT_NAME", "คลินิก"}, {"LMP_CODE", "D"}, {"LMP", "2010-02-20 00:00:00"}, {"COL_MARGIN", "1"},
                   {"COL_MARGIN_NAME", "Regular"}, {"COL_SCORE", 2}, {"COL_SCORE_NAME", "Overlapping"}});
    v.visit("C2", {{"LMP_CODE", "Y"}, {"LMP_YEAR", 3}});
    v.visit("C3", {{"LMP_CODE", "R"}});
    v.row("C1", "RISK", "010", {{"TR_SUB_NAME", "Yes"}});
    v.row("C1", "DISEASE", "050", {{"TR_SUB_NAME", "Positive"}});
    v.row("C1", "DISEASE", "060", {{"TR_SUB_NAME", "No"}});
    v.row("C1", "TREAT_P", "005", {{"TR_NOTE", "2 weeks"}});
    v.row("C1", "TREAT_P", "012");
    const reports::Row r = colposcopyFormRow(v.dm, "C1");
    // A unit name is followed by a space and the hospital name; C3, which has none, gets the
    // hospital name alone.
    EXPECT_EQ(r.value("unit_line").toString(), "คลินิก โรงพยาบาลทดสอบ");
    EXPECT_EQ(r.value("full_name").toString(), "นางสมศรี ใจดี");
    EXPECT_EQ(r.value("lmp_name").toString(), reports::formatValue("2010-02-20 00:00:00", reports::Format::ThaiDate));
    EXPECT_EQ(r.value("smoke_str").toString() + r.value("hiv_str").toString() + r.value("hpv_str").toString(), "YesPositiveNo");
    // A code and its name are joined by two spaces. The colour, which has no code, gives an empty
    // text.
    EXPECT_EQ(r.value("margin_str").toString(), "1  Regular");
    EXPECT_EQ(r.value("colour_str").toString(), "");
    EXPECT_EQ(r.value("score_str").toString(), "2  Overlapping");
    // Each TREAT_P row gives one padded line, with its note after " : " when one is stored.
    EXPECT_EQ(r.value("treat_plan_lines").toString(), "     LEEP / LLETZ : 2 weeks   \n     Repeat Pap smear   ");
    EXPECT_EQ(colposcopyFormRow(v.dm, "C2").value("lmp_name").toString(), "หมดประจำเดือนแล้ว 3 ปี");
    EXPECT_EQ(colposcopyFormRow(v.dm, "C3").value("lmp_name").toString(), "จำไม่ได้");
    EXPECT_EQ(colposcopyFormRow(v.dm, "C3").value("unit_line").toString(), "โรงพยาบาลทดสอบ");
    // A visit number with no master row must throw, and the error must name that number.
    try {
        colposcopyFormRow(v.dm, "C9");
        FAIL() << "a missing visit printed";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains("C9"));
    }

    // One page, with its captions and values.
    const ColposcopyForm form = colposcopyForm(v.dm, "C1");
    // The whole form must fit on one page and carry both fixed captions and values taken from C1.
    const reports::Document doc = reports::layOut(form.layout, form.data);
    ASSERT_EQ(doc.pages.size(), 1u);
    QStringList texts;
    for (const reports::Placed &p : doc.pages[0].items)
        texts << p.text;
    for (const char *t : {" COLPOSCOPY RECORD FORM : CERVIX ", "RCI Score Total", "2  Overlapping", "C1", "Yes"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
}
