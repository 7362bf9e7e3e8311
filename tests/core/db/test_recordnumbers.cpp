/*
 * Tests how record numbers are built: unit code, dash, zero-padded counter, dash, nine-character
 * stamp. The stamp is three base-62 parts for the machine, the folder and the clock. The counters
 * live in columns of pap_init. Each generator reads its counter, moves past numbers already stored
 * in its tables, and can save the new value. NumberRun hands out a series of such numbers inside
 * one transaction and writes the counter back only when finished. Unit adds helpers that read and
 * overwrite a counter column directly.
 */
#include "core/db/recordnumbers.h"
#include "core/error.h"

#include "support/coredata.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::db;

namespace {

const QDateTime kNow = test::CoreUnit::kNow;

// A registered unit S5063 whose stamps are fixed.
struct Unit : test::CoreUnit {
    // A column name cannot be bound as a parameter, so it is spliced into the SQL text. Callers
    // pass only fixed names.
    QString counter(const char *column)
    {
        return dm.main().scalar(QStringLiteral("SELECT %1 FROM pap_init").arg(QLatin1StringView(column))).toString();
    }
    // The UPDATE has no WHERE clause, so every row of pap_init gets the value.
    void setCounter(const char *column, const QString &value)
    {
        dm.ExecSql(QStringLiteral("UPDATE pap_init SET %1 = ?").arg(QLatin1StringView(column)), {value});
    }
};

} // namespace

TEST(RecordNumbers, PaddingAndBase62)
{
    EXPECT_EQ(PadLeft(QStringLiteral("42"), 8, u'0'), QStringLiteral("00000042"));
    // A value wider than the width comes back as eight zeros here. The counter wrap test below
    // depends on this.
    EXPECT_EQ(PadLeft(QStringLiteral("100000000"), 8, u'0'), QStringLiteral("00000000"));
    // Three base-62 digits, least significant first: 61 is "Z00" and 62 is "010". 62³ has no digit
    // below the third place, so it wraps to "000".
    EXPECT_EQ(EncodeLongInt(0), QStringLiteral("000"));
    EXPECT_EQ(EncodeLongInt(61), QStringLiteral("Z00"));
    EXPECT_EQ(EncodeLongInt(62), QStringLiteral("010"));
    EXPECT_EQ(EncodeLongInt(62 * 62 * 62), QStringLiteral("000"));
}

TEST(RecordNumbers, StampIsMachineFolderAndClock)
{
    Unit u;
    quint32 folderSum = 0;
    // The expected folder part is the sum of the path's UTF-16 code units, each times ten.
    for (QChar c : QStringLiteral("/opt/tavek/"))
        folderSum += c.unicode() * 10;
    const QString stamp = u.dm.numbers().GetTrNo();
    EXPECT_EQ(stamp, EncodeLongInt(123456u) + EncodeLongInt(folderSum) + EncodeLongInt(305140709u));
    // Three parts of three characters each make nine characters.
    EXPECT_EQ(stamp.size(), 9);
}

TEST(RecordNumbers, FirstNumberStartsTheCounterAndIsStored)
{
    Unit u;
    EXPECT_TRUE(u.counter("ACTIVITY_NO").isEmpty());
    // An empty counter starts at 1. The length adds up as 5 for the unit code, 1 dash, 8 digits, 1
    // dash and 9 stamp characters, giving 24.
    const QString n = u.dm.numbers().gen_trno();
    EXPECT_EQ(n, QStringLiteral("S5063-00000001-") + u.dm.numbers().GetTrNo());
    EXPECT_EQ(n.size(), 24);
    EXPECT_EQ(u.counter("ACTIVITY_NO"), QStringLiteral("00000001"));
}

