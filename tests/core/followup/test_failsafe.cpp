/*
 * Tests the failsafe list, which names a unit's overdue follow-up items as of a day: abnormal Pap
 * readings, positive or suspicious VIA screenings, unanswered referrals and unread smears. The
 * Register fixture inserts smears, readings, activities, VIA screenings and colposcopies dated
 * back from one fixed day, then reads them through failsafeList and failsafeCount under its public
 * conditions, which tests change between reads. The tests cover each deadline, which later records
 * close an item, how NULL, empty and blank values count, which unit owns an item, date fallbacks
 * and women without a number. Two tests check the shown texts and CSV, and one compares the
 * statement read in parts against the reference statement on a random register.
 */
#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/followup/failsafeprint.h"
#include "core/reports/pagination.h"

#include "core/followup/failsafereference.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <set>

using namespace tavek;

namespace {

// Every stored date is counted back from this fixed day, so deadlines and days overdue come out
// the same on every run.
const QDate kDay(2026, 6, 30);
const QString kUnit = QStringLiteral("S5063");
const QString kOther = QStringLiteral("S0001");

// The stored form of a day so many days before the list's day.
QString before(int days) { return kDay.addDays(-days).toString(Qt::ISODate) + QStringLiteral(" 10:30:00"); }

// Each test builds its own Register, so rows never carry over between tests; within a test, rows
// from earlier steps stay and can close or add items.
struct Register : test::RegisteredUnit {
    // Empty days give the deadlines the first test relies on: 60 days for an abnormal reading, 30
    // for VIA, 90 for a referral and 30 for an unread smear.
    FailsafeConditions conditions{kUnit, kDay, {}};

    void exec(const QString &sql, const QVariantList &values = {}) { dm.ExecSql(sql, values); }

    // A smear; its reading when `posNeg` is valid (NULL flags by default).
    void smear(const QString &trNo, const QVariant &id, const QVariant &unit, const QVariant &obtained)
    {
        // Name, hospital name and telephone are fixed; only the number, unit and date vary, and no
        // reading is added, so the smear alone is an unread one.
        exec("INSERT INTO pap_tran (TR_NO, ID_NO, FIRST_NAME, LAST_NAME, HOSPITAL_CODE, HOSPITAL_NAME, OBTAIN_DATE, TEL_NO) "
             "VALUES (?, ?, 'สมศรี', 'ใจดี', ?, 'รพ.ลำพูน', ?, '053-000000')",
             {trNo, id, unit, obtained});
    }
    void reading(const QString &trNo, const QVariant &posNeg, const QVariant &reported, const QVariant &cate = {},
                 const QVariant &cate200 = {})
    {
        // TRAN_NO is made from the smear's number ("C-P-1" for "P-1"), so every reading row gets
        // its own TRAN_NO without the caller naming one.
        exec("INSERT INTO pap_lab (TR_NO, TRAN_NO, POS_NEG, CATE, CATE_200, REPORT_DATE, ADEQUACY, HOSPITAL_LAB_CODE) "
             "VALUES (?, ?, ?, ?, ?, ?, '010', 'S9999')",
             {trNo, QStringLiteral("C-") + trNo, posNeg, cate, cate200, reported});
    }
    void abnormal(const QString &trNo, const QVariant &id, int daysAgo)
    {
        // The smear is taken a week before the result, so the item is dated by the report date:
        // abnormal(no, id, 60) gives an obtain date 67 days back and a report 60 days back.
        smear(trNo, id, kUnit, before(daysAgo + 7));
        reading(trNo, "2", before(daysAgo));
    }
    // TR_DATE and REFER_DATE are separate arguments because a referral may hold its date only in
    // REFER_DATE, as a later test checks.
    void activity(const QString &trNo, const QVariant &id, const QVariant &type, const QVariant &unit, const QVariant &trDate,
                  const QVariant &referDate = {}, const QVariant &referTrNo = {})
    {
        exec("INSERT INTO pap_activity (TR_NO, ID_NO, FIRST_NAME, LAST_NAME, FOLLOW_TYPE, HOSPITAL_CODE, TR_DATE, REFER_DATE, "
             "REFER_TR_NO, REFER_HOSPITAL_NAME) VALUES (?, ?, 'สมศรี', 'ใจดี', ?, ?, ?, ?, ?, 'รพ.นครพิงค์')",
             {trNo, id, type, unit, trDate, referDate, referTrNo});
    }
    void via(const QString &trNo, const QVariant &id, const QVariant &result, const QVariant &suspicion, const QVariant &date,
             const QVariant &cryoState = {}, const QVariant &cryoDate = {}, const QVariant &referTo = {})
    {
        exec("INSERT INTO via_tran (TR_NO, ID_NO, FIRST_NAME, LAST_NAME, HOSPITAL_CODE, VIA_RESULT, DBT_CANCER, TR_DATE, CRYO_STATE, "
             "CRYO_DATE, REFER_TO_HOS) VALUES (?, ?, 'มาลี', 'ดีงาม', ?, ?, ?, ?, ?, ?, ?)",
             {trNo, id, kUnit, result, suspicion, date, cryoState, cryoDate, referTo});
    }
    void colposcopy(const QString &trNo, const QVariant &id, const QVariant &unit, const QVariant &date)
    {
        exec("INSERT INTO cpl_mas (TR_NO, ID_NO, HOSPITAL_CODE, VISIT_DATE) VALUES (?, ?, ?, ?)", {trNo, id, unit, date});
    }

