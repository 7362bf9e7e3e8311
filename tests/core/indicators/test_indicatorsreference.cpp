// The combined indicator statements (every smear share in one scan, coverage
// probed per woman) against the statements they replaced, on a register drawn
// from a fixed seed with the keys that trip statements up: NULL and '' numbers,
// units, areas and dates, a woman entered twice, unreadable birth years, dates
// without a time, a reading before its smear.

#include "indicatorsreference.h"

#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/indicators/indicators.h"

#include "support/testdata.h"

#include <gtest/gtest.h>

#include <random>

using namespace tavek;
using namespace tavek::indicators;

namespace {

// A null value typed as text, so it can sit in the same lists as the strings below and is stored
// as NULL, the counterpart of kEmpty.
const QVariant kNull = QVariant(QMetaType::fromType<QString>());
// An empty text stored as '' (a null QString is bound as NULL).
const QVariant kEmpty = QVariant(QStringLiteral(""));

// Every row is drawn from a generator with a constant seed, so each run builds the same register;
// adding, removing or reordering any call to pick, between, id, unit, day or storedDay changes
// every row drawn after it. Braced lists evaluate their elements left to right, so the draws
// within one row come in the same order on any compiler.
struct SeededRegister : test::RegisteredUnit {
    db::Database &db = dm.main();
    std::mt19937 random{35};

