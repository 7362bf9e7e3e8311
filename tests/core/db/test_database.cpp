#include "core/db/database.h"
#include "core/db/busytimeout.h"

#include <QCollator>
#include <QElapsedTimer>
#include <QLocale>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace tavek::db;

namespace {

struct Scratch {
    QTemporaryDir dir;
    Database db{dir.filePath(QStringLiteral("t.db")), Database::Mode::Create};
    Scratch() { db.exec(QStringLiteral("CREATE TABLE t (a TEXT)")); }
    int rows() { return db.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(); }
};

} // namespace

TEST(Transaction, RollsBackWhenLeftWithoutCommit)
{
    Scratch s;
    try {
        Transaction tx(s.db);
        s.db.exec(QStringLiteral("INSERT INTO t VALUES ('x')"));
        s.db.exec(QStringLiteral("INSERT INTO no_such_table VALUES (1)"));
        tx.commit();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("no_such_table")));
    }
    EXPECT_EQ(s.rows(), 0);
    EXPECT_EQ(s.db.transactionDepth(), 0);
}

// An export reads through the page cache and leaves the file mapped again
// after it, also when it fails inside its transaction.
TEST(Database, UnmappedReadsLastTheirScopeAndRestoreTheMapping)
{
    Scratch s;
    const auto mapped = [&] { return s.db.scalar(QStringLiteral("PRAGMA mmap_size")).toLongLong(); };
    const qint64 before = mapped();
    ASSERT_GT(before, 0);
    try {
        UnmappedReads unmapped(s.db);
        Transaction tx(s.db);
        s.db.exec(QStringLiteral("INSERT INTO t VALUES ('x')"));
        EXPECT_EQ(mapped(), 0);
        EXPECT_EQ(s.rows(), 1);
        s.db.exec(QStringLiteral("INSERT INTO no_such_table VALUES (1)"));
        tx.commit();
    } catch (const DbError &) {
    }
    EXPECT_EQ(mapped(), before);
    EXPECT_EQ(s.rows(), 0);
}

TEST(Transaction, InnerFailureUndoesOnlyTheInnerPart)
{
    Scratch s;
    {
        Transaction outer(s.db);
        s.db.exec(QStringLiteral("INSERT INTO t VALUES ('kept')"));
        {
            Transaction inner(s.db);
            s.db.exec(QStringLiteral("INSERT INTO t VALUES ('undone')"));
        }
        outer.commit();
    }
    EXPECT_EQ(s.db.scalar(QStringLiteral("SELECT group_concat(a) FROM t")).toString(), QStringLiteral("kept"));
}

TEST(Database, ThaiCollationSortsByThaiDictionaryOrder)
{
    Scratch s;
    // Leading vowels sort under their consonant: เกศ comes between กมล and ขวัญ.
    for (const char *name : {"ขวัญ", "เกศ", "กมล"})
        s.db.exec(QStringLiteral("INSERT INTO t VALUES (?)"), {QString::fromUtf8(name)});
    QSqlQuery q = s.db.exec(QStringLiteral("SELECT a FROM t ORDER BY a COLLATE THAI"));
    QStringList order;
    while (q.next())
        order << q.value(0).toString();
    EXPECT_EQ(order, (QStringList{QStringLiteral("กมล"), QStringLiteral("เกศ"), QStringLiteral("ขวัญ")}));
}

// The collation reads the stored UTF-8 through ICU itself; every pair of
// texts compares as QCollator's Thai order (numbers by value) compares them:
// leading vowels, tone marks, digits, Latin case, punctuation, spaces, the
// empty text, canonically equal spellings and bytes that are no UTF-8.
TEST(Database, ThaiCollationComparesEveryPairAsQCollatorDoes)
{
    Scratch s;
    const char *const texts[] = {"", " ", "ก", "กมล", "เกศ", "ไก่", "ก้อย", "ก๋วย", "แก้ว", "โกวิท", "ใจ", "ฤดี", "ฦ", "น้ำ", "นำ", "ศรี",
                                 "สมศรี", "สมศรี1", "สมศรี2", "สมศรี10", "สม ศรี", "สม-ศรี", "สมศรี ", "ขวัญ", "ๆ", "ก์", "กั้น", "กั่น",
                                 "บ้าน 9", "บ้าน 10", "บ้าน 010", "Anna", "anna", "ANNA", "Ánna", "A\u0301nna", "Mary-Ann", "Mary Ann",
                                 "MaryAnn", "o'neil", "ONeil", "9", "10", "010", "1.5", "-", "_", "%", "นางสาว", "น.ส.", "ด.ญ.", "๑๒", "12",
                                 "ปิ่น", "ปิน", "ปิ้น", "เ", "แ", "ะ", "ั"};
    for (const char *text : texts)
        s.db.exec(QStringLiteral("INSERT INTO t VALUES (?)"), {QString::fromUtf8(text)});
    s.db.exec(QStringLiteral("INSERT INTO t VALUES (CAST(X'61C328' AS TEXT)), (CAST(X'E0B8FF' AS TEXT))")); // no UTF-8
    QCollator collator{QLocale(QLocale::Thai, QLocale::Thailand)};
    collator.setNumericMode(true);
    QSqlQuery q = s.db.exec(QStringLiteral("SELECT x.a, y.a, CASE WHEN x.a < y.a COLLATE THAI THEN -1 WHEN x.a = y.a COLLATE THAI THEN 0 "
                                           "ELSE 1 END FROM t x, t y"));
    int pairs = 0;
    while (q.next()) {
        const QString a = q.value(0).toString(), b = q.value(1).toString();
        const int expected = collator.compare(a, b);
        EXPECT_EQ(q.value(2).toInt(), (expected > 0) - (expected < 0)) << a.toStdString() << " | " << b.toStdString();
        ++pairs;
    }
    EXPECT_EQ(pairs, int((std::size(texts) + 2) * (std::size(texts) + 2)));
}