TEST(RecordNumbers, ProbesSkipNumbersInUse)
{
    Unit u;
    // The counter is at 41 and number 42 is already in pap_tran, so the probe skips it and offers
    // 43.
    u.setCounter("PAP_NO", QStringLiteral("00000041"));
    const QString stamp = u.dm.numbers().GetTrNo();
    u.dm.ExecSql(QStringLiteral("INSERT INTO pap_tran (TR_NO) VALUES (?)"), {QStringLiteral("S5063-00000042-") + stamp});
    EXPECT_EQ(u.dm.numbers().gen_PAPno(false), QStringLiteral("S5063-00000043-") + stamp);
    // With false the counter is not saved, so the same number is offered again.
    EXPECT_EQ(u.dm.numbers().gen_PAPno(false), QStringLiteral("S5063-00000043-") + stamp); // not saved
    EXPECT_EQ(u.counter("PAP_NO"), QStringLiteral("00000041"));
    EXPECT_EQ(u.dm.numbers().gen_PAPno(true), QStringLiteral("S5063-00000043-") + stamp);
    EXPECT_EQ(u.counter("PAP_NO"), QStringLiteral("00000043"));

    // gen_trno probes all four of its tables
    u.setCounter("ACTIVITY_NO", QStringLiteral("00000010"));
    u.dm.ExecSql(QStringLiteral("INSERT INTO pap_lab_sub (TRAN_NO) VALUES (?)"), {QStringLiteral("S5063-00000011-") + stamp});
    u.dm.ExecSql(QStringLiteral("INSERT INTO refer_tran (TR_NO) VALUES (?)"), {QStringLiteral("S5063-00000012-") + stamp});
    u.dm.ExecSql(QStringLiteral("INSERT INTO pap_activity (TR_NO) VALUES (?)"), {QStringLiteral("S5063-00000013-") + stamp});
    EXPECT_EQ(u.dm.numbers().gen_trno(), QStringLiteral("S5063-00000014-") + stamp);
}

TEST(RecordNumbers, EveryGeneratorKeepsItsOwnCounter)
{
    Unit u;
    // Each generator is called twice on an empty counter. The second number being 00000002 shows
    // that no generator advances another's counter.
    RecordNumbers n = u.dm.numbers();
    const std::pair<std::function<QString()>, const char *> generators[] = {
        {[&] { return n.gen_PAP2no(true); }, "PAP2_NO"},   {[&] { return n.gen_colpono(true); }, "COLPO_NO"},
        {[&] { return n.gen_PoPno(); }, "POP_NO"},         {[&] { return n.gen_CYTOno(); }, "CYTO_NO"},
        {[&] { return n.gen_exportno(); }, "EXPORT_NO"},
    };
    for (const auto &[generate, column] : generators) {
        generate();
        EXPECT_EQ(generate().section(u'-', 1, 1), QStringLiteral("00000002")) << column;
        EXPECT_EQ(u.counter(column), QStringLiteral("00000002")) << column;
    }
}

TEST(RecordNumbers, CounterWrapsAndCodeCounterHasFourDigits)
{
    Unit u;
    // 99999999 + 1 = 100000000, which the eight-digit padding turns into 00000000.
    u.setCounter("CYTO_NO", QStringLiteral("99999999"));
    EXPECT_EQ(u.dm.numbers().gen_CYTOno().section(u'-', 1, 1), QStringLiteral("00000000"));
    // SET_CODE keeps four digits, so 0009 is followed by 0010.
    u.setCounter("SET_CODE", QStringLiteral("0009"));
    EXPECT_EQ(u.dm.numbers().gen_SET_CODE(), QStringLiteral("S5063-0010-") + u.dm.numbers().GetTrNo());
    EXPECT_EQ(u.counter("SET_CODE"), QStringLiteral("0010"));
}

TEST(RecordNumbers, ABadCounterProducesNoNumberAndChangesNothing)
{
    Unit u;
    // "12a" is not a number. The generator throws, and afterwards the counter is unchanged and no
    // transaction is left open.
    u.setCounter("POP_NO", QStringLiteral("12a"));
    EXPECT_THROW(u.dm.numbers().gen_PoPno(), Error);
    EXPECT_EQ(u.counter("POP_NO"), QStringLiteral("12a"));
    EXPECT_EQ(u.dm.main().transactionDepth(), 0);
}

