/*
 * Tests for the cytology look-up, its report row and printed report, and for how the Pap and
 * cytology look-ups agree with a plain LIKE search and a flat sorted SELECT. Each test builds its
 * own register: `Register` has three hand-made smears, `PrefixRegister` has 700 generated ones,
 * and `SortRegister` fills in the columns that sorts and computed texts read. The look-ups are
 * checked through `search`, through `statement`/`countStatement` run directly or paged by
 * `db::LookupRowsModel`, and through SQLite's `EXPLAIN QUERY PLAN`. Any result that differs from
 * the reference row list, its order or its count fails the test.
 */
#include "core/app/datamod.h"
#include "core/cytology/cytologylookup.h"
#include "core/cytology/cytologyreport.h"
#include "core/db/database.h"
#include "core/db/pagedquery.h"
#include "core/reports/pagination.h"

#include "support/testdata.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>
#include <tuple>

using namespace tavek;
using namespace tavek::reports;

namespace {

// Three smears: one read negative, one read abnormal (glandular) with a paper
// number, one not read.
struct Register : test::RegisteredUnit {
    // T-3 gets no reading, so it is the only unread smear. T-1 and T-3 share unit S5063, so the
    // unit condition keeps two rows.
    Register()
    {
        // Pap numbers "12", "34" and "56" share no leading digit, so a one-digit prefix picks out
        // a single smear.
        smear("T-1", "สมศรี", "2010-03-01 00:00:00", 35, "S5063", "12");
        smear("T-2", "มาลี", "2010-03-03 00:00:00", 41, "S0001", "34");
        smear("T-3", "บุญมา", "2010-03-04 00:00:00", 50, "S5063", "56");
        // T-1 is read negative (CATE_100 Y) with no manual number, so its fullCyto is plain "C-1".
        reading("T-1", "C-1", "120", "", "2010-03-01", "2010-03-01", {{"CATE_100", "Y"}, {"ADEQUACY_PRESENCE", "011"}});
        // T-2 carries both a reject and a presence adequacy code; the report test expects the
        // reject text to win. M9 reappears in fullCyto as "C-2 <M9>".
        reading("T-2", "C-2", "250", "M9", "2010-03-04", "2010-03-06",
                {{"CATE_220", "Y"}, {"ADEQUACY_REJECT", "031"}, {"ADEQUACY_PRESENCE", "011"}});
        // Finding 211 hangs under 200 and 263 under 220; only CATE_220 is Y for T-2.
        finding("T-2", "CATE_2", "211", "200");
        finding("T-2", "CATE_2", "263", "220");
        finding("T-2", "ADEQ_LIM", "029", "", "เลือดมาก");
    }
    // Inserts one pap_tran row with a fixed title and last name. HOSPITAL_NAME is "หน่วย " plus
    // the unit code, which the report test reads back as smear_unit "หน่วย S0001".
    void smear(const char *trNo, const char *first, const char *obtained, int age, const char *unit, const char *papNo)
    {
        dm.main().exec("INSERT INTO pap_tran (TR_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, OBTAIN_DATE, AGE, HOSPITAL_CODE, "
                       "HOSPITAL_NAME, PAP_NO) VALUES (?, 'นาง', ?, 'ใจดี', ?, ?, ?, ?, ?)",
                       {trNo, QString::fromUtf8(first), obtained, age, unit, QStringLiteral("หน่วย ") + unit, papNo});
    }
    // Builds a full pap_lab row from defaults, then lets `more` replace any of them.
    // QVariantMap::insert overwrites an existing key, so an override never duplicates a column.
    void reading(const char *trNo, const char *tranNo, const char *cytoNo, const char *manual, const char *received,
                 const char *reported, const QVariantMap &more)
    {
        // Every CATE_ flag starts at "N", so a reading is negative or abnormal only through the
        // overrides.
        QVariantMap all{{"TR_NO", trNo}, {"TRAN_NO", tranNo}, {"CYTO_NO", cytoNo}, {"LAB_MANUAL_NO", db::textOrNull(manual)},
                        {"RECEIVE_DATE", QString::fromLatin1(received) + " 00:00:00"},
                        {"REPORT_DATE", QString::fromLatin1(reported) + " 00:00:00"}, {"ADEQUACY", "010"},
                        {"CATE_100", "N"}, {"CATE_200", "N"}, {"CATE_220", "N"}, {"CATE_300", "N"},
                        {"HOSPITAL_LAB_NAME", "ห้องปฏิบัติการ"}, {"RECOMMEND", "08"}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            all.insert(it.key(), it.value());
        // keys() and values() of a QMap come out in the same sorted-key order, so each column name
        // lines up with its bound value.
        dm.main().exec(db::insertSql("pap_lab", all.keys()), all.values());
    }
    // Ticks one finding (SELECT_FLAG 'Y') for a smear. TRAN_NO is the smear number joined to the
    // code, e.g. "T-2" + "211" gives "T-2211", so each finding of one smear gets its own key.
    void finding(const char *trNo, const char *type, const char *code, const char *parent, const char *note = "")
    {
        dm.main().exec("INSERT INTO pap_lab_sub (TRAN_NO, TR_NO, CATE_TYPE, CATE_SUB, TR_PARENT, SELECT_FLAG, CATE_OTHER) "
                       "VALUES (?, ?, ?, ?, ?, 'Y', ?)",
                       {QString::fromLatin1(trNo) + code, trNo, type, code, db::textOrNull(parent),
                        db::textOrNull(QString::fromUtf8(note))});
    }
    // Runs the look-up and keeps only the smear numbers, in result order; comparing these lists
    // checks both the filtering and the sort.
    QStringList found(const CytologyLookupConditions &c, CytologyLookup::Column order = CytologyLookup::Column::RefPapNo)
    {
        QStringList trNos;
        for (const CytologyLookupRow &r : CytologyLookup(dm).search(c, order))
            trNos << r.trNo;
        return trNos;
    }
};

// Turns off both date limits, so in the tests below only the one condition each case sets narrows
// the list.
CytologyLookupConditions all()
{
    CytologyLookupConditions c;
    c.allDates = c.allReportDates = true;
    return c;
}

} // namespace

TEST(CytologyLookup, EachConditionNarrowsTheSmears)
{
    Register r;
    using C = CytologyLookupConditions;
    // Matches are prefixes: "12" finds cyto no "120" but not "250", and first name "มา" finds มาลี
    // but not บุญมา, which only ends in it. The date case 03-02 to 03-03 keeps only T-2, obtained
    // 03-03.
    const std::vector<std::pair<std::function<void(C &)>, QStringList>> cases = {
        {[](C &) {}, {"T-1", "T-2", "T-3"}},
        {[](C &c) { c.cytoNo = "12"; }, {"T-1"}},
        {[](C &c) { c.papNo = "3"; }, {"T-2"}},
        {[](C &c) { c.trNo = "T-3"; }, {"T-3"}},
        {[](C &c) { c.firstName = "มา"; }, {"T-2"}},
        {[](C &c) { c.unitCode = "S5063"; }, {"T-1", "T-3"}},
        {[](C &c) { c.allDates = false; c.from = QDate(2010, 3, 2); c.to = QDate(2010, 3, 3); }, {"T-2"}},
        {[](C &c) { c.allReportDates = false; c.reportFrom = c.reportTo = QDate(2010, 3, 6); }, {"T-2"}},
        {[](C &c) { c.setReading(C::Reading::NotReported); }, {"T-3"}},
        {[](C &c) { c.result = C::Result::Abnormal; }, {"T-2"}},
        {[](C &c) { c.result = C::Result::Normal; }, {"T-1"}},
        {[](C &c) { c.cytoNo = "1%"; }, {}}, // a typed % is a character, not a pattern
    };
    // The index goes into the failure message, so a failing case can be found in the table.
    for (size_t i = 0; i < cases.size(); ++i) {
        C c = all();
        cases[i].first(c);
        EXPECT_EQ(r.found(c), cases[i].second) << i;
    }
}

// It opens on the laboratory's worklist: the smears still unread, of any date.
// A name or number searches every date unless the user set a pair of dates.
TEST(CytologyLookup, OpensOnTheUnreadSmearsAndANameSearchesEveryDate)
{
    Register r;
    using C = CytologyLookupConditions;
    const QDate later(2010, 4, 20);
    // No smear was obtained on 2010-04-20, yet the opening list still holds unread T-3, so its
    // date is not a limit.
    EXPECT_EQ(r.found(CytologyLookup::opening(later)), QStringList{"T-3"});
    EXPECT_EQ(r.found(CytologyLookup::forSmear("T-1")), QStringList{"T-1"});

    // All four dates are set to a day with no smears, with neither date-range flag set, so any row
    // found proves that the typed text lifted the date limit.
    C today;
    today.from = today.to = today.reportFrom = today.reportTo = later;
    const std::vector<std::tuple<const char *, std::function<void(C &)>, QStringList>> cases = {
        {"nothing typed: today only", [](C &) {}, {}},
        {"first name", [](C &c) { c.firstName = "สม"; }, {"T-1"}},
        {"cyto no", [](C &c) { c.cytoNo = "25"; }, {"T-2"}},
        {"pap no of an unread smear", [](C &c) { c.papNo = "5"; }, {"T-3"}}, // no report date to hold it back
        {"smear number", [](C &c) { c.trNo = "T-2"; }, {"T-2"}},
        {"smear dates set", [](C &c) { c.firstName = "สม"; c.datesChosen = true; }, {}},
        {"report dates set", [](C &c) { c.firstName = "สม"; c.reportDatesChosen = true; }, {}},
    };
    // Each case copies `today`, so the cases do not leak into one another.
    for (const auto &[what, set, expected] : cases) {
        C c = today;
        set(c);
        EXPECT_EQ(r.found(c), expected) << what;
    }
}

TEST(CytologyLookup, RowsCarryTheirTextsAndEveryColumnSorts)
{
    Register r;
    // Rows come in RefPapNo order, T-1, T-2, T-3, so index 1 is the abnormal reading and index 2
    // is the unread smear.
    const std::vector<CytologyLookupRow> rows = CytologyLookup(r.dm).search(all(), CytologyLookup::Column::RefPapNo);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].fullCyto, QStringLiteral("C-2 <M9>")); // the paper number of the reading
    EXPECT_EQ(rows[0].fullCyto, QStringLiteral("C-1"));
    EXPECT_EQ(rows[2].fullCyto, QString());
    // The result text joins T-2's two ticked findings, its squamous one first.
    EXPECT_EQ(rows[1].result, QStringLiteral(" : ASC-US ,Atypical glandular cells (NOS)"));
    EXPECT_EQ(rows[1].colour, PapLookupRow::Colour::Red);
    EXPECT_EQ(rows[0].colour, PapLookupRow::Colour::Blue);
    EXPECT_EQ(rows[1].ageDesc, QStringLiteral("41"));
    // Every column index below Count must sort without losing a row; all three smears come back
    // for each.
    for (int column = 0; column < int(CytologyLookup::Column::Count); ++column)
        EXPECT_EQ(r.found(all(), CytologyLookup::Column(column)).size(), 3) << column;
    // Ages 35, 41 and 50 put the smears in insertion order.
    EXPECT_EQ(r.found(all(), CytologyLookup::Column::Age), (QStringList{"T-1", "T-2", "T-3"}));
    // T-3 has no reading and so no reading number; SQLite sorts NULL before any text in ascending
    // order, so it leads "C-1" and "C-2".
    EXPECT_EQ(r.found(all(), CytologyLookup::Column::RefCytoNo), (QStringList{"T-3", "T-1", "T-2"}));
    EXPECT_EQ(CytologyLookup::columnTitles().size(), int(CytologyLookup::Column::Count));
}

