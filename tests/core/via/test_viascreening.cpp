/*
 * Tests ViaScreening, the editing model of one screening record, through the calls the window
 * makes: add, set, codeChanged, box choices, identity exits, save, edit, load, remove and refer,
 * plus ViaPictures for photographs. Each test builds a Unit whose scripted services answer every
 * question and record what was shown, asked, printed, referred or opened as history. The scripted
 * clock supplies the stamps. The checks read via_tran, via_tr, pop_tran, pap_init and the picture
 * folder back, to show what a save or removal writes, what it leaves alone, and that a refused or
 * failing one leaves nothing behind.
 */
#include "core/app/datamod.h"
#include "core/pap/papvisit.h"
#include "core/population/idnumber.h"
#include "core/via/viascreening.h"
#include "core/via/viapictures.h"

#include "support/scriptedservices.h"
#include "support/testdata.h"
#include "support/visitdates.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace tavek;
using Box = ViaScreening::Box;

namespace {

// The woman of every test unless a case needs another number.
const QString kWoman = QStringLiteral("1101700203476"); // passes the check digit

// Answers the rules' questions as a script says and records what was shown.
struct Screen : test::ScriptedServices {};

// Holds the model under test over dm and the scripted screen. Constructing it also fixes the stamp
// inputs, the staff codes and the age row that fillValid and the cases refer to.
struct Unit : test::RegisteredUnit {
    Screen screen;
    ViaScreening via{dm, screen};
    Unit()
    {
        // Stamps take their time from the scripted clock, so a test moves time by setting
        // screen.clock, as the referral and appointment tests do.
        dm.setStampInputs({[this] { return screen.clock; }, kMachine, QStringLiteral("/opt/tavek/")});
        // N1 has an ID number and N2 has none. A save copies N1's number into PERFIRM_ID_NO, and
        // N1's description is the performer name the cryotherapy case expects.
        dm.ExecSql("INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC, ID_PARENT, ID_NO) VALUES "
                   "('PER_CODE', 'N1', 'สมใจ พยาบาล', '1', '3500100012345'), ('PER_CODE', 'N2', 'ไม่มีเลข', '1', NULL), "
                   "('KEYIN', 'K1', 'ผู้บันทึก', NULL, '3500100012346'), ('CELL', 'C1', 'หน่วยเซลล์วิทยา', NULL, NULL)");
        // Replaces every pap_age row with a single VIA row from 30 to 46, so no other range is
        // present while the tests run.
        dm.ExecSql("DELETE FROM pap_age");
        dm.ExecSql("INSERT INTO pap_age (TR_TYPE, FROM_AGE, TO_AGE) VALUES ('VIA', 30, 46)");
    }
    int count(const QString &sql) { return dm.main().scalar(sql).toInt(); }
    QString one(const QString &sql) { return dm.main().scalar(sql).toString(); }
    // Picks an item by its position in the box's own list, so the tests do not depend on the item
    // texts.
    void choose(Box box, int item) { via.setBoxText(box, ViaScreening::boxItems(box)[item]); }
    // A screening every check accepts: negative, junction fully seen.
    void fillValid(const QString &idNo = kWoman)
    {
        // add starts a new record in Insert state; every following set, codeChanged and choose
        // acts on it.
        via.add();
        for (const auto &[c, v] : std::initializer_list<std::pair<const char *, QVariant>>{
                 {"TITLE_CODE", "01"}, {"FIRST_NAME", "สมศรี"}, {"LAST_NAME", "ใจดี"}, {"BIRTH_YEAR", "2518"}, {"AGE", 35},
                 {"PATENT_CODE", "01"}, {"PERFORM_CODE", "N1"}, {"USER_UPDATE", "K1"}})
            via.set(QString::fromLatin1(c), v);
        via.set("ID_NO", idNo);
        // codeChanged runs a code field's exit, such as filling in the name that goes with the
        // code. Setting the code alone would leave those names empty.
        for (const char *c : {"TITLE_CODE", "PATENT_CODE", "PERFORM_CODE", "USER_UPDATE"})
            via.codeChanged(c);
        // The first item of each of these boxes gives a screening that passes every check, and the
        // refusal table starts from that.
        choose(Box::Pv, 0);
        choose(Box::DbtCancer, 0);
        choose(Box::Scj, 0);
        choose(Box::Result, 0);
    }
    void addScreening(const char *trNo, const char *date, const char *result, const char *cryoDate = nullptr,
                      const char *unit = "S5063", const char *first = "เดิม")
    {
        // An earlier screening of kWoman at the given unit, with an optional cryotherapy date.
        // INAREA_HOS is always Y here; the repeat test shows a new screening does not copy it.
        dm.ExecSql("INSERT INTO via_tran (TR_NO, ID_NO, TR_DATE, VIA_RESULT, CRYO_DATE, HOSPITAL_CODE, FIRST_NAME, INAREA_HOS) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, 'Y')",
                   {trNo, kWoman, QString::fromLatin1(date) + " 00:00:00", result,
                    cryoDate ? QVariant(QString::fromLatin1(cryoDate) + " 00:00:00") : QVariant(), unit, QString::fromUtf8(first)});
    }
};

} // namespace

