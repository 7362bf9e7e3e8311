/*
 * A query model that runs the rows statement as a scrollable query and runs the separate count
 * statement only when the count is not already known. LookupRowsModel turns each stored row into
 * display cells with a function supplied by the search, and serves them for the titled columns.
 */
#include "core/db/pagedquery.h"

#include "core/db/database.h"

#include <QSqlError>
#include <QSqlRecord>

namespace tavek::db {

void PagedQueryModel::setStatements(Database &db, const Statement &rows, Statement count)
{
    // The bound values are added in order to the positional ?s.
    QSqlQuery q = db.prepareScrollable(rows.sql);
    for (const QVariant &v : rows.values)
        q.addBindValue(v);
    Database::run(q);
    m_db = &db;
    m_count = std::move(count);
    setQuery(std::move(q));
    // setQuery reports failure through lastError, not an exception, so it is turned into DbError
    // here.
    if (lastError().isValid())
        throw DbError(lastError().text());
}

std::optional<qint64> PagedQueryModel::knownCount() const
{
    if (m_counted)
        return m_counted;
    // Once every row has been fetched, rowCount is exact and no count query is needed.
    if (!canFetchMore())
        return rowCount();
    return std::nullopt;
}

qint64 PagedQueryModel::count() const
{
    if (const std::optional<qint64> known = knownCount())
        return *known;
    // After forgetStatements there is no database, so the count is 0. The result is kept until the
    // query changes.
    m_counted = m_db ? m_db->scalar(m_count.sql, m_count.values).toLongLong() : 0;
    return *m_counted;
}

QSqlRecord PagedQueryModel::storedRecord(int row) const
{
    QSqlRecord stored = record();
    // EditRole data is read through the base class, so this gets the database values rather than
    // LookupRowsModel's display cells.
    for (int i = 0; i < stored.count(); ++i)
        stored.setValue(i, QSqlQueryModel::data(createIndex(row, i), Qt::EditRole));
    return stored;
}

void PagedQueryModel::forgetStatements()
{
    clear();
    m_db = nullptr;
    m_counted.reset();
    forgetRows();
}

void PagedQueryModel::queryChange()
{
    // Run when the query changes; the kept count no longer holds.
    m_counted.reset();
    forgetRows();
}

LookupRowsModel::LookupRowsModel(QStringList titles, QObject *parent) : PagedQueryModel(parent), m_titles(std::move(titles)) {}

void LookupRowsModel::search(Database &db, LookupQuery query)
{
    // The make function is set before the query runs, so rows built afterwards use it.
    m_make = std::move(query.make);
    setStatements(db, query.rows, std::move(query.count));
}

LookupRow LookupRowsModel::row(int r) const
{
    if (r < 0 || r >= rowCount() || !m_make)
        return {};
    // The row's stored record is passed through m_make to build the cells.
    return m_shown.get(r, [&] { return m_make(storedRecord(r)); });
}

// A flat list: no index has children.
int LookupRowsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_titles.size()); }

QVariant LookupRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= int(m_titles.size()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        return row(index.row()).cells.value(index.column());
    case Qt::ForegroundRole:
        return row(index.row()).foreground;
    default:
        return {};
    }
}

QVariant LookupRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(m_titles.size()))
        return m_titles[section];
    // Vertical headers, other roles and sections outside the titles go to the base class.
    return QSqlQueryModel::headerData(section, orientation, role);
}

} // namespace tavek::db
