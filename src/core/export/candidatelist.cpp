/*
 * A paged list model for choosing export rows: the base model pages the candidates query, and each
 * row read is turned once into a Candidate and cached in m_shown. Ticks go straight to the
 * database through setTicks, and m_written overrides the tick a cached row was read with. Ticking
 * the whole list writes one statement, then lists again and reads back as many rows as the grid
 * had. The ticked count is read lazily and then adjusted by each single tick, so list() must come
 * before any tick.
 */
#include "core/export/candidatelist.h"

#include "core/db/dates.h"
#include "core/error.h"

namespace tavek::exporting {

// Null gives empty text. Dates go through the Thai stored-date form, and doubles go through
// QString::number, so 12.0 shows as "12".
QString listedText(const QVariant &value, bool date)
{
    if (value.isNull())
        return {};
    if (date)
        return db::thaiStoredDate(value.toString());
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble());
    return value.toString();
}

CandidateListModel::CandidateListModel(DataSet set, QObject *parent)
    : db::PagedQueryModel(parent), m_set(set), m_columns(listColumns(set))
{
}

void CandidateListModel::list(db::Database &db, const ExportConditions &conditions)
{
    const db::Statement rows = candidatesStatement(m_set, conditions);
    db::Statement count = candidatesCountStatement(m_set, conditions);
    // m_db stays null until setStatements has succeeded, so a throw leaves the model not listed.
    // Old ticks and counts are dropped because the new rows carry their stored ticks.
    m_db = nullptr;
    m_written.clear();
    m_tickedCount.reset();
    setStatements(db, rows, std::move(count));
    m_db = &db;
    m_conditions = conditions;
}

void CandidateListModel::close()
{
    m_db = nullptr;
    m_written.clear();
    m_tickedCount.reset();
    forgetStatements();
}

Candidate CandidateListModel::candidate(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    // The cached row holds the tick as it was read, and a later write in m_written takes its
    // place.
    Candidate c = m_shown.get(row, [&] { return candidateOf(storedRecord(row)); });
    if (const auto written = m_written.constFind(c.key); written != m_written.constEnd())
        c.ticked = *written;
    return c;
}

void CandidateListModel::tick(int row, bool ticked)
{
    const Candidate c = candidate(row);
    // Nothing is written for an unchanged tick, so the count moves only on a real change: with 5
    // ticked, ticking an unticked row gives 6.
    if (!m_db || c.key.isEmpty() || c.ticked == ticked)
        return;
    setTicks(*m_db, m_set, {c.key}, ticked);
    m_written.insert(c.key, ticked);
    if (m_tickedCount)
        *m_tickedCount += ticked ? 1 : -1;
    emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
    emit ticksChanged();
}

void CandidateListModel::tickListed(bool ticked, bool targetOnly)
{
    if (!m_db)
        return;
    db::Database &db = *m_db;
    setListedTicks(db, m_set, m_conditions, ticked, targetOnly);
    // Read again as far as the grid had read, the number of rows kept.
    const int read = rowCount();
    const std::optional<qint64> known = knownCount();
    list(db, m_conditions);
    while (rowCount() < read && canFetchMore())
        fetchMore();
    if (known)
        rememberCount(*known);
    // After ticking every row, the ticked count equals the total. In the other cases it stays
    // reset by list() and is counted on the next call.
    if (!targetOnly && known)
        m_tickedCount = ticked ? *known : 0;
    emit ticksChanged();
}

qint64 CandidateListModel::tickedCount() const
{
    if (!m_db)
        return 0;
    // This uses the same conditions, restricted to ticked rows.
    if (!m_tickedCount) {
        const db::Statement count = candidatesCountStatement(m_set, m_conditions, true);
        m_tickedCount = m_db->scalar(count.sql, count.values).toLongLong();
    }
    return *m_tickedCount;
}

std::vector<Candidate> CandidateListModel::ticked() const
{
    return m_db ? tickedCandidates(*m_db, m_set, m_conditions) : std::vector<Candidate>{};
}

int CandidateListModel::columnCount(const QModelIndex &parent) const
{
    // Column 0 holds the tick, so listed column i sits at i+1.
    return parent.isValid() ? 0 : int(m_columns.size()) + 1;
}

QVariant CandidateListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() > int(m_columns.size()))
        return {};
    if (index.column() == 0)
        return role == Qt::CheckStateRole ? QVariant(candidate(index.row()).ticked ? Qt::Checked : Qt::Unchecked) : QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const ListColumn &column = m_columns[size_t(index.column() - 1)];
        return listedText(candidate(index.row()).row.value(column.column), column.date);
    }
    case Qt::BackgroundRole: return m_background;
    default: return {};
    }
}

bool CandidateListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    // A failed write is reported through tickFailed instead of being thrown into the view.
    try {
        tick(index.row(), value.toInt() == Qt::Checked);
        return true;
    } catch (const Error &e) {
        emit tickFailed(e.message());
        return false;
    }
}

Qt::ItemFlags CandidateListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant CandidateListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section <= int(m_columns.size()))
        return section == 0 ? QStringLiteral("เลือก") : m_columns[size_t(section - 1)].caption;
    return db::PagedQueryModel::headerData(section, orientation, role);
}

} // namespace tavek::exporting
