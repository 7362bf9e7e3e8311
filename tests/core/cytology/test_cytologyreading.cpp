/*
 * Exercises the cytology reading editor against a scratch database through a Lab fixture, which
 * registers lab staff and keyers in id_setup, inserts one smear into pap_tran and attaches a
 * CytologyReading to the fixture's data module and scripted screen. Each test drives the reading
 * as a user would: it takes a smear, chooses combo-box items, ticks finding rows and leaves the
 * grid through summarise. It then calls save and checks the pap_lab and pap_lab_sub rows, the
 * refusal text, the messages the screen recorded, or the pages of the printed report. The tick and
 * choose helpers act on the Insert edit that fillValid starts, so fillValid must be called first.
 */
#include "core/app/datamod.h"
#include "core/cytology/cytologyreading.h"
#include "core/cytology/cytologyreport.h"
#include "core/pap/paplookup.h"
#include "core/reports/pagination.h"

#include "support/scriptedservices.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tavek;
using Group = CytologyReading::Group;

namespace {

// A new reading copies the leading S5063 as its lab code, and the saved TRAN_NO starts with it
// too.
const QString kSmear = QStringLiteral("S5063-00000007-abc");

// The messages the reading shows and the questions it asks land here, so tests can read shown and
// asked and can set answer and clock.
struct Screen : test::ScriptedServices {};

// Each test builds its own Lab, so no rows or edit state carry over from one case to the next.
struct Lab : test::RegisteredUnit {
    Screen screen;
    // Declared after screen on purpose: members are built in declaration order, so the screen
    // handed to the reading already exists.
    CytologyReading reading{dm, screen};
    Lab()
    {
        // The clock is read through a lambda each time a stamp is taken, so a test that moves
        // screen.clock also moves later stamps and the machine-date checks.
        dm.setStampInputs({[this] { return screen.clock; }, kMachine, QStringLiteral("/opt/tavek/")});
        // ID_PARENT serves as the position code, as the pathologist's stored position shows. L2
        // and K2 have no ID number, which lets tests trip the ID-number checks, while L1, L3 and
        // K1 pass them.
        dm.ExecSql("INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC, ID_PARENT, ID_NO, ID_LOCK) VALUES "
                   "('LAB_CODE', 'L1', 'สุดา อ่านดี', '5', '3500100012345', '1'), ('LAB_CODE', 'L2', 'ไม่มีเลข', '5', NULL, '2'), "
                   "('LAB_CODE', 'L3', 'หมอพยาธิ', '1', '3500100012347', '3'), "
                   "('KEYIN', 'K1', 'ผู้บันทึก', NULL, '3500100012346', NULL), ('KEYIN', 'K2', 'ไม่มีเลข', NULL, NULL, NULL)");
        addSmear(kSmear);
    }
    // The default obtain date of 2010-03-01 is the lower bound for RECEIVE_DATE, so a receive date
    // of 2010-02-28 is refused and 2010-03-01 is accepted.
    void addSmear(const QString &trNo, const char *obtained = "2010-03-01 00:00:00")
    {
        dm.ExecSql("INSERT INTO pap_tran (TR_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, OBTAIN_DATE, HOSPITAL_CODE, HOSPITAL_NAME, "
                   "MANUAL_NO) VALUES (?, '1101700203476', 'นาง', 'สมศรี', 'ใจดี', ?, 'S0001', 'รพ.สต.บ้านใหม่', 'P-12')",
                   {trNo, QString::fromLatin1(obtained)});
    }
    // Reads the first column of the first row as an int and is used for COUNT queries.
    int count(const QString &sql) { return dm.main().scalar(sql).toInt(); }
    // Linear search over the detail set's rows by code. It returns -1 when the code is absent, and
    // callers pass that value on unchecked.
    int rowOf(const QString &type, const QString &code)
    {
        const auto &rows = reading.detailSet(type)->rows;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].code == code)
                return int(i);
        return -1;
    }
    // Only ticks; untick tests call reading.tick directly. The note is set only when it is
    // non-empty, so an empty note leaves any existing note untouched.
    void tick(const char *code, const QString &note = {}, const QString &type = CytologyReading::kFindings)
    {
        const int row = rowOf(type, QString::fromLatin1(code));
        reading.tick(type, row, true);
        if (!note.isEmpty())
            reading.setNote(type, row, note);
    }
    // Sets the box to its item-th entry and then leaves it, because leaveBox is the step that
    // makes the reading react to the choice, for example clearing findings.
    void choose(CytologyReading::Box box, int item)
    {
        reading.setBoxText(box, CytologyReading::boxItems(box).at(item));
        reading.leaveBox(box);
    }
    // A satisfactory, negative reading every check accepts.
    void fillValid()
    {
        ASSERT_TRUE(reading.takeSmear(kSmear));
        ASSERT_EQ(reading.state(), EditState::Insert);
        reading.set("RECEIVE_DATE", "2010-03-02");
        reading.set("REPORT_DATE", "2010-03-04");
        choose(CytologyReading::Adequacy, 0);
        choose(CytologyReading::Presence, 0);
        // SCREENER_CODE starts with S and gets staff L1, while LAB_USER_UPDATE gets keyer K1.
        // codeChanged fills each name, number and position from the staff list.
        for (const char *c : {"SCREENER_CODE", "LAB_USER_UPDATE"}) {
            reading.set(c, QString::fromLatin1(c).startsWith(u'S') ? "L1" : "K1");
            reading.codeChanged(c);
        }
    }
    QString stored(const char *column)
    {
        // The column name is spliced into the SQL and is only ever a literal from the tests. A
        // NULL column reads back as an empty string.
        return dm.main().scalar(QStringLiteral("SELECT %1 FROM pap_lab WHERE TR_NO = ?").arg(QLatin1String(column)), {kSmear}).toString();
    }
};

} // namespace

