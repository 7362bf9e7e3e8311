/*
 * Tests for PapVisit, the Pap smear visit form, driven through a Unit fixture whose scripted
 * screen answers questions and records every message shown, question asked, history opened and
 * number printed. Each test builds a fresh Unit, starts or loads a visit, sets fields and presses
 * actions such as save, edit, remove, enrol or the field-exit handlers. It then checks both what
 * the screen recorded and the rows left in pap_tran, pap_tr, pap_lab, pop_tran and the pap_init
 * counter. The fixture ties the visit's clock to the screen's clock and seeds the code tables that
 * the checks look up.
 */
#include "core/app/datamod.h"
#include "core/pap/papvisit.h"
#include "core/population/idnumber.h"

#include "support/scriptedservices.h"
#include "support/testdata.h"
#include "support/visitdates.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tavek;

namespace {

// Default number for every visit that fillValid fills; 1101700203477, which differs only in the
// last digit, is used below as the number that fails the check digit.
const QString kWoman = QStringLiteral("1101700203476"); // passes the check digit

// Answers the rules' questions as a script says and records what was shown.
struct Screen : test::ScriptedServices {};

// Fixture for one registered unit. Members are built in declaration order, so screen exists before
// visit is constructed with references to it and to the base's dm.
struct Unit : test::RegisteredUnit {
    Screen screen;
    PapVisit visit{dm, screen};
    Unit()
    {
        // The stamp clock reads screen.clock through this lambda at call time, so a test that
        // moves u.screen.clock before add() moves the visit's notion of today.
        dm.setStampInputs({[this] { return screen.clock; }, kMachine, QStringLiteral("/opt/tavek/")});
        // N1 and K1 carry identity numbers, while N2 and K2 have none; that gap is what cases 22
        // and 24 rely on. N1's number reappears as PERFORM_ID_NO once codeChanged runs. C1 is the
        // cytology unit that fillValid sends to.
        dm.ExecSql("INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC, ID_PARENT, ID_NO) VALUES "
                   "('PER_CODE', 'N1', 'สมใจ พยาบาล', '1', '3500100012345'), ('PER_CODE', 'N2', 'ไม่มีเลข', '1', NULL), "
                   "('KEYIN', 'K1', 'ผู้บันทึก', NULL, '3500100012346'), ('KEYIN', 'K2', 'ไม่มีเลข', NULL, NULL), "
                   "('CELL', 'C1', 'หน่วยเซลล์วิทยา', NULL, NULL)");
        // Target ages are replaced by exactly 35 and 40, so a woman aged 34 falls outside the
        // target group and 35 or 40 falls inside.
        dm.ExecSql("DELETE FROM pap_age");
        dm.ExecSql("INSERT INTO pap_age (TR_TYPE, FROM_AGE, TO_AGE) VALUES ('PAP', 35, 35), ('PAP', 40, 40)");
    }
    // Reads the first column of the first row as an int, so each call is meant for a COUNT(*)
    // query.
    int count(const QString &sql) { return dm.main().scalar(sql).toInt(); }
    // A visit every check accepts.
    void fillValid(const QString &idNo = kWoman)
    {
        // add() opens a new visit in Insert state before any field is set. ID_NO is set after the
        // rest, and codeChanged is fired for the two code fields so their dependent fields are
        // filled as if typed. Ticking specimen row 0 gives the single specimen that case 32
        // removes.
        visit.add();
        for (const auto &[c, v] : std::initializer_list<std::pair<const char *, QVariant>>{
                 {"LAW_AREA_CODE", "500101"}, {"AREA_CODE", "500101"}, {"TITLE_CODE", "01"}, {"FIRST_NAME", "สมศรี"},
                 {"LAST_NAME", "ใจดี"}, {"BIRTH_YEAR", "2518"}, {"AGE", 35}, {"PATENT_CODE", "01"},
                 {"PERFORM_CODE", "N1"}, {"USER_UPDATE", "K1"}, {"LMP", "2010-02-20"}, {"LAB_SHORT", "C1"}})
            visit.set(QString::fromLatin1(c), v);
        visit.set("ID_NO", idNo);
        visit.codeChanged("TITLE_CODE");
        visit.codeChanged("PERFORM_CODE");
        visit.tick("SPECIMEN", 0, true);
    }
    // Returns the index of the first detail row of that type that needs a note when ticked, or -1
    // when none does; cases 31 and 33 tick that row and leave its note empty.
    int lockedRow(const char *type)
    {
        const auto &rows = visit.detailSet(type)->rows;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].lockNote)
                return int(i);
        return -1;
    }
};

} // namespace

