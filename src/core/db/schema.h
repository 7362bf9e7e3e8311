#pragma once
// Creation of the SQLite schema from the column catalogue.

#include "core/db/catalogue.h"

#include <QString>
#include <QStringList>

namespace tavek::db {

class Database;

QString createTableSql(const Table &table);
QString createIndexSql(const Index &index);
QString allPatientsViewSql();
// The columns an index is built on, without their collations.
QStringList indexColumns(const Index &index);
// The tables the view v_all_pt reads, and the columns it reads from each.
QStringList allPatientsViewTables();
QStringList allPatientsViewColumns();
// The indexes of one table, each created when missing.
void createIndexesOf(Database &db, const QString &table);

// Every table, index and the view of pap.db, in one transaction.
void createMainSchema(Database &db);
// pop_tran and its indexes in pop.db, in one transaction.
void createPopulationSchema(Database &db);

} // namespace tavek::db