TEST(CytologyReading, ANewReadingCopiesTheSmearAndOffersEveryCodeOnce)
{
    Lab u;
    u.fillValid();
    EXPECT_EQ(u.reading.text("HOSPITAL_LAB_CODE"), QStringLiteral("S5063"));
    EXPECT_EQ(u.reading.text("PAP_FIRST_NAME"), QStringLiteral("สมศรี"));
    EXPECT_EQ(u.reading.text("HOSPITAL_PERFORM_CODE"), QStringLiteral("S0001"));
    // Four limitation rows plus 38 finding rows make the 42 pap_lab_sub rows that later tests
    // count after a save. The 38 are split 11, 9, 10 and 8 across the four groups.
    EXPECT_EQ(u.reading.detailSet("ADEQ_LIM")->rows.size(), 4u);
    EXPECT_EQ(u.reading.detailSet("CATE_2")->rows.size(), 38u);
    EXPECT_EQ(u.reading.rowsOf(Group::Negative).size(), 11u);
    EXPECT_EQ(u.reading.rowsOf(Group::Squamous).size(), 9u);
    EXPECT_EQ(u.reading.rowsOf(Group::Glandular).size(), 10u);
    EXPECT_EQ(u.reading.rowsOf(Group::Other).size(), 8u);
    // The manual number from pap_tran follows the smear number in angle brackets.
    EXPECT_EQ(u.reading.fullPap(), kSmear + QStringLiteral(" <P-12>"));
    EXPECT_EQ(u.reading.fullName(), QStringLiteral("นางสมศรี ใจดี"));
    EXPECT_EQ(u.reading.boxText(CytologyReading::PosNeg), QStringLiteral("Negative")); // satisfactory: negative unless chosen
}

// The reading rules: adequacy, category and findings give the stored category,
// flags, result sentence and the colour the look-ups show.
TEST(CytologyReading, ReadingRulesGiveCategoryResultAndColour)
{
    struct Case {
        const char *name;
        int adequacy;  // box item: 0 satisfactory, 1 unsatisfactory
        int detail;    // presence or reject item
        int posNeg;    // -1: as the adequacy left it
        std::vector<std::pair<const char *, QString>> ticks;
        const char *cate;
        const char *flags; // CATE_100, 200, 220, 300
        QString result;
        PapLookupRow::Colour colour;
    };
    using C = PapLookupRow::Colour;
    const QString neg = CytologyReading::kNegativeText;
    // The flags column lists CATE_100, 200, 220 and 300 in that order. For example, "NYYN" means a
    // squamous and a glandular abnormality with no negative or other finding.
    const std::vector<Case> cases = {
        {"negative", 0, 0, -1, {}, "100", "YNNN", neg, C::Blue},
        {"negative with organisms", 0, 1, 0, {{"102", {}}, {"121", {}}}, "100", "YNNN", neg, C::Blue},
        {"ASC-US", 0, 0, 1, {{"211", {}}}, "200", "NYNN", "ASC-US", C::Red},
        {"glandular", 0, 0, 1, {{"263", {}}}, "200", "NNYN", "Atypical glandular cells (NOS)", C::Red},
        {"other malignant", 0, 0, 1, {{"301", {}}}, "300", "NNNY", "Adenosquamous carcinoma", C::Red},
        {"findings by code, notes after a colon", 0, 0, 1, {{"241", "เกรดไม่ชัด"}, {"121", {}}}, "200", "NYNN",
         "Reactive changes : inflammation , SIL:เกรดไม่ชัด", C::Red},
        {"squamous and glandular", 0, 0, 1, {{"221", {}}, {"281", {}}}, "200", "NYYN",
         "LSIL, HPV change , Endocervical adenocarcinoma in situ", C::Red},
        {"unsatisfactory, rejected", 1, 0, -1, {}, "", "NNNN", "", C::Maroon},
        {"unsatisfactory, examined", 1, 1, -1, {}, "", "NNNN", "", C::Maroon},
    };
    for (const Case &c : cases) {
        Lab u;
        u.fillValid();
        // -1 keeps whatever PosNeg the adequacy choice left, which is Negative for a satisfactory
        // smear.
        if (c.posNeg >= 0)
            u.choose(CytologyReading::PosNeg, c.posNeg);
        for (const auto &[code, note] : c.ticks)
            u.tick(code, note);
        u.reading.summarise(); // the grid is left
        // Adequacy is chosen after the ticks, so the unsatisfactory cases prove that the choice
        // clears findings already ticked.
        if (c.adequacy == 1)
            u.choose(CytologyReading::Adequacy, 1);
        // The detail box depends on the adequacy: Presence for satisfactory smears and Reject for
        // unsatisfactory ones.
        u.choose(c.adequacy == 0 ? CytologyReading::Presence : CytologyReading::Reject, c.detail);
        const SaveOutcome outcome = u.reading.save();
        // On failure the refusal text, if any, is streamed so the case shows why it was not saved.
        ASSERT_TRUE(outcome.saved) << c.name << ": " << (outcome.refusal ? outcome.refusal->text.toStdString() : "");
        EXPECT_EQ(u.stored("CATE"), QString::fromLatin1(c.cate)) << c.name;
        const QString flags = u.stored("CATE_100") + u.stored("CATE_200") + u.stored("CATE_220") + u.stored("CATE_300");
        EXPECT_EQ(flags, QString::fromLatin1(c.flags)) << c.name;
        EXPECT_EQ(u.stored("RESULT_TEXT"), c.result) << c.name;
        // The colour is worked out from the stored values, just as the look-up lists would do.
        EXPECT_EQ(PapLookup::colourOf(u.stored("ADEQUACY"), u.stored("CATE_100") == "Y", u.stored("CATE_200") == "Y",
                                      u.stored("CATE_220") == "Y", u.stored("CATE_300") == "Y"),
                  c.colour)
            << c.name;
        if (c.adequacy == 1) {
            EXPECT_EQ(u.stored("POS_NEG"), QString()) << c.name;
            // An unsatisfactory reading stores no positive/negative choice and no selected finding
            // rows.
            EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_lab_sub WHERE CATE_TYPE = 'CATE_2' AND SELECT_FLAG = 'Y'"), 0) << c.name;
        }
    }
}

