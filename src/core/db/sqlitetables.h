#pragma once
// The tables of an SQLite database read as row sources, the way the tables of an
// Access file are read: every value as text, dates as stored
// ("yyyy-MM-dd HH:mm:ss"). It stands in for an Access file where none can be
// written (tests, benchmarks).

#include "core/db/mdbreader.h"

namespace tavek::db {

class Database;

class SqliteTables final : public TableSource {
public:
    // Reads through an open connection, which must outlive the sources opened.
    explicit SqliteTables(Database &db);
    QString name() const override;
    QStringList tables() const override;
    std::unique_ptr<RowSource> open(const QString &table) override;

private:
    Database &m_db;
};

} // namespace tavek::db
