#include "core/db/database.h"
#include "core/db/busytimeout.h"

#include <QCollator>

#include <algorithm>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/uvernum.h>
#include <unicode/uversion.h>

#include <atomic>

namespace tavek::db {

namespace {

std::atomic<int> g_connectionCounter{0};

// Names sort in Thai dictionary order (QCollator's, numbers by their value). A
// sort of a province's register compares some twenty million times: the ICU
// collator QCollator is made of, set as QCollator sets it, reads the stored
// UTF-8 as it is, with no copy to UTF-16 per comparison. Shared by every
// connection (ICU compares through one collator from any thread).
UCollator *qcollatorLikeThai()
{
    static UCollator *const collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator *c = ucol_open("th_TH", &status);
        if (U_FAILURE(status))
            return static_cast<UCollator *>(nullptr);
        ucol_setAttribute(c, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setAttribute(c, UCOL_STRENGTH, UCOL_DEFAULT_STRENGTH, &status);
        ucol_setAttribute(c, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
        ucol_setAttribute(c, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        if (U_FAILURE(status)) {
            ucol_close(c);
            return static_cast<UCollator *>(nullptr);
        }
        return c;
    }();
    return collator;
}

int compareThai(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    // As QCollator: an empty text before any other.
    if (lengthA == 0)
        return lengthB == 0 ? 0 : -1;
    if (lengthB == 0)
        return 1;
    if (UCollator *const collator = qcollatorLikeThai()) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result =
            ucol_strcollUTF8(collator, static_cast<const char *>(a), lengthA, static_cast<const char *>(b), lengthB, &status);
        if (U_SUCCESS(status))
            return result;
    }
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Thai, QLocale::Thailand)};
        c.setNumericMode(true);
        return c;
    }();
    return collator.compare(QString::fromUtf8(static_cast<const char *>(a), lengthA),
                            QString::fromUtf8(static_cast<const char *>(b), lengthB));
}

// The ICU collator behind QCollator's Thai order (numbers by their value).
UCollator *thaiCollator()
{
    static UCollator *const collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator *c = ucol_open("th_TH", &status);
        if (U_FAILURE(status))
            qFatal("no Thai collation: %s", u_errorName(status));
        ucol_setAttribute(c, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
        return c;
    }();
    return collator;
}

// thai_sort_key(first, last) for SQL.
void sqlThaiSortKey(sqlite3_context *context, int, sqlite3_value **values)
{
    auto text = [](sqlite3_value *v) {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(v));
        return bytes ? QString::fromUtf8(bytes, sqlite3_value_bytes(v)) : QString();
    };
    const QByteArray key = thaiSortKey(text(values[0]), text(values[1])).toLatin1();
    sqlite3_result_text(context, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

sqlite3 *nativeHandle(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

std::atomic<long long> g_busyTimeoutMs{kDefaultBusyTimeout.count()};

bool isBusy(const QSqlError &error)
{
    // SQLITE_BUSY (5) and SQLITE_LOCKED (6), with their extended codes.
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xFF;
    return ok && (code == SQLITE_BUSY || code == SQLITE_LOCKED);
}

QString busyText()
{
    return QStringLiteral("ฐานข้อมูลกำลังถูกใช้งานโดยโปรแกรมอื่น (รอแล้ว %1 วินาที): ปิดโปรแกรมนั้นแล้วลองใหม่")
        .arg((g_busyTimeoutMs.load() + 999) / 1000);
}

QString errorText(const QSqlError &error)
{
    if (isBusy(error))
        return busyText();
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    return text;
}

} // namespace

std::chrono::milliseconds busyTimeout() { return std::chrono::milliseconds(g_busyTimeoutMs.load()); }

void setBusyTimeout(std::chrono::milliseconds timeout) { g_busyTimeoutMs = timeout.count(); }

Database::Database(const QString &path, Mode mode)
    : m_path(path), m_connection(QStringLiteral("tavek-%1").arg(++g_connectionCounter))
{
    const QFileInfo info(path);
    if (mode != Mode::Create && !info.isFile())
        throw DbError(QStringLiteral("ไม่พบแฟ้มฐานข้อมูล %1").arg(path));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(g_busyTimeoutMs.load())
                         + (mode == Mode::ReadOnly ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
    if (!db.open()) {
        const QString reason = errorText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        throw DbError(QStringLiteral("เปิดแฟ้มฐานข้อมูล %1 ไม่ได้: %2").arg(path, reason));
    }
    sqlite3 *native = nativeHandle(db);
    if (!native) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        throw DbError(QStringLiteral("ไดรเวอร์ SQLite ไม่ตรงกับไลบรารีของโปรแกรม"));
    }
    sqlite3_create_collation_v2(native, "THAI", SQLITE_UTF8, nullptr, compareThai, nullptr);
    sqlite3_create_function_v2(native, "thai_sort_key", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlThaiSortKey,
                               nullptr, nullptr, nullptr);

    // SQLite reads a file lazily: touch the schema now so that a file that is not
    // a database is reported here, naming the file, before anything is written.
    try {
        exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        // The reports and lists read a province's register whole: pages mapped
        // rather than copied by a system call each, and a larger page cache
        // (together about half the time of such a read).
        exec(QStringLiteral("PRAGMA mmap_size = 1073741824"));
        exec(QStringLiteral("PRAGMA cache_size = -32768"));
    } catch (const DbError &e) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        if (e.message() == busyText())
            throw DbError(QStringLiteral("แฟ้ม %1: %2").arg(path, e.message()));
        throw DbError(QStringLiteral("แฟ้ม %1 ไม่ใช่ฐานข้อมูลที่อ่านได้: %2").arg(path, e.message()));
    }
}