TEST(CytologyReading, TheSummaryListsTicksInGroupOrderAndWarnsOfASecondSquamousFinding)
{
    Lab u;
    u.fillValid();
    u.choose(CytologyReading::PosNeg, 1);
    u.tick("301");
    u.tick("211");
    u.tick("102");
    // The ticks were made in the order 301, 211, 102, but the summary lists them by group and
    // numbers them from 1, so Candida, a negative finding, comes first.
    EXPECT_EQ(u.reading.summarise(), QStringLiteral("1:Candida spp.\n2:ASC-US\n3:Adenosquamous carcinoma"));
    EXPECT_EQ(u.reading.text("CATE_200"), QStringLiteral("Y"));
    u.tick("212");
    // Clearing the shown messages first makes the count reflect only this summarise, which must
    // warn exactly once.
    u.screen.shown.clear();
    u.reading.summarise();
    EXPECT_EQ(u.screen.shown.count(QStringLiteral("ไม่สามารถระบุหมวด 200 Epithelial cells abnormalities : Squamous cell มากกว่าหนึ่งรายการได้")), 1);
    // A second squamous finding is warned of, not refused, and the squamous flag stays set.
    EXPECT_EQ(u.reading.text("CATE_200"), QStringLiteral("Y"));
}

// The flags of the abnormal groups follow their ticks whatever the order of
// ticking, so that the category and the printed report carry every finding.
TEST(CytologyReading, AbnormalFlagsFollowTheTickedFindings)
{
    struct Step {
        const char *code;
        bool tick;
        // The expected value is the three abnormal flags concatenated, as in "YNN" for squamous
        // only.
        const char *flags; // CATE_200, 220, 300 after the grid is left
    };
    // In the second and third runs, removing one of two ticks keeps the flag, and removing the
    // last tick clears it.
    const std::vector<std::vector<Step>> runs = {
        // Two HSIL items ticked before the grid is left, then a glandular one.
        {{"231", true, "NNN"}, {"232", true, "YNN"}, {"263", true, "YYN"}},
        // Every squamous tick taken away again: its flag goes back.
        {{"211", true, "YNN"}, {"212", true, "YNN"}, {"211", false, "YNN"}, {"212", false, "NNN"}},
        {{"301", true, "NNY"}, {"302", true, "NNY"}, {"301", false, "NNY"}, {"302", false, "NNN"}},
    };
    for (size_t run = 0; run < runs.size(); ++run) {
        Lab u;
        u.fillValid();
        u.choose(CytologyReading::PosNeg, 1);
        for (size_t i = 0; i < runs[run].size(); ++i) {
            const Step &s = runs[run][i];
            // reading.tick is called directly because some steps untick, which the helper cannot
            // do.
            u.reading.tick(CytologyReading::kFindings, u.rowOf(CytologyReading::kFindings, QString::fromLatin1(s.code)), s.tick);
            // The first run leaves the grid only after its second tick.
            if (run == 0 && i == 0)
                continue;
            // The flags are checked only after summarise, since leaving the grid is what
            // recomputes them.
            u.reading.summarise();
            EXPECT_EQ(u.reading.text("CATE_200") + u.reading.text("CATE_220") + u.reading.text("CATE_300"),
                      QString::fromLatin1(s.flags))
                << run << '/' << i;
        }
    }
    // Saved without leaving the grid: the save's summary sets the flags.
    Lab u;
    u.fillValid();
    // The same ticks as the first run, but save is called without summarise, so the save must
    // compute CATE and the flags itself.
    u.choose(CytologyReading::PosNeg, 1);
    u.tick("231");
    u.tick("232");
    u.tick("263");
    const SaveOutcome outcome = u.reading.save();
    ASSERT_TRUE(outcome.saved) << (outcome.refusal ? outcome.refusal->text.toStdString() : "");
    EXPECT_EQ(outcome.warnings.size(), 1u); // two squamous findings: warned, not refused
    EXPECT_EQ(u.stored("CATE"), QStringLiteral("200"));
    // Both the squamous and the glandular flags are stored even though the category is a single
    // 200.
    EXPECT_EQ(u.stored("CATE_100") + u.stored("CATE_200") + u.stored("CATE_220") + u.stored("CATE_300"), QStringLiteral("NYYN"));
    // The printed report carries all three findings under their headings.
    EXPECT_EQ(cytologyReportRow(u.dm, kSmear).value("category_lines").toString(),
              QStringLiteral("200 : Epithelial cells abnormalities\n"
                             "     Squamous cell : High-grade squamous intraepithelial lesion (HSIL) : moderate dysplasia/CIN II   \n"
                             "     Squamous cell : High-grade squamous intraepithelial lesion (HSIL) : severe dysplasia/CIS/CIN III   \n"
                             "200 : Epithelial cells abnormalities \n"
                             "     Glandular cell : Atypical glandular cells, not otherwise specified (NOS)   "));
}

