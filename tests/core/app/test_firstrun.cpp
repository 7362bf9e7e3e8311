/*
 * Tests the first run of a data folder: a new folder's settings row starts unregistered, FirstRun
 * lists and checks the province's facilities, and registering a unit fills the settings row and
 * the local facility list through Tdm. Each test builds its own TempDataFolder, so no state is
 * shared between tests. Registration goes through a Tdm opened on that folder, and results are
 * read back through the same Tdm or through a second one, which stands for a restart.
 */
#include "core/app/datamod.h"
#include "core/app/firstrun.h"
#include "core/db/database.h"

#include "support/testdata.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace tavek;

// A new data folder's settings row: its province, a machine key, the counters
// started, and no unit until the first run registers one.
TEST(NewDatabase, SettingsRowIsUnregisteredForItsProvince)
{
    test::TempDataFolder folder;
    // Opens pap.db directly rather than through Tdm, so the row is read exactly as the new folder
    // created it.
    db::Database db(folder.papDb(), db::Database::Mode::OpenExisting);
    QSqlQuery q = db.exec(QStringLiteral("SELECT ORG_CODE, AREA_CODE, MACHINE_KEY, PAP2_NO, COLPO_NO FROM pap_init"));
    ASSERT_TRUE(q.next());
    // A null ORG_CODE is what marks the folder as not yet registered.
    EXPECT_TRUE(q.value(0).isNull());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("50"));
    // Only the key's length of 20 is checked, because its content differs from one folder to the
    // next.
    EXPECT_EQ(q.value(2).toString().size(), 20);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("00000000"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("000000"));
    // The table must hold exactly one settings row.
    EXPECT_FALSE(q.next());
}

TEST(FirstRun, OffersTheProvincesFacilitiesByName)
{
    test::TempDataFolder folder;
    Tdm dm(folder.path());
    FirstRun first(dm);
    EXPECT_EQ(first.provinceCaption(), QStringLiteral("จังหวัดเชียงใหม่"));
    const auto list = first.hospitals();
    ASSERT_GT(list.size(), 200u);
    for (const HospitalChoice &h : list)
        EXPECT_TRUE(h.code.startsWith(u'S'));
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const HospitalChoice &h) {
        return h.name == QStringLiteral("โรงพยาบาลเชียงใหม่");
    }));
}

TEST(FirstRun, RefusesNoChoiceAndUnknownCodes)
{
    test::TempDataFolder folder;
    Tdm dm(folder.path());
    FirstRun first(dm);
    const QString refusal =
        QStringLiteral("โปรดระบุสถานพยาบาลของท่าน  จากรายการที่ให้  ถ้าไม่มีในรายการ  โปรดติดต่อกลับKalveno");
    // An empty code and an unknown code get the same refusal text, while a listed code gives
    // nullopt, which means it is accepted.
    EXPECT_EQ(first.check(QString()), refusal);
    EXPECT_EQ(first.check(QStringLiteral("NOPE1")), refusal);
    EXPECT_EQ(first.check(QStringLiteral("S5063")), std::nullopt);
}

