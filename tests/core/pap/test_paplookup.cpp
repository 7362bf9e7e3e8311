/*
 * Tests the Pap smear look-up. Each test stores smears, builds search conditions from everything()
 * or from the look-up's opening conditions for today, changes some of them, and compares the smear
 * numbers that search returns with the expected set or order. The Smears fixture's five visits,
 * readings and findings are chosen so that each condition removes a known subset. Other tests
 * check the rows' texts and colours, the static resultText and colour helpers, the order each
 * column gives, and that the name order matches a THAI-collated sort and, for a wide search, comes
 * from the name index rather than a temporary sort.
 */
#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/db/pagedquery.h"
#include "core/pap/paplookup.h"

#include "support/testdata.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

using namespace tavek;
using Conditions = PapLookupConditions;

namespace {

// Five smears: today and yesterday, here and at another unit, read or not.
struct Smears : test::RegisteredUnit {
    // The dates follow the day the test runs, so today's conditions always meet V1, V2, V4 and V5.
    const QDate today = QDate::currentDate();
    PapLookup lookup{dm};
    Smears()
    {
        // Only ages 35 and 40 are Pap target ages and 41 is a VIA one, so V2, at 41, is the one
        // smear outside the Pap targets.
        dm.ExecSql("DELETE FROM pap_age");
        dm.ExecSql("INSERT INTO pap_age (TR_TYPE, FROM_AGE, TO_AGE) VALUES ('PAP', 35, 35), ('PAP', 40, 40), ('VIA', 41, 41)");
        // Today's visits at 09:30 and yesterday's at 16:00, both with their time.
        const QString now = today.toString(Qt::ISODate) + QStringLiteral(" 09:30:00");
        const QString yesterday = today.addDays(-1).toString(Qt::ISODate) + QStringLiteral(" 16:00:00");
        struct Visit {
            const char *trNo, *papNo, *first, *last, *unit, *subUnit;
            int age;
            QString date;
            const char *inArea;
        };
        // V1 and V4 share Pap number 53-001 at different units. V3 is the only smear from
        // yesterday, V4 the only one at S5065, and V5 the only one with a sub-unit.
        const Visit visits[] = {
            {"V1", "53-001", "สมศรี", "ใจดี", "S5063", nullptr, 35, now, "Y"},
            {"V2", "53-002", "มาลี", "สุขใจ", "S5063", nullptr, 41, now, nullptr},
            {"V3", "52-100", "สมศรี", "แก้วมา", "S5063", nullptr, 35, yesterday, nullptr},
            {"V4", "53-001", "บุญมา", "ทองคำ", "S5065", nullptr, 40, now, nullptr},
            {"V5", "54-9", "กาญจนา", "ศรีสุข", "S5063", "คลินิกนรีเวช", 40, now, nullptr},
        };
        // The unit code is stored as both HOSPITAL_CODE and HOSPITAL_NAME, and every visit gets
        // area 500101.
        for (const Visit &v : visits)
            dm.main().exec("INSERT INTO pap_tran (TR_NO, PAP_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, HOSPITAL_CODE, HOSPITAL_NAME, "
                           "UNIT_NAME, AGE, OBTAIN_DATE, INAREA_HOS, AREA_CODE) VALUES (?, ?, 'นาง', ?, ?, ?, ?, ?, ?, ?, ?, '500101')",
                           {v.trNo, v.papNo, QString::fromUtf8(v.first), QString::fromUtf8(v.last), v.unit, v.unit,
                            db::textOrNull(QString::fromUtf8(v.subUnit)), v.age, v.date, db::textOrNull(v.inArea)});
        // V1 is read as normal with a report date, V2 as abnormal, and V5 as abnormal with
        // ADEQUACY 030. V3 and V4 stay unread, which is what the reported and not-reported cases
        // split on.
        dm.ExecSql("INSERT INTO pap_lab (TR_NO, TRAN_NO, ADEQUACY, CATE_100, CATE_200, REPORT_DATE) VALUES "
                   "('V1', 'L1', '010', 'Y', NULL, '2010-03-08 00:00:00'), ('V2', 'L2', '010', NULL, 'Y', NULL), "
                   "('V5', 'L5', '030', NULL, 'Y', NULL)");
        // V2 has finding 211 ticked and 212 with a NULL flag, and V5 has 221 and 231 ticked. V1
        // has only an ADEQ_LIM row, which the row test expects not to count as a finding.
        dm.ExecSql("INSERT INTO pap_lab_sub (TRAN_NO, TR_NO, CATE_SUB, CATE_TYPE, SELECT_FLAG) VALUES "
                   "('S1', 'V2', '211', 'CATE_2', 'Y'), ('S2', 'V2', '212', 'CATE_2', NULL), ('S3', 'V5', '221', 'CATE_2', 'Y'), "
                   "('S4', 'V5', '231', 'CATE_2', 'Y'), ('S5', 'V1', '021', 'ADEQ_LIM', 'Y')");
    }
    // Every date and every unit: only the condition under test narrows.
    Conditions everything() const
    {
        // Leaves every other condition at its default.
        Conditions c;
        c.allDates = true;
        return c;
    }
    // A set, so the cases compare which smears match and not their order.
    std::set<QString> found(const Conditions &c)
    {
        std::set<QString> out;
        for (const PapLookupRow &r : lookup.search(c))
            out.insert(r.trNo);
        return out;
    }
};

} // namespace

