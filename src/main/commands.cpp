/*
 * Runs the verbs that work on a data folder without a display. Each verb resolves the folder from
 * --data, opens what it needs (a Tdm, a database, an exchange file), writes progress to out and
 * problems to err, and returns 0 or 1; failures surface as a thrown Error. guardOutputs runs
 * before a verb's work: it protects the register's files and refuses any output path that
 * keptThing classifies as something the program keeps. The print verbs share one pattern: build a
 * layout with its data, lay it out, write the PDF, then report the path.
 */
#include "main/commands.h"

#include "main/commandline.h"
#include "core/app/datafolder.h"
#include "core/followup/followupprint.h"
#include "core/app/datamod.h"
#include "core/app/firstrun.h"
#include "core/app/newdatabase.h"
#include "core/app/registercheck.h"
#include "core/app/settings.h"
#include "core/db/database.h"
#include "core/db/mdbreader.h"
#include "core/exchange/archive.h"
#include "core/exchange/sections.h"
#include "core/exchange/textdump.h"
#include "core/files/safefile.h"
#include "core/pap/requestform.h"
#include "core/reports/painting.h"
#include "core/db/referencedata.h"
#include "core/population/popupgrade.h"
#include "core/cytology/cytologyreport.h"
#include "core/via/viaform.h"
#include "core/colposcopy/colposcopyform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace tavek {

namespace {

// What the program keeps in its data folder at path (resolved through links),
// or an empty string.
QString keptThing(const DataFolder &folder, const QString &path)
{
    // Both sides are resolved through links, so a symlink or relative name that reaches a kept
    // file compares equal to it.
    const QString target = files::resolvedTarget(path);
    const QString data = files::resolvedTarget(folder.path());
    // Register files are matched by resolved target before the prefix test, so one is found
    // wherever it lives; the answer is its bare file name.
    for (const QString &file : folder.registerFiles())
        if (files::resolvedTarget(file) == target)
            return QFileInfo(file).fileName();
    // The appended '/' stops a sibling sharing the prefix, such as /d/tavek2 for the folder
    // /d/tavek, from counting as inside.
    if (!target.startsWith(data + u'/'))
        return {};
    // The path relative to the folder and its first component: for target /d/Image/a.jpg in folder
    // /d, inside is "Image/a.jpg" and top is "Image".
    const QString inside = target.mid(data.size() + 1);
    const QString top = inside.section(u'/', 0, 0);
    // Anything at any depth under Image, or under a PIC-… folder, counts as kept.
    if (top == QLatin1String("Image"))
        return QStringLiteral("the pictures (Image)");
    if (top.startsWith(QLatin1String("PIC-")))
        return QStringLiteral("the pictures of an exchange file (%1)").arg(top);
    // Other subfolders hold nothing kept; only top-level files go on to the name tests below.
    if (inside.contains(u'/'))
        return {};
    // For example "pop.db-1.bak" matches, while "pap.db.bak" does not, because the dash is
    // required.
    if (QRegularExpression(QStringLiteral("^(pap|pop)\\.db-.*\\.bak$")).match(inside).hasMatch())
        return QStringLiteral("a backup of a database");
    // The exchange extension is compared without case; a dot-leading name ending in ".part" is
    // reported the same way.
    if (inside.endsWith(exchange::kExchangeExtension, Qt::CaseInsensitive)
        || (inside.startsWith(u'.') && inside.endsWith(QLatin1String(".part"))))
        return QStringLiteral("an exchange file of the export");
    return {};
}

// Throws Error naming the path, what it reaches and the folder; it does nothing when keptThing
// finds nothing.
void refuseKept(const DataFolder &folder, const QString &path)
{
    if (const QString kept = keptThing(folder, path); !kept.isEmpty())
        throw Error(QStringLiteral("tavek: %1 is (or leads to) %2 of %3, which the program keeps; choose another name. "
                                   "Nothing was written.")
                        .arg(files::shown(path), kept, files::shown(folder.path())));
}

} // namespace

// The kept-thing check comes first, so a kept target is refused with that message rather than a
// writability one.
void requireOutputOutside(const DataFolder &folder, const QString &path)
{
    refuseKept(folder, path);
    files::requireWritableTarget(path);
}

