/*
 * Backs a grid with a ListQuery. show hands the list's row and count statements to the paged base
 * model, cells builds each row's values from its stored record through the list, and data formats
 * those values for display. The summary runs the count statement on the first request and keeps
 * its lines until the next show.
 */
#include "core/statistics/reportrows.h"

#include "core/db/dates.h"
#include "core/statistics/reportoutput.h"

namespace tavek::statistics {

QString shownCell(const QString &column, const QVariant &value)
{
    if (column.endsWith(QLatin1String("_DATE")))
        return db::thaiStoredDate(value);
    return cellText(value);
}

void ReportRowsModel::show(db::Database &db, ListQuery list)
{
    // The new list is stored, and old rows and summary dropped, inside the reset and before the
    // statements run, so no cell is built from the previous list.
    beginResetModel();
    m_db = &db;
    m_list = std::move(list);
    m_summary.reset();
    m_shown.clear();
    endResetModel();
    setStatements(db, {m_list.rows.text, m_list.rows.values}, {m_list.count.text, m_list.count.values});
}

QVariantList ReportRowsModel::cells(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return m_shown.get(row, [&] { return m_list.cells(storedRecord(row)); });
}

QStringList ReportRowsModel::summary() const
{
    if (!m_summary) {
        QVariantList numbers;
        if (m_db) {
            QSqlQuery q = m_db->exec(m_list.count.text, m_list.count.values);
            // Only the count statement's first row is read, each column as a whole number. Before
            // any show there is no db, and the numbers stay empty.
            if (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    numbers << q.value(i).toLongLong();
        }
        m_summary = m_list.summary ? m_list.summary(numbers) : QStringList();
    }
    return *m_summary;
}

void ReportRowsModel::setForeground(std::function<QVariant(const QStringList &, const QVariantList &)> colour)
{
    m_foreground = std::move(colour);
}

int ReportRowsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_list.columns.size()); }

QVariant ReportRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= int(m_list.columns.size()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return shownCell(m_list.columns[index.column()], cells(index.row()).value(index.column()));
    case Qt::TextAlignmentRole: {
        const int type = cells(index.row()).value(index.column()).typeId();
        // Only long, int and double cells are right-aligned; other types keep the grid's
        // alignment.
        if (type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Double)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    case Qt::ForegroundRole:
        return m_foreground ? m_foreground(m_list.columns, cells(index.row())) : QVariant();
    default:
        return {};
    }
}

QVariant ReportRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(m_list.columns.size()))
        return m_list.captions.value(section, m_list.columns[section]);
    return QSqlQueryModel::headerData(section, orientation, role);
}

} // namespace tavek::statistics
