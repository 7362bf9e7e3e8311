// The failsafe and recall lists on a large register: bench_failsafe [WOMEN]
// [SMEARS] [VIA]. WOMEN (default 1,300,000) in the local register (1% dead, 2%
// moved away, ages 20 to 100), SMEARS (1,000,000) Pap smears of this unit over
// ten years (97% read, 5% of the readings abnormal, four fifths of those
// referred, two thirds of the referrals answered), VIA (100,000) screenings (5%
// positive, three fifths of those treated by cryotherapy), a colposcopy visit
// for a tenth of the abnormal readings. Prints both statements' query plans,
// the time of each list whole and counted (median of 3), and the time from
// opening each window to its first screen, count included (median of 3).

#include "core/app/datamod.h"
#include "core/app/firstrun.h"
#include "core/app/newdatabase.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/followup/failsafeprint.h"
#include "ui/followup/ffailsafe.h"

#include "registeredfolder.h"

#include <QApplication>
#include <QFile>
#include <QThreadPool>
#include <QLabel>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace tavek;

namespace {

// Sorts a copy and takes the middle element. For three values that is the second smallest; for an
// even count it is the upper of the two middle ones.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs f three times and returns the median in milliseconds, so one slow first run does not set
// the figure.
double timed(const std::function<void()> &f)
{
    std::vector<double> times;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(times);
}

// Prepends EXPLAIN QUERY PLAN and binds the same values. Column 3 of SQLite's plan rows is the
// detail text printed.
void plan(QTextStream &out, db::Database &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = db.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values);
    while (q.next())
        out << "  " << q.value(3).toString() << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const qint64 women = argc > 1 ? std::atoll(argv[1]) : 1300000;
    const qint64 smears = argc > 2 ? std::atoll(argv[2]) : 1000000;
    const qint64 vias = argc > 3 ? std::atoll(argv[3]) : 100000;
    // When the folder reports reused, its register is taken as already filled. The fill is then
    // skipped and the fill time printed is near zero.
    bench::BenchFolder folder;
    Tdm &dm = folder.dm();
    db::Database &db = dm.main();
    const QDate today = QDate::currentDate();
    // Every generated date is counted back from this ISO date, so the lists always see recent
    // data.
    const QString day0 = db::isoDate(today);
    QElapsedTimer fill;
    fill.start();
    if (!folder.reused()) {
        // All seven inserts share one transaction and commit together at its end.
        db::Transaction tx(db);
        // Generated in SQL: a woman's number from her row, dates counted back from today.
        db.exec(QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                    "INSERT INTO pop_tran (POP_NO, ID_NO, FIRST_NAME, LAST_NAME, NAME_SORT, BIRTH_YEAR, LAW_AREA_CODE, LAW_MOO_NO, "
                    "ADDRESS, TEL_NO, DEAD_FLAG, EXIT_FLAG, HOSPITAL_CODE) "
                    "SELECT 'POP-' || i, printf('35%011d', i), 'สมศรี' || (i % 997), 'ใจดี' || (i % 991), printf('%08x', (i * 7919) % 16777216), "
                    "CAST(? - 20 - (i % 81) AS TEXT), printf('5001%02d', i % 50), CAST(1 + i % 15 AS TEXT), "
                    "(i % 300) || '/1', '053-' || (i % 10000), CASE WHEN i % 100 = 0 THEN 'Y' END, CASE WHEN i % 50 = 1 THEN 'Y' END, "
                    "'S5063' FROM n"),
                {women, today.year() + 543});
        // Each smear belongs to woman 1 + (i * 7) % WOMEN, so every ID_NO is one of the
        // register's. It was obtained i % 3650 days before today; for example, i = 3651 is
        // yesterday.
        db.exec(QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                    "INSERT INTO pap_tran (TR_NO, ID_NO, FIRST_NAME, LAST_NAME, HOSPITAL_CODE, HOSPITAL_NAME, OBTAIN_DATE, POP_NO) "
                    "SELECT 'P-' || i, printf('35%011d', 1 + (i * 7) % ?), 'สมศรี', 'ใจดี', 'S5063', 'รพ.', "
                    "date(?, '-' || (i % 3650) || ' days') || ' 09:00:00', NULL FROM n"),
                {smears, women, day0});
        // A reading for rowids with rowid % 100 >= 3, which is 97 in 100. It is abnormal when
        // rowid % 20 = 0 and reported 10 days after the smear.
        db.exec(QStringLiteral(
                    "INSERT INTO pap_lab (TR_NO, TRAN_NO, POS_NEG, CATE, ADEQUACY, REPORT_DATE, HOSPITAL_LAB_CODE) "
                    "SELECT TR_NO, 'C' || TR_NO, CASE WHEN rowid % 20 = 0 THEN '2' ELSE '1' END, "
                    "CASE WHEN rowid % 20 = 0 THEN '200' ELSE '100' END, '010', date(OBTAIN_DATE, '+10 days') || ' 10:00:00', 'S5063' "
                    "FROM pap_tran WHERE rowid % 100 >= 3"));
        // Abnormal rowids are multiples of 20, so rowid / 20 counts them. Skipping those with
        // (rowid / 20) % 5 = 0 refers four in five. A referral is dated 7 days after the report
        // and has no TR_DATE.
        db.exec(QStringLiteral(
                    "INSERT INTO pap_activity (TR_NO, ID_NO, FIRST_NAME, LAST_NAME, FOLLOW_TYPE, HOSPITAL_CODE, HOSPITAL_NAME, REFER_DATE, "
                    "TR_DATE, REFER_HOSPITAL_NAME) "
                    "SELECT 'R' || l.TR_NO, p.ID_NO, 'สมศรี', 'ใจดี', 'R', 'S5063', 'รพ.', date(l.REPORT_DATE, '+7 days'), NULL, 'รพ.ศูนย์' "
                    "FROM pap_lab l JOIN pap_tran p ON p.TR_NO = l.TR_NO WHERE l.POS_NEG = '2' AND (p.rowid / 20) % 5 <> 0"));
        // Answers the R referrals whose rowid % 3 is nonzero, two in three, from S7777 5 days
        // after the referral. Only even rowids carry REFER_TR_NO. The SELECT reads only
        // FOLLOW_TYPE R rows, so the new G rows are not answered again.
        db.exec(QStringLiteral(
                    "INSERT INTO pap_activity (TR_NO, ID_NO, FIRST_NAME, LAST_NAME, FOLLOW_TYPE, HOSPITAL_CODE, TR_DATE, REFER_DATE, REFER_TR_NO) "
                    "SELECT 'G' || TR_NO, ID_NO, FIRST_NAME, LAST_NAME, 'G', 'S7777', date(REFER_DATE, '+5 days'), REFER_DATE, "
                    "CASE WHEN rowid % 2 = 0 THEN TR_NO END FROM pap_activity WHERE FOLLOW_TYPE = 'R' AND rowid % 3 <> 0"));
        // (rowid / 20) % 10 = 1 picks one abnormal reading in ten. All of them have (rowid / 20) %
        // 5 = 1, so each was also referred. The visit falls 20 days after the report.
        db.exec(QStringLiteral(
                    "INSERT INTO cpl_mas (TR_NO, ID_NO, HOSPITAL_CODE, VISIT_DATE) "
                    "SELECT 'L' || l.TR_NO, p.ID_NO, 'S7777', date(l.REPORT_DATE, '+20 days') FROM pap_lab l JOIN pap_tran p ON p.TR_NO = l.TR_NO "
                    "WHERE l.POS_NEG = '2' AND (p.rowid / 20) % 10 = 1"));
        // Bound in order: VIA, WOMEN, then today twice. i % 20 = 0 gives a positive result, 5%. Of
        // those, i % 100 < 60 leaves 0, 20 and 40 of the five multiples 0, 20, 40, 60 and 80, so
        // three fifths get cryotherapy on the screening date.
        db.exec(QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                    "INSERT INTO via_tran (TR_NO, ID_NO, FIRST_NAME, LAST_NAME, HOSPITAL_CODE, HOSPITAL_NAME, TR_DATE, VIA_RESULT, DBT_CANCER, "
                    "CRYO_STATE, CRYO_DATE) "
                    "SELECT 'V-' || i, printf('35%011d', 1 + (i * 13) % ?), 'มาลี', 'ดีงาม', 'S5063', 'รพ.', "
                    "date(?, '-' || (i % 1825) || ' days'), CASE WHEN i % 20 = 0 THEN '2' ELSE '1' END, '1', "
                    "CASE WHEN i % 20 = 0 AND i % 100 < 60 THEN '1' END, "
                    "CASE WHEN i % 20 = 0 AND i % 100 < 60 THEN date(?, '-' || (i % 1825) || ' days') END FROM n"),
                {vias, women, day0, day0});
        tx.commit();
    }
    out << "Register: " << women << " women, " << smears << " smears, " << vias << " VIA screenings; filled in "
        << fill.elapsed() / 1000.0 << " s" << Qt::endl;

    const FailsafeConditions f = failsafeConditions(dm, today);
    // With BENCH_SQL set, each '?' in turn is replaced by the next value in quotes, and the
    // statement is written to that file.
    if (const QString file = qEnvironmentVariable("BENCH_SQL"); !file.isEmpty()) {
        // The list's statement with its values in place, for the sqlite3 shell.
        QVariantList v;
        QString sql = failsafeSql(f, &v);
        for (const QVariant &value : v)
            sql.replace(sql.indexOf(u'?'), 1, QStringLiteral("'%1'").arg(value.toString()));
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(sql.toUtf8() + ";\n");
    }
    const RecallConditions r = recallConditions(dm, today);
    QVariantList values;
    const QString failsafe = failsafeSql(f, &values);
    out << "Failsafe query plan:" << Qt::endl;
    plan(out, db, failsafe, values);
    // Emptied before recallSql fills it, so the recall plan is not given the failsafe's values.
    values.clear();
    const QString recall = recallSql(r, &values);
    out << "Recall query plan:" << Qt::endl;
    plan(out, db, recall, values);

    size_t rows = 0;
    qint64 count = 0;
    // The first screen of a list: its first 40 rows as the grid reads them.
    auto firstScreen = [&db](const QString &sql, const QVariantList &v) {
        QSqlQuery q = db.exec(sql, v);
        int n = 0;
        while (n < 40 && q.next())
            ++n;
        return n;
    };
    {
        QVariantList fv;
        const QString fsql = failsafeSql(f, &fv);
        int n = 0;
        // In C++17 the operands of << are evaluated left to right, so timed has set n before it is
        // printed.
        out << "Failsafe first 40 rows: median " << timed([&] { n = firstScreen(fsql, fv); }) << " ms, " << n << " rows" << Qt::endl;
        QVariantList rv;
        const QString rsql = recallSql(r, &rv);
        out << "Recall first 40 rows: median " << timed([&] { n = firstScreen(rsql, rv); }) << " ms, " << n << " rows" << Qt::endl;
    }
    // These go through the list and count functions, whereas the plan and first-screen timings
    // above use the raw statements.
    out << "Failsafe list whole: median " << timed([&] { rows = failsafeList(db, f).size(); }) << " ms, " << rows << " rows" << Qt::endl;
    out << "Failsafe count (the main window's button): median " << timed([&] { count = failsafeCount(db, f); }) << " ms, " << count
        << Qt::endl;
    out << "Recall list whole: median " << timed([&] { rows = recallList(db, r).size(); }) << " ms, " << rows << " rows" << Qt::endl;
    out << "Recall count (the main window's button): median " << timed([&] { count = recallCount(db, r); }) << " ms, " << count << Qt::endl;
    for (auto list : {ui::Tfrfailsafe::List::Failsafe, ui::Tfrfailsafe::List::Recall}) {
        // Each run: the time to the first screen, then (the window still open and
        // usable) until its background count is shown.
        std::vector<double> shown, counted;
        // Each run times both the first screen and the background count shown in the footer.
        for (int run = 0; run < 3; ++run) {
            {
                QElapsedTimer t;
                t.start();
                // Built in its own block so the window is destroyed at the end of every run.
                ui::Tfrfailsafe window(dm, list);
                // A fixed size keeps the number of grid rows on screen the same in every run.
                window.resize(1366, 728);
                window.show();
                app.processEvents();
                shown.push_back(t.nsecsElapsed() / 1e6);
                // Waits in slices of up to 50 ms until the footer shows the count text, and gives
                // up after 120 s.
                while (!window.footer()->text().startsWith(QStringLiteral("จำนวน")) && t.elapsed() < 120000)
                    app.processEvents(QEventLoop::WaitForMoreEvents, 50);
                counted.push_back(t.nsecsElapsed() / 1e6);
            }
            // Lets any background work of the destroyed window finish, so it does not overlap the
            // next run's timings.
            QThreadPool::globalInstance()->waitForDone();
        }
        out << (list == ui::Tfrfailsafe::List::Failsafe ? "Failsafe" : "Recall") << " window: count shown after median "
            << median(counted) << " ms" << Qt::endl;
        // The first-screen median is printed after the count median.
        const double first = median(shown);
        out << (list == ui::Tfrfailsafe::List::Failsafe ? "Failsafe" : "Recall") << " window, opening to first screen: median "
            << first << " ms" << Qt::endl;
    }
    return 0;
}