void guardOutputs(const CommandLine &cl)
{
    using Verb = CommandLine::Verb;
    const DataFolder folder(DataFolder::resolve(cl.dataDir));
    // This applies to every verb, including those that name no output.
    files::protectRegisterFiles(folder.registerFiles());
    switch (cl.verb) {
    case Verb::PrintRequest: case Verb::PrintVia: case Verb::PrintCytology: case Verb::PrintColposcopy:
    case Verb::PrintHistory: case Verb::PrintReceived: case Verb::PrintExport: case Verb::Import:
        // For these verbs the PDF is optional and is checked only when given.
        if (!cl.pdf.isEmpty())
            refuseKept(folder, cl.pdf);
        break;
    case Verb::Failsafe: case Verb::Recall:
        // The PDF is checked when given; otherwise the CSV is checked.
        refuseKept(folder, cl.pdf.isEmpty() ? cl.list.csv : cl.pdf);
        break;
    // For these two verbs, file is the output (the exchange file or the picture); for other verbs
    // it is an input and is left alone.
    case Verb::ExchangePack: case Verb::Screenshot:
        refuseKept(folder, cl.file);
        break;
    // The folder itself is refused as "the data folder"; any other target goes through keptThing,
    // so --to DATA/Image is refused as the pictures.
    case Verb::Export:
        // The copy's name is known only later; its folder may not be ours.
        if (const QString kept = files::resolvedTarget(cl.to) == files::resolvedTarget(folder.path())
                                     ? QStringLiteral("the data folder")
                                     : keptThing(folder, cl.to);
            !kept.isEmpty())
            throw Error(QStringLiteral("tavek: the folder %1 is (or leads to) %2 of %3; copy the export elsewhere. "
                                       "Nothing was written.")
                            .arg(files::shown(cl.to), kept, files::shown(folder.path())));
        break;
    default:
        break;
    }
}

// The exists flags are taken before createDatabases, so undo removes pap.db unconditionally and
// the other items only when this run made them. createDatabases runs before the unit check because
// FirstRun needs a Tdm over the new databases.
int runInit(const CommandLine &cl, QTextStream &out, QTextStream &)
{
    const DataFolder folder(DataFolder::resolve(cl.dataDir));
    // What is here before, so that a refused unit leaves the folder as it was.
    const bool hadFolder = QFileInfo::exists(folder.path());
    const bool hadPopulation = QFile::exists(folder.popDb());
    const bool hadImages = QFileInfo::exists(folder.imageFolder());
    const bool hadSettings = QFile::exists(folder.file(QStringLiteral("tavek.conf")));
    createDatabases(folder, cl.province);
    if (!cl.unit.isEmpty()) {
        auto undo = [&] {
            QFile::remove(folder.papDb());
            if (!hadPopulation)
                QFile::remove(folder.popDb());
            if (!hadSettings)
                QFile::remove(folder.file(QStringLiteral("tavek.conf")));
            if (!hadImages)
                QDir().rmdir(folder.imageFolder());
            if (!hadFolder)
                QDir().rmdir(folder.path());
        };
        // The unit as the first start registers it; a code the window would not
        // offer leaves no database behind.
        std::optional<QString> refusal;
        // Any exception while checking or registering undoes the creation and is rethrown
        // unchanged.
        try {
            Tdm dm(folder.path());
            FirstRun first(dm);
            refusal = first.check(cl.unit);
            if (!refusal) {
                first.registerUnit(cl.unit);
                out << "Registered " << dm.values().org_code << " " << dm.values().org_name << Qt::endl;
            }
        } catch (...) {
            undo();
            throw;
        }
        // A refused code undoes the creation and throws, naming the unit and the province.
        if (refusal) {
            undo();
            throw Error(QStringLiteral("ไม่มีสถานพยาบาลรหัส %1 ในรายการสถานพยาบาลของจังหวัด %2: ไม่ได้สร้างฐานข้อมูล")
                            .arg(shortQuote(cl.unit), cl.province));
        }
    }
    // Reached only with no --unit or after a successful registration.
    out << "Created " << folder.papDb() << " and " << folder.popDb() << " for province " << cl.province
        << Qt::endl;
    return 0;
}

