#pragma once
// The export page's list read as its grid scrolls: the tick column, then the
// listed columns. A tick is written to its row at once (the rows keep their
// ticks); ticking the whole list or its target group is one statement over
// the list's conditions, so rows not yet read take it too, and the rows read
// are read again. The number of rows and of ticked rows are counted apart.

#include "core/db/pagedquery.h"
#include "core/export/exportlist.h"

#include <QHash>

#include <optional>

namespace tavek::exporting {

class CandidateListModel final : public db::PagedQueryModel {
    Q_OBJECT
public:
    explicit CandidateListModel(DataSet set, QObject *parent = nullptr);

    // Lists the rows by the conditions and reads the first page. Throws as
    // listCandidates.
    void list(db::Database &db, const ExportConditions &conditions);
    // No list.
    void close();
    bool listed() const { return m_db != nullptr; }

    // The row as read, its tick as last written; an empty one outside the rows read.
    Candidate candidate(int row) const;
    // Writes the tick of a row read. Throws DbError.
    void tick(int row, bool ticked);
    // Ticks or unticks every row of the list (`targetOnly`: those of a target
    // age); the rows read so far are read again. Throws DbError.
    void tickListed(bool ticked, bool targetOnly = false);
    // The number of ticked rows of the list, counted once, then followed
    // through the ticks written here. Throws DbError.
    qint64 tickedCount() const;
    // What an export of the list sends: its ticked rows, keys only, in order.
    std::vector<Candidate> ticked() const;

    // The background of the listed columns (the tick column has the grid's own).
    void setListedBackground(const QVariant &brush) { m_background = brush; }

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A tick written here (the counts changed).
    void ticksChanged();
    // A tick set through setData that could not be written: the error's text.
    void tickFailed(const QString &message);

protected:
    void forgetRows() override { m_shown.clear(); }

private:
    DataSet m_set;
    std::vector<ListColumn> m_columns;
    db::Database *m_db = nullptr;
    ExportConditions m_conditions;
    QHash<QString, bool> m_written; // ticks written since the rows were read
    mutable std::optional<qint64> m_tickedCount;
    mutable db::ShownRows<Candidate> m_shown;
    QVariant m_background;
};

// A listed value as the grid shows it: a date in the Thai form, a whole number
// without decimals.
QString listedText(const QVariant &value, bool date);

} // namespace tavek::exporting
