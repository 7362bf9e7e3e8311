/*
 * Drives the target-count and target-age editors against the database of a fresh registered unit.
 * Unit wraps the test data module with helpers that insert target rows, age bands and women
 * straight into their tables. It also builds a TargetCounts for 2553 that draws new row numbers
 * from the module's export-number generator. Each editor is driven through add or edit, then set
 * and save, cancel or remove. The tests then read the tables back to see what a save wrote or
 * refused.
 */
#include "core/app/datamod.h"
#include "core/statistics/targetages.h"
#include "core/statistics/targetcounts.h"

#include "support/testdata.h"

#include <gtest/gtest.h>

using namespace tavek;
using statistics::TargetAges;
using statistics::TargetCounts;

namespace {

// Each test or case builds its own Unit, so it starts from the same tables plus only the rows it
// inserts.
struct Unit : test::RegisteredUnit {
    Unit() { test::emptyCodeLists(dm); }
    // The lambda is handed over rather than called, so a number is taken only when the editor asks
    // for one. 2553 is the year that a new calendar row shows after add.
    TargetCounts counts() { return TargetCounts(dm.main(), [this] { return dm.numbers().gen_exportno(); }, 2553); }
    void target(const QString &kind, const QString &year, double num, double numVia)
    {
        // TG_NO is the kind followed by the year, such as "B2552", which the edit test looks up.
        dm.ExecSql("INSERT INTO target_tran (TG_NO, TG_YEAR_TYPE, TG_YEAR, TG_NUM, TG_NUM_VIA) VALUES (?, ?, ?, ?, ?)",
                   {kind + year, kind, year, num, numVia});
    }
    void band(const QString &type, int from, QVariant to = QVariant())
    {
        dm.ExecSql("INSERT INTO pap_age (TR_TYPE, FROM_AGE, TO_AGE) VALUES (?, ?, ?)", {type, from, to});
    }
    void woman(const QString &no, const QString &birthYear, const QString &dead = {}, const QString &exit = {})
    {
        dm.ExecSql("INSERT INTO pop_tran (POP_NO, FIRST_NAME, LAST_NAME, BIRTH_YEAR, DEAD_FLAG, EXIT_FLAG) VALUES (?, ?, ?, ?, ?, ?)",
                   {no, "ชื่อ" + no, "สกุล", db::textOrNull(birthYear), db::textOrNull(dead), db::textOrNull(exit)});
    }
    // Returns the first column of the first row as an int, for counts and single stored values
    // alike.
    int rows(const QString &sql, const QVariantList &values = {}) { return dm.main().scalar(sql, values).toInt(); }
};

} // namespace

