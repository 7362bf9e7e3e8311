// The import of a P file of SMEARS (default 100,000) new Pap smears with three
// detail rows each into a database already holding STORED (default 1,000,000)
// smears: the time to read and classify the file and to merge it (one
// transaction, the local register refreshed for every woman), against a plain
// SQLite bulk insert of the same rows in one transaction into the same database,
// bound straight into SQLite as the merge binds them, with the same page cache.
// Wall and CPU times: on a shared machine the CPU ratio moves less.
// bench_import [SMEARS] [STORED] [outside]: "outside" makes the women live in
// another province, so the local register is not touched.

#include "registeredfolder.h"
#include "core/app/datamod.h"
#include "core/db/catalogue.h"
#include "core/db/database.h"
#include "core/db/nativestatement.h"
#include "core/exchange/exim.h"
#include "core/import/exchangeimport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <ctime>

using namespace tavek;
using exchange::Section;

namespace {

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

QString number(const char *unit, qint64 n) { return QStringLiteral("%1-%2-bench0001").arg(QLatin1String(unit)).arg(n, 8, 10, QLatin1Char('0')); }
QString idNo(qint64 n) { return QStringLiteral("9%1").arg(n, 12, 10, QLatin1Char('0')); }

void fillStored(db::Database &db, qint64 stored)
{
    db::Transaction t(db);
    QSqlQuery visit = db.prepare(QStringLiteral("INSERT INTO pap_tran (TR_NO, FIRST_NAME, LAST_NAME, ID_NO, LAST_UPDATE, OBTAIN_DATE, "
                                                "HOSPITAL_CODE, AREA_CODE) VALUES (?, 'ชื่อ', 'สกุล', ?, '2010-01-01 10:00:00', "
                                                "'2010-01-01 00:00:00', 'H0001', '100101')"));
    QSqlQuery line = db.prepare(QStringLiteral("INSERT INTO pap_tr (TRAN_NO, TR_NO, TR_CODE) VALUES (?, ?, '01')"));
    for (qint64 i = 0; i < stored; ++i) {
        visit.addBindValue(number("S0001", i));
        visit.addBindValue(idNo(i));
        db::Database::run(visit);
        line.addBindValue(number("S0002", i));
        line.addBindValue(number("S0001", i));
        db::Database::run(line);
    }
    t.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const qint64 smears = argc > 1 ? QString::fromLatin1(argv[1]).toLongLong() : 100000;
    const qint64 stored = argc > 2 ? QString::fromLatin1(argv[2]).toLongLong() : 1000000;
    const bool outside = argc > 3 && QLatin1String(argv[3]) == QLatin1String("outside");
    QTemporaryDir dir;
    // BENCH_KEEP=1 keeps both databases after the run, for their query plans.
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("BENCH_KEEP"));
    const QString folder = QDir(dir.path()).filePath("data");
    {
        const auto unit = bench::registeredUnit(folder);
        Tdm &dm = *unit;
        QElapsedTimer fill;
        fill.start();
        fillStored(dm.main(), stored);
        out << "stored " << stored << " smears with a detail row each in " << fill.elapsed() / 1000.0 << " s" << Qt::endl;
    }
    // The same database twice: one for the import, one for the plain insert.
    const QString plainFolder = QDir(dir.path()).filePath("plain");
    QDir().mkpath(plainFolder);
    QFile::copy(QDir(folder).filePath("pap.db"), QDir(plainFolder).filePath("pap.db"));