TEST(ViaScreening, EachCheckRefusesWithItsMessageAndWritesNothing)
{
    using Change = std::function<void(Unit &)>;
    // set and box turn one field change into a step a case can apply to its own Unit. The lambdas
    // capture the column pointer and the value by copy.
    const auto set = [](const char *c, QVariant v) { return Change([c, v](Unit &u) { u.via.set(c, v); }); };
    const auto box = [](Box b, const char *t) { return Change([b, t](Unit &u) { u.via.setBoxText(b, QString::fromUtf8(t)); }); };
    struct Case {
        int row;
        Change change;
        QString message;
    };
    // row is the number of the check that must refuse, and message is the exact text it must show.
    // The table runs through checks 1 to 17, several of them with two ways to fail.
    const std::vector<Case> cases = {
        {1, box(Box::PapEver, "1"), "โปรดเลือก 1 : ไม่เคย หรือ 2 : เคย เท่านั้น"}, // a bare digit not completed is no full text
        {2, box(Box::Pv, ""), "โปรดระบุผลการตรวจภายใน "},
        {2, box(Box::Pv, "ปกติ"), "โปรดเลือก 1 : ปกติ หรือ 2 : ผิดปกติ เท่านั้น"},
        {3, box(Box::DbtCancer, ""), "โปรดระบุข้อมูลสงสัยมะเร็ง "},
        {4, box(Box::Scj, ""), "โปรดระบุข้อมูลการเห็น SCJ "},
        {5, box(Box::Result, ""), "โปรดระบุข้อมูลผลการตรวจ VIA"},
        {6, set("ID_NO", "0000000000000"), "เลขบัตรประชาชนนี้ไม่สามารถบันทึกได้  โปรดตรวจสอบ"},
        {6, set("ID_NO", "110170020347"), "เลขบัตรประชาชนนี้ไม่สามารถบันทึกได้  โปรดตรวจสอบ"},
        {7, [](Unit &u) { u.choose(Box::Result, 1); u.choose(Box::Cryo, 1); u.via.set("APPOINT_CRYO_DATE", "2010-03-05 00:00:00"); },
         "โปรดระบุวันที่เลื่อนนัดหลังวันที่ให้บริการ "},
        {8, set("NEXT_APPOINT_DATE", "2010-03-04 00:00:00"), "โปรดระบุวันที่นัดครั้งต่อไปหลังวันที่ให้บริการ "},
        {9, set("PATENT_CODE", ""), "โปรดระบุสิทธิการรักษา"},
        {10, set("AGE", 0), "โปรดระบุวันเดือนปีเกิด/อายุที่ถูกต้อง"},
        {10, set("AGE", -3), "โปรดระบุวันเดือนปีเกิด/อายุที่ถูกต้อง"},
        {11, [](Unit &u) { u.via.set("PERFORM_CODE", ""); u.via.codeChanged("PERFORM_CODE"); }, "โปรดระบุชื่อผู้ให้บริการ "},
        {12, box(Box::Lesion, "ใหญ่"), "โปรดเลือก 1 : ไม่เกินขนาดหัวเครื่องจี้เย็น หรือ 2 : ใหญ่เกินขนาดหัวเครื่องจี้เย็น เท่านั้น"},
        {13, set("TR_DATE", "2010-03-06 00:00:00"), "โปรดระบุวันที่ให้บริการที่ไม่เกินวันนี้"},
        {14, [](Unit &u) { u.choose(Box::Result, 1); u.choose(Box::Cryo, 0); u.via.set("CRYO_DATE", "2010-03-04 00:00:00"); },
         "โปรดระบุวันที่จี้เย็นตั้งแต่วันที่ให้บริการ และไม่เกินวันนี้"},
        {14, [](Unit &u) { u.choose(Box::Result, 1); u.choose(Box::Cryo, 1); u.via.set("CRYO_DATE", "2010-03-06 00:00:00"); },
         "โปรดระบุวันที่จี้เย็นตั้งแต่วันที่ให้บริการ และไม่เกินวันนี้"},
        {15, set("DIAG_DATE", "2010-03-06 00:00:00"), "โปรดระบุวันที่วินิจฉัยที่ไม่เกินวันนี้"},
        {16, [](Unit &u) { u.choose(Box::Result, 1); }, "โปรดระบุการจี้เย็นของผู้ที่มีผล VIA บวก"},
        {17, [](Unit &u) { u.via.set("VIA_SUM_2", "42"); }, "โปรดระบุโรงพยาบาลที่ส่งต่อ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        // Every case builds its own Unit from a valid form, so the refusal can only come from the
        // one change that case makes.
        Unit u;
        u.fillValid();
        c.change(u);
        // Clearing the shown list first makes its last entry the save's own message, not something
        // shown while the form was filled.
        u.screen.shown.clear();
        const SaveOutcome outcome = u.via.save();
        ASSERT_TRUE(outcome.refusal.has_value());
        EXPECT_EQ(outcome.refusal->row, c.row);
        EXPECT_EQ(outcome.refusal->text, c.message);
        EXPECT_FALSE(outcome.refusal->field.isEmpty());
        EXPECT_EQ(u.screen.shown.last(), c.message);
        EXPECT_EQ(u.via.state(), EditState::Insert);
        // Neither table gained a row and pap_init's ACTIVITY_NO is still empty, so a refused save
        // writes nothing at all.
        EXPECT_EQ(u.count("SELECT COUNT(*) FROM via_tran") + u.count("SELECT COUNT(*) FROM via_tr"), 0);
        EXPECT_EQ(u.one("SELECT ACTIVITY_NO FROM pap_init"), QString());
    }
}

// The date of the visit: never after today nor before her birth.
TEST(ViaScreening, TheVisitDateIsNeverAfterTodayNorBeforeHerBirth)
{
    Unit u;
    // The shared helper fills the form through the given function and checks both bounds of
    // TR_DATE against these two messages.
    test::expectVisitDateRule(u.via, u.dm.main(), [&] { u.fillValid(); }, "TR_DATE", u.screen.shown,
                              "โปรดระบุวันที่ให้บริการที่ไม่เกินวันนี้", "โปรดระบุวันที่ให้บริการตั้งแต่วันเกิดของผู้รับบริการ");
}

TEST(ViaScreening, APostponedCryotherapyWithoutItsDateRemindsAndSaves)
{
    Unit u;
    u.fillValid();
    // A positive result with cryotherapy postponed to 20 March; this is the case the reminder is
    // for.
    u.choose(Box::Result, 1);
    u.choose(Box::Cryo, 1);
    u.via.set("APPOINT_CRYO_DATE", "2010-03-20 00:00:00");
    u.screen.shown.clear();
    const SaveOutcome outcome = u.via.save();
    ASSERT_TRUE(outcome.saved);
    ASSERT_EQ(outcome.warnings.size(), 1u);
    // The reminder is the only thing shown and the save still goes through, so it is a warning
    // rather than a refusal.
    EXPECT_EQ(u.screen.shown, QStringList{"เมื่อผู้รับบริการได้รับการจี้เย็น  ต้องดึงข้อมูลนี้มาระบุวันที่ได้รับการจี้เย็นจริง "});
    EXPECT_EQ(u.one("SELECT CRYO_STATE || '|' || APPOINT_CRYO_DATE || '|' || VIA_SUM FROM via_tran"),
              QStringLiteral("2|2010-03-20 00:00:00|33")); // the summary of the first result chosen stays
}

TEST(ViaScreening, AValidScreeningIsWrittenWithItsProblemRowsAndFinalNumber)
{
    Unit u;
    u.fillValid();
    // Ticks the second problem row, whose name the assertion below expects to be MYOMA.
    u.via.tick("VIA_P", 1, true);
    // add already shows a screening number, and the save must keep that number rather than take a
    // new one.
    const QString provisional = u.via.text("TR_NO");
    EXPECT_EQ(u.one("SELECT ACTIVITY_NO FROM pap_init"), QString()); // the add only reads
    const SaveOutcome outcome = u.via.save();
    ASSERT_TRUE(outcome.saved) << (outcome.refusal ? outcome.refusal->text.toStdString() : "");
    const QString trNo = u.via.text("TR_NO");
    EXPECT_EQ(trNo, provisional);
    EXPECT_EQ(u.via.state(), EditState::Browse);
    // Every flag follows from fillValid's first items and a first visit. ID_NO_VALID is Y because
    // kWoman passes its check digit.
    EXPECT_EQ(u.one("SELECT PAP_OF_VIA || PV_RESULT || DBT_CANCER || SCJ_SEEN || VIA_RESULT || ID_NO_VALID || VIA_STATUS FROM via_tran"),
              QStringLiteral("N1111Y1"));
    // PERFIRM_ID_NO comes from N1's ID_NO in id_setup. The next appointment is five years after
    // the visit of 5 March 2010. VERSION ends with a space.
    EXPECT_EQ(u.one("SELECT PERFIRM_ID_NO || '|' || VIA_SUM_NAME || '|' || NEXT_APPOINT_DATE || '|' || VERSION FROM via_tran"),
              QStringLiteral("3500100012345|นัด Followup 5 ปี|2015-03-05 00:00:00|Tavek 2010 [Build 1.30] "));
    // Every VIA_P code in id_pap gets its row under the new number, ticked or not, and no two
    // via_tr rows share a TRAN_NO.
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM via_tr WHERE TR_NO = '" + trNo + "' AND TR_TYPE = 'VIA_P'"),
              u.count("SELECT COUNT(*) FROM id_pap WHERE ID_TYPE = 'VIA_P'"));
    EXPECT_EQ(u.one("SELECT TR_NAME FROM via_tr WHERE SELECT_FLAG = 'Y'"), QStringLiteral("MYOMA"));
    EXPECT_EQ(u.count("SELECT COUNT(DISTINCT TRAN_NO) FROM via_tr"), u.count("SELECT COUNT(*) FROM via_tr"));
    // A saved screening prints its form once, recorded by its number.
    EXPECT_EQ(u.screen.printed, QStringList{trNo});

    // A number failing only its check digit is kept, flagged "N"; a screening
    // not done prints no form.
    u.fillValid(QStringLiteral("1101700203477"));
    // SCJ not seen sets VIA_RESULT 3, as the dependent-field table shows. Such a screening prints
    // no form, so the printed list still holds one entry.
    u.choose(Box::Scj, 2);
    ASSERT_TRUE(u.via.save().saved);
    EXPECT_EQ(u.one("SELECT ID_NO_VALID || VIA_RESULT FROM via_tran WHERE ID_NO = '1101700203477'"), QStringLiteral("N3"));
    EXPECT_EQ(u.screen.printed.size(), 1);
}

