#pragma once
// A small reader of comma-separated text (quotes doubled inside quoted fields,
// line breaks allowed inside quotes, CR LF or LF lines, an optional UTF-8 mark),
// record by record.

#include "core/error.h"

#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <vector>

class QIODevice;

namespace tavek::db {

struct CsvRecord {
    int line; // 1-based line number where the record starts
    QStringList fields;
};

class CsvError : public Error {
public:
    using Error::Error;
};

// Refuses (CsvError naming the line, and the source when given) a quote that
// is never closed, a quote inside an unquoted value, anything but a comma or
// a line break after a closing quote, and a control character other than a
// line break inside quotes (NUL, tab, ...) in a value. Empty lines are skipped.
class CsvReader {
public:
    // Reads the device as UTF-8 a piece at a time: memory holds a piece and
    // one record. Bytes that are not UTF-8 are refused.
    explicit CsvReader(QIODevice &device, const QString &source = {});
    explicit CsvReader(const QString &text, const QString &source = {});

    // The next record; false at the end. Throws CsvError.
    bool next(CsvRecord &record);

private:
    bool has(qsizetype ahead);
    QChar at(qsizetype ahead) const { return m_buffer[m_pos + ahead]; }
    void checkCharacter(QChar c) const;
    [[noreturn]] void refuse(int line, const QString &why) const;
    [[noreturn]] void notUtf8() const;

    QIODevice *m_device = nullptr;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QString m_source;
    QString m_buffer;
    qsizetype m_pos = 0;
    bool m_started = false;
    int m_line = 1;
};

// Every record of text.
std::vector<CsvRecord> parseCsv(const QString &text, const QString &source = {});

} // namespace tavek::db
