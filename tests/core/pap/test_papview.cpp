/*
 * Tests papView, which gathers one visit into a request page and a result page of captioned
 * fields, and previousPapText, which words an earlier smear. The Viewer fixture stores a single
 * visit, kVisit, with its specimen row. reading() replaces its one laboratory reading and
 * finding() adds a finding, after which each test builds the pages afresh and shown() picks a
 * field's text by caption. An unread visit must give an empty result page, and a deleted one an
 * error naming it.
 */
#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/error.h"
#include "core/pap/paptexts.h"
#include "core/pap/papview.h"

#include "support/testdata.h"

#include <gtest/gtest.h>

using namespace tavek;

namespace {

// The TR_NO every row of the fixture hangs on.
const QString kVisit = QStringLiteral("S5063-00000001-A");

struct Viewer : test::RegisteredUnit {
    Viewer()
    {
        // Column names and values are listed in the same order. The visit is dated 2010-03-05,
        // with LMP code R, earlier-smear code N and reason O with its description, the codes the
        // request page test reads back.
        dm.main().exec(db::insertSql("pap_tran", {"TR_NO", "MANUAL_NO", "PAP_NO", "HOSPITAL_NAME", "TITLE_NAME", "FIRST_NAME",
                                                  "LAST_NAME", "AGE", "OBTAIN_DATE", "LMP_CODE", "PREV_PAP_CODE", "CHECKUP_SCR",
                                                  "CHECKUP_OTHER_DESC"}),
                       {kVisit, "53-17", "0042", "โรงพยาบาลทดสอบ", "นาง", "สมศรี", "ใจดี", 35, "2010-03-05 00:00:00", "R", "N",
                        "O", "ตกขาวผิดปกติ"});
        // A ticked specimen of code 01, which the request page shows as Cervix (Ectocervix).
        dm.main().exec("INSERT INTO pap_tr (TRAN_NO, TR_NO, TR_CODE, TR_TYPE, SELECT_FLAG) VALUES ('D1', ?, '01', 'SPECIMEN', 'Y')",
                       {kVisit});
    }
    // Lays the given columns over the visit's TR_NO and a fixed TRAN_NO, and deletes every reading
    // first, so a second call replaces the reading instead of adding one.
    void reading(const QVariantMap &columns)
    {
        QVariantMap all{{"TR_NO", kVisit}, {"TRAN_NO", "C5063-00000007-B"}};
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            all.insert(it.key(), it.value());
        dm.main().exec("DELETE FROM pap_lab");
        // Keys and values of a QVariantMap come in the same sorted order, so they match column for
        // column.
        dm.main().exec(db::insertSql("pap_lab", all.keys()), all.values());
    }
    // The TRAN_NO is built from type and code, so each finding of the visit needs its own pair; an
    // empty flag is how the tests leave a finding unticked.
    void finding(const char *type, const char *code, const char *flag, const char *other = "")
    {
        dm.main().exec("INSERT INTO pap_lab_sub (TRAN_NO, TR_NO, CATE_TYPE, CATE_SUB, SELECT_FLAG, CATE_OTHER) VALUES (?, ?, ?, ?, ?, ?)",
                       {QStringLiteral("F-%1-%2").arg(type, code), kVisit, type, code, db::textOrNull(QString::fromUtf8(flag)),
                        db::textOrNull(QString::fromUtf8(other))});
    }
};

// Returns the text of the first field with that caption in any section. A missing caption records
// a failure but returns an empty text, so the test carries on.
QString shown(const std::vector<ViewSection> &page, const char *caption)
{
    for (const ViewSection &section : page)
        for (const ViewField &f : section)
            if (f.caption == QString::fromUtf8(caption))
                return f.text;
    ADD_FAILURE() << "no field " << caption;
    return {};
}

} // namespace

