// Prepares a registered data folder (province 50, its provincial hospital) for
// the benchmarks: bench_prepare_folder DIR

#include "registeredfolder.h"
#include "core/app/datamod.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: bench_prepare_folder DIR\n";
        return 2;
    }
    try {
        const QString folder = QString::fromLocal8Bit(argv[1]);
        const auto unit = bench::registeredUnit(folder);
        tavek::Tdm &dm = *unit;
    } catch (const tavek::Error &e) {
        err << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
