/*
 * Tests of the follow-up screens' logic: the activity history of a woman, the sending and
 * receiving FollowRecord, the list of referrals still to be taken up, and the receiving list with
 * its paged model. Each test builds its own Unit, a registered unit whose scripted screen supplies
 * the clock, the messages shown and the questions asked. Its helpers write smears, activities and
 * treatment lines straight into the tables. A FollowRecord is driven in a fixed order: construct
 * it with its side, start a new record or load and edit a stored one, set fields and lines, then
 * save, remove or cancel. The tests check the returned rows and outcomes, the screen's messages
 * and what the tables hold afterwards.
 */
#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/followup/activityhistory.h"
#include "core/followup/followrecord.h"
#include "core/followup/followupprint.h"
#include "core/followup/receivinglist.h"
#include "core/population/idnumber.h"
#include "core/reports/pagination.h"

#include "support/scriptedservices.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

using namespace tavek;
using Side = FollowRecord::Side;

namespace {

const QString kWoman = QStringLiteral("1101700203476");

// Adds nothing to ScriptedServices. Tests read its clock, the messages in shown and the questions
// in asked.
struct Screen : test::ScriptedServices {};

// Fixture built afresh in each test or case, so no test sees another's rows. It seeds the id_setup
// codes the follow-up lookups read and offers helpers that write rows directly, bypassing
// FollowRecord.
struct Unit : test::RegisteredUnit {
    Screen screen;
    Unit()
    {
        // Record stamps read screen.clock through the lambda at each stamp rather than once. The
        // tests treat 2010-03-05 as today, so 2010-03-06 is refused as tomorrow.
        dm.setStampInputs({[this] { return screen.clock; }, kMachine, QStringLiteral("/opt/tavek/")});
        // K1 is a recorder with a citizen number and K2 one without, used by the "user without a
        // number" check. T1 and T2 are treatments under parent '1' and O1 another method under
        // parent '2', the same split as the line flags '1' and '2'. ICD 233 and 260 are the
        // diagnoses the smear findings map to in the referral test.
        dm.ExecSql("INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC, ID_PARENT, ID_NO) VALUES "
                   "('KEYIN', 'K1', 'ผู้บันทึก', NULL, '3500100012346'), ('KEYIN', 'K2', 'ไม่มีเลข', NULL, NULL), "
                   "('ICD', '233', 'CIN 3', NULL, NULL), ('ICD', '260', 'AGC', NULL, NULL), "
                   "('REF_RS', 'R1', 'เพื่อตรวจ Colposcopy', NULL, NULL), ('PATENT', 'P1', 'บัตรทอง', NULL, NULL), "
                   "('TREAT_FU', 'T1', 'LEEP', '1', NULL), ('TREAT_FU', 'T2', 'Cone', '1', NULL), "
                   "('TREAT_FU', 'O1', 'สมุนไพร', '2', NULL), ('MORPHO', 'M1', 'CIN 2', NULL, NULL), "
                   "('RES_GRADE', 'G1', 'Grade 1', NULL, NULL), ('Clinic', 'C1', 'นรีเวช', NULL, NULL)");
    }
    // Runs a scalar query and reads it as int. Used for COUNT(*) checks, so a missing table or row
    // reads as 0 only if scalar returns null.
    int count(const QString &sql, const QVariantList &values = {}) { return dm.main().scalar(sql, values).toInt(); }
    // Writes one smear of the woman. With findings it also writes a reading, whose cyto number is
    // "C-" plus the smear number and whose report date is the obtain date, and one pap_lab_sub row
    // per finding. For example, smear("PAP-1", ..., {"234"}) gives the reading C-PAP-1 and the
    // finding row PAP-1234.
    void smear(const QString &trNo, const char *obtained, const QString &idNo, const QStringList &items)
    {
        dm.ExecSql("INSERT INTO pap_tran (TR_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, BIRTH_YEAR, OBTAIN_DATE, HOSPITAL_CODE, "
                   "HOSPITAL_NAME, PATENT_CODE, PATENT_NAME) VALUES (?, ?, 'นาง', 'สมศรี', 'ใจดี', '2510', ?, 'S0001', "
                   "'รพ.สต.บ้านใหม่', 'P1', 'บัตรทอง')",
                   {trNo, idNo, QString::fromLatin1(obtained)});
        if (items.isEmpty())
            return;
        dm.ExecSql("INSERT INTO pap_lab (TR_NO, TRAN_NO, POS_NEG, HOSPITAL_LAB_CODE, HOSPITAL_LAB_NAME, REPORT_DATE) "
                   "VALUES (?, ?, '2', 'S5063', 'รพ.ลำพูน', ?)",
                   {trNo, QStringLiteral("C-") + trNo, QString::fromLatin1(obtained)});
        for (const QString &item : items)
            dm.ExecSql("INSERT INTO pap_lab_sub (TRAN_NO, TR_NO, CATE_SUB, CATE_TYPE, SELECT_FLAG) VALUES (?, ?, ?, 'CATE_2', 'Y')",
                       {trNo + item, trNo, item});
    }
    // Writes one follow-up record with fixed names, sending unit S0001 and destination S5063. An
    // empty idNo is stored as NULL, not ''. Only types R and G get a REFER_DATE, and it equals the
    // record date, which is what receivedFrom matches on in the last case of AReferralStaysTaken.
    void activity(const QString &trNo, const QString &type, const QString &hosFlag, const char *date, const QString &idNo = kWoman)
    {
        dm.ExecSql("INSERT INTO pap_activity (TR_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, FOLLOW_TYPE, HOS_FLAG, TR_DATE, "
                   "REFER_DATE, HOSPITAL_CODE, HOSPITAL_NAME, REFER_HOSPITAL_CODE, REFER_HOSPITAL_NAME, FU_HOSPITAL_NAME, "
                   "REASON_NAME, ICD_NAME) VALUES (?, ?, 'นาง', 'สมศรี', 'ใจดี', ?, ?, ?, ?, 'S0001', 'รพ.สต.บ้านใหม่', "
                   "'S5063', 'รพ.ลำพูน', 'รพ.ลำพูน', 'เพื่อตรวจ', 'CIN 3')",
                   {trNo, idNo.isEmpty() ? QVariant() : QVariant(idNo), type, hosFlag, QString::fromLatin1(date),
                    type == QLatin1String("R") || type == QLatin1String("G") ? QVariant(QString::fromLatin1(date)) : QVariant()});
    }
    // Writes one FU line under record trNo with code T1, morphology "CIN 2" and grade "Grade 1".
    // Flag '1' is a treatment in a facility and '2' another method, as the place H or O of the
    // record expects.
    void line(const QString &tranNo, const QString &trNo, const char *flag, const char *detail, const char *date)
    {
        dm.ExecSql("INSERT INTO pap_tr (TRAN_NO, TR_NO, TR_TYPE, SELECT_FLAG, TR_CODE, TR_DETAIL, FU_DATE, MORPHO_NAME, "
                   "RESULT_GRADE_NAME) VALUES (?, ?, 'FU', ?, 'T1', ?, ?, 'CIN 2', 'Grade 1')",
                   {tranNo, trNo, QString::fromLatin1(flag), QString::fromUtf8(detail), QString::fromLatin1(date)});
    }
};

} // namespace

