#pragma once
// A small reader of comma-separated text (quotes doubled inside quoted fields,
// line breaks allowed inside quotes, CR LF or LF lines, an optional UTF-8 mark).

#include <QString>
#include <QStringList>

#include <vector>

namespace tavek::db {

struct CsvRecord {
    int line; // 1-based line number where the record starts
    QStringList fields;
};

std::vector<CsvRecord> parseCsv(const QString &text);

} // namespace tavek::db
