/*
 * Checks FacilityList, which searches the facility table id_hospital by area, code and name and
 * keeps the local list id_hospital_local. Each test starts from a test::RegisteredUnit whose
 * registration has already stored the unit's own row, S5063, in the local list, and compares the
 * results against direct queries. A search sets candidates whose ticks live only in memory;
 * copyTicked writes the ticked facilities that are still missing into the local list. Deletes are
 * written at once, and the shared lookup models follow the table.
 */
#include "core/app/datamod.h"
#include "core/setup/facilitylist.h"

#include "support/testdata.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tavek;

namespace {

// Adds query helpers over the unit's main database: count reads one integer, and localCodes lists
// the local codes sorted, with a NULL code read as an empty string.
struct Unit : test::RegisteredUnit {
    int count(const QString &sql, const QVariantList &values = {}) { return dm.main().scalar(sql, values).toInt(); }
    QStringList localCodes()
    {
        QStringList codes;
        QSqlQuery q = dm.main().exec("SELECT CODE FROM id_hospital_local ORDER BY CODE");
        while (q.next())
            codes << q.value(0).toString();
        return codes;
    }
};

// Keeps the order of the rows, so callers sort wherever order is not part of the check.
QStringList codesOf(const std::vector<Facility> &rows)
{
    QStringList codes;
    for (const Facility &f : rows)
        codes << f.code;
    return codes;
}

} // namespace

TEST(FacilityList, SearchesByProvinceDistrictAndName)
{
    Unit u;
    FacilityList list(u.dm);
    const auto provinces = list.provinces();
    const auto chiangMai = std::find_if(provinces.begin(), provinces.end(), [](const AreaEntry &p) { return p.code == "50"; });
    ASSERT_NE(chiangMai, provinces.end());
    EXPECT_EQ(chiangMai->name, QStringLiteral("เชียงใหม่"));

    const auto districts = list.districts("50");
    ASSERT_FALSE(districts.empty());
    // Each district code is four characters long and starts with its province's code.
    EXPECT_TRUE(std::all_of(districts.begin(), districts.end(), [](const AreaEntry &d) { return d.code.size() == 4 && d.code.startsWith("50"); }));
    const auto city = std::find_if(districts.begin(), districts.end(), [](const AreaEntry &d) { return d.code == "5001"; });
    ASSERT_NE(city, districts.end());
    EXPECT_EQ(city->name, QStringLiteral("เมืองเชียงใหม่"));

    // A province without a district lists every facility whose area starts with its code.
    const auto province = list.inArea("50");
    // Counts are compared with LIKE prefix queries on AREA, so an area must list exactly the
    // facilities under it.
    EXPECT_EQ(int(province.size()), u.count("SELECT COUNT(*) FROM id_hospital WHERE AREA LIKE '50%'"));
    const auto district = list.inArea("5001");
    EXPECT_EQ(int(district.size()), u.count("SELECT COUNT(*) FROM id_hospital WHERE AREA LIKE '5001%'"));
    EXPECT_LT(district.size(), province.size());
    EXPECT_EQ(codesOf(list.withCode("S5063")), QStringList{"S5063"});

    // These names catch search text being used as a pattern: a % and an _ that would match more as
    // wildcards, a quote that would break a built query, and near neighbours X2 and X4.
    u.dm.ExecSql("INSERT INTO id_hospital (CODE, NAME, TITLE, AREA) VALUES "
                 "('X1', 'คลินิก 100% ใจ', 'คลินิก', '500101'), ('X2', 'คลินิก 1000 ใจ', 'คลินิก', '500101'), "
                 "('X3', 'ศูนย์_แพทย์', 'ศูนย์', '500101'), ('X4', 'ศูนย์Aแพทย์', 'ศูนย์', '500101'), "
                 "('X5', 'O''Brien Clinic', 'คลินิก', '500101')");
    struct Case {
        const char *typed;
        QStringList codes;
    };
    // A typed % or _ matches only itself, blank input finds nothing, and the last entry matches
    // both names that contain it.
    for (const Case &c : {Case{"100%", {"X1"}}, Case{"ศูนย์_", {"X3"}}, Case{"O'Brien", {"X5"}}, Case{"  ", {}},
                          Case{"ไม่มีชื่อนี้", {}}, Case{"คลินิก 10", {"X1", "X2"}}}) {
        SCOPED_TRACE(c.typed);
        QStringList found = codesOf(list.named(QString::fromUtf8(c.typed)));
        // Sorted because the check does not depend on the order in which named returns rows.
        found.sort();
        EXPECT_EQ(found, c.codes);
    }
    EXPECT_TRUE(FacilityList::notFoundText("abc").startsWith(QStringLiteral("ไม่มีชื่อสถานพยาบาล abc ในฐานข้อมูล  ")));
    // It names the way to load the list that exists, not a menu item that does not.
    EXPECT_TRUE(FacilityList::notFoundText("abc").contains(QStringLiteral("tavek hospitals import")));
    EXPECT_FALSE(FacilityList::notFoundText("abc").contains(QStringLiteral("กำหนดฐานข้อมูลสถานพยาบาล")));
}

