#include "core/db/parallelreads.h"
#include "core/db/database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

using namespace tavek::db;

namespace {

struct Numbers {
    QTemporaryDir dir;
    Database db{dir.filePath(QStringLiteral("n.db")), Database::Mode::Create};
    Numbers()
    {
        db.exec(QStringLiteral("CREATE TABLE n (v INTEGER)"));
        db.exec(QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 100) INSERT INTO n SELECT i FROM c"));
    }
    qint64 sum(Database &c, int from, int to)
    {
        return c.scalar(QStringLiteral("SELECT COALESCE(SUM(v), 0) FROM n WHERE v BETWEEN ? AND ?"), {from, to}).toLongLong();
    }
};

// Whether `flag` is set within a few seconds.
bool waitFor(const std::atomic<bool> &flag)
{
    for (int i = 0; i < 500 && !flag; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return flag;
}

} // namespace

// Every read runs once with its own result; two of them run at the same time,
// each on a connection of its own, the second read-only on the same file.
TEST(ParallelReads, EachReadOnceOnConnectionsOfTheirOwn)
{
    Numbers n;
    if (parallelReadConnections(n.db) < 2)
        GTEST_SKIP() << "one processor: every read runs on the caller's connection";
    std::atomic<bool> firstBegun{false}, secondBegun{false};
    std::atomic<bool> firstSawSecond{false}, secondSawFirst{false};
    std::vector<qint64> sums(6, -1);
    std::vector<Database *> ranOn(6, nullptr);
    std::vector<std::function<void(Database &)>> reads;
    reads.push_back([&](Database &c) {
        firstBegun = true;
        firstSawSecond = waitFor(secondBegun);
        ranOn[0] = &c;
        sums[0] = n.sum(c, 1, 10);
    });
    reads.push_back([&](Database &c) {
        secondBegun = true;
        secondSawFirst = waitFor(firstBegun);
        ranOn[1] = &c;
        sums[1] = n.sum(c, 11, 20);
    });
    for (int i = 2; i < 6; ++i)
        reads.push_back([&, i](Database &c) {
            ranOn[size_t(i)] = &c;
            sums[size_t(i)] = n.sum(c, i * 10 + 1, i * 10 + 10);
        });
    readInParallel(n.db, reads);
    EXPECT_TRUE(firstSawSecond);
    EXPECT_TRUE(secondSawFirst);
    EXPECT_NE(ranOn[0], ranOn[1]);
    EXPECT_TRUE(ranOn[0] == &n.db || ranOn[1] == &n.db);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(sums[size_t(i)], (i * 10 + 1 + i * 10 + 10) * 5) << i;
}

// Inside a transaction every read runs on the caller's connection and sees
// what the transaction wrote and has not committed.
TEST(ParallelReads, InATransactionOnTheCallersConnection)
{
    Numbers n;
    Transaction tx(n.db);
    n.db.exec(QStringLiteral("INSERT INTO n VALUES (1000)"));
    EXPECT_EQ(parallelReadConnections(n.db), 1);
    std::set<Database *> connections;
    std::vector<qint64> sums(4, -1);
    std::vector<std::function<void(Database &)>> reads;
    for (int i = 0; i < 4; ++i)
        reads.push_back([&, i](Database &c) {
            connections.insert(&c);
            sums[size_t(i)] = n.sum(c, 1, 1000);
        });
    readInParallel(n.db, reads);
    EXPECT_EQ(connections, std::set<Database *>{&n.db});
    for (qint64 sum : sums)
        EXPECT_EQ(sum, 5050 + 1000);
}

// A read that fails is reported once every read has ended; the others still
// give their results.
TEST(ParallelReads, AFailedReadIsRethrownAfterTheOthers)
{
    Numbers n;
    std::vector<qint64> sums(3, -1);
    std::vector<std::function<void(Database &)>> reads = {
        [&](Database &c) { sums[0] = n.sum(c, 1, 50); },
        [&](Database &c) { c.exec(QStringLiteral("SELECT no_such_column FROM n")); },
        [&](Database &c) { sums[2] = n.sum(c, 51, 100); },
    };
    EXPECT_THROW(readInParallel(n.db, reads), DbError);
    EXPECT_EQ(sums[0], 1275);
    EXPECT_EQ(sums[2], 3775);
}

// A read-only connection reads the file and refuses to write it; a missing
// file is refused as with OpenExisting.
TEST(ParallelReads, ReadOnlyConnection)
{
    Numbers n;
    Database reader(n.db.path(), Database::Mode::ReadOnly);
    EXPECT_EQ(n.sum(reader, 1, 100), 5050);
    EXPECT_THROW(reader.exec(QStringLiteral("INSERT INTO n VALUES (1)")), DbError);
    EXPECT_EQ(n.sum(n.db, 1, 100), 5050);
    EXPECT_THROW(Database(n.dir.filePath(QStringLiteral("none.db")), Database::Mode::ReadOnly), DbError);
}
