// The floor an export of Pap smears is measured against: the rows of the four
// tables of a Pap smear file (pap_tran, pap_tr, pap_lab, pap_lab_sub) read with
// one query each, every value written as a quoted field of a record line in
// code page 874, and the text coded with -lh5-. Measured twice: reading each
// text in place as the export does (the floor), and through QSqlQuery (each
// value a QVariant of UTF-16 text).
//   bench_export_floor DATA_FOLDER
#include "core/db/database.h"
#include "core/db/nativestatement.h"
#include "core/exchange/codepage874.h"
#include "core/exchange/lh5.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <cstdio>

using namespace tavek;

namespace {

const char *const kTables[] = {"pap_tran", "pap_tr", "pap_lab", "pap_lab_sub"};

// The text made so far, coded a megabyte at a time.
struct Text {
    exchange::lh5::Encoder encoder;
    QByteArray line;
    qint64 text = 0, rows = 0, coded = 0;

    void endRow()
    {
        line += "\r\n";
        ++rows;
        if (line.size() >= (1 << 20))
            code();
    }
    void code()
    {
        text += line.size();
        encoder.add(line);
        coded += encoder.take().size();
        line.clear();
    }
    double finish(const QElapsedTimer &timer)
    {
        code();
        encoder.finish();
        coded += encoder.take().size();
        return double(timer.elapsed()) / 1000.0;
    }
};

// Each text read as SQLite holds it (UTF-8), plain ASCII copied, any other
// decoded on the stack and written in the code page.
double inPlace(db::Database &db, Text &out)
{
    QElapsedTimer timer;
    timer.start();
    for (const char *table : kTables) {
        db::NativeStatement q(db, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
        QStringDecoder decoder(QStringDecoder::Utf8);
        QVarLengthArray<QChar, 512> buffer;
        while (q.next()) {
            const int columns = q.columnCount();
            for (int c = 0; c < columns; ++c) {
                out.line += '"';
                const QByteArrayView utf8 = q.utf8(c);
                if (std::all_of(utf8.begin(), utf8.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; })) {
                    out.line.append(utf8);
                } else {
                    buffer.resize(utf8.size());
                    const qsizetype n = decoder.appendToBuffer(buffer.data(), utf8) - buffer.data();
                    exchange::appendCp874(out.line, QStringView(buffer.data(), n));
                }
                out.line += "\",";
            }
            out.endRow();
        }
    }
    return out.finish(timer);
}

double throughQt(db::Database &db, Text &out)
{
    QElapsedTimer timer;
    timer.start();
    for (const char *table : kTables) {
        QSqlQuery q = db.prepare(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
        db::Database::run(q);
        const int columns = q.record().count();
        while (q.next()) {
            for (int c = 0; c < columns; ++c) {
                out.line += '"';
                out.line += exchange::toCp874(q.value(c).toString());
                out.line += "\",";
            }
            out.endRow();
        }
    }
    return out.finish(timer);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_export_floor DATA_FOLDER\n");
        return 2;
    }
    db::Database db(QDir(QString::fromLocal8Bit(argv[1])).filePath("pap.db"), db::Database::Mode::OpenExisting);
    Text qt;
    const double qtSeconds = throughQt(db, qt);
    Text native;
    const double seconds = inPlace(db, native);
    std::printf("floor: %lld rows read with one query per table, %lld bytes of text coded to %lld in %.2f s\n",
                (long long)native.rows, (long long)native.text, (long long)native.coded, seconds);
    std::printf("the same read through QSqlQuery: %lld bytes of text coded to %lld in %.2f s\n", (long long)qt.text,
                (long long)qt.coded, qtSeconds);
    std::printf("FLOOR_SECONDS %.3f\nQT_FLOOR_SECONDS %.3f\n", seconds, qtSeconds);
    return 0;
}