TEST(PapLookup, EachConditionAloneAndTogether)
{
    Smears s;
    struct Case {
        const char *what;
        std::function<void(Conditions &)> set;
        std::set<QString> expected;
    };
    // The name and number cases show a prefix match: "ใจ" finds V1 (ใจดี) but not V2 (สุขใจ), and
    // "53-00" finds both 53-001 smears and 53-002. "%" finds nothing because it is matched as
    // itself.
    const std::vector<Case> cases = {
        {"nothing", [](Conditions &) {}, {"V1", "V2", "V3", "V4", "V5"}},
        {"dates", [&s](Conditions &c) { c.allDates = false; c.from = c.to = s.today.addDays(-1); }, {"V3"}},
        {"pap no", [](Conditions &c) { c.papNo = "53-00"; }, {"V1", "V2", "V4"}},
        {"first name", [](Conditions &c) { c.firstName = "สมศรี"; }, {"V1", "V3"}},
        {"last name", [](Conditions &c) { c.lastName = "ใจ"; }, {"V1"}},
        {"a wildcard is a plain character", [](Conditions &c) { c.firstName = "%"; }, {}},
        {"unit", [](Conditions &c) { c.unitCode = "S5065"; }, {"V4"}},
        {"sub-unit", [](Conditions &c) { c.subUnit = "คลินิกนรีเวช"; }, {"V5"}},
        {"reported", [](Conditions &c) { c.setReading(Conditions::Reading::Reported); }, {"V1", "V2", "V5"}},
        {"not reported", [](Conditions &c) { c.setReading(Conditions::Reading::NotReported); }, {"V3", "V4"}},
        {"target ages of Pap only", [](Conditions &c) { c.target = Conditions::Target::TargetOnly; }, {"V1", "V3", "V4", "V5"}},
        {"normal", [](Conditions &c) { c.result = Conditions::Result::Normal; }, {"V1"}},
        {"abnormal", [](Conditions &c) { c.result = Conditions::Result::Abnormal; }, {"V2", "V5"}},
        {"together",
         [](Conditions &c) {
             // Only V1 passes all five. S5063 keeps V1, V2, V3 and V5; the "สม" prefix keeps V1
             // and V3; of those only V1 is read, at age 35 and normal.
             c.unitCode = "S5063";
             c.firstName = "สม";
             c.setReading(Conditions::Reading::Reported);
             c.target = Conditions::Target::TargetOnly;
             c.result = Conditions::Result::Normal;
         },
         {"V1"}},
        // A smear without a reading has no result: the two choices cannot combine.
        {"not reported after abnormal",
         [](Conditions &c) {
             // Choosing NotReported resets an abnormal result to All, checked right here, so the
             // search returns both unread smears.
             c.result = Conditions::Result::Abnormal;
             c.setReading(Conditions::Reading::NotReported);
             EXPECT_EQ(c.result, Conditions::Result::All);
         },
         {"V3", "V4"}},
        {"abnormal after not reported",
         [](Conditions &c) {
             // Here the result is set after the reading, and the search still returns both unread
             // smears.
             c.setReading(Conditions::Reading::NotReported);
             c.result = Conditions::Result::Abnormal;
         },
         {"V3", "V4"}},
    };
    // Each case starts from a fresh everything(), so no condition carries into the next case; the
    // stored smears are shared.
    for (const Case &c : cases) {
        Conditions conditions = s.everything();
        c.set(conditions);
        EXPECT_EQ(s.found(conditions), c.expected) << c.what;
    }
}

