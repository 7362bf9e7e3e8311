/*
 * Tests the window for smears taken elsewhere, stored in pap2_tran. SmearElsewhere goes through
 * add, set, setBoxText, identityExit, save, load and edit against the database, while a
 * ScriptedServices screen records the messages shown, the questions asked and the histories
 * opened. Checks on save run in a fixed order, refuse with the index of the failing check and
 * write nothing. Saving fills the unit's code, the in-area mark from pop_tran, and the number from
 * the Pap counter. ElsewhereLookup is tested separately on rows inserted directly.
 */
#include "core/app/datamod.h"
#include "core/pap/smearelsewhere.h"

#include "support/scriptedservices.h"
#include "support/testdata.h"
#include "support/visitdates.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tavek;

namespace {

const QString kWoman = QStringLiteral("1101700203476"); // passes the check digit

struct Screen : test::ScriptedServices {};

// Each Unit takes its stamp clock from its own screen and replaces pap_age with a single PAP row,
// from 35 to 35.
struct Unit : test::RegisteredUnit {
    Screen screen;
    SmearElsewhere smear{dm, screen};
    Unit()
    {
        // The lambda reads screen.clock each time a stamp is made, so stamps follow whatever the
        // screen's clock holds at that moment.
        dm.setStampInputs({[this] { return screen.clock; }, kMachine, QStringLiteral("/opt/tavek/")});
        dm.ExecSql("DELETE FROM pap_age");
        dm.ExecSql("INSERT INTO pap_age (TR_TYPE, FROM_AGE, TO_AGE) VALUES ('PAP', 35, 35)");
    }
    int count(const QString &sql) { return dm.main().scalar(sql).toInt(); }
    // Starts a new record with add() and fills every field the save checks, so any single change
    // in a test below is the only fault.
    void fillValid(const QString &idNo = kWoman)
    {
        smear.add();
        for (const auto &[c, v] : std::initializer_list<std::pair<const char *, QVariant>>{
                 {"HOSPITAL_NAME", "คลินิกเอกชน"}, {"LAW_AREA_CODE", "500101"}, {"AREA_CODE", "500101"}, {"FIRST_NAME", "สมศรี"},
                 {"LAST_NAME", "ใจดี"}, {"BIRTH_YEAR", "2518"}, {"AGE", 35}})
            smear.set(QString::fromLatin1(c), v);
        smear.set("ID_NO", idNo);
    }
};

} // namespace

