/*
 * Tests the Pap request form. requestFormRow is checked field by field against one visit written
 * into pap_tran. requestForm and layOut are checked on the laid-out page, for the filled and the
 * blank form and for both header kinds. The Form fixture rewrites the single pap_tran row before
 * each case and adds pap_tr detail rows, so every computed value is read back for the one visit
 * kVisit. printed and pictures reduce a laid-out Document to its texts and to the picture count of
 * its first page.
 */
#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/pap/requestform.h"
#include "core/reports/pagination.h"

#include "support/testdata.h"

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::reports;

namespace {

// The one visit number used by every helper here: visit() writes it, detail() attaches rows to it
// and computed() reads it back.
const QString kVisit = QStringLiteral("S5063-00000001-A");

// visit() deletes only pap_tran, so pap_tr rows added by detail() survive later visit() calls on
// the same fixture.
struct Form : test::RegisteredUnit {
    // A visit with the columns given over a plain one.
    void visit(const QVariantMap &columns)
    {
        // The defaults make a complete visit. A key in columns replaces its default through
        // insert, so a case names only what it varies. For example, LMP_CODE "D" with an LMP date
        // overrides the default "R".
        QVariantMap all{{"TR_NO", kVisit}, {"HOSPITAL_CODE", "S5063"}, {"HOSPITAL_NAME", "โรงพยาบาลทดสอบ"},
                        {"TITLE_NAME", "นาง"}, {"FIRST_NAME", "สมศรี"}, {"LAST_NAME", "ใจดี"}, {"AGE", 35},
                        {"OBTAIN_DATE", "2010-03-05 00:00:00"}, {"PARA_1", "2"}, {"PARA_2", "0"}, {"PARA_3", "1"},
                        {"PARA_4", "2"}, {"LMP_CODE", "R"}, {"PREV_PAP_CODE", "N"}, {"VIA_FLAG", "N"}};
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            all.insert(it.key(), it.value());
        // Clearing first keeps exactly one pap_tran row, so each case in a loop sees its own
        // columns and none left over from an earlier case.
        dm.main().exec("DELETE FROM pap_tran");
        // keys() and values() of a QVariantMap come in the same key order, so the column list and
        // the bound values line up.
        dm.main().exec(db::insertSql("pap_tran", all.keys()), all.values());
    }
    void detail(const char *type, const char *code, const char *note = "")
    {
        // TRAN_NO is built from type and code, for example "D-SPECIMEN-01", so each type and code
        // pair gets its own key. SELECT_FLAG 'Y' marks the row as ticked, and an empty note goes
        // through textOrNull.
        dm.main().exec("INSERT INTO pap_tr (TRAN_NO, TR_NO, TR_CODE, TR_TYPE, SELECT_FLAG, TR_NOTE) VALUES (?, ?, ?, ?, 'Y', ?)",
                       {QStringLiteral("D-%1-%2").arg(type, code), kVisit, code, type, db::textOrNull(QString::fromUtf8(note))});
    }
    // Builds the whole row for kVisit on every call and returns one field as text; a field absent
    // from the row gives an empty string.
    QString computed(const char *field) { return requestFormRow(dm, kVisit).value(QString::fromLatin1(field)).toString(); }
};

// Every text printed on the laid-out form.
QStringList printed(const Document &doc)
{
    // Collects texts in page order, then in item order within a page.
    QStringList texts;
    for (const Page &page : doc.pages)
        for (const Placed &p : page.items)
            if (p.kind == Placed::Kind::Text)
                texts << p.text;
    return texts;
}

// Counts only the first page; at(0) requires the document to have at least one page.
int pictures(const Document &doc)
{
    int n = 0;
    for (const Placed &p : doc.pages.at(0).items)
        n += p.kind == Placed::Kind::Picture;
    return n;
}

} // namespace

