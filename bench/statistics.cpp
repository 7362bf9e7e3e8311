// Every Pap smear report and one drill-down of each on a register of SMEARS
// (default 1,000,000) smears, 60% read with their findings, WOMEN (1,300,000)
// women in the register and SMEARS/10 VIA screenings (plus smears elsewhere
// and referrals): the time of each (median of 3, a year's fiscal range), the
// query plans of the slowest three, and the report by reason computed one
// query per cell (a count per reason code) for a ratio. A list, and records
// behind a row that are a list, are timed as the window reads them: the first
// screen, and the count apart; the whole read (CSV, printing) beside.
// bench_statistics [SMEARS] [WOMEN]

#include "timing.h"

#include "core/app/datamod.h"
#include "core/app/firstrun.h"
#include "core/app/newdatabase.h"
#include "core/db/database.h"
#include "core/statistics/reportcatalogue.h"
#include "core/statistics/reportrows.h"
#include "core/statistics/reportrun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include <sqlite3.h>

#include "registeredfolder.h"

using namespace tavek;
using bench::medianMs;
using namespace tavek::statistics;

namespace {

// Inserts women into pop_tran, then smears into pap_tran with readings for 60% and their findings.
// It then adds smears/10 VIA rows, plus smears/20 rows each in pap2_tran and pap_activity.
// Everything is one transaction using prepared statements bound by position, so each value list
// must keep the order of its column list.
void fill(db::Database &db, int smears, int women)
{
    db::Transaction tx(db);
    // Chosen by i % 6, so smear 8 gets units[2].
    const char *const units[] = {"S5063", "S5064", "S5065", "S5066", "S5067", "X0001"};
    QSqlQuery person = db.prepare(QStringLiteral(
        "INSERT INTO pop_tran (POP_NO, ID_NO, BIRTH_YEAR, LAW_AREA_CODE, DEAD_FLAG) VALUES (?, ?, ?, ?, ?)"));
    for (int i = 0; i < women; ++i) {
        // For i = 25 the LAW_AREA_CODE is "50" + "06" + "08". That comes from 1 + 25 % 20 = 6 and
        // 1 + 25 % 9 = 8. Birth years run from 2484 to 2533. Every 97th woman gets DEAD_FLAG Y;
        // the others get NULL.
        const QVariantList v = {QStringLiteral("P%1").arg(i), QStringLiteral("35001%1").arg(i, 8, 10, QChar(u'0')),
                                QString::number(2553 - 20 - i % 50), QStringLiteral("50%1%2").arg(1 + i % 20, 2, 10, QChar(u'0')).arg(1 + i % 9, 2, 10, QChar(u'0')),
                                i % 97 == 0 ? QVariant(QStringLiteral("Y")) : QVariant()};
        // Binding by index, so position k must match the k-th placeholder.
        for (int k = 0; k < v.size(); ++k)
            person.bindValue(k, v[k]);
        db::Database::run(person);
    }
    QSqlQuery smear = db.prepare(QStringLiteral(
        "INSERT INTO pap_tran (TR_NO, PAP_NO, ID_NO, AGE, OBTAIN_DATE, HOSPITAL_CODE, HOSPITAL_NAME, CHECKUP_OTHER_CODE, "
        "PATENT_CODE, PERFORM_CODE, USER_UPDATE, INAREA_HOS, LAW_AREA_CODE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery lab = db.prepare(QStringLiteral(
        "INSERT INTO pap_lab (TR_NO, TRAN_NO, ADEQUACY, CATE_100, CATE_200, CATE_300, POS_NEG, REPORT_DATE, SCREENER_CODE, "
        "CYTO_CODE, PATHO_CODE, LAB_USER_UPDATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery finding = db.prepare(QStringLiteral(
        "INSERT INTO pap_lab_sub (TRAN_NO, TR_NO, CATE_TYPE, CATE_SUB, SELECT_FLAG) VALUES (?, ?, ?, ?, ?)"));
    const char *const codes[] = {"211", "221", "231", "232", "251", "261", "281", "291", "301"};
    const QDate start(2008, 10, 1);
    for (int i = 0; i < smears; ++i) {
        const QString trNo = QStringLiteral("S5063-%1-abcdefghi").arg(i, 8, 10, QChar(u'0'));
        // Dates cycle through 1095 days from start, so only part of the register falls in the year
        // the reports are timed on.
        const QDate date = start.addDays(i % 1095);
        // The modulus is women plus a tenth, for example 1,430,000 for 1,300,000 women, so some
        // smears name an ID_NO with no pop_tran row. Every third smear has no CHECKUP_OTHER_CODE.
        const QVariantList v = {trNo, QString::number(i), QStringLiteral("35001%1").arg((i * 7) % (women + women / 10), 8, 10, QChar(u'0')),
                                25 + i % 41, date.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"),
                                QString::fromLatin1(units[i % 6]), QString::fromLatin1(units[i % 6]),
                                i % 3 == 0 ? QVariant() : QVariant(QStringLiteral("0%1").arg(1 + i % 7)),
                                QStringLiteral("0%1").arg(1 + i % 8), QStringLiteral("P%1").arg(i % 30),
                                QStringLiteral("K%1").arg(i % 10), i % 4 ? QStringLiteral("Y") : QStringLiteral("N"),
                                QStringLiteral("50%1%2").arg(1 + i % 20, 2, 10, QChar(u'0')).arg(1 + i % 9, 2, 10, QChar(u'0'))};
        for (int k = 0; k < v.size(); ++k)
            smear.bindValue(k, v[k]);
        db::Database::run(smear);
        // Every abnormal smear (i % 20 = 0) passes this test, since 0 < 3, so each one has a
        // reading.
        if (i % 5 < 3) {
            const bool abnormal = i % 20 == 0;
            // An abnormal reading gets CATE_200 and POS_NEG 2; the others get CATE_100 and 1.
            // CATE_300 is always NULL. The report date is seven days after the obtain date.
            const QVariantList l = {trNo, QStringLiteral("L%1").arg(i), i % 50 == 1 ? QStringLiteral("030") : QStringLiteral("010"),
                                    abnormal ? QVariant() : QVariant(QStringLiteral("Y")), abnormal ? QVariant(QStringLiteral("Y")) : QVariant(),
                                    QVariant(), abnormal ? QStringLiteral("2") : QStringLiteral("1"),
                                    date.addDays(7).toString(Qt::ISODate) + QStringLiteral(" 00:00:00"), QStringLiteral("SC%1").arg(i % 4),
                                    QStringLiteral("CY%1").arg(i % 3), QStringLiteral("PA%1").arg(i % 2), QStringLiteral("LK%1").arg(i % 5)};
            for (int k = 0; k < l.size(); ++k)
                lab.bindValue(k, l[k]);
            db::Database::run(lab);
            // Every reading has its two negative rows; an abnormal one a chosen finding.
            for (int f = 0; f < (abnormal ? 3 : 2); ++f) {
                // f = 0 and 1 give "101" and "102" with flag N. f = 2 gives codes[(i / 20) % 9]
                // with Y, so i = 40 gives index 2, "231", under TRAN_NO "F40-2".
                const QVariantList r = {QStringLiteral("F%1-%2").arg(i).arg(f), trNo, QStringLiteral("CATE_2"),
                                        f == 2 ? QString::fromLatin1(codes[(i / 20) % 9]) : QStringLiteral("10%1").arg(f + 1),
                                        f == 2 ? QStringLiteral("Y") : QStringLiteral("N")};
                for (int k = 0; k < r.size(); ++k)
                    finding.bindValue(k, r[k]);
                db::Database::run(finding);
            }
        }
    }
    QSqlQuery via = db.prepare(QStringLiteral(
        "INSERT INTO via_tran (TR_NO, ID_NO, AGE, VIA_RESULT, DBT_CANCER, DIAG_CODE, HOSPITAL_CODE, TR_DATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    // IDs use (i * 13) % women, so every VIA row names a woman in pop_tran. Every tenth has
    // VIA_RESULT 2.
    for (int i = 0; i < smears / 10; ++i) {
        const QVariantList v = {QStringLiteral("V%1").arg(i), QStringLiteral("35001%1").arg((i * 13) % women, 8, 10, QChar(u'0')), 30 + i % 16,
                                i % 10 == 0 ? QStringLiteral("2") : QStringLiteral("1"), i % 30 == 0 ? QStringLiteral("2") : QStringLiteral("1"),
                                i % 12 == 0 ? QStringLiteral("02") : QStringLiteral("01"), QString::fromLatin1(units[i % 6]),
                                start.addDays(i % 1095).toString(Qt::ISODate) + QStringLiteral(" 00:00:00")};
        for (int k = 0; k < v.size(); ++k)
            via.bindValue(k, v[k]);
        db::Database::run(via);
    }
    QSqlQuery other = db.prepare(QStringLiteral(
        "INSERT INTO pap2_tran (TR_NO, ID_NO, AGE, OBTAIN_DATE, RESULT_FLAG, INAREA_HOS) VALUES (?, ?, ?, ?, ?, ?)"));
    QSqlQuery activity = db.prepare(QStringLiteral(
        "INSERT INTO pap_activity (TR_NO, ID_NO, AGE, FOLLOW_TYPE, TR_DATE, REFER_DATE, HOSPITAL_CODE, FU_USER_UPDATE) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    // Each i writes one row to each table, both on the same day.
    for (int i = 0; i < smears / 20; ++i) {
        const QString day = start.addDays(i % 1095).toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
        const QVariantList o = {QStringLiteral("E%1").arg(i), QStringLiteral("35001%1").arg((i * 11) % women, 8, 10, QChar(u'0')),
                                30 + i % 31, day, QString(QChar(u"UNA"[i % 3])), QStringLiteral("Y")};
        for (int k = 0; k < o.size(); ++k)
            other.bindValue(k, o[k]);
        db::Database::run(other);
        // The factor 140 spreads referrals over fewer distinct women than the smears' factor 7.
        const QVariantList a = {QStringLiteral("A%1").arg(i), QStringLiteral("35001%1").arg((i * 140) % women, 8, 10, QChar(u'0')),
                                30 + i % 31, QString(QChar(u"RFTN"[i % 4])), day, day, QString::fromLatin1(units[i % 6]),
                                QStringLiteral("K%1").arg(i % 5)};
        for (int k = 0; k < a.size(); ++k)
            activity.bindValue(k, a[k]);
        db::Database::run(activity);
    }
    tx.commit();
    // Runs after the commit so the planner has statistics for the filled tables.
    db.exec(QStringLiteral("ANALYZE"));
}

// The statements a run sends, with their values in place (SQLite's trace).
QStringList traced;

// The callback for SQLITE_TRACE_STMT, where the third argument is the statement.
// sqlite3_expanded_sql puts the bound values in place and returns a string that must go back
// through sqlite3_free. When it returns NULL, nothing is recorded. SQLite ignores the return value
// for this trace.
int traceStatement(unsigned, void *, void *statement, void *)
{
    if (char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement))) {
        traced << QString::fromUtf8(sql);
        sqlite3_free(sql);
    }
    return 0;
}

// The first screen of a list as a window shows it: the statement run and its
// first 40 rows made.
double firstScreenMs(db::Database &db, const ListQuery &list)
{
    return medianMs([&] {
        // A new model on each timed run, so no rows carry over from the previous one.
        ReportRowsModel rows;
        rows.show(db, list);
        // The rowCount bound keeps lists shorter than 40 rows in range.
        for (int r = 0; r < 40 && r < rows.rowCount(); ++r)
            rows.cells(r);
    });
}

// The count apart: the statement the summary's numbers come from.
double countMs(db::Database &db, const ListQuery &list)
{
    return medianMs([&] {
        QSqlQuery q = db.exec(list.count.text, list.count.values);
        // Fetches the single count row, so the statement actually runs to its first result.
        q.next();
    });
}

// Reads the sqlite3 pointer held inside the driver handle's QVariant, which assumes the connection
// uses Qt's SQLite driver.
sqlite3 *handleOf(db::Database &db) { return *static_cast<sqlite3 *const *>(db.handle().driver()->handle().data()); }

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int smears = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int women = argc > 2 ? std::atoi(argv[2]) : 1300000;
    bench::BenchFolder folder;
    Tdm &dm = folder.dm();
    QElapsedTimer filling;
    filling.start();
    // A reused folder keeps its rows, so the time printed then covers only the ANALYZE.
    if (!folder.reused())
        fill(dm.main(), smears, women);
    else
        dm.main().exec(QStringLiteral("ANALYZE")); // the indexes a newer program added, as the filling's ANALYZE did the others
    out << "Register: " << smears << " smears, " << women << " women, " << smears / 10 << " VIA; filled in "
        << filling.elapsed() / 1000 << " s" << Qt::endl;

    // Holds what is needed to run an entry again for its plan: the report, its conditions, the
    // drill-down key and whether the entry is a drill-down.
    struct Timed {
        QString what;
        double ms;
        const ReportDefinition *report;
        ReportConditions conditions;
        QString key;
        bool details;
    };
    std::vector<Timed> timed;
    // BENCH_ONLY=code,code… times those reports alone.
    const QStringList only = qEnvironmentVariable("BENCH_ONLY").split(u',', Qt::SkipEmptyParts);
    for (const ReportDefinition &d : reportCatalogue()) {
        if (!only.isEmpty() && !only.contains(d.code))
            continue;
        ReportConditions c;
        c.page = d.page;
        c.code = d.code;
        c.year = YearPeriod{2553, YearKind::Fiscal, 0};
        c.applyYear();
        // Lab reports filter on the report date: the year's range moves to reportFrom and
        // reportTo, and the obtain range is emptied.
        if (d.page == ReportPage::Lab) {
            c.reportFrom = c.from;
            c.reportTo = c.to;
            c.from = c.to = QDate();
        }
        ReportTable table;
        // The table from the last timed run is kept for its row count and for the drill-down key.
        const double ms = medianMs([&] { table = d.run(dm.main(), c); });
        // A list's window shows its first screen, then its count; the whole
        // list is read for CSV and printing (the time above).
        const QString name = pageName(d.page) + u' ' + d.code;
        if (d.list) {
            const ListQuery list = d.list(c);
            const double first = firstScreenMs(dm.main(), list), counted = countMs(dm.main(), list);
            // A list yields two entries, first screen and count. The whole read is printed but not
            // ranked.
            timed.push_back({name, first, &d, c, QString(), false});
            timed.push_back({name + QStringLiteral(" (count)"), counted, &d, c, QString(), false});
            // Pads the name to 28 characters, left aligned, then resets the width so the numbers
            // after it are not padded.
            out << qSetFieldWidth(28) << Qt::left << name << qSetFieldWidth(0) << "first screen " << QString::number(first, 'f', 1)
                << " ms, count " << QString::number(counted, 'f', 1) << " ms; whole " << QString::number(ms, 'f', 1) << " ms, "
                << table.rows.size() << " rows" << Qt::endl;
        } else {
            timed.push_back({name, ms, &d, c, QString(), false});
            out << qSetFieldWidth(28) << Qt::left << name << qSetFieldWidth(0) << QString::number(ms, 'f', 1) << " ms, "
                << table.rows.size() << " rows" << Qt::endl;
        }
        if (d.details && !table.rows.empty()) {
            const int keyColumn = table.column(table.keyColumn);
            // Takes the key from the middle row, so a table of 9 rows gives row 4.
            const QString key = table.rows[table.rows.size() / 2].value(keyColumn).toString();
            ReportTable rows;
            const double detailMs = medianMs([&] { rows = d.details(dm.main(), c, key); });
            const QString detailName = name + QStringLiteral(" +") + key;
            if (d.detailList) {
                const ListQuery list = d.detailList(c, key);
                const double first = firstScreenMs(dm.main(), list), counted = countMs(dm.main(), list);
                timed.push_back({detailName, first, &d, c, key, true});
                timed.push_back({detailName + QStringLiteral(" (count)"), counted, &d, c, key, true});
                out << qSetFieldWidth(28) << Qt::left << detailName << qSetFieldWidth(0) << "first screen "
                    << QString::number(first, 'f', 1) << " ms, count " << QString::number(counted, 'f', 1) << " ms; whole "
                    << QString::number(detailMs, 'f', 1) << " ms, " << rows.rows.size() << " rows" << Qt::endl;
            } else {
                timed.push_back({detailName, detailMs, &d, c, key, true});
                out << qSetFieldWidth(28) << Qt::left << detailName << qSetFieldWidth(0) << QString::number(detailMs, 'f', 1)
                    << " ms, " << rows.rows.size() << " rows" << Qt::endl;
            }
        }
    }
    if (timed.empty())
        return 0;
    // Sorts descending by time; first-screen and count entries compete in the same ranking.
    std::sort(timed.begin(), timed.end(), [](const Timed &a, const Timed &b) { return a.ms > b.ms; });
    out << Qt::endl << "Slowest: " << timed[0].what << " " << QString::number(timed[0].ms, 'f', 1) << " ms" << Qt::endl;

    // The plans of the slowest three: each run once with its statements traced.
    out << Qt::endl << "Query plans of the slowest three (SQLite's EXPLAIN QUERY PLAN):" << Qt::endl;
    for (int i = 0; i < 3 && i < int(timed.size()); ++i) {
        const Timed &t = timed[size_t(i)];
        traced.clear();
        // The trace is on only for this rerun, and traced was cleared first, so it holds just this
        // entry's statements.
        sqlite3_trace_v2(handleOf(dm.main()), SQLITE_TRACE_STMT, traceStatement, nullptr);
        // Detected from the " (count)" suffix that was added when the entry was pushed.
        const bool counting = t.what.endsWith(QLatin1String("(count)"));
        if (t.details && t.report->detailList) {
            const ListQuery list = t.report->detailList(t.conditions, t.key);
            // The void casts give both branches of the conditional the same type.
            counting ? void(countMs(dm.main(), list)) : void(firstScreenMs(dm.main(), list));
        } else if (t.details) {
            t.report->details(dm.main(), t.conditions, t.key);
        } else if (t.report->list) {
            const ListQuery list = t.report->list(t.conditions);
            counting ? void(countMs(dm.main(), list)) : void(firstScreenMs(dm.main(), list));
        } else {
            t.report->run(dm.main(), t.conditions);
        }
        // Turned off before the EXPLAIN statements run, so they are not appended to traced while
        // the loop reads it.
        sqlite3_trace_v2(handleOf(dm.main()), 0, nullptr, nullptr);
        out << "  " << t.what << ":" << Qt::endl;
        for (const QString &sql : traced) {
            // Only SELECT statements are explained; anything else the run sent is skipped.
            if (!sql.startsWith(QLatin1String("SELECT")))
                continue;
            QSqlQuery plan = dm.main().exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
            while (plan.next())
                out << "    " << plan.value(3).toString() << Qt::endl;
        }
    }

    // The report by reason, one query per cell: a count per reason code and
    // one for the empty code, each over the same filter.
    const ReportDefinition *reasons = findReport(ReportPage::Smear, QStringLiteral("pap_list4"));
    // Unlike the loop above, page and code stay unset here; only the year range is applied.
    ReportConditions c;
    c.year = YearPeriod{2553, YearKind::Fiscal, 0};
    c.applyYear();
    const double grouped = medianMs([&] { reasons->run(dm.main(), c); });
    const double perCell = medianMs([&] {
        // The filter and the code list are built inside the timed lambda, so their cost counts
        // toward the per-cell time.
        const Sql filter = smearFilter(c);
        QSqlQuery codes = dm.main().exec(QStringLiteral("SELECT ID_CODE FROM id_setup WHERE ID_TYPE = 'PAP_REA'"));
        // Starts with the empty code, so smears without a reason are counted through COALESCE.
        // With N codes in id_setup, each run sends N + 2 counts, the last being the total.
        QStringList list{QString()};
        while (codes.next())
            list << codes.value(0).toString();
        for (const QString &code : list) {
            QVariantList values = filter.values;
            // Appended after the filter's own values to match the final placeholder.
            values << code;
            dm.main().scalar(QStringLiteral("SELECT COUNT(*) FROM pap_tran t LEFT JOIN pap_lab l ON l.TR_NO = t.TR_NO WHERE ")
                                 + filter.text + QStringLiteral(" AND COALESCE(t.CHECKUP_OTHER_CODE, '') = ?"),
                             values);
        }
        dm.main().scalar(QStringLiteral("SELECT COUNT(*) FROM pap_tran t LEFT JOIN pap_lab l ON l.TR_NO = t.TR_NO WHERE ") + filter.text,
                         filter.values);
    });
    out << Qt::endl << "pap_list4 one grouped statement: " << QString::number(grouped, 'f', 1) << " ms; one query per cell: "
        << QString::number(perCell, 'f', 1) << " ms; ratio " << QString::number(perCell / grouped, 'f', 1) << Qt::endl;
    return 0;
}
