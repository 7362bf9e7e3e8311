// The program: windows when started without a verb, otherwise one command.

#include "app/commandline.h"
#include "app/commands.h"
#include "app/guistart.h"
#include "app/version.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const tavek::CommandLine cl = tavek::CommandLine::parse(arguments);

    QTextStream out(stdout);
    QTextStream err(stderr);
    using Verb = tavek::CommandLine::Verb;
    switch (cl.verb) {
    case Verb::Invalid:
        err << "tavek: " << cl.error << "\n\n" << tavek::CommandLine::usage();
        return 2;
    case Verb::Help:
        out << tavek::CommandLine::usage();
        return 0;
    case Verb::Version:
        out << tavek::versionLabel().trimmed() << Qt::endl;
        return 0;
    case Verb::Init: {
        QCoreApplication app(argc, argv);
        return tavek::runInit(cl, out, err);
    }
    case Verb::HospitalsImport: {
        QCoreApplication app(argc, argv);
        return tavek::runHospitalsImport(cl, out, err);
    }
    case Verb::PopImport: {
        QCoreApplication app(argc, argv);
        return tavek::runPopImport(cl, out, err);
    }
    case Verb::Upgrade: {
        QCoreApplication app(argc, argv);
        return tavek::runUpgrade(cl, out, err);
    }
    case Verb::ExchangeDump: {
        QCoreApplication app(argc, argv);
        return tavek::runExchangeDump(cl, out, err);
    }
    case Verb::ExchangePack: {
        QCoreApplication app(argc, argv);
        return tavek::runExchangePack(cl, out, err);
    }
    case Verb::Screenshot: {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return tavek::ui::runScreenshot(app, cl);
    }
    case Verb::Gui:
        break;
    }
    QApplication app(argc, argv);
    return tavek::ui::runGui(app, cl);
}
