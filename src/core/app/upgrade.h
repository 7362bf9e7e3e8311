#pragma once
// Brings pap.db (and the population columns of pop.db) up to the current schema
// and code lists. There is no version number: each step tests for itself whether
// it is needed, so a current database passes through unchanged. Before the first
// change the database is copied to a dated backup beside it; each step is one
// transaction, and a failing step stops the upgrade with that step undone.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavek::db {
class Database;
}

namespace tavek {

struct UpgradeReport {
    QStringList changes;      // one line per change, in order
    QStringList backups;      // backup files written
    QStringList failures;     // what could not be done without stopping the upgrade
    bool completed = true;
    int failedStep = 0;       // the step that failed, when not completed
    QString error;            // its message
    bool changed() const { return !changes.isEmpty(); }
};

class SchemaUpgrade {
public:
    // pop may be null (a database being created has no population file yet).
    // imageFolder is created when missing (a failure to make it is reported in
    // `failures`, the other steps go on). clock dates the backups.
    SchemaUpgrade(db::Database &main, db::Database *pop, QString imageFolder,
                  std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); });

    // When false no backup is made (a database under construction).
    void setBackups(bool backups) { m_backups = backups; }

    // Runs every step in order; stops at the first failure.
    UpgradeReport run();

    // The number of steps (their numbering has gaps where a step has nothing to do here).
    static int stepCount();

private:
    db::Database &m_main;
    db::Database *m_pop;
    QString m_imageFolder;
    std::function<QDateTime()> m_clock;
    bool m_backups = true;
};

} // namespace tavek
