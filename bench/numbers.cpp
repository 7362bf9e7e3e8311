// Record numbers handed out by gen_trno on a database holding 1,000,000 pap_tr
// rows: bench_numbers [ROWS] [NUMBERS]

#include "registeredfolder.h"
#include "core/app/datamod.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

// Times gen_trno on a register already holding ROWS pap_tr rows (1,000,000 by default) and prints
// NUMBERS calls' median, 99th percentile and rate. The fill runs in one transaction, and the
// SQLite plan of a TRAN_NO probe is printed before any number is made. Then measure times the
// calls twice, once with each number standing alone and once inside an open transaction.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int numbers = argc > 2 ? std::atoi(argv[2]) : 2000;
    QTemporaryDir dir;
    try {
        const auto unit = bench::registeredUnit(dir.path());
        tavek::Tdm &dm = *unit;
        QElapsedTimer fill;
        fill.start();
        {
            tavek::db::Transaction tx(dm.main());
            QSqlQuery insert = dm.main().prepare(QStringLiteral("INSERT INTO pap_tr (TRAN_NO, TR_NO) VALUES (?, ?)"));
            for (int i = 0; i < rows; ++i) {
                // Numbers of other units and of this unit's earlier counters.
                insert.bindValue(0, QStringLiteral("H%1-%2-abcdefghi").arg(i % 500, 4, 10, QChar(u'0')).arg(i, 8, 10, QChar(u'0')));
                insert.bindValue(1, QStringLiteral("T%1").arg(i));
                tavek::db::Database::run(insert);
            }
            tx.commit();
        }
        out << "filled " << rows << " pap_tr rows in " << fill.elapsed() << " ms\n";
        // Column 3 of SQLite's EXPLAIN QUERY PLAN output holds the detail text, showing whether
        // the probe uses an index or scans the table.
        QSqlQuery plan = dm.main().exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT count(*) FROM pap_tr WHERE TRAN_NO = ?"), {QString()});
        while (plan.next())
            out << "probe plan: " << plan.value(3).toString() << "\n";
        tavek::db::RecordNumbers generator = dm.numbers();
        const auto measure = [&](const char *label) {
            std::vector<qint64> times;
            // Reserving up front keeps vector growth out of the timed loop.
            times.reserve(size_t(numbers));
            QElapsedTimer all;
            all.start();
            for (int i = 0; i < numbers; ++i) {
                QElapsedTimer t;
                t.start();
                generator.gen_trno();
                times.push_back(t.nsecsElapsed());
            }
            const qint64 total = all.nsecsElapsed();
            std::sort(times.begin(), times.end());
            // After sorting, the median is at index size/2 and p99 at size*99/100; 2000 numbers
            // give indexes 1000 and 1980.
            out << "gen_trno " << label << ": " << numbers << " numbers, median " << times[times.size() / 2] / 1000.0
                << " us, p99 " << times[times.size() * 99 / 100] / 1000.0 << " us, "
                << qint64(numbers * 1e9 / double(total)) << " numbers/s\n";
        };
        // Alone, each number is its own durable commit (the disk's sync dominates).
        measure("alone");
        // Inside the save that uses it, as the entry windows call it.
        {
            // The same generator keeps handing out numbers here, so these follow on from the ones
            // made alone.
            tavek::db::Transaction save(dm.main());
            measure("inside a save");
            save.commit();
        }
    } catch (const tavek::Error &e) {
        QTextStream(stderr) << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