TEST(CytologyReport, ComputedTextsFollowTheReading)
{
    Register r;
    // Looks up the report row by smear number; fields are read by name and compared as strings.
    const Row negative = cytologyReportRow(r.dm, "T-1");
    EXPECT_EQ(negative.value("days").toString(), QStringLiteral("1")); // read on the day it was taken
    EXPECT_EQ(negative.value("adequacy_text").toString(), QStringLiteral("Satisfactory for evaluation"));
    EXPECT_EQ(negative.value("adequacy_lines").toString(),
              QStringLiteral("     Presence of endocervical/transformation zone component"));
    EXPECT_EQ(negative.value("category_lines").toString(), QStringLiteral("100 : Negative for Intraepithelial Lesion or Malignancy "));

    const Row glandular = cytologyReportRow(r.dm, "T-2");
    EXPECT_EQ(glandular.value("days").toString(), QStringLiteral("3"));
    // The reject text, not the presence one; then the limitation with its note.
    EXPECT_EQ(glandular.value("adequacy_lines").toString(),
              QStringLiteral("     Specimen reject/ not processed (See comment)\n     Other (specify) : เลือดมาก   "));
    // CATE_220 prints its heading and the glandular finding; the squamous one
    // is ticked but CATE_200 is not set.
    EXPECT_EQ(glandular.value("category_lines").toString(),
              QStringLiteral("200 : Epithelial cells abnormalities \n"
                             "     Glandular cell : Atypical glandular cells, not otherwise specified (NOS)   "));
    // Only the first 28 UTF-16 units are compared, which covers the English result name and the
    // start of the Thai advice.
    EXPECT_EQ(glandular.value("recommend_text").toString().left(28), QStringLiteral("ผล Atypical glandular cell แ"));
    EXPECT_EQ(glandular.value("smear_unit").toString(), QStringLiteral("หน่วย S0001"));

    // An unread smear still has a report row, but days and category_lines come back as null
    // strings.
    const Row unread = cytologyReportRow(r.dm, "T-3");
    EXPECT_EQ(unread.value("days").toString(), QString());
    EXPECT_EQ(unread.value("category_lines").toString(), QString());
    // An unknown smear number throws, and an unknown reading number in smearOfReading throws as
    // well.
    EXPECT_THROW(cytologyReportRow(r.dm, "NO-SUCH"), Error);
    EXPECT_EQ(smearOfReading(r.dm, "C-2"), QStringLiteral("T-2"));
    EXPECT_THROW(smearOfReading(r.dm, "C-9"), Error);
}

