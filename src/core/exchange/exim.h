#pragma once
// Sections of exchange files: writing a transfer table as a section, reading
// the sections of one name back into a transfer table.
//
// A section is the line "[EXPORT_TABLE_NAME] = " + name, the line
// "[RECORD_COUNT] = " + count, the column names each followed by a comma, then
// one line per record with every value as "value", (quote, value, quote,
// comma). Sections after the first are preceded by an empty line.

#include "core/exchange/sections.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tavek::exchange {

inline constexpr QLatin1StringView kSectionMarker{"[EXPORT_TABLE_NAME] = "};
inline constexpr QLatin1StringView kRecordCountMarker{"[RECORD_COUNT] = "};

// The n-th value (from 1) of a record line: a quoted value runs to the next
// quote; an unquoted one to the next comma; when no comma is left the value is
// the whole rest. Past the last value it is empty.
QByteArray GetCsvField(QByteArrayView line, int n);
// The first n values of a record line, the same as GetCsvField(line, 1..n).
QList<QByteArrayView> csvFields(QByteArrayView line, int n);

// The record line of one row (code page 874, no line break). A double quote in
// a value, which would end it early, becomes a closing typographic quote.
// *replaced counts the characters the code page lacks.
QByteArray recordLine(const TransferTable &table, qsizetype row, int *replaced = nullptr);
// The same line appended to `line`.
void appendRecordLine(QByteArray &line, const TransferTable &table, qsizetype row, int *replaced = nullptr);
// One value of a record line, quoted and followed by its comma: `cell` as a
// table holds it (see fieldValue).
void appendField(QByteArray &line, const Field &field, const QVariant &cell, int *replaced = nullptr);
// The same for stored text given as UTF-8 (a text column read in place): the
// bytes appendField writes of fieldValue(field, the text).
void appendTextField(QByteArray &line, const Field &field, QByteArrayView utf8, int *replaced = nullptr);
// A stored date ("yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss", UTF-8) written from
// its digits: for a date or date-time field as appendField writes the date; for
// a text field, a date-time as "DD/MM/YYYY" followed by its time unless
// midnight. False, with nothing written, for any other text or field, and for
// a date or time that does not exist.
bool appendStoredDate(QByteArray &line, const Field &field, QByteArrayView utf8);

// The lines of one section of the table under sectionName.
QList<QByteArray> sectionLines(const TransferTable &table, QLatin1StringView sectionName, int *replaced = nullptr);

// Appends one section to the exchange file, creating it when absent. The file
// is replaced only once the new one is complete. Returns the number of
// characters the code page lacks (written as "?"). Throws Error.
int SaveDsToFile(const TransferTable &table, const QString &sectionName, const QString &path, quint32 key);

// The column line followed by the record lines of every section named
// sectionName in the file's lines, in file order.
QList<QByteArray> collectSectionLines(const QList<QByteArray> &fileLines, QByteArrayView sectionName);
// The same over a file's text, as views into it (the text is not copied). For
// a section of this program's, record lines far too short for its cells (see
// ExStrSToDs) are refused with ValueError before any view is listed.
QList<QByteArrayView> collectSectionLines(QByteArrayView fileText, QByteArrayView sectionName);

// Appends one row per record line (after the first line, the column line);
// values are matched by position, missing ones stay null. Returns the number
// of rows appended; *replaced counts bytes the code page leaves undefined.
// Throws ValueError naming the record and column of a value of the wrong type,
// and before any row when the lines are far too short for their cells (more
// than one cell per two bytes, beyond 100,000 cells).
qsizetype ExStrSToDs(const QList<QByteArrayView> &lines, TransferTable &target, int *replaced = nullptr);
qsizetype ExStrSToDs(const QList<QByteArray> &lines, TransferTable &target, int *replaced = nullptr);

// Loads the records of every section named sectionName in the file into
// target. Does nothing when the file does not exist. Returns the rows appended.
qsizetype LoadFileToDsEn2_2(TransferTable &target, const QString &sectionName, quint32 key,
                            const QString &path, int *replaced = nullptr);

} // namespace tavek::exchange
