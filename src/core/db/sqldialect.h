#pragma once
// The few SQL functions whose spelling differs between SQLite, where the
// register lives, and PostgreSQL, where a province's register may move: the
// statements outside this layer ask for them here.

#include <QString>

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

} // namespace tavek::db
