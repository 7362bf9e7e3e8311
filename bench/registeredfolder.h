#pragma once
// The data folder the benchmarks start from: the databases of province 50 made as
// `tavek init` makes them, with the unit S5063 (the provincial hospital of the
// sample list) registered. Throws what the set-up throws.

#include "core/app/datafolder.h"
#include "core/app/datamod.h"
#include "core/app/firstrun.h"
#include "core/app/newdatabase.h"

#include <memory>

namespace bench {

inline std::unique_ptr<tavek::Tdm> registeredUnit(const QString &folder)
{
    tavek::createDatabases(tavek::DataFolder(folder), QStringLiteral("50"));
    auto dm = std::make_unique<tavek::Tdm>(folder);
    tavek::FirstRun(*dm).registerUnit(QStringLiteral("S5063"));
    return dm;
}

} // namespace bench