TEST(CytologyReading, ChoosingNegativeOrUnsatisfactoryClearsTheAbnormalFindings)
{
    Lab u;
    u.fillValid();
    u.choose(CytologyReading::PosNeg, 1);
    u.tick("102");
    u.tick("231");
    u.reading.summarise();
    // Switching to Negative clears the abnormal flag and abnormal ticks but keeps the
    // negative-group ticks and CATE_100.
    u.choose(CytologyReading::PosNeg, 0);
    EXPECT_EQ(u.reading.text("CATE_100"), QStringLiteral("Y"));
    EXPECT_EQ(u.reading.text("CATE_200"), QStringLiteral("N"));
    EXPECT_EQ(u.reading.summary(), QStringLiteral("1:Candida spp.")); // negative findings stay
    // Clearing the negative group empties the summary and drops CATE_100 to N.
    u.reading.clearAll(Group::Negative);
    EXPECT_EQ(u.reading.summary(), QString());
    EXPECT_EQ(u.reading.text("CATE_100"), QStringLiteral("N"));

    u.tick("102");
    // Unsatisfactory clears every finding and the PosNeg choice, locks PosNeg and Presence, and
    // unlocks Reject.
    u.choose(CytologyReading::Adequacy, 1);
    EXPECT_EQ(u.reading.summary(), QString());
    EXPECT_EQ(u.reading.text("POS_NEG"), QString());
    EXPECT_EQ(u.reading.boxText(CytologyReading::PosNeg), QString());
    EXPECT_TRUE(u.reading.isReadOnly("POS_NEG"));
    EXPECT_TRUE(u.reading.isReadOnly("ADEQUACY_PRESENCE"));
    EXPECT_FALSE(u.reading.isReadOnly("ADEQUACY_REJECT"));
}

// A category changed on an edit: the stored category and sentence follow it.
TEST(CytologyReading, AnEditedCategoryReplacesTheStoredCategoryAndSentence)
{
    Lab u;
    u.fillValid();
    u.choose(CytologyReading::PosNeg, 1);
    u.tick("221");
    u.reading.summarise();
    ASSERT_TRUE(u.reading.save().saved);
    ASSERT_EQ(u.stored("CATE"), QStringLiteral("200"));

    // readOrEdit on a saved smear opens the stored reading for editing, so the next save updates
    // rather than inserts.
    ASSERT_TRUE(u.reading.readOrEdit());
    u.choose(CytologyReading::Adequacy, 1);
    u.choose(CytologyReading::Reject, 0);
    ASSERT_TRUE(u.reading.save().saved);
    // Turning an abnormal reading unsatisfactory empties both the stored category and the result
    // sentence.
    EXPECT_EQ(u.stored("CATE"), QString());
    EXPECT_EQ(u.stored("RESULT_TEXT"), QString());

    ASSERT_TRUE(u.reading.edit());
    u.choose(CytologyReading::Adequacy, 0);
    u.choose(CytologyReading::Presence, 0);
    ASSERT_TRUE(u.reading.save().saved);
    EXPECT_EQ(u.stored("CATE"), QStringLiteral("100"));
    EXPECT_EQ(u.stored("RESULT_TEXT"), CytologyReading::kNegativeText);
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_lab_sub"), 42); // rows written once, updated since
}

