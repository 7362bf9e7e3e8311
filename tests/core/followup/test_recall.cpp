/*
 * Tests for the recall list of women due for cervical screening. A `Village` fixture seeds target
 * ages per screening kind, register women, and Pap, outside-Pap and VIA records against the main
 * database. `names()` reads `recallList` under the fixture's `conditions` and checks that
 * `recallCount` agrees. Each test adjusts `conditions` between calls to check age edges, exclusion
 * flags, the screening interval, identity matching, ordering and CSV output.
 */
#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/followup/failsafeprint.h"

#include "support/testdata.h"

#include <gtest/gtest.h>

#include <set>

using namespace tavek;

namespace {

const QDate kDay(2026, 6, 30); // the year 2569 BE

struct Village : test::RegisteredUnit {
    // Any kind, a 5-year interval, counted as of `kDay`; tests change these fields between calls
    // to `names()`.
    RecallConditions conditions{RecallKind::Any, 5, kDay};
    // Shared counter behind every POP_NO and TR_NO, so each inserted row gets a distinct key.
    int n = 0;

    Village()
    {
        // Pap targets are ages 30 to 60 and VIA targets are ages 30 to 45, so ages 46 to 60 are
        // Pap-only.
        dm.ExecSql("DELETE FROM pap_age");
        for (int age = 30; age <= 60; ++age)
            dm.ExecSql("INSERT INTO pap_age (TR_TYPE, FROM_AGE) VALUES ('PAP', ?)", {age});
        for (int age = 30; age <= 45; ++age)
            dm.ExecSql("INSERT INTO pap_age (TR_TYPE, FROM_AGE) VALUES ('VIA', ?)", {age});
    }
    // A woman of the local register, aged `age` this year; returns her POP_NO.
    QString woman(const QVariant &id, int age, const QString &first, const QVariant &dead = {}, const QVariant &moved = {},
                  const QString &area = QStringLiteral("510101"), const QString &village = QStringLiteral("1"))
    {
        const QString popNo = QStringLiteral("POP-%1").arg(++n, 3, 10, QChar(u'0'));
        // Birth year is stored in the Buddhist era: age 40 gives 2529.
        dm.ExecSql("INSERT INTO pop_tran (POP_NO, ID_NO, FIRST_NAME, LAST_NAME, BIRTH_YEAR, DEAD_FLAG, EXIT_FLAG, LAW_AREA_CODE, "
                   "LAW_MOO_NO, HOSPITAL_CODE) VALUES (?, ?, ?, 'ใจดี', ?, ?, ?, ?, ?, 'S5063')",
                   {popNo, id, first, QString::number(2569 - age), dead, moved, area, village});
        return popNo;
    }
    // `ago(5, 1)` is 2021-06-29 09:00:00, one day before the 5-year edge.
    QString ago(int years, int days = 0) { return kDay.addYears(-years).addDays(-days).toString(Qt::ISODate) + " 09:00:00"; }
    void pap(const QVariant &id, const QString &date, const QVariant &popNo = {})
    {
        dm.ExecSql("INSERT INTO pap_tran (TR_NO, ID_NO, POP_NO, OBTAIN_DATE, HOSPITAL_NAME) VALUES (?, ?, ?, ?, 'รพ.สต.บ้านใหม่')",
                   {QStringLiteral("P-%1").arg(++n), id, popNo, date});
    }
    void papElsewhere(const QVariant &id, const QString &date)
    {
        dm.ExecSql("INSERT INTO pap2_tran (TR_NO, ID_NO, OBTAIN_DATE, HOSPITAL_NAME) VALUES (?, ?, ?, 'คลินิกเอกชน')",
                   {QStringLiteral("E-%1").arg(++n), id, date});
    }
    void via(const QVariant &id, const QString &date, const QVariant &result)
    {
        dm.ExecSql("INSERT INTO via_tran (TR_NO, ID_NO, TR_DATE, VIA_RESULT, HOSPITAL_NAME) VALUES (?, ?, ?, ?, 'รพ.ลำพูน')",
                   {QStringLiteral("V-%1").arg(++n), id, date, result});
    }
    QStringList names()
    {
        QStringList names;
        for (const RecallRow &r : recallList(dm.main(), conditions))
            names << r.value("FIRST_NAME").toString();
        // Checks that the count query and the list query select the same women.
        EXPECT_EQ(recallCount(dm.main(), conditions), names.size());
        return names;
    }
};

QString id(int n) { return QStringLiteral("11017002034%1").arg(n, 2, 10, QChar(u'0')); }

} // namespace

TEST(Recall, TargetAgesOfTheYearAtTheirEdgesAndTheKindsLists)
{
    Village v;
    v.woman(id(1), 29, "อายุ29");
    v.woman(id(2), 30, "อายุ30");
    v.woman(id(3), 45, "อายุ45");
    v.woman(id(4), 46, "อายุ46");
    v.woman(id(5), 60, "อายุ60");
    v.woman(id(6), 61, "อายุ61");
    // Any kind covers the union of both age ranges, so 29 and 61 fall outside.
    EXPECT_EQ(v.names(), (QStringList{"อายุ30", "อายุ45", "อายุ46", "อายุ60"}));
    v.conditions.kind = RecallKind::Via;
    EXPECT_EQ(v.names(), (QStringList{"อายุ30", "อายุ45"}));
    v.conditions.kind = RecallKind::Pap;
    EXPECT_EQ(v.names(), (QStringList{"อายุ30", "อายุ45", "อายุ46", "อายุ60"}));
    // Next year's list has next year's ages.
    v.conditions.asOf = kDay.addYears(1);
    // Every woman is a year older here: 29 becomes 30 and enters, 60 and 61 become 61 and 62 and
    // leave, and 46 becomes 47, still a Pap target.
    EXPECT_EQ(v.names(), (QStringList{"อายุ29", "อายุ30", "อายุ45", "อายุ46"}));
}

