/*
 * Tests the printed screening form. viaFormRow derives texts from one via_tran row and its ticked
 * via_tr problem rows. viaForm looks up a screening by number, and layOut turns its layout into
 * pages of placed texts and pictures. The Form fixture rewrites the single screening row before
 * each check, so cases can share one database. printed and pictures pull the placed items back out
 * for the assertions.
 */
#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/reports/pagination.h"
#include "core/via/viaform.h"

#include "support/testdata.h"

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::reports;

namespace {

// Every row the fixture writes and every lookup uses this one number, so the form always finds the
// row just written.
const QString kScreening = QStringLiteral("V5063-00000001-A");

// Builds on the registered test unit, whose dm holds the database that the form code reads.
struct Form : test::RegisteredUnit {
    // A screening with the columns given over a plain one.
    void screening(const QVariantMap &columns)
    {
        // Base columns every case shares. The loop below overwrites them with the case's own
        // values, so a case only names the columns it tests.
        QVariantMap all{{"TR_NO", kScreening}, {"HOSPITAL_CODE", "S5063"}, {"HOSPITAL_NAME", "โรงพยาบาลทดสอบ"},
                        {"TITLE_NAME", "นาง"}, {"FIRST_NAME", "สมศรี"}, {"LAST_NAME", "ใจดี"}, {"AGE", 35},
                        {"TR_DATE", "2010-03-05 00:00:00"}, {"VIA_NO", "53-0042"}};
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            all.insert(it.key(), it.value());
        // Deleting first keeps exactly one screening row, so a case never sees columns left by the
        // case before it.
        dm.main().exec("DELETE FROM via_tran");
        // QVariantMap returns keys() and values() in the same sorted key order, so each bound
        // value lands in the column of its name.
        dm.main().exec(db::insertSql("via_tran", all.keys()), all.values());
    }
    void problem(const char *code, const char *name, bool ticked)
    {
        // A problem row of type VIA_P under this screening, with its own TRAN_NO. An unticked row
        // stores NULL in SELECT_FLAG, not an empty string.
        dm.main().exec("INSERT INTO via_tr (TRAN_NO, TR_NO, TR_TYPE, TR_CODE, TR_NAME, SELECT_FLAG) VALUES (?, ?, 'VIA_P', ?, ?, ?)",
                       {QStringLiteral("P-%1").arg(code), kScreening, code, QString::fromUtf8(name),
                        ticked ? QVariant("Y") : QVariant()});
    }
    // Recomputes the whole form row on each call, so it reflects the database as it stands at that
    // moment.
    QString computed(const char *field) { return viaFormRow(dm, kScreening).value(QString::fromLatin1(field)).toString(); }
};

// Gathers the text of every text item on every page, page after page.
QStringList printed(const Document &doc)
{
    QStringList texts;
    for (const Page &page : doc.pages)
        for (const Placed &p : page.items)
            if (p.kind == Placed::Kind::Text)
                texts << p.text;
    return texts;
}

// Only the first page is searched; the layout test separately checks that the form fills exactly
// one page.
std::vector<Placed> pictures(const Document &doc)
{
    std::vector<Placed> found;
    for (const Placed &p : doc.pages.at(0).items)
        if (p.kind == Placed::Kind::Picture)
            found.push_back(p);
    return found;
}

} // namespace

