#pragma once
// The verbs that work without a display.

#include <QTextStream>

namespace tavek {

struct CommandLine;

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
// exportcommands.cpp
int runExport(const CommandLine &cl, QTextStream &out, QTextStream &err);
int runPrintExport(const CommandLine &cl, QTextStream &out, QTextStream &err); // needs a QGuiApplication

} // namespace tavek
