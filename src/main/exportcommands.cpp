// `tavek export` and `tavek print export`: the export of the export window for
// scripts, and its printed summary.

#include "main/commandline.h"
#include "main/commands.h"

#include "core/app/datafolder.h"
#include "core/app/datamod.h"
#include "core/exchange/archive.h"
#include "core/exchange/sections.h"
#include "core/export/exporter.h"
#include "core/export/exportsummary.h"
#include "core/files/safefile.h"
#include "core/reports/pagination.h"
#include "core/reports/painting.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace tavek {

namespace {

// Compares the text with each data set's single letter, so an empty or longer text never matches
// and throws.
const exchange::DataSetInfo &dataSetOfLetter(const QString &letter)
{
    for (const exchange::DataSetInfo &info : exchange::dataSets())
        if (letter == QLatin1Char(info.letter))
            return info;
    throw Error(QStringLiteral("unknown data set %1").arg(shortQuote(letter)));
}

} // namespace

int runExport(const CommandLine &cl, QTextStream &out, QTextStream &)
{
    // Checked before the database is opened, so a target that cannot be written stops the command
    // first.
    exporting::requireWritableFolder(cl.to);

    Tdm dm(DataFolder::resolve(cl.dataDir));
    const exchange::DataSetInfo &info = dataSetOfLetter(cl.dataSet);
    // The rows already ticked for export in the data set.
    std::vector<exporting::Candidate> rows = exporting::tickedRows(dm.main(), info.set);
    // Unsent records are added after the ticked ones, and keys already taken are skipped so no
    // record is listed twice. For VIA the unsent list is limited to the unit's own org_code.
    if (cl.allUnsent) {
        exporting::ExportConditions unsent;
        if (info.set == exchange::DataSet::Via)
            unsent.unit = dm.values().org_code;
        QSet<QString> taken;
        for (const exporting::Candidate &c : rows)
            taken.insert(c.key);
        for (exporting::Candidate &c : exporting::listCandidates(dm.main(), info.set, unsent, false))
            if (!taken.contains(c.key))
                rows.push_back(std::move(c));
    }
    // For example, with data set V and no --all-unsent, the message ends with " (no V record is
    // ticked)".
    if (rows.empty())
        throw Error(exporting::kNothingTicked + QStringLiteral(" (no %1 record is ticked%2)")
                                                   .arg(cl.dataSet, cl.allUnsent ? QStringLiteral(" or unsent") : QString()));

    exporting::ExportOptions options;
    options.now = QDateTime::currentDateTime();
    // The copy's name is known before anything is written: a target that cannot
    // be written stops the export before it starts.
    const QString copy = QDir(cl.to).absoluteFilePath(exporting::exportFileName(dm, info.set, rows, options.now));
    requireOutputOutside(dm.folder(), copy);

    // The export is written first, then copied into the target folder.
    const exporting::ExportResult result = exporting::exportRecords(dm, info.set, rows, options);
    exporting::copyExport(result, cl.to);
    // The pictures' copy is the picture folder's own name under the target folder, or empty when
    // the export has no picture folder.
    const QString pictureCopy =
        result.pictureFolder.isEmpty() ? QString() : QDir(cl.to).absoluteFilePath(QFileInfo(result.pictureFolder).fileName());

    // The copy's full path comes first on its own line, so a script can read it before the
    // details.
    out << copy << Qt::endl;
    out << "Exported " << result.records << " records into " << result.filePath
        << (result.appended ? " (appended to the file of this minute)" : "") << Qt::endl;
    for (const exporting::SectionCount &s : result.sections)
        out << "  " << s.section << ": " << s.records << Qt::endl;
    if (!pictureCopy.isEmpty())
        out << "Pictures: " << pictureCopy << Qt::endl;
    for (const QString &missing : result.missingPictures)
        out << "Missing picture: " << missing << Qt::endl;
    return 0;
}

// Lays out the summary of the export file named on the command line and writes it to the PDF path.
int runPrintExport(const CommandLine &cl, QTextStream &out, QTextStream &)
{
    Tdm dm(DataFolder::resolve(cl.dataDir));
    const exporting::ExportSummary summary = exporting::exportSummary(dm, cl.exportFile, {}, QDateTime::currentDateTime());
    reports::writePdf(reports::layOut(summary.layout, summary.data), cl.pdf);
    out << "Wrote " << cl.pdf << Qt::endl;
    return 0;
}

} // namespace tavek