TEST(PapView, TheRequestPageShowsTheVisitWithTheFormsComputedFields)
{
    Viewer v;
    const PapView view = papView(v.dm, kVisit);
    // The Ref Pap No. joins TR_NO and MANUAL_NO in angle brackets, and 2010-03-05 shows as 05
    // มี.ค. 2553 with the Buddhist-era year.
    EXPECT_EQ(shown(view.request, "Ref Pap No."), "S5063-00000001-A <53-17>");
    EXPECT_EQ(shown(view.request, "วันที่ป้ายเสมียร์"), "05 มี.ค. 2553");
    EXPECT_EQ(shown(view.request, "ชื่อ-นามสกุล"), "นางสมศรี ใจดี");
    EXPECT_EQ(shown(view.request, "อายุ"), "35");
    EXPECT_EQ(shown(view.request, "ชนิดตัวอย่างที่ป้าย"), "Cervix (Ectocervix)");
    // LMP code R, earlier-smear code N and reason O come back as words; with O the reason shown is
    // CHECKUP_OTHER_DESC.
    EXPECT_EQ(shown(view.request, "ปี LMP"), "จำไม่ได้");
    EXPECT_EQ(shown(view.request, "Previous Treatment"), "ไม่ระบุ");
    EXPECT_EQ(shown(view.request, "Last Pap Smear in 5 ปี"), "ไม่มี");
    EXPECT_EQ(shown(view.request, "เหตุผลที่มารับบริการ"), "ตกขาวผิดปกติ");
    // Switching the reason to S shows its fixed text, though the description is still stored.
    v.dm.ExecSql("UPDATE pap_tran SET CHECKUP_SCR = 'S'");
    EXPECT_EQ(shown(papView(v.dm, kVisit).request, "เหตุผลที่มารับบริการ"), "Checkup Screening");
}

