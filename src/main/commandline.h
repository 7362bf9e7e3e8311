#pragma once
// The program's command line: the verbs and their arguments.

#include <QString>
#include <QStringList>

namespace tavek {

struct CommandLine {
    enum class Verb {
        Gui, Version, Help, Init, Demo, HospitalsImport, Upgrade, PopImport, Screenshot, ExchangeDump, ExchangePack,
        Import, PrintRequest, PrintVia, PrintCytology, PrintColposcopy, PrintHistory, PrintReceived, PrintExport, Check, Export,
        ImportVia, Migrate, Report, Indicators, Failsafe, Recall,
        Invalid
    };

    Verb verb = Verb::Gui;
    QString dataDir;  // --data DIR, empty when not given
    QString province; // init --province NN
    QString file;     // hospitals import FILE, import FILE, screenshot WINDOW FILE, exchange dump FILE, exchange pack TEXT FILE
    QString unit;     // init --unit CODE: the facility to register
    QString textFile; // exchange pack TEXT FILE
    QString window;   // screenshot WINDOW
    QString visit;    // print request|colposcopy --visit TR_NO (request: empty for the blank form)
    QString header = QStringLiteral("programme"); // print request --header programme|unit
    QString pdf;      // print request|via|colposcopy --pdf FILE
    QString screening; // print via --screening TR_NO
    QString reading;   // print cytology --reading TRAN_NO
    QString woman;     // print history --woman ID_NO
    QString take = QStringLiteral("new,edit"); // import --take CLASSES
    QString exportFile; // print export --file NAME: an export file's bare name
    QString dataSet;    // export SET: the data set's letter
    bool allUnsent = false; // export --all-unsent
    QString to;         // export --to DIR
    QString papFile;    // migrate --pap PAP.mdb
    QString popFile;    // migrate --pop POP.mdb
    // failsafe and recall: -1 where the unit's setting holds
    struct ListOptions {
        int daysPap = -1, daysVia = -1, daysRefer = -1, daysReading = -1; // failsafe --days-…
        QString kind = QStringLiteral("any"); // recall --kind pap|via|any
        int years = -1;                        // recall --years N
        QString asOf;                          // --as-of DATE (yyyy-MM-dd), empty: today
        QString csv;                           // --csv FILE
    } list;
    int women = 60;   // demo --women N
    QStringList reportArguments; // report CODE [options], indicators [options]: everything after the verb but --data
    QString error;    // what is wrong when verb is Invalid

    // Arguments without the program name.
    static CommandLine parse(const QStringList &arguments);
    static QString usage();
};

} // namespace tavek
