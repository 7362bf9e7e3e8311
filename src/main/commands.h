#pragma once
// The verbs that work without a display.

#include <QTextStream>

namespace tavek {

struct CommandLine;
class DataFolder;
struct UpgradeReport;
namespace import {
struct MigrationReport;
}

// An Access database file holds at most 2 GB.
inline constexpr qint64 kMaxMdbSize = qint64(2) << 30;

// Before any work: keeps every writer off the register's files of the data
// folder, and refuses an output named on the command line (a PDF, a picture,
// an exchange file, the folder of an export's copy) that is or leads to what
// the program keeps there. Throws Error.
void guardOutputs(const CommandLine &cl);
// Refuses an output that would replace what the program keeps in the data
// folder (its register's files, pictures, backups, exchange files and their
// picture folders) or that cannot be written.
void requireOutputOutside(const DataFolder &folder, const QString &path);

// Each returns the process exit code: 0 done, 1 refused or failed; an error
// thrown ends the verb with its message and exit code 1 (in the dispatch).
int runInit(const CommandLine &cl, QTextStream &out, QTextStream &err);
int runHospitalsImport(const CommandLine &cl, QTextStream &out, QTextStream &err);
int runPopImport(const CommandLine &cl, QTextStream &out, QTextStream &err);
int runUpgrade(const CommandLine &cl, QTextStream &out, QTextStream &err);
int runExchangeDump(const CommandLine &cl, QTextStream &out, QTextStream &err);
// Merges one exchange file (importcommand.cpp).
int runImport(const CommandLine &cl, QTextStream &out, QTextStream &err);
int runExchangePack(const CommandLine &cl, QTextStream &out, QTextStream &err);
// Needs a QGuiApplication (fonts), on the offscreen platform without a display.
int runPrintRequest(const CommandLine &cl, QTextStream &out, QTextStream &err);
int runPrintVia(const CommandLine &cl, QTextStream &out, QTextStream &err);
int runPrintCytology(const CommandLine &cl, QTextStream &out, QTextStream &err);
int runPrintHistory(const CommandLine &cl, QTextStream &out, QTextStream &err);
int runPrintReceived(const CommandLine &cl, QTextStream &out, QTextStream &err);
int runPrintColposcopy(const CommandLine &cl, QTextStream &out, QTextStream &err);
int runCheck(const CommandLine &cl, QTextStream &out, QTextStream &err);
// The backups, changes and failures of the schema upgrade a verb ran before its work.
// "Wrote N rows to FILE", one row said as such.
QString rowsWritten(qsizetype rows, const QString &file);
void printUpgrade(const UpgradeReport &upgrade, QTextStream &out, QTextStream &err);
// accesscommands.cpp: the outside VIA system's screenings, and an older installation moved in.
int runImportVia(const CommandLine &cl, QTextStream &out, QTextStream &err);
int runMigrate(const CommandLine &cl, QTextStream &out, QTextStream &err);
// What a move brought, table by table: rows in the file, stored, refused and why.
void printMigration(const import::MigrationReport &report, const QString &folderPath, QTextStream &out);
// listcommands.cpp; a PDF needs a QGuiApplication
int runFailsafe(const CommandLine &cl, QTextStream &out, QTextStream &err);
int runRecall(const CommandLine &cl, QTextStream &out, QTextStream &err);
// exportcommands.cpp
int runExport(const CommandLine &cl, QTextStream &out, QTextStream &err);
int runPrintExport(const CommandLine &cl, QTextStream &out, QTextStream &err); // needs a QGuiApplication

// reportcommand.cpp
int runReport(const CommandLine &cl, QTextStream &out, QTextStream &err);
// indicatorscommand.cpp; a PDF needs a QGuiApplication (a QApplication for its charts)
int runIndicators(const CommandLine &cl, QTextStream &out, QTextStream &err);

} // namespace tavek
