#pragma once
// The reports of the VIA page, over the rules of viastatistics.h.

#include "core/statistics/reportcatalogue.h"
#include "core/statistics/viastatistics.h"

namespace tavek::statistics {

std::vector<ReportDefinition> viaReports();

// The query window's conditions as the VIA reports read them: no dates, no date
// condition; the coverage year from the year asked for.
ViaConditions viaConditionsOf(const ReportConditions &c);

} // namespace tavek::statistics