// The save's checks in order, each case a new row beside a stored fiscal 2553.
TEST(TargetCounts, SaveChecksYearCountsAndDuplicatesInOrder)
{
    // An empty refusal means the save must succeed. field names the input the refusal points at,
    // and it defaults to Year.
    struct Case {
        const char *kind, *year, *num, *numVia;
        QString refusal; // empty: saved
        TargetCounts::Field field = TargetCounts::Field::Year;
    };
    const QString year = TargetCounts::kBadYear, count = TargetCounts::kBadCount, dup = TargetCounts::kDuplicate;
    using F = TargetCounts::Field;
    // Years from 2540 to 2600 are taken, " 2600 " after trimming. Counts must be whole and above
    // 0, and the VIA count may be empty.
    const std::vector<Case> cases = {
        {"B", "2539", "100", "50", year},
        {"B", "2601", "100", "50", year},
        {"B", "", "100", "50", year},
        {"B", "254x", "100", "50", year},   // between "2540" and "2600" as a text
        {"B", "2540", "100", "50", {}},
        {"B", " 2600 ", "100", "50", {}},
        {"B", "2554", "0", "50", count, F::Num},
        {"B", "2554", "", "50", count, F::Num},
        {"B", "2554", "-5", "50", count, F::Num},   // sorts below "0"
        {"B", "2554", "abc", "50", count, F::Num},  // sorts above "0" as a text
        {"B", "2554", "12.5", "50", count, F::Num},
        {"B", "2554", "100", "-3", count, F::NumVia},
        {"B", "2554", "100", "x", count, F::NumVia},
        {"B", "2554", "100", "", {}},              // no VIA target yet
        {"B", "2553", "100", "50", dup},
        {"Y", "2553", "100", "50", {}},             // the calendar year beside the fiscal one
        {"B", "2539", "0", "50", year},             // the year is checked first
        {"B", "2553", "0", "50", count, F::Num},    // the count before the duplicate
    };
    // Each case gets a fresh Unit holding only fiscal 2553, so a saved case leaves two rows and a
    // refused one still leaves one.
    for (const Case &c : cases) {
        Unit u;
        u.target("B", "2553", 900, 400);
        TargetCounts t = u.counts();
        t.add();
        t.set(F::YearType, c.kind);
        t.set(F::Year, c.year);
        t.set(F::Num, c.num);
        t.set(F::NumVia, c.numVia);
        // save gives no message on success, or a message that names the refusal.
        const auto message = t.save();
        SCOPED_TRACE(std::string(c.kind) + " " + c.year + " " + c.num + " " + c.numVia);
        if (c.refusal.isEmpty()) {
            ASSERT_FALSE(message) << message->text.toStdString();
            EXPECT_EQ(u.rows("SELECT COUNT(*) FROM target_tran"), 2);
            // The year is stored trimmed, so " 2600 " is found as "2600".
            EXPECT_EQ(u.rows("SELECT COUNT(*) FROM target_tran WHERE TG_YEAR_TYPE = ? AND TG_YEAR = ? AND TG_NUM = 100",
                             {c.kind, QString::fromUtf8(c.year).trimmed()}),
                      1);
            EXPECT_FALSE(t.editing());
        } else {
            ASSERT_TRUE(message);
            EXPECT_EQ(message->title, TargetCounts::kSaveTitle);
            EXPECT_EQ(message->text, c.refusal);
            // Year and duplicate refusals are red, and count refusals are not.
            EXPECT_EQ(message->red, c.refusal != count);
            EXPECT_EQ(message->field, c.field);
            // A refused save stays in editing, and nothing is written.
            EXPECT_TRUE(t.editing());
            EXPECT_EQ(u.rows("SELECT COUNT(*) FROM target_tran"), 1);
        }
    }
}

TEST(TargetCounts, EditingIntoAnotherRowsYearIsRefusedAsAnAddIs)
{
    Unit u;
    u.target("B", "2552", 800, 300);
    u.target("B", "2553", 900, 400);
    TargetCounts t = u.counts();
    ASSERT_EQ(t.rows().size(), 2u);
    // Row 0 is fiscal 2552. Moving it to 2553 clashes with the other stored row.
    t.setCurrent(0);
    ASSERT_TRUE(t.edit());
    t.set(TargetCounts::Field::Year, "2553");
    const auto refused = t.save();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text, TargetCounts::kDuplicate);
    EXPECT_EQ(u.rows("SELECT COUNT(*) FROM target_tran WHERE TG_YEAR = '2553'"), 1);

    // Its own year again, with a new count, is no duplicate.
    t.set(TargetCounts::Field::Year, "2552");
    t.set(TargetCounts::Field::Num, "850");
    // Saving under its own year again passes, because the duplicate check does not match the row
    // being edited.
    EXPECT_FALSE(t.save());
    EXPECT_EQ(u.rows("SELECT TG_NUM FROM target_tran WHERE TG_NO = 'B2552'"), 850);
    EXPECT_EQ(t.shown().num, "850");
}

