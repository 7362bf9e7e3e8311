/*
 * Tests ColposcopyVisit, the editor of one colposcopy visit, against a registered unit's database
 * and scripted screen services that record messages and questions and supply answers. Each Unit
 * builds a fresh database, points the stamp clock at the scripted clock and seeds two physicians
 * and two text templates. fillValid() produces a visit that passes every save check, which most
 * tests then change in one place. The tests cover the Reid score, each refusal and warning of
 * save(), numbering and detail rows on save, rollback on a failed save, the cytology result part,
 * referral filling, a corrected identity number, age from birth data, pregnancy fields, templates,
 * deletion and the offer of earlier visits.
 */
#include "core/app/datamod.h"
#include "core/colposcopy/colposcopyvisit.h"
#include "core/db/database.h"

#include "support/scriptedservices.h"
#include "support/testdata.h"
#include "support/visitdates.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tavek;
using Box = ColposcopyVisit::Box;
using Group = ColposcopyVisit::CytologyGroup;

namespace {

// Identity number of the woman used throughout; it matches the ID_NO default used by the look-up
// tests.
const QString kWoman = QStringLiteral("1101700203476");

// Holds the scripted clock and the lists shown, asked and histories, plus the answers that tests
// set before a call.
struct Screen : test::ScriptedServices {};

struct Unit : test::RegisteredUnit {
    Screen screen;
    // Declared after screen, so screen is built before the visit that holds a reference to it; dm
    // comes from the base class and is built before both.
    ColposcopyVisit visit{dm, screen};
    Unit()
    {
        // The clock lambda reads screen.clock on every stamp, so a test that moves the scripted
        // clock changes later stamps.
        dm.setStampInputs({[this] { return screen.clock; }, kMachine, QStringLiteral("/opt/tavek/")});
        // D1 carries an identity number, which save copies into DOCTOR_ID_NO; D2 has none, which
        // triggers refusal 12. H1 and I1 are the templates used by takeTemplate, and the doubled
        // quote stores a single apostrophe.
        dm.ExecSql("INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC, ID_NO, TEMPLATE) VALUES "
                   "('DOC_CODE', 'D1', 'นพ.ตรวจ ภายใน', '3500100012345', NULL), ('DOC_CODE', 'D2', 'ไม่มีเลข', NULL, NULL), "
                   "('COL_HIS_B', 'H1', 'CIN', NULL, 'CIN II at 3 o''clock'), ('COL_IMP_B', 'I1', 'LG', NULL, 'Low grade')");
    }
    int count(const QString &sql) { return dm.main().scalar(sql).toInt(); }
    QString one(const QString &sql) { return dm.main().scalar(sql).toString(); }
    // Chooses by position in the box's item list, so tests name choices by index rather than by
    // their text.
    void choose(Box box, int item) { visit.setBoxText(box, ColposcopyVisit::boxItems(box)[item]); }
    // Returns the row index of a code within a detail set, or -1 when the code is absent.
    int rowOf(const QString &type, const QString &code)
    {
        const DetailSet *set = visit.detailSet(type);
        for (int r = 0; r < int(set->rows.size()); ++r)
            if (set->rows[size_t(r)].code == code)
                return r;
        return -1;
    }
    // A visit every check accepts.
    void fillValid()
    {
        // Raw values are set first; codeChanged() is then called for each code column so that the
        // names tied to those codes are filled, as when the user picks them.
        visit.add();
        for (const auto &[c, v] : std::initializer_list<std::pair<const char *, QVariant>>{
                 {"ID_NO", kWoman}, {"TITLE_CODE", "01"}, {"FIRST_NAME", "สมศรี"}, {"LAST_NAME", "ใจดี"}, {"BIRTH_YEAR", "2518"},
                 {"AGE", 35}, {"ICD_CODE", "231"}, {"DOCTOR_CODE", "D1"}, {"LMP", "2010-02-20 00:00:00"},
                 {"HIS_FIND", "CIN II"}, {"COL_IMP", "07"}})
            visit.set(QString::fromLatin1(c), v);
        for (const char *c : {"TITLE_CODE", "ICD_CODE", "DOCTOR_CODE", "COL_IMP"})
            visit.codeChanged(c);
        // A ticked procedure is required by save (refusal 19), so one is ticked here.
        visit.tick("PROC", rowOf("PROC", "05"), true);
    }
};

} // namespace