// Of today's smears, V4 is at S5065, and V3 is from yesterday, so only the three from today at
// S5063 match the opening conditions.
TEST(PapLookup, OpensOnTodaysSmearsOfThisUnit)
{
    Smears s;
    const Conditions opening = s.lookup.opening(s.today);
    EXPECT_EQ(opening.unitCode, s.dm.values().org_code);
    EXPECT_EQ(s.found(opening), (std::set<QString>{"V1", "V2", "V5"}));

    // Conditions built from a Pap number find that smear, V2, which is read as abnormal.
    const Conditions activity = s.lookup.abnormalReadingsOf("53-002");
    EXPECT_EQ(s.found(activity), std::set<QString>{"V2"});
}

// The look-up opens on today: a woman's earlier smear is found by her name or
// a Pap number all the same, unless the user set the dates.
TEST(PapLookup, ANameOrNumberSearchesEveryDateUnlessTheDatesWereSet)
{
    Smears s;
    struct Case {
        const char *what;
        std::function<void(Conditions &)> set;
        std::set<QString> expected;
    };
    // Starting from today's conditions, a name or Pap number still reaches V3 from yesterday.
    // Choosing only the reading keeps today and this unit, and since V3 is from yesterday and V4
    // is at S5065, nothing is found.
    const std::vector<Case> cases = {
        {"first name", [](Conditions &c) { c.firstName = "สมศรี"; }, {"V1", "V3"}},
        {"last name", [](Conditions &c) { c.lastName = "แก้ว"; }, {"V3"}},
        {"pap no", [](Conditions &c) { c.papNo = "52"; }, {"V3"}},
        {"a choice alone keeps today", [](Conditions &c) { c.setReading(Conditions::Reading::NotReported); }, {}},
        {"dates set by the user",
         [](Conditions &c) {
             // With datesChosen the opening day holds, so the same first name finds only today's
             // V1.
             c.firstName = "สมศรี";
             c.datesChosen = true;
         },
         {"V1"}},
    };
    for (const Case &c : cases) {
        // Each case starts from fresh opening conditions for today.
        Conditions conditions = s.lookup.opening(s.today);
        c.set(conditions);
        EXPECT_EQ(s.found(conditions), c.expected) << c.what;
    }
}

TEST(PapLookup, RowsCarryTheirTextsAndColours)
{
    Smears s;
    // MANUAL_NO is shown after the smear number in angle brackets, as the fullPap check below
    // expects.
    s.dm.ExecSql("UPDATE pap_tran SET MANUAL_NO = 'M-7' WHERE TR_NO = 'V2'");
    const std::vector<PapLookupRow> rows = s.lookup.search(s.everything());
    // Asserted first, since the lookups by TR_NO below would otherwise insert empty rows into the
    // map.
    ASSERT_EQ(rows.size(), 5u);
    std::map<QString, PapLookupRow> by;
    for (const PapLookupRow &r : rows)
        by[r.trNo] = r;
    EXPECT_EQ(by["V1"].result, "Negative for Intraepithelial Lesion or Malignancy"); // an ADEQ_LIM row is no finding
    EXPECT_EQ(by["V1"].colour, PapLookupRow::Colour::Blue);
    EXPECT_EQ(by["V1"].isPop, "Pop");
    EXPECT_EQ(by["V1"].fullName, "นางสมศรี ใจดี");
    EXPECT_EQ(by["V1"].changwat, "เชียงใหม่");
    // The report date 2010-03-08 shows as the day, the abbreviated Thai month and the Buddhist-era
    // year, 2010 + 543 = 2553.
    EXPECT_EQ(by["V1"].reportDate, "08 มี.ค. 2553");
    EXPECT_EQ(by["V2"].result, " : ASC-US"); // the unticked ASC-H left out
    EXPECT_EQ(by["V2"].colour, PapLookupRow::Colour::Red);
    EXPECT_EQ(by["V2"].fullPap, "V2 <M-7>");
    // V3 has no reading, so it has the default colour and no result text.
    EXPECT_EQ(by["V3"].colour, PapLookupRow::Colour::Default);
    EXPECT_EQ(by["V3"].result, "");
    EXPECT_EQ(by["V5"].colour, PapLookupRow::Colour::Maroon); // unsatisfactory comes before abnormal
    // V5's two ticked findings, 221 and 231, joined into one text.
    EXPECT_EQ(by["V5"].result, QStringLiteral(" : LSIL, HPV change ,HSIL, CIN II"));
    EXPECT_EQ(PapLookup::colour(PapLookupRow::Colour::Maroon), QColor(128, 0, 0));
    EXPECT_EQ(PapLookup::colour(PapLookupRow::Colour::Red), QColor(255, 0, 0));
    EXPECT_EQ(PapLookup::colour(PapLookupRow::Colour::Blue), QColor(0, 0, 255));
}