TEST(TargetCounts, ListShowsOneKindByYearAndNewRowsTakeANumberAtTheSave)
{
    Unit u;
    u.target("B", "2554", 1, 1);
    u.target("B", "2552", 2, 2);
    u.target("Y", "2553", 3, 3);
    TargetCounts t = u.counts();
    // Only fiscal rows are listed, in year order: 2552 comes before 2554 even though it was
    // inserted later.
    ASSERT_EQ(t.rows().size(), 2u);
    EXPECT_EQ(t.rows()[0].year, "2552");
    EXPECT_EQ(TargetCounts::yearDesc(t.rows()[0].yearType, t.rows()[0].year), "ปีงบประมาณ 2552");
    // Switching to calendar years lists the single Y row.
    t.setYearType("Y");
    ASSERT_EQ(t.rows().size(), 1u);
    EXPECT_EQ(TargetCounts::yearDesc("Y", "2553"), "ปีปฏิทิน 2553");

    t.add();
    EXPECT_EQ(t.shown().yearType, "Y");
    EXPECT_EQ(t.shown().year, "2553"); // the current calendar year
    t.set(TargetCounts::Field::Year, "2554");
    t.set(TargetCounts::Field::Num, "120");
    ASSERT_FALSE(t.save());
    // The number is given at the save and starts with the organisation code.
    const QString no = t.shown().tgNo;
    EXPECT_TRUE(no.startsWith(u.dm.values().org_code)) << no.toStdString();
    EXPECT_EQ(t.deleteQuestion(), "ต้องการลบข้อมูลประจำปี 2554 ?");
    t.remove();
    EXPECT_EQ(u.rows("SELECT COUNT(*) FROM target_tran WHERE TG_NO = ?", {no}), 0);

    t.add();
    t.cancel();
    // An add followed by cancel writes nothing, so the three rows inserted at the start remain.
    EXPECT_EQ(u.rows("SELECT COUNT(*) FROM target_tran"), 3);
}

// Year 2553: PAP bands 30 to 60 (stored as the upgrade seeds them, TO_AGE = FROM_AGE)
// and one of 65 without TO_AGE, as the age windows write it; VIA 30 to 32 as one
// band and 45 without TO_AGE.
TEST(TargetCounts, CountFromTheLocalRegisterTakesLivingWomenStillThereInEveryBand)
{
    // In 2553 a woman born in 2523 is 30 (2553 - 2523). PAP counts women 1, 2, 5, 6, 7 and 11,
    // which gives 6. VIA counts women 1, 6 and 7, which gives 3. The dead woman, the one who moved
    // away and the one without a birth year are left out.
    Unit u;
    for (int age = 30; age <= 60; ++age)
        u.band("PAP", age, age);
    u.band("PAP", 65);
    u.band("VIA", 30, 32);
    u.band("VIA", 45);
    u.woman("1", "2523");        // 30: PAP, VIA
    u.woman("2", "2493");        // 60: PAP
    u.woman("3", "2524");        // 29: none
    u.woman("4", "2492");        // 61: none
    u.woman("5", "2488");        // 65: PAP (band without TO_AGE)
    u.woman("6", "2521");        // 32: PAP, VIA
    u.woman("7", "2508");        // 45: PAP, VIA (band without TO_AGE)
    u.woman("8", "2520", "Y");   // dead
    u.woman("9", "2520", {}, "Y"); // moved away
    u.woman("10", "");           // no birth year
    u.woman("11", "2520", "", ""); // 33: PAP

    TargetCounts t = u.counts();
    EXPECT_EQ(t.registerCount(2553, "PAP"), 6);
    EXPECT_EQ(t.registerCount(2553, "VIA"), 3);

    t.add();
    t.set(TargetCounts::Field::Year, "2553");
    // When there are women to count, no message is given, and both counts are written into the
    // shown row.
    EXPECT_FALSE(t.countFromRegister());
    EXPECT_EQ(t.shown().num, "6");
    EXPECT_EQ(t.shown().numVia, "3");

    t.set(TargetCounts::Field::Year, "");
    // With no year there is nothing to count, and the message is red.
    auto noYear = t.countFromRegister();
    ASSERT_TRUE(noYear);
    EXPECT_EQ(noYear->title, TargetCounts::kCountTitle);
    EXPECT_EQ(noYear->text, TargetCounts::kCountNoYear);
    EXPECT_TRUE(noYear->red);

    // No woman of the ages in that year: the counts are 0 and it is said.
    t.set(TargetCounts::Field::Year, "2400");
    // In 2400 every stored birth year gives a negative age, so no band matches.
    auto none = t.countFromRegister();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->text, TargetCounts::kCountNoTarget);
    EXPECT_EQ(t.shown().num, "0");
}