// The score is the sum of the margin, colour, vessel and iodine codes, and its name comes from the
// COL_SCORE list. When the list has no row for the sum, the score stays null and the name empty.
TEST(ColposcopyVisit, ReidIndexAddsTheFourScoredCodes)
{
    struct Case {
        const char *margin, *colour, *vessel, *iodine;
        QVariant score;
        QString name;
    };
    const std::vector<Case> cases = {
        {"", "", "", "", 0, "Likely to be CIN I"}, // nothing chosen counts 0
        {"0", "1", "", "", 1, "Overlapping lesion : likely to be CIN I or CIN II"},
        {"1", "0", "1", "", 2, "Overlapping lesion : likely to be CIN II or CIN III"},
        {"1", "0", "1", "2", {}, ""}, // 4: no such row in the shipped list
        {"2", "2", "2", "2", {}, ""},
        {"x", "", "2", "", 2, "Overlapping lesion : likely to be CIN II or CIN III"}, // not a number counts 0
    };
    for (const Case &c : cases) {
        // A fresh Unit for each case, so no value carries over between cases.
        Unit u;
        u.visit.add();
        // Surface and lesion size do not count.
        u.visit.set("COL_SURFACE", "2");
        u.visit.set("COL_LESION", "4");
        const std::pair<const char *, const char *> codes[] = {
            {"COL_MARGIN", c.margin}, {"COL_COLOR", c.colour}, {"COL_VESSEL", c.vessel}, {"COL_IODINE", c.iodine}};
        for (const auto &[column, code] : codes) {
            u.visit.set(column, QString::fromLatin1(code));
            u.visit.codeChanged(column);
        }
        const QString label = QStringLiteral("%1 %2 %3 %4").arg(c.margin, c.colour, c.vessel, c.iodine);
        // A null score is compared as an empty QVariant, any other as an int, so null and 0 stay
        // distinct.
        EXPECT_EQ(u.visit.value("COL_SCORE").isNull() ? QVariant() : QVariant(u.visit.value("COL_SCORE").toInt()), c.score)
            << label.toStdString();
        EXPECT_EQ(u.visit.text("COL_SCORE_NAME"), c.name) << label.toStdString();
    }
    // Higher sums need rows of the list.
    Unit u;
    // A list row for the sum 4 is added, after which 1 + 1 + 1 + 1 gets both a score and a name.
    u.dm.ExecSql("INSERT INTO id_pap (ID_TYPE, ID_CODE, ID_DESC) VALUES ('COL_SCORE', '4', 'Likely CIN III')");
    u.visit.add();
    for (const char *column : {"COL_MARGIN", "COL_COLOR", "COL_VESSEL", "COL_IODINE"}) {
        u.visit.set(column, "1");
        u.visit.codeChanged(column);
    }
    EXPECT_EQ(u.visit.value("COL_SCORE").toInt(), 4);
    EXPECT_EQ(u.visit.text("COL_SCORE_NAME"), "Likely CIN III");
    // codeChanged() also fills each code's own name from the list, spelled as stored.
    EXPECT_EQ(u.visit.text("COL_MARGIN_NAME"), "Regular-shaped, smooth, striaght outlines");
}

// Each case spoils one field of a valid visit. save() must refuse with that check's row number and
// message and name a field, stay in Insert, write no master or detail row, and leave the COLPO_NO
// counter where it was.
TEST(ColposcopyVisit, EachCheckRefusesWithItsMessageAndWritesNothing)
{
    using Change = std::function<void(Unit &)>;
    // Wraps a column and value into a Change; cases needing more steps give their own lambda.
    const auto set = [](const char *c, QVariant v) { return Change([c, v](Unit &u) { u.visit.set(c, v); }); };
    struct Case {
        int row;
        Change change;
        QString message;
    };
    const std::vector<Case> cases = {
        {1, set("HOSPITAL_CODE", " "), "โปรดระบุชื่อสถานพยาบาลทำ Colposcopy"},
        {2, set("ID_NO", "110170020347"), "โปรดระบุเลขประจำตัวประชาชน"},
        {3, set("FIRST_NAME", " "), "โปรดระบุชื่อ"},
        {4, set("LAST_NAME", ""), "โปรดระบุนามสกุล"},
        {5, set("AGE", QVariant()), "โปรดระบุอายุหรือวันเดือนปีเกิด"},
        {6, set("AGE", 201), "โปรดระบุอายุหรือวันเดือนปีเกิดที่ถูกต้อง"},
        {6, set("AGE", -1), "โปรดระบุอายุหรือวันเดือนปีเกิดที่ถูกต้อง"},
        {7, set("BIRTH_YEAR", " "), "โปรดระบุอายุหรือวันเดือนปีเกิด"},
        {9, set("ICD_CODE", ""), "โปรดระบุ Reason for visit "},
        {10, set("VISIT_DATE", QVariant()), "โปรดระบุ Visit Date "},
        {11, set("DOCTOR_CODE", ""), "โปรดระบุ Physician "},
        {12, [](Unit &u) { u.visit.set("DOCTOR_CODE", "D2"); u.visit.codeChanged("DOCTOR_CODE"); },
         "โปรดระบุเลขประจำตัวประชาชนของ Physician"},
        {13, set("LMP", QVariant()), "โปรดระบุ LMP Date"},
        {14, [](Unit &u) { u.choose(Box::Lmp, 2); }, "โปรดระบุจำนวนปีที่หมดประจำเดือนแล้ว"},
        {15, set("LMP", "2010-03-06 00:00:00"), "โปรดระบุวันที่ LMP ที่ถูกต้อง"},
        {16, set("HIS_FIND", ""), "โปรดระบุ Histology Findings"},
        {18, set("COL_IMP", ""), "โปรดระบุ Colposcopic Impression"},
        {19, [](Unit &u) { u.visit.tick("PROC", u.rowOf("PROC", "05"), false); }, "โปรดระบุ Procedure"},
    };
    for (const Case &c : cases) {
        Unit u;
        u.fillValid();
        c.change(u);
        const SaveOutcome outcome = u.visit.save();
        ASSERT_TRUE(outcome.refusal) << c.row;
        EXPECT_EQ(outcome.refusal->row, c.row);
        EXPECT_EQ(outcome.refusal->text, c.message);
        EXPECT_FALSE(outcome.refusal->field.isEmpty()) << c.row;
        EXPECT_EQ(u.visit.state(), EditState::Insert);
        EXPECT_EQ(u.count("SELECT COUNT(*) FROM cpl_mas") + u.count("SELECT COUNT(*) FROM cpl_tran"), 0) << c.row;
        // Nothing advanced: the next number is still the first.
        EXPECT_EQ(u.one("SELECT COLPO_NO FROM pap_init"), "000000") << c.row;
    }
}

