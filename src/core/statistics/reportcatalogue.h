#pragma once
// The reports behind the report query window, found by page and code. Each
// report computes its table with grouped SQL over the register; a grouped
// report also lists the records behind one of its rows.

#include "core/statistics/reportconditions.h"

#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace tavek::statistics {

// A computed table: column names (as written to CSV), their captions on
// screen, the rows, and the text summary with the totals.
struct ReportTable {
    QStringList columns;
    QStringList captions;
    std::vector<QVariantList> rows;
    // The column whose value opens a row (drill-down); empty when rows do not open.
    QString keyColumn;
    // Lines of the text summary and totals under the table.
    QStringList summary;

    int column(const QString &name) const { return columns.indexOf(name); }
};

enum class ReportShape {
    List,       // records, one per row
    Grouped,    // counts by a key
    AgeSummary, // the summary by age with its text
    InOut,      // per age group: in and outside the area
    Coverage,   // coverage of the target ages
    District,   // counts by district (and by unit)
};

struct ReportDefinition {
    ReportPage page;
    QString code;
    QString item; // the list item of the query window
    ReportShape shape;
    // The title, from the conditions (target-only, result kinds, province).
    std::function<QString(const ReportConditions &)> title;
    std::function<ReportTable(db::Database &, const ReportConditions &)> run;
    // The records behind the row whose key is `key` ('' for an empty key);
    // empty when the report's rows do not open.
    std::function<ReportTable(db::Database &, const ReportConditions &, const QString &key)> details;
    // Reports of two tables (the coverage tables: smears here and elsewhere;
    // the district coverage: its per-unit table) name the second table.
    std::function<ReportTable(db::Database &, const ReportConditions &, const QString &key)> secondDetails;
    QString secondDetailsCaption;
};

// Every report of every page, in the order of the pages' lists.
const std::vector<ReportDefinition> &reportCatalogue();
const std::vector<const ReportDefinition *> reportsOfPage(ReportPage page);
const ReportDefinition *findReport(ReportPage page, const QString &code);
// The pages that list a code, in page order.
std::vector<ReportPage> pagesOfCode(const QString &code);

} // namespace tavek::statistics