TEST(CytologyReading, EachCheckRefusesWithItsMessageAndWritesNothing)
{
    using Change = std::function<void(Lab &)>;
    // Wraps a plain set of one column into a Change, copying the column and value into the closure
    // so it can outlive this expression.
    const auto set = [](const char *c, QVariant v) { return Change([c, v](Lab &u) { u.reading.set(c, v); }); };
    struct Case {
        // The check's position in the save's validation order, reported when a case fails. An
        // empty message means the change must still save.
        int row;
        Change change;
        QString message;
    };
    const std::vector<Case> cases = {
        {0, [](Lab &u) { u.reading.setBoxText(CytologyReading::Adequacy, "020"); },
         "โปรดเลือก 010 Satisfactory หรือ 030 Unsatisfactory for evaluation เท่านั้น"},
        {1, [](Lab &u) { u.dm.ExecSql("DELETE FROM pap_tran"); }, "โปรดระบุ Ref.Pap No "},
        {1,
         [](Lab &u) {
             // Another lab's reading already stored for the same smear must block a second
             // reading.
             u.dm.ExecSql("INSERT INTO pap_lab (TR_NO, TRAN_NO, HOSPITAL_LAB_NAME) VALUES (?, 'X-1', 'ห้องปฏิบัติการอื่น')", {kSmear});
         },
         "Smear นี้มีผลการอ่านเซลล์วิทยาของ ห้องปฏิบัติการอื่น แล้ว  โปรดตรวจสอบ"},
        {2, set("RECEIVE_DATE", QVariant()), "กรุณาบันทึก วันที่หน่วยอ่านฯได้รับเซลล์ "},
        {3, set("RECEIVE_DATE", "2010-02-28"), "วันที่หน่วยอ่านฯได้รับเซลล์ ก่อน วันที่ป้ายเสมียร์ ไม่ได้ "},
        {4, [](Lab &u) { u.reading.setBoxText(CytologyReading::Adequacy, ""); }, "โปรดระบุ Adequacy of specimen"},
        {5, [](Lab &u) { u.reading.setBoxText(CytologyReading::Presence, ""); },
         "โปรดระบุรายละเอียดของ Adequacy of specimen (011/012)"},
        {6, [](Lab &u) { u.choose(CytologyReading::Adequacy, 1); }, "โปรดระบุรายละเอียดของ Adequacy of specimen (031/032)"},
        {7, [](Lab &u) { u.choose(CytologyReading::PosNeg, 1); }, "โปรดระบุ General Categorization"},
        // The choice emptied after it set a category: a category without
        // Negative or Abnormal is refused, not guessed.
        {7, [](Lab &u) { u.reading.setBoxText(CytologyReading::PosNeg, ""); }, "โปรดระบุ General Categorization"},
        {7, [](Lab &u) {
             // PosNeg is emptied after ticks set a category, so the category is still there but
             // has no Negative or Abnormal choice.
             u.choose(CytologyReading::PosNeg, 1);
             u.tick("231");
             u.reading.summarise();
             u.reading.setBoxText(CytologyReading::PosNeg, "");
         }, "โปรดระบุ General Categorization"},
        {8, set("SCREENER_CODE", QVariant()), "โปรดระบุ Screener หรือ Cytotechnologist หรือ Pathologist"},
        {9, set("SCREENER_ID_NO", QVariant()) , ""}, // filled again from the staff list: no refusal
        {10, [](Lab &u) { u.reading.set("CYTO_CODE", "L2"); }, "โปรดระบุเลขประจำตัวประชาชนของ Cytotechnologist"},
        {12, set("LAB_USER_UPDATE", QVariant()), "โปรดระบุผู้บันทึก "},
        {13, [](Lab &u) { u.reading.set("LAB_USER_UPDATE", "K2"); u.reading.set("LAB_USER_ID_NO", QVariant()); },
         "โปรดระบุเลขประจำตัวประชาชนของผู้บันทึก"},
        {14, [](Lab &u) { u.dm.ExecSql("UPDATE id_pap SET ID_CRITERIA = 'LockNote' WHERE ID_TYPE = 'RECOM' AND ID_CODE = '16'");
                          // Marking recommendation 16 as needing a note makes an empty
                          // COMMENT_DESC refusable.
                          u.reading.set("RECOMMEND", "16"); }, "โปรดระบุ Comment "},
        {15, [](Lab &u) { u.tick("029", {}, "ADEQ_LIM"); }, "โปรดระบุคำอธิบายของ 'Other'"},
        {16, [](Lab &u) { u.choose(CytologyReading::PosNeg, 1); u.tick("241"); }, "โปรดระบุคำอธิบายของ 'SIL'"},
        {17, set("REPORT_DATE", QVariant()), "โปรดระบุ วันที่หน่วยอ่านฯอ่านผล ใน Tab ของ Recommendation && ผู้ปฏิบัติ"},
        {18, set("REPORT_DATE", "2010-03-06"),
         "ท่านระบุ วันที่หน่วยอ่านฯอ่านผล หลังวันที่เครื่อง  โปรดตรวจสอบ Report Date และวันที่เครื่อง "},
        {19, set("REPORT_DATE", "2010-03-02"), "วันที่หน่วยอ่านฯอ่านผล ต้องเป็นวันที่หลัง วันที่หน่วยอ่านฯได้รับเซลล์"},
    };
    // After a refusal nothing is written, the edit stays in Insert and no TRAN_NO is handed out,
    // so the user can correct the reading and save again.
    for (const Case &c : cases) {
        Lab u;
        u.fillValid();
        c.change(u);
        const SaveOutcome outcome = u.reading.save();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(outcome.saved) << c.row;
            continue;
        }
        ASSERT_TRUE(outcome.refusal) << c.row;
        EXPECT_EQ(outcome.refusal->text, c.message) << c.row;
        EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_lab_sub"), 0) << c.row;
        EXPECT_EQ(u.reading.state(), EditState::Insert) << c.row;
        EXPECT_EQ(u.reading.text("TRAN_NO"), QString()) << c.row;
    }
}