// One woman with one event of every kind, latest first: each row's kind, date,
// caption and lines; follow-up lines give one row each; colours by kind.
TEST(ActivityHistory, EveryKindOfEventInTimeOrder)
{
    // One woman gets one event of each kind. The dates are chosen so that the kinds interleave:
    // the G record on 03-15 with its line on 03-20 sits between the referral (03-01) and the
    // colposcopy (04-01).
    Unit u;
    u.smear("PAP-1", "2009-01-10 00:00:00", kWoman, {"234"});
    u.dm.ExecSql("INSERT INTO via_tran (TR_NO, ID_NO, FIRST_NAME, TR_DATE, HOSPITAL_NAME, UNIT_NAME, VIA_RESULT, IMG1) "
                 "VALUES ('VIA-1', ?, 'สมศรี', '2009-02-01 00:00:00', 'รพ.สต.บ้านใหม่', 'ห้อง 2', '2', 'VIA-1_1.jpeg')",
                 {kWoman});
    u.dm.ExecSql("INSERT INTO cpl_mas (TR_NO, ID_NO, VISIT_DATE, HOSPITAL_NAME, DOCTOR_NAME, REFER_HOSPITAL_NAME, ICD_NAME, "
                 "COL_ADEQ_NAME, COL_IMP_NAME, COL_SCORE_NAME, TREAT_PLAN) VALUES ('COL-1', ?, '2009-04-01 00:00:00', "
                 "'รพ.ลำพูน', 'หมอดี', 'รพ.สต.บ้านใหม่', 'CIN 3', 'Adequate', 'HSIL', '5', 'LEEP')",
                 {kWoman});
    // A referral without lines keeps a row of its own, the R row at index 6.
    u.activity("ACT-R", "R", "N", "2009-03-01 00:00:00");
    // An F record shows only through its lines: L1 and L2 give the two IN_P rows dated by the
    // lines (05-02, 06-02), and no row carries the record's own 05-01.
    u.activity("ACT-F", "F", "H", "2009-05-01 00:00:00");
    u.line("L1", "ACT-F", "1", "LEEP", "2009-05-02 00:00:00");
    u.line("L2", "ACT-F", "1", "Cone", "2009-06-02 00:00:00");
    // A G record gives both its own row (G, 03-15) and its line's IN row (03-20).
    u.activity("ACT-G", "G", "H", "2009-03-15 00:00:00");
    u.line("L3", "ACT-G", "1", "LEEP", "2009-03-20 00:00:00");
    // Place O with an other-method line gives an OUT row dated by the line, 07-02.
    u.activity("ACT-O", "F", "O", "2009-07-01 00:00:00");
    u.line("L4", "ACT-O", "2", "สมุนไพร", "2009-07-02 00:00:00");
    // Another woman's smear; the expected list of nine rows proves it is left out.
    u.smear("PAP-X", "2009-08-01 00:00:00", QStringLiteral("3100000000001"), {}); // another woman

    const auto rows = activityHistory(u.dm, kWoman);
    struct Expected {
        const char *code, *date, *name, *det;
    };
    const Expected expected[] = {
        {"OUT", "2009-07-02", "ติดตามการรักษาต่อเนื่อง", "ตรวจรักษาด้วยวิธีอื่น"},
        {"IN_P", "2009-06-02", "ติดตามการรักษาต่อเนื่อง", "รักษาที่ : รพ.ลำพูน"},
        {"IN_P", "2009-05-02", "ติดตามการรักษาต่อเนื่อง", "รักษาที่ : รพ.ลำพูน"},
        {"COL", "2009-04-01", "Colposcopy", "สถานพยาบาลตรวจรักษา : รพ.ลำพูน แพทย์ : หมอดี"},
        {"IN", "2009-03-20", "รักษาผู้ป่วยจากการส่งต่อ", "รักษาที่ : รพ.ลำพูน"},
        {"G", "2009-03-15", "รับส่งต่อผู้ป่วยจากสถานพยาบาลอื่น", "สถานพยาบาลรับส่งต่อ : รพ.สต.บ้านใหม่"},
        {"R", "2009-03-01", "ส่งต่อผู้ป่วยไปสถานพยาบาลอื่น", "ส่งจากหน่วยป้ายเสมียร์ : รพ.สต.บ้านใหม่"},
        {"V", "2009-02-01", "ตรวจคัดกรอง VIA", "หน่วยทำ VIA : รพ.สต.บ้านใหม่ [ห้อง 2]"},
        {"P", "2009-01-10", "ตรวจคัดกรอง Pap smear", "Pap Smear วันที่ 10 ม.ค. 2552  หน่วยป้าย : รพ.สต.บ้านใหม่"},
    };
    // ASSERT rather than EXPECT, so the loop below never indexes past the rows.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].trCode, QLatin1String(expected[i].code));
        // Only the date part is compared, since stored dates carry a time.
        EXPECT_EQ(rows[i].trDate.left(10), QLatin1String(expected[i].date));
        EXPECT_EQ(rows[i].trCodeName, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(rows[i].det, QString::fromUtf8(expected[i].det));
    }
    // Row 2 is L1, the older line of ACT-F; detail, morphology and grade come from the line that
    // line() wrote. The grade text ends in a space.
    EXPECT_EQ(rows[2].det3, QStringLiteral("วิธีการรักษา : LEEP"));
    EXPECT_EQ(rows[2].det4, QStringLiteral("Morphology : CIN 2"));
    EXPECT_EQ(rows[2].det5, QStringLiteral("Grade : Grade 1 "));
    // Row 3 is the colposcopy, with score and treatment plan taken from cpl_mas.
    EXPECT_EQ(rows[3].det4, QStringLiteral("Score : 5"));
    EXPECT_EQ(rows[3].det5, QStringLiteral("Treat Plan : LEEP"));
    // Row 6 is the referral; its second detail names the destination, REFER_HOSPITAL_NAME.
    EXPECT_EQ(rows[6].det2, QStringLiteral("ส่งต่อไปที่ : รพ.ลำพูน"));
    // Row 7 is the VIA screening; IMG1 being set is what gives the image note.
    EXPECT_EQ(rows[7].imageFlag, QStringLiteral("มี Image Double-Click แสดงรูปถ่าย"));
    // Row 8 is PAP-1: finding 234's text in brackets, and det5 pairs the smear number with the
    // cyto number C-PAP-1 that smear() made.
    EXPECT_EQ(rows[8].det2, QStringLiteral("ผลการอ่าน : Abnormal [HSIL with features suspicious for invasion ]"));
    EXPECT_EQ(rows[8].det5, QStringLiteral("Ref.Pap No : PAP-1  Ref.Cyto No : C-PAP-1"));
    // Colour by kind: a follow-up line (IN_P) and a referral (R) share one colour, the colposcopy
    // has another, and VIA has none, an invalid QColor.
    EXPECT_EQ(rows[1].background(), QColor(227, 251, 251));
    EXPECT_EQ(rows[6].background(), QColor(227, 251, 251));
    EXPECT_EQ(rows[3].background(), QColor(242, 224, 248));
    EXPECT_FALSE(rows[7].background().isValid());
    EXPECT_TRUE(rows[1].isFollowUp());
    EXPECT_FALSE(rows[8].isFollowUp());

    // One kind only, as the history window asks.
    const auto pap = activityHistory(u.dm, kWoman, {}, QStringLiteral("P"), HistoryWording::HistoryWindow);
    ASSERT_EQ(pap.size(), 1u);
    EXPECT_EQ(pap[0].trNo, QStringLiteral("PAP-1"));

    // The printed list has a band per event.
    const auto printed = historyList(*womanOfNumber(u.dm.main(), kWoman, QDate(2010, 3, 5)), rows, QStringLiteral("รพ.ลำพูน"),
                                     QDateTime(QDate(2010, 3, 5), QTime(9, 0)));
    EXPECT_EQ(printed.data.rows.size(), rows.size());
    EXPECT_EQ(printed.data.rows[0].value("tr_code_name").toString(), QStringLiteral("ติดตามการรักษาต่อเนื่อง"));
}

// Every treatment row names its kind, and the rows of the sending side's
// records ("R", "F"), treated in a facility or by another method, are the ones
// the activity list edits and deletes; the receiving side's are not.
TEST(ActivityHistory, FollowUpRowsOfEitherPlaceAreEditable)
{
    // One record and at most one line per case; code, name and followUp describe the single row
    // the case expects.
    struct Case {
        const char *type, *place, *lineFlag; // the record; its one line (none: "")
        const char *code, *name;
        bool followUp;
    };
    // R and F records, treated at a facility (H) or by another method (O), are the sending side's
    // and so give editable follow-up rows. T, H and N records are the receiving side's and do not,
    // even though their lines give IN or OUT rows too.
    const Case cases[] = {
        {"R", "N", "", "R", "ส่งต่อผู้ป่วยไปสถานพยาบาลอื่น", true},
        {"F", "H", "1", "IN_P", "ติดตามการรักษาต่อเนื่อง", true},
        {"F", "O", "2", "OUT", "ติดตามการรักษาต่อเนื่อง", true},
        {"R", "O", "2", "OUT", "ติดตามการรักษาต่อเนื่อง", true},
        {"T", "H", "1", "IN", "หน่วยป้ายเสมียร์รักษาเอง", false},
        {"H", "O", "2", "OUT", "รักษาต่อเนื่อง", false},
        {"N", "O", "2", "OUT", "ผู้ป่วยไปรักษาเองโดยไม่ผ่านระบบส่งต่อ", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + c.place);
        Unit u;
        u.activity("ACT-1", c.type, c.place, "2009-05-01 00:00:00");
        // An empty lineFlag leaves the record without a line.
        if (*c.lineFlag)
            u.line("L1", "ACT-1", c.lineFlag, "สมุนไพร", "2009-05-02 00:00:00");
        std::vector<HistoryRow> rows;
        // A referral with a line gives its own R row as well as the line's row. Dropping that R
        // row leaves exactly one row per case; a referral without a line keeps its R row as the
        // only one.
        for (HistoryRow &r : activityHistory(u.dm, kWoman))
            if (r.trCode != QLatin1String("R") || !*c.lineFlag) // a referral's own row besides its treatment
                rows.push_back(r);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].trCode, QLatin1String(c.code));
        EXPECT_EQ(rows[0].trNo, QStringLiteral("ACT-1"));
        EXPECT_EQ(rows[0].trCodeName, QString::fromUtf8(c.name));
        EXPECT_EQ(rows[0].isFollowUp(), c.followUp);
    }
}

