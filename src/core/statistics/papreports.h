#pragma once
// The Pap smear reports of the smear-taking unit, the laboratory, the referral
// and colposcopy unit and the district and province.

#include "core/statistics/reportcatalogue.h"

namespace tavek::statistics {

std::vector<ReportDefinition> papReports();

} // namespace tavek::statistics
