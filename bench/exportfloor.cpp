// The floor an export of Pap smears is measured against: the rows of the four
// tables of a Pap smear file (pap_tran, pap_tr, pap_lab, pap_lab_sub) read with
// one query each, every value written as a quoted field of a record line in
// code page 874, and the text coded with -lh5-.
//   bench_export_floor DATA_FOLDER
#include "core/db/database.h"
#include "core/exchange/codepage874.h"
#include "core/exchange/lh5.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>

using namespace tavek;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_export_floor DATA_FOLDER\n");
        return 2;
    }
    db::Database db(QDir(QString::fromLocal8Bit(argv[1])).filePath("pap.db"), db::Database::Mode::OpenExisting);
    QElapsedTimer timer;
    timer.start();
    exchange::lh5::Encoder encoder;
    qint64 text = 0, rows = 0, coded = 0;
    QByteArray line;
    for (const char *table : {"pap_tran", "pap_tr", "pap_lab", "pap_lab_sub"}) {
        QSqlQuery q = db.prepare(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
        db::Database::run(q);
        const int columns = q.record().count();
        while (q.next()) {
            for (int c = 0; c < columns; ++c) {
                line += '"';
                line += exchange::toCp874(q.value(c).toString());
                line += "\",";
            }
            line += "\r\n";
            ++rows;
            if (line.size() >= (1 << 20)) {
                text += line.size();
                encoder.add(line);
                coded += encoder.take().size();
                line.clear();
            }
        }
    }
    text += line.size();
    encoder.add(line);
    encoder.finish();
    coded += encoder.take().size();
    std::printf("floor: %lld rows read with one query per table, %lld bytes of text coded to %lld in %.2f s\n",
                (long long)rows, (long long)text, (long long)coded, double(timer.elapsed()) / 1000.0);
    return 0;
}