TEST(PapView, TheEarlierSmearIsWordedForTheViewerAndForTheForm)
{
    struct Case {
        const char *code, *date, *number;
        PreviousPapWording wording;
        QString expected;
    };
    // The Viewer wording ends in a space after the old number and names the Cytological Report;
    // the Form wording drops that space and words the date differently. An empty code gives no
    // text, and a missing date or number is left out.
    const Case cases[] = {
        {"N", "", "", PreviousPapWording::Viewer, "ไม่มี"},
        {"", "", "", PreviousPapWording::Viewer, ""},
        {"C", "2009-03-01 00:00:00", "52-118", PreviousPapWording::Viewer, "มีผล Cytological Report ตรวจวันที่ 01 มี.ค. 2552 เบอร์เก่า 52-118 "},
        {"S", "", "52-118", PreviousPapWording::Viewer, "มีผล Surgical Pathology Report เบอร์เก่า 52-118 "},
        {"C", "2009-03-01 00:00:00", "52-118", PreviousPapWording::Form, "มีผล Cytological ตรวจเมื่อวันที่ 01 มี.ค. 2552 เบอร์เก่า 52-118"},
        {"S", "", "", PreviousPapWording::Form, "มีผล Surgical Pathology Report"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(previousPapText(QString::fromUtf8(c.code), QString::fromUtf8(c.date), QString::fromUtf8(c.number), c.wording),
                  c.expected)
            << c.code << " " << c.number;
}

// The reading's own number carries the laboratory's number, never the category flag.
TEST(PapView, TheReadingsNumberCarriesTheLaboratorysNumber)
{
    Viewer v;
    // With LAB_MANUAL_NO, the reading's number shows it in angle brackets after TRAN_NO; without
    // it, TRAN_NO stands alone.
    v.reading({{"CATE_100", "Y"}, {"LAB_MANUAL_NO", "L-77"}});
    EXPECT_EQ(shown(papView(v.dm, kVisit).result, "Ref Cytologic No."), "C5063-00000007-B <L-77>");
    v.reading({{"CATE_100", "Y"}});
    EXPECT_EQ(shown(papView(v.dm, kVisit).result, "Ref Cytologic No."), "C5063-00000007-B");
}

TEST(PapView, TheResultPageShowsTheReadingItsTicksAndItsFindings)
{
    Viewer v;
    v.reading({{"CYTO_NO", "53/881"}, {"REPORT_DATE", "2010-03-19 00:00:00"}, {"HOSPITAL_LAB_NAME", "โรงพยาบาลเชียงใหม่"},
               {"ADEQUACY", "010"}, {"ADEQUACY_PRESENCE", "011"}, {"CATE", "200"}, {"CATE_100", "N"}, {"CATE_200", "Y"},
               {"RECOMMEND", "01"}, {"PATHO_NAME", "นพ.วิชัย"}});
    // Three adequacy findings, one unticked, and three category findings, one unticked; the two
    // with CATE_OTHER carry that text onto the page.
    v.finding("ADEQ_LIM", "022", "Y");
    v.finding("ADEQ_LIM", "029", "Y", "เลือดมาก");
    v.finding("ADEQ_LIM", "023", ""); // not ticked
    v.finding("CATE_2", "211", "Y");
    v.finding("CATE_2", "101", "Y", "พบเล็กน้อย");
    v.finding("CATE_2", "121", "");
    const PapView view = papView(v.dm, kVisit);
    EXPECT_TRUE(view.read);
    EXPECT_EQ(shown(view.result, "Report Date"), "19 มี.ค. 2553");
    EXPECT_EQ(shown(view.result, "Adequacy of Specimen"), "Satisfactory for evaluation");
    // Each ticked line is indented five spaces and ends in three. The presence code 011 from
    // ADEQUACY_PRESENCE comes first, then 022, then 029 with its other text after " : ", while the
    // unticked 023 is left out.
    EXPECT_EQ(shown(view.result, "รายละเอียด Adequacy"),
              "     Presence of endocervical/transformation zone component\n"
              "     Partially or completely obscuring inflammation/blood   \n"
              "     Other (specify) : เลือดมาก   ");
    EXPECT_EQ(shown(view.result, "General Categorization"), "Epithelial cell abnormalities");
    EXPECT_EQ(shown(view.result, "Negative for Intraepithelial Lesion or Malignancy"), "");
    EXPECT_EQ(shown(view.result, "Epithelial cells abnormalities : Squamous cell"), "Y");
    // 101 with its note comes before 211, and the unticked 121 is left out.
    EXPECT_EQ(shown(view.result, "รายละเอียด General Categorization"),
              "     Organisms : Trichomonas vaginalis : พบเล็กน้อย   \n"
              "     Squamous cell : Atypical squamous cells of undetermined significance (ASC-US)   ");
    // Only the start of the recommendation is checked.
    EXPECT_TRUE(shown(view.result, "Recommendation").startsWith("ผล ASC-US"));
    EXPECT_EQ(shown(view.result, "Pathologist"), "นพ.วิชัย");

    // A rejected specimen shows its rejection in place of the presence.
    v.reading({{"ADEQUACY", "030"}, {"ADEQUACY_PRESENCE", "011"}, {"ADEQUACY_REJECT", "031"}});
    EXPECT_TRUE(shown(papView(v.dm, kVisit).result, "รายละเอียด Adequacy")
                    .startsWith("     Specimen reject/ not processed (See comment)\n"));
}

TEST(PapView, AVisitNotYetReadShowsAnEmptyResultPage)
{
    Viewer v;
    v.finding("CATE_2", "211", "Y"); // a finding left without its reading is not shown either
    const PapView view = papView(v.dm, kVisit);
    EXPECT_FALSE(view.read);
    // The result page keeps its sections, but every field is empty, while the request page is
    // still filled.
    ASSERT_FALSE(view.result.empty());
    for (const ViewSection &section : view.result)
        for (const ViewField &f : section)
            EXPECT_TRUE(f.text.isEmpty()) << f.caption.toStdString();
    EXPECT_EQ(shown(view.request, "Pap No."), "0042");
}

TEST(PapView, AVisitDeletedMeanwhileIsSaidNotShownEmpty)
{
    Viewer v;
    // The visit is removed after the fixture stored it.
    v.dm.ExecSql("DELETE FROM pap_tran");
    // papView must throw an Error whose message names the visit; returning normally counts as a
    // failure.
    try {
        papView(v.dm, kVisit);
        ADD_FAILURE() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(kVisit)) << e.message().toStdString();
    }
}
