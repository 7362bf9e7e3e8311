// The program: windows when started without a verb, otherwise one command.

#include "main/commandline.h"
#include "main/commands.h"
#include "main/demo.h"
#include "main/guistart.h"
#include "core/app/version.h"
#include "core/error.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <utility>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const tavek::CommandLine cl = tavek::CommandLine::parse(arguments);

    QTextStream out(stdout);
    QTextStream err(stderr);
    using Verb = tavek::CommandLine::Verb;
    // The verbs that run without a display.
    using Command = int (*)(const tavek::CommandLine &, QTextStream &, QTextStream &);
    const std::pair<Verb, Command> commands[] = {
        {Verb::Init, tavek::runInit},           {Verb::Demo, tavek::runDemo},
        {Verb::HospitalsImport, tavek::runHospitalsImport},
        {Verb::PopImport, tavek::runPopImport}, {Verb::Upgrade, tavek::runUpgrade},
        {Verb::ExchangeDump, tavek::runExchangeDump}, {Verb::ExchangePack, tavek::runExchangePack},
        {Verb::PrintRequest, tavek::runPrintRequest}, {Verb::PrintVia, tavek::runPrintVia},
        {Verb::PrintCytology, tavek::runPrintCytology},
        {Verb::PrintHistory, tavek::runPrintHistory}, {Verb::PrintReceived, tavek::runPrintReceived},
        {Verb::PrintColposcopy, tavek::runPrintColposcopy},
    };
    for (const auto &[verb, command] : commands)
        if (cl.verb == verb) {
            // Printing measures and draws text: it needs the fonts of a GUI
            // application, never a display.
            std::unique_ptr<QCoreApplication> app;
            if (verb == Verb::PrintRequest || verb == Verb::PrintVia || verb == Verb::PrintCytology
                || verb == Verb::PrintColposcopy || verb == Verb::PrintHistory || verb == Verb::PrintReceived) {
                if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                    qputenv("QT_QPA_PLATFORM", "offscreen");
                app = std::make_unique<QGuiApplication>(argc, argv);
            } else {
                app = std::make_unique<QCoreApplication>(argc, argv);
            }
            try {
                return command(cl, out, err);
            } catch (const tavek::Error &e) {
                err << e.message() << Qt::endl;
                return 1;
            }
        }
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
    case Verb::Screenshot: {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return tavek::ui::runScreenshot(app, cl);
    }
    default:
        break;
    }
    QApplication app(argc, argv);
    return tavek::ui::runGui(app, cl);
}
