#pragma once
// The reports of the VIA page.

#include "core/statistics/reportcatalogue.h"

namespace tavek::statistics {

std::vector<ReportDefinition> viaReports();

} // namespace tavek::statistics