TEST(RequestForm, ComputedFieldsFollowTheVisit)
{
    struct Case {
        const char *field;
        QVariantMap columns;
        QString expected;
    };
    // Dates print in the Buddhist era, so 2010-02-20 becomes 2553 (2010 + 543). TARGET_BUDGET_FLAG
    // "B" adds an asterisk to the age where "Y" does not. A UNIT_NAME, when given, is placed
    // before the hospital name in unit_line.
    const std::vector<Case> cases = {
        {"lmp_name", {{"LMP_CODE", "D"}, {"LMP", "2010-02-20 00:00:00"}}, "20 ก.พ. 2553"},
        {"lmp_name", {{"LMP_CODE", "R"}}, "จำไม่ได้"},
        {"lmp_name", {{"LMP_CODE", "Y"}, {"LMP_YEAR", 3}}, "หมดประจำเดือนแล้ว 3 ปี"},
        {"last_pap", {{"PREV_PAP_CODE", "C"}, {"PREV_PAP_DATE", "2009-03-01 00:00:00"}, {"PREV_PAP_NO", "52-118"}},
         "มีผล Cytological ตรวจเมื่อวันที่ 01 มี.ค. 2552 เบอร์เก่า 52-118"},
        {"last_pap", {{"PREV_PAP_CODE", "S"}}, "มีผล Surgical Pathology Report"},
        {"last_pap", {{"PREV_PAP_CODE", "N"}}, "ไม่มี"},
        {"via_desc", {{"VIA_FLAG", "N"}}, "ไม่เคย"},
        {"via_desc", {{"VIA_FLAG", "Y"}}, "เคย"},
        {"via_desc", {{"VIA_FLAG", "Y"}, {"VIA_STRING", "5 ต.ค 2552"}, {"VIA_TREAT_NAME", "Cryotherapy"}},
         "เคย เมื่อวันที่ 5 ต.ค 2552 การรักษาที่ได้รับ : Cryotherapy"},
        {"full_addr", {{"ADDRESS", "12/3"}, {"MOO_NO", "4"}, {"AREA_CODE", "500101"}}, "12/3 หมู่ที่ 4 ต.ศรีภูมิ อ.เมืองเชียงใหม่ จ.เชียงใหม่"},
        {"full_addr", {{"ADDRESS", "12/3"}}, "12/3"},
        {"full_law_addr", {{"LAW_ADDRESS", "9"}, {"LAW_AREA_CODE", "500101"}}, "9 ต.ศรีภูมิ อ.เมืองเชียงใหม่ จ.เชียงใหม่"},
        {"para", {}, "2 - 0 - 1 - 2"},
        {"age_desc", {{"TARGET_BUDGET_FLAG", "B"}}, "35*"},
        {"age_desc", {{"TARGET_BUDGET_FLAG", "Y"}}, "35"},
        {"first_pap_name", {{"FIRST_PAP", "Y"}}, "ทำ Pap ครั้งแรก"},
        {"first_pap_name", {{"FIRST_PAP", "N"}}, ""},
        {"clinical_find_prt", {}, "ไม่ระบุ"},
        {"clinical_dx_prt", {{"CLINICAL_DX", "Checkup Screening"}}, "Checkup Screening"},
        {"full_name", {}, "นางสมศรี ใจดี"},
        {"hos_cw", {}, "เชียงใหม่"},
        {"unit_line", {}, "หน่วยทำ Pap smear โรงพยาบาลทดสอบ จังหวัด เชียงใหม่"},
        {"unit_line", {{"UNIT_NAME", "คลินิกนรีเวช"}}, "หน่วยทำ Pap smear คลินิกนรีเวช โรงพยาบาลทดสอบ จังหวัด เชียงใหม่"},
    };
    // One fixture serves every case because visit() replaces the row each time; the streamed field
    // name identifies the failing case.
    Form f;
    for (const Case &c : cases) {
        f.visit(c.columns);
        EXPECT_EQ(f.computed(c.field), c.expected) << c.field;
    }
}

TEST(RequestForm, TickedRowsAreListedAndNoneIsNotGiven)
{
    Form f;
    f.visit({});
    // A detail row whose SELECT_FLAG is NULL must not count as ticked. Treatment and ctrl_ch still
    // give their placeholder, while specimen gives an empty string.
    f.dm.main().exec("INSERT INTO pap_tr (TRAN_NO, TR_NO, TR_CODE, TR_TYPE, SELECT_FLAG) VALUES ('U', ?, '03', 'SPECIMEN', NULL)", {kVisit});
    EXPECT_EQ(f.computed("treatment"), "ไม่ระบุ"); // nothing ticked
    EXPECT_EQ(f.computed("ctrl_ch"), "ไม่ระบุ");
    EXPECT_EQ(f.computed("specimen"), "");

    // The specimen details are added in the order 02, then 01, yet 01, which carries the note, is
    // printed first.
    f.detail("SPECIMEN", "02");
    f.detail("SPECIMEN", "01", "ด้านหน้า");
    f.detail("CTRL_CH", "05");
    f.detail("CTRL_CH", "02");
    f.detail("TREAT", "09", "ผ่าตัด");
    // In specimen each item ends with a space and the next is joined by ","; a note follows its
    // item's name after " : ".
    EXPECT_EQ(f.computed("specimen"), "Cervix (Ectocervix) : ด้านหน้า ,Endocervix ");
    // ctrl_ch and treatment end each item with three spaces, including the last one.
    EXPECT_EQ(f.computed("ctrl_ch"), "ยาเม็ดคุมกำเนิด   ห่วงอนามัย (IUD)   ");
    EXPECT_EQ(f.computed("treatment"), "Other (อื่นๆ ระบุ) : ผ่าตัด   ");
}

