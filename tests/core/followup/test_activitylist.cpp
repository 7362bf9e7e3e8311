#include "core/app/datamod.h"
#include "core/followup/activitylist.h"
#include "core/followup/followrecord.h"

#include "support/scriptedservices.h"
#include "support/testdata.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tavek;

namespace {

const QString kWoman = QStringLiteral("1101700203476");

// The messages with their titles, as the list says them.
struct Screen : test::ScriptedServices {
    QStringList titles;
    void message(const QString &title, const QString &text, Colour colour) override
    {
        titles << title;
        ScriptedServices::message(title, text, colour);
    }
};

// Her Pap smear (read abnormal, Pap number "53-001"), a referral of hers and a
// received record of hers.
struct Unit : test::RegisteredUnit {
    Screen screen;
    ActivityList list{dm, screen};
    Unit()
    {
        dm.ExecSql("INSERT INTO pap_tran (TR_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, BIRTH_YEAR, BIRTH_STRING, OBTAIN_DATE, "
                   "HOSPITAL_CODE, HOSPITAL_NAME, PAP_NO) VALUES ('PAP-1', ?, 'นาง', 'สมศรี', 'ใจดี', '2510', '- - 2510', "
                   "'2009-01-10 00:00:00', ?, 'รพ.สต.', '53-001')",
                   {kWoman, dm.values().org_code});
        dm.ExecSql("INSERT INTO pap_lab (TR_NO, TRAN_NO, CATE_200) VALUES ('PAP-1', 'C-1', 'Y')");
        dm.ExecSql("INSERT INTO pap_activity (TR_NO, ID_NO, FIRST_NAME, LAST_NAME, FOLLOW_TYPE, HOS_FLAG, TR_DATE, REFER_DATE, "
                   "REFER_HOSPITAL_NAME, HOSPITAL_CODE) VALUES ('ACT-R', ?, 'สมศรี', 'ใจดี', 'R', 'N', '2009-03-01 00:00:00', "
                   "'2009-03-01 00:00:00', 'รพ.ลำพูน', 'S5063'), ('ACT-G', ?, 'สมศรี', 'ใจดี', 'G', 'H', '2009-04-01 00:00:00', "
                   "'2009-03-30 00:00:00', 'รพ.สต.', 'S5063')",
                   {kWoman, kWoman});
    }
    int rowOf(const QString &trNo) const
    {
        for (size_t r = 0; r < list.rows().size(); ++r)
            if (list.rows()[r].trNo == trNo)
                return int(r);
        return -1;
    }
    int count(const char *sql) { return dm.main().scalar(QString::fromLatin1(sql)).toInt(); }
};

} // namespace

// Without a woman every button is refused with one message and nothing is
// started; with her, only her referral and follow-up rows may be edited or
// deleted, each refusal under its button's title.
TEST(ActivityList, ButtonsAreRefusedWithoutAWomanOrARowOfHers)
{
    Unit u;
    FollowRecord record(u.dm, u.screen, FollowRecord::Side::Sending);
    EXPECT_FALSE(u.list.startReferral(record));
    EXPECT_FALSE(u.list.editRow(0, record));
    EXPECT_FALSE(u.list.removeRow(0, record));
    EXPECT_FALSE(u.list.printedHistory(QDateTime::currentDateTime()).has_value());
    EXPECT_EQ(u.screen.shown, QStringList(4, ActivityList::kNoWoman));
    EXPECT_EQ(u.screen.titles, QStringList(4, ActivityList::kAddTitle));
    EXPECT_TRUE(record.text("ID_NO").isEmpty());

    u.screen.shown.clear();
    u.screen.titles.clear();
    u.list.loadNumber(kWoman);
    ASSERT_EQ(u.list.rows().size(), 3u);
    EXPECT_EQ(u.list.woman()->fullName().trimmed(), QStringLiteral("นางสมศรี ใจดี"));
    const int smear = u.rowOf(QStringLiteral("PAP-1"));
    const int received = u.rowOf(QStringLiteral("ACT-G")); // the receiving side's: not edited here
    for (int row : {smear, received, -1, 3}) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(u.list.editRow(row, record));
        EXPECT_FALSE(u.list.removeRow(row, record));
    }
    EXPECT_EQ(u.screen.shown, QStringList(8, ActivityList::kChooseRow));
    EXPECT_EQ(u.screen.titles.count(ActivityList::kEditTitle), 4);
    EXPECT_EQ(u.screen.titles.count(ActivityList::kDeleteTitle), 4);
    EXPECT_FALSE(record.loaded());
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_activity"), 2);
}

