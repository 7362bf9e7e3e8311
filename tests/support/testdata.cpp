/*
 * Makes test data folders through the program's own creation code rather than the database layer
 * alone. A template is built once per run by createDatabases for area 50, and each TempDataFolder
 * copies it unless it is asked to stay empty. Other helpers insert a hospital with chosen unit
 * flags, clear three code-list tables, register unit S5063 with fixed stamp inputs, and turn query
 * rows into text for comparison.
 */
#include "support/testdata.h"

#include "support/coredata.h"

#include "core/app/datafolder.h"
#include "core/app/firstrun.h"
#include "core/app/newdatabase.h"
#include "core/db/database.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace tavek::test {

namespace {

const QString &templateFolder()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        // Runs once per process, and later folders only copy the result.
        createDatabases(DataFolder(dir.path()), QStringLiteral("50"));
        return true;
    }();
    (void)made;
    static const QString path = dir.path();
    return path;
}

} // namespace

TempDataFolder::TempDataFolder() : TempDataFolder(false) {}

TempDataFolder::TempDataFolder(bool empty)
{
    // With empty set, the temporary folder is left without any files.
    if (!empty)
        copyDataFolder(templateFolder(), m_dir.path());
}

QString TempDataFolder::papDb() const { return DataFolder(m_dir.path()).papDb(); }
QString TempDataFolder::popDb() const { return DataFolder(m_dir.path()).popDb(); }

QString addHospital(const QString &papDb, const QString &code, const UnitFlags &flags)
{
    db::Database db(papDb, db::Database::Mode::OpenExisting);
    // Every added hospital gets area 500101 and ORG_PERFORM 'Y'; empty flags are stored as NULL.
    db.exec(QStringLiteral("INSERT INTO id_hospital (CODE, NAME, TITLE, AREA, ORG_CW, ORG_AMP, ORG_CUP, ORG_LAB, "
                           "ORG_PERFORM) VALUES (?, ?, ?, '500101', ?, ?, ?, ?, 'Y')"),
            {code, QStringLiteral("หน่วยทดสอบ ") + code, QStringLiteral("รพ.สต."), db::textOrNull(flags.orgCw),
             db::textOrNull(flags.orgAmp), db::textOrNull(flags.orgCup), db::textOrNull(flags.orgLab)});
    return code;
}

void emptyCodeLists(Tdm &dm)
{
    // Removes the rows only, and the tables themselves remain.
    for (const char *table : {"id_setup", "id_pap", "pap_age"})
        dm.ExecSql(QStringLiteral("DELETE FROM %1").arg(QLatin1StringView(table)));
}

RegisteredUnit::RegisteredUnit()
{
    // Registration runs first, then the stamps are fixed so record numbers repeat across runs.
    FirstRun(dm).registerUnit(QStringLiteral("S5063"));
    dm.setStampInputs({[] { return kNow; }, kMachine, QStringLiteral("/opt/tavek/")});
}

QStringList rowsAsText(db::Database &db, const QString &sql)
{
    QStringList out;
    QSqlQuery q = db.exec(sql);
    while (q.next()) {
        QStringList cells;
        // A NULL cell is written as the word NULL, so a row with S5063 and NULL becomes
        // "S5063|NULL".
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        out << cells.join(u'|');
    }
    return out;
}

} // namespace tavek::test
