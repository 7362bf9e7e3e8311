#pragma once
// The rows of a list report or of the records behind a row, read as a grid
// reaches them: the first screen comes before the last row is read, and the
// summary's numbers are counted apart, when asked.

#include "core/db/pagedquery.h"
#include "core/statistics/reportcatalogue.h"

#include <functional>

namespace tavek::statistics {

// A cell as the grids show it: dates as "dd mmm eeee", other cells as written to CSV.
QString shownCell(const QString &column, const QVariant &value);

class ReportRowsModel final : public db::PagedQueryModel {
    Q_OBJECT
public:
    using PagedQueryModel::PagedQueryModel;

    // Runs the list's statement and reads its first page. Throws DbError.
    void show(db::Database &db, ListQuery list);
    const ListQuery &list() const { return m_list; }
    // A row's cells (in the order of the list's columns); empty outside the rows read.
    QVariantList cells(int row) const;
    // The summary's lines, from the list's count statement (run once).
    QStringList summary() const;
    // The colour of a row's text (a QColor), or nothing for the grid's own.
    void setForeground(std::function<QVariant(const QStringList &columns, const QVariantList &cells)> colour);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    void forgetRows() override { m_shown.clear(); }

private:
    db::Database *m_db = nullptr;
    ListQuery m_list;
    std::function<QVariant(const QStringList &, const QVariantList &)> m_foreground;
    mutable db::ShownRows<QVariantList> m_shown;
    mutable std::optional<QStringList> m_summary;
};

} // namespace tavek::statistics
