// Every indicator of a year on a province's register: bench_indicators [WOMEN]
// [SMEARS] [VIA]. WOMEN (default 1,300,000) in the register (1% dead, 2% moved
// away, ages 20 to 100, five units over two districts), SMEARS (1,000,000) Pap
// smears over five years (97% read a few days later, 5% of the readings
// abnormal, four fifths of those referred, two thirds of the referrals
// answered, half of the answers with a treatment line, a tenth seen at
// colposcopy and treated), VIA (100,000) screenings
// (5% positive, three fifths of those given cryotherapy, half of them at once)
// and SMEARS/20 smears elsewhere, generated in SQL. Prints the time of all
// indicators of the last whole fiscal year for the province, a district and a
// unit (median of 3), as the program reads them (on parallel connections) and
// on one connection, every statement's time in the province's run on one
// connection, and the slowest statement's query plan.

#include "registeredfolder.h"

#include "timing.h"

#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/db/parallelreads.h"
#include "core/indicators/indicators.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include <sqlite3.h>
#include <time.h>

using namespace tavek;

namespace {

// The time of one run in milliseconds: on the clock, of the processors in
// all (every thread of the process) and of the calling thread. On a machine
// whose processors are all busy with other work, the processor times tell
// what the clock would show on a quiet one: the longer of the caller's time
// and that of the other threads.
struct Times {
    double wall = 0, cpu = 0, caller = 0;
};

double cpuMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

Times elapsed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    const double cpu = cpuMs(CLOCK_PROCESS_CPUTIME_ID), caller = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    timer.start();
    work();
    return {double(timer.nsecsElapsed()) / 1e6, cpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpu, cpuMs(CLOCK_THREAD_CPUTIME_ID) - caller};
}

// The median of each time over the runs.
Times median(std::vector<Times> runs)
{
    Times m;
    for (double Times::*field : {&Times::wall, &Times::cpu, &Times::caller}) {
        std::vector<double> values;
        for (const Times &t : runs)
            values.push_back(t.*field);
        std::sort(values.begin(), values.end());
        m.*field = values[values.size() / 2];
    }
    return m;
}

QString ms(double value) { return QString::number(value, 'f', 0); }

// Each statement with its values in place and its time (SQLite's profile).
struct Profiled {
    QString sql;
    double ms;
};
std::vector<Profiled> profiled;

int profile(unsigned, void *, void *statement, void *nanoseconds)
{
    if (char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement))) {
        profiled.push_back({QString::fromUtf8(sql), double(*static_cast<sqlite3_int64 *>(nanoseconds)) / 1e6});
        sqlite3_free(sql);
    }
    return 0;
}

sqlite3 *handleOf(db::Database &db) { return *static_cast<sqlite3 *const *>(db.handle().driver()->handle().data()); }

