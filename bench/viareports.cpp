// The eleven VIA reports on SCREENINGS (default 1,000,000) stored screenings over
// five years, one woman in three screened twice, 2% referred: each report's
// rows and time (median of 3) over one fiscal year and over every date, then the
// query plan of the slowest. bench_viareports [SCREENINGS]

#include "core/app/datamod.h"
#include "core/app/firstrun.h"
#include "core/app/newdatabase.h"
#include "core/db/database.h"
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

using namespace tavek;
using namespace tavek::statistics;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int screenings = argc > 1 ? std::atoi(argv[1]) : 1000000;
    bench::BenchFolder folder;
    Tdm &dm = folder.dm();
    const QDate last(2010, 9, 30);
    const char *const units[] = {"S5063", "S5063", "S5065", "S5067"};
    QElapsedTimer fill;
    fill.start();
    if (!folder.reused()) {
        db::Transaction tx(dm.main());
        QSqlQuery via = dm.main().prepare(QStringLiteral(
            "INSERT INTO via_tran (TR_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, AGE, TR_DATE, VIA_RESULT, CRYO_STATE, "
            "PV_RESULT, DBT_CANCER, PERFORM_CODE, PERFORM_NAME, HOSPITAL_CODE, HOSPITAL_NAME, UNIT_NAME, AREA_CODE, VIA_SUM, "
            "VIA_STATUS) VALUES (?, ?, 'นาง', ?, 'ใจดี', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '500101', '1', '1')"));
        QSqlQuery refer = dm.main().prepare(
            QStringLiteral("INSERT INTO pap_activity (TR_NO, ID_NO, FOLLOW_TYPE, TR_DATE) VALUES (?, ?, ?, ?)"));
        const int women = screenings * 3 / 4;
        for (int i = 0; i < screenings; ++i) {
            const int woman = i % women;
            const QString id = QStringLiteral("3500%1").arg(woman, 9, 10, QChar(u'0'));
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
    dm.main().exec(QStringLiteral("ANALYZE"));
    out << "filled " << screenings << " screenings in " << fill.elapsed() / 1000.0 << " s\n";

    ViaConditions year;
    year.from = QDate(2009, 10, 1);
    year.to = last;
    year.yearKind = QStringLiteral("B");
    year.yearBE = 2553;
    ViaConditions every = year;
    every.allDates = true;
    struct Slowest {
        qint64 ms = -1;
        QString code;
        ViaConditions c;
    } slowest;
    for (const auto &[label, c] : {std::pair{"fiscal 2553", year}, std::pair{"all dates", every}}) {
        out << "\n" << label << ":\n";
        for (const ViaReportDef &r : viaReportDefs()) {
            std::vector<qint64> times;
            size_t rows = 0;
            for (int run = 0; run < 3; ++run) {
                QElapsedTimer t;
                t.start();
                rows = runViaReport(dm.main(), r.code, c).rows.size();
                times.push_back(t.elapsed());
            }
            std::sort(times.begin(), times.end());
            out << "  " << r.code.leftJustified(11) << QString::number(times[1]).rightJustified(7) << " ms "
                << QString::number(rows).rightJustified(8) << " rows\n";
            out.flush();
            if (times[1] > slowest.ms)
                slowest = {times[1], r.code, c};
        }
    }
    out << "\nslowest: " << slowest.code << " " << slowest.ms << " ms\n";
    const ViaStatement s = viaReportStatement(slowest.code, slowest.c);
    if (!s.sql.isEmpty()) {
        out << s.sql << "\n";
        QSqlQuery plan = dm.main().exec(QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql, s.values);
        while (plan.next())
            out << "  " << plan.value(3).toString() << "\n";
    }
    return 0;
}
