/*
 * Tests the search behind the screening lookup. ViaLookup::search filters via_tran by date range,
 * document number and name prefixes. The tests also cover the conditions the lookup opens with,
 * the texts each found row carries, and summaryText's joining. The Screenings fixture writes four
 * screenings over three days and reports the TR_NO values found, so each case compares sets
 * whatever order the rows come in.
 */
#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/via/vialookup.h"

#include "support/testdata.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace tavek;
using Conditions = ViaLookupConditions;

namespace {

// Four screenings over three days; one woman's name holds a "%".
struct Screenings : test::RegisteredUnit {
    // The reference day; the fixture rows lie on it, on the day before and on the day after.
    const QDate day{2010, 3, 5};
    // Built on the fixture's dm, so every search sees the rows the constructor writes.
    ViaLookup lookup{dm};
    Screenings()
    {
        struct Row {
            const char *trNo, *viaNo, *first, *last;
            QString date;
        };
        // T1 and T2 sit at the two ends of the same day, 00:00 and 23:59, to test both bounds. The
        // VIA_NO values V-1, V-10 and V-100 are prefixes of one another. T4's first name begins
        // with a literal "50%".
        const Row rows[] = {
            {"T1", "V-10", "สมศรี", "ใจดี", day.toString(Qt::ISODate) + " 00:00:00"},
            {"T2", "V-1", "มาลี", "สุขใจ", day.toString(Qt::ISODate) + " 23:59:00"},
            {"T3", "V-100", "สมศรี", "แก้วมา", day.addDays(-1).toString(Qt::ISODate) + " 00:00:00"},
            {"T4", "V-2", "50%off", "ทองคำ", day.addDays(1).toString(Qt::ISODate) + " 00:00:00"},
        };
        for (const Row &r : rows)
            dm.main().exec("INSERT INTO via_tran (TR_NO, VIA_NO, FIRST_NAME, LAST_NAME, TR_DATE) VALUES (?, ?, ?, ?, ?)",
                           {r.trNo, r.viaNo, QString::fromUtf8(r.first), QString::fromUtf8(r.last), r.date});
    }
    // Collects the numbers into a set, so the order in which search returns rows cannot affect the
    // comparison.
    std::set<QString> found(const Conditions &c)
    {
        std::set<QString> out;
        for (const ViaLookupRow &r : lookup.search(c))
            out.insert(r.trNo);
        return out;
    }
};

} // namespace

TEST(ViaLookup, EachConditionAloneAndTogether)
{
    Screenings s;
    struct Case {
        const char *what;
        std::function<void(Conditions &)> set;
        std::set<QString> expected;
    };
    const std::vector<Case> cases = {
        {"every date", [](Conditions &) {}, {"T1", "T2", "T3", "T4"}},
        {"one day, its last minute included", [&s](Conditions &c) { c.allDates = false; c.from = c.to = s.day; }, {"T1", "T2"}},
        {"a range", [&s](Conditions &c) { c.allDates = false; c.from = s.day.addDays(-1); c.to = s.day; }, {"T1", "T2", "T3"}},
        {"the document number is whole, not a prefix", [](Conditions &c) { c.viaNo = "V-1"; }, {"T2"}},
        {"first-name prefix", [](Conditions &c) { c.firstName = "สม"; }, {"T1", "T3"}},
        {"last-name prefix, not a part", [](Conditions &c) { c.lastName = "ใจ"; }, {"T1"}},
        {"a % is a plain character", [](Conditions &c) { c.firstName = "50%"; }, {"T4"}},
        {"a % does not match anything", [](Conditions &c) { c.firstName = "%"; }, {}},
        {"an _ does not match one character", [](Conditions &c) { c.firstName = "5_"; }, {}},
        {"a quote is text", [](Conditions &c) { c.lastName = "x' OR '1'='1"; }, {}},
        {"together",
         [&s](Conditions &c) {
             // datesChosen makes the range apply alongside the name texts. Without it a name or
             // number search covers every date, as the opening test shows.
             c.allDates = false;
             c.datesChosen = true;
             c.from = c.to = s.day;
             c.firstName = "สม";
             c.lastName = "ใจ";
         },
         {"T1"}},
        {"together, one condition failing",
         [&s](Conditions &c) {
             // T3 matches both the first name and V-100 but lies the day before, so only the date
             // fails and nothing is found.
             c.allDates = false;
             c.datesChosen = true;
             c.from = c.to = s.day;
             c.firstName = "สม";
             c.viaNo = "V-100";
         },
         {}},
    };
    for (const Case &c : cases) {
        Conditions conditions;
        // Every case starts from all dates and empty texts, so only what the case itself sets
        // narrows the search.
        conditions.allDates = true;
        c.set(conditions);
        EXPECT_EQ(s.found(conditions), c.expected) << c.what;
    }
}

