// Time of the schema upgrade that runs at every start: on a current database
// (median of N runs) and on an old one (the tables and columns of later versions
// missing, code lists empty). bench_upgrade [N]

#include "registeredfolder.h"
#include "core/app/datamod.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// Times one upgradeSchema call in milliseconds from the nanosecond clock. An incomplete upgrade
// throws Error with the report's message, which makes main exit with 1. When changes is given, it
// receives the report's change list.
double upgradeMs(tavek::Tdm &dm, QStringList *changes = nullptr)
{
    QElapsedTimer t;
    t.start();
    const tavek::UpgradeReport report = dm.upgradeSchema();
    const double ms = t.nsecsElapsed() / 1e6;
    if (!report.completed)
        throw tavek::Error(report.error);
    if (changes)
        *changes = report.changes;
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // The run count is atoi of the first argument, or 20 when there is none.
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    QTemporaryDir dir;
    try {
        const auto unit = bench::registeredUnit(dir.path());
        tavek::Tdm &dm = *unit;
        std::vector<double> times;
        for (int i = 0; i < runs; ++i)
            times.push_back(upgradeMs(dm));
        // Sorting puts the median in the middle slot. With 20 runs that is times[10], the upper of
        // the two middle values; back() is the worst run.
        std::sort(times.begin(), times.end());
        out << "upgrade of a current database: median " << times[times.size() / 2] << " ms, max " << times.back()
            << " ms over " << runs << " runs\n";

        dm.ExecSql(QStringLiteral("DROP VIEW v_all_pt"));
        for (const char *t : {"pap2_tran", "cpl_tran", "cpl_mas", "target_tran", "via_tr", "via_coverage"})
            dm.ExecSql(QStringLiteral("DROP TABLE %1").arg(QLatin1StringView(t)));
        for (const char *c : {"UNIT_NAME", "FIRST_PAP", "PATENT_CODE", "PATENT_NAME", "METHOD_CODE", "METHOD_NAME", "VERSION"})
            dm.ExecSql(QStringLiteral("ALTER TABLE pap_tran DROP COLUMN %1").arg(QLatin1StringView(c)));
        for (const char *t : {"id_pap", "id_setup", "pap_age"})
            dm.ExecSql(QStringLiteral("DELETE FROM %1").arg(QLatin1StringView(t)));
        QStringList changes;
        // Timed once rather than as a median, because a completed upgrade leaves the database
        // current again.
        const double old = upgradeMs(dm, &changes);
        out << "upgrade of an old database: " << old << " ms (" << changes.size() << " changes, backup included)\n";
    } catch (const tavek::Error &e) {
        QTextStream(stderr) << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