    // Builds one INSERT with a ? per column. A QVariantMap keeps its keys sorted and values()
    // follows that same order, so each value lands in its own column whatever order the row was
    // written in.
    void insert(const QString &table, const QVariantMap &row)
    {
        QStringList marks(row.size(), QStringLiteral("?"));
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, row.keys().join(u','), marks.join(u',')), row.values());
    }
    // One of the values, each as likely.
    QVariant pick(const QVariantList &values) { return values.at(int(random() % values.size())); }
    // Inclusive at both ends: between(25, 65) takes the remainder by 41 and gives 25 to 65.
    int between(int low, int high) { return low + int(random() % unsigned(high - low + 1)); }
    // A woman's number: mostly one of 120, so that records meet her; now and then none.
    QVariant id() { return pick({QStringLiteral("1%1").arg(between(1, 120), 12, 10, QLatin1Char('0')), QStringLiteral("1%1").arg(between(1, 120), 12, 10, QLatin1Char('0')),
                                QStringLiteral("1%1").arg(between(1, 120), 12, 10, QLatin1Char('0')), kNull, kEmpty}); }
    // H1 is listed twice, so it is drawn twice as often as H2 or H3. S9 names no id_hospital row
    // inserted here, and NULL and '' give a record no unit at all.
    QVariant unit() { return pick({"H1", "H1", "H2", "H3", "S9", kNull, kEmpty}); }
    // Any day from 1 January of fromYear to 31 December of toYear, both included: for day(2005,
    // 2011) the offset runs from 0 to 2555, since those seven years hold 2556 days with 2008 a
    // leap year.
    QDate day(int fromYear, int toYear) { return QDate(fromYear, 1, 1).addDays(between(0, QDate(fromYear, 1, 1).daysTo(QDate(toYear, 12, 31)))); }
    // The fixed 09:30 time makes a stamped day sort after both the bare day text and that day's
    // midnight.
    QString stamp(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 09:30:00"); }
    // A stored day, sometimes without its time, missing or empty.
    QVariant storedDay(const QDate &d) { return pick({stamp(d), stamp(d), stamp(d), d.toString(QStringLiteral("yyyy-MM-dd")), kNull, kEmpty}); }

    // Empties the transaction tables and lays down areas, hospitals, target ages and a target. It
    // then draws women, smears with their readings and findings, second smears, VIA screenings,
    // follow-ups, colposcopies and finally the boundary screenings, all before one commit.
    SeededRegister()
    {
        test::emptyCodeLists(dm);
        // Every insert of the constructor runs inside this transaction, which is committed only
        // after addBoundaries.
        db::Transaction tx(db);
        for (const char *table : {"pop_tran", "pap_tran", "pap_lab", "pap_lab_sub", "pap2_tran", "via_tran", "pap_activity", "pap_tr",
                                  "cpl_mas", "target_tran"})
            db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        // Every pap_init row gets area 990101, the area of hospital H1 below.
        db.exec("UPDATE pap_init SET AREA_CODE = '990101'");
        // Two district rows whose first four digits, 9901 and 9902, are the district filters of
        // the requests; the hospital areas 990101, 990102 and 990201 each fall under one of them.
        insert("id_area", {{"AREA_CODE", "990100"}, {"AMPHOR", "อำเภอหนึ่ง"}});
        insert("id_area", {{"AREA_CODE", "990200"}, {"AMPHOR", "อำเภอสอง"}});
        insert("id_hospital", {{"CODE", "H1"}, {"NAME", "หนึ่ง"}, {"AREA", "990101"}});
        insert("id_hospital", {{"CODE", "H2"}, {"NAME", "สอง"}, {"AREA", "990201"}});
        insert("id_hospital", {{"CODE", "H3"}, {"NAME", "สาม"}, {"AREA", "990102"}});
        insert("pap_age", {{"TR_TYPE", "PAP"}, {"FROM_AGE", 30}, {"TO_AGE", 45}});
        insert("pap_age", {{"TR_TYPE", "PAP"}, {"FROM_AGE", 50}, {"TO_AGE", 60}});
        // A target age range with no upper bound, stored as NULL.
        insert("pap_age", {{"TR_TYPE", "PAP"}, {"FROM_AGE", 25}, {"TO_AGE", kNull}});
        insert("target_tran", {{"TG_NO", "G1"}, {"TG_YEAR_TYPE", "Y"}, {"TG_YEAR", "2553"}, {"TG_NUM", 90}});

        // The first 120 women carry the numbers 1000000000001 to 1000000000120 that id() draws
        // from, so most records find their woman; n = 0 gives "1" followed by 1 padded to twelve
        // digits. The other 180 draw id() too, so any of them that draws a number shares it with
        // one of the first 120, and the rest get a NULL or '' number.
        for (int n = 0; n < 300; ++n)
            insert("pop_tran", {{"POP_NO", QStringLiteral("P%1").arg(n)}, {"ID_NO", n < 120 ? QVariant(QStringLiteral("1%1").arg(n + 1, 12, 10, QLatin1Char('0'))) : id()},
                                {"FIRST_NAME", "ชื่อ"}, {"LAST_NAME", "สกุล"},
                                {"BIRTH_YEAR", pick({QString::number(between(2490, 2530)), QString::number(between(2490, 2530)),
                                                     QString::number(between(2490, 2530)), QStringLiteral(" 2520"), QStringLiteral("2515x"), kNull, kEmpty})},
                                {"HOSPITAL_CODE", unit()},
                                {"LAW_AREA_CODE", pick({"990101", "990101", "990201", "990102", "9902", kNull, kEmpty})},
                                {"DEAD_FLAG", pick({kNull, kNull, kNull, kEmpty, "Y"})},
                                {"EXIT_FLAG", pick({kNull, kNull, kNull, kEmpty, "Y"})}});
        // 500 smears from 2005 to 2011. About 8 in 10 get a reading, since between(0, 9) < 8 holds
        // for 0 to 7. In a separate draw about 1 in 10 get a finding row, so a finding can exist
        // without a reading.
        for (int n = 0; n < 500; ++n) {
            const QString no = QStringLiteral("S%1").arg(n);
            // The day is drawn even when OBTAIN_DATE comes out NULL, and the reading's date is
            // taken from it, from 3 days before the smear to 60 days after.
            const QDate taken = day(2005, 2011);
            insert("pap_tran", {{"TR_NO", no}, {"ID_NO", id()}, {"OBTAIN_DATE", pick({stamp(taken), stamp(taken), stamp(taken), kNull})},
                                {"HOSPITAL_CODE", unit()}, {"AGE", between(25, 65)}});
            if (between(0, 9) < 8)
                insert("pap_lab", {{"TR_NO", no}, {"TRAN_NO", "L" + no}, {"POS_NEG", pick({"1", "1", "2", kNull, kEmpty})},
                                   {"CATE_200", pick({"Y", kNull, kNull, kEmpty})}, {"CATE_220", pick({"Y", kNull, kNull, kNull})},
                                   {"CATE_300", pick({"Y", kNull, kNull, kNull, kNull})}, {"ADEQUACY", pick({"010", "010", "030", kEmpty, kNull})},
                                   {"REPORT_DATE", storedDay(taken.addDays(between(-3, 60)))}});
            if (between(0, 9) == 0)
                insert("pap_lab_sub", {{"TRAN_NO", "U" + no}, {"TR_NO", no}, {"CATE_TYPE", pick({"CATE_2", "CATE_2", "CATE_1", kNull})},
                                       {"CATE_SUB", pick({"251", "301", "309", "210", kNull})}, {"SELECT_FLAG", pick({"Y", "Y", "N", kNull})}});
        }
        // Second smears start a year earlier, in 2004, and their dates may lack a time or be NULL
        // or ''.
        for (int n = 0; n < 120; ++n)
            insert("pap2_tran", {{"TR_NO", QStringLiteral("E%1").arg(n)}, {"ID_NO", id()}, {"OBTAIN_DATE", storedDay(day(2004, 2011))}});
        // VIA dates are never NULL here but may lack their time; a cryotherapy date, when set,
        // falls up to 60 days after the screening.
        for (int n = 0; n < 200; ++n) {
            const QDate screened = day(2005, 2011);
            insert("via_tran", {{"TR_NO", QStringLiteral("V%1").arg(n)}, {"ID_NO", id()}, {"TR_DATE", pick({stamp(screened), stamp(screened), screened.toString(QStringLiteral("yyyy-MM-dd"))})},
                                {"HOSPITAL_CODE", unit()}, {"VIA_RESULT", pick({"1", "2", "2", "3", kNull, kEmpty})},
                                {"DBT_CANCER", pick({"1", "2", kNull})}, {"CRYO_STATE", pick({"1", "2", "3", kNull})},
                                {"CRYO_DATE", pick({kNull, kEmpty, stamp(screened.addDays(between(0, 60)))})}, {"AGE", between(25, 65)}});
        }
        // Follow-ups from 2009 to 2011. A referral date falls up to 20 days before the follow-up.
        // About 1 in 4 rows after the first refer to an earlier row numbered A0 to A(n-1), so
        // every referral names a follow-up that exists.
        for (int n = 0; n < 200; ++n) {
            const QDate on = day(2009, 2011);
            const QString no = QStringLiteral("A%1").arg(n);
            insert("pap_activity", {{"TR_NO", no}, {"ID_NO", id()}, {"FOLLOW_TYPE", pick({"R", "R", "G", "T", "H", "F", kNull})},
                                    {"TR_DATE", stamp(on)}, {"REFER_DATE", pick({kNull, kEmpty, stamp(on.addDays(-between(0, 20)))})},
                                    {"HOSPITAL_CODE", unit()}, {"REFER_TR_NO", n > 0 && between(0, 3) == 0 ? QVariant(QStringLiteral("A%1").arg(between(0, n - 1))) : kNull}});
            // About 1 in 5 follow-ups get a pap_tr row.
            if (between(0, 4) == 0)
                insert("pap_tr", {{"TRAN_NO", "F" + no}, {"TR_NO", no}, {"TR_TYPE", pick({"FU", "FU", "DX"})}, {"TR_CODE", "01"}});
        }
        // Colposcopy visits, some with an empty or NULL treatment.
        for (int n = 0; n < 80; ++n)
            insert("cpl_mas", {{"TR_NO", QStringLiteral("C%1").arg(n)}, {"ID_NO", id()}, {"VISIT_DATE", stamp(day(2009, 2011))},
                               {"TREAT", pick({"LEEP", "LEEP", kEmpty, kNull})}});
        // Runs inside the open transaction after every random draw; it draws nothing from the
        // generator, so the seeded rows stay as they are.
        addBoundaries();
        tx.commit();
    }

    // Screenings on the edges of the years asked for (2010 and fiscal 2553 with
    // its five years from 2006 and from October 2005, up to their last day or
    // the day asked): at midnight, the second before it, the day without a
    // time (which sorts before the day's midnight), the day after; women
    // screened by two or three kinds, one of them before the year; numbers
    // that differ only by a space or a letter's case, one entered twice, and
    // numbers that sort before and after every other.
    void addBoundaries()
    {
        // Nine numbers. The first differs from the second only by a trailing space, the third has
        // a leading space, the fifth and sixth differ only in a letter's case, and "0" and "~~~"
        // sort before and after every number that starts with a digit.
        const QStringList ids = {QStringLiteral("2000000000001"), QStringLiteral("2000000000001 "), QStringLiteral(" 2000000000002"),
                                 QStringLiteral("2000000000003"), QStringLiteral("200000000000a"), QStringLiteral("200000000000A"),
                                 QStringLiteral("0"),             QStringLiteral("~~~"),          QStringLiteral("2000000000004")};
        // One woman per number, with the fourth (2000000000003) entered twice. Birth years run
        // from 2510 to 2518, and areas alternate: even positions in 990201, odd positions in
        // 990101.
        for (int n = 0; n < ids.size(); ++n)
            for (int copy = 0; copy < (n == 3 ? 2 : 1); ++copy)
                insert("pop_tran", {{"POP_NO", QStringLiteral("B%1-%2").arg(n).arg(copy)}, {"ID_NO", ids[n]}, {"FIRST_NAME", "ชื่อ"},
                                    {"LAST_NAME", "สกุล"}, {"BIRTH_YEAR", QString::number(2510 + n)}, {"HOSPITAL_CODE", "H1"},
                                    {"LAW_AREA_CODE", n % 2 ? "990101" : "990201"}});
        // Fourteen stored dates around the edges the requests ask for, with and without a time.
        const QStringList days = {"2010-01-01 00:00:00", "2009-12-31 23:59:59", "2010-01-01", "2006-01-01 00:00:00", "2006-01-01",
                                  "2005-12-31 23:59:59", "2010-07-01 00:00:00", "2010-06-30 23:59:59", "2010-06-30", "2009-10-01 00:00:00",
                                  "2009-09-30 23:59:59", "2005-10-01 00:00:00", "2011-01-01 00:00:00", "2010-12-31 23:59:59"};
        int made = 0;
        for (const QString &id : ids)
            for (int k = 0; k < 3; ++k) {
                // made equals 3 × position + k, so the index comes to position + 8k modulo 14. The
                // first woman gets days 0, 8 and 2: a Pap smear at midnight on 2010-01-01, a
                // second smear on 2010-06-30 without a time, and a VIA screening on 2010-01-01
                // without a time.
                const QString &when = days[(made * 5 + k * 3) % days.size()];
                ++made;
                // The numbers run from B1 to B27, nine women times three kinds.
                const QString no = QStringLiteral("B%1").arg(made);
                // k picks the kind, so each woman is screened once by Pap, once by second smear
                // and once by VIA.
                if (k == 0)
                    insert("pap_tran", {{"TR_NO", no}, {"ID_NO", id}, {"OBTAIN_DATE", when}, {"HOSPITAL_CODE", "H1"}, {"AGE", 40}});
                else if (k == 1)
                    insert("pap2_tran", {{"TR_NO", no}, {"ID_NO", id}, {"OBTAIN_DATE", when}});
                else
                    insert("via_tran", {{"TR_NO", no}, {"ID_NO", id}, {"TR_DATE", when}, {"HOSPITAL_CODE", "H1"}, {"VIA_RESULT", "1"}, {"AGE", 40}});
            }
    }
};