// The date of the visit: never after today nor before her birth.
TEST(ColposcopyVisit, TheVisitDateIsNeverAfterTodayNorBeforeHerBirth)
{
    Unit u;
    // The shared rule helper builds a valid visit through fillValid and checks both date messages,
    // which appear on the scripted screen.
    test::expectVisitDateRule(u.visit, u.dm.main(), [&] { u.fillValid(); }, "VISIT_DATE", u.screen.shown,
                              "โปรดระบุ Visit Date ที่ไม่เกินวันนี้", "โปรดระบุ Visit Date ตั้งแต่วันเกิดของผู้รับบริการ");
}

TEST(ColposcopyVisit, BoundaryValuesPassAndAMissingPeriodChoiceOnlyWarns)
{
    // Age 200 and an LMP on the visit date are the outer values that still pass. Clearing the LMP
    // box is the one case that warns instead of refusing.
    for (const auto &[column, v] : std::initializer_list<std::pair<const char *, QVariant>>{
             {"AGE", 200}, {"LMP", "2010-03-05 00:00:00"}, {"LMP_CODE", QVariant()}}) {
        Unit u;
        u.fillValid();
        if (QLatin1String(column) == QLatin1String("LMP_CODE"))
            u.visit.setBoxText(Box::Lmp, QString());
        else
            u.visit.set(column, v);
        const SaveOutcome outcome = u.visit.save();
        EXPECT_TRUE(outcome.saved) << column;
        if (QLatin1String(column) == QLatin1String("LMP_CODE")) {
            ASSERT_EQ(outcome.warnings.size(), 1u);
            EXPECT_EQ(outcome.warnings[0].row, 8);
        }
    }
}

// A saved visit keeps the provisional number it showed. The colposcopy counter advances and the
// Pap counter does not. Every list item of the four listed types is stored, together with one
// family row and one plan row, each under its own TRAN_NO.
TEST(ColposcopyVisit, SaveWritesTheVisitAndItsListsUnderItsOwnNumber)
{
    Unit u;
    u.fillValid();
    const QString provisional = u.visit.text("TR_NO");
    // The provisional number joins the hospital code and the next counter value.
    EXPECT_TRUE(provisional.startsWith("S5063-00000001-"));
    // Answers, ticks, a family row and a plan row.
    u.visit.setAnswer("DISEASE", u.rowOf("DISEASE", "050"), "053");
    // RISK 010 takes the last of its answers, found through answers().
    u.visit.setAnswer("RISK", u.rowOf("RISK", "010"), u.visit.answers("RISK", u.rowOf("RISK", "010")).back().first);
    u.visit.tick("TREAT", u.rowOf("TREAT", "01"), true);
    u.visit.setNote("TREAT", u.rowOf("TREAT", "01"), "2552");
    u.visit.addFamilyRow();
    u.visit.setFamilyRow(0, u.one("SELECT ID_DESC FROM id_pap WHERE ID_TYPE = 'FAMCC' ORDER BY ID_CODE LIMIT 1"), "Cervix");
    u.visit.addPlanRow();
    u.visit.setPlanRow(0, "005", "2 weeks");
    const QString papCounter = u.one("SELECT PAP_NO FROM pap_init");
    ASSERT_TRUE(u.visit.save().saved);
    const QString trNo = u.visit.text("TR_NO");
    EXPECT_EQ(trNo, provisional); // its own counter: the number shown is kept
    EXPECT_EQ(u.one("SELECT COLPO_NO FROM pap_init"), "00000001");
    EXPECT_EQ(u.one("SELECT PAP_NO FROM pap_init"), papCounter); // Pap smear numbers are not used up
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_tran"), 0);
    EXPECT_EQ(u.count(QStringLiteral("SELECT COUNT(*) FROM cpl_tran WHERE TR_NO <> '%1'").arg(trNo)), 0);
    const int listed = u.count("SELECT COUNT(*) FROM id_pap WHERE ID_TYPE IN ('DISEASE', 'RISK', 'PROC', 'TREAT')");
    // listed + 2 covers the rows of the four listed types, plus the family row and the plan row.
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM cpl_tran"), listed + 2);
    EXPECT_EQ(u.count("SELECT COUNT(DISTINCT TRAN_NO) FROM cpl_tran"), listed + 2);
    EXPECT_EQ(u.one("SELECT TR_SUB_NAME FROM cpl_tran WHERE TR_TYPE = 'DISEASE' AND TR_CODE = '050'"), "Positive");
    // DISEASE 010 was never answered and is stored with its first answer.
    EXPECT_EQ(u.one("SELECT TR_SUB_NAME FROM cpl_tran WHERE TR_TYPE = 'DISEASE' AND TR_CODE = '010'"), "No"); // the first answer
    EXPECT_EQ(u.one("SELECT TR_CODE FROM cpl_tran WHERE TR_TYPE = 'FAMCC'"),
              u.one("SELECT ID_CODE FROM id_pap WHERE ID_TYPE = 'FAMCC' ORDER BY ID_CODE LIMIT 1"));
    EXPECT_EQ(u.one("SELECT TR_NOTE FROM cpl_tran WHERE TR_TYPE = 'TREAT_P' AND TR_CODE = '005'"), "2 weeks");
    EXPECT_EQ(u.one("SELECT DOCTOR_ID_NO FROM cpl_mas"), "3500100012345");
    // Only the birth year was given, so day and month are stored as "-".
    EXPECT_EQ(u.one("SELECT BIRTH_STRING FROM cpl_mas"), "- - 2518");
    // ICD_NAME joins the reason-for-visit name and the histology text with "+".
    EXPECT_EQ(u.one("SELECT ICD_NAME FROM cpl_mas"), "HSIL+CIN II");

    // Edited and saved again: every row stays with the visit; reopened the same.
    ASSERT_TRUE(u.visit.edit());
    u.visit.removePlanRow(0);
    u.visit.addFamilyRow();
    u.visit.setFamilyRow(1, "ไม่มีในรายการ", "Breast");
    ASSERT_TRUE(u.visit.save().saved);
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM cpl_tran WHERE TR_TYPE = 'TREAT_P'"), 0);
    EXPECT_EQ(u.count(QStringLiteral("SELECT COUNT(*) FROM cpl_tran WHERE TR_NO = '%1'").arg(trNo)), listed + 2);
    // A separate ColposcopyVisit reads the visit back from the database, not from the editor's
    // memory.
    ColposcopyVisit reopened(u.dm, u.screen);
    ASSERT_TRUE(reopened.load(trNo));
    const DetailSet *family = reopened.detailSet("FAMCC");
    ASSERT_EQ(family->rows.size(), 2u);
    EXPECT_EQ(family->rows[1].desc, "ไม่มีในรายการ"); // a relationship outside the list keeps its text
    // A relationship typed outside the list is stored with an empty code and keeps its text.
    EXPECT_EQ(family->rows[1].code, "");
    EXPECT_EQ(family->rows[1].subName, "Breast");
    const DetailSet *treat = reopened.detailSet("TREAT");
    EXPECT_TRUE(treat->rows[0].selected);
    EXPECT_EQ(treat->rows[0].note, "2552");
    EXPECT_EQ(reopened.detailSet("DISEASE")->rows[4].subCode, "053");
}

