#pragma once
// The data folder the benchmarks start from: the databases of province 50 made as
// `tavek init` makes them, with the unit S5063 (the provincial hospital of the
// sample list) registered. Throws what the set-up throws.

#include "core/app/datafolder.h"
#include "core/app/datamod.h"
#include "core/app/firstrun.h"
#include "core/app/newdatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace bench {

inline std::unique_ptr<tavek::Tdm> registeredUnit(const QString &folder)
{
    tavek::createDatabases(tavek::DataFolder(folder), QStringLiteral("50"));
    auto dm = std::make_unique<tavek::Tdm>(folder);
    tavek::FirstRun(*dm).registerUnit(QStringLiteral("S5063"));
    return dm;
}

// The folder of a benchmark's register. With BENCH_FOLDER set, that folder is
// kept: the first run makes and fills it, later runs reuse it as a start would
// (the schema upgrade adds what a newer program has, indexes included) and skip
// the filling; the query plans can then be read in the sqlite3 shell too.
// Without it, a temporary folder filled every run.
class BenchFolder {
public:
    BenchFolder()
    {
        const QString kept = qEnvironmentVariable("BENCH_FOLDER");
        m_path = kept.isEmpty() ? m_temporary.path() : kept;
        if (!kept.isEmpty())
            QDir().mkpath(kept);
        m_reused = QFileInfo::exists(QDir(m_path).filePath(QStringLiteral("pap.db")));
        if (m_reused) {
            m_dm = std::make_unique<tavek::Tdm>(m_path);
            m_dm->upgradeSchema();
        } else {
            m_dm = registeredUnit(m_path);
        }
    }
    tavek::Tdm &dm() { return *m_dm; }
    const QString &path() const { return m_path; }
    // True when the register was filled by an earlier run.
    bool reused() const { return m_reused; }

private:
    QTemporaryDir m_temporary;
    QString m_path;
    bool m_reused = false;
    std::unique_ptr<tavek::Tdm> m_dm;
};

} // namespace bench