TEST(CytologyReading, BoundaryDatesOfTheSlide)
{
    // The report date must be strictly after the receive date, since equal dates are refused, and
    // the receive date must not be before the 2010-03-01 obtain date. The 2010-03-05 report date
    // passes the machine-date check that 2010-03-06 fails in the refusal cases.
    for (const auto &[received, reported, saved] :
         {std::tuple{"2010-03-01", "2010-03-02", true}, std::tuple{"2010-03-01", "2010-03-01", false},
          std::tuple{"2010-02-28", "2010-03-02", false}, std::tuple{"2010-03-04", "2010-03-05", true}}) {
        Lab u;
        u.fillValid();
        u.reading.set("RECEIVE_DATE", received);
        u.reading.set("REPORT_DATE", reported);
        EXPECT_EQ(u.reading.save().saved, saved) << received << " " << reported;
    }
}

TEST(CytologyReading, TheSaveWritesTheReadingItsNumbersAndReadersInOneGo)
{
    Lab u;
    u.fillValid();
    EXPECT_EQ(u.reading.text("SCREENER_NAME"), QStringLiteral("สุดา อ่านดี"));
    EXPECT_EQ(u.reading.text("SCREENER_POS_NAME"), QStringLiteral("นักเทคนิคการแพทย์"));
    u.reading.set("PATHO_CODE", "L3");
    // codeChanged fills the pathologist's name and position from the staff list at this moment.
    u.reading.codeChanged("PATHO_CODE");
    // The staff list changes the pathologist's position before the save.
    u.dm.ExecSql("UPDATE id_setup SET ID_PARENT = '2' WHERE ID_TYPE = 'LAB_CODE' AND ID_CODE = 'L3'");
    // A typed EXPORT_DATE is not kept: the save stores it empty.
    u.reading.set("EXPORT_DATE", "2010-03-03 00:00:00");
    ASSERT_TRUE(u.reading.save().saved);
    EXPECT_TRUE(u.stored("TRAN_NO").startsWith(QStringLiteral("S5063-"))) << u.stored("TRAN_NO").toStdString();
    EXPECT_EQ(u.stored("PATHO_POS_CODE"), QStringLiteral("2"));
    EXPECT_EQ(u.stored("PATHO_POS_NAME"), QStringLiteral("พยาบาลวิชาชีพ"));
    EXPECT_EQ(u.stored("EXPORT_DATE"), QString());
    EXPECT_EQ(u.stored("VERSION"), QStringLiteral("Tavek 2010 [Build 1.30] "));
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_lab_sub WHERE TR_NO = 'S5063-00000007-abc' AND TRAN_NO IS NOT NULL"), 42);
    // Every detail row gets its own TRAN_NO, 42 distinct numbers for the 4 plus 38 rows, and every
    // finding row gets a TR_PARENT.
    EXPECT_EQ(u.count("SELECT COUNT(DISTINCT TRAN_NO) FROM pap_lab_sub"), 42);
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_lab_sub WHERE CATE_TYPE = 'CATE_2' AND TR_PARENT IS NULL"), 0);
    EXPECT_EQ(u.reading.statusTexts().at(1), QStringLiteral("Ref.Cyto No: ") + u.stored("TRAN_NO"));
}