// Edit loads her referral in edit; Delete asks (naming the row) and deletes
// only when answered yes, the list read again.
TEST(ActivityList, EditAndDeleteTakeTheChosenReferral)
{
    Unit u;
    u.list.loadNumber(kWoman);
    const int referral = u.rowOf(QStringLiteral("ACT-R"));
    ASSERT_GE(referral, 0);
    {
        FollowRecord record(u.dm, u.screen, FollowRecord::Side::Sending);
        ASSERT_TRUE(u.list.editRow(referral, record));
        EXPECT_EQ(record.text("TR_NO"), QStringLiteral("ACT-R"));
        EXPECT_TRUE(record.editing());
        record.cancel();
    }
    {
        u.screen.answer = false;
        FollowRecord record(u.dm, u.screen, FollowRecord::Side::Sending);
        EXPECT_FALSE(u.list.removeRow(referral, record));
        ASSERT_EQ(u.screen.asked.size(), 1);
        EXPECT_TRUE(u.screen.asked[0].contains(QStringLiteral("ส่งต่อผู้ป่วยไปสถานพยาบาลอื่น"))) << u.screen.asked[0].toStdString();
        EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_activity WHERE TR_NO = 'ACT-R'"), 1);
    }
    {
        u.screen.answer = true;
        FollowRecord record(u.dm, u.screen, FollowRecord::Side::Sending);
        EXPECT_TRUE(u.list.removeRow(referral, record));
        EXPECT_EQ(u.count("SELECT COUNT(*) FROM pap_activity WHERE TR_NO = 'ACT-R'"), 0);
        EXPECT_EQ(u.list.rows().size(), 2u);
        EXPECT_EQ(u.rowOf(QStringLiteral("ACT-R")), -1);
    }
}

// Add starts a referral of hers; once saved, a woman without a number is
// shown through the new record, a woman with one keeps her list.
TEST(ActivityList, ANewReferralIsStartedForHerAndFollowedWhenSaved)
{
    Unit u;
    u.list.loadNumber(kWoman);
    FollowRecord record(u.dm, u.screen, FollowRecord::Side::Sending);
    ASSERT_TRUE(u.list.startReferral(record));
    EXPECT_EQ(record.text("ID_NO"), kWoman);
    EXPECT_EQ(record.text("FOLLOW_TYPE"), QStringLiteral("R"));
    u.dm.ExecSql("INSERT INTO pap_activity (TR_NO, ID_NO, FIRST_NAME, FOLLOW_TYPE, TR_DATE) "
                 "VALUES ('ACT-2', ?, 'สมศรี', 'R', '2010-03-05 00:00:00')",
                 {kWoman});
    u.list.referralSaved(QStringLiteral("ACT-2"));
    EXPECT_EQ(u.list.rows().size(), 4u);
    EXPECT_TRUE(u.list.ownTrNo().isEmpty());

    // Without a number she has only the record the list was opened from.
    u.dm.ExecSql("INSERT INTO pap_activity (TR_NO, FIRST_NAME, LAST_NAME, FOLLOW_TYPE, TR_DATE) "
                 "VALUES ('ACT-3', 'มาลี', 'ไม่มีเลข', 'R', '2010-03-05 00:00:00')");
    ActivityWoman withoutNumber;
    withoutNumber.titleName = QStringLiteral("นาง");
    withoutNumber.firstName = QStringLiteral("มาลี");
    withoutNumber.lastName = QStringLiteral("ไม่มีเลข");
    u.list.loadWoman(withoutNumber);
    EXPECT_TRUE(u.list.rows().empty());
    u.list.referralSaved(QStringLiteral("ACT-3"));
    EXPECT_EQ(u.list.ownTrNo(), QStringLiteral("ACT-3"));
    ASSERT_EQ(u.list.rows().size(), 1u);
    EXPECT_EQ(u.list.rows()[0].trNo, QStringLiteral("ACT-3"));
}

