/*
 * Checks the paged lookup model and the prefix-range helpers against a scratch SQLite file.
 * Numbered fills a thousand-row table and builds LookupQuery values whose row statement sorts by a
 * chosen column and whose count statement can be swapped for one that cannot run. The model tests
 * compare the rows the model has fetched so far with a plain read of the same column. The prefix
 * tests check the case spellings prefixSpellings returns, and check that the condition from
 * prefixCondition finds what an escaped LIKE finds while SQLite answers it with ranges of the
 * column's index.
 */
#include "core/db/database.h"
#include "core/db/pagedquery.h"
#include "core/db/prefixrange.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavek::db;

namespace {

// Members are built in the order they are declared, so dir exists before db asks it for a path.
// They are destroyed in reverse, so the database closes before the folder is removed.
struct Scratch {
    QTemporaryDir dir;
    Database db{dir.filePath(QStringLiteral("t.db")), Database::Mode::Create};
};

// Reads the first column of every row, as text and in the statement's order. The tests use it as
// the expected list.
QStringList column(Database &db, const QString &sql, const QVariantList &values = {})
{
    QStringList out;
    QSqlQuery q = db.exec(sql, values);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// In the rows of EXPLAIN QUERY PLAN, column 3 is SQLite's detail text. The lines are joined with
// newlines so a test can search the whole plan for a phrase.
QString plan(Database &db, const QString &sql, const QVariantList &values)
{
    QString detail;
    QSqlQuery q = db.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values);
    while (q.next())
        detail += q.value(3).toString() + u'\n';
    return detail;
}

// 1,000 numbered rows: k "r0000" .. "r0999", n its number, in the reverse order of k.
struct Numbered : Scratch {
    // Row i gets k = "r" plus i and n = 999 - i, so sorting by k puts n in descending order. For
    // example, r0000 carries 999 and r0999 carries 0. One transaction around the inserts commits
    // once instead of a thousand times.
    Numbered()
    {
        db.exec(QStringLiteral("CREATE TABLE t (k TEXT, n INTEGER)"));
        Transaction tx(db);
        for (int i = 0; i < 1000; ++i)
            db.exec(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {QStringLiteral("r%1").arg(i, 4, 10, QChar(u'0')), 999 - i});
        tx.commit();
    }
    // By default the count statement really counts. The tests pass a statement on a missing table
    // to show when the count is actually run.
    LookupQuery query(const QString &order, const QString &count = QStringLiteral("SELECT COUNT(*) FROM t"))
    {
        return {{QStringLiteral("SELECT k, n FROM t ORDER BY ") + order, {}},
                {count, {}},
                [](const QSqlRecord &r) {
                    // Both columns become cells as text, and k is also the row's trNo, which
                    // keys() reads back. The remaining members are left empty.
                    return LookupRow{{r.value(0).toString(), r.value(1).toString()}, {}, r.value(0).toString(), {}};
                }};
    }
};

// Returns only the rows fetched so far. The result grows with each fetchMore.
QStringList keys(LookupRowsModel &model)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.row(r).trNo;
    return out;
}

} // namespace

// A list of any length: the first page is read at once and the rest as the
// view asks, in the statement's order; the count is a statement of its own,
// run only when asked (a count that cannot run fails then, not at the search).
TEST(LookupRowsModel, ReadsPagesInTheStatementsOrderAndCountsApart)
{
    Numbered s;
    // Sorting by n gives the reverse of the insertion order, so the paging is checked in both
    // directions.
    for (const QString order : {QStringLiteral("k"), QStringLiteral("n")}) {
        SCOPED_TRACE(order.toStdString());
        const QStringList whole = column(s.db, QStringLiteral("SELECT k FROM t ORDER BY ") + order);
        LookupRowsModel model({QStringLiteral("เลขที่"), QStringLiteral("ลำดับ")});
        // The failing count statement must not stop the search. Only a later count() may run it.
        model.search(s.db, s.query(order, QStringLiteral("SELECT COUNT(*) FROM no_such_table")));
        EXPECT_GT(model.rowCount(), 30); // a screen
        EXPECT_LT(model.rowCount(), 1000);
        EXPECT_TRUE(model.canFetchMore());
        // The first page did not reach the end, so the total is not yet known from the rows.
        EXPECT_FALSE(model.knownCount());
        EXPECT_EQ(keys(model), whole.mid(0, model.rowCount()));
        // The count statement runs only now, and its failure surfaces here as DbError.
        EXPECT_THROW(model.count(), DbError);

        model.search(s.db, s.query(order));
        EXPECT_EQ(model.count(), 1000);
        // count() returns 1000 while the model still holds only its first page.
        EXPECT_LT(model.rowCount(), 1000); // counting reads no row
        while (model.canFetchMore())
            model.fetchMore();
        EXPECT_EQ(keys(model), whole);
        // Sorted by k, the last row is r0999, whose n is 0. Sorted by n, the last row has n = 999.
        EXPECT_EQ(model.data(model.index(999, 1)).toString(), order == QLatin1String("k") ? "0" : "999");
        EXPECT_EQ(model.data(model.index(5, 0), Qt::ToolTipRole), model.data(model.index(5, 0)));
        EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("ลำดับ"));
    }
}