// A trigger aborts the master insert. The save must throw, write no detail row and keep both the
// counter and the Insert state. The plan row's tranNo stays empty, so the retry after the trigger
// is dropped stores it exactly once.
TEST(ColposcopyVisit, AFailedSaveWritesNothingAndKeepsTheVisit)
{
    Unit u;
    u.fillValid();
    u.visit.addPlanRow();
    u.visit.setPlanRow(0, "005", "2 weeks");
    u.dm.ExecSql("CREATE TRIGGER refuse BEFORE INSERT ON cpl_mas BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_THROW(u.visit.save(), Error);
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM cpl_mas") + u.count("SELECT COUNT(*) FROM cpl_tran"), 0);
    EXPECT_EQ(u.one("SELECT COLPO_NO FROM pap_init"), "000000");
    EXPECT_EQ(u.visit.state(), EditState::Insert);
    EXPECT_TRUE(u.visit.detailSet("TREAT_P")->rows[0].tranNo.isEmpty());
    u.dm.ExecSql("DROP TRIGGER refuse");
    ASSERT_TRUE(u.visit.save().saved);
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM cpl_tran WHERE TR_TYPE = 'TREAT_P'"), 1);
}

TEST(ColposcopyVisit, CytologyPartOnAndOff)
{
    Unit u;
    u.fillValid();
    // One CATE_2 row is expected for each item of the CATE_2 list.
    const int items = u.count("SELECT COUNT(*) FROM id_pap WHERE ID_TYPE = 'CATE_2'");
    // Item 1 of the cytology box turns the part on and sets POS_NEG to "2".
    u.choose(Box::Cytology, 1);
    EXPECT_EQ(u.visit.text("POS_NEG"), "2");
    ASSERT_EQ(int(u.visit.detailSet("CATE_2")->rows.size()), items);
    // The negative page holds the items whose parent is 100 or 120.
    EXPECT_EQ(u.visit.groupRows(Group::Negative).size(),
              size_t(u.count("SELECT COUNT(*) FROM id_pap WHERE ID_TYPE = 'CATE_2' AND ID_PARENT IN ('100', '120')")));
    // Two squamous items: both listed, a warning, the save goes on.
    const std::vector<int> squamous = u.visit.groupRows(Group::Squamous);
    // Two squamous findings are ticked; the note is appended to the second one's line in
    // RESULT_TEXT.
    u.visit.tickItem(squamous[0], true);
    u.visit.tickItem(squamous[2], true);
    u.visit.setNote("CATE_2", squamous[2], "focal");
    const std::vector<int> other = u.visit.groupRows(Group::Other);
    u.visit.tickItem(other[0], true);
    const SaveOutcome outcome = u.visit.save();
    ASSERT_TRUE(outcome.saved);
    ASSERT_EQ(outcome.warnings.size(), 1u);
    // Two squamous findings only warn (row 17), so the save still goes on.
    EXPECT_EQ(outcome.warnings[0].row, 17);
    EXPECT_EQ(u.one("SELECT RESULT_TEXT FROM cpl_mas"), "1:ASC-US\n2:LSIL, HPV change focal\n3:Adenosquamous carcinoma");
    // The squamous and other-page ticks set CATE_200 and CATE_300, while CATE_220 stays "N".
    EXPECT_EQ(u.one("SELECT CATE_200 || CATE_220 || CATE_300 FROM cpl_mas"), "YNY");
    // Every squamous item is stored under parent 200, ticked or not.
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM cpl_tran WHERE TR_TYPE = 'CATE_2' AND TR_PARENT = '200'"), int(squamous.size()));

    // Negative: the other pages' ticks and flags go.
    ASSERT_TRUE(u.visit.edit());
    // Item 0 of the result box is "Negative": it sets CATE_100 and takes away the squamous ticks
    // and flags.
    u.choose(Box::PosNeg, 0);
    EXPECT_EQ(u.visit.text("CATE_100"), "Y");
    EXPECT_EQ(u.visit.text("CATE_200") + u.visit.text("CATE_300"), "NN");
    for (int r : u.visit.groupRows(Group::Squamous))
        EXPECT_FALSE(u.visit.detailSet("CATE_2")->rows[size_t(r)].selected);

    // Off: the items and every flag of the result together.
    u.choose(Box::Cytology, 0);
    EXPECT_TRUE(u.visit.detailSet("CATE_2")->rows.empty());
    for (const char *c : {"POS_NEG", "CATE_100", "CATE_200", "CATE_220", "CATE_300", "RESULT_TEXT"})
        EXPECT_TRUE(u.visit.text(c).isEmpty()) << c;
    EXPECT_TRUE(u.visit.boxText(Box::PosNeg).isEmpty());
    ASSERT_TRUE(u.visit.save().saved);
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM cpl_tran WHERE TR_TYPE = 'CATE_2'"), 0);
    EXPECT_EQ(u.one("SELECT COALESCE(CATE_100, '') || COALESCE(CATE_200, '') || COALESCE(RESULT_TEXT, '') FROM cpl_mas"), "");

    // On again: recreated, unticked.
    ASSERT_TRUE(u.visit.edit());
    // Turning it on again rebuilds the full list with no tick.
    u.choose(Box::Cytology, 1);
    const DetailSet *set = u.visit.detailSet("CATE_2");
    EXPECT_EQ(int(set->rows.size()), items);
    EXPECT_TRUE(std::none_of(set->rows.begin(), set->rows.end(), [](const DetailRow &r) { return r.selected; }));
}

// The negative / abnormal choice and the ticks never contradict each other:
// "Negative" takes the abnormal ticks away and refuses new ones, every flag
// follows the choice and the ticks, and a visit stored otherwise is put right
// by its next save.
TEST(ColposcopyVisit, TheCytologyResultChoiceClearsWhatContradictsIt)
{
    Unit u;
    u.fillValid();
    u.choose(Box::Cytology, 1); // "Abnormal"
    // selected() and flags() read the editor's state after each step; flags() reads in the order
    // CATE_100, 200, 220, 300.
    const auto selected = [&u](const char *code) { return u.visit.detailSet("CATE_2")->rows[size_t(u.rowOf("CATE_2", code))].selected; };
    const auto flags = [&u] {
        return u.visit.text("CATE_100") + u.visit.text("CATE_200") + u.visit.text("CATE_220") + u.visit.text("CATE_300");
    };
    u.visit.tickItem(u.rowOf("CATE_2", "102"), true);
    u.visit.tickItem(u.rowOf("CATE_2", "231"), true);
    u.visit.tickItem(u.rowOf("CATE_2", "263"), true);
    // Under "Abnormal" the negative finding 102 leaves CATE_100 at "N".
    EXPECT_EQ(flags(), "NYYN");
    // showCytology() rebuilds RESULT_TEXT from the ticks, numbering the lines from 1.
    u.visit.showCytology();
    EXPECT_EQ(u.visit.text("RESULT_TEXT"), "1:Candida spp.\n2:HSIL, CIN II\n3:Atypical glandular cells (NOS)");

    u.choose(Box::PosNeg, 0); // "Negative"
    EXPECT_EQ(flags(), "YNNN");
    EXPECT_EQ(u.visit.text("RESULT_TEXT"), "1:Candida spp.");
    EXPECT_TRUE(selected("102")); // a negative finding stands under either result
    EXPECT_FALSE(selected("231"));
    EXPECT_FALSE(selected("263"));
    // Under "Negative" an abnormal item cannot be ticked, a negative one can.
    EXPECT_FALSE(u.visit.mayTick(Group::Squamous));
    u.visit.tickItem(u.rowOf("CATE_2", "301"), true);
    u.visit.tickItem(u.rowOf("CATE_2", "101"), true);
    EXPECT_FALSE(selected("301"));
    EXPECT_TRUE(selected("101"));
    EXPECT_EQ(flags(), "YNNN");
    // Clearing the negative page keeps the "Negative" result.
    u.visit.clearGroup(Group::Negative);
    EXPECT_FALSE(selected("101"));
    EXPECT_EQ(flags(), "YNNN");

    // "Abnormal" again: the negative flag goes; a page's "Clear All" takes its flag.
    u.choose(Box::PosNeg, 1);
    // Switching to "Abnormal" drops CATE_100; 102 stays ticked but sets no flag.
    EXPECT_EQ(flags(), "NNNN");
    u.visit.tickItem(u.rowOf("CATE_2", "301"), true);
    u.visit.tickItem(u.rowOf("CATE_2", "102"), true);
    EXPECT_EQ(flags(), "NNNY");
    // "Clear All" on the other page removes 301 and with it CATE_300.
    u.visit.clearGroup(Group::Other);
    EXPECT_EQ(flags(), "NNNN");
    u.visit.tickItem(u.rowOf("CATE_2", "301"), true);
    // No result chosen: no abnormal finding and no flag; nothing can be ticked.
    u.visit.setBoxText(Box::PosNeg, QString());
    EXPECT_EQ(u.visit.text("POS_NEG"), QString());
    EXPECT_EQ(flags(), "NNNN");
    EXPECT_FALSE(selected("301"));
    EXPECT_FALSE(u.visit.mayTick(Group::Negative));

    // Saved as "Abnormal" with a squamous finding, then stored as "Negative"
    // by another program: the next save keeps only what "Negative" allows.
    u.choose(Box::PosNeg, 1);
    u.visit.tickItem(u.rowOf("CATE_2", "231"), true);
    ASSERT_TRUE(u.visit.save().saved);
    EXPECT_EQ(u.one("SELECT POS_NEG || CATE_100 || CATE_200 || CATE_220 || CATE_300 FROM cpl_mas"), "2NYNN");
    // Another program stores "Negative" over the saved squamous finding. Reload, edit and save
    // must bring the stored flags, text and ticks back in line with "Negative", leaving only 102
    // ticked.
    u.dm.ExecSql("UPDATE cpl_mas SET POS_NEG = '1', CATE_100 = 'Y'");
    ASSERT_TRUE(u.visit.load(u.visit.text("TR_NO")));
    ASSERT_TRUE(u.visit.edit());
    ASSERT_TRUE(u.visit.save().saved);
    EXPECT_EQ(u.one("SELECT POS_NEG || CATE_100 || CATE_200 || CATE_220 || CATE_300 FROM cpl_mas"), "1YNNN");
    EXPECT_EQ(u.one("SELECT RESULT_TEXT FROM cpl_mas"), "1:Candida spp.");
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM cpl_tran WHERE TR_TYPE = 'CATE_2' AND SELECT_FLAG = 'Y'"), 1);
}

TEST(ColposcopyVisit, ReferredFromTheLatestActivityOnHerFirstVisitOnly)
{
    Unit u;
    // Writes one pap_activity row for kWoman whose referral name and ICD name are derived from the
    // hospital and ICD codes given.
    const auto activity = [&](const char *trNo, const char *type, const char *date, const char *hospital, const char *icd) {
        u.dm.ExecSql("INSERT INTO pap_activity (TR_NO, ID_NO, FOLLOW_TYPE, TR_DATE, REFER_HOSPITAL_CODE, REFER_HOSPITAL_NAME, "
                     "ICD_CODE, ICD_NAME) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                     {trNo, kWoman, type, QString::fromLatin1(date) + " 00:00:00", hospital, QStringLiteral("รพ.") + hospital, icd,
                      QStringLiteral("icd ") + icd});
    };
    // The older activity first in storage order: an unordered first row takes it.
    activity("A1", "G", "2009-06-01", "H0001", "211");
    activity("A2", "T", "2009-12-01", "H0002", "231");
    // Type "R" is the latest, yet the expected referral comes from A2, the latest of the other
    // two.
    activity("A3", "R", "2010-02-01", "R0001", "251"); // a referral out is not one that sends her here
    u.visit.add();
    u.visit.set("ID_NO", kWoman);
    u.visit.identityExit();
    EXPECT_EQ(u.visit.text("REFER_HOSPITAL_CODE"), "H0002");
    EXPECT_EQ(u.visit.text("REFER_HOSPITAL_NAME"), "รพ.H0002");
    EXPECT_EQ(u.visit.text("ICD_CODE"), "231");
    // Another woman's number: the former one's referral goes with her.
    u.visit.set("ID_NO", "3500100012345");
    u.visit.identityExit();
    EXPECT_TRUE(u.visit.text("REFER_HOSPITAL_CODE").isEmpty());
    EXPECT_TRUE(u.visit.text("ICD_CODE").isEmpty());

    // A woman seen before: nothing is filled.
    Unit v;
    v.dm.ExecSql("INSERT INTO pap_activity (TR_NO, ID_NO, FOLLOW_TYPE, TR_DATE, REFER_HOSPITAL_CODE) "
                 "VALUES ('A1', ?, 'G', '2009-06-01 00:00:00', 'H0001')",
                 {kWoman});
    // A stored colposcopy visit marks her as seen before, so her activity fills nothing.
    v.dm.ExecSql("INSERT INTO cpl_mas (TR_NO, ID_NO, HOSPITAL_CODE, VISIT_DATE) VALUES ('C0', ?, 'X0001', '2009-07-01 00:00:00')",
                 {kWoman});
    v.visit.add();
    v.visit.set("ID_NO", kWoman);
    v.visit.identityExit();
    EXPECT_TRUE(v.visit.text("REFER_HOSPITAL_CODE").isEmpty());
}

