#pragma once
// The few SQL functions whose spelling differs between SQLite, where the
// register lives, and PostgreSQL, where a province's register may move: the
// statements outside this layer ask for them here.

#include <QString>
#include <QStringList>

namespace tavek::db {

// The texts of a group joined by a fixed separator (a literal of the program,
// never data): group_concat in SQLite, string_agg in PostgreSQL.
inline QString textAggregate(const QString &expression, const QString &separatorLiteral)
{
    return QStringLiteral("group_concat(%1, '%2')").arg(expression, separatorLiteral);
}

// Whole days from one stored date-time text ('yyyy-MM-dd HH:mm:ss') to
// another, the times of day left out: julianday in SQLite, a difference of
// dates in PostgreSQL.
inline QString daysBetween(const QString &fromColumn, const QString &toColumn)
{
    return QStringLiteral("CAST(julianday(SUBSTR(%2, 1, 10)) - julianday(SUBSTR(%1, 1, 10)) AS INTEGER)").arg(fromColumn, toColumn);
}

// A table (with its alias) read in the order of one of its indexes, the order
// a long list is shown in, so that its first rows come before the last is
// read and no sort holds it whole: INDEXED BY in SQLite; PostgreSQL's planner
// takes the index for the ORDER BY by itself.
inline QString readInIndexOrder(const QString &tableAndAlias, const QString &index)
{
    return QStringLiteral("%1 INDEXED BY %2").arg(tableAndAlias, index);
}

// A row's own key within its table, for reading the same row again: rowid in
// SQLite (ctid in PostgreSQL).
inline QString rowKey(const QString &table) { return table + QStringLiteral(".rowid"); }

// A sorted list whose computed columns are made only for the rows read: the
// keys of its rows sorted in a FROM sub-query (`sortedKeys`, a whole SELECT
// with its ORDER BY), read back by `rows` (the statement around it, from
// " AS <name>" on, the sub-query joined first with CROSS JOIN). SQLite keeps
// a sub-query with a LIMIT apart (no limit: -1) and reads it in its order, one
// row at a time, when nothing may be joined before it; in PostgreSQL the
// statement around it would repeat the ORDER BY.
inline QString fromSortedKeys(const QString &sortedKeys, const QString &rows)
{
    return QStringLiteral("FROM (") + sortedKeys + QStringLiteral(" LIMIT -1) AS ") + rows;
}

// Sorted parts of one list read one after another, each whole before the
// next (each a whole SELECT with its ORDER BY, the same columns), for a list
// whose order no single index holds but each part's own index does. SQLite
// reads the arms of a UNION ALL in turn, each a sub-query kept apart by its
// LIMIT and read in its order; in PostgreSQL each part would carry its number
// and the union be ordered by it and then the keys.
inline QString partsInTurn(const QStringList &sortedParts)
{
    QStringList arms;
    for (const QString &part : sortedParts)
        arms << QStringLiteral("SELECT * FROM (") + part + QStringLiteral(" LIMIT -1)");
    return arms.join(QStringLiteral(" UNION ALL "));
}

} // namespace tavek::db