TEST(PapLookup, ResultTextJoinsTheCategoriesAsTheReadingSays)
{
    const QStringList asc{QStringLiteral("ASC-US")};
    // Called directly, with no database. The first flag alone gives the normal text; the second
    // flag with categories gives them after " : ".
    EXPECT_EQ(PapLookup::resultText(true, false, false, false, {}), "Negative for Intraepithelial Lesion or Malignancy");
    EXPECT_EQ(PapLookup::resultText(false, true, false, false, asc), " : ASC-US");
    // With the first, second and fourth flags set, the normal text and the categories are joined
    // by ",,".
    EXPECT_EQ(PapLookup::resultText(true, true, false, true, asc), "Negative for Intraepithelial Lesion or Malignancy,, : ASC-US");
    // The fourth flag alone, with no categories, gives no text.
    EXPECT_EQ(PapLookup::resultText(false, false, false, true, {}), "");
}

TEST(PapLookup, TitlesSortByTheirColumn)
{
    Smears s;
    // Lists the smear numbers in the order search returns them for one sort column, over every
    // date.
    auto order = [&s](PapLookup::Column column) {
        QStringList out;
        for (const PapLookupRow &r : s.lookup.search(s.everything(), column))
            out << r.trNo;
        return out;
    };
    // By Ref Pap No. the rows come in TR_NO order.
    EXPECT_EQ(order(PapLookup::Column::RefPapNo), (QStringList{"V1", "V2", "V3", "V4", "V5"}));
    // Thai order: a leading vowel sorts by the consonant after it (แก้วมา before ใจดี).
    EXPECT_EQ(order(PapLookup::Column::Name), (QStringList{"V5", "V4", "V2", "V3", "V1"}));
    // Ascending age, with the equal ages 35 (V1, V3) and 40 (V4, V5) in TR_NO order.
    EXPECT_EQ(order(PapLookup::Column::Age), (QStringList{"V1", "V3", "V4", "V5", "V2"}));
    // Sorting by Pop is only required to keep all five rows.
    EXPECT_EQ(order(PapLookup::Column::Pop).size(), 5);
    // One title per column, Count being the number of columns.
    EXPECT_EQ(PapLookup::columnTitles().size(), int(PapLookup::Column::Count));
}