Database::~Database()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen()) {
            if (m_depth > 0)
                db.exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QSqlDatabase Database::handle() const { return QSqlDatabase::database(m_connection, false); }

sqlite3 *Database::native() const { return nativeHandle(handle()); }

Database::ChangeMark Database::changeMark()
{
    return {sqlite3_total_changes64(native()), scalar(QStringLiteral("PRAGMA data_version")).toLongLong()};
}

QString Database::nativeErrorText(int code) const
{
    if ((code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED)
        return busyText();
    return QString::fromUtf8(sqlite3_errmsg(native()));
}

QSqlQuery Database::prepareScrollable(const QString &sql)
{
    QSqlQuery query(handle());
    if (!query.prepare(sql))
        throw DbError(errorText(query.lastError()));
    return query;
}

QSqlQuery Database::prepare(const QString &sql)
{
    QSqlQuery query(handle());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DbError(errorText(query.lastError()));
    return query;
}

void Database::run(QSqlQuery &query)
{
    if (!query.exec())
        throw DbError(errorText(query.lastError()));
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    run(query);
    return query;
}

QVariant Database::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = exec(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

bool Database::hasTable(const QString &name)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('table','view') "
                                 "AND lower(name) = lower(?)"),
                  {name})
               .toInt() > 0;
}

QStringList Database::columnNames(const QString &table)
{
    QStringList names;
    QSqlQuery q = exec(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (q.next())
        names << q.value(0).toString();
    return names;
}

void Database::begin(bool write)
{
    if (m_depth == 0)
        exec(write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN DEFERRED"));
    else
        exec(QStringLiteral("SAVEPOINT sp%1").arg(m_depth));
    ++m_depth;
}

void Database::commit()
{
    if (m_depth == 1)
        exec(QStringLiteral("COMMIT"));
    else
        exec(QStringLiteral("RELEASE sp%1").arg(m_depth - 1));
    --m_depth; // only after success: a failed commit is rolled back by its guard
}

void Database::rollback()
{
    --m_depth;
    if (m_depth == 0) {
        exec(QStringLiteral("ROLLBACK"));
    } else {
        exec(QStringLiteral("ROLLBACK TO sp%1").arg(m_depth));
        exec(QStringLiteral("RELEASE sp%1").arg(m_depth));
    }
}

Transaction::Transaction(Database &db) : m_db(db) { m_db.begin(); }

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        m_db.rollback();
    } catch (const DbError &) {
        // The connection is already in error; nothing more can be undone here.
    }
}

void Transaction::commit()
{
    m_db.commit();
    m_done = true;
}

void Transaction::rollback()
{
    if (m_done)
        return;
    m_done = true;
    m_db.rollback();
}

ReadSnapshot::ReadSnapshot(Database &db) : m_db(db) { m_db.begin(false); }

ReadSnapshot::~ReadSnapshot()
{
    try {
        m_db.rollback();
    } catch (const DbError &) {
        // The connection is already in error; nothing more can be undone here.
    }
}

QString insertSql(const QString &table, const QStringList &columns)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u','));
}

QString updateSql(const QString &table, const QStringList &columns, const QString &keyColumn)
{
    QStringList sets;
    for (const QString &c : columns)
        sets << c + QStringLiteral(" = ?");
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, sets.join(u','), keyColumn);
}