TEST(CytologyReport, OnePageWithTheAdviceUnderEitherHeader)
{
    Register r;
    // Both headers lay out one page; only the Programme header places pictures (two of them).
    for (FormHeader header : {FormHeader::Programme, FormHeader::Unit}) {
        const CytologyReport report = cytologyReport(r.dm, "T-2", header);
        const Document doc = layOut(report.layout, report.data);
        ASSERT_EQ(doc.pages.size(), 1u);
        QStringList texts;
        int pictures = 0;
        for (const Placed &p : doc.pages[0].items) {
            if (p.kind == Placed::Kind::Text)
                texts << p.text;
            pictures += p.kind == Placed::Kind::Picture;
        }
        EXPECT_EQ(pictures, header == FormHeader::Programme ? 2 : 0);
        EXPECT_TRUE(texts.contains(cytologyAdvice().last()));
        EXPECT_TRUE(texts.contains(QStringLiteral("C-2")));
        EXPECT_TRUE(texts.contains(QStringLiteral(" Cytologic Report ")));
        // A cut mark must not appear on a one-page report.
        EXPECT_FALSE(texts.contains(cutMark()));
    }
}

namespace {

// A register for the prefixes: record numbers in mixed case, NULL and '' keys,
// Thai and Latin names, LIKE's wildcards as characters; 700 smears, so that a
// list takes more than one page.
struct PrefixRegister : test::RegisteredUnit {
    // Rows are inserted in one transaction committed at the end. The value arrays have lengths 12,
    // 10 and 5, so their cycles mix and most combinations of Pap number, first name and last name
    // appear.
    PrefixRegister()
    {
        const QVariant papNos[] = {QVariant(), QString(""), "p-001", "P-002", "P-0021", "ab12", "AB13", "aB_4", "a%b", "12-34", "1234",
                                   "สม-1"};
        const QVariant firsts[] = {QVariant(), QString(""), "สมศรี", "สมชาย", "เสาวลักษณ์", "Mary", "MARY", "mArTha", "ก่อง", "กอง"};
        const QVariant lasts[] = {"ใจดี", "Smith", QVariant(), "SMITH", "แก้วมา"};
        db::Transaction tx(dm.main());
        for (int i = 0; i < 700; ++i) {
            // 337 shares no factor with 700, so (i*337)%700 visits each of 0..699 exactly once:
            // every TR_NO is unique, but insertion order differs from key order. For example i=1
            // gives T0337, i=2 gives T0674 and i=3 gives T0311.
            const QString trNo = QStringLiteral("T%1").arg((i * 337) % 700, 4, 10, QChar(u'0'));
            dm.main().exec("INSERT INTO pap_tran (TR_NO, MANUAL_NO, PAP_NO, FIRST_NAME, LAST_NAME, OBTAIN_DATE, HOSPITAL_CODE) "
                           "VALUES (?, ?, ?, ?, ?, ?, 'S5063')",
                           {trNo, QString::number(i % 3), papNos[i % 12], firsts[i % 10], lasts[i % 5],
                            QStringLiteral("2010-03-%1 00:00:00").arg(1 + i % 28, 2, 10, QChar(u'0'))});
            // Only i not divisible by 3 gets a reading: 466 of the 700 smears. Their cyto numbers
            // reuse the Pap number list shifted by five, so they too include NULL, '' and wildcard
            // characters.
            if (i % 3)
                dm.main().exec("INSERT INTO pap_lab (TR_NO, TRAN_NO, CYTO_NO) VALUES (?, ?, ?)",
                               {trNo, QStringLiteral("L%1").arg(i), papNos[(i + 5) % 12]});
        }
        tx.commit();
    }
    // This is the reference search: a plain LIKE on the escaped prefix plus '%', with '\' as the
    // escape. SQLite's LIKE ignores ASCII case, so "mary" finds "Mary" and "MARY". The LEFT JOIN
    // keeps unread smears for pap_tran columns, and the caller supplies the order.
    QStringList before(const QString &column, const QString &prefix, const QString &order)
    {
        QStringList out;
        QSqlQuery q = dm.main().exec("SELECT pap_tran.TR_NO FROM pap_tran LEFT JOIN pap_lab ON pap_tran.TR_NO = pap_lab.TR_NO WHERE "
                                         + column + " LIKE ? ESCAPE '\\' ORDER BY " + order,
                                     {db::likeEscaped(prefix) + u'%'});
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

// Calls fetchMore until the model says no more can come, then reads the smear number of each
// loaded row, the way a scrolling window would.
QStringList allRows(db::LookupRowsModel &model)
{
    while (model.canFetchMore())
        model.fetchMore();
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.row(r).trNo;
    return out;
}

} // namespace

// Pap numbers, Cyto numbers and names are index ranges now: each prefix finds
// the smears LIKE found, in the same order, whether the whole list is read at
// once or page by page as the window reads it; the count agrees.
TEST(RecordLookups, PrefixesFindWhatTheyFoundBeforeInTheSameOrder)
{
    PrefixRegister r;
    PapLookup pap(r.dm);
    CytologyLookup cytology(r.dm);
    // The prefixes mix case, LIKE wildcards ("a%", "aB_"), a Thai tone mark ("ก่" against "ก") and
    // one that matches nothing ("x").
    const QStringList prefixes = {"p", "P-002", "p-0", "AB1", "ab", "a%", "aB_", "1", "12-", "สม", "สมศ", "เส", "Mar", "mary", "ก่",
                                  "ก", "smi", "ใจ", "x"};
    using P = PapLookup::Column;
    using C = CytologyLookup::Column;
    // Each Pap column is paired with the ORDER BY that the reference query uses for it.
    const std::pair<P, const char *> papOrders[] = {
        {P::RefPapNo, "pap_tran.TR_NO, pap_tran.MANUAL_NO"},
        {P::Name, "pap_tran.FIRST_NAME COLLATE THAI, pap_tran.LAST_NAME COLLATE THAI, pap_tran.TR_NO"},
        {P::PapNo, "pap_tran.PAP_NO, pap_tran.TR_NO"}};
    for (const QString &prefix : prefixes) {
        for (const auto &[order, orderSql] : papOrders) {
            SCOPED_TRACE((prefix + u' ' + QString::fromLatin1(orderSql)).toStdString());
            for (const char *column : {"pap_tran.PAP_NO", "pap_tran.FIRST_NAME", "pap_tran.LAST_NAME"}) {
                PapLookupConditions c;
                c.allDates = true;
                const QString name = QString::fromLatin1(column);
                (name.endsWith("PAP_NO") ? c.papNo : name.endsWith("FIRST_NAME") ? c.firstName : c.lastName) = prefix;
                const QStringList before = r.before(name, prefix, QString::fromLatin1(orderSql));
                QStringList found;
                for (const PapLookupRow &row : pap.search(c, order))
                    found << row.trNo;
                EXPECT_EQ(found, before) << column;
                // The paged model gets the same statement and count as the look-up; its row mapper
                // keeps only the smear number.
                db::LookupRowsModel model({});
                model.search(r.dm.main(), {pap.statement(c, order), pap.countStatement(c),
                                           [&](const QSqlRecord &rec) { return db::LookupRow{{}, {}, pap.rowOf(rec).trNo, {}}; }});
                EXPECT_EQ(model.count(), before.size()) << column;
                EXPECT_EQ(allRows(model), before) << column;
            }
        }
        // The search starts from the opening conditions but widens to every reading state. A typed
        // number searches every date, so 2010-03-05 does not limit it; unread smears have a NULL
        // CYTO_NO, which LIKE never matches.
        CytologyLookupConditions c = CytologyLookup::opening(QDate(2010, 3, 5));
        c.setReading(CytologyLookupConditions::Reading::All);
        c.cytoNo = prefix;
        QStringList found;
        for (const CytologyLookupRow &row : cytology.search(c, C::RefPapNo))
            found << row.trNo;
        EXPECT_EQ(found, r.before("pap_lab.CYTO_NO", prefix, "pap_tran.TR_NO, pap_tran.MANUAL_NO")) << prefix.toStdString();
    }
    // The number prefixes read their own indexes: numbers of digits as one
    // range, and those with a Latin letter as two, rather than a whole table
    // in the index of the order (the smear's or the reading's number).
    const auto papNo = [&](const char *prefix) {
        PapLookupConditions c;
        c.allDates = true;
        c.papNo = prefix;
        return pap.statement(c);
    };
    const auto cytoNo = [&](const char *prefix) {
        CytologyLookupConditions c = CytologyLookup::opening(QDate(2010, 3, 5));
        c.setReading(CytologyLookupConditions::Reading::All);
        c.cytoNo = prefix;
        return cytology.statement(c);
    };
    for (const auto &[statement, index] : {std::pair{papNo("12"), "idx_pap_tran_pap_no"}, std::pair{papNo("P-0"), "idx_pap_tran_pap_no"},
                                           std::pair{cytoNo("12"), "idx_pap_lab_cyto_no"}, std::pair{cytoNo("C12"), "idx_pap_lab_cyto_no"}}) {
        // Column 3 of SQLite's EXPLAIN QUERY PLAN rows holds the detail text, where the index
        // names appear.
        QSqlQuery plan = r.dm.main().exec("EXPLAIN QUERY PLAN " + statement.sql, statement.values);
        QString detail;
        while (plan.next())
            detail += plan.value(3).toString() + '\n';
        EXPECT_TRUE(detail.contains(QString::fromLatin1(index))) << detail.toStdString();
    }
}

namespace {

// The prefixes' register with everything a sort or a computed column reads:
// ages, units, laboratories, report dates, results and findings, women of the
// local register, each with NULL and '' among its values; readings without a
// number or with '' (with and without CATE_100), and readings sharing a
// number, so that the readings' order has NULLs, '' and ties to break.
struct SortRegister : PrefixRegister {
    // Walks the smears in TR_NO order and overwrites their columns with cycles of different
    // lengths. With i=0, ID_NO, AGE and REPORT_DATE are NULL. With i=7, the reading's TRAN_NO is
    // NULL; with i=9 it is ''; and with i=13 it is the shared "L-same", so sorts meet NULLs, ''
    // and ties.
    SortRegister()
    {
        const QVariant texts[] = {QVariant(), QString(""), "หน่วยบริการ", "คลินิก ก", "Lab 1", "ห้องแล็บ"};
        db::Transaction tx(dm.main());
        QSqlQuery smears = dm.main().exec("SELECT TR_NO FROM pap_tran ORDER BY TR_NO");
        QStringList trNos;
        while (smears.next())
            trNos << smears.value(0).toString();
        for (int i = 0; i < trNos.size(); ++i) {
            dm.main().exec("UPDATE pap_tran SET ID_NO = ?, AGE = ?, HOSPITAL_NAME = ?, UNIT_NAME = ?, AREA_CODE = ?, TITLE_NAME = ?, "
                           "MANUAL_NO = ? WHERE TR_NO = ?",
                           {i % 9 ? QVariant(QStringLiteral("31000%1").arg(i % 40)) : QVariant(), i % 11 ? QVariant(30 + i % 7) : QVariant(),
                            texts[i % 6], texts[(i + 2) % 6], i % 4 ? QVariant("500101") : QVariant(), "นาง", texts[(i + 1) % 3], trNos[i]});
            // This UPDATE only reaches smears that have a pap_lab row, so a third of the smears
            // stay unread. CATE_100 is "Y" when i%3 is not 0, NULL when i%6 is 3, and '' when i%6
            // is 0.
            dm.main().exec("UPDATE pap_lab SET REPORT_DATE = ?, HOSPITAL_LAB_NAME = ?, ADEQUACY = ?, CATE_100 = ?, CATE_200 = ?, "
                           "CATE_220 = ?, CATE_300 = ?, TRAN_NO = ? WHERE TR_NO = ?",
                           {i % 5 ? QVariant(QStringLiteral("2010-04-%1 00:00:00").arg(1 + i % 20, 2, 10, QChar(u'0'))) : QVariant(),
                            texts[(i + 4) % 6], i % 13 ? "010" : "030",
                            i % 3 ? QVariant("Y") : i % 6 ? QVariant() : QVariant(QString("")), i % 3 == 0 ? "Y" : "",
                            i % 7 == 0 ? QVariant("Y") : QVariant(), i % 17 == 0 ? "Y" : "N",
                            i % 25 == 7 ? QVariant() : i % 25 == 9 ? QVariant(QString("")) : i % 10 == 3 ? QVariant("L-same") : QVariant(QStringLiteral("L%1").arg(i)),
                            trNos[i]});
            // A finding is added for every fourth smear; when i%12 is 1 its SELECT_FLAG is NULL,
            // so not every finding counts as selected.
            if (i % 4 == 1)
                dm.main().exec("INSERT INTO pap_lab_sub (TRAN_NO, TR_NO, CATE_TYPE, CATE_SUB, SELECT_FLAG) VALUES (?, ?, 'CATE_2', ?, ?)",
                               {trNos[i] + "a", trNos[i], i % 8 == 1 ? "211" : "221", i % 12 == 1 ? QVariant() : QVariant("Y")});
        }
        // Registers women at i = 0, 3, …, 39, whose ID_NO values match some smears' ID_NO ("31000"
        // plus i%40), so the Pop column has matches and misses.
        for (int i = 0; i < 40; i += 3)
            dm.main().exec("INSERT INTO pop_tran (POP_NO, ID_NO, FIRST_NAME, LAST_NAME) VALUES (?, ?, 'สมศรี', 'ใจดี')",
                           {QStringLiteral("P%1").arg(i), QStringLiteral("31000%1").arg(i)});
        // The age table is replaced with the single ages 31 and 35, so TargetOnly keeps just
        // those.
        dm.main().exec("DELETE FROM pap_age");
        dm.main().exec("INSERT INTO pap_age (TR_TYPE, FROM_AGE, TO_AGE) VALUES ('PAP', 31, 31), ('PAP', 35, 35)");
        tx.commit();
    }

