#pragma once
// A statistics report made ready for paper: the layouts its report code prints
// in a state (printlayouts.h), each with the rows it prints read afresh and
// the fields the paper shows worked out (names, addresses, the reading's
// result cell), the texts of the page header and the totals handed in.

#include "core/db/areanames.h"
#include "core/reports/layout.h"
#include "core/statistics/printlayouts.h"
#include "core/statistics/reportcatalogue.h"

namespace tavek::statistics {

struct PrintRequest {
    PrintState state = PrintState::Shown;
    QString key;      // the open row's key (PrintState::Row); '' for the row of an empty key
    QString unitLine; // the unit printing: org_title + " " + org_name
};

struct PrintedReport {
    const PrintLayout *layout = nullptr;
    reports::Layout pages; // the bands
    reports::ReportData data;
};

// Every layout of the report in the state, in print order. Throws Error when
// the state prints nothing for the report (a report whose rows do not open,
// a report without a printed form).
std::vector<PrintedReport> printReport(db::Database &db, const ReportDefinition &report, const ReportConditions &conditions,
                                       const PrintRequest &request);

// The fields a printed row shows beyond its own columns (full_name,
// full_addr, full_pap, age_desc, age_name, result_cell, …), from the columns
// it has; areas by code for the addresses.
void addPrintedFields(reports::Row &row, const db::AreaNameMap &areas);

} // namespace tavek::statistics
