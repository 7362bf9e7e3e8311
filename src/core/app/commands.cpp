/*
 * Runs the program's command-line subcommands. Each one resolves the data folder, does one
 * operation and prints a summary to out. Any Error is caught, its message goes to err and the
 * command returns 1; success returns 0. init creates both databases for a province. The hospitals
 * import replaces the facility list in pap.db. The exchange dump and pack commands read and write
 * exchange files with the archive key from the folder's settings.
 */
#include "commands.h"

#include "commandline.h"
#include "datafolder.h"
#include "newdatabase.h"
#include "settings.h"
#include "../db/database.h"
#include "../exchange/textdump.h"
#include "../db/referencedata.h"

#include <QFile>

namespace tavek {

int runInit(const CommandLine &cl, QTextStream &out, QTextStream &err)
{
    // resolve takes --data first, then $TAVEK_DATA, then the default folder, so every subcommand
    // finds the same databases.
    const DataFolder folder(DataFolder::resolve(cl.dataDir));
    try {
        createDatabases(folder, cl.province);
    } catch (const Error &e) {
        err << e.message() << Qt::endl;
        return 1;
    }
    out << "Created " << folder.papDb() << " and " << folder.popDb() << " for province " << cl.province
        << Qt::endl;
    return 0;
}

int runHospitalsImport(const CommandLine &cl, QTextStream &out, QTextStream &err)
{
    const DataFolder folder(DataFolder::resolve(cl.dataDir));
    try {
        QStringList ignored;
        // The CSV is read before pap.db is opened. Columns the reader does not use are collected
        // in ignored and listed after the load.
        const std::vector<db::HospitalRow> rows = db::readHospitalCsv(cl.file, &ignored);
        db::Database pap(folder.papDb(), db::Database::Mode::OpenExisting);
        // The id_hospital table marks pap.db as this program's file; without it nothing is
        // replaced.
        if (!pap.hasTable(QStringLiteral("id_hospital")))
            throw Error(QStringLiteral("แฟ้ม %1 ไม่ใช่ฐานข้อมูลของโปรแกรมนี้").arg(folder.papDb()));
        db::replaceHospitals(pap, rows);
        if (!ignored.isEmpty())
            out << "Ignored columns: " << ignored.join(QStringLiteral(", ")) << Qt::endl;
        out << "Loaded " << rows.size() << " facilities into " << folder.papDb() << Qt::endl;
    } catch (const Error &e) {
        err << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

namespace {

// The archive key of the data folder's settings (the shared default without them).
quint32 archiveKey(const CommandLine &cl)
{
    // A temporary DataFolder makes the resolved path absolute and cleaned before the settings
    // under it are read.
    return AppSettings(DataFolder(DataFolder::resolve(cl.dataDir)).path()).scrambleKey();
}

} // namespace

int runExchangeDump(const CommandLine &cl, QTextStream &out, QTextStream &err)
{
    try {
        // The dump text goes straight to out; nothing is written to the data folder.
        out << exchange::dumpExchangeFile(cl.file, archiveKey(cl));
    } catch (const Error &e) {
        err << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

int runExchangePack(const CommandLine &cl, QTextStream &out, QTextStream &err)
{
    try {
        QFile source(cl.textFile);
        // The text source is opened first, so an unreadable file fails before any exchange file is
        // written.
        if (!source.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("%1: %2").arg(cl.textFile, source.errorString()));
        // packExchangeText returns the number of characters it replaced; any nonzero count adds a
        // second line of output.
        const int replaced = exchange::packExchangeText(QString::fromUtf8(source.readAll()), cl.file, archiveKey(cl));
        out << "Wrote " << cl.file << Qt::endl;
        if (replaced)
            out << replaced << " characters not in code page 874 were written as \"?\"" << Qt::endl;
    } catch (const Error &e) {
        err << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace tavek