int runHospitalsImport(const CommandLine &cl, QTextStream &out, QTextStream &)
{
    const DataFolder folder(DataFolder::resolve(cl.dataDir));
    QStringList ignored;
    // The pap database must already exist; a file without the id_hospital table is refused before
    // any import.
    db::Database pap(folder.papDb(), db::Database::Mode::OpenExisting);
    if (!pap.hasTable(QStringLiteral("id_hospital")))
        throw Error(QStringLiteral("แฟ้ม %1 ไม่ใช่ฐานข้อมูลของโปรแกรมนี้").arg(folder.papDb()));
    // Column names the CSV carries but the import does not use are collected in ignored and
    // listed.
    const qsizetype loaded = db::importHospitalCsv(pap, cl.file, &ignored);
    if (!ignored.isEmpty())
        out << "Ignored columns: " << ignored.join(QStringLiteral(", ")) << Qt::endl;
    out << "Loaded " << loaded << " facilities into " << folder.papDb() << Qt::endl;
    return 0;
}

int runPopImport(const CommandLine &cl, QTextStream &out, QTextStream &err)
{
    Tdm dm(DataFolder::resolve(cl.dataDir));
    // The size limit is checked before the Access table pop_tran is opened.
    files::requireRegularFile(cl.file, kMaxMdbSize);
    db::MdbTable source(cl.file, QStringLiteral("pop_tran"));
    int shown = -1;
    const PopCopyReport report = importPopulation(source, dm.pop(), [&](qint64 done, qint64 total) {
        // Each multiple of ten is printed once: 250 of 1000 gives 25 and prints nothing, 300
        // prints "30%", and a repeated 30 is skipped. A total of 0 counts as 100. Returning true
        // never cancels.
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        if (percent != shown && percent % 10 == 0) {
            out << percent << "%" << Qt::endl;
            shown = percent;
        }
        return true;
    });
    // An incomplete copy exits with 1 and says the register was left unchanged.
    if (!report.complete()) {
        err << report.error << Qt::endl << "The register of " << dm.folder().popDb() << " is unchanged." << Qt::endl;
        return 1;
    }
    out << "Loaded " << report.copied << " people into " << dm.folder().popDb() << Qt::endl;
    return 0;
}

int runUpgrade(const CommandLine &cl, QTextStream &out, QTextStream &err)
{
    Tdm dm(DataFolder::resolve(cl.dataDir));
    const UpgradeReport report = dm.upgradeSchema();
    for (const QString &backup : report.backups)
        out << "Backup: " << backup << Qt::endl;
    for (const QString &change : report.changes)
        out << change << Qt::endl;
    for (const QString &failure : report.failures)
        err << failure << Qt::endl;
    // An unfinished upgrade and any single failure both give exit code 1; "up to date" is printed
    // only when nothing changed.
    if (!report.completed) {
        err << report.error << Qt::endl;
        return 1;
    }
    if (!report.failures.isEmpty())
        return 1;
    if (!report.changed())
        out << "The databases of " << dm.folder().path() << " are up to date." << Qt::endl;
    return 0;
}

namespace {

// The archive key of the data folder's settings (the shared default without them).
quint32 archiveKey(const CommandLine &cl)
{
    // The key comes from the settings in the resolved data folder.
    return AppSettings(DataFolder(DataFolder::resolve(cl.dataDir)).path()).scrambleKey();
}

} // namespace

int runExchangeDump(const CommandLine &cl, QTextStream &out, QTextStream &)
{
    // The exchange file is decoded with the folder's archive key and written as text to out.
    exchange::dumpExchangeFile(cl.file, archiveKey(cl), out);
    return 0;
}

int runExchangePack(const CommandLine &cl, QTextStream &out, QTextStream &)
{
    // Checked before the text is read: a device or pipe is never written.
    files::requireWritableTarget(cl.file);
    const int replaced = exchange::packExchangeFile(cl.textFile, cl.file, archiveKey(cl));
    out << "Wrote " << cl.file << Qt::endl;
    // packExchangeFile returns how many characters it had to replace; nothing is said when that is
    // 0.
    if (replaced)
        out << replaced << " characters not in code page 874 were written as \"?\"" << Qt::endl;
    return 0;
}