TEST(RequestForm, AVisitDeletedMeanwhileIsSaidNotPrintedEmpty)
{
    Form f;
    try {
        // An unknown visit number must raise an Error that names the number, rather than lay out
        // an empty form.
        requestForm(f.dm, QStringLiteral("S5063-00000099-X"), FormHeader::Programme);
        // Reached only when requestForm returned without throwing.
        ADD_FAILURE() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains("S5063-00000099-X")) << e.message().toStdString();
    }
}

TEST(RequestForm, TheFilledFormShowsTheVisitAndTheBlankOneDots)
{
    Form f;
    f.visit({{"PAP_NO", "53-0042"}, {"ID_NO", "1101700203476"}, {"FIRST_PAP", "Y"}});
    const RequestForm filled = requestForm(f.dm, kVisit, FormHeader::Programme);
    const Document filledDoc = layOut(filled.layout, filled.data);
    // An empty trNo asks for the blank form.
    const RequestForm blank = requestForm(f.dm, QString(), FormHeader::Programme);
    const Document blankDoc = layOut(blank.layout, blank.data);
    // ASSERT stops the test here, so the later checks always run on a single-page document.
    ASSERT_EQ(filledDoc.pages.size(), 1u); // one A4 page, nothing cut
    ASSERT_EQ(blankDoc.pages.size(), 1u);
    EXPECT_FALSE(printed(filledDoc).contains(cutMark()));

    const QStringList onFilled = printed(filledDoc);
    const QStringList onBlank = printed(blankDoc);
    // OBTAIN_DATE 2010-03-05 prints as 2553 in the Buddhist era. Each value must appear on the
    // filled form and never on the blank one.
    for (const char *value : {"นางสมศรี ใจดี", "53-0042", "1101700203476", "05 มี.ค. 2553", "ทำ Pap ครั้งแรก", "จำไม่ได้", "2 - 0 - 1 - 2"}) {
        EXPECT_TRUE(onFilled.contains(QString::fromUtf8(value))) << value;
        EXPECT_FALSE(onBlank.contains(QString::fromUtf8(value))) << value;
    }
    // Dotted placeholders and the unticked box stand where the blank form has no value, and must
    // never appear once a visit fills them.
    for (const char *dots : {".......-.......-......-......", "......./........./.........", "[   ] ทำ Pap ครั้งแรก"}) {
        EXPECT_TRUE(onBlank.contains(QString::fromUtf8(dots))) << dots;
        EXPECT_FALSE(onFilled.contains(QString::fromUtf8(dots))) << dots;
    }
    // Both carry every caption and the laboratory's checklist.
    for (const QStringList &texts : {onFilled, onBlank})
        for (const char *caption : {"Patient's Name ", "Previous treatment :", "The Bethesda 2001 Cytologic Report", "308 Extrauterine carcinomas",
                                    "Pathologist : .......................................M.D.", "ผู้รับบริการเคยได้รับการคัดกรองด้วยวิธี VIA : "})
            EXPECT_TRUE(texts.contains(QString::fromUtf8(caption))) << caption;
}

TEST(RequestForm, TheUnitHeaderLeavesTheLogosOutAndOnTheBlankFormTheUnitLine)
{
    Form f;
    f.visit({});
    // The unit's name is org_title and org_name joined by a space; it becomes the title under the
    // Unit header.
    const QString unitName = f.dm.values().org_title + u' ' + f.dm.values().org_name;
    struct Case {
        QString trNo;
        FormHeader header;
        int logos;
        bool unitLine;
        QString title;
    };
    // The Programme header keeps two logos and the programme title on both forms. The Unit header
    // drops the logos and uses the unit's name. Only the blank Unit form loses the unit line.
    const std::vector<Case> cases = {
        {kVisit, FormHeader::Programme, 2, true, programmeTitle()},
        {kVisit, FormHeader::Unit, 0, true, unitName},
        {QString(), FormHeader::Programme, 2, true, programmeTitle()},
        {QString(), FormHeader::Unit, 0, false, unitName},
    };
    for (const Case &c : cases) {
        const RequestForm form = requestForm(f.dm, c.trNo, c.header);
        const Document doc = layOut(form.layout, form.data);
        EXPECT_EQ(pictures(doc), c.logos) << c.trNo.toStdString();
        const QStringList texts = printed(doc);
        EXPECT_TRUE(texts.contains(c.title)) << c.trNo.toStdString();
        bool hasUnitLine = false;
        // The line is matched by its prefix because its text continues with the unit and the
        // province.
        for (const QString &t : texts)
            hasUnitLine |= t.startsWith(QStringLiteral("หน่วยทำ Pap smear "));
        EXPECT_EQ(hasUnitLine, c.unitLine) << c.trNo.toStdString();
    }
}