TEST(ViaLookup, OpensOnTodayWithEmptyTexts)
{
    Screenings s;
    // opening gives the starting conditions for a given day: that day alone, with every text
    // empty.
    const Conditions opening = ViaLookup::opening(s.day);
    EXPECT_FALSE(opening.allDates);
    EXPECT_EQ(opening.from, s.day);
    EXPECT_EQ(opening.to, s.day);
    EXPECT_EQ(s.found(opening), (std::set<QString>{"T1", "T2"}));
    // A name or a document number searches every date, unless the user set them.
    Conditions byName = opening;
    // A name on the opening conditions widens the search to every date, finding T3 from the day
    // before as well.
    byName.firstName = QStringLiteral("สม");
    EXPECT_EQ(s.found(byName), (std::set<QString>{"T1", "T3"}));
    // Marking the dates as chosen brings the day back into force, leaving only T1, the one
    // matching name on that day.
    byName.datesChosen = true;
    EXPECT_EQ(s.found(byName), (std::set<QString>{"T1"}));
}

TEST(ViaLookup, RowsCarryTheGridTexts)
{
    Screenings s;
    // Only T1 gets these columns. VIA_SUM_2_NAME stays empty so the row's summary shows how an
    // empty middle part is joined.
    s.dm.main().exec("UPDATE via_tran SET ID_NO = '1101700203476', TITLE_NAME = 'นาง', AGE = 41, AREA_CODE = '500101', "
                     "VIA_STATUS_NAME = 'มาตรวจซ้ำ', VIA_RESULT = '2', VIA_SUM_NAME = 'A', VIA_SUM_3_NAME = 'C' WHERE TR_NO = 'T1'");
    Conditions c;
    c.viaNo = "V-10";
    c.allDates = true;
    const std::vector<ViaLookupRow> rows = s.lookup.search(c);
    ASSERT_EQ(rows.size(), 1u);
    const ViaLookupRow &r = rows[0];
    EXPECT_EQ(r.idNo, QStringLiteral("1101700203476"));
    EXPECT_EQ(r.fullName, QStringLiteral("นางสมศรี ใจดี"));
    EXPECT_EQ(r.age, QStringLiteral("41"));
    // TR_DATE comes back formatted by db::thaiDate, not in its stored form.
    EXPECT_EQ(r.trDate, db::thaiDate(s.day));
    // The province name is looked up from AREA_CODE through dm.areaNames(). The next check keeps
    // the test from passing by comparing two empty strings.
    EXPECT_EQ(r.changwat, s.dm.areaNames().value("500101").changwat);
    EXPECT_FALSE(r.changwat.isEmpty());
    EXPECT_EQ(r.status, QStringLiteral("มาตรวจซ้ำ"));
    EXPECT_EQ(r.result, QStringLiteral("VIA ผลบวก (Positive)"));
    EXPECT_EQ(r.summary, QStringLiteral("A , C")); // an empty second summary adds no separator
}

TEST(ViaLookup, SummaryText)
{
    const struct {
        const char *first, *second, *third, *expected;
    } cases[] = {
        {"", "", "", ""},
        {"A", "", "", "A"},
        {"A", "B", "", "A , B"},
        {"A", "B", "C", "A , B , C"},
        {"", "B", "", " , B"},
    };
    // Each case gives first, second, third and expected. The first text is taken as it is, and
    // each later non-empty text is added after " , ". So an empty first still leaves the separator
    // before the second, while an empty second or third adds nothing.
    for (const auto &c : cases)
        EXPECT_EQ(ViaLookup::summaryText(QString::fromUtf8(c.first), QString::fromUtf8(c.second), QString::fromUtf8(c.third)),
                  QString::fromUtf8(c.expected))
            << c.first << "|" << c.second << "|" << c.third;
}