// The number of a saved visit corrected in an edit: the register's data of the
// new number is taken, what it lacks stays as saved, the unit that sent her
// stays, and no duplicate window opens.
TEST(ColposcopyVisit, ACorrectedNumberTakesTheRegisterAndKeepsWhatItLacks)
{
    // The unknown number has no pop_tran row, so the saved title, names and year stay. The
    // registered number takes title "02", first name and year 2520 from pop_tran, but keeps the
    // last name, which its row lacks. In both cases the referral stays S0001 despite the S0002
    // activity, and no question or duplicate window appears, although the registered number has an
    // earlier visit at this unit.
    const QString registered = QStringLiteral("3100100123456"), unknown = QStringLiteral("3100100654321");
    const std::pair<QString, const char *> cases[] = {
        {unknown, "01|สมศรี|ใจดี|2518|S0001"},
        {registered, "02|มาลี|ใจดี|2520|S0001"},
    };
    for (const auto &[idNo, expected] : cases) {
        SCOPED_TRACE(expected);
        Unit u;
        u.dm.ExecSql("INSERT INTO pop_tran (ID_NO, HOSPITAL_CODE, TITLE_CODE, FIRST_NAME, BIRTH_YEAR) "
                     "VALUES (?, 'S5063', '02', 'มาลี', '2520')",
                     {registered});
        u.dm.ExecSql("INSERT INTO cpl_mas (TR_NO, ID_NO, HOSPITAL_CODE, VISIT_DATE) VALUES ('C-OLD', ?, 'S5063', '2009-01-05 00:00:00')",
                     {registered});
        u.dm.ExecSql("INSERT INTO pap_activity (TR_NO, ID_NO, FOLLOW_TYPE, TR_DATE, REFER_HOSPITAL_CODE, REFER_HOSPITAL_NAME) VALUES "
                     "('A1', ?, 'G', '2010-01-04 00:00:00', 'S0002', 'ผู้ส่งอื่น')",
                     {idNo});
        u.fillValid();
        u.visit.set("REFER_HOSPITAL_CODE", "S0001");
        ASSERT_TRUE(u.visit.save().saved);
        const QString trNo = u.visit.text("TR_NO");
        ASSERT_TRUE(u.visit.edit());
        // asked is cleared after the first save, so only questions raised by the corrected number
        // are counted.
        u.screen.asked.clear();
        u.visit.set("ID_NO", idNo);
        u.visit.identityExit();
        EXPECT_EQ(u.screen.asked, QStringList{});
        const SaveOutcome outcome = u.visit.save();
        ASSERT_TRUE(outcome.saved) << (outcome.refusal ? outcome.refusal->text.toStdString() : "");
        EXPECT_EQ(u.one("SELECT TITLE_CODE || '|' || FIRST_NAME || '|' || LAST_NAME || '|' || BIRTH_YEAR || '|' || REFER_HOSPITAL_CODE "
                        "FROM cpl_mas WHERE TR_NO = '" + trNo + "' AND ID_NO = '" + idNo + "'"),
                  QString::fromUtf8(expected));
    }
}