// Each case applies one change to an otherwise valid visit. The expected refusal row is the order
// number of that check in save, and the message must match exactly, including trailing and doubled
// spaces.
TEST(PapVisit, EachCheckRefusesWithItsMessageAndWritesNothing)
{
    using Change = std::function<void(Unit &)>;
    // Both helpers wrap a single field or box change in a Change. They capture the literal pointer
    // and the value by copy, so the lambdas stay valid after the helper returns.
    const auto set = [](const char *c, QVariant v) { return Change([c, v](Unit &u) { u.visit.set(c, v); }); };
    const auto box = [](PapVisit::Box b, const char *t) { return Change([b, t](Unit &u) { u.visit.setBoxText(b, QString::fromUtf8(t)); }); };
    struct Case {
        int row;
        Change change;
        QString message;
    };
    // Boundaries traced in other tests: AGE 201 is refused while 200 is saved. A previous Pap date
    // of 2003-12-31 is refused while 2004-01-01 is saved. LMP 2010-03-06 falls after the default
    // smear day of 5 March 2010. Row 5 uses a twelve-digit number, and row 13 a full-length number
    // that save refuses outright.
    const std::vector<Case> cases = {
        {1, set("HOSPITAL_CODE", ""), "โปรดระบุหน่วยป้ายเสมียร์"},
        {2, set("LAW_AREA_CODE", ""), "โปรดระบุที่อยู่ทะเบียนบ้าน"},
        {3, set("TITLE_CODE", ""), "โปรดระบุคำนำหน้าชื่อ"},
        {4, set("AREA_CODE", ""), "โปรดระบุที่อยู่ถาวร"},
        {5, set("ID_NO", "110170020347"), "โปรดระบุเลขประจำตัวประชาชน"},
        {6, set("FIRST_NAME", "  "), "โปรดระบุชื่อ"},
        {7, set("LAST_NAME", ""), "โปรดระบุนามสกุล"},
        {8, set("AGE", QVariant()), "โปรดระบุอายุหรือวันเดือนปีเกิด"},
        {9, set("AGE", 201), "โปรดระบุอายุหรือวันเดือนปีเกิดที่ถูกต้อง"},
        {10, set("BIRTH_YEAR", ""), "โปรดระบุอายุหรือวันเดือนปีเกิด"},
        {11, set("AGE", 0), "โปรดระบุวันเดือนปีเกิด/อายุที่ถูกต้อง"},
        {12, set("PATENT_CODE", ""), "โปรดระบุสิทธิการรักษา"},
        {13, set("ID_NO", "1111111111111"), "เลขบัตรประชาชนนี้ไม่สามารถบันทึกได้  โปรดตรวจสอบ"},
        {14, box(PapVisit::Reason, "2 : เหตุผลอื่น ระบุ"), "โปรดระบุรหัสเหตุผลที่ผู้ป่วยมาตรวจ Pap smear"},
        {15, box(PapVisit::Reason, "3"), "โปรดเลือก 1 : Checkup Screening หรือ 2 : เหตุผลอื่น เท่านั้น"},
        {16, box(PapVisit::EarlierVia, "x"), "โปรดเลือก 1 : ไม่เคย หรือ 2 : เคย เท่านั้น"},
        {17, box(PapVisit::Lmp, "x"), "โปรดเลือก 1 : ระบุวันที่ได้ หรือ 2 : จำไม่ได้ หรือ 3 : หมดประจำเดือนแล้ว เท่านั้น"},
        {18, box(PapVisit::PrevPap, "x"), "โปรดเลือก 1 : ผลเซลล์วิทยา หรือ 2 : ผลชิ้นเนื้อ หรือ 3 : ไม่มี เท่านั้น"},
        {19, box(PapVisit::EarlierVia, "2 : เคย"), "โปรดระบุวันที่รับบริการคัดกรองด้วย VIA"},
        {20, [](Unit &u) { u.visit.setBoxText(PapVisit::EarlierVia, "2 : เคย"); u.visit.set("VIA_YEAR", "2552"); },
         "โปรดระบุการรักษาจากการคัดกรองด้วย VIA"},
        {21, [](Unit &u) { u.visit.set("PERFORM_CODE", ""); u.visit.codeChanged("PERFORM_CODE"); }, "โปรดระบุผู้ทำสเมียร์ "},
        {22, [](Unit &u) { u.visit.set("PERFORM_CODE", "N2"); u.visit.set("PERFORM_ID_NO", ""); },
         "โปรดระบุเลขประจำตัวประชาชนและตำแหน่งของผู้ป้ายเสมียร์"},
        {23, set("USER_UPDATE", ""), "โปรดระบุผู้บันทึก "},
        {24, set("USER_UPDATE", "K2"), "โปรดระบุเลขประจำตัวประชาชนของผู้บันทึก"},
        {25, set("LMP", QVariant()), "โปรดระบุ LMP Date"},
        {26, [](Unit &u) { u.visit.setBoxText(PapVisit::Lmp, "3 : หมดประจำเดือนแล้ว"); }, "โปรดระบุจำนวนปีที่หมดประจำเดือนแล้ว"},
        {27, set("LMP", "2010-03-06"), "วันที่ LMP ไม่สอดคล้องกับวันป้ายเสมียร์"},
        {28, [](Unit &u) { u.visit.setBoxText(PapVisit::PrevPap, "1"); u.visit.leaveBox(PapVisit::PrevPap); u.visit.set("PREV_PAP_DATE", "2010-03-06"); },
         "โปรดระบุวันที่ตรวจ Pap Smear ครั้งสุดท้ายใน 5 ปี ที่ถูกต้อง"},
        {29, [](Unit &u) { u.visit.setBoxText(PapVisit::PrevPap, "1"); u.visit.leaveBox(PapVisit::PrevPap); u.visit.set("PREV_PAP_DATE", "2003-12-31"); },
         "โปรดระบุวันที่ตรวจ Pap Smear ครั้งสุดท้ายใน 5 ปี ที่ถูกต้อง"},
        {30, set("LAB_SHORT", ""), "โปรดระบุหน่วยเซลล์ฯที่ต้องการส่ง "},
        {31, [](Unit &u) { u.visit.tick("SPECIMEN", u.lockedRow("SPECIMEN"), true); }, "โปรดระบุหมายเหตุของชนิดตัวอย่างที่ป้าย"},
        {32, [](Unit &u) { u.visit.tick("SPECIMEN", 0, false); }, "โปรดระบุชนิดตัวอย่างที่ป้ายอย้างน้อยหนึ่งตัวอย่าง"},
        {33, [](Unit &u) { u.visit.tick("TREAT", u.lockedRow("TREAT"), true); }, "โปรดระบุหมายเหตุของ Treatment"},
    };
    // Every case gets its own Unit, so no field, message or row carries over from the case before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        Unit u;
        u.fillValid();
        c.change(u);
        // Messages raised while applying the change, for example by codeChanged, are dropped so
        // only what save itself shows is compared.
        u.screen.shown.clear();
        const SaveOutcome outcome = u.visit.save();
        // Rows 17 and 18 show their message as a warning only: the visit is still written, leaving
        // exactly one pap_tran row.
        if (c.row == 17 || c.row == 18) { // warn and save
            EXPECT_TRUE(outcome.saved);
            EXPECT_EQ(u.screen.shown, QStringList{c.message});
            EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_tran"), 1);
            continue;
        }
        // ASSERT returns from the whole test body, so a case that unexpectedly saves stops the
        // remaining cases.
        ASSERT_TRUE(outcome.refusal.has_value());
        EXPECT_EQ(outcome.refusal->row, c.row);
        EXPECT_EQ(outcome.refusal->text, c.message);
        EXPECT_EQ(u.screen.shown, QStringList{c.message});
        // A refused visit stays editable in Insert state, writes no header or detail rows, and
        // leaves the pap_init counter empty, so no visit number is used up.
        EXPECT_EQ(u.visit.state(), EditState::Insert);
        EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_tran") + u.count("SELECT COUNT(*) FROM pap_tr"), 0);
        EXPECT_EQ(u.dm.main().scalar("SELECT PAP_NO FROM pap_init").toString(), QString());
    }
}