    std::vector<FailsafeRow> list() { return failsafeList(dm.main(), conditions); }
    // The record numbers listed.
    std::set<QString> listed()
    {
        std::set<QString> numbers;
        for (const FailsafeRow &r : list())
            numbers.insert(r.value("REC_NO").toString());
        // Comparing the set's size with failsafeCount makes every listing also check the count,
        // and a record listed twice would also fail, since the set keeps it once.
        EXPECT_EQ(qint64(numbers.size()), failsafeCount(dm.main(), conditions));
        return numbers;
    }
    bool has(const QString &trNo) { return listed().count(trNo) > 0; }
};

const QString kWoman = QStringLiteral("1101700203476");
const QString kSister = QStringLiteral("3500100012346");

} // namespace

TEST(Failsafe, EachKindIsListedTheDayAfterItsDeadlineAndNotOnIt)
{
    Register r;
    struct Case {
        const char *name;
        int days;
        std::function<void(Register &, const QString &, int)> make;
        FailsafeKind kind;
    };
    // Each case's days equal its default deadline, so an item made that many days back is exactly
    // on its deadline.
    const Case cases[] = {
        {"abnormal reading", 60, [](Register &r, const QString &no, int ago) { r.abnormal(no, kWoman, ago); }, FailsafeKind::PapAbnormal},
        {"positive VIA", 30, [](Register &r, const QString &no, int ago) { r.via(no, kWoman, "2", "1", before(ago)); }, FailsafeKind::ViaPositive},
        {"suspicious VIA", 30, [](Register &r, const QString &no, int ago) { r.via(no, kWoman, "1", "2", before(ago)); }, FailsafeKind::ViaPositive},
        {"referral", 90, [](Register &r, const QString &no, int ago) { r.activity(no, kWoman, "R", kUnit, {}, before(ago)); },
         FailsafeKind::ReferralUnanswered},
        {"smear", 30, [](Register &r, const QString &no, int ago) { r.smear(no, kSister, kUnit, before(ago)); }, FailsafeKind::SmearUnread},
    };
    int n = 0;
    for (const Case &c : cases) {
        // The on-time item is dated exactly the deadline back and the late one a day earlier;
        // cases share one register, so later reads also see earlier cases' rows.
        const QString onTime = QStringLiteral("ON-%1").arg(++n), late = QStringLiteral("LATE-%1").arg(n);
        c.make(r, onTime, c.days);
        c.make(r, late, c.days + 1);
        const auto rows = r.list();
        auto found = std::find_if(rows.begin(), rows.end(), [&](const FailsafeRow &row) { return row.value("REC_NO") == late; });
        ASSERT_NE(found, rows.end()) << c.name;
        EXPECT_EQ(failsafeKind(*found), c.kind) << c.name;
        // One day past the deadline: an abnormal reading 61 days back against 60 days gives 1.
        EXPECT_EQ(daysOverdue(*found, r.conditions), 1) << c.name;
        EXPECT_FALSE(r.has(onTime)) << c.name;
    }
    // Other days in the unit's settings move every deadline.
    r.conditions.days = {59, 29, 89, 29};
    for (int i = 1; i <= n; ++i)
        EXPECT_TRUE(r.has(QStringLiteral("ON-%1").arg(i))) << i;
    // Oldest first.
    const auto rows = r.list();
    // RESULT_DATE is compared as text; the ISO form of the stored dates makes text order the same
    // as date order.
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_LE(rows[i - 1].value("RESULT_DATE").toString(), rows[i].value("RESULT_DATE").toString());
}

