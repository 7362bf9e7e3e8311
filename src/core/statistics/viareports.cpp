#include "core/statistics/viareports.h"

namespace tavek::statistics {

// The VIA page's reports are built on these conditions separately; until they
// land the page lists none and `tavek report --page via` finds no code.
std::vector<ReportDefinition> viaReports() { return {}; }

} // namespace tavek::statistics