    // The rows of `statement`, every column of every row (NULL apart from '').
    std::vector<QStringList> rows(const db::Statement &statement)
    {
        std::vector<QStringList> out;
        QSqlQuery q = dm.main().exec(statement.sql, statement.values);
        while (q.next())
            out.push_back(cells(q.record()));
        return out;
    }
    // NULL prints as "<NULL>", so a NULL and an empty string compare as different cells.
    static QStringList cells(const QSqlRecord &record)
    {
        QStringList out;
        for (int i = 0; i < record.count(); ++i)
            out << (record.isNull(i) ? QStringLiteral("<NULL>") : record.value(i).toString());
        return out;
    }
    // The same rows page by page, as the grid reads them.
    std::vector<QStringList> paged(const db::Statement &statement, const db::Statement &count)
    {
        db::LookupRowsModel model({});
        model.search(dm.main(), {statement, count, [](const QSqlRecord &r) { return db::LookupRow{cells(r), {}, {}, {}}; }});
        while (model.canFetchMore())
            model.fetchMore();
        std::vector<QStringList> out;
        for (int r = 0; r < model.rowCount(); ++r)
            out.push_back(model.row(r).cells);
        return out;
    }
};

// The look-ups' statements as they were, one flat SELECT sorted whole: the
// columns of `statement`, the FROM and WHERE of `count` and `order`.
db::Statement flatStatement(const db::Statement &statement, const db::Statement &count, const QString &order)
{
    const qsizetype columnsEnd = statement.sql.indexOf(QStringLiteral(" FROM ("));
    EXPECT_GT(columnsEnd, 0) << statement.sql.toStdString();
    QString flat = count.sql;
    flat.replace(QStringLiteral("SELECT COUNT(*) "), statement.sql.left(columnsEnd) + u' ');
    return {flat + QStringLiteral(" ORDER BY ") + order, count.values};
}

// The rows of a look-up's statement, whole and page by page, against the flat
// statement in `order`; `found`: the search finds some.
void expectTheFlatRows(SortRegister &r, const db::Statement &statement, const db::Statement &count, const char *order, bool found)
{
    const std::vector<QStringList> expected = r.rows(flatStatement(statement, count, QString::fromLatin1(order)));
    if (found)
        EXPECT_FALSE(expected.empty());
    EXPECT_EQ(r.rows(statement), expected);
    EXPECT_EQ(r.paged(statement, count), expected);
}

} // namespace

// The smear look-ups sort only their rows' keys and make the columns of the
// rows read: every column of every row is what the flat statement sorted
// whole found, in the same order, for every title's order and the searches
// that lead by an index or by a sort; whole and page by page.
TEST(RecordLookups, SortingTheKeysAloneKeepsEveryRowAndItsOrder)
{
    SortRegister r;
    PapLookup pap(r.dm);
    CytologyLookup cytology(r.dm);
    using P = PapLookup::Column;
    const std::pair<P, const char *> papOrders[] = {
        {P::RefPapNo, "pap_tran.TR_NO, pap_tran.MANUAL_NO"},
        {P::PapNo, "pap_tran.PAP_NO, pap_tran.TR_NO"},
        {P::Name, "pap_tran.FIRST_NAME COLLATE THAI, pap_tran.LAST_NAME COLLATE THAI, pap_tran.TR_NO"},
        {P::Pop, "POP_ID_NO DESC, pap_tran.TR_NO"},
        {P::Age, "pap_tran.AGE, pap_tran.TR_NO"},
        {P::ObtainDate, "pap_tran.OBTAIN_DATE, pap_tran.TR_NO"},
        {P::Address, "pap_tran.AREA_CODE, pap_tran.TR_NO"},
        {P::SubUnit, "pap_tran.UNIT_NAME COLLATE THAI, pap_tran.TR_NO"},
        {P::Unit, "pap_tran.HOSPITAL_NAME COLLATE THAI, pap_tran.TR_NO"},
        {P::ReportDate, "pap_lab.REPORT_DATE, pap_tran.TR_NO"},
        {P::LabUnit, "pap_lab.HOSPITAL_LAB_NAME COLLATE THAI, pap_tran.TR_NO"},
        {P::Result, "pap_lab.CATE_100, pap_lab.CATE_200, pap_lab.CATE_220, pap_lab.CATE_300, pap_tran.TR_NO"},
    };
    // One order per column, so a column added to the enum without an order here fails the test.
    ASSERT_EQ(std::size(papOrders), size_t(P::Count));
    using PC = PapLookupConditions;
    const std::vector<std::pair<const char *, std::function<void(PC &)>>> papSearches = {
        {"every date", [](PC &) {}},
        {"a week", [](PC &c) { c.allDates = false; c.from = QDate(2010, 3, 3); c.to = QDate(2010, 3, 9); }},
        {"read", [](PC &c) { c.setReading(PC::Reading::Reported); }},
        {"unread", [](PC &c) { c.setReading(PC::Reading::NotReported); }},
        {"abnormal", [](PC &c) { c.result = PC::Result::Abnormal; }},
        {"target ages", [](PC &c) { c.target = PC::Target::TargetOnly; }},
        {"last name prefix", [](PC &c) { c.lastName = "s"; }},
        {"Thai last name prefix", [](PC &c) { c.lastName = "แก้ว"; }},
        {"Thai last name prefix, a unit's", [](PC &c) { c.lastName = "ใจ"; c.unitCode = "S5063"; }},
        {"first name prefix", [](PC &c) { c.firstName = "สม"; }},
    };
    // Every search is crossed with every order; the Pap searches may legitimately find nothing, so
    // `found` is false for them.
    for (const auto &[what, set] : papSearches)
        for (const auto &[order, orderSql] : papOrders) {
            SCOPED_TRACE(std::string("Pap: ") + what + ", " + orderSql);
            PC c;
            c.allDates = true;
            set(c);
            expectTheFlatRows(r, pap.statement(c, order), pap.countStatement(c), orderSql, false);
        }
    ASSERT_GT(r.rows(pap.statement([] { PC c; c.allDates = true; return c; }())).size(), 256u); // more than a page

    using C = CytologyLookup::Column;
    const std::pair<C, const char *> cytologyOrders[] = {
        {C::RefCytoNo, "pap_lab.TRAN_NO, pap_lab.CATE_100, pap_tran.TR_NO"},
        {C::RefPapNo, "pap_tran.TR_NO, pap_tran.MANUAL_NO"},
        {C::Name, "pap_tran.FIRST_NAME COLLATE THAI, pap_tran.LAST_NAME COLLATE THAI, pap_tran.TR_NO"},
        {C::Age, "pap_tran.AGE, pap_tran.TR_NO"},
        {C::ReportDate, "pap_lab.REPORT_DATE, pap_tran.TR_NO"},
        {C::Result, "pap_lab.CATE_100, pap_lab.CATE_200, pap_lab.CATE_220, pap_lab.CATE_300, pap_tran.TR_NO"},
        {C::ObtainDate, "pap_tran.OBTAIN_DATE, pap_tran.TR_NO"},
        {C::Unit, "pap_tran.HOSPITAL_NAME COLLATE THAI, pap_tran.TR_NO"},
        {C::LabUnit, "pap_lab.HOSPITAL_LAB_NAME COLLATE THAI, pap_tran.TR_NO"},
    };
    ASSERT_EQ(std::size(cytologyOrders), size_t(C::Count));
    using CC = CytologyLookupConditions;
    const std::vector<std::pair<const char *, std::function<void(CC &)>>> cytologySearches = {
        {"opening: unread", [](CC &) {}},
        {"every smear", [](CC &c) { c.setReading(CC::Reading::All); }},
        {"report dates", [](CC &c) { c.setReading(CC::Reading::All); c.allReportDates = false;
                                     c.reportFrom = QDate(2010, 4, 3); c.reportTo = QDate(2010, 4, 12); }},
        {"normal", [](CC &c) { c.setReading(CC::Reading::All); c.result = CC::Result::Normal; }},
        {"cyto no prefix", [](CC &c) { c.setReading(CC::Reading::All); c.cytoNo = "a"; }},
        {"cyto no prefix of digits", [](CC &c) { c.setReading(CC::Reading::All); c.cytoNo = "1"; }},
        {"read", [](CC &c) { c.setReading(CC::Reading::Reported); }},
        {"abnormal", [](CC &c) { c.setReading(CC::Reading::All); c.result = CC::Result::Abnormal; }},
        {"a week of smears", [](CC &c) { c.setReading(CC::Reading::All); c.allDates = false; c.datesChosen = true;
                                         c.from = QDate(2010, 3, 3); c.to = QDate(2010, 3, 9); }},
        {"unread of a week", [](CC &c) { c.allDates = false; c.datesChosen = true; c.from = QDate(2010, 3, 3); c.to = QDate(2010, 3, 9); }},
        {"a unit's, target ages", [](CC &c) { c.setReading(CC::Reading::All); c.unitCode = "S5063"; c.target = CC::Target::TargetOnly; }},
        {"Thai first name prefix", [](CC &c) { c.setReading(CC::Reading::All); c.firstName = "สม"; }},
        {"last name prefix, unread", [](CC &c) { c.lastName = "Smi"; }},
        {"one smear", [](CC &c) { c.setReading(CC::Reading::All); c.trNo = "T0007"; }},
    };
    for (const auto &[what, set] : cytologySearches)
        for (const auto &[order, orderSql] : cytologyOrders) {
            SCOPED_TRACE(std::string("Cytology: ") + what + ", " + orderSql);
            // Each cytology search starts from the opening conditions, so searches that do not
            // call setReading keep to unread smears.
            CC c = CytologyLookup::opening(QDate(2010, 3, 5));
            set(c);
            expectTheFlatRows(r, cytology.statement(c, order), cytology.countStatement(c), orderSql, true);
        }
}

// The cytology look-up's default order is read from indexes in that order,
// no key sorted before the first row, whether the smears without a reading
// are in the list or not; and a last-name prefix of the Pap look-up sorts its
// keys from the name index alone, reading no reading before the first row.
TEST(RecordLookups, TheirFirstScreensReadIndexesInTheListsOrder)
{
    // Plans depend on the schema's indexes, so this runs on a bare test::RegisteredUnit with none
    // of the rows above.
    test::RegisteredUnit unit;
    const auto plan = [&](const db::Statement &statement) {
        QSqlQuery q = unit.dm.main().exec("EXPLAIN QUERY PLAN " + statement.sql, statement.values);
        QString detail;
        while (q.next())
            detail += q.value(3).toString() + '\n';
        return detail;
    };
    using CC = CytologyLookupConditions;
    CC opening = CytologyLookup::opening(QDate(2010, 3, 5)), every = opening, read = opening;
    every.setReading(CC::Reading::All);
    read.setReading(CC::Reading::Reported);
    CytologyLookup cytology(unit.dm);
    for (const CC &c : {opening, every, read}) {
        const QString detail = plan(cytology.statement(c));
        EXPECT_TRUE(detail.contains("idx_pap_lab_order")) << detail.toStdString();
        // SQLite reports a separate sort step as a TEMP B-TREE, so its absence means rows come
        // straight from the index order.
        EXPECT_FALSE(detail.contains("TEMP B-TREE")) << detail.toStdString();
    }
    PapLookupConditions byLastName;
    byLastName.allDates = true;
    byLastName.lastName = "แก้ว";
    const QString detail = plan(PapLookup(unit.dm).statement(byLastName));
    // The plan text before "SCAN sorted" is the part that builds the sorted keys; if that marker
    // were missing, indexOf gives -1 and left(-1) keeps the whole plan.
    const QString keys = detail.left(detail.indexOf("SCAN sorted"));
    EXPECT_TRUE(keys.contains("COVERING INDEX idx_pap_tran_last_order")) << detail.toStdString();
    EXPECT_FALSE(keys.contains("pap_lab")) << detail.toStdString();
}
