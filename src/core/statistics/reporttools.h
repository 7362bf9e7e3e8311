#pragma once
// Pieces the Pap smear reports share: the tables they read from, the record
// lists behind a row, reading a statement into a table, percentages.

#include "core/statistics/reportcatalogue.h"

namespace tavek::statistics::detail {

// "(เฉพาะกลุ่มเป้าหมาย)" when target-only, else "(ทุกอายุ)".
QString suffix(const ReportConditions &c);

// " FROM pap_tran t LEFT JOIN pap_lab l ..." (District: with id_hospital h of the unit).
// In Pap No order: the smears read in the order of the Pap No index. Without
// the reading: no pap_lab l (a statement that names none of its columns reads
// no reading; the join is no unique key, so SQLite would look each one up).
QString smearFrom(SmearFilter kind, bool inPapNoOrder = false, bool withReading = true);
// The same tables without the leading " FROM ".
QString smearTables(SmearFilter kind, bool inPapNoOrder = false, bool withReading = true);
// The conditions name a column of the reading (its date, laboratory or readers).
bool filtersReading(const ReportConditions &c);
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
// The records matching `where` (over the aliases of fromOf), with the count as
// summary: as a list a grid reads as it scrolls, and read whole.
ListQuery listQuery(ListOf kind, const Sql &where, const ReportConditions &c);
ReportTable listRecords(db::Database &db, ListOf kind, const Sql &where, const ReportConditions &c);
// A list report: `list` and the run that reads it whole. Records behind a row
// that are a list: `detailList` and the details that read it whole.
void setList(ReportDefinition &d, std::function<ListQuery(const ReportConditions &)> list);
void setDetailList(ReportDefinition &d, std::function<ListQuery(const ReportConditions &, const QString &)> list);

} // namespace tavek::statistics::detail