TEST(SmearElsewhere, EachCheckRefusesInItsOrderAndWritesNothing)
{
    using Change = std::function<void(Unit &)>;
    // Each Change copies the column and the value into its closure, so the case can run after this
    // expression has ended.
    const auto set = [](const char *c, QVariant v) { return Change([c, v](Unit &u) { u.smear.set(c, v); }); };
    struct Case {
        int row;
        Change change;
        QString message;
    };
    // row is the index of the check expected to refuse. Both 201 and -1 hit check 8, so each lies
    // outside the accepted age range. A blank BIRTH_YEAR is refused last, at 10, even though AGE
    // is still set.
    const std::vector<Case> cases = {
        {0, set("BIRTH_DAY", "31"), "วันเดือนปีเกิดไม่ถูกต้อง  โปรดตรวจสอบ"},
        {1, set("HOSPITAL_NAME", "  "), "โปรดระบุหน่วยป้ายเสมียร์"},
        {2, set("LAW_AREA_CODE", ""), "โปรดระบุที่อยู่ทะเบียนบ้าน"},
        {3, set("AREA_CODE", " "), "โปรดระบุที่อยู่ถาวร"},
        {4, set("ID_NO", "110170020347"), "โปรดระบุเลขประจำตัวประชาชน"},
        {5, set("FIRST_NAME", ""), "โปรดระบุชื่อ"},
        {6, set("LAST_NAME", " "), "โปรดระบุนามสกุล"},
        {7, set("AGE", QVariant()), "โปรดระบุอายุหรือวันเดือนปีเกิด"},
        {8, set("AGE", 201), "โปรดระบุอายุหรือวันเดือนปีเกิดที่ถูกต้อง"},
        {8, set("AGE", -1), "โปรดระบุอายุหรือวันเดือนปีเกิดที่ถูกต้อง"},
        {9, [](Unit &u) { u.smear.setBoxText(SmearElsewhere::Result, "ผิดปกติ"); u.smear.set("RESULT_TEXT", " "); },
         "โปรดระบุผลผิดปกติ"},
        {10, set("BIRTH_YEAR", " "), "โปรดระบุอายุหรือวันเดือนปีเกิด"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // A fresh Unit per case means a refused save cannot leave rows or edit state behind for
        // the next case.
        Unit u;
        u.fillValid();
        // This is set in every case, but only case 0 adds day 31. The other cases therefore show
        // that a month without a day passes the date check.
        u.smear.set("BIRTH_MONTH", "2"); // a 31st of February is the first refusal
        c.change(u);
        // Cleared so that shown holds only what the save itself said.
        u.screen.shown.clear();
        const SaveOutcome outcome = u.smear.save();
        ASSERT_TRUE(outcome.refusal.has_value());
        EXPECT_EQ(outcome.refusal->row, c.row);
        EXPECT_EQ(outcome.refusal->text, c.message);
        // The refusal is shown exactly once, the record stays in Insert and pap2_tran stays empty.
        EXPECT_EQ(u.screen.shown, QStringList{c.message});
        EXPECT_EQ(u.smear.state(), EditState::Insert);
        EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap2_tran"), 0);
    }
}

// The date of the visit: never after today nor before her birth.
TEST(SmearElsewhere, TheVisitDateIsNeverAfterTodayNorBeforeHerBirth)
{
    Unit u;
    // The fill callback makes each attempt start from a record that is valid apart from
    // OBTAIN_DATE.
    test::expectVisitDateRule(u.smear, u.dm.main(), [&] { u.fillValid(); }, "OBTAIN_DATE", u.screen.shown,
                              "โปรดระบุวันที่ป้ายเสมียร์ที่ไม่เกินวันนี้", "โปรดระบุวันที่ป้ายเสมียร์ตั้งแต่วันเกิดของผู้รับบริการ");
}

TEST(SmearElsewhere, AnAbnormalResultNeedsItsTextAndAnotherResultDropsIt)
{
    Unit u;
    u.fillValid();
    // A new record starts with RESULT_FLAG "U" and a locked RESULT_TEXT.
    EXPECT_EQ(u.smear.text("RESULT_FLAG"), QStringLiteral("U"));
    EXPECT_TRUE(u.smear.isReadOnly("RESULT_TEXT"));
    u.smear.setBoxText(SmearElsewhere::Result, "ผิดปกติ");
    EXPECT_FALSE(u.smear.isReadOnly("RESULT_TEXT"));
    u.smear.set("RESULT_TEXT", "ASC-US");
    // Choosing another result locks the text again and clears the "ASC-US" typed earlier.
    u.smear.setBoxText(SmearElsewhere::Result, "ไม่ทราบผล");
    EXPECT_TRUE(u.smear.isReadOnly("RESULT_TEXT"));
    EXPECT_TRUE(u.smear.text("RESULT_TEXT").isEmpty());
    ASSERT_TRUE(u.smear.save().saved);
    // COALESCE prints NULL as "-", so "U|-" shows that the text was stored as NULL.
    EXPECT_EQ(u.dm.main().scalar("SELECT RESULT_FLAG || '|' || COALESCE(RESULT_TEXT, '-') FROM pap2_tran").toString(),
              QStringLiteral("U|-"));

    // Entering edit applies the rule to what was stored.
    u.dm.ExecSql("UPDATE pap2_tran SET RESULT_FLAG = 'N', RESULT_TEXT = 'left over'");
    ASSERT_TRUE(u.smear.load(u.smear.text("TR_NO")));
    ASSERT_TRUE(u.smear.edit());
    EXPECT_TRUE(u.smear.text("RESULT_TEXT").isEmpty());
    u.smear.setBoxText(SmearElsewhere::Result, "ผิดปกติ");
    u.smear.set("RESULT_TEXT", "HSIL");
    ASSERT_TRUE(u.smear.save().saved);
    // An abnormal result is stored with flag "A".
    EXPECT_EQ(u.dm.main().scalar("SELECT RESULT_FLAG || '|' || RESULT_TEXT FROM pap2_tran").toString(), QStringLiteral("A|HSIL"));
}

TEST(SmearElsewhere, TheUnitsCodeKeepsTheInAreaMarkAndRefreshesTheRegister)
{
    Unit u;
    // She is registered under the unit's own code, S5063.
    u.dm.ExecSql("INSERT INTO pop_tran (ID_NO, HOSPITAL_CODE, FIRST_NAME, LAST_NAME, BIRTH_YEAR, LAW_AREA_CODE, AREA_CODE) "
                 "VALUES (?, 'S5063', 'สมศรี', 'เดิม', '2518', '500101', '500101')",
                 {kWoman});
    u.smear.add();
    // add() fills HOSPITAL_CODE with the unit's code before anything is typed.
    EXPECT_EQ(u.smear.text("HOSPITAL_CODE"), QStringLiteral("S5063"));
    EXPECT_EQ(u.smear.text("ID_NO_VALID"), QStringLiteral("N"));
    // Kept so it can be compared with the number the save hands out.
    const QString provisional = u.smear.text("TR_NO");
    u.smear.set("ID_NO", kWoman);
    u.smear.identityExit();
    // Her register row sets INAREA_HOS to "Y". AGE comes from BIRTH_YEAR 2518 against the clock's
    // year 2553: 2553 - 2518 = 35.
    EXPECT_EQ(u.smear.text("INAREA_HOS"), QStringLiteral("Y"));
    EXPECT_EQ(u.smear.text("AGE").toInt(), 35);
    u.smear.set("HOSPITAL_NAME", "คลินิกเอกชน");
    u.smear.set("LAST_NAME", "ใหม่");
    ASSERT_TRUE(u.smear.save().saved);
    EXPECT_EQ(u.dm.main().scalar("SELECT INAREA_HOS || '|' || HOSPITAL_CODE || '|' || ID_NO_VALID FROM pap2_tran").toString(),
              QStringLiteral("Y|S5063|N"));
    // The save also writes the changed last name back into her register row.
    EXPECT_EQ(u.dm.main().scalar("SELECT LAST_NAME FROM pop_tran").toString(), QStringLiteral("ใหม่"));
    // Stored under the number the save handed out, from the Pap smears' counter.
    EXPECT_EQ(u.dm.main().scalar("SELECT TR_NO FROM pap2_tran").toString(), u.smear.text("TR_NO"));
    // Only the part after the first 14 characters may change between the provisional number and
    // the saved one.
    EXPECT_EQ(u.smear.text("TR_NO").left(14), provisional.left(14));
    EXPECT_FALSE(u.dm.main().scalar("SELECT PAP_NO FROM pap_init").toString().isEmpty());

    // A saved record of a woman who is not in the register carries no mark.
    const QString other = QStringLiteral("3100600123456");
    // fillValid calls add() again, so this starts a second record.
    u.fillValid(other);
    u.smear.identityExit();
    ASSERT_TRUE(u.smear.save().saved);
    // An empty string after COALESCE means INAREA_HOS was stored as NULL.
    EXPECT_EQ(u.dm.main().scalar("SELECT COALESCE(INAREA_HOS, '') FROM pap2_tran WHERE ID_NO = ?", {other}).toString(), QString());

    // An older record without the unit's code takes it at its next save.
    u.dm.ExecSql("UPDATE pap2_tran SET HOSPITAL_CODE = NULL, INAREA_HOS = NULL WHERE ID_NO = ?", {kWoman});
    const QString first = u.dm.main().scalar("SELECT TR_NO FROM pap2_tran WHERE ID_NO = ?", {kWoman}).toString();
    ASSERT_TRUE(u.smear.load(first));
    ASSERT_TRUE(u.smear.edit());
    // The save runs with no field changed and still fills both columns.
    ASSERT_TRUE(u.smear.save().saved);
    EXPECT_EQ(u.dm.main().scalar("SELECT INAREA_HOS || '|' || HOSPITAL_CODE FROM pap2_tran WHERE TR_NO = ?", {first}).toString(),
              QStringLiteral("Y|S5063"));
}

// The number of a saved record corrected in an edit: the register's data of
// the new number is taken, what it lacks stays as saved.
TEST(SmearElsewhere, ACorrectedNumberTakesTheRegisterAndKeepsWhatItLacks)
{
    // The unknown number keeps the saved names and gets no mark. The registered one takes her
    // register's first and last name and the "Y" mark.
    const QString registered = QStringLiteral("3100100123456"), unknown = QStringLiteral("3100100654321");
    const std::pair<QString, const char *> cases[] = {
        {unknown, "สมศรี|ใจดี|12|500101|"},
        {registered, "มาลี|สุขใจ|12|500101|Y"},
    };
    for (const auto &[idNo, expected] : cases) {
        SCOPED_TRACE(expected);
        Unit u;
        // Her register row has no address or area codes, so ADDRESS "12" and LAW_AREA_CODE
        // "500101" must stay as saved.
        u.dm.ExecSql("INSERT INTO pop_tran (ID_NO, HOSPITAL_CODE, FIRST_NAME, LAST_NAME, BIRTH_YEAR) "
                     "VALUES (?, 'S5063', 'มาลี', 'สุขใจ', '2520')",
                     {registered});
        u.fillValid();
        u.smear.set("ADDRESS", "12");
        ASSERT_TRUE(u.smear.save().saved);
        const QString trNo = u.smear.text("TR_NO");
        // Edits the record just saved, still open in the window.
        ASSERT_TRUE(u.smear.edit());
        u.smear.set("ID_NO", idNo);
        u.smear.identityExit();
        const SaveOutcome outcome = u.smear.save();
        // Streams the refusal text, if any, so a failed save says why.
        ASSERT_TRUE(outcome.saved) << (outcome.refusal ? outcome.refusal->text.toStdString() : "");
        EXPECT_EQ(u.dm.main()
                      .scalar("SELECT FIRST_NAME || '|' || LAST_NAME || '|' || ADDRESS || '|' || LAW_AREA_CODE || '|' || "
                              "COALESCE(INAREA_HOS, '') FROM pap2_tran WHERE TR_NO = ? AND ID_NO = ?",
                              {trNo, idNo})
                      .toString(),
                  QString::fromUtf8(expected));
    }
}

TEST(SmearElsewhere, ASmearHereThisYearOnlySparesTheDeathWarning)
{
    for (const bool smearHere : {false, true}) {
        SCOPED_TRACE(smearHere);
        Unit u;
        // The register marks her dead, with a death date in 2552.
        u.dm.ExecSql("INSERT INTO pop_tran (ID_NO, HOSPITAL_CODE, FIRST_NAME, LAST_NAME, BIRTH_YEAR, DEAD_FLAG, DEAD_DAY, "
                     "DEAD_MONTH, DEAD_YEAR) VALUES (?, 'S5063', 'สมศรี', 'ใจดี', '2518', 'Y', '1', '2', '2552')",
                     {kWoman});
        if (smearHere)
            u.dm.ExecSql("INSERT INTO pap_tran (TR_NO, ID_NO, OBTAIN_DATE) VALUES ('P1', ?, '2010-01-04 00:00:00')", {kWoman});
        u.smear.add();
        u.smear.set("ID_NO", kWoman);
        u.smear.identityExit();
        // Neither run asks a question after her number is taken.
        EXPECT_TRUE(u.screen.asked.isEmpty()); // no duplicate window
        // The warning is found by a word it contains: one warning without a visit here, none with
        // one.
        EXPECT_EQ(u.screen.shown.filter(QStringLiteral("เสียชีวิต")).size(), smearHere ? 0 : 1);
        // Her first name is taken from the register in both runs.
        EXPECT_EQ(u.smear.text("FIRST_NAME"), QStringLiteral("สมศรี"));
    }
}

TEST(SmearElsewhere, LookUpByNamesAndDatesWithItsResultTexts)
{
    Unit u;
    // T1 and T4 are dated 5 March at 00:00 and T3 at 23:00 the same day, while T2 is dated 4
    // March. T4's first name holds a literal "%".
    u.dm.ExecSql("INSERT INTO pap2_tran (TR_NO, FIRST_NAME, LAST_NAME, OBTAIN_DATE, HOSPITAL_NAME, RESULT_FLAG, RESULT_TEXT, "
                 "INAREA_HOS, AGE) VALUES "
                 "('T1', 'สมศรี', 'ใจดี', '2010-03-05 00:00:00', 'คลินิก', 'A', 'HSIL', 'Y', 35), "
                 "('T2', 'สมใจ', 'ดีมาก', '2010-03-04 00:00:00', 'คลินิก', 'N', NULL, NULL, 40), "
                 "('T3', 'มาลี', 'ใจดี', '2010-03-05 23:00:00', 'คลินิก', 'U', NULL, NULL, 45), "
                 "('T4', 'ส%', 'x', '2010-03-05 00:00:00', 'คลินิก', NULL, NULL, NULL, NULL)");
    ElsewhereLookup lookup(u.dm);
    // A one-day range on 5 March whose dates were not chosen by the user.
    ElsewhereConditions today{{}, {}, QDate(2010, 3, 5), QDate(2010, 3, 5), false};
    QStringList numbers;
    for (const ElsewhereRow &r : lookup.search(today))
        numbers << r.trNo;
    // T3 at 23:00 is included, so the end date covers its whole day. T2 on 4 March is left out.
    EXPECT_EQ(numbers, (QStringList{"T1", "T3", "T4"}));
    ElsewhereConditions names{QStringLiteral("สม"), {}, {}, {}, true};
    const auto rows = lookup.search(names, ElsewhereLookup::Column::Name);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].trNo, QStringLiteral("T1"));
    // An abnormal result shows its text after " : ". INAREA_HOS "Y" gives "Pop". Maroon marks the
    // abnormal row and Blue the normal one.
    EXPECT_EQ(rows[0].result, QStringLiteral("ผลผิดปกติ : HSIL"));
    EXPECT_EQ(rows[0].isPop, QStringLiteral("Pop"));
    EXPECT_EQ(rows[0].colour, ElsewhereRow::Colour::Maroon);
    EXPECT_EQ(rows[1].result, QStringLiteral("ผลปกติ"));
    EXPECT_EQ(rows[1].colour, ElsewhereRow::Colour::Blue);
    // A typed "%" is a letter, not a pattern.
    ElsewhereConditions percent{QStringLiteral("ส%"), {}, {}, {}, true};
    EXPECT_EQ(lookup.search(percent).size(), 1u);
    ElsewhereConditions last{{}, QStringLiteral("ใจ"), {}, {}, true};
    // T1 and T3 have "ใจดี" as their last name, while T2's "ดีมาก" does not contain "ใจ".
    EXPECT_EQ(lookup.search(last).size(), 2u);
    // A name from the opening dates searches every date; dates the user set stay.
    ElsewhereConditions byName = today;
    byName.firstName = QStringLiteral("สม");
    // With datesChosen false the opening dates are dropped for a name search, so T2 from 4 March
    // is found as well.
    EXPECT_EQ(lookup.search(byName).size(), 2u);
    byName.datesChosen = true;
    // Once the dates count as chosen, only T1 is both on 5 March and matches the name.
    EXPECT_EQ(lookup.search(byName).size(), 1u);
}

// This window records a smear, not a screening here: her number opens no history.
TEST(SmearElsewhere, TakingHerNumberOpensNoHistory)
{
    Unit u;
    u.smear.add();
    u.smear.set("ID_NO", kWoman);
    u.smear.identityExit();
    EXPECT_EQ(u.smear.text("ID_NO"), kWoman);
    EXPECT_TRUE(u.screen.histories.isEmpty());
}
