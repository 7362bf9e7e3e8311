#pragma once
// The printed summary of one export file (its export_tran rows) and the
// enquiry of past exports.

#include "core/db/pagedquery.h"
#include "core/exchange/sections.h"
#include "core/reports/layout.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace tavek {
class Tdm;
}

namespace tavek::exporting {

struct ExportSummary {
    reports::Layout layout;
    reports::ReportData data;
};

// The summary's title of a data set ("รายงานการ Export ...").
QString summaryTitle(exchange::DataSet set);

// The summary of the file (bare name), its data set told by the file's first
// letter; `conditions` is the line of the conditions used (may be empty).
// Throws Error when the log holds no row of that file.
ExportSummary exportSummary(Tdm &dm, const QString &fileName, const QString &conditions, const QDateTime &printed);

struct EnquiryConditions {
    std::optional<char> letter; // nothing: every data set
    bool allDates = true;
    QDate from, to; // both included
    QString namePart;
    QString order = QStringLiteral("export_date"); // "file_export" or "export_date"
    bool descending = true;
};

struct ExportFile {
    QString fileName;
    QDateTime exportDate;
};

// One line per export file of the log.
std::vector<ExportFile> exportFiles(db::Database &db, const EnquiryConditions &conditions);

struct ExportedRow {
    QString fullName, age, unit, detail;
};
// The log rows of one file with the enquiry's detail column, in the order they
// were logged: every row at once, or as a grid reads them (a file may hold a
// whole register), with its cells in the order of ExportedRow.
std::vector<ExportedRow> exportedRows(db::Database &db, const QString &fileName);
db::LookupQuery exportedRowsQuery(const QString &fileName);

} // namespace tavek::exporting