TEST(Failsafe, AnyLaterRecordOfHersClosesTheItemWhateverUnitMadeIt)
{
    Register r;
    r.abnormal("P-REFERRED", kWoman, 100);
    // Dated the day after the result, this referral closes the item although another unit sent it.
    r.activity("A-R", kWoman, "R", kOther, {}, before(99)); // a referral sent by another unit
    r.abnormal("P-COLPO", kSister, 100);
    // Dated the same day as the result, the colposcopy still closes it, so a record on the
    // result's day counts as later.
    r.colposcopy("L-1", kSister, "S7777", before(100)); // same day at a hospital
    r.abnormal("P-EARLY", "1234567890121", 100);
    r.activity("A-EARLY", "1234567890121", "T", kOther, before(101)); // before the result: no answer to it
    // This screening is 40 days back, past the 30-day deadline, so its absence from the list rests
    // on the later visit's dated cryotherapy.
    r.via("V-TREATED", "1234567890139", "2", "1", before(40), "2");
    r.via("V-CRYO-LATER", "1234567890139", "1", "1", before(20), "1", before(20)); // postponed cryotherapy done at a later visit
    r.activity("R-ANSWERED", "1234567890147", "R", kUnit, {}, before(120));
    // The other unit's reception, dated after the referral, answers it.
    r.activity("G-ELSEWHERE", "1234567890147", "G", "S7777", before(110), before(120)); // the hospital's reception, imported
    r.activity("R-OPEN", "1234567890155", "R", kUnit, {}, before(120));
    r.activity("F-NOANSWER", "1234567890155", "F", kUnit, before(110)); // a follow-up is no answer of the hospital
    // Only the item whose record came before its result, and the referral answered only by a
    // follow-up, remain open.
    EXPECT_EQ(r.listed(), (std::set<QString>{"P-EARLY", "R-OPEN"}));
}

TEST(Failsafe, NullAndEmptyFlagsNeverHideAnOpenItem)
{
    Register r;
    // Abnormal by any of the flags, whatever the others hold.
    r.smear("P-CATE", kWoman, kUnit, before(90));
    // POS_NEG is NULL, yet CATE "300" alone makes the reading abnormal.
    r.reading("P-CATE", QVariant(), before(80), "300");
    r.smear("P-200", kWoman, kUnit, before(90));
    // Empty POS_NEG and CATE do not outweigh CATE_200 " y", which counts despite its blank and
    // small letter.
    r.reading("P-200", QString(""), before(80), QString(""), " y");
    r.smear("P-NORMAL", kWoman, kUnit, before(90));
    r.reading("P-NORMAL", "1", before(80), "100", "N");
    // A record without a type closes nothing.
    r.activity("A-NOTYPE", kWoman, QVariant(), kOther, before(70));
    // Both records are dated after the readings, so only their missing type keeps P-CATE and P-200
    // open.
    r.activity("A-EMPTYTYPE", kWoman, QString(""), kOther, before(70));
    // Cryotherapy neither chosen nor dated, referral empty.
    r.via("V-EMPTY", kSister, " 2", QString(""), before(40), QString(""), QString(""), QString(""));
    // A reading row that says nothing is no reading.
    r.smear("S-EMPTYREADING", kSister, kUnit, before(40));
    // The smear is 40 days back, past the 30-day deadline; it is listed because this all-empty
    // reading row is not taken as a reading.
    r.exec("INSERT INTO pap_lab (TR_NO, TRAN_NO, ADEQUACY, POS_NEG, CATE) VALUES ('S-EMPTYREADING', 'C-E', '', NULL, ' ')");
    // Referral type in small letters with blanks.
    r.activity("R-SMALL", kSister, " r", kUnit, {}, before(100));
    // A reception without a type does not answer R-SMALL.
    r.activity("G-NOTYPE", kSister, QString(""), "S7777", before(95));
    EXPECT_EQ(r.listed(), (std::set<QString>{"P-CATE", "P-200", "V-EMPTY", "S-EMPTYREADING", "R-SMALL"}));
}