void fill(db::Database &db, qint64 women, qint64 smears, qint64 vias, const QDate &today)
{
    const QString day0 = db::isoDate(today);
    db::Transaction tx(db);
    db.exec(QStringLiteral("INSERT INTO id_hospital (CODE, NAME, TITLE, AREA) VALUES ('B0001', 'หนึ่ง', 'รพ.สต.', '500101'), "
                           "('B0002', 'สอง', 'รพ.สต.', '500102'), ('B0003', 'สาม', 'รพ.สต.', '500201'), "
                           "('B0004', 'สี่', 'รพ.สต.', '500202')"));
    // Concatenated, not .arg(): the statements hold printf's "%011d".
    const QString unit = QStringLiteral("CASE i % 5 WHEN 0 THEN 'S5063' ELSE 'B000' || (i % 5) END");
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO pop_tran (POP_NO, ID_NO, FIRST_NAME, LAST_NAME, BIRTH_YEAR, LAW_AREA_CODE, DEAD_FLAG, EXIT_FLAG, "
                           "HOSPITAL_CODE) SELECT 'POP-' || i, printf('35%011d', i), 'สมศรี', 'ใจดี', CAST(? - 20 - (i % 81) AS TEXT), "
                           "printf('50%02d01', 1 + i % 2), CASE WHEN i % 100 = 0 THEN 'Y' END, CASE WHEN i % 50 = 1 THEN 'Y' END, ")
                + unit + QStringLiteral(" FROM n"),
            {women, today.year() + 543});
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO pap_tran (TR_NO, ID_NO, AGE, HOSPITAL_CODE, OBTAIN_DATE) "
                           "SELECT 'P-' || i, printf('35%011d', 1 + (i * 7) % ?), 30 + i % 31, ")
                + unit + QStringLiteral(", date(?, '-' || (i % 1825) || ' days') || ' 09:00:00' FROM n"),
            {smears, women, day0});
    db.exec(QStringLiteral("INSERT INTO pap_lab (TR_NO, TRAN_NO, POS_NEG, CATE_100, CATE_200, ADEQUACY, REPORT_DATE) "
                           "SELECT TR_NO, 'C' || TR_NO, CASE WHEN rowid % 20 = 0 THEN '2' ELSE '1' END, "
                           "CASE WHEN rowid % 20 = 0 THEN NULL ELSE 'Y' END, CASE WHEN rowid % 20 = 0 THEN 'Y' END, "
                           "CASE WHEN rowid % 50 = 7 THEN '030' ELSE '010' END, "
                           "date(OBTAIN_DATE, '+' || (3 + rowid % 40) || ' days') || ' 10:00:00' FROM pap_tran WHERE rowid % 100 >= 3"));
    db.exec(QStringLiteral("INSERT INTO pap_activity (TR_NO, ID_NO, FOLLOW_TYPE, HOSPITAL_CODE, REFER_DATE, TR_DATE) "
                           "SELECT 'R' || l.TR_NO, p.ID_NO, 'R', p.HOSPITAL_CODE, date(l.REPORT_DATE, '+7 days'), date(l.REPORT_DATE, '+7 days') "
                           "FROM pap_lab l JOIN pap_tran p ON p.TR_NO = l.TR_NO WHERE l.POS_NEG = '2' AND (l.rowid / 20) % 5 <> 0"));
    db.exec(QStringLiteral("INSERT INTO pap_activity (TR_NO, ID_NO, FOLLOW_TYPE, HOSPITAL_CODE, TR_DATE, REFER_TR_NO) "
                           "SELECT 'G' || TR_NO, ID_NO, 'G', 'S7777', date(REFER_DATE, '+5 days'), CASE WHEN rowid % 2 = 0 THEN TR_NO END "
                           "FROM pap_activity WHERE FOLLOW_TYPE = 'R' AND rowid % 3 <> 0"));
    db.exec(QStringLiteral("INSERT INTO cpl_mas (TR_NO, ID_NO, HOSPITAL_CODE, VISIT_DATE, TREAT) "
                           "SELECT 'L' || l.TR_NO, p.ID_NO, 'S7777', date(l.REPORT_DATE, '+20 days'), 'LEEP' "
                           "FROM pap_lab l JOIN pap_tran p ON p.TR_NO = l.TR_NO WHERE l.POS_NEG = '2' AND (l.rowid / 20) % 10 = 0"));
    // A treatment line for every other answer.
    db.exec(QStringLiteral("INSERT INTO pap_tr (TRAN_NO, TR_NO, TR_TYPE, TR_CODE) SELECT 'T' || TR_NO, TR_NO, 'FU', '01' "
                           "FROM pap_activity WHERE FOLLOW_TYPE = 'G' AND rowid % 2 = 0"));
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO via_tran (TR_NO, ID_NO, AGE, HOSPITAL_CODE, TR_DATE, VIA_RESULT, DBT_CANCER, CRYO_STATE, CRYO_DATE) "
                           "SELECT 'V-' || i, printf('35%011d', 1 + (i * 13) % ?), 30 + i % 16, ")
                + unit + QStringLiteral(", date(?, '-' || (i % 1825) || ' days'), "
                           "CASE WHEN i % 20 = 0 THEN '2' ELSE '1' END, CASE WHEN i % 400 = 0 THEN '2' ELSE '1' END, "
                           "CASE WHEN i % 20 = 0 AND i % 100 < 60 THEN CASE WHEN i % 200 < 100 THEN '1' ELSE '2' END END, "
                           "CASE WHEN i % 20 = 0 AND i % 100 < 60 AND i % 200 >= 100 THEN date(?, '-' || (i % 1825 - 25) || ' days') END FROM n"),
            {vias, women, day0, day0});
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO pap2_tran (TR_NO, ID_NO, AGE, OBTAIN_DATE, RESULT_FLAG) "
                           "SELECT 'E-' || i, printf('35%011d', 1 + (i * 11) % ?), 30 + i % 31, date(?, '-' || (i % 1825) || ' days'), 'N' FROM n"),
            {smears / 20, women, day0});
    tx.commit();
    db.exec(QStringLiteral("ANALYZE"));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const qint64 women = argc > 1 ? std::atoll(argv[1]) : 1300000;
    const qint64 smears = argc > 2 ? std::atoll(argv[2]) : 1000000;
    const qint64 vias = argc > 3 ? std::atoll(argv[3]) : 100000;
    bench::BenchFolder folder;
    db::Database &db = folder.dm().main();
    const QDate today = QDate::currentDate();
    if (folder.reused()) {
        out << "Register: kept from an earlier run (the sizes given are not applied)" << Qt::endl;
    } else {
        QElapsedTimer filling;
        filling.start();
        fill(db, women, smears, vias, today);
        out << "Register: " << women << " women, " << smears << " smears, " << vias << " VIA screenings; filled in "
            << filling.elapsed() / 1000.0 << " s" << Qt::endl;
    }

    // The last whole fiscal year.
    const int year = db::fiscalYearBE(today) - 1;
    struct Run {
        const char *what;
        indicators::IndicatorRequest request;
    };
    const Run runs[] = {
        {"province", {year, statistics::YearKind::Fiscal, {}, {}, today}},
        {"district 5001", {year, statistics::YearKind::Fiscal, {}, QStringLiteral("5001"), today}},
        {"unit B0001", {year, statistics::YearKind::Fiscal, QStringLiteral("B0001"), {}, today}},
    };
    // Each run on the one connection (inside a read snapshot every statement
    // runs on it, one after another) and as the program runs it (the
    // statements shared out over parallelReadConnections connections), one
    // after the other, so that both meet the same load of the machine.
    out << "Connections for the parallel runs: " << db::parallelReadConnections(db) << Qt::endl;
    for (const Run &r : runs) {
        indicators::IndicatorSheet serial, parallel;
        std::vector<Times> one, shared;
        for (int i = 0; i < 3; ++i) {
            one.push_back(elapsed([&] {
                db::ReadSnapshot snapshot(db);
                serial = indicators::computeIndicators(db, r.request);
            }));
            shared.push_back(elapsed([&] { parallel = indicators::computeIndicators(db, r.request); }));
        }
        const Times a = median(one), b = median(shared);
        const indicators::Indicator *cov = parallel.find(QStringLiteral("coverage_5y"));
        bool same = serial.indicators.size() == parallel.indicators.size();
        for (size_t i = 0; same && i < serial.indicators.size(); ++i) {
            const indicators::Indicator &a = serial.indicators[i], &b = parallel.indicators[i];
            auto sameValues = [](const std::vector<indicators::Value> &x, const std::vector<indicators::Value> &y) {
                return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const indicators::Value &u, const indicators::Value &v) {
                    return u.num == v.num && u.den == v.den && u.value == v.value;
                });
            };
            same = a.total.num == b.total.num && a.total.den == b.total.den && sameValues(a.months, b.months) && sameValues(a.areas, b.areas)
                   && sameValues(a.ages, b.ages);
        }
        out << "All indicators of fiscal " << year << ", " << r.what << ": " << ms(b.wall) << " ms (processors " << ms(b.cpu)
            << " ms, of which the calling thread " << ms(b.caller) << " ms, the others " << ms(b.cpu - b.caller) << " ms); on one connection "
            << ms(a.wall) << " ms (processor " << ms(a.cpu) << " ms); five-year coverage " << indicators::valueText(cov->measure, cov->total)
            << " of " << cov->total.den << " women; " << (same ? "the same figures both ways" : "FIGURES DIFFER") << Qt::endl;
    }

    // Every statement of the province's run on the one connection, slowest
    // first, and the slowest's plan.
    profiled.clear();
    sqlite3_trace_v2(handleOf(db), SQLITE_TRACE_PROFILE, profile, nullptr);
    {
        db::ReadSnapshot snapshot(db);
        indicators::computeIndicators(db, runs[0].request);
    }
    sqlite3_trace_v2(handleOf(db), 0, nullptr, nullptr);
    std::sort(profiled.begin(), profiled.end(), [](const Profiled &a, const Profiled &b) { return a.ms > b.ms; });
    out << Qt::endl << "Statements of the province's run (" << profiled.size() << "), slowest first:" << Qt::endl;
    for (const Profiled &p : profiled)
        out << "  " << QString::number(p.ms, 'f', 1) << " ms  " << p.sql.left(110).simplified() << Qt::endl;
    for (size_t i = 0; i < profiled.size() && i < 3; ++i) {
        out << Qt::endl << (i == 0 ? "The slowest statement:" : "Next:") << Qt::endl << "  " << profiled[i].sql << Qt::endl
            << "Its query plan:" << Qt::endl;
        QSqlQuery plan = db.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + profiled[i].sql);
        while (plan.next())
            out << "  " << plan.value(3).toString() << Qt::endl;
    }
    return 0;
}