// Smears taken elsewhere are in her history with the result she reported, and
// a reading is a reading even when its laboratory's name is missing.
TEST(ActivityHistory, SmearsElsewhereAndReadingsWithoutTheirLaboratoryShowAsWhatTheyAre)
{
    Unit u;
    // Finding 231 gives the bracket text "HSIL, CIN II" checked below.
    u.smear("PAP-1", "2009-01-10 00:00:00", kWoman, {"231"});
    u.dm.ExecSql("UPDATE pap_lab SET HOSPITAL_LAB_CODE = NULL, HOSPITAL_LAB_NAME = NULL");
    u.smear("PAP-2", "2009-05-10 00:00:00", kWoman, {}); // not read
    // Writes a smear taken elsewhere into pap2_tran. Flag A is abnormal with the text, N is normal
    // and U is unknown; the text is null for N and U.
    const auto elsewhere = [&u](const char *trNo, const char *date, const QString &idNo, const char *flag, const QVariant &text) {
        u.dm.ExecSql("INSERT INTO pap2_tran (TR_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, OBTAIN_DATE, HOSPITAL_NAME, "
                     "RESULT_FLAG, RESULT_TEXT) VALUES (?, ?, 'นาง', 'สมศรี', 'ใจดี', ?, 'คลินิกเอกชน', ?, ?)",
                     {QString::fromLatin1(trNo), idNo, QString::fromLatin1(date), QString::fromLatin1(flag), text});
    };
    elsewhere("OTH-A", "2009-03-01 00:00:00", kWoman, "A", QStringLiteral("HSIL"));
    elsewhere("OTH-N", "2009-02-01 00:00:00", kWoman, "N", QVariant());
    elsewhere("OTH-U", "2008-12-01 00:00:00", kWoman, "U", QVariant());
    // Same date and flag as OTH-A but another woman; the five expected numbers prove it is
    // excluded.
    elsewhere("OTH-X", "2009-03-01 00:00:00", QStringLiteral("3100000000001"), "A", QStringLiteral("SCC")); // another woman

    // Both wordings must give the same rows and second details for these smears.
    for (HistoryWording wording : {HistoryWording::Activity, HistoryWording::HistoryWindow}) {
        SCOPED_TRACE(int(wording));
        const auto rows = activityHistory(u.dm, kWoman, {}, {}, wording);
        QStringList numbers, second;
        for (const HistoryRow &r : rows) {
            numbers << r.trNo;
            second << r.det2;
        }
        // Newest first by obtain date, mixing both tables: PAP-2 (05-10), OTH-A (03-01), OTH-N
        // (02-01), PAP-1 (01-10), OTH-U (2008-12-01).
        EXPECT_EQ(numbers, (QStringList{"PAP-2", "OTH-A", "OTH-N", "PAP-1", "OTH-U"}));
        EXPECT_EQ(second, (QStringList{"ผลการอ่าน : ไม่มี", "ผลการตรวจ : ผิดปกติ : HSIL", "ผลการตรวจ : ปกติ",
                                       "ผลการอ่าน : Abnormal [HSIL, CIN II ]", "ผลการตรวจ : ไม่ทราบผล"}));
        ASSERT_EQ(rows.size(), 5u);
        // Row 1 is OTH-A. A smear taken elsewhere has code P2 and only a smear number in det5,
        // since it has no cyto reading.
        EXPECT_EQ(rows[1].trCode, QStringLiteral("P2"));
        EXPECT_EQ(rows[1].trCodeName, QStringLiteral("ตรวจคัดกรอง Pap smear ที่อื่น"));
        EXPECT_EQ(rows[1].det, QStringLiteral("Pap Smear วันที่ 01 มี.ค. 2552  หน่วยป้าย : คลินิกเอกชน"));
        EXPECT_EQ(rows[1].det5, QStringLiteral("Ref.Pap No : OTH-A"));
        // Row 3 is PAP-1. Its report date is shown in the Buddhist year: 2009 + 543 = 2552.
        EXPECT_EQ(rows[3].det3, QStringLiteral("วันที่รายงานผล : 10 ม.ค. 2552"));
        EXPECT_EQ(rows[3].det4, QStringLiteral("หน่วยอ่านผล : ไม่ระบุ"));
        EXPECT_EQ(rows[3].det5, QStringLiteral("Ref.Pap No : PAP-1  Ref.Cyto No : C-PAP-1"));
    }
    // The Pap history takes the smears taken elsewhere too; VIA has none.
    EXPECT_EQ(activityHistory(u.dm, kWoman, {}, QStringLiteral("P"), HistoryWording::HistoryWindow).size(), 5u);
    EXPECT_TRUE(activityHistory(u.dm, kWoman, {}, QStringLiteral("V"), HistoryWording::HistoryWindow).empty());
}

// A woman without a number sees her own record, never the events of every other
// woman without one.
TEST(ActivityHistory, AnEmptyNumberMatchesOnlyTheRecordItself)
{
    Unit u;
    // Three records with no number: two smears and a referral stored with a NULL ID_NO.
    u.smear("PAP-A", "2009-01-10 00:00:00", QString(), {});
    u.smear("PAP-B", "2009-02-10 00:00:00", QString(), {});
    u.activity("ACT-C", "R", "N", "2009-03-01 00:00:00", QString());
    // An empty number with no record given matches nothing, instead of every numberless row.
    EXPECT_TRUE(activityHistory(u.dm, QString()).empty());
    // With its own record number, a numberless woman gets just that record.
    const auto rows = activityHistory(u.dm, QString(), QStringLiteral("PAP-A"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].trNo, QStringLiteral("PAP-A"));
    // No woman is built from an empty number.
    EXPECT_FALSE(womanOfNumber(u.dm.main(), QString(), QDate(2010, 3, 5)));
}

// A woman known only from VIA still has her name and age.
TEST(ActivityHistory, IdentityFallsBackThroughTheOtherTables)
{
    Unit u;
    // Her only record is a VIA screening, so name and birth year must come from via_tran.
    u.dm.ExecSql("INSERT INTO via_tran (TR_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, BIRTH_YEAR, TR_DATE) "
                 "VALUES ('VIA-1', ?, 'นาง', 'มาลี', 'ดีใจ', '2513', '2009-02-01 00:00:00')",
                 {kWoman});
    const auto w = womanOfNumber(u.dm.main(), kWoman, QDate(2010, 3, 5));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->fullName(), QStringLiteral("นางมาลี ดีใจ"));
    // Age counted at 2010-03-05: 2010 + 543 = 2553, and 2553 − 2513 = 40.
    EXPECT_EQ(w->age, QStringLiteral("40"));
}

// The diagnosis of a new referral: the latest smear's last finding, with the
// follow-up lists' codes; a woman screened only by VIA takes its diagnosis.
// The screening's unit comes with its name (the facility list's, else the one
// the screening stored), never beside the name of the unit in use.
TEST(FollowRecord, NewReferralTakesTheDiagnosisOfTheLatestScreening)
{
    {
        Unit u;
        // The smear with the later obtain date wins even though it was stored first. Finding 265
        // maps to ICD 260, where PAP-OLD's 234 would give 233.
        u.smear("PAP-NEW", "2009-06-01 00:00:00", kWoman, {"265"});
        u.smear("PAP-OLD", "2008-01-01 00:00:00", kWoman, {"234"}); // stored later, taken earlier
        FollowRecord f(u.dm, u.screen, Side::Sending);
        // startSending takes the woman found on 2010-03-05 and her full history, from which it
        // picks the latest screening.
        f.startSending(*womanOfNumber(u.dm.main(), kWoman, QDate(2010, 3, 5)), activityHistory(u.dm, kWoman));
        EXPECT_EQ(f.text("ICD_CODE"), QStringLiteral("260"));
        EXPECT_EQ(f.text("ICD_NAME"), u.dm.main().scalar("SELECT ID_DESC FROM id_setup WHERE ID_TYPE = 'ICD' AND ID_CODE = '260'").toString());
        EXPECT_FALSE(f.text("ICD_NAME").isEmpty());
        EXPECT_EQ(f.text("HOSPITAL_CODE"), QStringLiteral("S0001"));
        // The unit's name is the facility list's TITLE and NAME joined by a space, not the name
        // stored on the smear.
        EXPECT_EQ(f.text("HOSPITAL_NAME"), // the facility list's name of the smear's unit
                  u.dm.main().scalar("SELECT TITLE || ' ' || NAME FROM id_hospital WHERE CODE = 'S0001'").toString());
        EXPECT_NE(f.text("HOSPITAL_NAME"), u.dm.values().org_name);
        EXPECT_EQ(f.text("PATENT_CODE"), QStringLiteral("P1"));
        EXPECT_EQ(f.text("FOLLOW_TYPE"), QStringLiteral("R"));
        EXPECT_EQ(f.text("HOS_FLAG"), QStringLiteral("N"));
        // The follow-up date is today from the screen's clock.
        EXPECT_EQ(f.text("TR_DATE").left(10), QStringLiteral("2010-03-05"));
    }
    {
        Unit u;
        u.smear("PAP-OLD", "2008-01-01 00:00:00", kWoman, {"234"});
        FollowRecord f(u.dm, u.screen, Side::Sending);
        f.startSending(*womanOfNumber(u.dm.main(), kWoman, QDate(2010, 3, 5)), activityHistory(u.dm, kWoman));
        // With only the older smear, its finding 234 gives ICD 233.
        EXPECT_EQ(f.text("ICD_CODE"), QStringLiteral("233"));
    }
    {
        Unit u;
        // VIA is her only screening, so its DIAG_CODE and DIAG_NAME become the diagnosis. Z9999 is
        // not in the facility list, so the stored unit name is used.
        u.dm.ExecSql("INSERT INTO via_tran (TR_NO, ID_NO, FIRST_NAME, TR_DATE, DIAG_CODE, DIAG_NAME, HOSPITAL_CODE, HOSPITAL_NAME) "
                     "VALUES ('VIA-1', ?, 'มาลี', '2009-02-01 00:00:00', 'V9', 'VIA positive', 'Z9999', 'รพ.สต.บ้านเก่า')",
                     {kWoman});
        FollowRecord f(u.dm, u.screen, Side::Sending);
        f.startSending(*womanOfNumber(u.dm.main(), kWoman, QDate(2010, 3, 5)), activityHistory(u.dm, kWoman));
        EXPECT_EQ(f.text("ICD_CODE"), QStringLiteral("V9"));
        EXPECT_EQ(f.text("ICD_NAME"), QStringLiteral("VIA positive"));
        EXPECT_EQ(f.text("HOSPITAL_CODE"), QStringLiteral("Z9999"));
        EXPECT_EQ(f.text("HOSPITAL_NAME"), QStringLiteral("รพ.สต.บ้านเก่า")); // not in the list: as the screening stored it
    }
}

namespace {

// A referral every check of the sending side accepts.
void fillReferral(FollowRecord &f)
{
    // Together with the smear's unit and diagnosis from startSending, these fields make a referral
    // every sending check accepts. K1 carries the recorder number 3500100012346 that the save
    // writes into FU_USER_ID_NO.
    f.set("ICD_CODE", "233");
    f.set("REFER_HOSPITAL_CODE", "S5063");
    f.set("REFER_DATE", "2010-03-05 00:00:00");
    f.set("REASON_CODE", "R1");
    f.set("PATENT_CODE", "P1");
    f.set("FU_USER_UPDATE", "K1");
}

} // namespace

