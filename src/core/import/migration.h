#pragma once
// Moving an older installation into a data folder: every table of its main
// Access database (and the provincial register of its population database)
// copied column by column by name into the folder's pap.db (and pop.db), with a
// reconciliation per table; then the schema upgrade run at every start.

#include "core/app/upgrade.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tavek::db {
class TableSource;
}

namespace tavek::import {

struct TableReconciliation {
    QString database; // "pap.db" or "pop.db"
    QString table;
    qint64 inFile = 0;
    qint64 stored = 0;
    QMap<QString, qint64> refused; // why -> rows
    QStringList examples;          // the first refused rows, with their number and why
    QStringList missingColumns;    // columns the file lacks: left empty
    QStringList extraColumns;      // columns this schema lacks: left out
    QMap<QString, qint64> cut;     // column -> texts cut to its width
    qint64 refusedTotal() const;
};

struct MigrationReport {
    std::vector<TableReconciliation> tables;
    QStringList leftOutTables; // "pap.mdb: NAME": tables of the files this schema lacks
    QStringList counters;      // "ACTIVITY_NO 00001234": the counters as set
    QStringList notes;
    bool createdDatabases = false; // the folder had no pap.db
    UpgradeReport upgrade;
};

// Called now and then with the table under way, its rows done and its rows in all.
using MigrationProgress = std::function<void(const QString &table, qint64 done, qint64 total)>;

// Copies the installation into dataFolder, which must hold no record (a folder
// without pap.db is created for the province of the file's settings row).
// One transaction per database; a refusal or failure throws Error and leaves
// the folder as it was (databases it created removed again). Rows without
// their key, with a key already copied, or with a date or number that does
// not convert are refused and counted; text longer than its column is cut and
// counted. The settings row keeps the folder's unit and takes the file's
// machine key and marks; its counters are set past every number in use.
MigrationReport migrateInstallation(db::TableSource &pap, db::TableSource *pop, const QString &dataFolder,
                                    const MigrationProgress &progress = {});

} // namespace tavek::import