// A screening writes via_tran and via_tr only: her row of the local register
// stays as it is, whatever the screening says of her, at the first save and
// when an old screening is saved again; the register only tells whether she
// belongs to the local population.
TEST(ViaScreening, TheSaveLeavesTheLocalRegisterAsItIs)
{
    Unit u;
    // Her register row has a value in every column the comparison reads, so a change to any of
    // them would show.
    u.dm.ExecSql("INSERT INTO pop_tran (POP_NO, ID_NO, HOSPITAL_CODE, TITLE_CODE, TITLE_NAME, FIRST_NAME, LAST_NAME, BIRTH_DAY, "
                 "BIRTH_MONTH, BIRTH_YEAR, BIRTH_STRING, ADDRESS, MOO_NO, AREA_CODE, LAW_ADDRESS, LAW_MOO_NO, LAW_AREA_CODE, TEL_NO, "
                 "PATENT_CODE, LAST_UPDATE) VALUES ('P1', ?, 'S5063', '01', 'นาง', 'ทะเบียน', 'เดิม', '4', '5', '2518', "
                 "'4 พ.ค. 2518', '9', '2', '500101', '10', '3', '500102', '053111111', '01', '2009-01-01 00:00:00')",
                 {kWoman});
    // SQLite's quote() writes NULL as NULL and text in quotes. A value turned into NULL or into an
    // empty string would therefore change the joined text.
    const QString registerRow = QStringLiteral("SELECT quote(TITLE_CODE) || quote(TITLE_NAME) || quote(FIRST_NAME) || quote(LAST_NAME) || "
                                               "quote(BIRTH_DAY) || quote(BIRTH_MONTH) || quote(BIRTH_YEAR) || quote(BIRTH_STRING) || "
                                               "quote(ADDRESS) || quote(MOO_NO) || quote(AREA_CODE) || quote(LAW_ADDRESS) || "
                                               "quote(LAW_MOO_NO) || quote(LAW_AREA_CODE) || quote(TEL_NO) || quote(PATENT_CODE) || "
                                               "quote(LAST_UPDATE) FROM pop_tran");
    const QString before = u.one(registerRow);
    u.fillValid();
    u.via.identityExit(); // her register data comes in, and she is of the local population
    EXPECT_EQ(u.via.text("FIRST_NAME"), QStringLiteral("ทะเบียน"));
    for (const char *c : {"FIRST_NAME", "ADDRESS", "TEL_NO", "LAW_AREA_CODE", "BIRTH_DAY"})
        u.via.set(c, QVariant()); // blanks too
    u.via.set("LAST_NAME", "ใหม่");
    ASSERT_TRUE(u.via.save().saved);
    // The blanked and changed fields reach via_tran only; the register text is exactly as it was.
    EXPECT_EQ(u.one(registerRow), before);
    EXPECT_EQ(u.one("SELECT INAREA_HOS || '|' || LAST_NAME FROM via_tran"), QStringLiteral("Y|ใหม่"));

    // An old screening saved again: the register keeps what it holds now.
    ASSERT_TRUE(u.via.edit());
    u.via.set("ADDRESS", "เก่า");
    ASSERT_TRUE(u.via.save().saved);
    EXPECT_EQ(u.one(registerRow), before);
}