// Each check of the sending side, in its order, with its message; what passes
// is written with its lines.
TEST(FollowRecord, SendingSaveChecks)
{
    // Each case breaks one thing on top of a complete referral, so the message it expects is that
    // of the first check that fails. The list follows the order the checks run in.
    struct Case {
        const char *name;
        std::function<void(FollowRecord &)> change;
        const char *message; // empty: saved
    };
    const Case cases[] = {
        {"no unit", [](FollowRecord &f) { f.set("HOSPITAL_CODE", QString()); }, "โปรดระบุหน่วยป้าย/VIA"},
        {"no diagnosis", [](FollowRecord &f) { f.set("ICD_CODE", QString()); }, "โปรดระบุการวินิจฉัยโรค"},
        {"referral tomorrow", [](FollowRecord &f) { f.set("REFER_DATE", "2010-03-06 00:00:00"); }, "โปรดระบุวันที่ส่งต่อที่ถูกต้อง"},
        {"follow-up tomorrow", [](FollowRecord &f) { f.set("TR_DATE", "2010-03-06 00:00:00"); }, "โปรดระบุวันที่ติดตามการรักษาที่ถูกต้อง"},
        {"treated in a facility without one", [](FollowRecord &f) { f.chooseHosFlag("H"); f.set("FU_HOSPITAL_CODE", QString()); },
         "โปรดระบุสถานพยาบาล"},
        {"no destination", [](FollowRecord &f) { f.set("REFER_HOSPITAL_CODE", QString()); }, "โปรดระบุโรงพยาบาลที่ต้องการส่งต่อ"},
        {"no referral date", [](FollowRecord &f) { f.set("REFER_DATE", QString()); }, "โปรดระบุวันที่ส่งต่อ"},
        {"no reason", [](FollowRecord &f) { f.set("REASON_CODE", QString()); }, "โปรดระบุเหตุผลในการส่งต่อ"},
        {"no right", [](FollowRecord &f) { f.set("PATENT_CODE", QString()); }, "โปรดระบุสิทธิการรักษา"},
        {"no user", [](FollowRecord &f) { f.set("FU_USER_UPDATE", QString()); }, "โปรดระบุผู้บันทึก "},
        {"no follow-up date", [](FollowRecord &f) { f.set("TR_DATE", QString()); }, "โปรดระบุวันที่ติดตามการรักษา "},
        {"user without a number", [](FollowRecord &f) { f.set("FU_USER_UPDATE", "K2"); }, "โปรดระบุเลขประจำตัวประชาชนของผู้บันทึก"},
        {"a line without its date", [](FollowRecord &f) { f.chooseHosFlag("H"); f.set("FU_HOSPITAL_CODE", "S5063");
                                                           // A line with a code but no date is refused with the
                                                           // same message as a line dated in the future.
                                                           f.setLineCode(f.addLine(FollowRecord::Treatment), "T1"); },
         "โปรดระบุวันที่รักษาที่ถูกต้อง "},
        {"a line dated tomorrow", [](FollowRecord &f) { f.chooseHosFlag("H"); f.set("FU_HOSPITAL_CODE", "S5063");
                                                         const int l = f.addLine(FollowRecord::Treatment);
                                                         f.setLineCode(l, "T1"); f.setLineDate(l, QDate(2010, 3, 6)); },
         "โปรดระบุวันที่รักษาที่ถูกต้อง "},
        {"another method without a line", [](FollowRecord &f) { f.chooseHosFlag("O"); }, "โปรดระบุวิธีการรักษาอื่น"},
        {"a follow-up without a line", [](FollowRecord &f) { f.chooseFollowType("F"); f.chooseHosFlag("H");
                                                              f.set("FU_HOSPITAL_CODE", "S5063"); },
         "โปรดระบุวิธีการรักษา"},
        {"a referral without lines", [](FollowRecord &) {}, ""},
        {"referred today with a treatment", [](FollowRecord &f) { f.chooseHosFlag("H"); f.set("FU_HOSPITAL_CODE", "S5063");
                                                                   const int l = f.addLine(FollowRecord::Treatment);
                                                                   f.setLineCode(l, "T1"); f.setLineDate(l, QDate(2010, 3, 5)); },
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Unit u;
        // The smear gives startSending a unit and a diagnosis to fill.
        u.smear("PAP-1", "2009-06-01 00:00:00", kWoman, {"234"});
        FollowRecord f(u.dm, u.screen, Side::Sending);
        f.startSending(*womanOfNumber(u.dm.main(), kWoman, QDate(2010, 3, 5)), activityHistory(u.dm, kWoman));
        fillReferral(f);
        c.change(f);
        const SaveOutcome outcome = f.save();
        // A refusal leaves the record in edit mode and writes neither the activity nor any FU
        // line.
        if (*c.message) {
            ASSERT_TRUE(outcome.refusal);
            EXPECT_EQ(outcome.refusal->text, QString::fromUtf8(c.message));
            EXPECT_TRUE(f.editing());
            EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_activity") + u.count("SELECT COUNT(*) FROM pap_tr WHERE TR_TYPE = 'FU'"), 0);
        } else {
            EXPECT_TRUE(outcome.saved);
            // A save stores the recorder's number from id_setup, plus one FU row per line, with
            // T1's description LEEP as its detail. lines() is empty or holds one line here.
            EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_activity WHERE TR_NO = ? AND FU_USER_ID_NO = '3500100012346'",
                              {f.text("TR_NO")}), 1);
            EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_tr WHERE TR_NO = ? AND TR_TYPE = 'FU' AND TR_DETAIL = 'LEEP'",
                              {f.text("TR_NO")}), int(f.lines().size()));
        }
    }
}

// The receiving side's checks, its place set by the save, and "O" still refused
// when no other method is given.
TEST(FollowRecord, ReceivingSaveChecks)
{
    struct Case {
        const char *name;
        std::function<void(FollowRecord &)> change;
        const char *message;
    };
    // "no first name" uses blanks, so names are checked after trimming. "no date admitted"
    // switches to type N, which words the missing date as an admission instead of a reception.
    const Case cases[] = {
        {"no diagnosis", [](FollowRecord &f) { f.set("ICD_CODE", QString()); }, "โปรดระบุการวินิจฉัยโรค"},
        {"sent tomorrow", [](FollowRecord &f) { f.set("REFER_DATE", "2010-03-06 00:00:00"); }, "โปรดระบุวันที่ส่งต่อที่ถูกต้อง"},
        {"no first name", [](FollowRecord &f) { f.set("FIRST_NAME", "  "); }, "โปรดระบุชื่อผู้ป่วย"},
        {"no last name", [](FollowRecord &f) { f.set("LAST_NAME", QString()); }, "โปรดระบุนามสกุลผู้ป่วย"},
        {"no number", [](FollowRecord &f) { f.set("ID_NO", QString()); }, "โปรดระบุเลขประจำตัวประชาชนผู้ป่วย"},
        {"no title", [](FollowRecord &f) { f.set("TITLE_CODE", QString()); }, "โปรดระบุคำนำหน้าชื่อผู้ป่วย"},
        {"no birth", [](FollowRecord &f) { f.set("BIRTH_YEAR", QString()); }, "โปรดระบุวันเดือนปีเกิดผู้ป่วย"},
        {"no clinic", [](FollowRecord &f) { f.set("FU_UNIT_NAME", QString()); }, "โปรดระบุคลีนิก"},
        {"no sender", [](FollowRecord &f) { f.set("REFER_HOSPITAL_CODE", QString()); }, "โปรดระบุโรงพยาบาลที่ต้องการส่งต่อ"},
        {"no date received", [](FollowRecord &f) { f.set("TR_DATE", QString()); }, "โปรดระบุวันที่รับส่งต่อ "},
        {"no date admitted", [](FollowRecord &f) { f.chooseFollowType("N"); f.set("TR_DATE", QString()); }, "โปรดระบุวันที่รับเข้า"},
        {"no user", [](FollowRecord &f) { f.set("FU_USER_UPDATE", QString()); }, "โปรดระบุผู้บันทึก "},
        {"a treatment without its date", [](FollowRecord &f) { f.setLineDate(0, QDate()); }, "โปรดระบุวันที่รักษาที่ถูกต้อง "},
        {"another method without a line", [](FollowRecord &f) { f.chooseHosFlag("O"); }, "โปรดระบุวิธีการรักษาอื่น"},
        {"no line at all", [](FollowRecord &f) { f.removeLine(0); }, "โปรดระบุวิธีการรักษา"},
        {"all given", [](FollowRecord &) {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Unit u;
        FollowRecord f(u.dm, u.screen, Side::Receiving);
        // The clinic given here is what the "no clinic" case clears from FU_UNIT_NAME.
        f.startReceived(QStringLiteral("นรีเวช"));
        for (const auto &[column, value] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"ICD_CODE", "233"}, {"FIRST_NAME", "สมศรี"}, {"LAST_NAME", "ใจดี"}, {"ID_NO", "1101700203476"},
                 {"TITLE_CODE", "003"}, {"BIRTH_DAY", "1"}, {"BIRTH_MONTH", "2"}, {"BIRTH_YEAR", "2510"},
                 {"REFER_HOSPITAL_CODE", "S0001"}, {"REFER_DATE", "2010-03-01 00:00:00"}, {"REASON_CODE", "R1"},
                 {"PATENT_CODE", "P1"}, {"FU_USER_UPDATE", "K1"}})
            f.set(QLatin1String(column), QString::fromUtf8(value));
        // The treatment line that cases index as 0, to clear its date or remove it.
        const int l = f.addLine(FollowRecord::Treatment);
        f.setLineCode(l, "T1");
        f.setLineDate(l, QDate(2010, 3, 5));
        c.change(f);
        const SaveOutcome outcome = f.save();
        if (*c.message) {
            ASSERT_TRUE(outcome.refusal);
            EXPECT_EQ(outcome.refusal->text, QString::fromUtf8(c.message));
            EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_activity"), 0);
        } else {
            ASSERT_TRUE(outcome.saved);
            // The save sets the place to H itself, since no case chooses it, and writes a
            // non-empty birth string from the parts.
            EXPECT_EQ(u.dm.main().scalar("SELECT HOS_FLAG FROM pap_activity").toString(), QStringLiteral("H"));
            EXPECT_EQ(u.dm.main().scalar("SELECT BIRTH_STRING FROM pap_activity").toString().isEmpty(), false);
            EXPECT_EQ(f.lastSavedDate(), QDate(2010, 3, 5));
        }
    }
    // Without a treating facility the record is kept with the place "N".
    Unit u;
    FollowRecord f(u.dm, u.screen, Side::Receiving);
    f.startReceived(QString());
    for (const auto &[column, value] : std::initializer_list<std::pair<const char *, const char *>>{
             {"ICD_CODE", "233"}, {"FIRST_NAME", "สมศรี"}, {"LAST_NAME", "ใจดี"}, {"ID_NO", "1101700203476"},
             {"TITLE_CODE", "003"}, {"BIRTH_DAY", "1"}, {"BIRTH_MONTH", "2"}, {"BIRTH_YEAR", "2510"},
             {"FU_USER_UPDATE", "K1"}, {"FU_HOSPITAL_CODE", ""}})
        f.set(QLatin1String(column), QString::fromUtf8(value));
    f.chooseFollowType("N");
    const int l = f.addLine(FollowRecord::Treatment);
    f.setLineCode(l, "T1");
    f.setLineDate(l, QDate(2010, 3, 5));
    ASSERT_TRUE(f.save().saved);
    EXPECT_EQ(u.dm.main().scalar("SELECT HOS_FLAG FROM pap_activity").toString(), QStringLiteral("N"));
}

