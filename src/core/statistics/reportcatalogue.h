#pragma once
// The reports behind the report query window, found by page and code. Each
// report computes its table with grouped SQL over the register; a grouped
// report also lists the records behind one of its rows.

#include "core/statistics/reportconditions.h"

#include <QSqlRecord>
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

// A list a grid reads as it scrolls: the statement of every row in the list's
// order and the statement of its summary's numbers apart (one row: the number
// of rows, then the number of rows whose `countedColumn` is not null), each
// row's cells made from the statement's record.
struct ListQuery {
    QStringList columns;
    QStringList captions;
    Sql rows;
    Sql count;
    QString countedColumn; // a column whose filled cells the summary counts too, or empty
    // A row's cells, in the order of `columns`; empty: the record's values as read.
    std::function<QVariantList(const QSqlRecord &)> make;
    // The summary's lines from the numbers of `count`.
    std::function<QStringList(const QVariantList &numbers)> summary;

    QVariantList cells(const QSqlRecord &record) const;
};

// Every row of a list at once (the table of a run: CSV, print, a test), its
// summary made from the rows themselves.
ReportTable readList(db::Database &db, const ListQuery &list);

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
    // For a list, and for records behind a row that are a list, the same rows
    // as `run` and `details` give, as a statement a grid reads as it scrolls;
    // empty otherwise.
    std::function<ListQuery(const ReportConditions &)> list;
    std::function<ListQuery(const ReportConditions &, const QString &key)> detailList;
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
