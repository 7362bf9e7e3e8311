#pragma once
// One SQLite connection with RAII, bound-parameter helpers, the THAI collation and
// nestable transactions. Every failure is thrown as DbError with a readable text.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/error.h"

struct sqlite3;

namespace tavek::db {

class DbError : public Error {
public:
    using Error::Error;
};

class Database {
public:
    enum class Mode {
        OpenExisting, // the file must exist and be a readable SQLite database
        Create,       // a new file is created when absent
        ReadOnly      // an existing file, read only (a second reader of a file already open)
    };

    Database(const QString &path, Mode mode);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const QString &path() const { return m_path; }
    QSqlDatabase handle() const;
    // The connection's own SQLite handle, for db::NativeStatement.
    sqlite3 *native() const;
    // The readable text of a failure `code` of that handle's last call.
    QString nativeErrorText(int code) const;

    // Runs one statement with bound values; the query is positioned before its first row.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});
    // A statement prepared once, for values bound by name or run row after row.
    QSqlQuery prepare(const QString &sql);
    // A prepared statement whose rows can be revisited, for list models.
    QSqlQuery prepareScrollable(const QString &sql);
    // Runs a prepared statement with the values bound to it.
    static void run(QSqlQuery &query);
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &values = {});

    bool hasTable(const QString &name);
    QStringList columnNames(const QString &table);

    int transactionDepth() const { return m_depth; }

    // A mark of the file's state as this connection sees it: the rows it has
    // changed and the commits of other connections (and programs). Two equal
    // marks: nothing was written between them.
    struct ChangeMark {
        qint64 own = 0;
        qint64 others = 0;
        bool operator==(const ChangeMark &) const = default;
    };
    ChangeMark changeMark();

private:
    friend class Transaction;
    friend class ReadSnapshot;
    // A write transaction takes the file's write lock at once; a read one a
    // shared lock at its first read.
    void begin(bool write = true);
    void commit();
    void rollback();

    QString m_path;
    QString m_connection;
    int m_depth = 0;
};

// All of it or none: begins on construction, rolls back on destruction unless
// commit() was called. Nested guards become savepoints of the outer transaction.
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();
    // Undoes everything since the guard began, at once.
    void rollback();

private:
    Database &m_db;
    bool m_done = false;
};

// One view of the file for many reads in a row (a file's records looked up one
// by one): one shared lock for all of them, where each statement alone takes
// and drops its own and checks the file's journal again. For reads only: it
// ends undoing anything written in it. Nested in a transaction, a savepoint.
class ReadSnapshot {
public:
    explicit ReadSnapshot(Database &db);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;

private:
    Database &m_db;
};

// A short text that changes when the Thai name order of this machine changes (a
// new collation library orders some names differently).
QString thaiCollationFingerprint();

// The Thai name order as a plain text: comparing two keys byte by byte (SQLite's
// built-in order) orders (first, last) as the THAI collation orders the first
// names, then the last names. Stored in NAME_SORT of the tables listed by
// nameSortedTables() and indexed there, so the file's schema needs no
// collation of ours and any SQLite tool can check and write it. Hex of the ICU
// sort keys, "00" between the two.
QString thaiSortKey(const QString &first, const QString &last);

// The tables whose FIRST_NAME and LAST_NAME have a stored key of the Thai name
// order in NAME_SORT: the women of the register and the smears. The key is
// this program's own, never exported.
const QStringList &nameSortedTables();
// Whether the file's `table` has its NAME_SORT column (an older file gets it
// from the schema upgrade).
bool hasNameSort(Database &db, const QString &table);

// The range of NAME_SORT keys whose first name may begin with `prefix`: every
// key of such a name begins with this text (the hex of the prefix's primary
// weights), names of other case or marks too, so the caller keeps its own
// test of the prefix. Empty when the prefix's key cannot be told apart from
// what follows it (it ends in a digit, read as part of a number, or in a
// vowel written before the consonant it is ordered after).
QString thaiSortKeyPrefix(const QString &prefix);
// Appends " AND column >= ? AND column < ?", the range of the keys in the
// NAME_SORT `column` (a fixed name) of every first name that may begin with
// `prefix` (nothing when there is none to tell), so that the name index reads
// those names in order; the caller keeps its own test of the prefix.
void nameSortRange(QString &where, QVariantList &values, QLatin1StringView column, const QString &prefix);

// NAME_SORT kept by this connection in every name-sorted table it holds: the
// SQL function thai_sort_key(first, last) and temporary triggers (on this
// connection only, never in the file) that make the key of every row this
// program inserts without the right one or whose names it changes. Does
// nothing for a table that lacks the column.
void keepNameSortKeys(Database &db);
// For a bulk writer that gives every row it inserts into `table` its NAME_SORT
// key: sets the connection's insert trigger of that table aside while it
// lives. A statement that can fire a trigger keeps a statement journal (every
// page it changes copied once more, to a temporary file once it grows), which
// costs an insert into the register's indexes more than the insert itself.
// The trigger is put back on destruction; start the writer's transaction
// after the guard, so that it ends before the trigger returns. The update
// trigger stays.
class NameSortInsertTriggerAside {
public:
    explicit NameSortInsertTriggerAside(Database &db, const QString &table = QStringLiteral("pop_tran"));
    ~NameSortInsertTriggerAside();
    NameSortInsertTriggerAside(const NameSortInsertTriggerAside &) = delete;
    NameSortInsertTriggerAside &operator=(const NameSortInsertTriggerAside &) = delete;

private:
    Database &m_db;
    bool m_dropped = false;
    QString m_trigger;
};
// A larger page cache for the connection while a bulk writer lives: rows
// inserted in no index's order touch pages all over every index, and a small
// cache writes them out and reads them back many times within one
// transaction. The memory is bounded by `mebibytes`, whatever the rows; the
// connection's own size is restored on destruction.
class BulkWriteCache {
public:
    BulkWriteCache(Database &db, int mebibytes);
    ~BulkWriteCache();
    BulkWriteCache(const BulkWriteCache &) = delete;
    BulkWriteCache &operator=(const BulkWriteCache &) = delete;

private:
    Database &m_db;
    QVariant m_size;
};

// Reads through the page cache instead of mapping the file, for an action that
// reads a large register once (an export): mapped pages count in the process's
// memory, which then grows with the file, while the page cache keeps its size.
// The connection's own mapping is restored on destruction.
class UnmappedReads {
public:
    explicit UnmappedReads(Database &db);
    ~UnmappedReads();
    UnmappedReads(const UnmappedReads &) = delete;
    UnmappedReads &operator=(const UnmappedReads &) = delete;

private:
    Database &m_db;
    QVariant m_size;
};

// Fills the missing keys of `table` (rows written by another tool), or every
// key, in batches of rows (each statement's journal stays small) inside the
// caller's transaction. Returns the rows whose key it wrote.
qint64 fillNameSortKeys(Database &db, const QString &table, bool all = false);
// The rows of `table` without a NAME_SORT key, counted up to `atMost` (the
// name index finds them).
qint64 missingNameSortKeys(Database &db, const QString &table, qint64 atMost);

// Statements over a list of columns, every value a bound parameter. Table and
// column names must be the catalogue's (never text from data).
QString insertSql(const QString &table, const QStringList &columns);
// "UPDATE table SET c1 = ?, ... WHERE keyColumn = ?".
QString updateSql(const QString &table, const QStringList &columns, const QString &keyColumn);

// Empty text is stored as NULL.
QVariant textOrNull(const QString &text);

// Escapes a user text for a LIKE pattern with ESCAPE '\'.
QString likeEscaped(const QString &text);

} // namespace tavek::db