TEST(Failsafe, UnitCodesMissingOrBlankAreTheUnitsOwnAndOtherUnitsItemsAreTheirs)
{
    Register r;
    const std::pair<const char *, QVariant> units[] = {
        {"S-NULL", QVariant()}, {"S-EMPTY", QString("")}, {"S-BLANKS", QString(" S5063 ")}, {"S-OTHER", kOther}};
    for (const auto &[no, unit] : units)
        r.smear(no, kWoman, unit, before(40));
    // A reading made here of another unit's smear is that unit's to follow up.
    r.smear("P-THEIRS", kWoman, kOther, before(90));
    r.reading("P-THEIRS", "2", before(80));
    // A smear row without its unit: the reading's copy of it decides.
    r.smear("P-COPY", kSister, QVariant(), before(90));
    // The smear row has no unit, so the reading's HOSPITAL_PERFORM_CODE, another unit's, keeps
    // P-COPY off the list.
    r.exec("INSERT INTO pap_lab (TR_NO, TRAN_NO, POS_NEG, REPORT_DATE, HOSPITAL_PERFORM_CODE) VALUES ('P-COPY', 'C-C', '2', ?, ?)",
           {before(80), kOther});
    r.via("V-NULL", kSister, "2", "1", before(40));
    // via() always writes kUnit, so the code is cleared afterwards to test a NULL unit.
    r.exec("UPDATE via_tran SET HOSPITAL_CODE = NULL WHERE TR_NO = 'V-NULL'");
    r.activity("R-EMPTY", kSister, "R", QString(""), {}, before(100));
    EXPECT_EQ(r.listed(), (std::set<QString>{"S-NULL", "S-EMPTY", "S-BLANKS", "V-NULL", "R-EMPTY"}));
}

TEST(Failsafe, MissingDatesFallBackOrKeepTheItemListed)
{
    Register r;
    // No report date: the receipt, then the smear's date count.
    r.smear("P-NOREPORT", kWoman, kUnit, before(90));
    // With no report date and no receipt date, the smear's obtain date dates the item, as checked
    // at the end of this test.
    r.reading("P-NOREPORT", "2", QVariant());
    // No date at all: listed with unknown days, first; a later record cannot be said to follow it.
    r.exec("INSERT INTO pap_tran (TR_NO, ID_NO, HOSPITAL_CODE) VALUES ('P-NODATE', ?, ?)", {kSister, kUnit});
    // No obtain date and an empty report date leave the item undated; it stays listed and sorts
    // first.
    r.exec("INSERT INTO pap_lab (TR_NO, TRAN_NO, POS_NEG, REPORT_DATE) VALUES ('P-NODATE', 'C-N', '2', '')");
    // A later-looking record cannot close the undated item, since nothing tells that it came
    // after.
    r.activity("A-SISTER", kSister, "T", kUnit, before(5));
    // The closing referral holds its date only in REFER_DATE.
    r.abnormal("P-CLOSED", "1234567890121", 100);
    // TR_DATE is NULL, so only REFER_DATE 90 days back, after the result 100 days back, dates this
    // closing referral.
    r.activity("A-REFERDATE", "1234567890121", "R", kOther, QVariant(), before(90));
    // A closing record without any date closes nothing (and, a referral of the
    // unit itself, is listed with unknown days).
    r.abnormal("P-UNDATED", "1234567890139", 100);
    r.exec("INSERT INTO pap_activity (TR_NO, ID_NO, FOLLOW_TYPE, TR_DATE, REFER_DATE, CREATE_DATE) "
           "VALUES ('A-UNDATED', '1234567890139', 'R', '', NULL, NULL)");
    const auto rows = r.list();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].value("REC_NO"), "P-NODATE");
    EXPECT_EQ(daysOverdue(rows[0], r.conditions), -1);
    // Text 9 is the days overdue, shown as "?" when they are unknown (-1).
    EXPECT_EQ(failsafeTexts(rows[0], r.conditions, {}).value(9), "?");
    EXPECT_EQ(r.listed(), (std::set<QString>{"P-NOREPORT", "P-NODATE", "P-UNDATED", "A-UNDATED"}));
    EXPECT_EQ(std::find_if(rows.begin(), rows.end(), [](auto &x) { return x.value("REC_NO") == "P-NOREPORT"; })->value("RESULT_DATE"),
              before(90));
}