TEST(FirstRun, RegistrationStoresTheScrambledIdentityAndListsTheUnitOnce)
{
    test::TempDataFolder folder;
    // The inner block closes this direct connection before Tdm opens the same file. The local list
    // already holds T0001, so registration must not add it a second time.
    test::addHospital(folder.papDb(), QStringLiteral("T0001"), {{}, QStringLiteral("Y"), {}, QStringLiteral("Y")});
    {
        db::Database db(folder.papDb(), db::Database::Mode::OpenExisting);
        db.exec(QStringLiteral("INSERT INTO id_hospital_local (CODE, NAME) VALUES ('T0001', 'อยู่แล้ว')"));
    }
    Tdm dm(folder.path());
    FirstRun(dm).registerUnit(QStringLiteral("T0001"));

    EXPECT_TRUE(dm.isRegistered());
    EXPECT_EQ(dm.values().org_code, QStringLiteral("T0001"));
    EXPECT_EQ(dm.values().org_name, QStringLiteral("หน่วยทดสอบ T0001"));
    EXPECT_EQ(dm.values().area_code, QStringLiteral("500101"));
    EXPECT_EQ(dm.values().org_cw, QStringLiteral("Y")); // ORG_AMP "Y" counts as coordinating
    EXPECT_EQ(dm.banner(), QStringLiteral("รพ.สต. หน่วยทดสอบ T0001 จ.เชียงใหม่"));

    QSqlQuery q = dm.main().exec(QStringLiteral("SELECT ORG_CODE, ORG_CW, ORG_LAB, MACHINE_NO FROM pap_init"));
    ASSERT_TRUE(q.next());
    // Compared as raw bytes, because ORG_CODE is stored scrambled; test_scramble.cpp checks the
    // round trip.
    EXPECT_NE(q.value(0).toByteArray(), QByteArray("T0001")); // stored scrambled
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Y"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("Y"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("1"));
    // Still one row, because the row inserted before registration is reused and not doubled.
    EXPECT_EQ(dm.main().scalar(QStringLiteral("SELECT count(*) FROM id_hospital_local WHERE CODE = 'T0001'")).toInt(), 1);
}

TEST(FirstRun, AFacilityNewToTheLocalListIsAdded)
{
    test::TempDataFolder folder;
    Tdm dm(folder.path());
    FirstRun(dm).registerUnit(QStringLiteral("S5063"));
    // The local list starts empty here, so registration must add S5063, with its name, title and
    // area copied in.
    QSqlQuery q = dm.main().exec(QStringLiteral("SELECT CODE, NAME, TITLE, AREA FROM id_hospital_local"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString() + u'|' +
                  q.value(3).toString(),
              QStringLiteral("S5063|โรงพยาบาลเชียงใหม่|รพท.|500000"));
    EXPECT_FALSE(q.next());
}

TEST(ButtonRule, LaboratoriesThatCoordinateNothingGetTheSpecialistButtons)
{
    // Each case gives the four flags passed to addHospital and the button state expected after
    // registration.
    struct Case {
        test::UnitFlags flags;
        bool enabled;
    };
    const QString y = QStringLiteral("Y"), n = QStringLiteral("N");
    // Only the first two cases are enabled: the fourth flag is "Y" and the first three are empty
    // or "N". Any "Y" among the first three, or a fourth flag of "N" or empty, disables the
    // buttons.
    const Case cases[] = {
        {{{}, {}, {}, y}, true},   {{n, n, n, y}, true}, {{y, {}, {}, y}, false},
        {{{}, y, {}, y}, false},   {{{}, {}, y, y}, false}, {{{}, {}, {}, n}, false},
        {{{}, {}, {}, {}}, false},
    };
    int i = 0;
    for (const Case &c : cases) {
        test::TempDataFolder folder;
        // Codes run T0001 to T0007: ++i turns 0 into 1, and the width of 4 with '0' fill gives
        // "T0001".
        const QString code = test::addHospital(folder.papDb(), QStringLiteral("T%1").arg(++i, 4, 10, QLatin1Char('0')), c.flags);
        {
            // Scoped, so this Tdm closes before the restart below reopens the folder.
            Tdm dm(folder.path());
            FirstRun(dm).registerUnit(code);
            EXPECT_EQ(dm.specialistButtonsEnabled(), c.enabled) << "case " << i;
        }
        // after a restart the rule still follows the stored coordination mark
        Tdm restarted(folder.path());
        EXPECT_EQ(restarted.specialistButtonsEnabled(), c.enabled) << "case " << i << " after restart";
        // The machine key keeps its 20 characters after the registration and reopening.
        EXPECT_EQ(restarted.values().machine_key.size(), 20);
    }
}
