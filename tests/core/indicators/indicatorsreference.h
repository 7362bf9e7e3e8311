#pragma once
// The indicators as computed before their statements were combined.

#include "core/indicators/indicators.h"

namespace tavek::test {

indicators::IndicatorSheet referenceIndicators(db::Database &db, const indicators::IndicatorRequest &request);

} // namespace tavek::test