TEST(Failsafe, RecordsImportedFromOtherUnitsStayListedUntilClosed)
{
    Register r;
    // The laboratory's reading came in a file: its unit is the laboratory's, the smear is ours.
    r.smear("P-IMPORTED", kWoman, kUnit, before(90));
    // The reading carries the laboratory's code and an import date, yet the smear's own unit
    // decides, so the item stays the unit's.
    r.exec("INSERT INTO pap_lab (TR_NO, TRAN_NO, POS_NEG, CATE, REPORT_DATE, HOSPITAL_LAB_CODE, LAB_IMPORT_DATE, PAP_ID_NO) "
           "VALUES ('P-IMPORTED', 'S9999-1', '2', '200', ?, 'S9999', ?, ?)",
           {before(80), before(79), kWoman});
    // A reading whose smear row is missing: the reading's copies name the woman and the unit.
    r.exec("INSERT INTO pap_lab (TR_NO, TRAN_NO, POS_NEG, REPORT_DATE, HOSPITAL_PERFORM_CODE, PAP_ID_NO, PAP_FIRST_NAME) "
           "VALUES ('P-ORPHAN', 'S9999-2', '2', ?, ?, ?, 'บุญมา')",
           {before(80), kUnit, kSister});
    EXPECT_EQ(r.listed(), (std::set<QString>{"P-IMPORTED", "P-ORPHAN"}));
    const auto rows = r.list();
    // The orphan's row shows the name and number copied in the reading.
    EXPECT_EQ(rows[1].value("FIRST_NAME"), "บุญมา");
    EXPECT_EQ(rows[1].value("ID_NO"), kSister);
    // The hospital's treatment record arrives in a T file: both close.
    r.activity("T-HOSPITAL", kWoman, "T", "S7777", before(30));
    r.colposcopy("L-HOSPITAL", kSister, "S7777", before(30));
    // Records made by another unit close both items.
    EXPECT_TRUE(r.listed().empty());
}

TEST(Failsafe, AWomanWithoutANumberIsClosedByHerOwnRecordsOnly)
{
    Register r;
    // Each pass empties all five tables first, so no pass sees another pass's rows.
    for (const QVariant &none : {QVariant(), QVariant(QString("")), QVariant(QString("  "))}) {
        r.exec("DELETE FROM pap_tran");
        r.exec("DELETE FROM pap_lab");
        r.exec("DELETE FROM pap_activity");
        r.exec("DELETE FROM via_tran");
        r.exec("DELETE FROM cpl_mas");
        // Another woman without a number was referred, treated and screened after her result.
        r.abnormal("P-NONUMBER", none, 100);
        // These rows share her missing number, but they belong to other women and must not close
        // her items.
        r.activity("A-OTHER", none, "R", kUnit, {}, before(90));
        r.activity("T-OTHER", none, "T", kUnit, before(80));
        r.colposcopy("L-OTHER", none, kUnit, before(80));
        r.via("V-NONUMBER", none, "2", "1", before(50));
        r.via("V-OTHER", none, "1", "1", before(40), "1", before(40));
        // Her referral is answered by a record that names it, another woman's is not.
        r.activity("R-MINE", none, "R", kUnit, {}, before(120));
        // REFER_TR_NO names R-MINE, which is what lets this reception answer that referral despite
        // the missing number.
        r.activity("G-MINE", none, "G", "S7777", before(110), before(120), "R-MINE");
        r.activity("R-UNNAMED", none, "R", kUnit, {}, before(120));
        r.activity("G-UNNAMED", none, "G", "S7777", before(110), before(120));
        // Her cryotherapy on her own screening closes it.
        r.via("V-OWN", none, "2", "1", before(50), "1", before(50));
        EXPECT_EQ(r.listed(), (std::set<QString>{"P-NONUMBER", "V-NONUMBER", "R-UNNAMED"}))
            << none.toString().size();
    }
}

