#pragma once
// Creation of the SQLite schema from the column catalogue.

#include "core/db/catalogue.h"

#include <QString>

namespace tavek::db {

class Database;

QString createTableSql(const Table &table);
QString createIndexSql(const Index &index);
QString allPatientsViewSql();
// The indexes of one table, each created when missing.
void createIndexesOf(Database &db, const QString &table);

// Every table, index and the view of pap.db, in one transaction.
void createMainSchema(Database &db);
// pop_tran and its indexes in pop.db, in one transaction.
void createPopulationSchema(Database &db);

} // namespace tavek::db
