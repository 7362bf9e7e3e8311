/*
 * Presents an SQLite database through the TableSource and RowSource interfaces, so its tables can
 * be read the way an Access file's tables are. tables() lists the user tables in sqlite_master
 * rowid order. open() matches the asked name without regard to case and returns a SqliteRows.
 * SqliteRows counts the rows first, then steps a SELECT * one row at a time and hands each value
 * out as text through asText. Column lookups ignore case, and each asked name is cached after its
 * first lookup.
 */
#include "core/db/sqlitetables.h"

#include "core/db/database.h"

#include <QHash>
#include <QSqlRecord>

#include <cmath>

namespace tavek::db {

namespace {

// Whole numbers without a fraction, as an Access file's text of a number reads.
QString asText(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        // A finite whole double below 1e15 becomes integer text, so 42.0 gives "42" while 2.5
        // gives "2.5". Below 1e15 a double holds every whole number exactly, so the qint64 cast
        // loses nothing.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
    }
    return value.toString();
}

class SqliteRows final : public RowSource {
public:
    SqliteRows(Database &db, const QString &table)
    {
        // The name is one the file itself listed; quoted as an identifier.
        const QString quoted = u'"' + QString(table).replace(u'"', QStringLiteral("\"\"")) + u'"';
        // The count comes from its own query, run before the reading query.
        m_count = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted)).toLongLong();
        m_query = db.exec(QStringLiteral("SELECT * FROM %1").arg(quoted));
        const QSqlRecord record = m_query.record();
        for (int c = 0; c < record.count(); ++c)
            m_columns << record.fieldName(c);
    }
    qint64 count() const override { return m_count; }
    bool next() override { return m_query.next(); }
    QString value(const QString &column) const override
    {
        const int c = indexOf(column);
        // A column the table lacks reads as an empty string, not as an error.
        return c < 0 ? QString() : asText(m_query.value(c));
    }
    bool hasColumn(const QString &column) const override { return indexOf(column) >= 0; }
    QStringList columns() const override { return m_columns; }

private:
    // Callers ask the same names row after row: each found once.
    int indexOf(const QString &column) const
    {
        if (const auto it = m_found.constFind(column); it != m_found.constEnd())
            return *it;
        int found = -1;
        // If two columns differ only in case, the first one wins.
        for (int c = 0; c < m_columns.size() && found < 0; ++c)
            if (m_columns[c].compare(column, Qt::CaseInsensitive) == 0)
                found = c;
        // Misses are cached too, as -1, so an absent column is never searched again.
        m_found.insert(column, found);
        return found;
    }
    mutable QHash<QString, int> m_found;
    QSqlQuery m_query;
    QStringList m_columns;
    qint64 m_count = 0;
};

} // namespace

SqliteTables::SqliteTables(Database &db) : m_db(db) {}

QString SqliteTables::name() const { return m_db.path(); }

QStringList SqliteTables::tables() const
{
    QStringList out;
    // Tables whose names start with sqlite_ are left out of the list.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

std::unique_ptr<RowSource> SqliteTables::open(const QString &table)
{
    for (const QString &name : tables())
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return std::make_unique<SqliteRows>(m_db, name);
    // Throws Error with the file's path and the asked table when no name matches.
    throw Error(QStringLiteral("แฟ้ม %1 ไม่มีตาราง %2").arg(m_db.path(), table));
}

} // namespace tavek::db
