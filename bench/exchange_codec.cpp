// Exchange codec benchmark: one step per run so that each run's peak memory is
// its own (see exchange.sh). Speeds are the median of BENCH_RUNS (default 5)
// runs inside the process, each run's figure listed after it.
//   bench_exchange_codec sample MB OUT         exchange-like text
//   bench_exchange_codec papsample N OUT       the text of a Pap smear export of N smears
//   bench_exchange_codec encode IN OUT         our -lh5- encoder
//   bench_exchange_codec decode CODED LENGTH   our decoder
//   bench_exchange_codec lhasa CODED LENGTH    liblhasa's decoder
//   bench_exchange_codec member LZH OUT        the -lh5- data of an archive's first member
//   bench_exchange_codec load FILE KEY         every section of an exchange file into its
//                                              transfer table, as the import reads it

#include "core/error.h"
#include "core/exchange/exim.h"
#include "core/exchange/lh5.h"
#include "core/exchange/sections.h"
#include "lhapeer.h"
#include "sampletext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#ifdef __unix__
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace tavek;

namespace {

QByteArray readFile(const char *path)
{
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", path);
        std::exit(1);
    }
    return f.readAll();
}

void writeFile(const char *path, const QByteArray &bytes)
{
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", path);
        std::exit(1);
    }
}

// The process's peak resident memory; -1 where it is not known.
long peakKiB()
{
#ifdef __unix__
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
#else
    return -1;
#endif
}

// The median of `runs` runs in MB/s of text, every run's figure in *each;
// *peak is the process's peak memory after the first run, before later runs
// overlap their buffers.
template <class F> double speed(qsizetype textBytes, int runs, long *peak, QByteArray *each, F f)
{
    std::vector<double> mbs;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        f();
        const double s = double(t.nsecsElapsed()) / 1e9;
        mbs.push_back(double(textBytes) / 1e6 / s);
        *each += (run ? " " : "") + QByteArray::number(mbs.back(), 'f', 1);
        if (run == 0)
            *peak = peakKiB();
    }
    std::sort(mbs.begin(), mbs.end());
    return runs % 2 ? mbs[runs / 2] : (mbs[runs / 2 - 1] + mbs[runs / 2]) / 2;
}

int benchRuns()
{
    const char *runs = std::getenv("BENCH_RUNS");
    return runs && std::atoi(runs) > 0 ? std::atoi(runs) : 5;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // lines in order with the script's own output
    if (argc < 4) {
        std::fprintf(stderr, "usage: see the comment at the top of exchange_codec.cpp\n");
        return 2;
    }
    const QByteArray mode = argv[1];
    if (mode == "sample") {
        writeFile(argv[3], test::exchangeSampleText(qsizetype(std::atof(argv[2]) * 1e6)));
    } else if (mode == "papsample") {
        writeFile(argv[3], test::papExportSampleText(std::atoi(argv[2])));
    } else if (mode == "encode") {
        const QByteArray text = readFile(argv[2]);
        QByteArray coded, each;
        long peak = 0;
        const double mbs = speed(text.size(), benchRuns(), &peak, &each, [&] { coded = *exchange::lh5::encode(text); });
        writeFile(argv[3], coded);
        std::printf("encode %.1f MB/s (runs: %s), %lld -> %lld bytes (%.2f%%), peak %ld KiB\n", mbs,
                    each.constData(), (long long)text.size(), (long long)coded.size(),
                    100.0 * double(coded.size()) / double(text.size()), peak);
    } else if (mode == "decode" || mode == "lhasa") {
        const QByteArray coded = readFile(argv[2]);
        const qsizetype length = std::atoll(argv[3]);
        QByteArray text, each;
        long peak = 0;
        const double mbs = speed(length, benchRuns(), &peak, &each, [&] {
            if (mode == "decode")
                text = exchange::lh5::decode(coded, length);
            else
                text = test::lhasaDecode(coded, length).value_or(QByteArray());
        });
        if (text.size() != length) {
            std::fprintf(stderr, "%s: decoding failed\n", mode.constData());
            return 1;
        }
        std::printf("%s %.1f MB/s (runs: %s), peak %ld KiB\n", mode == "decode" ? "ours  " : "lhasa ", mbs,
                    each.constData(), peak);
        if (argc > 4)
            writeFile(argv[4], text);
    } else if (mode == "member") {
        const auto members = test::parseLhaArchive(readFile(argv[2]));
        if (!members || members->empty()) {
            std::fprintf(stderr, "no member in %s\n", argv[2]);
            return 1;
        }
        writeFile(argv[3], members->front().coded);
    } else if (mode == "load") {
        QElapsedTimer t;
        t.start();
        qsizetype rows = 0;
        try {
            for (const exchange::SectionLayout &layout : exchange::sectionLayouts()) {
                exchange::TransferTable table(layout);
                rows += exchange::LoadFileToDsEn2_2(table, QString::fromLatin1(layout.name),
                                                    quint32(std::strtoul(argv[3], nullptr, 0)),
                                                    QString::fromLocal8Bit(argv[2]));
            }
        } catch (const tavek::Error &e) {
            std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
            return 1;
        }
        std::printf("load: %lld rows in %lld ms\n", (long long)rows, (long long)t.elapsed());
    } else {
        std::fprintf(stderr, "unknown mode %s\n", mode.constData());
        return 2;
    }
    return 0;
}