TEST(ViaForm, ComputedTextsFollowTheScreening)
{
    struct Case {
        const char *field;
        QVariantMap columns;
        QString expected;
    };
    // Thai dates print with a two-digit day, the short month name and the Buddhist year, 2010 +
    // 543 = 2553. The summary names join with " , ". cryo_full always holds the newline between
    // its two halves, even when both halves are empty.
    const std::vector<Case> cases = {
        {"full_name", {}, "นางสมศรี ใจดี"},
        {"full_addr", {{"ADDRESS", "12/3"}, {"MOO_NO", "4"}, {"AREA_CODE", "500101"}}, "12/3 หมู่ที่ 4 ต.ศรีภูมิ อ.เมืองเชียงใหม่ จ.เชียงใหม่"},
        {"full_addr", {{"ADDRESS", "12/3"}}, "12/3"},
        {"full_hospital_name", {}, "โรงพยาบาลทดสอบ"},
        {"full_hospital_name", {{"UNIT_NAME", "คลินิกนรีเวช"}}, "โรงพยาบาลทดสอบ [คลินิกนรีเวช]"},
        {"via_sum_det", {{"VIA_SUM_NAME", "ปกติ"}}, "ปกติ"},
        {"via_sum_det", {{"VIA_SUM_NAME", "ส่งต่อ"}, {"VIA_SUM_3_NAME", "นัดตรวจซ้ำ"}}, "ส่งต่อ , นัดตรวจซ้ำ"},
        {"via_sum_det", {{"VIA_SUM_NAME", "ก"}, {"VIA_SUM_2_NAME", "ข"}, {"VIA_SUM_3_NAME", "ค"}}, "ก , ข , ค"},
        {"refer_desc", {}, ""},
        {"refer_desc", {{"REFER_TO_HOS_DATE", "2010-03-08 00:00:00"}}, ""}, // no hospital: nothing
        {"refer_desc", {{"REFER_TO_HOS_NAME", "รพ.ศูนย์"}}, "ส่งต่อไปที่รพ.ศูนย์"},
        {"refer_desc", {{"REFER_TO_HOS_NAME", "รพ.ศูนย์"}, {"REFER_TO_HOS_DATE", "2010-03-08 00:00:00"}},
         "ส่งต่อไปที่รพ.ศูนย์ วันที่ 08 มี.ค. 2553"},
        {"cryo_full", {}, "\n"},
        {"cryo_full", {{"CRYO_STATE", "2"}, {"APPOINT_CRYO_DATE", "2010-03-20 00:00:00"}},
         "เลื่อนนัดจี้เย็น เป็นวันที่ 20 มี.ค. 2553\n"},
        {"cryo_full",
         {{"CRYO_STATE", "1"}, {"CRYO_DATE", "2010-03-05 00:00:00"}, {"HOSPITAL_CRYO_NAME", "รพ.ทดสอบ"}, {"CRYO_PERFORM_NAME", "นางพยาบาล ดี"}},
         "จี้เย็นทันที\n ได้รับจี้เย็นวันที่ 05 มี.ค. 2553 รพ.ทดสอบ ผู้ให้บริการจี้เย็น นางพยาบาล ดี"},
        {"cryo_full", {{"CRYO_PERFORM_NAME", "นางพยาบาล ดี"}}, "\n ผู้ให้บริการจี้เย็น นางพยาบาล ดี"},
        {"pv_name", {{"PV_RESULT", "2"}}, "ผิดปกติ"},
        {"dbt_cancer_name", {{"DBT_CANCER", "1"}}, "ไม่สงสัยมะเร็ง"},
        {"scj_name", {{"SCJ_SEEN", "0"}}, "ไม่เห็น"}, // code "0" is a code, not nothing
        {"via_result_name", {{"VIA_RESULT", "2"}}, "VIA ผลบวก (Positive)"},
        {"cryo_state_name", {{"CRYO_STATE", "4"}}, "ไม่เหมาะสมจี้เย็น"},
        {"lesion_name", {{"LESION_SIZE", "2"}}, "ใหญ่เกินขนาดหัวเครื่องจี้เย็น"},
        {"lesion_name", {}, ""},
        {"via_result_name", {{"VIA_RESULT", "9"}}, ""}, // a code no longer listed
    };
    // One fixture serves every case because screening() replaces the row each time.
    Form f;
    for (const Case &c : cases) {
        f.screening(c.columns);
        EXPECT_EQ(f.computed(c.field), c.expected) << c.field << " " << c.expected.toStdString();
    }
}

TEST(ViaForm, ProblemsAreTheTickedRowsOfThisScreeningOnly)
{
    Form f;
    f.screening({});
    // With no problem rows at all, the problem text is empty.
    EXPECT_EQ(f.computed("problem"), "");
    f.problem("05", "สงสัยมะเร็ง", true);
    f.problem("02", "MYOMA", false);
    f.problem("01", "PID", true);
    f.dm.main().exec("INSERT INTO via_tr (TRAN_NO, TR_NO, TR_CODE, TR_NAME, SELECT_FLAG) VALUES ('X', 'V5063-00000002-A', '03', 'ADNEXAL MASS', 'Y')");
    // Only the two ticked rows of this screening appear: 01 comes before 05 although it was
    // written after it, and each name is followed by two spaces. The unticked MYOMA row is left
    // out, and so is the ticked row under another screening number with no TR_TYPE.
    EXPECT_EQ(f.computed("problem"), "PID  สงสัยมะเร็ง  ");
}

