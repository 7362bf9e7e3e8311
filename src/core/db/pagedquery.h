#pragma once
// Lists of any length on screen at once: a statement's rows read in pages as a
// view reaches them (QSqlQueryModel reads a page when the view asks for more),
// and its count by a statement of its own, run only when asked, so that a
// window shows its first screen before counting. The receiving list, the
// population look-ups, the record look-ups and the export page's list share it.

#include "core/db/database.h"

#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tavek::db {

// A statement and the values bound to it, in order.
struct Statement {
    QString sql;
    QVariantList values;
};

// Every row of a statement at once, each made by `make` from its record.
template <typename Make>
auto readAll(Database &db, const Statement &statement, Make make) -> std::vector<decltype(make(QSqlRecord()))>
{
    QSqlQuery q = db.exec(statement.sql, statement.values);
    std::vector<decltype(make(QSqlRecord()))> rows;
    while (q.next())
        rows.push_back(make(q.record()));
    return rows;
}

// The rows a view reached, each made once; a long scroll keeps a few pages' worth.
template <typename Row> class ShownRows {
public:
    template <typename Make> const Row &get(int row, Make make)
    {
        const auto found = m_rows.find(row);
        if (found != m_rows.end())
            return found->second;
        if (m_rows.size() > 512)
            m_rows.clear();
        return m_rows.emplace(row, make()).first->second;
    }
    void clear() { m_rows.clear(); }

private:
    std::map<int, Row> m_rows;
};

class PagedQueryModel : public QSqlQueryModel {
    Q_OBJECT
public:
    using QSqlQueryModel::QSqlQueryModel;

    // Runs `rows` and reads its first page; `count` (a statement of one row and
    // one column) is kept for count(). Throws DbError.
    void setStatements(Database &db, const Statement &rows, Statement count);
    // The number of rows, when it is known without counting: every row is read.
    std::optional<qint64> knownCount() const;
    // The number of rows the statement finds: from the rows when every row is
    // read, else by the count statement, run once. Throws DbError.
    qint64 count() const;

protected:
    void queryChange() override;
    // Rows dropped with the statement (a new search): the caches of a subclass.
    virtual void forgetRows() {}
    // A row's stored columns (record(row) reads through data(), which a
    // subclass shows differently).
    QSqlRecord storedRecord(int row) const;
    // The number of rows, known otherwise (the same rows read again).
    void rememberCount(qint64 count) { m_counted = count; }
    // No statement, no rows.
    void forgetStatements();

private:
    Database *m_db = nullptr;
    Statement m_count;
    mutable std::optional<qint64> m_counted; // a cache: counting changes no row
};

// A row of a record look-up as its grid shows it: the cells, their colour (a
// QColor, or nothing for the grid's own) and the record and woman it stands for.
struct LookupRow {
    QStringList cells;
    QVariant foreground;
    QString trNo, idNo;
};

// A record look-up's search: its rows, its count and how a row read is shown.
struct LookupQuery {
    Statement rows, count;
    std::function<LookupRow(const QSqlRecord &)> make;
};

// The rows of a record look-up, each made as it is shown (its texts computed
// from its stored columns), the cell's text also its tip.
class LookupRowsModel final : public PagedQueryModel {
    Q_OBJECT
public:
    explicit LookupRowsModel(QStringList titles, QObject *parent = nullptr);
    void search(Database &db, LookupQuery query);
    // The row as shown; an empty row outside the rows read.
    LookupRow row(int row) const;

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    void forgetRows() override { m_shown.clear(); }

private:
    QStringList m_titles;
    std::function<LookupRow(const QSqlRecord &)> m_make;
    mutable ShownRows<LookupRow> m_shown;
};

} // namespace tavek::db