// "Ref.Pap No": the one abnormal smear of the number is taken without the
// look-up; otherwise the look-up is offered its conditions, and a smear picked
// there without her number shows the woman it names.
TEST(ActivityList, PapNumberTakesOneSmearOrWhatTheLookUpGives)
{
    Unit u;
    int offered = 0;
    const auto none = [&](const PapLookupConditions &) {
        ++offered;
        return ActivityList::PickedSmear{};
    };
    EXPECT_TRUE(u.list.takePapNumber(QStringLiteral("53-001"), none));
    EXPECT_EQ(offered, 0);
    EXPECT_EQ(u.list.woman()->idNo, kWoman);
    EXPECT_EQ(u.list.rows().size(), 3u);

    ActivityList other(u.dm, u.screen);
    EXPECT_FALSE(other.takePapNumber(QStringLiteral("99-"), none));
    EXPECT_EQ(offered, 1);
    EXPECT_FALSE(other.woman().has_value());

    u.dm.ExecSql("INSERT INTO pap_tran (TR_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, BIRTH_YEAR, BIRTH_STRING, OBTAIN_DATE) "
                 "VALUES ('PAP-X', 'น.ส.', 'มาลี', 'ไม่มีเลข', '2520', '- - 2520', '2009-05-01 00:00:00')");
    EXPECT_TRUE(other.takePapNumber(QStringLiteral("99-"), [](const PapLookupConditions &) {
        return ActivityList::PickedSmear{QStringLiteral("PAP-X"), QString()};
    }));
    ASSERT_TRUE(other.woman().has_value());
    EXPECT_TRUE(other.woman()->idNo.isEmpty());
    EXPECT_EQ(other.woman()->fullName().trimmed(), QStringLiteral("น.ส.มาลี ไม่มีเลข"));
    EXPECT_EQ(other.woman()->birthYear, QStringLiteral("2520"));
    EXPECT_TRUE(other.woman()->age.isEmpty());
    EXPECT_EQ(other.ownTrNo(), QStringLiteral("PAP-X"));
    ASSERT_EQ(other.rows().size(), 1u);
    EXPECT_EQ(other.rows()[0].trNo, QStringLiteral("PAP-X"));
}

// The photographs of a VIA row: none for another kind of row, a message for a
// screening without a first photograph, and only plain names of the Image folder.
TEST(ActivityList, PhotographsOfAViaRow)
{
    Unit u;
    u.dm.ExecSql("INSERT INTO via_tran (TR_NO, ID_NO, FIRST_NAME, TR_DATE, IMG1, IMG2, IMG3, IMG4) VALUES "
                 "('VIA-1', ?, 'สมศรี', '2010-01-01 00:00:00', 'VIA-1_1.jpeg', NULL, '../pap.db', 'VIA-1_4.jpeg'), "
                 "('VIA-2', ?, 'สมศรี', '2010-01-02 00:00:00', NULL, 'VIA-2_2.jpeg', NULL, NULL)",
                 {kWoman, kWoman});
    u.list.loadNumber(kWoman);
    EXPECT_FALSE(u.list.photographs(u.rowOf(QStringLiteral("PAP-1"))).has_value());
    EXPECT_FALSE(u.list.photographs(99).has_value());
    EXPECT_TRUE(u.screen.shown.isEmpty());

    EXPECT_FALSE(u.list.photographs(u.rowOf(QStringLiteral("VIA-2"))).has_value());
    EXPECT_EQ(u.screen.shown, QStringList{ActivityList::kNoPhotos});
    EXPECT_EQ(u.screen.titles, QStringList{ActivityList::kPhotosTitle});

    const auto paths = u.list.photographs(u.rowOf(QStringLiteral("VIA-1")));
    ASSERT_TRUE(paths.has_value());
    const QDir images(u.dm.folder().imageFolder());
    EXPECT_EQ(*paths, (QStringList{images.filePath(QStringLiteral("VIA-1_1.jpeg")), images.filePath(QStringLiteral("VIA-1_4.jpeg"))}));
}
