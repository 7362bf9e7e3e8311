#pragma once
// A small reader of comma-separated text (quotes doubled inside quoted fields,
// line breaks allowed inside quotes, CR LF or LF lines, an optional UTF-8 mark).

#include "core/error.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tavek::db {

struct CsvRecord {
    int line; // 1-based line number where the record starts
    QStringList fields;
};

class CsvError : public Error {
public:
    using Error::Error;
};

// The records of text. Refuses (CsvError naming the line, and the source when
// given) a quote that is never closed, and a control character other than a
// line break inside quotes (NUL, tab, ...) in a value.
std::vector<CsvRecord> parseCsv(const QString &text, const QString &source = {});

} // namespace tavek::db