QString thaiCollationFingerprint()
{
    // Names whose order depends on the rules for leading vowels, tone marks,
    // digits and Latin letters.
    QStringList names = {QStringLiteral("เกศ"), QStringLiteral("กมล"), QStringLiteral("ไก่"), QStringLiteral("ก้อย"),
                         QStringLiteral("ก๋วย"), QStringLiteral("แก้ว"), QStringLiteral("โกวิท"), QStringLiteral("ใจ"),
                         QStringLiteral("ฤดี"), QStringLiteral("ฦ"), QStringLiteral("น้ำ"), QStringLiteral("นำ"),
                         QStringLiteral("ศรี"), QStringLiteral("สมศรี"), QStringLiteral("Anna"), QStringLiteral("anna"),
                         QStringLiteral("บ้าน 10"), QStringLiteral("บ้าน 9"), QStringLiteral("ๆ"), QStringLiteral("ก์")};
    const QStringList original = names;
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const QByteArray x = a.toUtf8(), y = b.toUtf8();
        return compareThai(nullptr, int(x.size()), x.constData(), int(y.size()), y.constData()) < 0;
    });
    QString order;
    for (const QString &n : names)
        order += QString::number(original.indexOf(n), 36);
    // The stored sort keys are the collator's bytes: a new version of its rules
    // makes new keys even where the order stays.
    UVersionInfo version{};
    ucol_getVersion(thaiCollator(), version);
    char text[U_MAX_VERSION_STRING_LENGTH] = {};
    u_versionToString(version, text);
    return order + QLatin1Char('-') + QLatin1StringView(text);
}

QString thaiSortKey(const QString &first, const QString &last)
{
    // Both keys in one buffer: the first without its closing zero byte (no byte
    // before it is zero), a zero, then the last.
    QByteArray bytes(4 * (first.size() + last.size()) + 16, Qt::Uninitialized);
    qsizetype used = 0;
    auto append = [&](const QString &text) {
        const auto *chars = reinterpret_cast<const UChar *>(text.utf16());
        for (;;) {
            const int32_t room = int32_t(bytes.size() - used);
            const int32_t n = ucol_getSortKey(thaiCollator(), chars, int32_t(text.size()),
                                              reinterpret_cast<uint8_t *>(bytes.data() + used), room);
            if (n <= room) {
                used += n; // with its zero byte
                return;
            }
            bytes.resize(used + n);
        }
    };
    append(first);
    append(last);
    bytes.truncate(used - 1); // the last key's zero byte
    return QString::fromLatin1(bytes.toHex());
}

QString thaiSortKeyPrefix(const QString &prefix)
{
    if (prefix.isEmpty())
        return {};
    const char16_t last = prefix.back().unicode();
    if (prefix.back().isDigit() || (last >= 0x0E40 && last <= 0x0E44) || (last >= 0x0EC0 && last <= 0x0EC4))
        return {};
    QByteArray bytes(4 * prefix.size() + 16, Qt::Uninitialized);
    const auto *chars = reinterpret_cast<const UChar *>(prefix.utf16());
    for (;;) {
        const int32_t n = ucol_getSortKey(thaiCollator(), chars, int32_t(prefix.size()), reinterpret_cast<uint8_t *>(bytes.data()),
                                          int32_t(bytes.size()));
        if (n <= bytes.size()) {
            bytes.truncate(n);
            break;
        }
        bytes.resize(n);
    }
    // The primary weights end at the first level separator (no weight byte is 01).
    const qsizetype primary = bytes.indexOf('\x01');
    if (primary <= 0)
        return {};
    return QString::fromLatin1(bytes.left(primary).toHex());
}

const QStringList &nameSortedTables()
{
    static const QStringList tables{QStringLiteral("pop_tran"), QStringLiteral("pap_tran")};
    return tables;
}

void nameSortRange(QString &where, QVariantList &values, QLatin1StringView column, const QString &prefix)
{
    const QString key = thaiSortKeyPrefix(prefix);
    if (key.isEmpty())
        return;
    // Keys are lowercase hex: "g" sorts after every digit of one.
    where += QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(column);
    values << key << key + u'g';
}

namespace {

QString nameSortInsertTrigger(const QString &table) { return table + QStringLiteral("_name_sort_insert"); }

} // namespace

bool hasNameSort(Database &db, const QString &table)
{
    return db.hasTable(table) && db.columnNames(table).contains(QStringLiteral("NAME_SORT"), Qt::CaseInsensitive);
}