TEST(ColposcopyVisit, AgeCountsExactlyFromABirthDateAndAsTheOtherWindowsFromAYearOrATypedAge)
{
    // An empty months or days value stands for a null AGE_MONTH or AGE_DAY.
    struct Case {
        const char *day, *month, *year;
        int age;
        QVariant months, days;
    };
    // Visit on 5 March 2010.
    const std::vector<Case> cases = {
        {"6", "3", "2518", 34, 11, 27},   // a day before her 35th birthday
        {"5", "3", "2518", 35, 0, 0},
        {"", "9", "2518", 34, 5, 18},     // no day: the 15th
        {"", "", "2518", 35, {}, {}},     // a year alone: the years between, as the Pap window counts
    };
    for (const Case &c : cases) {
        Unit u;
        u.visit.add();
        u.visit.set("BIRTH_DAY", c.day);
        u.visit.set("BIRTH_MONTH", c.month);
        u.visit.set("BIRTH_YEAR", c.year);
        u.visit.birthYearExit();
        EXPECT_EQ(u.visit.value("AGE").toInt(), c.age) << c.day << "/" << c.month;
        EXPECT_EQ(u.visit.value("AGE_MONTH").isNull() ? QVariant() : QVariant(u.visit.value("AGE_MONTH").toInt()), c.months);
        EXPECT_EQ(u.visit.value("AGE_DAY").isNull() ? QVariant() : QVariant(u.visit.value("AGE_DAY").toInt()), c.days);
        // None of these birth data shows a message.
        EXPECT_TRUE(u.screen.shown.isEmpty());
    }
    // A typed age keeps its years: the birth year of that age, as the Pap window sets it.
    Unit u;
    u.visit.add();
    // Typing 35 sets the birth year 35 years before the visit, which is 2518 here; leaving that
    // year field afterwards keeps the typed age.
    u.visit.ageTyped(35);
    EXPECT_EQ(u.visit.text("BIRTH_YEAR"), "2518");
    EXPECT_EQ(u.visit.value("AGE").toInt(), 35);
    u.visit.birthYearExit(); // leaving the year it made changes nothing
    EXPECT_EQ(u.visit.value("AGE").toInt(), 35);
    // 160 is accepted as typed but shows a check-the-age message; a birth year of 2300 shows the
    // invalid-birth-date message.
    u.visit.ageTyped(160);
    EXPECT_EQ(u.screen.shown.value(0), "โปรดตรวจสอบอายุผู้รับบริการ");
    u.visit.set("BIRTH_YEAR", "2300");
    u.visit.birthYearExit();
    EXPECT_EQ(u.screen.shown.value(1), "วันเดือนปีเกิดไม่ถูกต้อง  โปรดตรวจสอบ");
}

