// tavek import-via FILE.mdb: the outside VIA system's screenings copied without
// a display. tavek migrate --pap PAP.mdb [--pop POP.mdb]: an older installation
// moved into a data folder without records, with what each table brought.

#include "main/commandline.h"
#include "main/commands.h"

#include "core/app/datamod.h"
#include "core/db/mdbreader.h"
#include "core/files/safefile.h"
#include "core/import/migration.h"
#include "core/import/oramimport.h"

#include <optional>

namespace tavek {

namespace {

// "A 3, B 1" of a map of counts.
QString counts(const QMap<QString, qint64> &map)
{
    // Joins the pairs in the map's own key order, which is ascending for a QMap, so {"B":1, "A":3}
    // prints as "A 3, B 1". An empty map gives an empty string, which is why callers test
    // isEmpty() or a total before printing it.
    QStringList parts;
    for (auto it = map.begin(); it != map.end(); ++it)
        parts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    return parts.join(QStringLiteral(", "));
}

} // namespace

// Backups and upgrade steps go to out and failures to err. It only prints; each caller decides
// from upgrade.completed whether the command failed.
void printUpgrade(const UpgradeReport &upgrade, QTextStream &out, QTextStream &err)
{
    for (const QString &backup : upgrade.backups)
        out << "Backup before the upgrade: " << backup << Qt::endl;
    for (const QString &change : upgrade.changes)
        out << "Upgraded: " << change << Qt::endl;
    for (const QString &failure : upgrade.failures)
        err << failure << Qt::endl;
}

// Each table gets one line; its sub-lines (refused examples, missing or extra columns, cut texts)
// are printed only when their lists are non-empty. With 10 rows in the file, 8 stored and refused
// {"dup": 2}, the line ends "8 stored, N refused (dup 2)", where N is refusedTotal().
void printMigration(const import::MigrationReport &report, const QString &folderPath, QTextStream &out)
{
    using namespace import;
    if (report.createdDatabases)
        out << "Created the databases of " << folderPath << Qt::endl;
    out << "Reconciliation (rows in the file, stored, refused):" << Qt::endl;
    for (const TableReconciliation &t : report.tables) {
        out << t.database << " " << t.table << ": " << t.inFile << " in the file, " << t.stored << " stored, " << t.refusedTotal()
            << " refused";
        if (!t.refused.isEmpty())
            out << " (" << counts(t.refused) << ")";
        out << Qt::endl;
        for (const QString &example : t.examples)
            out << "  refused " << example << Qt::endl;
        if (!t.missingColumns.isEmpty())
            out << "  columns the file lacks, left empty: " << t.missingColumns.join(QStringLiteral(", ")) << Qt::endl;
        if (!t.extraColumns.isEmpty())
            out << "  columns this schema lacks, left out: " << t.extraColumns.join(QStringLiteral(", ")) << Qt::endl;
        if (!t.cut.isEmpty())
            out << "  texts cut to the column's width: " << counts(t.cut) << Qt::endl;
    }
    for (const QString &t : report.leftOutTables)
        out << "Table left out (not in this schema): " << t << Qt::endl;
    for (const QString &note : report.notes)
        out << "Note: " << note << Qt::endl;
    if (!report.counters.isEmpty())
        out << "Counters set past the numbers in use: " << report.counters.join(QStringLiteral(", ")) << Qt::endl;
}

// The order is kept on purpose. The unit must be registered, the file checked and both ORAM tables
// opened before upgradeSchema changes anything. An upgrade that does not complete ends with exit 1
// before a single screening is read.
int runImportVia(const CommandLine &cl, QTextStream &out, QTextStream &err)
{
    using namespace import;
    Tdm dm(DataFolder::resolve(cl.dataDir));
    if (!dm.isRegistered()) {
        err << "tavek: the unit of " << dm.folder().path() << " is not registered; nothing was imported" << Qt::endl;
        return 1;
    }
    files::requireRegularFile(cl.file, kMaxMdbSize);
    // Both tables found before anything changes.
    OramFile file = openOramFile(cl.file);
    const UpgradeReport upgrade = dm.upgradeSchema();
    printUpgrade(upgrade, out, err);
    if (!upgrade.completed) {
        err << "The databases could not be brought up to date: " << upgrade.error << Qt::endl << "Nothing was imported." << Qt::endl;
        return 1;
    }
    const qint64 count = file.screenings->count();
    // An empty screenings table is not an error: exit 0 with kOramNoData, although the schema may
    // already have been upgraded above.
    if (count == 0) {
        out << kOramNoData << Qt::endl;
        return 0;
    }
    // The providers table feeds the performers and the screenings table feeds the register;
    // skipped counts screenings already in the VIA register.
    const OramResult result = importOram(dm, *file.providers, *file.screenings);
    out << "Read " << result.read << " screenings of " << cl.file << Qt::endl;
    out << "Added " << result.added << " screenings with " << result.detailRows << " detail rows; skipped " << result.skipped
        << " already in the VIA register" << Qt::endl;
    out << "Performers added: " << result.performersAdded << Qt::endl;
    if (result.cutTotal() > 0)
        out << "Texts cut to their column's width: " << result.cutTotal() << " (" << counts(result.cut) << ")" << Qt::endl;
    return 0;
}

int runMigrate(const CommandLine &cl, QTextStream &out, QTextStream &err)
{
    using namespace import;
    const DataFolder folder(DataFolder::resolve(cl.dataDir));
    // Both files are checked before either is opened. Without --pop the migration receives a null
    // pointer in place of the register file.
    files::requireRegularFile(cl.papFile, kMaxMdbSize);
    if (!cl.popFile.isEmpty())
        files::requireRegularFile(cl.popFile, kMaxMdbSize);
    db::MdbFile pap(cl.papFile);
    std::optional<db::MdbFile> pop;
    if (!cl.popFile.isEmpty())
        pop.emplace(cl.popFile);
    QString shownTable;
    // The progress callback prints a single "Copying" line each time the table name changes; done
    // is ignored, so only each table's total is shown.
    const MigrationReport report = migrateInstallation(pap, pop ? &*pop : nullptr, folder.path(),
                                                       [&](const QString &table, qint64 done, qint64 total) {
                                                           if (table != shownTable) {
                                                               out << "Copying " << table << " (" << total << " rows)" << Qt::endl;
                                                               shownTable = table;
                                                           }
                                                           Q_UNUSED(done);
                                                       });
    printMigration(report, folder.path(), out);
    printUpgrade(report.upgrade, out, err);
    // Here the records are already moved, so exit 1 reports an unfinished upgrade, not an
    // untouched folder.
    if (!report.upgrade.completed) {
        err << "The records were moved; the schema upgrade stopped: " << report.upgrade.error << Qt::endl;
        return 1;
    }
    out << "Moved into " << folder.path() << Qt::endl;
    return 0;
}

} // namespace tavek