TEST(Failsafe, RowsShowTheWomanTheResultAndWhatIsMissing)
{
    Register r;
    // 70 days back against a 60-day deadline gives the "10" days expected below.
    r.abnormal("P-1", kWoman, 70);
    r.exec("UPDATE pap_tran SET TITLE_NAME = 'นาง', ADDRESS = '12/3', MOO_NO = '4' WHERE TR_NO = 'P-1'");
    r.exec("UPDATE pap_lab SET RESULT_TEXT = 'HSIL' WHERE TR_NO = 'P-1'");
    const auto rows = r.list();
    ASSERT_EQ(rows.size(), 1u);
    const QStringList texts = failsafeTexts(rows[0], r.conditions, {});
    EXPECT_EQ(texts, (QStringList{kWoman, "P-1", "นางสมศรี ใจดี", "053-000000", "12/3 ม.4", "ผลเซลล์วิทยาผิดปกติ", "HSIL",
                                  db::thaiShortDate(kDay.addDays(-70)), "ยังไม่ส่งต่อ/ตรวจ Colposcopy/รักษา", "10", "รพ.ลำพูน"}));
    // The CSV begins with the column names, and rows follow after CRLF line ends.
    const QByteArray csv = csvText(failsafeShown(rows, r.conditions, {}));
    EXPECT_TRUE(csv.startsWith("ID_NO,REC_NO,")) << csv.constData();
    EXPECT_TRUE(csv.contains(("\r\n" + kWoman + ",P-1,").toUtf8())) << csv.constData();
}