TEST(CytologyReading, AFailureOnTheLastRowWrittenLeavesNeitherReadingNorFindings)
{
    Lab u;
    // The trigger aborts the insert into pap_lab, the last row written, so any finding rows and
    // the advanced counter must be rolled back with it.
    u.dm.ExecSql("CREATE TRIGGER refuse_reading BEFORE INSERT ON pap_lab BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    u.fillValid();
    u.tick("102");
    EXPECT_THROW(u.reading.save(), Error);
    EXPECT_EQ(u.reading.state(), EditState::Insert);
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_lab_sub"), 0);
    // The CYTO_NO counter in pap_init is not advanced by a save that failed.
    EXPECT_EQ(u.dm.main().scalar("SELECT CYTO_NO FROM pap_init").toString(), QString());
    EXPECT_EQ(u.reading.text("TRAN_NO"), QString());
    // The user's ticks survive the failure, so dropping the trigger and saving again succeeds
    // without retyping.
    EXPECT_TRUE(u.reading.detailSet("CATE_2")->rows[size_t(u.rowOf("CATE_2", "102"))].selected); // kept as typed
    u.dm.ExecSql("DROP TRIGGER refuse_reading");
    ASSERT_TRUE(u.reading.save().saved);
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_lab_sub"), 42);
}

// Rows left stored for a smear without a reading (an earlier reading's) are
// taken, not written a second time.
TEST(CytologyReading, ANewReadingTakesTheSmearsStoredFindingRows)
{
    Lab u;
    // OLD-1 and OLD-2 are leftover limitation rows for the smear with no pap_lab reading. OLD-1 is
    // selected and has a note.
    u.dm.ExecSql("INSERT INTO pap_lab_sub (TRAN_NO, TR_NO, CATE_TYPE, CATE_SUB, SELECT_FLAG, CATE_OTHER) VALUES "
                 "('OLD-1', ?, 'ADEQ_LIM', '029', 'Y', 'เลือดมาก'), ('OLD-2', ?, 'ADEQ_LIM', '021', NULL, NULL)",
                 {kSmear, kSmear});
    u.fillValid();
    const auto &limits = u.reading.detailSet("ADEQ_LIM")->rows;
    EXPECT_EQ(limits.size(), 4u);
    EXPECT_TRUE(limits[size_t(u.rowOf("ADEQ_LIM", "029"))].selected);
    ASSERT_TRUE(u.reading.save().saved);
    // Four limitation rows in total, not six, so the leftover rows were reused rather than
    // duplicated, and OLD-1 kept its note.
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_lab_sub WHERE CATE_TYPE = 'ADEQ_LIM'"), 4);
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_lab_sub WHERE TRAN_NO = 'OLD-1' AND CATE_OTHER = 'เลือดมาก'"), 1);
}

TEST(CytologyReading, TheGuidelineTakesTheMostSeriousFinding)
{
    using T = std::vector<std::pair<QString, Group>>;
    // The most serious ticked finding decides the code. For example, glandular 263 with squamous
    // 234 gives "08", not the "07" that 234 gives alone. A negative-only tick list or an empty one
    // gives no code.
    const std::vector<std::pair<T, QString>> cases = {
        {{{"211", Group::Squamous}}, "01"},
        {{{"221", Group::Squamous}}, "02"},
        {{{"222", Group::Squamous}}, "03"},
        {{{"212", Group::Squamous}, {"211", Group::Squamous}}, "04"},
        {{{"241", Group::Squamous}, {"212", Group::Squamous}}, "051"},
        {{{"231", Group::Squamous}, {"241", Group::Squamous}}, "05"},
        {{{"232", Group::Squamous}}, "06"},
        {{{"234", Group::Squamous}}, "07"},
        {{{"263", Group::Glandular}, {"234", Group::Squamous}}, "08"},
        {{{"271", Group::Glandular}}, "09"},
        {{{"281", Group::Glandular}}, "10"},
        {{{"251", Group::Squamous}, {"281", Group::Glandular}}, "11"},
        {{{"211", Group::Squamous}, {"291", Group::Glandular}}, "12"},
        {{{"305", Group::Other}, {"291", Group::Glandular}}, "13"},
        {{{"102", Group::Negative}}, ""},
        {{}, ""},
    };
    for (const auto &[ticked, code] : cases)
        EXPECT_EQ(CytologyReading::guidelineCode(ticked), code) << (ticked.empty() ? "none" : ticked.front().first.toStdString());

    Lab u;
    u.fillValid();
    u.reading.set("RECOMMEND", "14");
    // With nothing abnormal ticked, the guideline leaves a recommendation the user chose in place.
    u.reading.recommendByGuideline(); // nothing calls for one: kept
    EXPECT_EQ(u.reading.text("RECOMMEND"), QStringLiteral("14"));
    u.choose(CytologyReading::PosNeg, 1);
    u.tick("241", QStringLiteral("x"));
    // SIL (241) with a note gives "051" and fills RECOMMEND_DESC from that recommendation's
    // description.
    u.reading.recommendByGuideline();
    EXPECT_EQ(u.reading.text("RECOMMEND"), QStringLiteral("051"));
    EXPECT_EQ(u.reading.text("RECOMMEND_DESC"), QStringLiteral("ผล SIL แนะนำ Refer พบแพทย์นรีเวชเพื่อการวินิจฉัยเพิ่มเติมและรักษา"));
}

TEST(CytologyReading, ChoosingAReaderFillsNameNumberAndPosition)
{
    Lab u;
    u.fillValid();
    u.reading.set("CYTO_CODE", "L2");
    // A reader without an ID number is still filled in by name, but the missing number is reported
    // at once on screen.
    u.reading.codeChanged("CYTO_CODE");
    EXPECT_EQ(u.reading.text("CYTO_NAME"), QStringLiteral("ไม่มีเลข"));
    EXPECT_TRUE(u.screen.shown.contains(QStringLiteral("โปรดระบุเลขประจำตัวประชาชนของ Cytotechnologist")));
    u.reading.set("CYTO_CODE", QVariant());
    // Clearing the code empties the reader's name and position, while the keyer's number, filled
    // by fillValid, stays.
    u.reading.codeChanged("CYTO_CODE");
    EXPECT_EQ(u.reading.text("CYTO_NAME"), QString());
    EXPECT_EQ(u.reading.text("CYTO_POS_CODE"), QString());
    EXPECT_EQ(u.reading.text("LAB_USER_ID_NO"), QStringLiteral("3500100012346"));
}

TEST(CytologyReading, DeleteIsRefusedWhenExportedAndLeavesTheSmear)
{
    Lab u;
    u.fillValid();
    ASSERT_TRUE(u.reading.save().saved);
    u.dm.ExecSql("UPDATE pap_lab SET EXPORT_DATE = '2010-03-05 00:00:00'");
    ASSERT_TRUE(u.reading.load(kSmear));
    // An exported reading cannot be deleted. The message is shown and no question is asked.
    EXPECT_FALSE(u.reading.remove());
    EXPECT_TRUE(u.screen.shown.contains(QStringLiteral("ไม่สามารถลบได้เนื่องจากมีการ Export ข้อมูลออกไปแล้ว  โปรดตรวจสอบ")));
    u.dm.ExecSql("UPDATE pap_lab SET EXPORT_DATE = NULL");
    ASSERT_TRUE(u.reading.load(kSmear));
    u.screen.answer = false;
    // The delete goes ahead only when the confirmation is answered yes.
    EXPECT_FALSE(u.reading.remove());
    u.screen.answer = true;
    EXPECT_TRUE(u.reading.remove());
    EXPECT_EQ(u.screen.asked.last(),
              QStringLiteral("ลบข้อมูลการอ่านผลเซลล์วิทยา Pap Smear ของผู้รับบริการชื่อ นางสมศรี ใจดี โปรดยืนยันการลบข้อมูลนี้"));
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_lab") + u.count("SELECT COUNT(*) FROM pap_lab_sub"), 0);
    // Deleting removes the reading and its detail rows but keeps the smear loaded, ready for a new
    // reading.
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_tran"), 1);
    EXPECT_TRUE(u.reading.smearLoaded());
    EXPECT_TRUE(u.reading.readOrEdit()); // a new reading of the same smear
    EXPECT_EQ(u.reading.state(), EditState::Insert);
}

TEST(CytologyReading, AMissingSmearIsSaidAndNothingIsStarted)
{
    Lab u;
    // An unknown smear number shows a message and starts no edit, so readOrEdit has nothing to
    // open.
    EXPECT_FALSE(u.reading.takeSmear(QStringLiteral("NO-SUCH")));
    EXPECT_EQ(u.screen.shown.last(), QStringLiteral("โปรดเลือกข้อมูลที่ต้องการบันทึก"));
    EXPECT_FALSE(u.reading.editing());
    EXPECT_FALSE(u.reading.readOrEdit());
}

TEST(CytologyReading, EmbeddedReadingTakesTheGivenUnitAndPaperNumber)
{
    Lab u;
    // The embedded start uses the given unit code and name instead of the smear's prefix and
    // leaves the code editable.
    ASSERT_TRUE(u.reading.startEmbedded(kSmear, QStringLiteral("M0001"), QStringLiteral("C1"), QStringLiteral("หน่วยเซลล์วิทยา")));
    EXPECT_EQ(u.reading.text("HOSPITAL_LAB_CODE"), QStringLiteral("C1"));
    EXPECT_EQ(u.reading.text("HOSPITAL_LAB_NAME"), QStringLiteral("หน่วยเซลล์วิทยา"));
    EXPECT_FALSE(u.reading.isReadOnly("HOSPITAL_LAB_CODE"));
    // No cyto number is issued before a save, so only the given paper number appears, in angle
    // brackets.
    EXPECT_EQ(u.reading.fullCyto(), QStringLiteral(" <M0001>"));
}

// A reading with several findings, a limitation and a long comment runs on to a
// second page under the repeated header: every text of the report is printed,
// none is cut.
TEST(CytologyReading, ALongReportRunsOnToASecondPageAndLosesNoText)
{
    Lab u;
    u.fillValid();
    u.choose(CytologyReading::PosNeg, 1);
    u.tick("231");
    u.tick("232");
    u.tick("263");
    u.tick("029", QStringLiteral("มีเลือดปนมาก"), CytologyReading::kLimitations);
    QString comment;
    // Fourteen repeated remarks make the comment long enough, with the findings and limitation, to
    // push the report past one page. The distinct tail marks its end.
    for (int i = 1; i <= 14; ++i)
        comment += QStringLiteral("ข้อสังเกตที่ %1 ของผู้อ่าน: เซลล์บางส่วนถูกบดบังด้วยเลือดและเมือก ควรตรวจซ้ำเมื่อหายอักเสบ ").arg(i);
    comment += QStringLiteral("ท้ายความเห็น");
    u.reading.set("COMMENT_DESC", comment);
    u.reading.set("RECOMMEND", "06");
    u.reading.codeChanged("RECOMMEND");
    const SaveOutcome outcome = u.reading.save();
    ASSERT_TRUE(outcome.saved) << (outcome.refusal ? outcome.refusal->text.toStdString() : "");

    // Both header styles must paginate without losing text.
    for (FormHeader header : {FormHeader::Programme, FormHeader::Unit}) {
        const CytologyReport report = cytologyReport(u.dm, kSmear, header);
        const reports::Document doc = reports::layOut(report.layout, report.data);
        ASSERT_GE(doc.pages.size(), 2u);
        QString all;
        for (const reports::Page &page : doc.pages) {
            QStringList texts;
            for (const reports::Placed &p : page.items)
                texts << p.text;
            // Each page under its header, with the reading's numbers.
            EXPECT_TRUE(texts.contains(QStringLiteral(" Cytologic Report ")));
            EXPECT_TRUE(texts.contains(u.stored("TRAN_NO")));
            EXPECT_TRUE(texts.contains(kSmear));
            // No placed text may end in the layout's cut mark, which would mean it was truncated.
            EXPECT_FALSE(texts.contains(reports::cutMark()));
            all += texts.join(QString());
        }
        // Memos are wrapped into lines: compare without the breaks.
        all.remove(u' ');
        const reports::Row row = cytologyReportRow(u.dm, kSmear);
        for (const char *column : {"category_lines", "adequacy_lines", "recommend_text", "COMMENT_DESC"}) {
            const QString value = row.value(QString::fromLatin1(column)).toString();
            ASSERT_FALSE(value.isEmpty()) << column;
            for (const QString &l : value.split(u'\n'))
                EXPECT_TRUE(all.contains(QString(l).remove(u' '))) << column << ": " << l.toStdString();
        }
        // The fixed advice lines printed on the report must survive pagination as well.
        for (const QString &l : cytologyAdvice())
            EXPECT_TRUE(all.contains(QString(l).remove(u' '))) << l.toStdString();
        // The very end of the long comment is present, so the last wrapped line was not dropped.
        EXPECT_TRUE(all.contains(QStringLiteral("ท้ายความเห็น")));
    }
}