TEST(Recall, DeadAndMovedWomenAreLeftOutOnlyWhenMarkedSo)
{
    Village v;
    v.woman(id(1), 40, "ตาย", "Y");
    v.woman(id(2), 40, "ย้าย", QVariant(), "Y");
    v.woman(id(3), 40, "ตายตัวเล็ก", " y");
    v.woman(id(4), 40, "ว่าง", QString(""), QString(""));
    v.woman(id(5), 40, "ไม่", "N", "N");
    v.woman(id(6), 40, "ไม่มีค่า");
    // " y" is treated as marked, while blank, "N" and null flags keep a woman listed.
    EXPECT_EQ(v.names(), (QStringList{"ไม่", "ไม่มีค่า", "ว่าง"})); // Thai order: a leading vowel is passed over
}

TEST(Recall, AScreeningOfAnyKindWithinTheIntervalTakesHerOff)
{
    Village v;
    v.woman(id(1), 40, "Papในรอบ");
    // A Pap exactly 5 years before `kDay` is still inside the interval, so she is dropped.
    v.pap(id(1), v.ago(5));
    v.woman(id(2), 40, "Papเก่า");
    v.pap(id(2), v.ago(5, 1));
    v.woman(id(3), 40, "ตรวจที่อื่น");
    v.papElsewhere(id(3), v.ago(3));
    v.woman(id(4), 40, "VIAไม่ได้ทำ");
    // A VIA with result "3" does not remove her, but results "1" and null do.
    v.via(id(4), v.ago(1), "3");
    v.woman(id(5), 40, "VIAทำแล้ว");
    v.via(id(5), v.ago(1), "1");
    v.woman(id(6), 40, "VIAไม่มีผล");
    v.via(id(6), v.ago(1), QVariant());
    v.woman(id(7), 40, "ไม่มีวันที่");
    // A Pap with an empty date removes no one.
    v.pap(id(7), QString(""));
    EXPECT_EQ(v.names(), (QStringList{"ไม่มีวันที่", "Papเก่า", "VIAไม่ได้ทำ"}));
    const auto rows = recallList(v.dm.main(), v.conditions);
    // `rows[1]` is "Papเก่า", the woman whose Pap is 5 years and 1 day old.
    const LastScreening last = lastScreening(rows[1]);
    EXPECT_EQ(last.date, kDay.addYears(-5).addDays(-1));
    EXPECT_EQ(last.kind, "Pap");
    EXPECT_EQ(last.place, "รพ.สต.บ้านใหม่");
    EXPECT_FALSE(lastScreening(rows[2]).date.isValid()); // a VIA not done is no screening
    // Column 7 of the recall texts holds the never-screened text for a woman with no counted
    // screening.
    EXPECT_EQ(recallTexts(rows[2], v.conditions, {}).value(7), "ไม่เคยตรวจ");
    v.conditions.years = 6;
    // With a 6-year interval, the Pap 5 years and 1 day old now counts, so that woman drops off.
    EXPECT_EQ(v.names(), (QStringList{"ไม่มีวันที่", "VIAไม่ได้ทำ"}));
}

TEST(Recall, AWomanWithoutANumberIsMatchedByHerOwnSmearsOnly)
{
    Village v;
    const QString hers = v.woman(QVariant(), 40, "ก-ไม่มีเลขตรวจแล้ว");
    v.woman(QString(""), 40, "ข-ไม่มีเลข");
    v.woman(QString(" "), 40, "ค-เลขว่าง");
    // Smears of other women without a number, and her own by her register number.
    v.pap(QVariant(), v.ago(1));
    v.pap(QString(""), v.ago(1));
    v.papElsewhere(QString(""), v.ago(1));
    v.via(QString(""), v.ago(1), "1");
    // Only this smear, tied by her register number, removes the woman who has no ID number.
    v.pap(QVariant(), v.ago(2), hers);
    // A blank or space-only ID matches none of the smears recorded under an empty ID.
    EXPECT_EQ(v.names(), (QStringList{"ข-ไม่มีเลข", "ค-เลขว่าง"}));
}

TEST(Recall, WalkedByVillageThenName)
{
    Village v;
    v.woman(id(1), 40, "ข", {}, {}, "510102", "1");
    v.woman(id(2), 40, "ก", {}, {}, "510102", "1");
    v.woman(id(3), 40, "ค", {}, {}, "510101", "2");
    v.woman(id(4), 40, "ง", {}, {}, "510101", "1");
    // Sorted by area code, then village number, then name.
    EXPECT_EQ(v.names(), (QStringList{"ง", "ค", "ก", "ข"}));
    const QByteArray csv = csvText(recallShown(recallList(v.dm.main(), v.conditions), v.conditions, {}));
    // The CSV header starts with the ID and register-number columns.
    EXPECT_TRUE(csv.startsWith("ID_NO,POP_NO,")) << csv.constData();
}