// The date of the visit: never after today nor before her birth.
TEST(PapVisit, TheVisitDateIsNeverAfterTodayNorBeforeHerBirth)
{
    Unit u;
    // The shared rule helper refills the visit through the lambda for each date it tries, then
    // expects the first message for a date after today and the second for a date before her birth.
    test::expectVisitDateRule(u.visit, u.dm.main(), [&] { u.fillValid(); }, "OBTAIN_DATE", u.screen.shown,
                              "โปรดระบุวันที่ป้ายเสมียร์ที่ไม่เกินวันนี้", "โปรดระบุวันที่ป้ายเสมียร์ตั้งแต่วันเกิดของผู้รับบริการ");
}

TEST(PapVisit, AValidVisitIsWrittenWithItsRowsAndAFinalNumber)
{
    Unit u;
    u.fillValid();
    u.visit.set("LAST_NAME", "O'Neil \"ใจ\"");
    u.visit.set("AGE", 200); // the upper bound is accepted
    u.visit.setBoxText(PapVisit::PrevPap, "1");
    u.visit.leaveBox(PapVisit::PrevPap);
    u.visit.set("PREV_PAP_DATE", "2004-01-01"); // six calendar years: accepted
    u.visit.setNote("SPECIMEN", 0, "ป้ายสองครั้ง");
    // The number is read before save so it can be compared with the one the save finally assigns.
    const QString provisional = u.visit.text("TR_NO");
    const SaveOutcome outcome = u.visit.save();
    ASSERT_TRUE(outcome.saved) << (outcome.refusal ? outcome.refusal->text.toStdString() : "");
    const QString trNo = u.visit.text("TR_NO");
    EXPECT_EQ(trNo, provisional); // no other number was taken meanwhile
    EXPECT_TRUE(trNo.startsWith("S5063-00000001-"));
    EXPECT_EQ(u.visit.state(), EditState::Browse);
    EXPECT_EQ(u.dm.main().scalar("SELECT LAST_NAME FROM pap_tran WHERE TR_NO = ?", {trNo}).toString(), QStringLiteral("O'Neil \"ใจ\""));
    // Five one-letter codes are joined in column order, so one comparison covers them all. The C
    // in PREV_PAP_CODE follows from box text "1" set on PrevPap above.
    EXPECT_EQ(u.dm.main().scalar("SELECT ID_NO_VALID || PREV_PAP_CODE || CHECKUP_SCR || VIA_FLAG || LMP_CODE FROM pap_tran").toString(),
              QStringLiteral("YCSND"));
    EXPECT_EQ(u.dm.main().scalar("SELECT PERFORM_ID_NO FROM pap_tran").toString(), QStringLiteral("3500100012345"));
    // One pap_tr row is written for each item of the three detail types in id_pap, whether ticked
    // or not.
    EXPECT_EQ(u.dm.main().scalar("SELECT COUNT(*) FROM pap_tr WHERE TR_NO = ?", {trNo}).toInt(),
              u.count("SELECT COUNT(*) FROM id_pap WHERE ID_TYPE IN ('SPECIMEN', 'TREAT', 'CTRL_CH')"));
    // Only the ticked specimen row is expected to carry the note typed for row 0.
    EXPECT_EQ(u.dm.main().scalar("SELECT TR_NOTE FROM pap_tr WHERE SELECT_FLAG = 'Y'").toString(), QStringLiteral("ป้ายสองครั้ง"));
    // A new visit is printed once, under its final number, without a question.
    EXPECT_EQ(u.screen.printed, QStringList{trNo});
    EXPECT_EQ(u.dm.main().scalar("SELECT PAP_NO FROM pap_init").toString(), QStringLiteral("00000001"));

    // A number that fails only the check digit is kept, flagged "N".
    u.fillValid(QStringLiteral("1101700203477"));
    ASSERT_TRUE(u.visit.save().saved);
    EXPECT_EQ(u.dm.main().scalar("SELECT ID_NO_VALID FROM pap_tran WHERE ID_NO = '1101700203477'").toString(), QStringLiteral("N"));
}