// Opening a stored record changes nothing: the treating hospital and the lines
// of both grids stay as stored until a save.
TEST(FollowRecord, OpeningChangesNothingStored)
{
    Unit u;
    // A stored received record treated at S5063, with one line in each grid.
    u.activity("ACT-G", "G", "H", "2009-03-15 00:00:00");
    u.dm.ExecSql("UPDATE pap_activity SET FU_HOSPITAL_CODE = 'S5063', FU_HOSPITAL_NAME = 'รพ.ลำพูน', REFER_HOSPITAL_CODE = 'S0001'");
    u.line("L1", "ACT-G", "1", "LEEP", "2009-03-20 00:00:00");
    u.line("L2", "ACT-G", "2", "สมุนไพร", "2009-03-21 00:00:00"); // a line of the hidden grid
    FollowRecord f(u.dm, u.screen, Side::Receiving);
    ASSERT_TRUE(f.load("ACT-G"));
    ASSERT_TRUE(f.edit());
    EXPECT_EQ(f.text("FU_HOSPITAL_CODE"), QStringLiteral("S5063"));
    EXPECT_EQ(f.lines().size(), 2u);
    // Cancelling after edit writes nothing: both stored lines remain.
    f.cancel();
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_tr WHERE TR_NO = 'ACT-G'"), 2);
    // Choosing another place drops the typed lines of the other grid, pending until a save.
    ASSERT_TRUE(f.edit());
    // Moving to place O empties the treatment grid in memory and keeps the other-method line. The
    // table still holds both lines until a save.
    f.chooseHosFlag("O");
    EXPECT_EQ(f.linesOf(FollowRecord::Treatment).size(), 0u);
    EXPECT_EQ(f.linesOf(FollowRecord::Other).size(), 1u);
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_tr WHERE TR_NO = 'ACT-G'"), 2);
}