// Compares the three parts of one value, labelling each failure with where.
void expectSame(const char *where, const Value &actual, const Value &expected)
{
    SCOPED_TRACE(where);
    EXPECT_EQ(actual.num, expected.num);
    EXPECT_EQ(actual.den, expected.den);
    EXPECT_EQ(actual.value, expected.value);
}

// A size mismatch fails the assertion and returns from this helper only, skipping the element
// checks while the test goes on; each element's failures carry its index.
void expectSame(const char *where, const std::vector<Value> &actual, const std::vector<Value> &expected)
{
    ASSERT_EQ(actual.size(), expected.size()) << where;
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        expectSame(where, actual[i], expected[i]);
    }
}

} // namespace

// For each request, runs both the combined statements and the reference ones and requires equal
// sheets. Counted guards against a register on which every statement counts nothing.
TEST(Indicators, CombinedStatementsGiveWhatTheSeparateOnesGave)
{
    SeededRegister r;
    using statistics::YearKind;
    // Each request gives a Buddhist-era year, a calendar or fiscal year kind, a unit, a district
    // and the day asked. 2553 is 2010; 2552 is asked on a day after its year has ended; 2554
    // (2011) meets the last seeded year.
    const IndicatorRequest requests[] = {
        {2553, YearKind::Calendar, {}, {}, QDate(2010, 6, 30)}, {2553, YearKind::Fiscal, {}, {}, QDate(2011, 3, 1)},
        {2552, YearKind::Calendar, {}, {}, QDate(2012, 1, 1)},  {2553, YearKind::Calendar, QStringLiteral("H1"), {}, QDate(2010, 12, 31)},
        {2553, YearKind::Fiscal, {}, QStringLiteral("9901"), QDate(2010, 9, 30)}, {2554, YearKind::Calendar, {}, QStringLiteral("9902"), QDate(2011, 8, 15)},
    };
    qint64 counted = 0;
    for (const IndicatorRequest &request : requests) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(request.yearBE).arg(request.unit, request.district).toStdString());
        const IndicatorSheet actual = computeIndicators(r.db, request);
        const IndicatorSheet expected = test::referenceIndicators(r.db, request);
        // The same on the one connection (in a transaction nothing is read on another).
        IndicatorSheet alone;
        {
            db::ReadSnapshot snapshot(r.db);
            alone = computeIndicators(r.db, request);
        }
        // Asserted first, since the loop below indexes both sheets by the same position.
        ASSERT_EQ(alone.indicators.size(), actual.indicators.size());
        for (size_t i = 0; i < actual.indicators.size(); ++i) {
            SCOPED_TRACE("one connection");
            expectSame("total", alone.indicators[i].total, actual.indicators[i].total);
            expectSame("months", alone.indicators[i].months, actual.indicators[i].months);
            expectSame("areas", alone.indicators[i].areas, actual.indicators[i].areas);
            expectSame("ages", alone.indicators[i].ages, actual.indicators[i].ages);
        }
        // Age bands are compared whole, the area list only by its count.
        EXPECT_EQ(actual.ages, expected.ages);
        ASSERT_EQ(actual.areas.size(), expected.areas.size());
        // Asserted so the loop below never indexes past the shorter sheet.
        ASSERT_EQ(actual.indicators.size(), expected.indicators.size());
        for (size_t i = 0; i < actual.indicators.size(); ++i) {
            const Indicator &a = actual.indicators[i], &e = expected.indicators[i];
            SCOPED_TRACE(e.key.toStdString());
            EXPECT_EQ(a.key, e.key);
            expectSame("total", a.total, e.total);
            expectSame("months", a.months, e.months);
            expectSame("areas", a.areas, e.areas);
            expectSame("ages", a.ages, e.ages);
            // Sums the reference denominators over every indicator and request for the check at
            // the end.
            counted += e.total.den;
        }
    }
    // The register gives every statement something to count.
    EXPECT_GT(counted, 1000);
}