// A run of numbers inside one transaction hands out what as many calls of the
// generator would, probes included, and leaves the counter where they would;
// a number not taken comes again.
TEST(RecordNumbers, ARunHandsOutWhatTheGeneratorWould)
{
    // Both units start the same way: counter at 41 and 43 already stored. So the separate calls
    // should give 42, 44 and 45.
    Unit each, run;
    for (Unit *u : {&each, &run}) {
        u->setCounter("POP_NO", QStringLiteral("00000041"));
        u->dm.ExecSql(QStringLiteral("INSERT INTO pop_tran (POP_NO) VALUES (?)"),
                      {QStringLiteral("S5063-00000043-") + u->dm.numbers().GetTrNo()});
    }
    QStringList byCall;
    for (int i = 0; i < 3; ++i)
        byCall << each.dm.numbers().gen_PoPno();

    QStringList byRun;
    {
        Transaction tx(run.dm.main());
        // The run starts from the stored counter. take() hands out a number and counts it as used
        // at once, while next() only offers one until taken() is called.
        NumberRun numbers(run.dm.numbers(), "POP_NO");
        byRun << numbers.take();
        const QString offered = numbers.next();
        EXPECT_EQ(numbers.next(), offered); // not taken: offered again
        numbers.taken();
        byRun << offered << numbers.take();
        // Nothing is written back before finish(), so other readers see 41 until then.
        EXPECT_EQ(run.counter("POP_NO"), QStringLiteral("00000041")); // written only by finish
        numbers.finish();
        tx.commit();
    }
    EXPECT_EQ(byRun, byCall);
    EXPECT_EQ(byRun.value(1).section(u'-', 1, 1), QStringLiteral("00000044")); // 43 is in use
    EXPECT_EQ(run.counter("POP_NO"), each.counter("POP_NO"));
    // The last number handed out was 45, and finish() stores it.
    EXPECT_EQ(run.counter("POP_NO"), QStringLiteral("00000045"));
}

// The system's stamp clock: the local time of the current second, as the
// stamp shows it (its conversion to local time is made once a second).
TEST(RecordNumbers, TheSystemClockIsTheLocalTimeToTheSecond)
{
    // Each reading is compared with the time just before and just after it, so crossing into a new
    // second is not a failure. The 400 ms pauses put the three readings at different points within
    // a second, which would expose a stale cached second.
    const auto clock = StampInputs::system().clock;
    for (int i = 0; i < 3; ++i) {
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime stamp = clock();
        const QDateTime after = QDateTime::currentDateTime();
        EXPECT_EQ(stamp.timeSpec(), Qt::LocalTime);
        const QString shown = stamp.toString(QStringLiteral("MMddHHmmss"));
        EXPECT_TRUE(shown == before.toString(QStringLiteral("MMddHHmmss")) || shown == after.toString(QStringLiteral("MMddHHmmss")))
            << shown.toStdString();
        QThread::msleep(400);
    }
}

// The stamp's time part is the clock's MMddHHmmss read as a number (worked out
// digit by digit); a clock without a valid time gives the fixed 12345678.
TEST(RecordNumbers, StampTimeIsTheClocksMonthToSecondAsANumber)
{
    test::CoreUnit u;
    // Only MMddHHmmss matters, so the year never enters the number. For example, 2010-01-01 00:00
    // gives "0101000000", which is 101000000. The two invalid values, an empty QDateTime and the
    // 30th of February, give no digits and so take the fixed 12345678.
    const QDateTime clocks[] = {QDateTime(QDate(2010, 1, 1), QTime(0, 0)),      QDateTime(QDate(2553, 12, 31), QTime(23, 59, 59)),
                                QDateTime(QDate(2012, 2, 29), QTime(9, 5, 7)),  QDateTime(QDate(2010, 10, 9), QTime(10, 0, 1)),
                                QDateTime(),                                     QDateTime(QDate(2010, 2, 30), QTime(1, 2))};
    for (const QDateTime &clock : clocks) {
        Database &db = u.dm.main();
        // The machine and folder parts are fixed, so only the last three characters depend on the
        // clock.
        const RecordNumbers numbers(db, QStringLiteral("S5063"), StampInputs{[clock] { return clock; }, 7, QStringLiteral("/x/")});
        bool ok = false;
        quint32 time = clock.toString(QStringLiteral("MMddHHmmss")).toUInt(&ok);
        if (!ok)
            time = 12345678;
        EXPECT_EQ(numbers.GetTrNo().right(3), EncodeLongInt(time)) << clock.toString().toStdString();
    }
}
