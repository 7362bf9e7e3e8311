#include "core/db/nativestatement.h"
#include "core/db/busytimeout.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavek::db;

namespace {

struct Scratch {
    QTemporaryDir dir;
    Database db{dir.filePath(QStringLiteral("t.db")), Database::Mode::Create};
    // Columns of every affinity the schema uses, and none.
    Scratch() { db.exec(QStringLiteral("CREATE TABLE t (k INTEGER, a TEXT, b REAL, c INTEGER, d)")); }
    // Every stored value with its storage class, one row per key.
    QString stored(int key)
    {
        return db
            .scalar(QStringLiteral("SELECT typeof(a) || ':' || quote(a) || ' ' || typeof(b) || ':' || quote(b) || ' ' || "
                                   "typeof(c) || ':' || quote(c) || ' ' || typeof(d) || ':' || quote(d) FROM t WHERE k = ?"),
                    {key})
            .toString();
    }
};

} // namespace

// A value bound through a NativeStatement is stored exactly as QSqlQuery stores it,
// in a text, a real, an integer and an untyped column.
TEST(NativeStatement, StoresEveryValueAsQSqlQueryStoresIt)
{
    const QList<QVariant> values = {
        QVariant(),
        QVariant(QMetaType(QMetaType::QString)), // a text of no value: NULL
        QVariant(QString()),                     // a null text: NULL too
        QString(QLatin1String("")),              // an empty text
        QStringLiteral("สมศรี ใจดี"),
        QStringLiteral("0012"),
        QStringLiteral("12.50"),
        QStringLiteral("O'Brien'); DROP TABLE t; --"),
        12.5,
        40.0,
        qlonglong(9007199254740993LL),
        7,
        true,
        uint(4000000000u),
        QDateTime(QDate(2024, 2, 29), QTime(9, 30, 5)),
        QDateTime(),                  // invalid: NULL
        QDate(2567, 1, 31),
        QByteArray("\x00\x01x", 3),
    };
    Scratch s;
    QSqlQuery viaQt = s.db.prepare(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?, ?)"));
    NativeStatement direct(s.db, QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?, ?)"));
    for (int i = 0; i < values.size(); ++i) {
        viaQt.addBindValue(2 * i);
        direct.bind(0, 2 * i + 1);
        for (int c = 1; c <= 4; ++c) {
            viaQt.addBindValue(values[i]);
            direct.bind(c, values[i]);
        }
        Database::run(viaQt);
        direct.run();
    }
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(s.stored(2 * i + 1), s.stored(2 * i)) << "value " << i << ": " << values[i].toString().toStdString();
}

TEST(NativeStatement, ReadsRowsAndRunsAgainWithNewValues)
{
    Scratch s;
    s.db.exec(QStringLiteral("INSERT INTO t (k, a, b, c) VALUES (1, 'กมล', 1.5, 3), (2, NULL, NULL, NULL), (2, 'x', 2, 4)"));
    NativeStatement q(s.db, QStringLiteral("SELECT a, b, c FROM t WHERE k = ? ORDER BY rowid"));
    q.bind(0, 1);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0), QVariant(QStringLiteral("กมล")));
    EXPECT_EQ(q.value(1), QVariant(1.5));
    EXPECT_EQ(q.value(2), QVariant(qlonglong(3)));
    EXPECT_FALSE(q.next()); // and ready again
    q.bind(0, 2);
    ASSERT_TRUE(q.next());
    EXPECT_FALSE(q.value(0).isValid());
    q.reset(); // the second row left unread
    EXPECT_TRUE(q.exists());
    q.bind(0, 3);
    EXPECT_FALSE(q.exists());
}

TEST(NativeStatement, FailuresAreReportedAndTheStatementRunsAgain)
{
    Scratch s;
    EXPECT_THROW(NativeStatement(s.db, QStringLiteral("SELECT * FROM no_such_table")), DbError);
    s.db.exec(QStringLiteral("CREATE TABLE u (a TEXT NOT NULL)"));
    NativeStatement insert(s.db, QStringLiteral("INSERT INTO u VALUES (?)"));
    insert.bind(0, QVariant());
    try {
        insert.run();
        ADD_FAILURE() << "a NULL was stored in a NOT NULL column";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NOT NULL"))) << e.message().toStdString();
    }
    insert.bind(0, QStringLiteral("ok"));
    insert.run();
    EXPECT_EQ(s.db.scalar(QStringLiteral("SELECT group_concat(a) FROM u")).toString(), QStringLiteral("ok"));
}

// Many look-ups under one shared lock: another connection's write cannot
// commit while it lasts, and it leaves no transaction behind.
TEST(ReadSnapshot, HoldsOneSharedLockForItsReadsAndEndsIt)
{
    Scratch s;
    s.db.exec(QStringLiteral("INSERT INTO t (k) VALUES (1)"));
    const BusyTimeoutScope quick(std::chrono::milliseconds(50));
    Database other(s.db.path(), Database::Mode::OpenExisting);
    {
        const ReadSnapshot snapshot(s.db);
        NativeStatement q(s.db, QStringLiteral("SELECT count(*) FROM t"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0), QVariant(qlonglong(1)));
        q.reset();
        EXPECT_THROW(other.exec(QStringLiteral("INSERT INTO t (k) VALUES (2)")), DbError);
        EXPECT_EQ(s.db.transactionDepth(), 1);
    }
    EXPECT_EQ(s.db.transactionDepth(), 0);
    other.exec(QStringLiteral("INSERT INTO t (k) VALUES (2)"));
    Transaction write(s.db); // nothing was left open
    s.db.exec(QStringLiteral("INSERT INTO t (k) VALUES (3)"));
    write.commit();
    EXPECT_EQ(s.db.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 3);
}