TEST(ViaForm, AScreeningDeletedMeanwhileIsSaidNotPrintedEmpty)
{
    Form f;
    // The second number is full of quotes. It finds no row and appears whole in the error message,
    // so the lookup read it as a plain value.
    for (const QString &trNo : {QStringLiteral("V5063-00000099-X"), QStringLiteral("x' OR '1'='1")}) {
        f.screening({});
        try {
            // Only the exception passes the case; reaching the next line means viaForm returned a
            // form for a screening that does not exist.
            viaForm(f.dm, trNo);
            ADD_FAILURE() << "no error for " << trNo.toStdString();
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(trNo)) << e.message().toStdString();
        }
    }
}

TEST(ViaForm, TheLaidOutFormShowsTheScreeningAndItsDiagramOnOnePage)
{
    Form f;
    f.screening({{"ID_NO", "1101700203476"}, {"VIA_RESULT", "2"}, {"VIA_STATUS_NAME", "รายใหม่"},
                 {"VIA_MEMO", "รอยโรคด้านขวา"}, {"PERFORM_NAME", "นางสาวผู้ตรวจ ดี"}, {"REFER_TO_HOS_NAME", "รพ.ศูนย์"}});
    f.problem("01", "PID", true);
    const ViaForm form = viaForm(f.dm, kScreening);
    // A single page means the form did not spill over, and the absence of the cutMark() text shows
    // no such mark was placed.
    const Document doc = layOut(form.layout, form.data);
    ASSERT_EQ(doc.pages.size(), 1u);
    const QStringList texts = printed(doc);
    EXPECT_FALSE(texts.contains(cutMark()));
    // The values come from different sources: the fixed title, the screening's own columns, the
    // computed full name, the visit date in Thai form, a lookup name, the ticked problem, the
    // referral text and the hospital name.
    for (const char *value : {"แบบรายงานผลการคัดกรองมะเร็งปากมดลูกด้วยวิธี VIA", "53-0042", "นางสมศรี ใจดี", "1101700203476",
                              "05 มี.ค. 2553", "รายใหม่", "VIA ผลบวก (Positive)", "PID", "ส่งต่อไปที่รพ.ศูนย์",
                              "รอยโรคด้านขวา", "นางสาวผู้ตรวจ ดี", "โรงพยาบาลทดสอบ"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(value))) << value;
    // The legend names the four markers beside their pictures; the plate is the fifth picture.
    for (CervixMarker m : kCervixMarkers)
        EXPECT_TRUE(texts.contains(markerInfo(m).label)) << markerInfo(m).name;
    // Four legend pictures plus the plate.
    EXPECT_EQ(pictures(doc).size(), 5u);
}

TEST(ViaForm, ThePlateOnPaperCarriesTheScreeningsMarkers)
{
    Form f;
    f.screening({});
    // Builds and lays out the form anew on each call, so it sees the screening row as last
    // rewritten.
    auto plate = [&f] {
        const ViaForm form = viaForm(f.dm, kScreening);
        // The plate is the first picture on the page, placed ahead of the legend pictures.
        return pictures(layOut(form.layout, form.data)).at(0);
    };
    // A plain screening row must print the picture of an empty diagram, since absent diagram
    // columns read as zeros.
    const Placed empty = plate();
    EXPECT_EQ(empty.picture, cervixPlatePicture(CervixDiagram{}));
    EXPECT_NEAR(empty.rect.width(), empty.rect.height(), 1e-9); // square: the plate is not stretched

    // Writing the abnormal diagram's columns over the plain screening must turn the printed plate
    // into exactly cervixPlatePicture of that diagram.
    f.screening(diagramColumns(abnormalDiagram()));
    const Placed abnormal = plate();
    EXPECT_EQ(abnormal.picture, cervixPlatePicture(abnormalDiagram()));
    EXPECT_NE(abnormal.picture, empty.picture);

    // Clock and distance without a size: a stored record shows the marker, as the window does on loading.
    CervixDiagram placedOnly{};
    placedOnly[0] = {3, 5, 0};
    EXPECT_NE(cervixPlatePicture(placedOnly), cervixPlatePicture(CervixDiagram{}));
}
