// The eleven VIA reports on SCREENINGS (default 1,000,000) stored screenings over
// five years, one woman in three screened twice, 2% referred, over one fiscal
// year and over every date, as the window runs them: a person list's first
// screen and its count apart (median of 3) and the whole list read once (CSV,
// printing); a group report (median of 3) and the women of its largest group,
// first screen and count; the coverage table. Then the slowest statement and
// its query plan. bench_viareports [SCREENINGS]

#include "core/app/datamod.h"
#include "core/app/firstrun.h"
#include "core/app/newdatabase.h"
#include "core/db/database.h"
#include "core/statistics/reportcatalogue.h"
#include "core/statistics/reportrows.h"
#include "core/statistics/viareports.h"
#include "core/statistics/viastatistics.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "registeredfolder.h"
#include "timing.h"

using namespace tavek;
using namespace tavek::statistics;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // The screening count is atoi of the first argument, or 1,000,000.
    const int screenings = argc > 1 ? std::atoi(argv[1]) : 1000000;
    bench::BenchFolder folder;
    Tdm &dm = folder.dm();
    const QDate last(2010, 9, 30);
    const char *const units[] = {"S5063", "S5063", "S5065", "S5067"};
    QElapsedTimer fill;
    fill.start();
    // A reused folder keeps its rows, so filling is skipped and the time printed covers only
    // ANALYZE.
    if (!folder.reused()) {
        // Every insert shares one transaction, which is committed after the loop.
        db::Transaction tx(dm.main());
        QSqlQuery via = dm.main().prepare(QStringLiteral(
            "INSERT INTO via_tran (TR_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, AGE, TR_DATE, VIA_RESULT, CRYO_STATE, "
            "PV_RESULT, DBT_CANCER, PERFORM_CODE, PERFORM_NAME, HOSPITAL_CODE, HOSPITAL_NAME, UNIT_NAME, AREA_CODE, VIA_SUM, "
            "VIA_STATUS) VALUES (?, ?, 'นาง', ?, 'ใจดี', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '500101', '1', '1')"));
        QSqlQuery refer = dm.main().prepare(
            QStringLiteral("INSERT INTO pap_activity (TR_NO, ID_NO, FOLLOW_TYPE, TR_DATE) VALUES (?, ?, ?, ?)"));
        // Screening i belongs to woman i % women. For 1,000,000 screenings women is 750,000, so
        // the last 250,000 screenings fall on women 0 to 249,999: one woman in three is screened
        // twice.
        const int women = screenings * 3 / 4;
        for (int i = 0; i < screenings; ++i) {
            const int woman = i % women;
            // "3500" plus the woman's number padded to nine digits: woman 42 gets "3500000000042".
            const QString id = QStringLiteral("3500%1").arg(woman, 9, 10, QChar(u'0'));
            // In placeholder order. The dates run back i % 1825 days from the last day, which
            // covers five years. VIA_RESULT is "2" on every tenth row and "3" when i % 50 == 1.
            // CRYO_STATE is set only on "2" rows, and since i is then a multiple of ten it is only
            // "1" or "3". Units alternate so that S5063 gets half of the rows.
            const QVariantList values = {
                QStringLiteral("S5063-%1-abcdefghi").arg(i, 8, 10, QChar(u'0')), id,
                QStringLiteral("ชื่อ%1").arg(woman % 997), 30 + i % 31,
                last.addDays(-(i % 1825)).toString(Qt::ISODate) + QStringLiteral(" 09:00:00"),
                i % 10 == 0 ? QStringLiteral("2") : i % 50 == 1 ? QStringLiteral("3") : QStringLiteral("1"),
                i % 10 == 0 ? QVariant(QString::number(1 + i % 4)) : QVariant(), QString::number(1 + i % 2),
                i % 40 == 0 ? QStringLiteral("2") : QStringLiteral("1"), QStringLiteral("P%1").arg(i % 12),
                QStringLiteral("ผู้ให้บริการ %1").arg(i % 12), QString::fromLatin1(units[i % 4]),
                QString::fromLatin1(units[i % 4]), i % 7 == 0 ? QVariant(QStringLiteral("คลินิกนรีเวช")) : QVariant()};
            for (int v = 0; v < values.size(); ++v)
                via.bindValue(v, values[v]);
            db::Database::run(via);
            // Among the first-time screenings every 50th is referred (15,000 for the default),
            // half "R" and half "G", all dated on the last day.
            if (i < women && i % 50 == 0) {
                const QVariantList r = {QStringLiteral("A%1").arg(i), id, i % 100 == 0 ? QStringLiteral("R") : QStringLiteral("G"),
                                        last.toString(Qt::ISODate) + QStringLiteral(" 00:00:00")};
                for (int v = 0; v < r.size(); ++v)
                    refer.bindValue(v, r[v]);
                db::Database::run(refer);
            }
        }
        tx.commit();
    }
    // ANALYZE runs on reused folders too, so the planner has statistics for the plan printed at
    // the end.
    dm.main().exec(QStringLiteral("ANALYZE"));
    out << "filled " << screenings << " screenings in " << fill.elapsed() / 1000.0 << " s\n";

    // The reports as the window runs them: a person list's first screen and its
    // count apart (the whole list read once, as CSV and printing read it), a
    // group report whole and the women of its largest group as their grid
    // reads them, the coverage table whole.
    ReportConditions year;
    year.page = ReportPage::Via;
    year.year = YearPeriod{2553, YearKind::Fiscal, 0};
    year.applyYear();
    ReportConditions every = year;
    // The all-dates pass copies the fiscal conditions and clears from and to to null dates.
    every.from = every.to = QDate();
    // Holds the slowest timing noted so far. ms starts at -1, so the first noted time always
    // replaces it.
    struct Slowest {
        double ms = -1;
        QString what;
        Sql statement;
    } slowest;
    auto note = [&](const QString &what, double ms, const Sql &statement) {
        if (ms > slowest.ms)
            slowest = {ms, what, statement};
    };
    // Each run builds a fresh model, shows the list and reads the cells of up to 40 rows; the
    // result is the median of three runs.
    auto firstScreen = [&](const ListQuery &list) {
        return bench::medianMs([&] {
            ReportRowsModel rows;
            rows.show(dm.main(), list);
            for (int r = 0; r < 40 && r < rows.rowCount(); ++r)
                rows.cells(r);
        });
    };
    // Runs only the list's count statement and steps to its single row.
    auto counted = [&](const ListQuery &list) {
        return bench::medianMs([&] {
            QSqlQuery q = dm.main().exec(list.count.text, list.count.values);
            q.next();
        });
    };
    for (const auto &[label, c] : {std::pair{"fiscal 2553", year}, std::pair{"all dates", every}}) {
        out << "\n" << label << ":\n";
        for (const ReportDefinition *d : reportsOfPage(ReportPage::Via)) {
            const QString name = QString::fromLatin1(label) + u' ' + d->code;
            // Person lists are timed as first screen and count, while the whole report is read
            // once with a millisecond timer, not as a median.
            if (d->list) {
                const ListQuery list = d->list(c);
                const double first = firstScreen(list), count = counted(list);
                QElapsedTimer whole;
                whole.start();
                const size_t rows = d->run(dm.main(), c).rows.size();
                out << "  " << d->code.leftJustified(11) << " first screen " << QString::number(first, 'f', 1) << " ms, count "
                    << QString::number(count, 'f', 1) << " ms; whole " << whole.elapsed() << " ms " << rows << " rows\n";
                note(name, first, list.rows);
                note(name + QStringLiteral(" (count)"), count, list.count);
                out.flush();
                continue;
            }
            ReportTable table;
            const double ms = bench::medianMs([&] { table = d->run(dm.main(), c); });
            out << "  " << d->code.leftJustified(11) << QString::number(ms, 'f', 1).rightJustified(9) << " ms "
                << QString::number(table.rows.size()).rightJustified(8) << " rows\n";
            // run returns only a table, so the statement is rebuilt here for the slowest-statement
            // note.
            const ViaStatement s = viaReportStatement(d->code, viaConditionsOf(c), c.sort);
            note(name, ms, Sql(s.sql, s.values));
            if (d->detailList && !table.rows.empty()) {
                // The largest group is the row with the greatest column-2 count; the strict
                // comparison keeps the first row on ties. Its column 0 is the key handed to
                // detailList, and the count printed is that column, not rows read.
                size_t largest = 0;
                for (size_t r = 0; r < table.rows.size(); ++r)
                    if (table.rows[r][2].toLongLong() > table.rows[largest][2].toLongLong())
                        largest = r;
                const QString key = table.rows[largest][0].toString();
                const ListQuery list = d->detailList(c, key);
                const double first = firstScreen(list), count = counted(list);
                out << "  " << (d->code + QStringLiteral(" +") + key).leftJustified(11) << " first screen "
                    << QString::number(first, 'f', 1) << " ms, count " << QString::number(count, 'f', 1) << " ms, "
                    << table.rows[largest][2].toLongLong() << " rows\n";
                note(name + QStringLiteral(" +") + key, first, list.rows);
                note(name + QStringLiteral(" +") + key + QStringLiteral(" (count)"), count, list.count);
            }
            out.flush();
        }
    }
    out << "\nslowest: " << slowest.what << " " << QString::number(slowest.ms, 'f', 1) << " ms\n";
    // The statement is empty when nothing was noted, and then no plan is asked for.
    if (!slowest.statement.text.isEmpty()) {
        out << slowest.statement.text << "\n";
        // The slowest statement is rerun under EXPLAIN QUERY PLAN with the same bound values.
        // Column 3 of each plan row is SQLite's detail text.
        QSqlQuery plan = dm.main().exec(QStringLiteral("EXPLAIN QUERY PLAN ") + slowest.statement.text, slowest.statement.values);
        while (plan.next())
            out << "  " << plan.value(3).toString() << "\n";
    }
    return 0;
}
