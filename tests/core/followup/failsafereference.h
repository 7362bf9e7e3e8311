#pragma once
// The failsafe statement before its parts were read in their dates' order.

#include "core/followup/failsafelist.h"

namespace tavek::test {

QString referenceFailsafeSql(const FailsafeConditions &conditions, QVariantList *values);

} // namespace tavek::test
