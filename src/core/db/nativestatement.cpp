/*
 * Wraps one SQLite statement on the Database's native handle. The constructor prepares UTF-16 SQL.
 * bind converts a QVariant into the matching SQLite value. step drives next, run and exists, and
 * resets the statement after the last row or an error so it can run again with new values. value,
 * utf8 and storage read the current row. m_held keeps texts and bytes alive while SQLite reads
 * them in place. Every SQLite failure becomes a DbError carrying the connection's error text.
 */
#include "core/db/nativestatement.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <sqlite3.h>

#include <utility>

namespace tavek::db {

NativeStatement::NativeStatement(Database &db, const QString &sql) : m_db(&db)
{
    // The length is given in bytes, two per UTF-16 unit.
    const int code = sqlite3_prepare16_v2(db.native(), sql.utf16(), int(sql.size() * sizeof(char16_t)), &m_statement, nullptr);
    if (code != SQLITE_OK) {
        // The error text is read before finalizing. sqlite3_finalize accepts a null statement.
        const QString text = db.nativeErrorText(code);
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        throw DbError(text);
    }
    // One held slot per ? in the SQL.
    m_held.resize(std::size_t(sqlite3_bind_parameter_count(m_statement)));
}

NativeStatement::~NativeStatement() { sqlite3_finalize(m_statement); }

// The moved-from object keeps a null statement, so its destructor's finalize does nothing.
NativeStatement::NativeStatement(NativeStatement &&other) noexcept
    : m_db(other.m_db), m_statement(std::exchange(other.m_statement, nullptr)), m_held(std::move(other.m_held))
{
}

NativeStatement &NativeStatement::operator=(NativeStatement &&other) noexcept
{
    if (this != &other) {
        // The statement this object owns is finalized before it takes the other's.
        sqlite3_finalize(m_statement);
        m_db = other.m_db;
        m_statement = std::exchange(other.m_statement, nullptr);
        m_held = std::move(other.m_held);
    }
    return *this;
}

namespace {

// What QSqlQuery binds as NULL.
bool isNullValue(const QVariant &v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString *>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray *>(v.constData())->isNull();
    // Date-times and times count as NULL when invalid; dates count as NULL when null.
    case QMetaType::QDateTime: return !static_cast<const QDateTime *>(v.constData())->isValid();
    case QMetaType::QDate: return static_cast<const QDate *>(v.constData())->isNull();
    case QMetaType::QTime: return !static_cast<const QTime *>(v.constData())->isValid();
    default: return false;
    }
}

} // namespace

void NativeStatement::bind(int index, const QVariant &value)
{
    // Callers count from 0; SQLite counts parameters from 1.
    const int at = index + 1;
    int code = SQLITE_OK;
    if (isNullValue(value)) {
        code = sqlite3_bind_null(m_statement, at);
    } else {
        switch (value.typeId()) {
        case QMetaType::Int:
        // A bool is bound as 0 or 1.
        case QMetaType::Bool: code = sqlite3_bind_int(m_statement, at, value.toInt()); break;
        case QMetaType::Double: code = sqlite3_bind_double(m_statement, at, value.toDouble()); break;
        case QMetaType::UInt:
        // Unsigned values go through int64 so values above the int range are not cut.
        case QMetaType::LongLong: code = sqlite3_bind_int64(m_statement, at, value.toLongLong()); break;
        case QMetaType::QByteArray: {
            // SQLITE_STATIC means SQLite reads the buffer without copying. Holding the variant
            // keeps that buffer alive until the slot is bound again or the statement ends.
            m_held.at(std::size_t(index)) = value; // shares the bytes, read in place
            const auto *bytes = static_cast<const QByteArray *>(m_held[std::size_t(index)].constData());
            code = sqlite3_bind_blob(m_statement, at, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
            break;
        }
        case QMetaType::QString: {
            m_held.at(std::size_t(index)) = value;
            const auto *text = static_cast<const QString *>(m_held[std::size_t(index)].constData());
            code = sqlite3_bind_text16(m_statement, at, text->utf16(), int(text->size() * sizeof(char16_t)), SQLITE_STATIC);
            break;
        }
        default: {
            // Other types become a temporary text; SQLITE_TRANSIENT makes SQLite copy it. A time
            // is written like "08:05:00.000".
            const QString text = value.typeId() == QMetaType::QDateTime ? value.toDateTime().toString(Qt::ISODateWithMs)
                                 : value.typeId() == QMetaType::QTime   ? value.toTime().toString(u"hh:mm:ss.zzz")
                                                                        : value.toString();
            code = sqlite3_bind_text16(m_statement, at, text.utf16(), int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (code != SQLITE_OK)
        throw DbError(m_db->nativeErrorText(code));
}

void NativeStatement::bindAll(const QVariantList &values)
{
    // Only positions 0..n-1 are bound; later ?s keep what they held before.
    for (int i = 0; i < values.size(); ++i)
        bind(i, values.at(i));
}

void NativeStatement::step(bool &row)
{
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW) {
        row = true;
        // Not reset, so the row's columns can still be read.
        return;
    }
    row = false;
    // The statement's own code (sqlite3_reset repeats it) and its text, read
    // before the reset.
    const QString text = code == SQLITE_DONE ? QString() : m_db->nativeErrorText(code);
    // After the last row or an error, the statement is rewound so next() can start it again. The
    // bindings are kept.
    sqlite3_reset(m_statement);
    if (code != SQLITE_DONE)
        throw DbError(text);
}

bool NativeStatement::next()
{
    bool row = false;
    step(row);
    return row;
}

void NativeStatement::run()
{
    bool row = false;
    step(row);
    // A statement that yielded a row is rewound, so its remaining rows are skipped.
    if (row)
        sqlite3_reset(m_statement);
}

void NativeStatement::reset() { sqlite3_reset(m_statement); }

bool NativeStatement::exists()
{
    const bool row = next();
    // With no row, step has already reset the statement.
    if (row)
        sqlite3_reset(m_statement);
    return row;
}

QVariant NativeStatement::value(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    // Every integer comes back as qlonglong, whatever type it was bound from.
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(m_statement, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_statement, column));
    case SQLITE_BLOB: {
        const void *bytes = sqlite3_column_blob(m_statement, column);
        return QByteArray(static_cast<const char *>(bytes), sqlite3_column_bytes(m_statement, column));
    }
    case SQLITE_TEXT: {
        const auto *text = static_cast<const char16_t *>(sqlite3_column_text16(m_statement, column));
        // sqlite3_column_text16 is called before sqlite3_column_bytes16, so the byte count is the
        // UTF-16 one; it is halved to count characters.
        return QString::fromUtf16(text, sqlite3_column_bytes16(m_statement, column) / qsizetype(sizeof(char16_t)));
    }
    default: return {};
    }
}

QByteArrayView NativeStatement::utf8(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    // A NULL column gives a null pointer and so an empty view. The view points into SQLite's
    // memory, which the next step or reset can change.
    return text ? QByteArrayView(text, sqlite3_column_bytes(m_statement, column)) : QByteArrayView();
}

NativeStatement::Storage NativeStatement::storage(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER: return Storage::Integer;
    case SQLITE_FLOAT: return Storage::Real;
    case SQLITE_TEXT: return Storage::Text;
    case SQLITE_BLOB: return Storage::Bytes;
    default: return Storage::Null;
    }
}

int NativeStatement::columnCount() const { return sqlite3_column_count(m_statement); }

QString NativeStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

} // namespace tavek::db