TEST(Database, ValuesAreBoundNeverSpliced)
{
    Scratch s;
    const QString hostile = QStringLiteral("O'Brien'); DROP TABLE t; --");
    s.db.exec(QStringLiteral("INSERT INTO t VALUES (?)"), {hostile});
    EXPECT_EQ(s.db.scalar(QStringLiteral("SELECT a FROM t WHERE a = ?"), {hostile}).toString(), hostile);
    s.db.exec(QStringLiteral("INSERT INTO t VALUES ('100%'), ('1000')"));
    EXPECT_EQ(s.db.scalar(QStringLiteral("SELECT group_concat(a) FROM t WHERE a LIKE ? || '%' ESCAPE '\\'"),
                          {likeEscaped(QStringLiteral("100%"))})
                  .toString(),
              QStringLiteral("100%"));
}

TEST(Database, AFileThatIsNotADatabaseIsRefusedAndLeftAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pap.db"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray junk(4096, 'x');
    f.write(junk);
    f.close();
    try {
        Database db(path, Database::Mode::OpenExisting);
        FAIL() << "opened a file that is not a database";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), junk);
}

// Another program holding the write lock: the open waits its busy timeout (five
// seconds in the program, a fifth of a second here) and then says the database
// is busy, not that the file is no database.
TEST(Database, ADatabaseLockedByAnotherWriterIsBusyAfterAWait)
{
    EXPECT_EQ(busyTimeout(), std::chrono::milliseconds(5000));
    const BusyTimeoutScope shortWait(std::chrono::milliseconds(200));
    Scratch s;
    const QString path = s.db.path();
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QElapsedTimer waited;
    waited.start();
    try {
        Database db(path, Database::Mode::OpenExisting);
        ADD_FAILURE() << "opened a locked database";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ถูกใช้งานโดยโปรแกรมอื่น"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("ไม่ใช่ฐานข้อมูล"))) << e.message().toStdString();
    }
    EXPECT_GE(waited.elapsed(), 150);
    // A write on an open connection says the same.
    EXPECT_THROW(
        {
            try {
                s.db.exec(QStringLiteral("INSERT INTO t VALUES ('x')"));
            } catch (const DbError &e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("ถูกใช้งานโดยโปรแกรมอื่น"))) << e.message().toStdString();
                throw;
            }
        },
        DbError);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(s.rows(), 0);
}

// The stored key orders (first, last) byte by byte exactly as the THAI
// collation orders the first names, then the last names: leading vowels,
// tone marks, numbers by value, a first name that begins another, empty names.
TEST(Database, TheStoredNameKeyOrdersAsTheThaiCollation)
{
    Scratch s;
    s.db.exec(QStringLiteral("CREATE TABLE p (f TEXT, l TEXT, k TEXT)"));
    const std::pair<const char *, const char *> names[] = {
        {"เกศ", "ใจดี"}, {"กมล", "สุข"}, {"ไก่", "ก"}, {"ก้อย", "แก้ว"}, {"ก๋วย", "น้ำ"}, {"แก้ว", "นำ"},
        {"โกวิท", "ศรี"}, {"ใจ", "บ้าน 10"}, {"ใจ", "บ้าน 9"}, {"ฤดี", ""}, {"น้ำ", "Anna"}, {"นำ", "anna"},
        {"ศรี", "สมศรี"}, {"ศรีสม", "ก"}, {"สมศรี", "ขวัญ"}, {"Anna", "ข"}, {"anna", "ก"}, {"", "ก"}, {"กมล", "กมล"},
        {"กมล", ""}, {"กม", "ฮ"}, {"บ้าน 10", "ก"}, {"บ้าน 9", "ก"},
    };
    for (const auto &[first, last] : names) {
        const QString f = QString::fromUtf8(first), l = QString::fromUtf8(last);
        s.db.exec(QStringLiteral("INSERT INTO p VALUES (?, ?, ?)"), {f, l, thaiSortKey(f, l)});
    }
    auto order = [&](const QString &by) {
        QSqlQuery q = s.db.exec(QStringLiteral("SELECT f || '|' || l FROM p ORDER BY ") + by);
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString();
        return rows;
    };
    const QStringList byCollation = order(QStringLiteral("f COLLATE THAI, l COLLATE THAI"));
    EXPECT_EQ(order(QStringLiteral("k")), byCollation);
    EXPECT_EQ(byCollation.first(), QStringLiteral("|ก"));
    // The SQL function gives the same key as the program.
    EXPECT_EQ(s.db.scalar(QStringLiteral("SELECT count(*) FROM p WHERE k <> thai_sort_key(f, l)")).toInt(), 0);
}