// A delete takes every treatment line of the record with it, in one
// transaction: a failure leaves record and lines as they were.
TEST(FollowRecord, DeleteTakesEveryLineAtOnce)
{
    Unit u;
    u.activity("ACT-F", "F", "H", "2009-05-01 00:00:00");
    u.line("L1", "ACT-F", "1", "LEEP", "2009-05-02 00:00:00");
    u.line("L2", "ACT-F", "1", "Cone", "2009-05-03 00:00:00");
    u.line("L3", "ACT-F", "2", "สมุนไพร", "2009-05-04 00:00:00");
    // A non-FU row under the same record number must survive the delete.
    u.dm.ExecSql("INSERT INTO pap_tr (TRAN_NO, TR_NO, TR_TYPE) VALUES ('X1', 'ACT-F', 'PAP')"); // not a follow-up line

    // The trigger makes deleting the activity abort after the lines' delete would have run, so the
    // count of 4 shows the line deletes were rolled back with it.
    u.dm.ExecSql("CREATE TRIGGER refuse BEFORE DELETE ON pap_activity BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    FollowRecord f(u.dm, u.screen, Side::Sending);
    ASSERT_TRUE(f.load("ACT-F"));
    EXPECT_ANY_THROW(f.remove());
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_tr WHERE TR_NO = 'ACT-F'"), 4);
    // The list of what goes: three lines, so the list window rather than Yes/No.
    ASSERT_EQ(u.screen.asked.size(), 1u);
    EXPECT_TRUE(u.screen.asked[0].startsWith(QStringLiteral("ขณะนี้ท่านต้องการลบข้อมูล")));
    EXPECT_TRUE(u.screen.asked[0].contains(QStringLiteral("การติดตามการรักษาด้วยวิธี สมุนไพร")));

    u.dm.ExecSql("DROP TRIGGER refuse");
    // Reload after the failure, then delete for real: the activity and its FU lines go, X1 stays.
    ASSERT_TRUE(f.load("ACT-F"));
    ASSERT_TRUE(f.remove());
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_activity"), 0);
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_tr WHERE TR_TYPE = 'FU'"), 0);
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_tr WHERE TRAN_NO = 'X1'"), 1);
}

// A referral is taken up once; the second take is refused and changes nothing.
// The record that takes it up carries its woman, sender and diagnosis.
TEST(ReceivingList, AReferralIsTakenUpOnce)
{
    Unit u;
    u.activity("REF-1", "R", "N", "2010-03-01 00:00:00");
    // Fields a received record needs beyond what the referral row already had.
    u.dm.ExecSql("UPDATE pap_activity SET BIRTH_DAY = '1', BIRTH_MONTH = '2', BIRTH_YEAR = '2510', REASON_CODE = 'R1', "
                 "PATENT_CODE = 'P1', TITLE_CODE = '003', ICD_CODE = '02', ICD_NAME = 'VIA Positive'");
    // The open referral is offered for taking up, and receivedFrom finds no record that took it.
    const auto picks = referralsToTake(u.dm.main(), {});
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_TRUE(FollowRecord::receivedFrom(u.dm.main(), "REF-1").isEmpty());

    FollowRecord f(u.dm, u.screen, Side::Receiving);
    f.startReceived(QStringLiteral("นรีเวช"));
    // The referral's own unit S0001 becomes the sender, and the age counts 2553 − 2510 = 43.
    ASSERT_TRUE(f.takeReferral("REF-1"));
    EXPECT_EQ(f.text("REFER_HOSPITAL_CODE"), QStringLiteral("S0001"));
    EXPECT_EQ(f.text("REFER_HOSPITAL_NAME"), QStringLiteral("รพ.สต.บ้านใหม่"));
    EXPECT_EQ(f.text("FIRST_NAME"), QStringLiteral("สมศรี"));
    EXPECT_EQ(f.text("AGE"), QStringLiteral("43"));
    EXPECT_EQ(f.text("ICD_CODE"), QStringLiteral("02"));
    EXPECT_EQ(f.text("ICD_NAME"), QStringLiteral("VIA Positive"));
    f.set("FU_USER_UPDATE", "K1");
    const int l = f.addLine(FollowRecord::Treatment);
    f.setLineCode(l, "T1");
    f.setLineDate(l, QDate(2010, 3, 5));
    ASSERT_TRUE(f.save().saved);
    // After the save, receivedFrom names the record that took the referral up.
    EXPECT_EQ(FollowRecord::receivedFrom(u.dm.main(), "REF-1"), f.text("TR_NO"));
    EXPECT_EQ(u.dm.main().scalar("SELECT ICD_CODE || ' ' || ICD_NAME FROM pap_activity WHERE TR_NO = ?", {f.text("TR_NO")}).toString(),
              QStringLiteral("02 VIA Positive"));

    FollowRecord again(u.dm, u.screen, Side::Receiving);
    again.startReceived(QString());
    u.screen.shown.clear();
    // A second take is refused with one message and fills nothing, so FIRST_NAME stays empty.
    EXPECT_FALSE(again.takeReferral("REF-1"));
    ASSERT_EQ(u.screen.shown.size(), 1u);
    EXPECT_TRUE(u.screen.shown[0].startsWith(QStringLiteral("รายการส่งต่อนี้รับ Refer แล้ว")));
    EXPECT_TRUE(again.text("FIRST_NAME").isEmpty());
    // The referral itself is untouched; it never shows in the receiving list.
    EXPECT_EQ(u.dm.main().scalar("SELECT FOLLOW_TYPE FROM pap_activity WHERE TR_NO = 'REF-1'").toString(), QStringLiteral("R"));
    for (const auto &row : receivingList(u.dm.main(), {}))
        EXPECT_NE(row.value("TR_NO").toString(), QStringLiteral("REF-1"));
}

namespace {

// Takes the referral into a new received record, gives what the save needs
// beyond it and saves; the record's number, empty when not saved.
QString receiveReferral(Unit &u, const QString &referral)
{
    // Returns an empty number both when the take is refused and when the save is.
    FollowRecord f(u.dm, u.screen, Side::Receiving);
    f.startReceived(QStringLiteral("นรีเวช"));
    if (!f.takeReferral(referral))
        return {};
    // A referral without a number leaves ID_NO empty, which the receiving save refuses.
    if (f.text("ID_NO").isEmpty())
        f.set("ID_NO", kWoman); // the hospital needs her number
    f.set("FU_USER_UPDATE", "K1");
    const int l = f.addLine(FollowRecord::Treatment);
    f.setLineCode(l, "T1");
    f.setLineDate(l, QDate(2010, 3, 5));
    return f.save().saved ? f.text("TR_NO") : QString();
}

} // namespace

// Once taken up, a referral stays taken whatever is corrected in the record
// that took it; only deleting that record gives it back. A received record
// typed by hand for the same woman, sender and date counts as taking it.
TEST(ReceivingList, AReferralStaysTakenWhateverTheReceivedRecordBecomes)
{
    struct Case {
        const char *name;
        bool withNumber;                                   // the referral carries her number
        std::function<void(Unit &, const QString &)> then; // after the first take (its record's number)
        bool takenAgain;
    };
    // Builds a follow-up step that loads the received record, applies one edit and saves it. A
    // failed load, edit or save fails the test inside the step.
    const auto change = [](std::function<void(FollowRecord &)> edit) {
        return [edit](Unit &u, const QString &received) {
            FollowRecord f(u.dm, u.screen, Side::Receiving);
            ASSERT_TRUE(f.load(received));
            ASSERT_TRUE(f.edit());
            edit(f);
            ASSERT_TRUE(f.save().saved);
        };
    };
    // Only deleting the receiving record frees the referral. Corrections to date, sender or type,
    // and a woman without a number, leave it taken.
    const Case cases[] = {
        {"taken once", true, [](Unit &, const QString &) {}, false},
        {"its referral date corrected", true, change([](FollowRecord &f) { f.set("REFER_DATE", "2010-02-27 00:00:00"); }), false},
        {"its sender corrected", true, change([](FollowRecord &f) { f.set("REFER_HOSPITAL_CODE", "S5063"); }), false},
        {"changed from G to H", true, change([](FollowRecord &f) { f.chooseFollowType("H"); }), false},
        {"a woman without a number", false, [](Unit &, const QString &) {}, false},
        {"deleted", true,
         [](Unit &u, const QString &received) {
             FollowRecord f(u.dm, u.screen, Side::Receiving);
             ASSERT_TRUE(f.load(received));
             ASSERT_TRUE(f.remove());
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Unit u;
        // The referral is written without a number in the "a woman without a number" case.
        u.activity("REF-1", "R", "N", "2010-03-01 00:00:00", c.withNumber ? kWoman : QString());
        u.dm.ExecSql("UPDATE pap_activity SET BIRTH_DAY = '1', BIRTH_MONTH = '2', BIRTH_YEAR = '2510', REASON_CODE = 'R1', "
                     "PATENT_CODE = 'P1', TITLE_CODE = '003', ICD_CODE = '233'");
        const QString received = receiveReferral(u, "REF-1");
        ASSERT_FALSE(received.isEmpty());
        c.then(u, received);
        u.screen.shown.clear();
        const QString again = receiveReferral(u, "REF-1");
        EXPECT_EQ(!again.isEmpty(), c.takenAgain);
        // Exactly one record besides the referral: the second take was refused, or, after the
        // delete, it replaced the deleted record.
        EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_activity WHERE FOLLOW_TYPE <> 'R'"), 1);
        if (!c.takenAgain) {
            ASSERT_EQ(u.screen.shown.size(), 1u);
            // The message names the number of the record that holds the referral.
            EXPECT_EQ(u.screen.shown[0], QStringLiteral("รายการส่งต่อนี้รับ Refer แล้ว (เลขที่ ") + received
                                             + QStringLiteral(")  โปรดใช้ปุ่มบันทึกเพิ่มเติม/แก้ไข"));
        }
    }
    // A record typed without the import, for the referral's woman, sender and
    // date, has taken it up; one of another woman has not.
    for (const auto &[idNo, taken] : {std::pair{kWoman, true}, std::pair{QStringLiteral("3100000000001"), false}}) {
        Unit u;
        u.activity("REF-1", "R", "N", "2010-03-01 00:00:00");
        u.activity("G-1", "G", "H", "2010-03-02 00:00:00", idNo);
        u.dm.ExecSql("UPDATE pap_activity SET REFER_HOSPITAL_CODE = 'S0001', REFER_DATE = '2010-03-01 00:00:00' WHERE TR_NO = 'G-1'");
        EXPECT_EQ(FollowRecord::receivedFrom(u.dm.main(), "REF-1"), taken ? QStringLiteral("G-1") : QString()) << idNo.toStdString();
    }
}

// A received record belongs to the unit in use: its unit cannot be chosen in
// the entry, and whatever the record held, it is saved with the unit's code and
// name and stays in the unit's list. A sending record's unit stays a choice.
TEST(FollowRecord, AReceivedRecordKeepsTheUnitInUse)
{
    // A unit of another code and an empty one are both replaced by the unit in use.
    for (const char *other : {"S0001", ""}) {
        SCOPED_TRACE(other);
        Unit u;
        u.activity("REF-1", "R", "N", "2010-03-01 00:00:00");
        u.dm.ExecSql("UPDATE pap_activity SET BIRTH_YEAR = '2510', REASON_CODE = 'R1', PATENT_CODE = 'P1', "
                     "TITLE_CODE = '003', ICD_CODE = '233'");
        FollowRecord f(u.dm, u.screen, Side::Receiving);
        f.startReceived(QStringLiteral("นรีเวช"));
        // The receiving side locks the unit field as soon as the record starts.
        EXPECT_TRUE(f.isReadOnly("HOSPITAL_CODE"));
        ASSERT_TRUE(f.takeReferral("REF-1"));
        // The field is set here anyway to show that the save overrides whatever it held.
        f.set("HOSPITAL_CODE", QLatin1String(other));
        f.set("HOSPITAL_NAME", QStringLiteral("หน่วยอื่น"));
        f.set("FU_USER_UPDATE", "K1");
        const int l = f.addLine(FollowRecord::Treatment);
        f.setLineCode(l, "T1");
        f.setLineDate(l, QDate(2010, 3, 5));
        ASSERT_TRUE(f.save().saved);
        const RunTimeValues &unit = u.dm.values();
        // The stored name is the title, a space and the name, or just the name when the unit has
        // no title.
        EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_activity WHERE TR_NO = ? AND HOSPITAL_CODE = ? AND HOSPITAL_NAME = ?",
                          {f.text("TR_NO"), unit.org_code,
                           unit.org_title.isEmpty() ? unit.org_name : unit.org_title + u' ' + unit.org_name}),
                  1);
        ReceivingConditions c;
        c.unit = unit.org_code;
        EXPECT_EQ(receivingList(u.dm.main(), c).size(), 1u);
    }
    // A stored received record without a unit gets the unit in use when saved.
    Unit u;
    u.activity("G-1", "G", "H", "2010-03-02 00:00:00");
    u.dm.ExecSql("UPDATE pap_activity SET HOSPITAL_CODE = NULL, HOSPITAL_NAME = NULL");
    FollowRecord f(u.dm, u.screen, Side::Receiving);
    ASSERT_TRUE(f.load("G-1"));
    ASSERT_TRUE(f.edit());
    // With no treating facility, no clinic is asked for.
    f.set("FU_HOSPITAL_CODE", QString()); // treated elsewhere: no clinic asked
    for (const auto &[column, value] : std::initializer_list<std::pair<const char *, const char *>>{
             {"ICD_CODE", "233"}, {"TITLE_CODE", "003"}, {"BIRTH_YEAR", "2510"}, {"REASON_CODE", "R1"},
             {"PATENT_CODE", "P1"}, {"FU_USER_UPDATE", "K1"}})
        f.set(QLatin1String(column), QString::fromUtf8(value));
    const int l = f.addLine(FollowRecord::Treatment);
    f.setLineCode(l, "T1");
    f.setLineDate(l, QDate(2010, 3, 5));
    const SaveOutcome outcome = f.save();
    ASSERT_TRUE(outcome.saved) << (outcome.refusal ? outcome.refusal->text.toStdString() : std::string());
    EXPECT_EQ(u.dm.main().scalar("SELECT HOSPITAL_CODE FROM pap_activity WHERE TR_NO = 'G-1'").toString(), u.dm.values().org_code);
    FollowRecord sending(u.dm, u.screen, Side::Sending);
    // A sending record started with no woman and no history still leaves the unit field open.
    sending.startSending({}, {});
    EXPECT_FALSE(sending.isReadOnly("HOSPITAL_CODE"));
}

// Open and closed are one rule in the list's condition and in isOpen(): only
// "Y" closes a record; empty, blank or "N" (another installation's mark) is open.
TEST(ReceivingList, OnlyYClosesARecord)
{
    // NULL, '', ' ' and 'N' are open. 'Y', 'y' and ' Y' are closed, so the mark is compared
    // ignoring case and surrounding blanks.
    const std::pair<QVariant, bool> marks[] = {{QVariant(), true},           {QString(""), true},
                                               {QString(" "), true},         {QString("N"), true},
                                               {QString("Y"), false},        {QString("y"), false},
                                               {QString(" Y"), false}};
    Unit u;
    QStringList open;
    int n = 0;
    for (const auto &[mark, isOpenMark] : marks) {
        const QString trNo = QStringLiteral("G-%1").arg(n++);
        u.activity(trNo, "G", "H", "2010-03-01 00:00:00");
        u.dm.ExecSql("UPDATE pap_activity SET CLOSE_VISIT = ? WHERE TR_NO = ?", {mark, trNo});
        // isOpen must agree with the list's own condition for every mark.
        EXPECT_EQ(isOpen(mark), isOpenMark) << "'" << mark.toString().toStdString() << "'";
        if (isOpenMark)
            open << trNo;
    }
    QStringList listed;
    ReceivingConditions c;
    for (const auto &row : receivingList(u.dm.main(), c))
        listed << row.value("TR_NO").toString();
    EXPECT_EQ(listed, open);
    EXPECT_EQ(receivingCount(u.dm.main(), c), open.size());
    c.withClosed = true;
    // withClosed counts all seven records.
    EXPECT_EQ(receivingCount(u.dm.main(), c), qint64(std::size(marks)));
}

// The receiving list: records without treatment despite a line that has no
// record number, closed records (stored as 'Y'; open as NULL or ''), names
// anywhere in the text, and the computed columns.
TEST(ReceivingList, FiltersAndComputedColumns)
{
    Unit u;
    // R-1 is a referral, which the receiving list leaves out.
    u.activity("G-1", "G", "H", "2010-03-01 00:00:00");
    u.activity("G-2", "G", "H", "2010-03-02 00:00:00");
    u.activity("N-1", "N", "N", "2010-03-03 00:00:00");
    u.activity("R-1", "R", "N", "2010-03-03 00:00:00");
    u.line("L1", "G-1", "1", "LEEP", "2010-03-04 00:00:00");
    u.line("L2", "G-1", "1", "Cone", "2010-03-05 00:00:00");
    // A FU line with no record number; records without lines must still count as without treatment
    // beside it.
    u.dm.ExecSql("INSERT INTO pap_tr (TRAN_NO, TR_NO, TR_TYPE) VALUES ('ORPHAN', NULL, 'FU')");
    // An empty close mark is open.
    u.dm.ExecSql("UPDATE pap_activity SET CLOSE_VISIT = '' WHERE TR_NO = 'N-1'");
    const auto numbers = [&u](const ReceivingConditions &c) {
        QStringList n;
        for (const auto &row : receivingList(u.dm.main(), c))
            n << row.value("TR_NO").toString();
        return n;
    };
    ReceivingConditions c;
    EXPECT_EQ(numbers(c), (QStringList{"G-1", "G-2", "N-1"}));
    c.treated = ReceivingConditions::Treated::WithoutTreatment;
    EXPECT_EQ(numbers(c), (QStringList{"G-2", "N-1"}));
    c.treated = ReceivingConditions::Treated::WithTreatment;
    EXPECT_EQ(numbers(c), (QStringList{"G-1"}));

    // After closing G-2 the default list drops it, and withClosed brings it back.
    closeVisit(u.dm.main(), "G-2", "2010-03-05 10:00:00");
    c = {};
    EXPECT_EQ(numbers(c), (QStringList{"G-1", "N-1"}));
    c.withClosed = true;
    EXPECT_EQ(numbers(c), (QStringList{"G-1", "G-2", "N-1"}));
    EXPECT_TRUE(isOpen(QVariant()) && isOpen(QString()) && !isOpen(QStringLiteral("Y")));

    c = {};
    // From 03-02 to 03-03 finds G-2 (closed), N-1 and R-1 (a referral), so only N-1 remains.
    c.allDates = false;
    c.from = QDate(2010, 3, 2);
    c.to = QDate(2010, 3, 3);
    EXPECT_EQ(numbers(c), (QStringList{"N-1"}));
    c = {};
    // The text is matched anywhere inside the first name. The two open records match; the closed
    // G-2 is left out.
    c.firstName = QStringLiteral("มศร"); // inside the name
    EXPECT_EQ(numbers(c).size(), 2);

    const auto rows = receivingList(u.dm.main(), {});
    // Lines joined by commas in date order, with short dates in the Buddhist year: 2010 gives
    // 2553, shown as 53.
    EXPECT_EQ(rows[0].value("treat").toString(), QStringLiteral("LEEP (วันที่ 04 มี.ค. 53),Cone (วันที่ 05 มี.ค. 53)"));
    EXPECT_EQ(rows[0].value("refer_full").toString(), QStringLiteral("รับส่งต่อจาก รพ.ลำพูน"));
    EXPECT_EQ(rows[0].value("follow_name").toString(), QStringLiteral("รับ Refer จากสถานพยาบาลอื่น"));
    // Row 1 is N-1, type N: no referral, so both sender and reason columns show fixed texts.
    EXPECT_EQ(rows[1].value("refer_hos_name2").toString(), QStringLiteral("ผู้ป่วยไปรักษาเองโดยไม่ผ่านระบบส่งต่อ"));
    EXPECT_EQ(rows[1].value("reason_name2").toString(), QStringLiteral("เพื่อการรักษา"));

    // Printing the two rows must lay out at least one page.
    const auto printed = receivingPrintList(rows, {});
    EXPECT_EQ(printed.data.rows.size(), 2u);
    EXPECT_FALSE(reports::layOut(printed.layout, printed.data).pages.empty());
}

// Leaving the identity field fills the woman from the local register, else the
// provincial one; a number already shown, unknown or incomplete changes nothing
// typed, and a number failing the check digit is said but still taken.
TEST(FollowRecord, IdentityFillsTheWomanFromTheRegisters)
{
    const QString provincial = QStringLiteral("3500100012345");
    const QString badDigit = QStringLiteral("1101700203477");
    // Preconditions: the cases below depend on which numbers pass the check digit.
    ASSERT_TRUE(check_id_no(kWoman));
    ASSERT_TRUE(check_id_no(provincial));
    ASSERT_FALSE(check_id_no(badDigit));
    Unit u;
    // The local register, in the main database. kWoman's day is stored as '0', which shows as an
    // empty day.
    u.dm.ExecSql("INSERT INTO pop_tran (POP_NO, ID_NO, TITLE_CODE, FIRST_NAME, LAST_NAME, BIRTH_DAY, BIRTH_MONTH, BIRTH_YEAR) "
                 "VALUES ('L1', ?, '003', 'สมศรี', 'ใจดี', '0', '5', '2510'), ('L2', ?, '003', 'ผิดเลข', 'ทดสอบ', '1', '1', '2520')",
                 {kWoman, badDigit});
    u.dm.ExecSql("INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC) VALUES ('TITLE', '003', 'นาง')");
    const QString popInsert = QStringLiteral(
        "INSERT INTO pop_tran (POP_NO, ID_NO, TITLE_CODE, FIRST_NAME, LAST_NAME, BIRTH_DAY, BIRTH_MONTH, BIRTH_YEAR) "
        "VALUES (?, ?, '003', ?, 'จังหวัด', '12', '7', '2500')");
    // The provincial register, in dm.pop(), holds kWoman too under another name; the first case
    // shows the local entry wins. The second number is only here.
    u.dm.pop().exec(popInsert, {"P1", kWoman, QStringLiteral("ชื่อจังหวัด")});
    u.dm.pop().exec(popInsert, {"P2", provincial, QStringLiteral("มาลี")});

    struct Case {
        const char *name;
        QString idNo;
        bool taken;
        const char *firstName, *birth; // day|month|year
        QVariant age;
        bool warned;
    };
    // Ages at 2553: 2553 − 2510 = 43, 2553 − 2500 = 53 and 2553 − 2520 = 33. A number in neither
    // register keeps the typed name, and is warned only if its check digit fails. The 12-digit
    // number is not taken at all.
    const Case cases[] = {
        {"local register first", kWoman, true, "สมศรี", "|5|2510", 43, false},
        {"provincial register", provincial, true, "มาลี", "12|7|2500", 53, false},
        {"in neither", QStringLiteral("1111111111119"), true, "พิมพ์เอง", "||", QVariant(), !check_id_no("1111111111119")},
        {"check digit fails", badDigit, true, "ผิดเลข", "1|1|2520", 33, true},
        {"incomplete", QStringLiteral("110170020347"), false, "พิมพ์เอง", "||", QVariant(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        u.screen.shown.clear();
        FollowRecord f(u.dm, u.screen, Side::Receiving);
        f.startReceived(QString());
        f.set("FIRST_NAME", QStringLiteral("พิมพ์เอง"));
        // identityTyped reports whether the number is taken; identityExit then fills her from the
        // registers.
        EXPECT_EQ(f.identityTyped(c.idNo), c.taken);
        if (c.taken)
            f.identityExit();
        EXPECT_EQ(f.text("ID_NO"), c.taken ? c.idNo : QString());
        EXPECT_EQ(f.text("FIRST_NAME"), QString::fromUtf8(c.firstName));
        EXPECT_EQ(QStringList({f.text("BIRTH_DAY"), f.text("BIRTH_MONTH"), f.text("BIRTH_YEAR")}).join(u'|'),
                  QString::fromUtf8(c.birth));
        EXPECT_EQ(f.text("BIRTH_STRING").isEmpty(), !c.age.isValid());
        EXPECT_EQ(f.value("AGE").isNull() ? QVariant() : QVariant(f.value("AGE").toInt()), c.age);
        if (c.age.isValid())
            EXPECT_EQ(f.text("TITLE_NAME"), QStringLiteral("นาง"));
        EXPECT_EQ(u.screen.shown.contains(idno::kCheckDigitWarning), c.warned);
        EXPECT_EQ(u.screen.shown.contains(idno::kIncomplete), !c.taken);
        // Leaving the same number again keeps what was typed over her data.
        f.set("FIRST_NAME", QStringLiteral("แก้แล้ว"));
        f.identityExit();
        EXPECT_EQ(f.text("FIRST_NAME"), QStringLiteral("แก้แล้ว"));
    }
    // A stored record keeps its names when its own number is left.
    u.activity("ACT-1", "G", "H", "2009-03-15 00:00:00");
    FollowRecord f(u.dm, u.screen, Side::Receiving);
    ASSERT_TRUE(f.load("ACT-1"));
    ASSERT_TRUE(f.edit());
    f.set("FIRST_NAME", QStringLiteral("แก้แล้ว"));
    f.identityExit();
    EXPECT_EQ(f.text("FIRST_NAME"), QStringLiteral("แก้แล้ว"));
    // A woman picked in the name look-up is filled as when her number is left.
    f.cancel();
    f.startReceived(QString());
    // The name lookup is wanted only after a name is typed and only when asked with true. Picking
    // a woman fills her from the provincial register and settles the lookup.
    EXPECT_FALSE(f.wantsNameLookup(true));
    f.set("FIRST_NAME", QStringLiteral("มา"));
    EXPECT_TRUE(f.wantsNameLookup(true));
    EXPECT_FALSE(f.wantsNameLookup(false));
    f.pickWoman(provincial);
    EXPECT_EQ(f.text("FIRST_NAME"), QStringLiteral("มาลี"));
    EXPECT_FALSE(f.wantsNameLookup(true));
}

// The number of a stored follow-up corrected in an edit: the register's data of
// the new number is taken, what it lacks (an empty name, a day kept as 0) stays
// as stored; a number known nowhere changes nothing but itself.
TEST(FollowRecord, ACorrectedNumberTakesTheRegisterAndKeepsWhatItLacks)
{
    const QString registered = QStringLiteral("3100100123456"), unknown = QStringLiteral("3100100654321");
    // The unknown number keeps all that was stored. The registered one takes the first name, month
    // 5 and year 2512, but keeps the last name (NULL in the register) and day 3 (stored there as
    // '0').
    const std::pair<QString, const char *> cases[] = {
        {unknown, "สมศรี|ใจดี|3|4|2510"},
        {registered, "มาลี|ใจดี|3|5|2512"},
    };
    for (const auto &[idNo, expected] : cases) {
        SCOPED_TRACE(expected);
        Unit u;
        u.dm.ExecSql("INSERT INTO pop_tran (POP_NO, ID_NO, FIRST_NAME, LAST_NAME, BIRTH_DAY, BIRTH_MONTH, BIRTH_YEAR) "
                     "VALUES ('L1', ?, 'มาลี', NULL, '0', '5', '2512')",
                     {registered});
        u.activity("ACT-1", "G", "H", "2009-03-15 00:00:00");
        u.dm.ExecSql("UPDATE pap_activity SET BIRTH_DAY = '3', BIRTH_MONTH = '4', BIRTH_YEAR = '2510'");
        FollowRecord f(u.dm, u.screen, Side::Receiving);
        ASSERT_TRUE(f.load("ACT-1"));
        ASSERT_TRUE(f.edit());
        ASSERT_TRUE(f.identityTyped(idNo));
        f.identityExit();
        EXPECT_EQ(QStringList({f.text("FIRST_NAME"), f.text("LAST_NAME"), f.text("BIRTH_DAY"), f.text("BIRTH_MONTH"),
                               f.text("BIRTH_YEAR")})
                      .join(u'|'),
                  QString::fromUtf8(expected));
        EXPECT_EQ(f.text("ID_NO"), idNo);
    }
}

// The woman's birth and age on both sides, as in every window of a woman: a
// wrong birth date is said when a part is left and refused by the save; the
// year left counts the age at the follow-up date; a typed age gives the birth
// year of that age without day or month, the same age again changing nothing;
// the sending side's save writes the birth string of the parts.
TEST(FollowRecord, BirthAndAgeAsInEveryWindowOfAWoman)
{
    // Two spaces in the message, as the code produces it.
    const QString wrong = QStringLiteral("วันเดือนปีเกิดไม่ถูกต้อง  โปรดตรวจสอบ");
    struct Case {
        const char *day, *month, *year;
        bool valid;
        QVariant age; // after the year is left; invalid: unchanged (empty)
    };
    // April has 30 days. 2531 is 1988, a leap year, so 29 February is valid, while 2530 (1987) is
    // not. Month 13 and month "x" are refused. An age of 22 is 2553 − 2531 at today's date. Year
    // 2399 passes the parts check but is warned when the year is left.
    const Case cases[] = {
        {"31", "4", "2530", false, QVariant()}, {"29", "2", "2531", true, 22},  {"29", "2", "2530", false, QVariant()},
        {"31", "", "2530", true, 23},           {"0", "13", "", false, QVariant()}, {"", "", "2399", true, QVariant()},
        {"", "x", "2510", false, QVariant()},
    };
    for (const Side side : {Side::Sending, Side::Receiving}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1/%2/%3 %4").arg(c.day, c.month, c.year).arg(side == Side::Sending ? "sending" : "receiving").toStdString());
            Unit u;
            FollowRecord f(u.dm, u.screen, side);
            side == Side::Sending ? f.startSending({}, {}) : f.startReceived(QString());
            f.set("BIRTH_DAY", QLatin1String(c.day));
            f.set("BIRTH_MONTH", QLatin1String(c.month));
            f.set("BIRTH_YEAR", QLatin1String(c.year));
            // birthPartsExit returns the parts' validity and shows the message when they are
            // wrong.
            EXPECT_EQ(f.birthPartsExit(), c.valid);
            EXPECT_EQ(u.screen.shown.contains(wrong), !c.valid);
            u.screen.shown.clear();
            f.birthYearExit();
            EXPECT_EQ(f.value("AGE").isNull() ? QVariant() : QVariant(f.value("AGE").toInt()), c.age);
            // A year below 2400 is said too.
            EXPECT_EQ(u.screen.shown.contains(wrong), !c.valid || QLatin1String(c.year) == QLatin1String("2399"));
            if (!c.valid) {
                // An invalid birth is refused with its title, the same text and the BIRTH_DAY
                // field to focus, and nothing is written.
                const SaveOutcome outcome = f.save();
                ASSERT_TRUE(outcome.refusal);
                EXPECT_EQ(outcome.refusal->title, QStringLiteral("วันเดือนปีเกิด"));
                EXPECT_EQ(outcome.refusal->text, wrong);
                EXPECT_EQ(outcome.refusal->field, QStringLiteral("BIRTH_DAY"));
                EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_activity"), 0);
            }
        }
        Unit u;
        FollowRecord f(u.dm, u.screen, side);
        side == Side::Sending ? f.startSending({}, {}) : f.startReceived(QString());
        // Ages count to the follow-up date.
        f.set("TR_DATE", "2009-01-01 00:00:00");
        f.set("BIRTH_YEAR", "2510");
        f.birthYearExit();
        EXPECT_EQ(f.value("AGE").toInt(), 42);
        f.set("BIRTH_DAY", "5");
        f.set("BIRTH_MONTH", "10");
        // Typing the age it already shows keeps day and month.
        f.ageTyped(42); // the same age: the birth date it came from stays
        EXPECT_EQ(f.text("BIRTH_DAY"), QStringLiteral("5"));
        // A new age of 40 gives 2552 − 40 = 2512 and clears day and month.
        f.ageTyped(40);
        EXPECT_EQ(f.value("AGE").toInt(), 40);
        EXPECT_EQ(f.text("BIRTH_YEAR"), QStringLiteral("2512"));
        EXPECT_TRUE(f.text("BIRTH_DAY").isEmpty());
        EXPECT_TRUE(f.text("BIRTH_MONTH").isEmpty());
    }
    // The sending side writes the birth string of the parts as typed.
    Unit u;
    u.smear("PAP-1", "2009-06-01 00:00:00", kWoman, {"234"});
    FollowRecord f(u.dm, u.screen, Side::Sending);
    f.startSending(*womanOfNumber(u.dm.main(), kWoman, QDate(2010, 3, 5)), activityHistory(u.dm, kWoman));
    fillReferral(f);
    f.set("BIRTH_DAY", "5");
    f.set("BIRTH_MONTH", "10");
    f.set("BIRTH_YEAR", "2510");
    ASSERT_TRUE(f.save().saved);
    // The parts as typed, with the short month name for October.
    EXPECT_EQ(u.dm.main().scalar("SELECT BIRTH_STRING FROM pap_activity").toString(), QStringLiteral("5 ต.ค 2510"));
}

// The list on screen reads its rows in pages: the count is all the rows found,
// the rows read grow as the view asks for more, and every row (its computed
// columns too) is the one the whole list has there, in the chosen order.
TEST(ReceivingList, TheModelReadsPagesInTheListsOrder)
{
    Unit u;
    {
        // One transaction around the 600 inserts, committed at the end.
        db::Transaction tx(u.dm.main());
        // Numbers run A-000 to A-599. The first names use (i × 7) mod 600, which is one to one
        // since 7 and 600 share no factor, so ordering by name differs from ordering by number.
        // The type is N for every third record, else G, and the dates cycle through 50 days.
        for (int i = 0; i < 600; ++i)
            u.dm.ExecSql("INSERT INTO pap_activity (TR_NO, FIRST_NAME, LAST_NAME, FOLLOW_TYPE, HOS_FLAG, TR_DATE, REFER_DATE, "
                         "REFER_HOSPITAL_NAME, REASON_NAME) VALUES (?, ?, 'ใจดี', ?, 'H', ?, ?, 'รพ.ลำพูน', 'เพื่อตรวจ')",
                         {QStringLiteral("A-%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("ชื่อ%1").arg((i * 7) % 600, 3, 10, QLatin1Char('0')),
                          i % 3 == 0 ? QStringLiteral("N") : QStringLiteral("G"),
                          QDate(2010, 1, 1).addDays(i % 50).toString(Qt::ISODate) + QStringLiteral(" 00:00:00"),
                          QStringLiteral("2010-01-01 00:00:00")});
        // Only A-000 has a line, so one row has a non-empty treat column.
        u.line("L1", "A-000", "1", "LEEP", "2010-03-04 00:00:00");
        tx.commit();
    }
    for (const char *order : {"", "full_name"}) {
        SCOPED_TRACE(order);
        ReceivingConditions c;
        c.order = QLatin1String(order);
        const auto all = receivingList(u.dm.main(), c);
        ASSERT_EQ(all.size(), 600u);
        // Columns map field names to headers, so column 2 is treat and column 3 is
        // refer_hos_name2.
        ReceivingListModel model;
        model.setShownColumns({{"TR_NO", "เลขที่"}, {"TR_DATE", "วันที่"}, {"treat", "การรักษา"}, {"refer_hos_name2", "Refer"}});
        model.search(u.dm.main(), c);
        EXPECT_EQ(model.count(), 600);
        // The first read holds fewer rows than the count; fetchMore adds the rest.
        EXPECT_LT(model.rowCount(), 600); // not all read at once
        while (model.canFetchMore())
            model.fetchMore();
        ASSERT_EQ(model.rowCount(), 600);
        // Both ends and rows around 255–256 are compared with the full list, computed columns
        // included.
        for (int i : {0, 1, 254, 255, 256, 599}) {
            EXPECT_EQ(model.row(i), all[size_t(i)]) << i;
            EXPECT_EQ(model.data(model.index(i, 0)).toString(), all[size_t(i)].value("TR_NO").toString());
            EXPECT_EQ(model.data(model.index(i, 2)).toString(), all[size_t(i)].value("treat").toString());
            EXPECT_EQ(model.data(model.index(i, 3)).toString(), all[size_t(i)].value("refer_hos_name2").toString());
        }
        EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("การรักษา"));
    }
    // A list that fits one page is counted by its rows; an empty one is 0.
    ReceivingListModel model;
    ReceivingConditions c;
    // Matches ชื่อ000 to ชื่อ009, ten distinct names.
    c.firstName = QStringLiteral("ชื่อ00");
    model.search(u.dm.main(), c);
    EXPECT_EQ(model.count(), 10);
    c.firstName = QStringLiteral("ไม่มี");
    // No match: both count and rows are 0 after a search that earlier found rows.
    model.search(u.dm.main(), c);
    EXPECT_EQ(model.count(), 0);
    EXPECT_EQ(model.rowCount(), 0);
}
