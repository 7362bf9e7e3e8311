#pragma once
// A typed prefix (a record number, a name) as index ranges, matching what
// LIKE 'prefix%' matches: SQLite's LIKE takes Latin letters in either case, and
// is no index range on a column of the binary order.

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <initializer_list>

namespace tavek::db {

// The upper bound of a prefix range: every text that begins with prefix sorts
// (as UTF-8 bytes) at or after prefix and before this.
QString prefixEnd(const QString &prefix);

// The spellings of a prefix whose ranges hold every text LIKE matches: each
// case of its first Latin letters (at most `letters` of them, so at most
// 2^letters spellings), the prefix cut after the last letter spelled when more
// letters follow. `exact` tells whether the ranges hold only true matches.
QStringList prefixSpellings(const QString &prefix, bool *exact, int letters = 3);

// Appends " AND <the ranges>" for a prefix (nothing for an empty one): one
// range per spelling, and the LIKE that keeps the true matches when the
// ranges are wider than the prefix. The column is a fixed name.
void prefixCondition(QString &where, QVariantList &values, QLatin1StringView column, const QString &prefix);

// The ORDER BY of a search whose conditions hold these prefixes: as given,
// unless a prefix is read as several ranges (Latin letters in either case);
// then no index serves its first term (a unary plus), so that the search
// reads the ranges and sorts what they hold: without statistics SQLite would
// rather read a whole table in an index's order than several ranges.
QString orderBesidePrefixes(const QString &order, std::initializer_list<QString> prefixes);

} // namespace tavek::db