void keepNameSortKeys(Database &db)
{
    const QString key = QStringLiteral("thai_sort_key(IFNULL(NEW.FIRST_NAME, ''), IFNULL(NEW.LAST_NAME, ''))");
    for (const QString &table : nameSortedTables()) {
        if (!hasNameSort(db, table))
            continue;
        // A row inserted with another row's key (a copy) gets its own.
        db.exec(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 AFTER INSERT ON main.%2 WHEN NEW.NAME_SORT IS NOT %3 "
                               "BEGIN UPDATE %2 SET NAME_SORT = %3 WHERE rowid = NEW.rowid; END")
                    .arg(nameSortInsertTrigger(table), table, key));
        db.exec(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1_name_sort_update AFTER UPDATE OF FIRST_NAME, LAST_NAME, "
                               "NAME_SORT ON main.%1 WHEN NEW.NAME_SORT IS NOT %2 "
                               "BEGIN UPDATE %1 SET NAME_SORT = %2 WHERE rowid = NEW.rowid; END")
                    .arg(table, key));
    }
}

NameSortInsertTriggerAside::NameSortInsertTriggerAside(Database &db, const QString &table)
    : m_db(db), m_trigger(nameSortInsertTrigger(table))
{
    m_dropped = db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type = 'trigger' AND name = ?"), {m_trigger})
                    .toInt()
                > 0;
    if (m_dropped)
        db.exec(QStringLiteral("DROP TRIGGER temp.%1").arg(m_trigger));
}

NameSortInsertTriggerAside::~NameSortInsertTriggerAside()
{
    if (!m_dropped)
        return;
    try {
        keepNameSortKeys(m_db);
    } catch (const Error &) {
        // The connection is failing: the next statement reports it.
    }
}

namespace {

// A pragma set for a scope: its former value, read before it is set.
QVariant setPragma(Database &db, const QString &name, qint64 value)
{
    QVariant former = db.scalar(QStringLiteral("PRAGMA %1").arg(name));
    db.exec(QStringLiteral("PRAGMA %1 = %2").arg(name).arg(value));
    return former;
}

void restorePragma(Database &db, const QString &name, const QVariant &former) noexcept
{
    try {
        db.exec(QStringLiteral("PRAGMA %1 = %2").arg(name).arg(former.toLongLong()));
    } catch (const Error &) {
        // The connection is failing: the next statement reports it.
    }
}

} // namespace

// A negative cache size is in KiB.
BulkWriteCache::BulkWriteCache(Database &db, int mebibytes)
    : m_db(db), m_size(setPragma(db, QStringLiteral("cache_size"), -qint64(mebibytes) * 1024))
{
}

BulkWriteCache::~BulkWriteCache() { restorePragma(m_db, QStringLiteral("cache_size"), m_size); }

UnmappedReads::UnmappedReads(Database &db) : m_db(db), m_size(setPragma(db, QStringLiteral("mmap_size"), 0)) {}

UnmappedReads::~UnmappedReads() { restorePragma(m_db, QStringLiteral("mmap_size"), m_size); }

qint64 missingNameSortKeys(Database &db, const QString &table, qint64 atMost)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE NAME_SORT IS NULL LIMIT %2)").arg(table).arg(atMost))
        .toLongLong();
}

qint64 fillNameSortKeys(Database &db, const QString &table, bool all)
{
    constexpr qint64 kBatch = 20000;
    const QString key = QStringLiteral("thai_sort_key(IFNULL(FIRST_NAME, ''), IFNULL(LAST_NAME, ''))");
    if (!all) {
        // Rows without a key are found by the name index when there is one: a
        // start on a register whose keys are all there reads nothing else.
        const qint64 missing = missingNameSortKeys(db, table, kBatch);
        if (missing < kBatch)
            return missing == 0 ? 0
                                : db.exec(QStringLiteral("UPDATE %1 SET NAME_SORT = %2 WHERE NAME_SORT IS NULL").arg(table, key))
                                      .numRowsAffected();
    }
    QSqlQuery bounds = db.exec(QStringLiteral("SELECT min(rowid), max(rowid) FROM %1").arg(table));
    if (!bounds.next() || bounds.value(0).isNull())
        return 0;
    const qint64 first = bounds.value(0).toLongLong(), last = bounds.value(1).toLongLong();
    QSqlQuery update = db.prepare(QStringLiteral("UPDATE %1 SET NAME_SORT = %2 WHERE rowid >= ? AND rowid < ?%3")
                                      .arg(table, key, all ? QString() : QStringLiteral(" AND +NAME_SORT IS NULL")));
    qint64 filled = 0;
    for (qint64 from = first; from <= last; from += kBatch) {
        update.bindValue(0, from);
        update.bindValue(1, from + kBatch);
        Database::run(update);
        filled += update.numRowsAffected();
    }
    return filled;
}

QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

QString likeEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

} // namespace tavek::db
