// tavek import FILE [--take CLASSES] [--pdf LIST.pdf]: one exchange file merged
// without a display; with --pdf the printed list of what was merged.

#include "main/commandline.h"
#include "main/commands.h"

#include "core/app/datamod.h"
#include "core/app/upgrade.h"
#include "core/files/safefile.h"
#include "core/import/exchangeimport.h"
#include "core/import/importlist.h"
#include "core/reports/pagination.h"
#include "core/reports/painting.h"

#include <QFileInfo>

#include <optional>

namespace tavek {

int runImport(const CommandLine &cl, QTextStream &out, QTextStream &err)
{
    using namespace import;
    QString why;
    const std::optional<ImportChoice> choice = ImportChoice::fromWords(cl.take, &why);
    if (!choice) {
        err << "tavek: " << why << Qt::endl;
        return 2;
    }
    Tdm dm(DataFolder::resolve(cl.dataDir));
    if (!dm.isRegistered()) {
        err << "tavek: the unit of " << dm.folder().path() << " is not registered; nothing was imported" << Qt::endl;
        return 1;
    }
    if (!QFileInfo(cl.file).isFile()) {
        err << "tavek: " << shortQuote(cl.file) << " is not a file; nothing was imported" << Qt::endl;
        return 1;
    }
    ExchangeImport importer(dm);
    ImportResult result;
    // The list's file is opened before the merge: one that cannot be written
    // stops the import before it starts.
    std::optional<files::SafeFile> listFile;
    bool upgraded = false;
    try {
        if (!cl.pdf.isEmpty())
            listFile.emplace(cl.pdf);
        // The databases brought up to date first, as every start of the
        // program does: an older schema lacks columns the file fills.
        const UpgradeReport upgrade = dm.upgradeSchema();
        upgraded = upgrade.changed();
        printUpgrade(upgrade, out, err);
        if (!upgrade.completed)
            throw Error(QStringLiteral("The databases could not be brought up to date: %1").arg(upgrade.error));
        importer.load(cl.file);
        result = importer.merge(*choice);
    } catch (const Error &e) {
        err << e.message() << Qt::endl
            << (upgraded ? "Nothing was imported; the databases were brought up to date first." : "Nothing was changed.")
            << Qt::endl;
        return 1;
    }
    out << "File " << result.fileName << " (" << QChar::fromLatin1(result.letter) << ", " << importer.dataSet().caption
        << "), taking " << choice->words() << Qt::endl;
    for (const KindResult &k : result.kinds) {
        const QString kind = QString::fromLatin1(kindInfo(k.kind).caption);
        out << kind << ": " << k.inFile << " in file:";
        for (ImportClass c : kClasses)
            out << ' ' << classWord(c) << ' ' << countOf(k.classes, c) << (c == ImportClass::Wrong ? "" : ",");
        out << Qt::endl;
        out << kind << ": merged " << k.merged << ", skipped " << k.skipped << ", refused " << k.refused;
        if (kindInfo(k.kind).detailTable)
            out << "; detail rows merged " << k.detailsMerged << ", skipped " << k.detailsSkipped << ", refused "
                << k.detailsRefused;
        out << Qt::endl;
    }
    if (result.picturesCopied > 0)
        out << "Pictures copied: " << result.picturesCopied << Qt::endl;
    for (const QString &note : result.notes)
        out << "Note: " << note << Qt::endl;
    out << "Merged " << result.merged() << " records." << Qt::endl;
    if (!cl.pdf.isEmpty()) {
        // The list the window offers after the merge: of the file's first kind.
        const RecordKind kind = importer.steps().front().kind;
        const ImportList list = importList(result, kind, QDateTime::currentDateTime());
        try {
            const reports::Document document = reports::layOut(list.layout, list.data);
            reports::writePdf(document, *listFile);
            out << "Wrote " << cl.pdf << " (" << document.pages.size() << " pages)" << Qt::endl;
        } catch (const Error &e) {
            err << e.message() << Qt::endl << "The import was merged; its list was not written." << Qt::endl;
            return 1;
        }
    }
    return 0;
}

} // namespace tavek
