#pragma once
// A computed report table written out: CSV (UTF-8, a line of column names, then
// one line per row; numbers plain, percentages with two decimals and a dot) or
// a spreadsheet, and the text summary beside it.

#include "core/statistics/reportcatalogue.h"

namespace tavek::statistics {

// A cell as written: whole numbers plain, fractions with two decimals, texts as
// they are.
QString cellText(const QVariant &value);
QString csvText(const ReportTable &table);

// Each written whole under a temporary name (a failure leaves no part).
void writeCsv(const QString &path, const ReportTable &table);
void writeXlsx(const QString &path, const QString &title, const ReportTable &table);
// FILE.summary.txt: the title, the conditions and the summary lines.
QString summaryPath(const QString &path);
void writeSummary(const QString &path, const QString &title, const QString &conditionsLine, const ReportTable &table);

} // namespace tavek::statistics
