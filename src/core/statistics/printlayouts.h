#pragma once
// The printed forms of the statistics, as one table of layouts: each names its
// page, the rows it prints, its columns with their fields and formats, its
// groups with their headers and footers, and its totals (counted over the
// printed rows, summed over a column, or handed in with the rows). One builder
// turns an entry into bands of the page engine; nothing here draws.

#include "core/reports/layout.h"

#include <QStringList>

#include <vector>

namespace tavek::statistics {

// What a print button asks for: the table as shown, the records of the open
// row, or the records of every row.
enum class PrintState { Shown, Row, All };

// The rows a layout prints.
enum class PrintRows {
    Shown,           // the rows on screen: the report's table, or the records of the open row
    Elsewhere,       // the smears elsewhere behind the open row (the coverage tables)
    AllRecords,      // the records behind every row, grouped by row (row_key, row_name)
    AllElsewhere,    // the smears elsewhere behind every row, grouped by row
    // Counts of their own, of the open row or (printing all) of every row:
    AdequacyDetails, // the chosen adequacy findings, by adequacy
    CategoryDetails, // the chosen findings, by general category
    UnitsByDistrict, // smears by unit, by the unit's district
    SubdistrictsByDistrict, // smears by the subdistrict of the register address, by its district
    DistrictsByAge,  // smears in and outside the area by district, by age group
    UnitsByAge,      // the same by unit, by age group and district
};

enum class TotalKind {
    Count,   // the printed rows (of the group in a group footer)
    Sum,     // a column summed over the same rows
    Passed,  // a value handed in with the rows
    Percent, // a column's sum × 100 / the sum of `percentOf`, two decimals
};

struct PrintTotal {
    QString label;       // printed before the value (in the first column when `under` is set)
    TotalKind kind = TotalKind::Passed;
    QString field;       // the column summed, or the name of the value handed in
    QString under;       // the column the value is printed under; empty: after the one before
    QString unit;        // printed after the value ("คน")
    int line = 0;        // the line of the band it is on
    QString percentOf;   // Percent: the column whose sum is the whole
};

struct PrintColumn {
    QString heading;
    QString field;
    double width = 20;   // a share of the page's width
    reports::Format format = reports::Format::Plain;
    QString percentOf;   // not empty: the row's field × 100 / the group's sum of this column
    QString suffix;      // after the value ("%")
};

struct PrintGroup {
    QString key;         // the column whose change starts a group
    QString caption;     // printed before the group's name
    QString nameField;
    QString footerLabel; // empty: no footer
    std::vector<PrintTotal> footer;
};

struct PrintLayout {
    QString name;
    PrintRows rows = PrintRows::Shown;
    bool landscape = false;
    bool defaultPaper = false; // the printer's own paper (A4 where none is asked)
    bool subtitle = false;     // a line naming the group the rows belong to
    double points = 8;         // the size of the columns' type
    std::vector<PrintColumn> columns;
    std::vector<PrintGroup> groups;
    std::vector<PrintTotal> headerTotals; // a line of the page header
    std::vector<PrintTotal> totals;       // the summary after the last row
    QStringList notes;                    // lines after the totals
};

// Every layout, by name.
const std::vector<PrintLayout> &printLayouts();
const PrintLayout *findPrintLayout(const QString &name);

// The layouts a report prints in a state (none: the state prints nothing),
// and the heading that replaces a column's for that report.
struct PrintChoice {
    QStringList shown, row, all;
    QString field, heading; // a heading of this report's own
};
PrintChoice printChoice(const QString &code);
QStringList printLayoutNames(const QString &code, PrintState state);

// The bands of a layout. The values name what each page shows: "title",
// "conditions", "subtitle", "unit", and the captions of the columns
// ("caption_<index>"), which the builder puts into `values`.
reports::Layout buildLayout(const PrintLayout &layout, QVariantMap &values);

} // namespace tavek::statistics