// The statement is read in parts, each in its date's order: on a register of
// every mix of NULL, '', blank and stored flags, units, numbers and dates it
// lists the same rows in the same order as the single sorted statement before it.
TEST(Failsafe, ReadInPartsListsExactlyTheRowsOfTheSortedStatement)
{
    Register r;
    // A fixed seed makes the register the same on every run; the choice uses the bits above 16,
    // which vary more than the low bits.
    quint32 seed = 12345;
    auto pick = [&seed](const QVariantList &choices) {
        seed = seed * 1103515245u + 12345u;
        return choices[int((seed >> 16) % quint32(choices.size()))];
    };
    const QVariant null;
    // The pools mix NULL, empty, blank, padded and small-letter values; kUnit appears twice, so it
    // is picked about twice as often.
    const QVariantList ids = {null, "", "  ", kWoman, kSister, "3500100099999", "1101700209999"};
    const QVariantList units = {null, "", " ", kUnit, kUnit, kOther};
    // The last date is stored without a time, 61 days back, just past the 60-day default for
    // abnormal readings.
    const QVariantList dates = {null, "", before(5), before(35), before(65), before(95), before(200), before(400),
                                kDay.addDays(-61).toString(Qt::ISODate)};
    const QVariantList flags = {null, "", " ", "2", " 2", "1", "Y", " y", "N"};
    const QVariantList cates = {null, "", "100", "200", " 220", "300"};
    const QVariantList follow = {null, "", "R", " r", "G", "T", "H", "F", "N"};
    for (int i = 0; i < 160; ++i) {
        // The numbers are zero-padded to three digits, so their text order is their creation
        // order.
        const QString trNo = QStringLiteral("P-%1").arg(i, 3, 10, QChar(u'0'));
        r.exec("INSERT INTO pap_tran (TR_NO, ID_NO, FIRST_NAME, LAST_NAME, HOSPITAL_CODE, OBTAIN_DATE, CREATE_DATE) "
               "VALUES (?, ?, 'สมศรี', 'ใจดี', ?, ?, ?)",
               {trNo, pick(ids), pick(units), pick(dates), pick(dates)});
        // Smears 3, 10, 17 and so on get no reading, so unread smears are among the items.
        if (i % 7 != 3)
            r.exec("INSERT INTO pap_lab (TR_NO, TRAN_NO, PAP_ID_NO, POS_NEG, CATE, CATE_200, CATE_220, CATE_300, ADEQUACY, "
                   "HOSPITAL_PERFORM_CODE, REPORT_DATE, RECEIVE_DATE, CREATE_DATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {trNo, "C-" + trNo, pick(ids), pick(flags), pick(cates), pick(flags), pick(flags), pick(flags),
                    pick({null, "", "010"}), pick(units), pick(dates), pick(dates), pick(dates)});
    }
    for (int i = 0; i < 60; ++i)
        r.exec("INSERT INTO via_tran (TR_NO, ID_NO, FIRST_NAME, LAST_NAME, HOSPITAL_CODE, VIA_RESULT, DBT_CANCER, TR_DATE, "
               "CREATE_DATE, CRYO_STATE, CRYO_DATE, REFER_TO_HOS, REFER_TO_HOS_DATE) VALUES (?, ?, 'มาลี', 'ดีงาม', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {QStringLiteral("V-%1").arg(i, 3, 10, QChar(u'0')), pick(ids), pick(units), pick(flags), pick(flags), pick(dates),
                pick(dates), pick({null, "", "1", " 1", "2"}), pick({null, "", null, before(20)}),
                pick({null, "", null, null, "S7777"}), pick({null, "", null, before(10)})});
    for (int i = 0; i < 120; ++i)
        r.exec("INSERT INTO pap_activity (TR_NO, ID_NO, FIRST_NAME, LAST_NAME, FOLLOW_TYPE, HOSPITAL_CODE, TR_DATE, REFER_DATE, "
               "CREATE_DATE, REFER_TR_NO) VALUES (?, ?, 'สมศรี', 'ใจดี', ?, ?, ?, ?, ?, ?)",
               {QStringLiteral("A-%1").arg(i, 3, 10, QChar(u'0')), pick(ids), pick(follow), pick(units), pick(dates), pick(dates),
                pick(dates), i % 4 == 0 ? QVariant(QStringLiteral("A-%1").arg(i / 2, 3, 10, QChar(u'0'))) : null});
    for (int i = 0; i < 20; ++i)
        r.colposcopy(QStringLiteral("L-%1").arg(i), pick(ids), pick(units), pick(dates));
    // The pop_tran row for kSister gives the statements a population row with an address and
    // telephone to read.
    r.exec("INSERT INTO pop_tran (POP_NO, ID_NO, TEL_NO, ADDRESS, MOO_NO, AREA_CODE) VALUES ('POP-1', ?, '053-1', '9/9', '3', '510101')",
           {kSister});

    auto rows = [&r](const QString &sql, const QVariantList &values) {
        std::vector<QStringList> texts;
        // Each row becomes key=value texts; NULL is written apart from an empty string, and
        // QVariantMap orders keys, so only row order and values are compared.
        for (const QVariantMap &row : readRows(r.dm.main(), sql, values)) {
            QStringList cells;
            for (auto it = row.begin(); it != row.end(); ++it)
                cells << it.key() + u'=' + (it.value().isNull() ? QStringLiteral("NULL") : it.value().toString());
            texts.push_back(cells);
        }
        return texts;
    };
    size_t listedInAll = 0;
    // Three day settings: the defaults, one with a zero deadline for VIA, and every deadline one
    // day.
    for (const FailsafeDays days : {FailsafeDays{}, FailsafeDays{30, 0, 60, 90}, FailsafeDays{1, 1, 1, 1}}) {
        // The register's own day, 90 days earlier, when many rows lie in the future, and 400 days
        // later, when most deadlines have passed.
        for (const QDate asOf : {kDay, kDay.addDays(-90), kDay.addDays(400)}) {
            const FailsafeConditions c{kUnit, asOf, days};
            QVariantList oldValues, newValues;
            // Each statement fills its own bind values, so the two lists are kept apart.
            const QString oldSql = test::referenceFailsafeSql(c, &oldValues);
            const QString newSql = failsafeSql(c, &newValues);
            const auto before = rows(oldSql, oldValues);
            // The statement read in parts and the whole read must each give the reference rows in
            // the reference order.
            EXPECT_EQ(rows(newSql, newValues), before) << asOf.toString(Qt::ISODate).toStdString();
            QVariantList wholeValues;
            const QString wholeSql = failsafeSql(c, &wholeValues, FailsafeRead::Whole);
            EXPECT_EQ(rows(wholeSql, wholeValues), before) << asOf.toString(Qt::ISODate).toStdString();
            EXPECT_EQ(failsafeCount(r.dm.main(), c), qint64(before.size()));
            listedInAll += before.size();
        }
    }
    // The register holds items of every kind, so the comparison compares something.
    EXPECT_GT(listedInAll, 100u);
}