TEST(TargetAges, YearBoxConvertsOnlyAWholeYear)
{
    struct Case {
        const char *typed;
        std::optional<int> year;
    };
    // Only four digits are taken, after trimming. "1553" is refused, and "2799" is taken.
    for (const Case &c : std::vector<Case>{{"", {}}, {"2", {}}, {"25", {}}, {"255", {}}, {"2553", 2553}, {" 2553 ", 2553},
                                           {"25534", {}}, {"25a3", {}}, {"-253", {}}, {"1553", {}}, {"2799", 2799}})
        EXPECT_EQ(TargetAges::wholeYear(c.typed), c.year) << c.typed;
    // Both 20 November 2009 and 30 September 2010 fall in fiscal 2553, which runs October to
    // September.
    EXPECT_EQ(TargetAges::openingYear(QDate(2009, 11, 20)), 2553);
    EXPECT_EQ(TargetAges::openingYear(QDate(2010, 9, 30)), 2553);
}

TEST(TargetAges, RowsShowBirthYearsAndEditsAreCheckedAndWritten)
{
    Unit u;
    u.band("PAP", 35, 35);
    u.band("PAP", 30, 30);
    u.band("VIA", 40, 40);
    TargetAges ages(u.dm.main(), "PAP");
    ages.setYear(2553);
    // Only the PAP bands are listed, by age, so the VIA band is left out.
    ASSERT_EQ(ages.rows().size(), 2u);
    EXPECT_EQ(ages.rows()[1].age, 35);
    // 2553 - 35 = 2518.
    EXPECT_EQ(ages.rows()[1].birthYear, 2518);
    EXPECT_EQ(ages.birthYearCaption(), "เกิดปี พ.ศ.");
    EXPECT_EQ(TargetAges(u.dm.main(), "VIA").birthYearCaption(), "ปี พ.ศ.เกิด");

    struct Case {
        const char *age;
        TargetAges::SaveOutcome outcome;
    };
    // Empty, blank, non-digit and negative texts give NoAge. An age that PAP already has gives
    // AgeTaken.
    for (const Case &c : std::vector<Case>{{"", TargetAges::SaveOutcome::NoAge},
                                           {"  ", TargetAges::SaveOutcome::NoAge},
                                           {"3x", TargetAges::SaveOutcome::NoAge},
                                           {"-4", TargetAges::SaveOutcome::NoAge},
                                           {"35", TargetAges::SaveOutcome::AgeTaken}}) {
        ages.add();
        ages.setAgeText(c.age);
        EXPECT_EQ(ages.save(), c.outcome) << c.age;
        // A refused save stays in editing, so cancel ends it before the next case.
        EXPECT_TRUE(ages.editing());
        ages.cancel();
    }
    EXPECT_EQ(u.rows("SELECT COUNT(*) FROM pap_age"), 3);

    ages.add();
    ages.setAgeText(" 41 ");
    ages.setDescText("อายุ 41 ปี");
    // A new band is saved with the trimmed age, TO_AGE left NULL and the typed description.
    ASSERT_EQ(ages.save(), TargetAges::SaveOutcome::Saved);
    EXPECT_EQ(u.rows("SELECT COUNT(*) FROM pap_age WHERE TR_TYPE = 'PAP' AND FROM_AGE = 41 AND TO_AGE IS NULL "
                     "AND AGE_DESC = 'อายุ 41 ปี'"),
              1);
    EXPECT_EQ(ages.ageText(), "41");
    // 2553 - 41 = 2512.
    EXPECT_EQ(ages.rows()[size_t(ages.current())].birthYear, 2512);

    // An edit keeps its own age; the VIA row of the same age is another kind's.
    ASSERT_TRUE(ages.edit());
    ages.setAgeText("40");
    // The move to 40 is saved although a VIA row has age 40, because taken ages are checked within
    // one kind.
    ASSERT_EQ(ages.save(), TargetAges::SaveOutcome::Saved);
    EXPECT_EQ(u.rows("SELECT COUNT(*) FROM pap_age WHERE FROM_AGE = 40"), 2);
    EXPECT_EQ(ages.deleteQuestion(), "ยืนยันการลบข้อมูล 40");
    ages.remove();
    // remove deletes only the PAP row of age 40, and the VIA row stays.
    EXPECT_EQ(u.rows("SELECT COUNT(*) FROM pap_age WHERE FROM_AGE = 40"), 1);
    EXPECT_EQ(u.rows("SELECT COUNT(*) FROM pap_age WHERE TR_TYPE = 'PAP'"), 2);
}
