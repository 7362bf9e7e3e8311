#pragma once
// A report run: its title, the conditions line and the computed table.

#include "core/statistics/reportcatalogue.h"

namespace tavek::statistics {

struct ReportResult {
    QString title;
    QString conditionsLine;
    ReportTable table;
};

ReportResult runReport(db::Database &db, const ReportDefinition &report, const ReportConditions &c);
// The records behind one row ('' for the row of an empty key).
ReportResult runDetails(db::Database &db, const ReportDefinition &report, const ReportConditions &c, const QString &key);

// The conditions in words, as the line under the title shows them; names of
// units and people are read from the code lists.
QString conditionsLine(db::Database &db, const ReportConditions &c);

} // namespace tavek::statistics