TEST(ColposcopyVisit, PregnancyTemplatesAndDelete)
{
    Unit u;
    u.fillValid();
    // Item 1 of the pregnancy box opens LAST_CHILD; item 0 clears it and makes it read-only again.
    u.choose(Box::Pregnant, 1);
    EXPECT_FALSE(u.visit.isReadOnly("LAST_CHILD"));
    u.visit.set("LAST_CHILD", 12);
    u.choose(Box::Pregnant, 0);
    EXPECT_TRUE(u.visit.text("LAST_CHILD").isEmpty());
    EXPECT_TRUE(u.visit.isReadOnly("LAST_CHILD"));
    // takeTemplate() copies the TEMPLATE text of the chosen id_setup row into the field.
    u.visit.takeTemplate("HIS_FIND", "H1");
    u.visit.takeTemplate("PROC_IMP", "I1");
    EXPECT_EQ(u.visit.text("HIS_FIND"), "CIN II at 3 o'clock");
    EXPECT_EQ(u.visit.text("PROC_IMP"), "Low grade");
    ASSERT_TRUE(u.visit.save().saved);
    const QString trNo = u.visit.text("TR_NO");

    // An exported visit stays.
    u.dm.ExecSql("UPDATE cpl_mas SET EXPORT_DATE = '2010-03-05 12:00:00'");
    u.visit.load(trNo);
    EXPECT_FALSE(u.visit.remove());
    EXPECT_EQ(u.screen.shown.last(), "ไม่สามารถลบได้เนื่องจากมีการ Export ข้อมูลออกไปแล้ว  โปรดตรวจสอบ");
    u.dm.ExecSql("UPDATE cpl_mas SET EXPORT_DATE = NULL");
    u.visit.load(trNo);
    // A declined confirmation keeps the visit; the question names her full name.
    u.screen.answer = false;
    EXPECT_FALSE(u.visit.remove());
    EXPECT_EQ(u.screen.asked.last(), "ลบข้อมูล Colposcopy ของผู้รับบริการชื่อ นางสมศรี ใจดี โปรดยืนยันการลบข้อมูลนี้");
    u.screen.answer = true;
    // A confirmed removal deletes both the master row and every detail row.
    EXPECT_TRUE(u.visit.remove());
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM cpl_mas") + u.count("SELECT COUNT(*) FROM cpl_tran"), 0);
}