TEST(PapVisit, AFailingWriteLeavesNothingBehind)
{
    Unit u;
    // The register row for the same woman holds a different first name, so a register update that
    // survives a failed write would be visible.
    u.dm.ExecSql("INSERT INTO pop_tran (ID_NO, HOSPITAL_CODE, FIRST_NAME) VALUES (?, 'S5063', 'เดิม')", {kWoman});
    // The trigger aborts every pap_tran insert, so save fails partway through its writes.
    u.dm.ExecSql("CREATE TRIGGER refuse_visit BEFORE INSERT ON pap_tran BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    u.fillValid();
    // A failed write surfaces as a thrown Error. The visit stays in Insert state, no detail rows
    // remain, the register row keeps its old name, and the counter is untouched.
    EXPECT_THROW(u.visit.save(), Error);
    EXPECT_EQ(u.visit.state(), EditState::Insert);
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_tr"), 0);
    EXPECT_EQ(u.dm.main().scalar("SELECT FIRST_NAME FROM pop_tran").toString(), QStringLiteral("เดิม"));
    EXPECT_EQ(u.dm.main().scalar("SELECT PAP_NO FROM pap_init").toString(), QString());
    u.dm.ExecSql("DROP TRIGGER refuse_visit");
    // After the trigger is dropped, the same unsaved visit is written without being filled again.
    EXPECT_TRUE(u.visit.save().saved); // the same pending visit, now written
}

TEST(PapVisit, TheLocalRegisterFollowsOnlyThisUnitsWoman)
{
    // Her register row in this unit marks the visit with INAREA_HOS Y and takes the visit's first
    // name. A row held by another unit leaves INAREA_HOS empty and the row unchanged.
    for (const auto &[unitCode, expected] : {std::pair{"S5063", "Y"}, std::pair{"S0001", ""}}) {
        Unit u;
        u.dm.ExecSql(QStringLiteral("INSERT INTO pop_tran (ID_NO, HOSPITAL_CODE, FIRST_NAME) VALUES (?, ?, 'เดิม')"),
                     {kWoman, QString::fromLatin1(unitCode)});
        u.fillValid();
        ASSERT_TRUE(u.visit.save().saved);
        EXPECT_EQ(u.visit.text("INAREA_HOS"), QString::fromLatin1(expected)) << unitCode;
        EXPECT_EQ(u.dm.main().scalar("SELECT FIRST_NAME FROM pop_tran").toString(),
                  *expected ? QStringLiteral("สมศรี") : QStringLiteral("เดิม"));
    }
}

TEST(PapVisit, AgeAndTargetAcrossTheFiscalYear)
{
    struct Case {
        QDate day;
        const char *birthYear;
        int age;
        const char *budget, *target;
        bool warned;
    };
    // Birth years are Buddhist Era years. On 30 September 2010 (BE 2553), 2553 − 2518 gives 35,
    // which is a target age, and 2553 − 2519 gives 34, which is not and is warned. From 1 October
    // the 2519 birth year yields 35, as the code comment says.
    const Case cases[] = {
        {{2010, 9, 30}, "2518", 35, "B", "Y", false}, // 35 in the calendar year
        {{2010, 9, 30}, "2519", 34, "", "N", true},   // 34 either way
        {{2010, 10, 1}, "2519", 35, "B", "Y", false}, // 35 in the fiscal year that began
    };
    for (const Case &c : cases) {
        Unit u;
        // The clock is moved before add() so the new visit's date and age use that day.
        u.screen.clock = QDateTime(c.day, QTime(9, 0));
        u.visit.add();
        u.visit.set("BIRTH_YEAR", c.birthYear);
        // Leaving the birth year field is what derives AGE and both target flags.
        u.visit.birthYearExit();
        EXPECT_EQ(u.visit.value("AGE").toInt(), c.age) << c.birthYear;
        EXPECT_EQ(u.visit.text("TARGET_BUDGET_FLAG"), QString::fromLatin1(c.budget));
        EXPECT_EQ(u.visit.text("TARGET_FLAG"), QString::fromLatin1(c.target));
        EXPECT_EQ(u.screen.shown.contains("อายุไม่อยู่ในกลุ่มเป้าหมาย"), c.warned);
    }
    Unit u;
    u.visit.add();
    u.visit.ageTyped(40);
    // With the default clock in BE 2553, typing age 40 gives birth year 2553 − 40 = 2513. Since 40
    // is a target age, a target name is set.
    EXPECT_EQ(u.visit.text("BIRTH_YEAR"), QStringLiteral("2513"));
    EXPECT_EQ(u.visit.ageDesc(), QStringLiteral("40*"));
    EXPECT_EQ(u.visit.targetName(), QStringLiteral("เป็นกลุ่มเป้าหมายตามปีงบประมาณ 53"));
}

TEST(PapVisit, ASecondVisitInTheYearAsksAndARepeatIsNotAskedAgain)
{
    Unit u;
    u.dm.ExecSql("INSERT INTO pop_tran (ID_NO, HOSPITAL_CODE, TITLE_CODE, FIRST_NAME, LAST_NAME, BIRTH_YEAR, PATENT_CODE) "
                 "VALUES (?, 'S5063', '01', 'สมศรี', 'ใจดี', '2518', '01')", {kWoman});
    u.fillValid();
    ASSERT_TRUE(u.visit.save().saved);
    const QString first = u.visit.text("TR_NO");

    for (const bool repeat : {true, false}) {
        u.screen.asked.clear();
        u.visit.add();
        u.visit.set("ID_NO", kWoman);
        u.screen.duplicateAnswer = 1;
        u.screen.duplicateChoice = first;
        u.screen.answer = repeat; // "ยืนยันบันทึกเพิ่มเติม" or "พบว่าซ้ำยกเลิก"
        u.visit.identityExit();
        EXPECT_EQ(u.screen.asked, (QStringList{"duplicates", "ท่านต้องการดำเนินต่ออย่างไร"}));
        EXPECT_EQ(u.visit.state(), EditState::Insert);
        // A repeat keeps her number, her register data and INAREA_HOS, and sets repeatIdNo.
        // Declining clears the number and name and leaves no repeat number.
        EXPECT_EQ(u.visit.text("ID_NO"), repeat ? kWoman : QString());
        EXPECT_EQ(u.visit.text("FIRST_NAME"), repeat ? QStringLiteral("สมศรี") : QString());
        EXPECT_EQ(u.visit.text("INAREA_HOS"), repeat ? QStringLiteral("Y") : QString());
        EXPECT_EQ(u.visit.repeatIdNo(), repeat ? kWoman : QString());
    }
    u.visit.cancel(); // clears the repeat
    EXPECT_TRUE(u.visit.repeatIdNo().isEmpty());
    u.visit.add();
    u.visit.set("ID_NO", kWoman);
    u.screen.asked.clear();
    // Answer 2 ends the duplicate step without the follow-up question.
    u.screen.duplicateAnswer = 2;
    u.visit.identityExit();
    EXPECT_EQ(u.screen.asked, QStringList{"duplicates"}); // asked again after the repeat ended
}

TEST(PapVisit, EarlierScreeningsAreOnlyThoseBeforeThisVisit)
{
    Unit u;
    // OLD predates the default smear day and carries PAP_NO 77; LATER falls after it and must be
    // ignored.
    u.dm.ExecSql("INSERT INTO pap_tran (TR_NO, ID_NO, OBTAIN_DATE, PAP_NO) VALUES "
                 "('OLD', ?, '2008-06-01 00:00:00', '77'), ('LATER', ?, '2011-01-01 00:00:00', NULL)", {kWoman, kWoman});
    u.dm.ExecSql("INSERT INTO pap_lab (TR_NO, POS_NEG) VALUES ('OLD', '2')");
    u.dm.ExecSql("INSERT INTO pap_lab_sub (TR_NO, CATE_TYPE, CATE_SUB, SELECT_FLAG) VALUES ('OLD', 'CATE_2', '211', 'Y')");
    u.dm.ExecSql("INSERT INTO via_tran (TR_NO, ID_NO, TR_DATE, VIA_RESULT, CRYO_DATE) VALUES "
                 "('V1', ?, '2009-04-02 00:00:00', '2', '2009-04-02 00:00:00')", {kWoman});
    u.visit.add();
    u.visit.set("ID_NO", kWoman);
    u.visit.identityExit();
    // The earlier smear is shown as its TR_NO followed by its PAP_NO in brackets, and its lab
    // result gives the Abnormal prefix.
    EXPECT_EQ(u.visit.text("PREV_PAP_NO"), QStringLiteral("OLD (77)"));
    EXPECT_TRUE(u.visit.text("PREV_RESULT").startsWith(QStringLiteral("Abnormal  : ")));
    // Finding an earlier smear selects the first item of the PrevPap box.
    EXPECT_EQ(u.visit.boxText(PapVisit::PrevPap), PapVisit::boxItems(PapVisit::PrevPap)[0]);
    // The VIA of 2 April 2009 gives BE year 2009 + 543 = 2552. Its cryotherapy date leads to
    // treatment code 1, whose name comes from the qidviatreat lookup.
    EXPECT_EQ(u.visit.text("VIA_YEAR"), QStringLiteral("2552"));
    EXPECT_EQ(u.visit.text("VIA_TREAT"), QStringLiteral("1"));
    EXPECT_EQ(u.visit.text("VIA_TREAT_NAME"), u.dm.lookup(Lookup::qidviatreat).descOf("1"));
    EXPECT_FALSE(u.visit.text("VIA_TREAT_NAME").isEmpty());
}

TEST(PapVisit, EmbeddedModePrintsFromTheSecondSave)
{
    Unit u;
    u.visit.setEmbedded(true);
    u.fillValid();
    // In embedded mode the unit code is not filled in, so it is set by hand before saving.
    EXPECT_TRUE(u.visit.text("HOSPITAL_CODE").isEmpty()); // the unit is not taken
    u.visit.set("HOSPITAL_CODE", "S5063");
    ASSERT_TRUE(u.visit.save().saved);
    // The first embedded save prints nothing; the save after edit() prints once.
    EXPECT_TRUE(u.screen.printed.isEmpty());
    ASSERT_TRUE(u.visit.edit());
    ASSERT_TRUE(u.visit.save().saved);
    EXPECT_EQ(u.screen.printed.size(), 1);
}

TEST(PapVisit, EditAndDeleteRightsAndWhatADeleteTakes)
{
    Unit u;
    u.fillValid();
    ASSERT_TRUE(u.visit.save().saved);
    const QString trNo = u.visit.text("TR_NO");
    // A lab row that has a receive date but no report date.
    u.dm.ExecSql("INSERT INTO pap_lab (TR_NO, RECEIVE_DATE) VALUES (?, '2010-03-06 00:00:00')", {trNo});
    // Another unit's visit: neither edited nor deleted here.
    u.dm.ExecSql("UPDATE pap_tran SET HOSPITAL_CODE = 'S0001'");
    ASSERT_TRUE(u.visit.load(trNo));
    u.screen.shown.clear();
    // Both actions are refused for another unit's visit, each showing its own message in this
    // order.
    EXPECT_FALSE(u.visit.edit());
    EXPECT_FALSE(u.visit.remove());
    EXPECT_EQ(u.screen.shown, (QStringList{"ไม่สามารถแก้ไขได้.", "ไม่สามารถลบได้."}));
    // Our own again: a slide received but not reported goes with the visit.
    u.dm.ExecSql("UPDATE pap_tran SET HOSPITAL_CODE = 'S5063'");
    ASSERT_TRUE(u.visit.load(trNo));
    EXPECT_TRUE(u.visit.remove());
    // The unreported lab row is deleted together with the header and detail rows.
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_tran") + u.count("SELECT COUNT(*) FROM pap_tr") + u.count("SELECT COUNT(*) FROM pap_lab"), 0);

    // An exported visit with a manual number and a report: the cytology message comes first.
    u.fillValid();
    ASSERT_TRUE(u.visit.save().saved);
    const QString second = u.visit.text("TR_NO");
    // The visit is now exported, numbered by hand and reported at once. Only the cytology message
    // is shown, so that check speaks before any other.
    u.dm.ExecSql("UPDATE pap_tran SET EXPORT_DATE = '2010-03-07 00:00:00', MANUAL_NO = 'M1'");
    u.dm.ExecSql("INSERT INTO pap_lab (TR_NO, REPORT_DATE) VALUES (?, '2010-03-08 00:00:00')", {second});
    ASSERT_TRUE(u.visit.load(second));
    u.screen.shown.clear();
    EXPECT_FALSE(u.visit.remove());
    EXPECT_EQ(u.screen.shown, QStringList{"ไม่สามารถลบได้เนื่องจากมีข้อมูลบันทึกผลทางเซลล์วิทยาแล้ว  โปรดตรวจสอบ"});
}

TEST(PapVisit, EnrolmentInTheLocalRegister)
{
    Unit u;
    u.fillValid();
    ASSERT_TRUE(u.visit.save().saved);
    u.screen.shown.clear();
    // Enrolling a saved visit writes her register row with this unit, her first name and her age.
    u.visit.enrol();
    EXPECT_EQ(u.screen.shown, QStringList{"บันทึกผู้รับบริการเป็นประชากรในพื้นที่เรียบร้อยแล้ว"});
    EXPECT_EQ(u.dm.main().scalar("SELECT HOSPITAL_CODE || '|' || FIRST_NAME || '|' || AGE FROM pop_tran").toString(),
              QStringLiteral("S5063|สมศรี|35"));
    EXPECT_TRUE(u.visit.inLocalRegister());
    // A second enrolment only reports that she is already registered; the row count stays at one.
    u.visit.enrol();
    EXPECT_EQ(u.screen.shown.last(), QStringLiteral("ข้อมูลผู้รับบริการนี้ได้กำหนดให้เป็นประชากรในพื้นที่แล้ว"));
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM pop_tran"), 1);
}

TEST(PapVisit, EarlierViaDateAndFutureDatesAreReported)
{
    struct Case {
        const char *day, *month, *year;
        bool yearLeft;
        const char *message; // empty: accepted
    };
    // An empty message means the date is accepted. The day error's message has a doubled space
    // before its last word, unlike the others. The last two cases fall after the smear's month and
    // year, BE 2553.
    const Case cases[] = {
        {"12", "01", "2553", true, ""},
        {"32", "01", "2552", false, "วันเดือนปีที่รับบริการ VIA  ไม่ถูกต้อง  โปรดตรวจสอบ"},
        {"12", "13", "2552", false, "วันเดือนปีที่รับบริการ VIA ไม่ถูกต้อง  โปรดตรวจสอบ"},
        {"12", "04", "2553", true, "วันเดือนปีที่รับบริการ VIA ไม่ถูกต้อง  โปรดตรวจสอบ"}, // after the smear's month
        {"12", "01", "2554", true, "วันเดือนปีที่รับบริการ VIA ไม่ถูกต้อง  โปรดตรวจสอบ"}, // after the smear's year
    };
    for (const Case &c : cases) {
        Unit u;
        u.visit.add(); // smear on 5 March 2010 (BE 2553)
        u.visit.set("VIA_DAY", c.day);
        u.visit.set("VIA_MONTH", c.month);
        u.visit.set("VIA_YEAR", c.year);
        u.screen.shown.clear();
        // viaPartsExit returns true only when no message is shown; !*c.message turns an empty
        // message into true.
        EXPECT_EQ(u.visit.viaPartsExit(c.yearLeft), !*c.message) << c.day << '/' << c.month << '/' << c.year;
        EXPECT_EQ(u.screen.shown, *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }
    Unit u;
    u.visit.add();
    u.visit.set("LMP", "2010-03-06");
    // An LMP after the smear day is reported when the field is left, but the typed value is not
    // erased.
    u.visit.dateExit("LMP");
    EXPECT_EQ(u.screen.shown, QStringList{"โปรดระบุวันที่ LMP ที่ถูกต้อง"});
    EXPECT_EQ(u.visit.text("LMP"), QStringLiteral("2010-03-06")); // kept
}

TEST(PapVisit, TheRegistersDataIsTakenAsItStandsAndBoxesKeepStrayText)
{
    Unit u;
    // Title code 099 sits outside the title list while its name is stored on the register row.
    u.dm.ExecSql("INSERT INTO pop_tran (ID_NO, HOSPITAL_CODE, TITLE_CODE, TITLE_NAME, FIRST_NAME, BIRTH_YEAR) "
                 "VALUES (?, 'S5063', '099', 'ว่าที่ร.ต.หญิง', 'สมศรี', '2518')", {kWoman});
    // This VIA is dated the day after the default smear day.
    u.dm.ExecSql("INSERT INTO via_tran (TR_NO, ID_NO, TR_DATE, VIA_RESULT) VALUES ('LATER', ?, '2010-03-06 00:00:00', '2')", {kWoman});
    u.visit.add();
    u.visit.set("ID_NO", kWoman);
    u.visit.identityExit();
    EXPECT_EQ(u.visit.text("TITLE_NAME"), QStringLiteral("ว่าที่ร.ต.หญิง")); // a title code outside the list keeps its name
    EXPECT_EQ(u.visit.boxText(PapVisit::EarlierVia), PapVisit::boxItems(PapVisit::EarlierVia)[0]); // a VIA after this smear is not earlier
    // Stray text, including digits outside the box's choices, stays as typed after leaving the
    // box, while boxValid reports it as invalid.
    for (const char *stray : {"ก", "x", "9", "0"}) {
        u.visit.setBoxText(PapVisit::Lmp, QString::fromUtf8(stray));
        u.visit.leaveBox(PapVisit::Lmp);
        EXPECT_EQ(u.visit.boxText(PapVisit::Lmp), QString::fromUtf8(stray));
        EXPECT_FALSE(u.visit.boxValid(PapVisit::Lmp));
    }
}

TEST(PapVisit, ASecondWomanPickedReplacesTheFirstAndIsCheckedHerself)
{
    Unit u;
    const QString second = QStringLiteral("3100100123456");
    // The second woman's register row has NULL address and right of treatment, so leftovers from
    // the first woman would be visible.
    u.dm.ExecSql("INSERT INTO pop_tran (ID_NO, HOSPITAL_CODE, TITLE_CODE, FIRST_NAME, LAST_NAME, BIRTH_DAY, BIRTH_MONTH, "
                 "BIRTH_YEAR, ADDRESS, PATENT_CODE) VALUES "
                 "(?, 'S5063', '01', 'สมศรี', 'ใจดี', '5', '10', '2518', '1', '01'), "
                 "(?, 'S5063', '02', 'มาลี', 'สุขใจ', '1', '2', '2520', NULL, NULL)", {kWoman, second});
    u.dm.ExecSql("INSERT INTO pap_tran (TR_NO, ID_NO, OBTAIN_DATE) VALUES ('EARLIER', ?, '2010-01-10 00:00:00')", {second});
    u.visit.add();
    u.visit.pickWoman(kWoman);
    EXPECT_EQ(u.visit.text("FIRST_NAME"), QStringLiteral("สมศรี"));
    // The second woman has a visit this year: her own duplicate check runs, and
    // none of the first woman's data stays.
    u.screen.asked.clear();
    u.visit.pickWoman(second);
    EXPECT_EQ(u.screen.asked, QStringList{"duplicates"});
    EXPECT_EQ(u.visit.text("FIRST_NAME"), QStringLiteral("มาลี"));
    EXPECT_EQ(u.visit.text("BIRTH_DAY"), QStringLiteral("1"));
    // Empty register values replace the first woman's values rather than leaving them in place.
    EXPECT_TRUE(u.visit.text("ADDRESS").isEmpty());
    EXPECT_TRUE(u.visit.text("PATENT_CODE").isEmpty());
    // Saved, the second woman's register row keeps her own names.
    for (const auto &[c, v] : std::initializer_list<std::pair<const char *, const char *>>{
             {"LAW_AREA_CODE", "500101"}, {"AREA_CODE", "500101"}, {"PATENT_CODE", "01"}, {"PERFORM_CODE", "N1"},
             {"USER_UPDATE", "K1"}, {"LMP", "2010-02-20"}, {"LAB_SHORT", "C1"}})
        u.visit.set(QString::fromLatin1(c), v);
    u.visit.codeChanged("PERFORM_CODE");
    u.visit.tick("SPECIMEN", 0, true);
    // Her title, names and birth year come from her register row, so only the remaining required
    // fields are set before saving.
    ASSERT_TRUE(u.visit.save().saved);
    EXPECT_EQ(u.dm.main().scalar("SELECT FIRST_NAME || ' ' || LAST_NAME FROM pop_tran WHERE ID_NO = ?", {second}).toString(),
              QStringLiteral("มาลี สุขใจ"));
    // The first woman's register row is not touched by the second woman's visit.
    EXPECT_EQ(u.dm.main().scalar("SELECT FIRST_NAME FROM pop_tran WHERE ID_NO = ?", {kWoman}).toString(), QStringLiteral("สมศรี"));
}

// The number of a saved visit corrected in an edit: what her number gives
// (register data, her earlier smear and VIA) is taken as for a new visit; what
// it cannot give stays as saved, and no duplicate window opens.
TEST(PapVisit, ACorrectedNumberTakesWhatItGivesAndKeepsTheRest)
{
    const QString registered = QStringLiteral("3100100123456"), unknown = QStringLiteral("3100100654321");
    struct Case {
        const char *what;
        QString idNo;
        const char *expected; // FIRST_NAME|ADDRESS|VIA_FLAG VIA date VIA_TREAT|PREV_PAP_CODE PREV_PAP_NO
    };
    // Unknown number: the typed name, VIA date, treatment 0 and previous-Pap code S stay as saved.
    // Registered number: her name, her VIA of 2 April 2009 (BE 2552, treatment 1) and her earlier
    // smear SAMEYEAR (77) with code C replace them. The address 12 stays in both cases.
    const Case cases[] = {
        {"known nowhere", unknown, "สมศรี|12|Y 1/5/2551 0|S -"},
        {"registered, with an earlier smear and VIA", registered, "มาลี|12|Y 2/4/2552 1|C SAMEYEAR (77)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Unit u;
        u.dm.ExecSql("INSERT INTO pop_tran (ID_NO, HOSPITAL_CODE, TITLE_CODE, FIRST_NAME, LAST_NAME, BIRTH_YEAR, PATENT_CODE) "
                     "VALUES (?, 'S5063', '01', 'มาลี', 'สุขใจ', '2520', '01')",
                     {registered});
        u.dm.ExecSql("INSERT INTO pap_tran (TR_NO, ID_NO, OBTAIN_DATE, PAP_NO) VALUES ('SAMEYEAR', ?, '2010-01-02 00:00:00', '77')",
                     {registered});
        u.dm.ExecSql("INSERT INTO via_tran (TR_NO, ID_NO, TR_DATE, VIA_RESULT, CRYO_DATE) VALUES "
                     "('V1', ?, '2009-04-02 00:00:00', '2', '2009-04-02 00:00:00')",
                     {registered});
        // The visit is first saved under the default number, with her earlier screenings typed by
        // hand.
        u.fillValid();
        u.visit.set("ADDRESS", "12");
        // What she told of her earlier screenings, typed.
        u.visit.setBoxText(PapVisit::EarlierVia, PapVisit::boxItems(PapVisit::EarlierVia)[1]);
        for (const auto &[col, v] : {std::pair{"VIA_DAY", "1"}, std::pair{"VIA_MONTH", "5"}, std::pair{"VIA_YEAR", "2551"},
                                     std::pair{"VIA_TREAT", "0"}})
            u.visit.set(col, v);
        u.visit.setBoxText(PapVisit::PrevPap, PapVisit::boxItems(PapVisit::PrevPap)[1]);
        u.visit.set("PREV_PAP_DATE", "2009-01-01");
        ASSERT_TRUE(u.visit.save().saved);
        const QString trNo = u.visit.text("TR_NO");

        ASSERT_TRUE(u.visit.edit());
        u.screen.asked.clear();
        // The number is corrected during the edit; leaving the field takes over what the new
        // number provides.
        u.visit.set("ID_NO", c.idNo);
        u.visit.identityExit();
        EXPECT_EQ(u.screen.asked, QStringList{}); // her visit this year opens no duplicate window
        const SaveOutcome outcome = u.visit.save();
        ASSERT_TRUE(outcome.saved) << (outcome.refusal ? outcome.refusal->text.toStdString() : "");
        EXPECT_EQ(u.dm.main()
                      .scalar("SELECT FIRST_NAME || '|' || ADDRESS || '|' || VIA_FLAG || ' ' || VIA_DAY || '/' || VIA_MONTH || '/' || "
                              "VIA_YEAR || ' ' || VIA_TREAT || '|' || PREV_PAP_CODE || ' ' || COALESCE(PREV_PAP_NO, '-') "
                              "FROM pap_tran WHERE TR_NO = ?",
                              {trNo})
                      .toString(),
                  QString::fromUtf8(c.expected));
        // The corrected number itself is stored on the same TR_NO.
        EXPECT_EQ(u.dm.main().scalar("SELECT ID_NO FROM pap_tran WHERE TR_NO = ?", {trNo}).toString(), c.idNo);
    }
}

TEST(PapVisit, IdentityAgeAndRepeatOnEveryPath)
{
    Unit u;
    u.visit.add();
    // A failing number is said every time the field is left.
    u.visit.set("ID_NO", "1101700203477");
    // Leaving the field twice with a number that fails the check digit shows the warning twice.
    u.visit.identityExit();
    u.visit.identityExit();
    EXPECT_EQ(u.screen.shown.count(idno::kCheckDigitWarning), 2);
    // An incomplete number is refused and not taken.
    u.screen.shown.clear();
    // An incomplete number is refused with its message, and the number already held is kept.
    EXPECT_FALSE(u.visit.identityTyped("11017"));
    EXPECT_EQ(u.screen.shown, QStringList{idno::kIncomplete});
    EXPECT_EQ(u.visit.text("ID_NO"), QStringLiteral("1101700203477"));

    // The same age again keeps the birth date it came from.
    u.visit.set("BIRTH_DAY", "5");
    u.visit.set("BIRTH_MONTH", "10");
    u.visit.set("BIRTH_YEAR", "2518");
    u.visit.birthYearExit();
    const int age = u.visit.value("AGE").toInt();
    // Typing back the age just derived keeps the full birth date 5/10/2518.
    u.visit.ageTyped(age);
    EXPECT_EQ(u.visit.text("BIRTH_DAY") + '/' + u.visit.text("BIRTH_MONTH") + '/' + u.visit.text("BIRTH_YEAR"),
              QStringLiteral("5/10/2518"));
    // A different age clears the birth day.
    u.visit.ageTyped(age + 1);
    EXPECT_TRUE(u.visit.text("BIRTH_DAY").isEmpty());

    // The repeat number goes with a cancel and with a save.
    u.fillValid();
    ASSERT_TRUE(u.visit.save().saved);
    // A repeat started after a save carries her number until it is cancelled or saved.
    u.visit.addRepeat(kWoman);
    EXPECT_EQ(u.visit.repeatIdNo(), kWoman);
    u.visit.cancel();
    EXPECT_TRUE(u.visit.repeatIdNo().isEmpty());
    EXPECT_TRUE(u.visit.text("CLINICAL_DX").isEmpty()); // an empty window, not a new visit's defaults
    EXPECT_TRUE(u.visit.text("OBTAIN_DATE").isEmpty());
    u.visit.addRepeat(kWoman);
    // AGE is given here as the text "35" rather than an int.
    for (const auto &[c, v] : std::initializer_list<std::pair<const char *, const char *>>{
             {"LAW_AREA_CODE", "500101"}, {"AREA_CODE", "500101"}, {"TITLE_CODE", "01"}, {"FIRST_NAME", "สมศรี"},
             {"LAST_NAME", "ใจดี"}, {"BIRTH_YEAR", "2518"}, {"AGE", "35"}, {"PATENT_CODE", "01"}, {"PERFORM_CODE", "N1"},
             {"USER_UPDATE", "K1"}, {"LMP", "2010-02-20"}, {"LAB_SHORT", "C1"}})
        u.visit.set(QString::fromLatin1(c), v);
    u.visit.codeChanged("PERFORM_CODE");
    u.visit.tick("SPECIMEN", 0, true);
    ASSERT_TRUE(u.visit.save().saved);
    // Saving the repeat visit clears the repeat number.
    EXPECT_TRUE(u.visit.repeatIdNo().isEmpty());
}

// Taking a woman's number opens her screening history once; a repeat and a
// visit started by another window do not.
TEST(PapVisit, TakingHerNumberOpensHerHistory)
{
    Unit u;
    u.visit.add();
    u.visit.set("ID_NO", kWoman);
    u.visit.identityExit();
    u.visit.identityExit(); // left again: she is taken already
    // Her history opens once, on the first exit that takes her number.
    EXPECT_EQ(u.screen.histories, QStringList{kWoman});
    u.fillValid();
    ASSERT_TRUE(u.visit.save().saved);
    u.screen.histories.clear();
    // A repeat visit, and an embedded visit with another number, open no history.
    u.visit.addRepeat(kWoman);
    u.visit.cancel();
    u.visit.setEmbedded(true);
    u.visit.add();
    u.visit.set("ID_NO", QStringLiteral("3100000000005"));
    u.visit.identityExit();
    EXPECT_EQ(u.screen.histories, QStringList{});
}

TEST(PapVisit, TheRegistersAreOfferedOnANameOnlyWhileNoNumberIsGiven)
{
    Unit u;
    EXPECT_FALSE(u.visit.wantsNameLookup(true)); // nothing being typed
    u.visit.add();
    EXPECT_FALSE(u.visit.wantsNameLookup(true)); // no name yet
    u.visit.set("FIRST_NAME", "สม");
    // The argument selects which name field is asked about: true with a first name typed and no
    // number wants the lookup.
    EXPECT_TRUE(u.visit.wantsNameLookup(true));
    EXPECT_FALSE(u.visit.wantsNameLookup(false)); // the last name is still empty
    u.visit.set("ID_NO", kWoman);
    EXPECT_FALSE(u.visit.wantsNameLookup(true)); // the woman is known by her number
}

TEST(PapVisit, ANewVisitPrintsAtOnceAnEditAsksBeforePrintingAgain)
{
    Unit u;
    u.fillValid();
    ASSERT_TRUE(u.visit.save().saved);
    const QString trNo = u.visit.text("TR_NO");
    EXPECT_EQ(u.screen.printed, QStringList{trNo});
    // A new visit prints without the reprint question.
    EXPECT_FALSE(u.screen.asked.contains(kPrintAgainQuestion));
    for (bool again : {false, true}) {
        u.screen.printed.clear();
        u.screen.asked.clear();
        // The scripted answer decides whether the edited visit is printed again after the question
        // is asked.
        u.screen.answer = again;
        ASSERT_TRUE(u.visit.edit());
        ASSERT_TRUE(u.visit.save().saved);
        EXPECT_EQ(u.screen.asked, QStringList{kPrintAgainQuestion});
        EXPECT_EQ(u.screen.printed, again ? QStringList{trNo} : QStringList{});
    }
}