int runCheck(const CommandLine &cl, QTextStream &out, QTextStream &err)
{
    const DataFolder folder(DataFolder::resolve(cl.dataDir));
    const CheckReport report = checkDataFolder(folder);
    // Check lines always go to out; problems go to err with their count, and exit code 1.
    for (const QString &line : report.lines)
        out << line << Qt::endl;
    if (report.ok()) {
        out << "No problem found in " << folder.path() << Qt::endl;
        return 0;
    }
    err << report.problems.size() << " problems in " << folder.path() << ":" << Qt::endl;
    for (const QString &problem : report.problems)
        err << "  " << problem << Qt::endl;
    return 1;
}

int runPrintRequest(const CommandLine &cl, QTextStream &out, QTextStream &)
{
    Tdm dm(DataFolder::resolve(cl.dataDir));
    // Only "unit" selects the unit header; any other --header value gives the programme header.
    const RequestForm form =
        requestForm(dm, cl.visit, cl.header == QLatin1String("unit") ? FormHeader::Unit : FormHeader::Programme);
    reports::writePdf(reports::layOut(form.layout, form.data), cl.pdf);
    out << "Wrote " << cl.pdf << Qt::endl;
    return 0;
}

int runPrintCytology(const CommandLine &cl, QTextStream &out, QTextStream &)
{
    Tdm dm(DataFolder::resolve(cl.dataDir));
    const CytologyReport report =
        cytologyReport(dm, smearOfReading(dm, cl.reading), cl.header == QLatin1String("unit") ? FormHeader::Unit : FormHeader::Programme);
    reports::writePdf(reports::layOut(report.layout, report.data), cl.pdf);
    out << "Wrote " << cl.pdf << Qt::endl;
    return 0;
}

int runPrintHistory(const CommandLine &cl, QTextStream &out, QTextStream &)
{
    Tdm dm(DataFolder::resolve(cl.dataDir));
    // The woman is looked up as of today; an unknown number throws before any PDF is written.
    const auto woman = womanOfNumber(dm.main(), cl.woman, QDate::currentDate());
    if (!woman)
        throw Error(QStringLiteral("no woman with the number %1").arg(cl.woman));
    const RunTimeValues &unit = dm.values();
    // The unit shows as "title name", or the name alone when there is no title.
    const PrintedList list = historyList(*woman, activityHistory(dm, cl.woman),
                                         unit.org_title.isEmpty() ? unit.org_name : unit.org_title + u' ' + unit.org_name,
                                         QDateTime::currentDateTime());
    reports::writePdf(reports::layOut(list.layout, list.data), cl.pdf);
    out << "Wrote " << cl.pdf << Qt::endl;
    return 0;
}

int runPrintReceived(const CommandLine &cl, QTextStream &out, QTextStream &)
{
    Tdm dm(DataFolder::resolve(cl.dataDir));
    ReceivingConditions conditions;
    // Only the unit's code is set, so the list holds what this unit received under otherwise
    // default conditions.
    conditions.unit = dm.values().org_code;
    const PrintedList list = receivingPrintList(receivingList(dm.main(), conditions), conditions);
    reports::writePdf(reports::layOut(list.layout, list.data), cl.pdf);
    out << "Wrote " << cl.pdf << Qt::endl;
    return 0;
}

int runPrintVia(const CommandLine &cl, QTextStream &out, QTextStream &)
{
    Tdm dm(DataFolder::resolve(cl.dataDir));
    // The VIA form is built from the screening number given with --screening.
    const ViaForm form = viaForm(dm, cl.screening);
    reports::writePdf(reports::layOut(form.layout, form.data), cl.pdf);
    out << "Wrote " << cl.pdf << Qt::endl;
    return 0;
}

int runPrintColposcopy(const CommandLine &cl, QTextStream &out, QTextStream &)
{
    Tdm dm(DataFolder::resolve(cl.dataDir));
    // The colposcopy form is built from the visit number given with --visit.
    const ColposcopyForm form = colposcopyForm(dm, cl.visit);
    reports::writePdf(reports::layOut(form.layout, form.data), cl.pdf);
    out << "Wrote " << cl.pdf << Qt::endl;
    return 0;
}

} // namespace tavek

// Only exactly 1 is singular: 0 gives "Wrote 0 rows to F", and 1 gives "Wrote 1 row to F".
QString tavek::rowsWritten(qsizetype rows, const QString &file)
{
    return QStringLiteral("Wrote %1 %2 to %3").arg(rows).arg(rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"), file);
}