TEST(ViaScreening, TheWholeSaveIsOneTransaction)
{
    Unit u;
    // A register row whose FIRST_NAME is read back after the failed save.
    u.dm.ExecSql("INSERT INTO pop_tran (ID_NO, HOSPITAL_CODE, FIRST_NAME) VALUES ('" + kWoman + "', 'S5063', 'เดิม')");
    // The trigger makes the via_tran insert inside the save fail, and save passes that on as an
    // Error.
    u.dm.ExecSql("CREATE TRIGGER refuse_screening BEFORE INSERT ON via_tran BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    u.fillValid();
    // Ticks a problem row, so via_tr rows would be written in the same save.
    u.via.tick("VIA_P", 0, true);
    EXPECT_THROW(u.via.save(), Error);
    EXPECT_EQ(u.via.state(), EditState::Insert);
    // No via_tr rows, pop_tran unchanged and no ACTIVITY_NO: every write of the save was undone
    // together.
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM via_tr"), 0);
    EXPECT_EQ(u.one("SELECT FIRST_NAME FROM pop_tran"), QStringLiteral("เดิม"));
    EXPECT_EQ(u.one("SELECT ACTIVITY_NO FROM pap_init"), QString());
    EXPECT_TRUE(u.via.detailSet("VIA_P")->rows[0].tranNo.isEmpty()); // its number is taken again
    u.dm.ExecSql("DROP TRIGGER refuse_screening");
    ASSERT_TRUE(u.via.save().saved); // the same pending screening, now written
    // The retried save writes the one ticked row once; nothing from the failed attempt remains to
    // double it.
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM via_tr WHERE SELECT_FLAG = 'Y'"), 1);
}

// What each examination value makes required, cleared and read-only.
TEST(ViaScreening, DependentFieldsAsATable)
{
    // Each row gives what was typed first, the box and item chosen, the columns that must then be
    // empty, read-only or editable, and the columns with their exact expected text.
    struct Case {
        const char *what;
        std::function<void(Unit &)> before; // what was typed first
        Box box;
        int item;
        QStringList cleared;
        QStringList readOnly;
        QStringList editable;
        std::vector<std::pair<const char *, const char *>> values;
    };
    // A complete cryotherapy entry (positive result, treatment at once, a lesion size, a
    // postponement date), so a later choice can be shown to clear it.
    const auto cryoGiven = [](Unit &u) {
        u.choose(Box::Result, 1);
        u.choose(Box::Cryo, 0);
        u.choose(Box::Lesion, 0);
        u.via.set("APPOINT_CRYO_DATE", "2010-04-01 00:00:00");
    };
    // A known earlier smear: she had one, with a date, an abnormal result and its code with the
    // name filled in, for the cases that clear them.
    const auto papKnown = [](Unit &u) {
        u.choose(Box::PapEver, 1);
        for (const auto &[c, v] : {std::pair{"PAP_DAY", "1"}, std::pair{"PAP_MONTH", "2"}, std::pair{"PAP_YEAR", "2552"}})
            u.via.set(c, v);
        u.choose(Box::PapResult, 1);
        u.via.set("PAP_RESULT_CODE", "4");
        u.via.codeChanged("PAP_RESULT_CODE");
    };
    // The columns of the cryotherapy part. Cases clear or lock them as a group, or all but the
    // first through mid(1).
    const QStringList cryo = ViaScreening::cryoColumns();
    const std::vector<Case> cases = {
        {"SCJ partly seen", cryoGiven, Box::Scj, 1, QStringList{"LESION_SIZE"} + cryo, QStringList{"VIA_RESULT", "LESION_SIZE"} + cryo,
         {"PAP_CONT_FLAG"}, {{"VIA_RESULT", "3"}, {"VIA_SUM", "31"}}},
        {"SCJ not seen", nullptr, Box::Scj, 2, cryo, QStringList{"VIA_RESULT"} + cryo, {"PAP_CONT_FLAG"},
         {{"VIA_RESULT", "3"}, {"SCJ_SEEN", "0"}, {"VIA_SUM", "33"}, {"NEXT_APPOINT_DATE", "2015-03-05 00:00:00"}}},
        {"SCJ fully seen after not seen", [](Unit &u) { u.choose(Box::Scj, 2); }, Box::Scj, 0, {"VIA_RESULT", "PAP_CONT_FLAG"},
         {"PAP_CONT_FLAG"}, {"VIA_RESULT", "LESION_SIZE"}, {}},
        {"VIA negative", cryoGiven, Box::Result, 0, cryo, cryo, {"LESION_SIZE"}, {{"VIA_SUM", "31"}}},
        {"VIA not done", nullptr, Box::Result, 2, cryo, cryo, {}, {{"VIA_SUM", "33"}}},
        {"VIA positive", nullptr, Box::Result, 1, {}, QStringList{"APPOINT_CRYO_DATE", "CRYO_DATE"}, {"CRYO_STATE"},
         {{"VIA_SUM", "31"}, {"VIA_SUM_NAME", "นัด Followup 3 เดือน"}, {"NEXT_APPOINT_DATE", "2010-06-03 00:00:00"}}},
        {"cryotherapy at once", [](Unit &u) { u.choose(Box::Result, 1); u.via.set("APPOINT_CRYO_DATE", "2010-04-01 00:00:00"); },
         Box::Cryo, 0, {"APPOINT_CRYO_DATE"}, {"APPOINT_CRYO_DATE"}, {"CRYO_DATE", "HOSPITAL_CRYO", "CRYO_PERFORM_CODE"},
         {{"CRYO_DATE", "2010-03-05 00:00:00"}, {"HOSPITAL_CRYO", "S5063"}, {"CRYO_PERFORM_CODE", "N1"},
          {"CRYO_PERFORM_NAME", "สมใจ พยาบาล"}}},
        {"cryotherapy postponed", [](Unit &u) { u.choose(Box::Result, 1); }, Box::Cryo, 1, {}, {},
         {"APPOINT_CRYO_DATE", "CRYO_DATE", "HOSPITAL_CRYO"}, {{"CRYO_STATE", "2"}}},
        {"cryotherapy refused", cryoGiven, Box::Cryo, 2, cryo.mid(1), cryo.mid(1), {"CRYO_STATE"}, {{"CRYO_STATE", "3"}}},
        {"cryotherapy not suitable", cryoGiven, Box::Cryo, 3, cryo.mid(1), cryo.mid(1), {"CRYO_STATE"}, {{"CRYO_STATE", "4"}}},
        {"suspicious of cancer", nullptr, Box::DbtCancer, 1, {}, {}, {}, {{"VIA_SUM", "41"}, {"NEXT_APPOINT_DATE", ""}}},
        {"never had a Pap smear", papKnown, Box::PapEver, 0,
         {"PAP_DAY", "PAP_MONTH", "PAP_YEAR", "PAP_RESULT_FLAG", "PAP_RESULT_CODE", "PAP_RESULT_NAME"},
         {"PAP_DAY", "PAP_MONTH", "PAP_YEAR", "PAP_RESULT_FLAG", "PAP_RESULT_CODE"}, {}, {{"PAP_OF_VIA", "N"}}},
        {"a normal Pap smear", papKnown, Box::PapResult, 0, {"PAP_RESULT_CODE", "PAP_RESULT_NAME"}, {"PAP_RESULT_CODE"},
         {"PAP_DAY", "PAP_RESULT_FLAG"}, {{"PAP_RESULT_FLAG", "1"}}},
        {"Pap smear result unknown", papKnown, Box::PapResult, 2, {"PAP_RESULT_CODE", "PAP_RESULT_NAME"}, {"PAP_RESULT_CODE"}, {},
         {{"PAP_RESULT_FLAG", "0"}}},
        {"an abnormal Pap smear", [](Unit &u) { u.choose(Box::PapEver, 1); }, Box::PapResult, 1, {}, {}, {"PAP_RESULT_CODE"},
         {{"PAP_RESULT_FLAG", "2"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Unit u;
        u.via.add();
        u.via.set("PERFORM_CODE", "N1");
        // Every case starts from a new record with performer N1. The cryotherapy-at-once case
        // expects N1's code and name copied into CRYO_PERFORM_CODE and CRYO_PERFORM_NAME.
        u.via.codeChanged("PERFORM_CODE");
        if (c.before)
            c.before(u);
        u.choose(c.box, c.item);
        for (const QString &column : c.cleared)
            EXPECT_TRUE(u.via.text(column).isEmpty()) << column.toStdString();
        for (const QString &column : c.readOnly)
            EXPECT_TRUE(u.via.isReadOnly(column)) << column.toStdString();
        for (const QString &column : c.editable)
            EXPECT_FALSE(u.via.isReadOnly(column)) << column.toStdString();
        for (const auto &[column, expected] : c.values)
            EXPECT_EQ(u.via.text(column), QString::fromUtf8(expected)) << column;
        // A cleared column's box shows nothing.
        for (int b = 0; b < Box::BoxCount; ++b)
            if (c.cleared.contains(u.via.choice(b).column))
                EXPECT_TRUE(u.via.boxText(b).isEmpty()) << u.via.choice(b).column.toStdString();
    }
    // A junction not fully seen unticks every problem.
    Unit u;
    u.via.add();
    u.via.tick("VIA_P", 0, true);
    u.via.tick("VIA_P", 3, true);
    // Ticking two problems and then choosing SCJ partly seen must untick both, and the loop checks
    // every row.
    u.choose(Box::Scj, 1);
    for (const DetailRow &r : u.via.detailSet("VIA_P")->rows)
        EXPECT_FALSE(r.selected) << r.code.toStdString();
    // After that choice the Pap choice stays on show and the cryotherapy part is hidden.
    EXPECT_TRUE(u.via.papChoiceShown());
    EXPECT_FALSE(u.via.cryoShown());
}

TEST(ViaScreening, TheSummarySetsTheNextAppointment)
{
    struct Case {
        QDate served;
        const char *code;
        const char *next; // empty: left alone
    };
    // From 5 March 2010, code 31 gives 3 June, 90 days on. Code 32 from 1 January 2010 gives 2
    // January 2011, 366 days on. Codes 33 and 34 give the same day five and three years on. Code 1
    // leaves the date empty.
    const Case cases[] = {
        {{2010, 3, 5}, "31", "2010-06-03"}, {{2010, 1, 1}, "32", "2011-01-02"}, // 366 days: 2 January in a year after a non-leap one
        {{2010, 3, 5}, "33", "2015-03-05"}, {{2010, 3, 5}, "34", "2013-03-05"}, {{2010, 3, 5}, "1", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        Unit u;
        // The clock fixes the visit date the new record takes, so the served day drives the
        // expected date.
        u.screen.clock = QDateTime(c.served, QTime(9, 0));
        u.via.add();
        // Emptying the date first means any date found afterwards was set by the summary code, and
        // shows that code 1 sets none.
        u.via.set("NEXT_APPOINT_DATE", QVariant());
        u.via.set("VIA_SUM_3", c.code);
        u.via.codeChanged("VIA_SUM_3");
        EXPECT_FALSE(u.via.text("VIA_SUM_3_NAME").isEmpty());
        EXPECT_EQ(u.via.text("NEXT_APPOINT_DATE").left(10), QString::fromLatin1(c.next));
    }
    // A referral summary starts the referral once the woman is named.
    Unit u;
    u.via.add();
    u.via.set("VIA_SUM", "43");
    u.via.codeChanged("VIA_SUM");
    // With no woman named, VIA_SUM 43 only asks for one to be chosen; no referral starts.
    EXPECT_EQ(u.screen.shown, QStringList{"โปรดเลือกผู้รับบริการที่ต้องการบันทึกส่งต่อ"});
    u.via.set("FIRST_NAME", "สมศรี");
    u.via.set("ID_NO", kWoman);
    u.via.set("VIA_SUM_2", "40");
    u.via.codeChanged("VIA_SUM_2");
    // Once she has a name and a number, the VIA_SUM_2 choice starts the referral under her ID
    // number.
    EXPECT_EQ(u.screen.referred, QStringList{kWoman});
}

TEST(ViaScreening, AReferralNamesTheHospitalAndAWriteInBrowseIsExportedAgain)
{
    Unit u;
    u.fillValid();
    ASSERT_TRUE(u.via.save().saved);
    const QString trNo = u.via.text("TR_NO");
    // Marks the saved row as exported and selected, so the referral must be seen to clear both.
    u.dm.ExecSql("UPDATE via_tran SET EXPORT_DATE = '2010-03-05 12:00:00', SELECT_FLAG = 'Y'");
    ASSERT_TRUE(u.via.load(trNo));
    // A0 is a referral before the visit, A2 is a follow-up of type F, and A1 is the only referral
    // on or after the visit, so refer() takes A1.
    u.dm.ExecSql("INSERT INTO pap_activity (TR_NO, ID_NO, FOLLOW_TYPE, REFER_DATE, REFER_HOSPITAL_CODE, REFER_HOSPITAL_NAME) VALUES "
                 "('A0', '" + kWoman + "', 'R', '2010-03-04 00:00:00', 'S0001', 'ก่อนตรวจ'), "
                 "('A1', '" + kWoman + "', 'R', '2010-03-07 00:00:00', 'S5063', 'โรงพยาบาลนครพิงค์'), "
                 "('A2', '" + kWoman + "', 'F', '2010-03-06 00:00:00', 'S0002', 'ติดตาม')");
    // LAST_UPDATE must take this clock's time.
    u.screen.clock = QDateTime(QDate(2010, 3, 8), QTime(8, 30));
    u.via.refer();
    EXPECT_EQ(u.screen.referred, QStringList{kWoman});
    // EXPORT_DATE and SELECT_FLAG both read as '-', so the referral emptied them and the row goes
    // out for export again.
    EXPECT_EQ(u.one("SELECT REFER_TO_HOS || '|' || REFER_TO_HOS_DATE || '|' || LAST_UPDATE || '|' || "
                    "COALESCE(EXPORT_DATE, '-') || COALESCE(SELECT_FLAG, '-') FROM via_tran"),
              QStringLiteral("S5063|2010-03-07 00:00:00|2010-03-08 08:30:00|--"));
    EXPECT_EQ(u.via.referDesc(), QStringLiteral("ส่งต่อไปที่โรงพยาบาลนครพิงค์ วันที่ 07 มี.ค. 2553"));
    // A hospital already named stays.
    u.dm.ExecSql("UPDATE pap_activity SET REFER_HOSPITAL_CODE = 'S0009' WHERE TR_NO = 'A1'");
    u.via.refer();
    EXPECT_EQ(u.one("SELECT REFER_TO_HOS FROM via_tran"), QStringLiteral("S5063"));
}

TEST(ViaScreening, TheLastSmearFillsTheEarlierPapSmearWithItsResultName)
{
    struct Case {
        const char *what;
        const char *adequacy, *cate;
        std::vector<const char *> items;
        const char *flag, *code;
    };
    // Fields: case name, pap_lab ADEQUACY and CATE, pap_lab_sub items, then the flag and code
    // expected. With items 311 and then 225 the expected code is 4.
    const Case cases[] = {
        {"unsatisfactory", "030", "100", {}, "0", "1"},
        {"negative", "010", "100", {}, "1", "2"},
        {"the last item decides", "010", "200", {"311", "225"}, "2", "4"},
        {"HSIL", "010", "200", {"231"}, "2", "5"},
        {"ASC", "010", "200", {"211"}, "2", "3"},
        {"cancer", "010", "200", {"301"}, "2", "6"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Unit u;
        // OLD and LAST lie before the visit of 5 March 2010 and AFTER lies the day after it. LAST,
        // 12 November 2009, is the smear the form must take.
        u.dm.ExecSql("INSERT INTO pap_tran (TR_NO, ID_NO, OBTAIN_DATE) VALUES ('OLD', ?, '2008-06-01 00:00:00'), "
                     "('LAST', ?, '2009-11-12 00:00:00'), ('AFTER', ?, '2010-03-06 00:00:00')",
                     {kWoman, kWoman, kWoman});
        u.dm.ExecSql("INSERT INTO pap_lab (TR_NO, ADEQUACY, CATE) VALUES ('LAST', ?, ?)", {c.adequacy, c.cate});
        for (const char *item : c.items)
            u.dm.ExecSql("INSERT INTO pap_lab_sub (TR_NO, CATE_TYPE, CATE_SUB, SELECT_FLAG) VALUES ('LAST', 'CATE_2', ?, 'Y')", {item});
        u.via.add();
        u.via.pickWoman(kWoman);
        EXPECT_EQ(u.via.boxText(Box::PapEver), ViaScreening::boxItems(Box::PapEver)[1]);
        // 12/11/2552 is 12 November 2009 in the Buddhist year, 2009 + 543.
        EXPECT_EQ(u.via.text("PAP_DAY") + '/' + u.via.text("PAP_MONTH") + '/' + u.via.text("PAP_YEAR"), QStringLiteral("12/11/2552"));
        EXPECT_EQ(u.via.text("PAP_RESULT_FLAG"), QString::fromLatin1(c.flag));
        EXPECT_EQ(u.via.text("PAP_RESULT_CODE"), QString::fromLatin1(c.code));
        // The result name is the qidpapofvia description of whichever code the case produces.
        EXPECT_EQ(u.via.text("PAP_RESULT_NAME"), u.dm.lookup(Lookup::qidpapofvia).descOf(c.code));
        EXPECT_FALSE(u.via.text("PAP_RESULT_NAME").isEmpty());
        // The result name is also filled when the user picks a code.
        u.choose(Box::PapResult, 1);
        u.via.set("PAP_RESULT_CODE", "5");
        u.via.codeChanged("PAP_RESULT_CODE");
        // Picking code 5 by hand fills the name through codeChanged, just as the smear lookup did.
        EXPECT_EQ(u.via.text("PAP_RESULT_NAME"), QStringLiteral("HSIL"));
    }
}

TEST(ViaScreening, TheVisitStatusFollowsHerLatestScreening)
{
    struct Case {
        const char *what;
        std::function<void(Unit &)> earlier;
        const char *status;
    };
    // With no earlier screening, or only one not done, the status is 1. Otherwise only the latest
    // screening counts, by date and then by the higher number on the same day: 3 when it had
    // cryotherapy, 2 when not, whatever order the rows were inserted in.
    const Case cases[] = {
        {"first visit", [](Unit &) {}, "1"},
        {"an older one with cryotherapy stored first", [](Unit &u) {
             u.addScreening("V-OLD", "2008-01-10", "2", "2008-01-10");
             u.addScreening("V-NEW", "2009-05-02", "1");
         }, "2"},
        {"the latest with cryotherapy stored last", [](Unit &u) {
             u.addScreening("V-NEW", "2009-05-02", "2", "2009-05-02");
             u.addScreening("V-OLD", "2008-01-10", "1");
         }, "3"},
        {"same day: the higher number", [](Unit &u) {
             u.addScreening("V-2", "2009-05-02", "2", "2009-05-02");
             u.addScreening("V-1", "2009-05-02", "1");
         }, "3"},
        {"only a screening not done, earlier years", [](Unit &u) { u.addScreening("V-X", "2008-01-10", "3"); }, "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Unit u;
        c.earlier(u);
        u.via.add();
        u.via.pickWoman(kWoman);
        EXPECT_EQ(u.via.text("VIA_STATUS"), QString::fromLatin1(c.status));
        EXPECT_EQ(u.via.text("VIA_STATUS_NAME"), u.dm.lookup(Lookup::qidvia_status).descOf(c.status));
    }
}

TEST(ViaScreening, WhoseEarlierScreeningsOpenTheDuplicateWindow)
{
    struct Case {
        const char *what;
        std::function<void(Unit &)> earlier;
        bool asked;
    };
    // The window opens for a screening this year at this unit even when it was not done, and for a
    // done one in an earlier year at another unit. It stays shut for a not-done one this year at
    // another unit, or one in an earlier year.
    const Case cases[] = {
        {"none", [](Unit &) {}, false},
        {"this year at this unit, not done", [](Unit &u) { u.addScreening("V1", "2010-01-01", "3"); }, true},
        {"this year at another unit, not done", [](Unit &u) { u.addScreening("V1", "2010-01-01", "3", nullptr, "S0001"); }, false},
        {"an earlier year, done", [](Unit &u) { u.addScreening("V1", "2007-12-31", "1", nullptr, "S0001"); }, true},
        {"an earlier year, not done", [](Unit &u) { u.addScreening("V1", "2009-12-31", "3"); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Unit u;
        c.earlier(u);
        u.via.add();
        u.via.pickWoman(kWoman);
        EXPECT_EQ(u.screen.asked.contains("duplicates"), c.asked);
    }
}

TEST(ViaScreening, ARepeatAfterTheDuplicateTakesHerLatestScreeningAndTheRegisterSaysWhetherSheIsLocal)
{
    for (const bool inRegister : {false, true}) {
        SCOPED_TRACE(inRegister);
        Unit u;
        if (inRegister)
            u.dm.ExecSql("INSERT INTO pop_tran (ID_NO, HOSPITAL_CODE, FIRST_NAME) VALUES ('" + kWoman + "', 'S5063', 'ทะเบียน')");
        u.addScreening("V-OLD", "2008-01-10", "1", nullptr, "S5063", "ก่อน");
        u.addScreening("V-LAST", "2009-05-02", "1", nullptr, "S5063", "ล่าสุด");
        u.via.add();
        // The scripted answers take the repeat choice in the duplicate window, name V-OLD, and
        // then confirm the follow-up question.
        u.screen.duplicateAnswer = 1;
        u.screen.duplicateChoice = QStringLiteral("V-OLD");
        u.screen.answer = true; // "ยืนยันบันทึกเพิ่มเติม"
        u.via.pickWoman(kWoman);
        EXPECT_EQ(u.screen.asked, (QStringList{"duplicates", "ท่านต้องการดำเนินต่ออย่างไร"}));
        EXPECT_EQ(u.via.state(), EditState::Insert);
        EXPECT_EQ(u.via.repeatIdNo(), kWoman);
        // The form takes the name from V-LAST, her latest screening, not from V-OLD chosen in the
        // window.
        EXPECT_EQ(u.via.text("FIRST_NAME"), QStringLiteral("ล่าสุด"));
        // INAREA_HOS comes from the register alone; the Y stored on her earlier screenings is not
        // copied.
        EXPECT_EQ(u.via.text("INAREA_HOS"), inRegister ? QStringLiteral("Y") : QString());
        // Status 2, since her latest screening had no cryotherapy.
        EXPECT_EQ(u.via.text("VIA_STATUS"), QStringLiteral("2"));
    }
}

// The number of a saved screening corrected in an edit: what her number gives
// (register data, her last smear, her visit status) is taken as for a new
// screening; what it cannot give stays as saved; the record stays itself.
TEST(ViaScreening, ACorrectedNumberTakesWhatItGivesAndKeepsTheRest)
{
    // Two replacement numbers: one with a register row, a smear and a cryotherapy screening
    // written below, and one found nowhere.
    const QString registered = QStringLiteral("3100100123456"), unknown = QStringLiteral("3100100654321");
    struct Case {
        const char *what;
        QString idNo;
        const char *expected; // FIRST_NAME|ADDRESS|PAP_OF_VIA|PAP date|PAP result|VIA_STATUS|INAREA_HOS
    };
    // The unknown number keeps the typed name, address and smear, but its status falls to 1 and
    // INAREA_HOS empties. The registered one takes the register name, her smear of 12/11/2552 with
    // flag 1 and code 2, status 3 and INAREA_HOS Y, while ADDRESS keeps the typed 12.
    const Case cases[] = {
        {"known nowhere: everything stays but her visit status", unknown, "สมศรี|12|Y|1/2/2552|2 4|1|"},
        {"registered, with a smear and a screening with cryotherapy", registered, "มาลี|12|Y|12/11/2552|1 2|3|Y"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Unit u;
        // The earlier screening of kWoman makes the first save a repeat, with status 2.
        u.addScreening("V-OLD", "2008-01-10", "1"); // she was screened before: a repeat
        u.dm.ExecSql("INSERT INTO pop_tran (ID_NO, HOSPITAL_CODE, TITLE_CODE, FIRST_NAME, LAST_NAME, BIRTH_YEAR, PATENT_CODE) "
                     "VALUES (?, 'S5063', '01', 'มาลี', 'สุขใจ', '2520', '01')",
                     {registered});
        u.dm.ExecSql("INSERT INTO pap_tran (TR_NO, ID_NO, OBTAIN_DATE) VALUES ('LAST', ?, '2009-11-12 00:00:00')", {registered});
        u.dm.ExecSql("INSERT INTO pap_lab (TR_NO, ADEQUACY, CATE) VALUES ('LAST', '010', '100')");
        // V-CRYO gives the registered woman a latest screening with cryotherapy, which makes her
        // corrected status 3.
        u.dm.ExecSql("INSERT INTO via_tran (TR_NO, ID_NO, TR_DATE, VIA_RESULT, CRYO_DATE, HOSPITAL_CODE) VALUES "
                     "('V-CRYO', ?, '2009-06-01 00:00:00', '2', '2009-06-01 00:00:00', 'S0001')",
                     {registered});
        u.fillValid();
        u.via.identityExit();
        u.via.set("ADDRESS", "12");
        // The smear she told of, typed: abnormal, LSIL, 1 February 2552.
        u.choose(Box::PapEver, 1);
        for (const auto &[col, v] : {std::pair{"PAP_DAY", "1"}, std::pair{"PAP_MONTH", "2"}, std::pair{"PAP_YEAR", "2552"}})
            u.via.set(col, v);
        u.choose(Box::PapResult, 1);
        u.via.set("PAP_RESULT_CODE", "4");
        u.via.codeChanged("PAP_RESULT_CODE");
        ASSERT_TRUE(u.via.save().saved);
        // Status 2 at the first save, so any value that changes after the correction comes from
        // the new number.
        ASSERT_EQ(u.one("SELECT VIA_STATUS FROM via_tran WHERE TR_NO = '" + u.via.text("TR_NO") + "'"), QStringLiteral("2"));
        const QString trNo = u.via.text("TR_NO");

        ASSERT_TRUE(u.via.edit());
        u.screen.asked.clear();
        u.via.set("ID_NO", c.idNo);
        u.via.identityExit();
        EXPECT_EQ(u.screen.asked, QStringList{}); // no duplicate window for a stored screening
        const SaveOutcome outcome = u.via.save();
        ASSERT_TRUE(outcome.saved) << (outcome.refusal ? outcome.refusal->text.toStdString() : "");
        // The record keeps its own number after the correction.
        EXPECT_EQ(u.via.text("TR_NO"), trNo);
        EXPECT_EQ(u.one("SELECT FIRST_NAME || '|' || ADDRESS || '|' || PAP_OF_VIA || '|' || PAP_DAY || '/' || PAP_MONTH || '/' || "
                        "PAP_YEAR || '|' || PAP_RESULT_FLAG || ' ' || COALESCE(PAP_RESULT_CODE, '') || '|' || VIA_STATUS || '|' || "
                        "COALESCE(INAREA_HOS, '') FROM via_tran WHERE TR_NO = '" + trNo + "'"),
                  QString::fromUtf8(c.expected));
        EXPECT_EQ(u.one("SELECT ID_NO FROM via_tran WHERE TR_NO = '" + trNo + "'"), c.idNo);
        // Three rows (V-OLD, V-CRYO and this one): the screening was corrected in place, not
        // written again as a new one.
        EXPECT_EQ(u.count("SELECT COUNT(*) FROM via_tran"), 3);
    }
}

TEST(ViaScreening, TheIdentityExitRunsOnceAtATime)
{
    Unit u;
    const QString failing = QStringLiteral("1101700203477"); // wrong check digit: said at every exit
    // F1 screened the failing number this year at this unit, which is what opens the duplicate
    // window for it.
    u.dm.ExecSql("INSERT INTO via_tran (TR_NO, ID_NO, TR_DATE, VIA_RESULT, HOSPITAL_CODE) VALUES "
                 "('F1', ?, '2010-01-10 00:00:00', '1', 'S5063')", {failing});
    // V1 is a screening of kWoman, later named as the window's repeat choice.
    u.addScreening("V1", "2010-01-10", "1");
    u.via.add();
    u.via.set("ID_NO", failing);
    // Leaving the field again while the duplicate window is open does nothing.
    u.screen.whileDuplicatesShown = [&u] { u.via.identityExit(); };
    u.via.identityExit();
    // One window and one check-digit warning, so the nested exit returned without repeating
    // either.
    EXPECT_EQ(u.screen.asked.count("duplicates"), 1);
    EXPECT_EQ(u.screen.shown.count(idno::kCheckDigitWarning), 1);
    // Once it has ended, the repeat started from the window runs its own exit.
    u.screen.whileDuplicatesShown = nullptr;
    u.screen.asked.clear();
    u.screen.duplicateAnswer = 1;
    u.screen.duplicateChoice = QStringLiteral("V1");
    // A new record. pickWoman runs the exit for kWoman, and the window now picks V1 as a repeat.
    u.via.add();
    u.via.pickWoman(kWoman);
    EXPECT_EQ(u.via.repeatIdNo(), kWoman);
    EXPECT_EQ(u.via.text("ID_NO"), kWoman);
}

TEST(ViaScreening, EditAndDeleteRights)
{
    Unit u;
    // With no record shown there is nothing to edit.
    EXPECT_FALSE(u.via.edit());
    u.fillValid();
    u.via.tick("VIA_P", 0, true);
    ASSERT_TRUE(u.via.save().saved);
    const QString trNo = u.via.text("TR_NO");
    // The export date is set directly, so the loaded screening counts as exported.
    u.dm.ExecSql("UPDATE via_tran SET EXPORT_DATE = '2010-03-05 12:00:00'");
    ASSERT_TRUE(u.via.load(trNo));
    u.screen.shown.clear();
    // An exported screening cannot be removed, and the message shown is the only effect.
    EXPECT_FALSE(u.via.remove());
    EXPECT_EQ(u.screen.shown, QStringList{"ไม่สามารถลบได้เนื่องจากมีการ Export ข้อมูลออกไปแล้ว  โปรดตรวจสอบ"});
    // Edited and saved again, it is exported again and may then be deleted, after the question.
    ASSERT_TRUE(u.via.edit());
    ASSERT_TRUE(u.via.save().saved);
    // Saving again emptied EXPORT_DATE, which lifts the block on removal.
    EXPECT_TRUE(u.one("SELECT EXPORT_DATE FROM via_tran").isEmpty());
    u.screen.answer = false;
    EXPECT_FALSE(u.via.remove());
    // The confirmation names her by title, first name and last name.
    EXPECT_EQ(u.screen.asked.last(), QStringLiteral("ลบข้อมูล VIA ของผู้รับบริการชื่อ นางสมศรี ใจดี โปรดยืนยันการลบข้อมูลนี้"));
    u.screen.answer = true;
    EXPECT_TRUE(u.via.remove());
    // A confirmed removal deletes the screening row together with its problem rows.
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM via_tran") + u.count("SELECT COUNT(*) FROM via_tr"), 0);
}

TEST(ViaScreening, ThePapSmearOfThisVisitIsHandedToTheRegistration)
{
    Unit u;
    // Her register row, which the Pap visit's own identity flow reads when the hand-over starts
    // it.
    u.dm.ExecSql("INSERT INTO pop_tran (ID_NO, HOSPITAL_CODE, TITLE_CODE, FIRST_NAME, LAST_NAME, BIRTH_YEAR, PATENT_CODE) "
                 "VALUES ('" + kWoman + "', 'S5063', '01', 'สมศรี', 'ใจดี', '2518', '01')");
    u.fillValid();
    // SCJ not seen and the first PapCont item are the choices that, once saved, lead to a
    // hand-over.
    u.choose(Box::Scj, 2);
    u.choose(Box::PapCont, 0);
    for (const auto &[c, v] : {std::pair{"ADDRESS", "12"}, std::pair{"MOO_NO", "3"}, std::pair{"AREA_CODE", "500101"},
                               std::pair{"LAW_AREA_CODE", "500102"}, std::pair{"TEL_NO", "0812345678"}, std::pair{"UNIT_NAME", "คลินิก"}})
        u.via.set(c, v);
    EXPECT_FALSE(u.via.papHandOver()); // not while typed
    ASSERT_TRUE(u.via.save().saved);
    const auto handOver = u.via.papHandOver();
    ASSERT_TRUE(handOver);
    // She has no smear registered yet, so the hand-over starts a new one.
    EXPECT_TRUE(handOver->existingTrNo.isEmpty());

    Screen papScreen;
    papScreen.clock = u.screen.clock;
    // A separate scripted screen with the same clock, so what the Pap visit asks is kept apart
    // from what the screening asks.
    PapVisit pap(u.dm, papScreen);
    pap.startFromVia(handOver->values);
    EXPECT_TRUE(pap.embedded());
    EXPECT_EQ(pap.state(), EditState::Insert);
    EXPECT_EQ(pap.text("ID_NO"), kWoman);
    EXPECT_EQ(pap.text("FIRST_NAME"), QStringLiteral("สมศรี")); // her own identity flow ran
    EXPECT_EQ(pap.text("VIA_TR_NO"), u.via.text("TR_NO"));
    // Hospital, unit, both area codes and phone come from the screening; the rights name is the
    // qidpatent description of her code 01.
    EXPECT_EQ(pap.text("HOSPITAL_CODE") + '|' + pap.text("UNIT_NAME") + '|' + pap.text("AREA_CODE") + '|' + pap.text("LAW_AREA_CODE")
                  + '|' + pap.text("TEL_NO") + '|' + pap.text("PATENT_NAME"),
              QStringLiteral("S5063|คลินิก|500101|500102|0812345678|") + u.dm.lookup(Lookup::qidpatent).descOf("01"));
    EXPECT_FALSE(pap.text("HOSPITAL_NAME").isEmpty());
    EXPECT_EQ(papScreen.asked, QStringList{}); // no history or duplicate question from an embedded start

    // A smear already registered on or after the screening is offered instead.
    u.dm.ExecSql("INSERT INTO pap_tran (TR_NO, ID_NO, OBTAIN_DATE) VALUES ('P1', ?, '2010-03-05 00:00:00')", {kWoman});
    // answer true accepts the offer to look at the registered smear instead of starting a new one.
    u.screen.answer = true;
    const auto existing = u.via.papHandOver();
    ASSERT_TRUE(existing);
    EXPECT_EQ(existing->existingTrNo, QStringLiteral("P1"));
    // Declining the offer gives no hand-over at all.
    u.screen.answer = false; // "ไม่ดู"
    EXPECT_FALSE(u.via.papHandOver());
}

TEST(ViaScreening, EarlierPapDatePartsAreChecked)
{
    struct Case {
        const char *day, *month, *year;
        bool yearLeft;
        const char *message; // empty: accepted
    };
    // Day, month, year, whether the year is the field being left, and the message expected, where
    // empty means accepted. Empty day and month are allowed. April 2553, after the visit month of
    // March 2553, is refused when the year is left.
    const Case cases[] = {
        {"5", "3", "2553", true, ""},
        {"", "", "2552", true, ""},
        {"32", "1", "2552", false, "วันเดือนปีที่รับบริการ Papsmear  ไม่ถูกต้อง  โปรดตรวจสอบ"},
        {"1", "13", "2552", false, "วันเดือนปีที่รับบริการ Papsmear ไม่ถูกต้อง  โปรดตรวจสอบ"},
        {"1", "4", "2553", true, "วันเดือนปีที่รับบริการ Papsmear ไม่ถูกต้อง  โปรดตรวจสอบ"}, // after the screening's month
    };
    for (const Case &c : cases) {
        Unit u;
        u.via.add();
        u.via.set("PAP_DAY", c.day);
        u.via.set("PAP_MONTH", c.month);
        u.via.set("PAP_YEAR", c.year);
        u.screen.shown.clear();
        // papPartsExit returns whether the parts were accepted, and a refusal shows exactly one
        // message.
        EXPECT_EQ(u.via.papPartsExit(c.yearLeft), !*c.message) << c.day << '/' << c.month << '/' << c.year;
        EXPECT_EQ(u.screen.shown, *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }
}

TEST(ViaScreening, ProblemCodesAddedToTheListGetTheirRows)
{
    Unit u;
    u.fillValid();
    u.via.tick("VIA_P", 0, true);
    // The rows shown for the new record: one per VIA_P code at this point.
    const int before = int(u.via.detailSet("VIA_P")->rows.size());
    EXPECT_EQ(u.via.addMissingProblems(), 0); // every code has its row already

    // While edited: the new code's row is pending, the ticked row kept, and the save writes both.
    u.dm.ExecSql("INSERT INTO id_pap (ID_TYPE, ID_CODE, ID_DESC) VALUES ('VIA_P', '06', 'ซีสต์')");
    EXPECT_EQ(u.via.addMissingProblems(), 1);
    const auto &rows = u.via.detailSet("VIA_P")->rows;
    ASSERT_EQ(int(rows.size()), before + 1);
    EXPECT_TRUE(rows[0].selected);
    EXPECT_EQ(rows.back().code, QStringLiteral("06"));
    EXPECT_FALSE(rows.back().stored);
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM via_tr"), 0);
    ASSERT_TRUE(u.via.save().saved);
    const QString trNo = u.via.text("TR_NO");
    EXPECT_EQ(u.one("SELECT TR_NAME FROM via_tr WHERE TR_NO = '" + trNo + "' AND TR_CODE = '06'"), QStringLiteral("ซีสต์"));

    // While only shown: written at once with a number of its own, once.
    u.dm.ExecSql("INSERT INTO id_pap (ID_TYPE, ID_CODE, ID_DESC) VALUES ('VIA_P', '07', 'ติ่งเนื้อ'), ('VIA_STATUS', '07', 'ไม่ใช่ปัญหา')");
    EXPECT_EQ(u.via.addMissingProblems(), 1);
    // The second call finds the row already written and adds nothing.
    EXPECT_EQ(u.via.addMissingProblems(), 0);
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM via_tr WHERE TR_NO = '" + trNo + "' AND TR_TYPE = 'VIA_P' AND TR_CODE = '07' "
                      "AND TR_NAME = 'ติ่งเนื้อ' AND TRAN_NO IS NOT NULL"),
              1);
    // The row written on its own took a TRAN_NO no other row has.
    EXPECT_EQ(u.count("SELECT COUNT(DISTINCT TRAN_NO) FROM via_tr"), u.count("SELECT COUNT(*) FROM via_tr"));
    ASSERT_TRUE(u.via.load(trNo));
    EXPECT_EQ(int(u.via.detailSet("VIA_P")->rows.size()), before + 2);
    EXPECT_TRUE(u.via.detailSet("VIA_P")->rows[0].selected);

    // No screening shown: nothing to add to.
    ASSERT_TRUE(u.via.remove());
    u.dm.ExecSql("INSERT INTO id_pap (ID_TYPE, ID_CODE, ID_DESC) VALUES ('VIA_P', '08', 'อื่น')");
    EXPECT_EQ(u.via.addMissingProblems(), 0);
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM via_tr WHERE TR_CODE = '08'"), 0);
}

namespace {

// A small JPEG of one colour, written to a file of the test's own.
QString jpegFile(const QTemporaryDir &dir, const char *name, Qt::GlobalColor colour)
{
    // 16 × 12 pixels of one colour. Different colours give different bytes, which lets the tests
    // tell which file was copied.
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(image.save(path, "JPEG"));
    return path;
}

// Every file of the pictures' folder with its bytes.
QMap<QString, QByteArray> folderContents(const QString &folder)
{
    QMap<QString, QByteArray> out;
    // Each plain file keyed by name with its bytes, so an added, removed or changed file alters
    // the map.
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files))
        out.insert(f.fileName(), test::fileBytes(f.filePath()));
    return out;
}

} // namespace

TEST(ViaPictures, AChosenPictureIsWrittenOnlyByTheSave)
{
    Unit u;
    QTemporaryDir chosen;
    const QString red = jpegFile(chosen, "red.jpg", Qt::red), blue = jpegFile(chosen, "blue.jpg", Qt::blue);
    // The folder saved pictures go to, taken from the data module's folder settings.
    const QString folder = u.dm.folder().imageFolder();

    // A new screening: chosen twice, saved once — one file, the second picture,
    // named after the final number.
    u.fillValid();
    u.via.choosePicture(2, red);
    u.via.choosePicture(2, blue);
    EXPECT_TRUE(folderContents(folder).isEmpty()); // nothing written while typing
    ASSERT_TRUE(u.via.save().saved);
    // The file is named from the final TR_NO and the slot, so its name is only known after the
    // save.
    const QString name = ViaPictures::fileName(u.via.text("TR_NO"), 2);
    EXPECT_EQ(u.one("SELECT IMG2 FROM via_tran"), name);
    EXPECT_EQ(folderContents(folder).keys(), QStringList{name});
    EXPECT_EQ(test::fileBytes(QDir(folder).filePath(name)), test::fileBytes(blue));
    EXPECT_EQ(u.via.picturePath(2), QDir(folder).filePath(name));

    // Chosen again and cancelled: the folder as it was, byte for byte.
    const auto before = folderContents(folder);
    ASSERT_TRUE(u.via.edit());
    u.via.choosePicture(2, red);
    u.via.choosePicture(3, red);
    // cancel drops both unsaved choices: the folder is untouched and slot 2 has no pending choice
    // left.
    u.via.cancel();
    EXPECT_EQ(folderContents(folder), before);
    EXPECT_FALSE(u.via.chosenPicture(2).has_value());

    // A save that fails: the folder as it was, no temporary file left, the
    // chosen picture still there to be saved.
    ASSERT_TRUE(u.via.edit());
    u.via.choosePicture(2, red);
    // Makes the save's UPDATE of via_tran fail, so the picture write must be undone along with it.
    u.dm.ExecSql("CREATE TRIGGER refuse BEFORE UPDATE ON via_tran BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_THROW(u.via.save(), Error);
    EXPECT_EQ(folderContents(folder), before);
    EXPECT_TRUE(u.via.chosenPicture(2).has_value());
    u.dm.ExecSql("DROP TRIGGER refuse");
    ASSERT_TRUE(u.via.save().saved);
    // The retried save writes red over blue under the same name.
    EXPECT_EQ(test::fileBytes(QDir(folder).filePath(name)), test::fileBytes(red));

    // Cleared: the column empties, the file stays.
    ASSERT_TRUE(u.via.edit());
    u.via.clearPicture(2);
    ASSERT_TRUE(u.via.save().saved);
    EXPECT_TRUE(u.one("SELECT IMG2 FROM via_tran").isEmpty());
    // The file stays on disk; only the IMG2 column lost its name.
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(name)));
    EXPECT_TRUE(u.via.picturePath(2).isEmpty());
}

// A deleted screening takes its photographs along, after the commit; a file
// another screening also names stays, and a refused delete removes nothing.
TEST(ViaPictures, ADeletedScreeningTakesItsPhotographsAlong)
{
    Unit u;
    QTemporaryDir chosen;
    const QString red = jpegFile(chosen, "red.jpg", Qt::red);
    const QString folder = u.dm.folder().imageFolder();
    u.fillValid();
    u.via.choosePicture(1, red);
    u.via.choosePicture(2, red);
    ASSERT_TRUE(u.via.save().saved);
    const QString trNo = u.via.text("TR_NO");
    const QString first = ViaPictures::fileName(trNo, 1), second = ViaPictures::fileName(trNo, 2);
    ASSERT_EQ(folderContents(folder).keys(), (QStringList{first, second}));
    // OTHER names the second file in its IMG3, so that file must outlast this screening's removal.
    u.dm.ExecSql("INSERT INTO via_tran (TR_NO, IMG3) VALUES ('OTHER', ?)", {second});

    // Declining the question removes nothing.
    u.screen.answer = false;
    EXPECT_FALSE(u.via.remove());
    EXPECT_EQ(folderContents(folder).keys(), (QStringList{first, second}));

    u.dm.ExecSql("CREATE TRIGGER refuse BEFORE DELETE ON via_tran BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    u.screen.answer = true;
    // The DELETE fails inside the transaction, so no file may go either; files are deleted only
    // after a commit.
    EXPECT_THROW(u.via.remove(), Error);
    EXPECT_EQ(folderContents(folder).keys(), (QStringList{first, second}));
    u.dm.ExecSql("DROP TRIGGER refuse");

    ASSERT_TRUE(u.via.load(trNo));
    EXPECT_TRUE(u.via.remove());
    // Only the second file remains, still named by OTHER.
    EXPECT_EQ(folderContents(folder).keys(), QStringList{second});
}

TEST(ViaPictures, FilesThatAreNoPictureAndNamesThatLeaveTheFolderAreRefused)
{
    Unit u;
    QTemporaryDir chosen;
    u.fillValid();
    QFile text(chosen.filePath("note.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    // A text file named .jpg, a folder and a path with no file behind it each throw, leaving IMG1
    // empty and no pending choice.
    for (const QString &path : {text.fileName(), chosen.path(), chosen.filePath("missing.jpg")}) {
        EXPECT_THROW(u.via.choosePicture(1, path), Error) << path.toStdString();
        EXPECT_TRUE(u.via.text("IMG1").isEmpty());
        EXPECT_FALSE(u.via.chosenPicture(1).has_value());
    }
    // A name that came in a record: only a plain file name is read.
    ViaPictures pictures(u.dm.folder().imageFolder());
    // Each name here holds a separator, a parent reference, a drive form or a space, and pathOf
    // refuses it. The accepted name is made only of letters, digits, dashes, an underscore and a
    // dot.
    for (const char *hostile : {"../pap.db", "a/b.jpeg", "..", "C:\\x.jpeg", "x y.jpeg"})
        EXPECT_THROW(pictures.pathOf(QString::fromLatin1(hostile)), Error) << hostile;
    EXPECT_EQ(pictures.pathOf("S5063-00000001-abcdefghi_1.jpeg"),
              QDir(u.dm.folder().imageFolder()).filePath("S5063-00000001-abcdefghi_1.jpeg"));
}

// Taking a woman's number opens her screening history; a repeat does not.
TEST(ViaScreening, TakingHerNumberOpensHerHistory)
{
    Unit u;
    u.via.add();
    u.via.set("ID_NO", kWoman);
    // Leaving the number field of a new record opens her history once, recorded under her number.
    u.via.identityExit();
    EXPECT_EQ(u.screen.histories, QStringList{kWoman});
    u.via.cancel();
    u.screen.histories.clear();
    // addRepeat sets the number itself and opens no history.
    u.via.addRepeat(kWoman);
    EXPECT_EQ(u.via.text("ID_NO"), kWoman);
    EXPECT_TRUE(u.screen.histories.isEmpty());
}
