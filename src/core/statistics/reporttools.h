#pragma once
// Pieces the Pap smear reports share: the tables they read from, the record
// lists behind a row, reading a statement into a table, percentages.

#include "core/statistics/reportcatalogue.h"

namespace tavek::statistics::detail {

// "(เฉพาะกลุ่มเป้าหมาย)" when target-only, else "(ทุกอายุ)".
QString suffix(const ReportConditions &c);

// " FROM pap_tran t LEFT JOIN pap_lab l ..." (District: with id_hospital h of the unit).
QString smearFrom(SmearFilter kind);
// The woman of the record (alias) is in the register; an empty identity
// number matches nobody.
QString inRegister(const QString &alias);

// part * 100 / whole rounded to two decimals; null when whole is not above zero.
QVariant percentOf(qint64 part, qint64 whole);
// "1,234".
QString count(qint64 n);

ReportTable readTable(db::Database &db, const Sql &sql, const QStringList &columns, const QStringList &captions);
qint64 sumColumn(const ReportTable &t, const QString &column);

// The records a list shows and a row opens.
enum class ListOf { Smears, DistrictSmears, Elsewhere, Activities, Colposcopy };
// The FROM part and the standard filter of a kind of record (with a further
// condition when given).
QString fromOf(ListOf records);
Sql baseWhere(ListOf records, const ReportConditions &c, const Sql &extra);
// The records matching `where` (over the aliases of fromOf), with the count as summary.
ReportTable listRecords(db::Database &db, ListOf kind, const Sql &where);

} // namespace tavek::statistics::detail
