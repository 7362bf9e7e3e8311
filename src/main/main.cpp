// The program: windows when started without a verb, otherwise one command.

#include "main/commandline.h"
#include "main/commands.h"
#include "main/demo.h"
#include "main/guistart.h"
#include "main/indicatorscommand.h"
#include "core/app/datafolder.h"
#include "core/app/version.h"
#include "core/error.h"
#include "ui/indicators/indicatorcharts.h"
#include "ui/shared/application.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <new>
#include <utility>

namespace {

// An argument's bytes as a message shows them: printable ASCII as it is, any
// other byte as \xNN.
QString escapedBytes(const QByteArray &bytes)
{
    QString shown;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        shown += b >= 0x20 && b < 0x7F ? QString(QChar(b)) : QStringLiteral("\\x%1").arg(b, 2, 16, QLatin1Char('0'));
    }
    return shown;
}

int run(int argc, char *argv[], QTextStream &out, QTextStream &err);

} // namespace

int main(int argc, char *argv[])
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Nothing is kept of a verb or a start that runs out of memory: it ends
    // with a message instead of an abort.
    try {
        return run(argc, argv, out, err);
    } catch (const std::bad_alloc &) {
        err << "tavek: " << tavek::outOfMemoryMessage() << Qt::endl;
        return 1;
    }
}

namespace {

int run(int argc, char *argv[], QTextStream &out, QTextStream &err)
{
    // Arguments in the system's file-name encoding. A name that does not come
    // back to the same bytes would open another file (or none): refused.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        const QString argument = QFile::decodeName(bytes);
        if (QFile::encodeName(argument) != bytes) {
            err << "tavek: the argument \"" << escapedBytes(bytes)
                << "\" is not in the system's file-name encoding (UTF-8); rename the file or folder" << Qt::endl;
            return 2;
        }
        arguments << argument;
    }
    const QByteArray dataVariable = qgetenv("TAVEK_DATA");
    if (QFile::encodeName(QFile::decodeName(dataVariable)) != dataVariable) {
        err << "tavek: TAVEK_DATA \"" << escapedBytes(dataVariable)
            << "\" is not in the system's file-name encoding (UTF-8); rename the folder" << Qt::endl;
        return 2;
    }
    const tavek::CommandLine cl = tavek::CommandLine::parse(arguments);

    using Verb = tavek::CommandLine::Verb;
    // The verbs that run without a display.
    using Command = int (*)(const tavek::CommandLine &, QTextStream &, QTextStream &);
    const std::pair<Verb, Command> commands[] = {
        {Verb::Init, tavek::runInit},           {Verb::Demo, tavek::runDemo},
        {Verb::HospitalsImport, tavek::runHospitalsImport},
        {Verb::PopImport, tavek::runPopImport}, {Verb::Upgrade, tavek::runUpgrade},
        {Verb::ExchangeDump, tavek::runExchangeDump}, {Verb::ExchangePack, tavek::runExchangePack},
        {Verb::Import, tavek::runImport},
        {Verb::ImportVia, tavek::runImportVia}, {Verb::Migrate, tavek::runMigrate},
        {Verb::PrintRequest, tavek::runPrintRequest}, {Verb::PrintVia, tavek::runPrintVia},
        {Verb::PrintCytology, tavek::runPrintCytology},
        {Verb::PrintHistory, tavek::runPrintHistory}, {Verb::PrintReceived, tavek::runPrintReceived},
        {Verb::PrintColposcopy, tavek::runPrintColposcopy},
        {Verb::Check, tavek::runCheck},
        {Verb::Export, tavek::runExport},       {Verb::PrintExport, tavek::runPrintExport},
        {Verb::Report, tavek::runReport},       {Verb::Indicators, tavek::runIndicators},
        {Verb::Failsafe, tavek::runFailsafe},   {Verb::Recall, tavek::runRecall},
    };
    for (const auto &[verb, command] : commands)
        if (cl.verb == verb) {
            // Printing measures and draws text: it needs the fonts of a GUI
            // application, never a display.
            std::unique_ptr<QCoreApplication> app;
            if (verb == Verb::Indicators && cl.reportArguments.contains(QStringLiteral("--pdf"))) {
                // The printed indicators carry their charts, drawn by the windows' chart classes.
                if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                    qputenv("QT_QPA_PLATFORM", "offscreen");
                app = std::make_unique<tavek::ui::Application>(argc, argv);
                tavek::setIndicatorChartPainter(tavek::ui::indicatorChartPictures);
            } else if (verb == Verb::PrintRequest || verb == Verb::PrintVia || verb == Verb::PrintCytology
                || verb == Verb::PrintColposcopy || verb == Verb::PrintHistory || verb == Verb::PrintReceived
                || verb == Verb::PrintExport || ((verb == Verb::Import || verb == Verb::Failsafe || verb == Verb::Recall) && !cl.pdf.isEmpty())
                || (verb == Verb::Report && cl.reportArguments.contains(QStringLiteral("--pdf")))) {
                if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                    qputenv("QT_QPA_PLATFORM", "offscreen");
                app = std::make_unique<QGuiApplication>(argc, argv);
            } else {
                app = std::make_unique<QCoreApplication>(argc, argv);
            }
            // Opening a folder makes an empty pop.db where there is none; a
            // refused verb leaves the folder as it was.
            const tavek::DataFolder folder(tavek::DataFolder::resolve(cl.dataDir));
            const QFileInfo population(folder.popDb());
            const bool hadPopulation = population.exists() || population.isSymLink();
            int code = 1;
            try {
                tavek::guardOutputs(cl);
                code = command(cl, out, err);
            } catch (const tavek::Error &e) {
                err << e.message() << Qt::endl;
            }
            if (code != 0 && !hadPopulation)
                QFile::remove(folder.popDb());
            return code;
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
        tavek::ui::Application app(argc, argv);
        try {
            tavek::guardOutputs(cl);
        } catch (const tavek::Error &e) {
            err << e.message() << Qt::endl;
            return 1;
        }
        return tavek::ui::runScreenshot(app, cl);
    }
    default:
        break;
    }
    tavek::ui::Application app(argc, argv);
    return tavek::ui::runGui(app, cl);
}

} // namespace