TEST(ColposcopyVisit, AnEarlierVisitOfTheUnitIsOfferedAndTheChosenOneShown)
{
    Unit u;
    // A visit under hospital code X0001 belongs to another unit and is not offered.
    u.dm.ExecSql("INSERT INTO cpl_mas (TR_NO, ID_NO, HOSPITAL_CODE, VISIT_DATE, FIRST_NAME) VALUES "
                 "('C1', ?, 'X0001', '2009-01-01 00:00:00', 'ที่อื่น')",
                 {kWoman});
    u.visit.add();
    u.visit.set("ID_NO", kWoman);
    u.visit.identityExit();
    EXPECT_TRUE(u.screen.asked.isEmpty()); // a visit at another unit is not one of this unit's
    u.dm.ExecSql("INSERT INTO cpl_mas (TR_NO, ID_NO, HOSPITAL_CODE, VISIT_DATE, FIRST_NAME) VALUES "
                 "('C2', ?, 'S5063', '2008-01-01 00:00:00', 'สมศรี')",
                 {kWoman});
    // The duplicates window answers 1 and chooses C2, so the editor loads C2 in Browse state
    // instead of inserting a new visit.
    u.screen.duplicateAnswer = 1;
    u.screen.duplicateChoice = "C2";
    u.visit.add();
    u.visit.set("ID_NO", kWoman);
    u.visit.identityExit();
    EXPECT_EQ(u.screen.asked, QStringList{"duplicates"}); // shown at once, no question after it
    EXPECT_EQ(u.visit.state(), EditState::Browse);
    EXPECT_EQ(u.visit.text("TR_NO"), "C2");
    // Only the two seeded visits exist, so the abandoned new visit wrote nothing.
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM cpl_mas"), 2);
}

// Her visits are offered through the visit look-up; her number opens no history.
TEST(ColposcopyVisit, TakingHerNumberOpensNoHistory)
{
    Unit u;
    u.visit.add();
    u.visit.set("ID_NO", kWoman);
    // Leaving the identity field keeps the number and opens no history window.
    u.visit.identityExit();
    EXPECT_EQ(u.visit.text("ID_NO"), kWoman);
    EXPECT_TRUE(u.screen.histories.isEmpty());
}