// The name order through the stored key lists the rows of the former sort by
// the THAI collation, NULL and '' names alike: tone marks, leading vowels, a
// name that begins another, Latin letters of either case, numbers, ties broken
// by the smear number. A search of many smears reads the name index in its
// order, a narrow one (a day, a first-name prefix) sorts its few smears.
TEST(PapLookup, TheNameOrderIsTheThaiCollationsThroughTheNameIndex)
{
    test::RegisteredUnit unit;
    const QDate today = QDate::currentDate();
    // More smears than a narrow search sorts; their numbers in no name order.
    unit.dm.main().exec(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 20010), "
        "names(k, f, l) AS (VALUES (0, 'ก้อย', 'ใจดี'), (1, 'กอย', 'ใจดี'), (2, 'ก๋วย', 'มา'), (3, 'แก้ว', 'ศรี'), "
        "(4, 'เกศ', ''), (5, 'โกวิท', NULL), (6, 'ใจ', 'ก'), (7, 'ไก่', 'ข'), (8, 'กมล', 'ก'), (9, 'กม', 'ลก'), "
        "(10, 'กมลา', 'ก'), (11, NULL, 'สุข'), (12, '', 'สุข'), (13, NULL, NULL), (14, '', ''), (15, 'น้ำ', 'ใส'), "
        "(16, 'นำ', 'ใส'), (17, 'Anna', 'Lee'), (18, 'anna', 'lee'), (19, 'บ้าน 10', 'ก'), (20, 'บ้าน 9', 'ก'), "
        "(21, 'กมล', NULL), (22, 'กมล', '')) "
        "INSERT INTO pap_tran (TR_NO, FIRST_NAME, LAST_NAME, HOSPITAL_CODE, OBTAIN_DATE) "
        "SELECT printf('T%06d', (i * 7919) % 20011), f, l, 'S5063', "
        "CASE WHEN i % 500 = 0 THEN ? ELSE '2001-01-01 00:00:00' END FROM n JOIN names ON k = i % 23",
        {today.toString(Qt::ISODate) + QStringLiteral(" 09:00:00")});
    PapLookup lookup(unit.dm);
    // The reference order: both names with NULL read as '' under THAI collation, ties broken by
    // TR_NO, narrowed by the same condition as the look-up case.
    const auto former = [&](const QString &where, const QVariantList &values) {
        QStringList out;
        QSqlQuery q = unit.dm.main().exec(QStringLiteral("SELECT TR_NO FROM pap_tran WHERE %1 ORDER BY IFNULL(FIRST_NAME, '') COLLATE THAI, "
                                                         "IFNULL(LAST_NAME, '') COLLATE THAI, TR_NO")
                                              .arg(where),
                                          values);
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    const auto byName = [&](const Conditions &c) {
        QStringList out;
        for (const PapLookupRow &r : lookup.search(c, PapLookup::Column::Name))
            out << r.trNo;
        return out;
    };
    // Runs EXPLAIN QUERY PLAN on the exact statement and values the look-up would run; the fourth
    // column of each plan row is SQLite's detail text.
    const auto plan = [&](const Conditions &c) {
        const db::Statement s = lookup.statement(c, PapLookup::Column::Name);
        QSqlQuery q = unit.dm.main().exec("EXPLAIN QUERY PLAN " + s.sql, s.values);
        QString detail;
        while (q.next())
            detail += q.value(3).toString() + u'\n';
        return detail;
    };
    // Every date; a single day, today; and a first-name prefix over every date.
    Conditions every;
    every.allDates = true;
    Conditions day;
    day.from = day.to = today;
    Conditions prefix = every;
    prefix.firstName = QStringLiteral("กม");
    struct Case {
        const char *what;
        Conditions conditions;
        QString where;
        QVariantList values;
        bool inNameIndexOrder;
    };
    // Each case pairs the look-up's conditions with a WHERE for the reference sort and whether the
    // search should read the name index in order; the day case holds only the 41 smears dated
    // today.
    const Case cases[] = {
        {"every date", every, QStringLiteral("1 = 1"), {}, true},
        {"one day", day, QStringLiteral("OBTAIN_DATE >= ? AND OBTAIN_DATE < ?"),
         {today.toString(Qt::ISODate), today.addDays(1).toString(Qt::ISODate)}, false},
        {"first name prefix", prefix, QStringLiteral("FIRST_NAME LIKE ?"), {QStringLiteral("กม%")}, false},
    };
    for (const Case &c : cases) {
        const QStringList expected = former(c.where, c.values);
        // A case with no rows would pass the order check trivially.
        EXPECT_GT(expected.size(), 0) << c.what;
        EXPECT_EQ(byName(c.conditions), expected) << c.what;
        const QString detail = plan(c.conditions);
        // A temporary B-tree for ORDER BY appears exactly when the search is not expected to read
        // the name index in order.
        EXPECT_EQ(detail.contains("TEMP B-TREE FOR ORDER BY"), !c.inNameIndexOrder) << c.what << "\n" << detail.toStdString();
        if (c.inNameIndexOrder)
            EXPECT_TRUE(detail.contains("SCAN pap_tran USING COVERING INDEX idx_pap_tran_name")) << detail.toStdString();
    }
}