TEST(FacilityList, CopyAddsOnlyMissingFacilitiesAndClearsTheTicks)
{
    Unit u;
    LookupModel &shared = u.dm.lookup(Lookup::qIdhoslocal);
    FacilityList list(u.dm);
    ASSERT_EQ(u.localCodes(), QStringList{"S5063"}); // the unit's own row from registration
    auto others = list.inArea("5001");
    others.resize(3);
    std::vector<Facility> candidates = list.withCode("S5063");
    // Candidates: index 0 is the own unit, indices 1 to 3 are three facilities of district 5001,
    // and index 4 repeats index 1.
    candidates.insert(candidates.end(), others.begin(), others.end());
    candidates.push_back(others[0]); // listed twice
    list.setCandidates(candidates);
    list.tickAll(true);
    // Unticking index 3 leaves out the third district facility.
    list.setTicked(3, false);
    // The own unit is there already; the facility listed twice goes in once.
    EXPECT_EQ(list.copyTicked(), 2);
    // Copying clears every tick, which is checked here at the first and the last index.
    EXPECT_FALSE(list.ticked(0));
    EXPECT_FALSE(list.ticked(4));
    QStringList expected{"S5063", others[0].code, others[1].code};
    expected.sort();
    EXPECT_EQ(u.localCodes(), expected);

    list.tickAll(true);
    // Only the third district facility, unticked earlier, is still missing, so exactly one is
    // added.
    EXPECT_EQ(list.copyTicked(), 1);
    EXPECT_EQ(list.copyTicked(), 0); // nothing ticked any more
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM id_hospital_local"), 4);
    EXPECT_EQ(int(list.local().size()), 4);
    EXPECT_EQ(shared.rowCount(), 4); // the shared list follows
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM id_hospital WHERE SELECT_FLAG = 'Y'"), 0); // ticks are never stored

    // A new search drops the ticks.
    list.tickAll(true);
    list.setCandidates(list.inArea("5001"));
    EXPECT_FALSE(list.ticked(0));
}

TEST(FacilityList, DeletesAreWrittenAtOnceAndKeepTheOwnUnit)
{
    Unit u;
    u.dm.ExecSql("INSERT INTO id_hospital_local (CODE, NAME, TITLE, AREA) VALUES "
                 "('A1', 'ก สถานบริการ', 'รพ.สต.', '500101'), ('B2', 'ข สถานบริการ', 'รพช.', '500100'), (NULL, 'ไม่มีรหัส', NULL, NULL)");
    LookupModel &performers = u.dm.lookup(Lookup::qIdPerformlocal);
    const int performing = performers.rowCount();
    FacilityList list(u.dm);
    list.setOrder(FacilityList::Order::Code);
    // Under Order::Code, the NULL-code row sorts first and reads as an empty code, and the own
    // unit lands at index 3.
    ASSERT_EQ(codesOf(list.local()), (QStringList{"", "A1", "B2", "S5063"}));

    // Index 3 is the own unit: deleteRefusal names the reason, and remove leaves the row in the
    // table.
    EXPECT_EQ(list.deleteRefusal(3), FacilityList::kOwnUnitText);
    list.remove(3);
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM id_hospital_local WHERE CODE = 'S5063'"), 1);

    // Index 1 is A1, and it disappears from the table at once.
    list.remove(1);
    EXPECT_EQ(u.localCodes(), (QStringList{"", "B2", "S5063"}));
    EXPECT_EQ(FacilityList(u.dm).local().size(), 3u); // stored, not held by the window

    // Removes the NULL-code row and B2 and returns 2.
    EXPECT_EQ(list.removeAllButOwnUnit(), 2);
    EXPECT_EQ(u.localCodes(), QStringList{"S5063"});
    EXPECT_EQ(codesOf(list.local()), QStringList{"S5063"});
    // The performer lookup follows too: it stays empty if it started empty, and otherwise keeps
    // one row.
    EXPECT_EQ(performers.rowCount(), performing == 0 ? 0 : 1);
}