// A list the first page holds is counted by its rows, and the rows of a
// search never show in the next one.
TEST(LookupRowsModel, AShortListIsCountedByItsRowsAndANewSearchReplacesTheRows)
{
    Numbered s;
    LookupRowsModel model({QStringLiteral("เลขที่"), QStringLiteral("ลำดับ")});
    // Keeps the failing count statement. A list that fits on the first page must be counted
    // without running it.
    LookupQuery few = s.query(QStringLiteral("k"), QStringLiteral("SELECT COUNT(*) FROM no_such_table"));
    few.rows.sql = QStringLiteral("SELECT k, n FROM t WHERE n < ? ORDER BY k");
    // n < 10 keeps i = 990..999, which is r0990..r0999. These ten rows fit in the first page, so
    // knownCount is 10 and count() never touches the failing statement.
    few.rows.values = {10};
    model.search(s.db, few);
    ASSERT_EQ(model.knownCount(), 10);
    EXPECT_EQ(model.count(), 10);
    EXPECT_EQ(model.row(0).trNo, QStringLiteral("r0990"));
    // n < 2 leaves r0998 and r0999 only. None of the previous ten rows remain.
    few.rows.values = {2};
    model.search(s.db, few);
    EXPECT_EQ(keys(model), (QStringList{"r0998", "r0999"}));
    few.rows.values = {0};
    model.search(s.db, few);
    EXPECT_EQ(model.count(), 0);
    // With no rows at all, row(0) still returns a row, and its cells are empty.
    EXPECT_TRUE(model.row(0).cells.isEmpty());
}

TEST(PrefixRange, SpellingsCoverEveryCaseOfTheFirstLatinLetters)
{
    struct Case {
        QString prefix;
        QStringList spellings;
        bool exact;
    };
    // Only Latin letters vary, and only within the first three characters. Upper case comes first,
    // and the first letter changes fastest. So "aB1" gives AB1, aB1, Ab1, ab1, while "abcd" gives
    // the eight spellings of "abc" and is marked not exact.
    const Case cases[] = {
        {"12-3", {"12-3"}, true},
        {"สมศ", {"สมศ"}, true},
        {"p-1", {"P-1", "p-1"}, true},
        {"aB1", {"AB1", "aB1", "Ab1", "ab1"}, true},
        {"abcd", {"ABC", "aBC", "AbC", "abC", "ABc", "aBc", "Abc", "abc"}, false},
    };
    for (const Case &c : cases) {
        // exact starts as the opposite of the expected value, so the test passes only if
        // prefixSpellings writes it.
        bool exact = !c.exact;
        EXPECT_EQ(prefixSpellings(c.prefix, &exact), c.spellings) << c.prefix.toStdString();
        EXPECT_EQ(exact, c.exact) << c.prefix.toStdString();
    }
}

// Every prefix finds what LIKE 'prefix%' found — Latin letters in either case,
// LIKE's wildcards as plain characters, never NULL or '' — through ranges of
// the column's index.
TEST(PrefixRange, FindsWhatLikeFoundThroughTheIndex)
{
    Scratch s;
    s.db.exec(QStringLiteral("CREATE TABLE t (k TEXT, n INTEGER)"));
    s.db.exec(QStringLiteral("CREATE INDEX idx_t_k ON t (k)"));
    // NULL and an empty text must never match. %, _ and the backslash are here to be matched as
    // plain characters.
    const QVariant keys[] = {QVariant(),  QString(""),  "ab12",   "AB13",  "Ab14",    "aB15",  "abc",  "ABC-1",   "abcdEF",
                             "ABCDef",   "abcXef",     "a%b",    "a_b",   "axb",     "b",     "B",    "สมศรี",    "สมชาย",
                             "สม",       "Smith",      "SMITH",  "smi",   "12-34",   "12345", "1234", "P-001",   "p-002",
                             "p\\x",     "ก%",         "z"};
    int n = 0;
    for (const QVariant &k : keys)
        s.db.exec(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {k, n++});
    for (const QString prefix : {"a", "ab", "AB1", "aBc", "abcde", "ABCDEF", "a%", "a_", "สม", "สมศ", "1", "123", "12-", "smi",
                                 "SMITHX", "p-", "P-00", "p\\", "ก%", "b", "zz"}) {
        SCOPED_TRACE(prefix.toStdString());
        // The condition starts out true for every row. prefixCondition extends it and appends its
        // bound values to values.
        QString where = QStringLiteral("1 = 1");
        QVariantList values;
        prefixCondition(where, values, QLatin1StringView("k"), prefix);
        const QString sql = QStringLiteral("SELECT n FROM t WHERE ") + where + QStringLiteral(" ORDER BY n");
        // The reference query escapes the prefix and uses LIKE, which ignores case for ASCII
        // letters only. Thai prefixes are therefore matched exactly.
        EXPECT_EQ(column(s.db, sql, values),
                  column(s.db, QStringLiteral("SELECT n FROM t WHERE k LIKE ? ESCAPE '\\' ORDER BY n"), {likeEscaped(prefix) + u'%'}));
        const QString detail = plan(s.db, QStringLiteral("SELECT n FROM t WHERE ") + where, values);
        // A covering index plan is also accepted, because only n and k are read.
        EXPECT_TRUE(detail.contains(QStringLiteral("USING INDEX idx_t_k (k>? AND k<?)")) ||
                    detail.contains(QStringLiteral("USING COVERING INDEX idx_t_k (k>? AND k<?)")))
            << detail.toStdString();
        EXPECT_FALSE(detail.contains(QStringLiteral("SCAN t"))) << detail.toStdString();
    }
}