    exchange::TransferTable visits(Section::PapTran), lines(Section::PapTr);
    // Dates as a month's work gives them: a smear a day over the year, each
    // record updated at its own second (a file repeats few date-times).
    const QDateTime firstUpdate(QDate(2010, 3, 1), QTime(9, 30));
    for (qint64 i = 0; i < smears; ++i) {
        const qsizetype r = visits.appendRow();
        const QString trNo = number("H0001", i);
        visits.setValue(r, u"TR_NO", trNo);
        visits.setValue(r, u"PAP_NO", QString::number(i));
        visits.setValue(r, u"HOSPITAL_CODE", QStringLiteral("H0001"));
        visits.setValue(r, u"HOSPITAL_NAME", QStringLiteral("รพ.สต.ทดสอบ"));
        visits.setValue(r, u"OBTAIN_DATE", QDateTime(QDate(2010, 2, 1).addDays(i % 365), QTime()));
        visits.setValue(r, u"LAST_UPDATE", firstUpdate.addSecs(i * 37));
        visits.setValue(r, u"TITLE_NAME", QStringLiteral("นาง"));
        visits.setValue(r, u"FIRST_NAME", QStringLiteral("สมศรี"));
        visits.setValue(r, u"LAST_NAME", QStringLiteral("ใจดี%1").arg(i));
        visits.setValue(r, u"ID_NO", idNo(stored + i));
        visits.setValue(r, u"AGE", 40 + double(i % 20));
        visits.setValue(r, u"ADDRESS", QStringLiteral("12/3"));
        visits.setValue(r, u"AREA_CODE", outside ? QStringLiteral("100101") : QStringLiteral("500101"));
        visits.setValue(r, u"BIRTH_YEAR", QStringLiteral("2510"));
        for (int d = 0; d < 3; ++d) {
            const qsizetype l = lines.appendRow();
            lines.setValue(l, u"TRAN_NO", number("H0002", i * 3 + d));
            lines.setValue(l, u"TR_NO", trNo);
            lines.setValue(l, u"TR_CODE", QStringLiteral("0%1").arg(d + 1));
        }
    }
    const QString file = QDir(dir.path()).filePath("PH0001-1003051407.Tavek10");
    QElapsedTimer t;
    t.start();
    {
        Tdm dm(folder);
        exchange::SaveDsToFile(visits, QStringLiteral("PAP_TRAN"), file, dm.values().scramble_key);
        exchange::SaveDsToFile(lines, QStringLiteral("PAP_TR"), file, dm.values().scramble_key);
        out << "file of " << smears << " smears and " << lines.rowCount() << " detail rows: " << QFileInfo(file).size() / 1e6
            << " MB, written in " << t.elapsed() / 1000.0 << " s" << Qt::endl;

        import::ExchangeImport importer(dm);
        t.restart();
        double cpu = cpuSeconds();
        importer.load(file);
        const double loadS = t.elapsed() / 1000.0;
        const double loadCpu = cpuSeconds() - cpu;
        t.restart();
        cpu = cpuSeconds();
        const import::ImportResult r = importer.merge(import::ImportChoice::standard());
        const double mergeS = t.elapsed() / 1000.0;
        const double mergeCpu = cpuSeconds() - cpu;
        out << "import: read and classified in " << loadS << " s, merged " << r.kinds.front().merged << " smears and "
            << r.kinds.front().detailsMerged << " detail rows in " << mergeS << " s (" << dm.main().scalar("SELECT count(*) FROM pop_tran").toLongLong()
            << " women entered in the local register)" << Qt::endl;

        // The plain insert: the same non-derived columns and rows, prepared, one
        // transaction, the merge's page cache and way of binding.
        db::Database plain(QDir(plainFolder).filePath("pap.db"), db::Database::Mode::OpenExisting);
        QStringList visitColumns, lineColumns;
        std::vector<int> visitFields, lineFields;
        for (int c = 0; c < visits.columnCount(); ++c)
            if (!visits.fields()[std::size_t(c)].derived && db::findTable(u"pap_tran")->column(QString::fromLatin1(visits.fields()[std::size_t(c)].name))) {
                visitColumns << QLatin1String(visits.fields()[std::size_t(c)].name);
                visitFields.push_back(c);
            }
        for (int c = 0; c < lines.columnCount(); ++c)
            if (db::findTable(u"pap_tr")->column(QString::fromLatin1(lines.fields()[std::size_t(c)].name))) {
                lineColumns << QLatin1String(lines.fields()[std::size_t(c)].name);
                lineFields.push_back(c);
            }
        t.restart();
        cpu = cpuSeconds();
        {
            const db::BulkWriteCache cache(plain, import::kImportCacheMiB);
            db::Transaction tx(plain);
            db::NativeStatement iv(plain, db::insertSql(QStringLiteral("pap_tran"), visitColumns));
            db::NativeStatement il(plain, db::insertSql(QStringLiteral("pap_tr"), lineColumns));
            for (qsizetype r2 = 0; r2 < visits.rowCount(); ++r2) {
                int at = 0;
                for (int c : visitFields) {
                    const QVariant v = visits.value(r2, c);
                    iv.bind(at++, v.typeId() == QMetaType::QDateTime ? QVariant(v.toDateTime().toString("yyyy-MM-dd HH:mm:ss")) : v);
                }
                iv.run();
            }
            for (qsizetype r2 = 0; r2 < lines.rowCount(); ++r2) {
                int at = 0;
                for (int c : lineFields)
                    il.bind(at++, lines.value(r2, c));
                il.run();
            }
            tx.commit();
        }
        const double plainS = t.elapsed() / 1000.0;
        const double plainCpu = cpuSeconds() - cpu;
        out << "plain bulk insert of the same rows: " << plainS << " s; import (read, classify, merge) / plain = "
            << (loadS + mergeS) / plainS << ", merge alone / plain = " << mergeS / plainS << Qt::endl;
        out << "CPU time: read and classify " << loadCpu << " s, merge " << mergeCpu << " s, plain insert " << plainCpu
            << " s; import / plain = " << (loadCpu + mergeCpu) / plainCpu << ", merge alone / plain = " << mergeCpu / plainCpu
            << Qt::endl;

        // The import also enters each woman in the local register: the same
        // rows inserted plainly into the register, for a floor of every row the
        // import writes (nothing to add when the women live outside).
        const QStringList popColumns = dm.main().columnNames(QStringLiteral("pop_tran"));
        std::vector<QVariantList> women;
        {
            db::NativeStatement read(dm.main(), QStringLiteral("SELECT ") + popColumns.join(u',') + QStringLiteral(" FROM pop_tran"));
            while (read.next()) {
                QVariantList row;
                for (int c = 0; c < popColumns.size(); ++c)
                    row << read.value(c);
                women.push_back(row);
            }
        }
        if (!women.empty()) {
            t.restart();
            cpu = cpuSeconds();
            {
                const db::BulkWriteCache cache(plain, import::kImportCacheMiB);
                db::Transaction tx(plain);
                db::NativeStatement ip(plain, db::insertSql(QStringLiteral("pop_tran"), popColumns));
                for (const QVariantList &row : women) {
                    ip.bindAll(row);
                    ip.run();
                }
                tx.commit();
            }
            const double womenS = t.elapsed() / 1000.0;
            const double womenCpu = cpuSeconds() - cpu;
            out << "plain insert of the " << women.size() << " register rows the import wrote: " << womenS << " s (CPU " << womenCpu
                << " s); import / plain with them = " << (loadS + mergeS) / (plainS + womenS) << ", CPU "
                << (loadCpu + mergeCpu) / (plainCpu + womenCpu) << Qt::endl;
        }
    }
    if (!dir.autoRemove())
        out << "kept in " << dir.path() << Qt::endl;
    return 0;
}
