/*
 * Builds one template data folder per test run using only the database layer. Its pap.db gets the
 * main schema, the shipped areas, sample hospitals for them, a pap_init row for area 50 and the
 * shipped code lists, and its pop.db gets the population schema. CoreDataFolder copies both files
 * into its own temporary folder. UnitDatabase opens such a copy, writes its unit code into
 * pap_init and hands out record numbers whose stamps are fixed.
 */
#include "support/coredata.h"

#include "core/db/referencedata.h"
#include "core/db/schema.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace tavek::test {

namespace {

QString fileIn(const QString &folder, const char *name) { return QDir(folder).filePath(QLatin1StringView(name)); }

const QString &templateFolder()
{
    static QTemporaryDir dir;
    // The static initializer runs the lambda once per process, and the static temporary folder
    // lasts until exit, so every CoreDataFolder copies the same files.
    static const bool made = [] {
        {
            db::Database main(fileIn(dir.path(), "pap.db"), db::Database::Mode::Create);
            db::createMainSchema(main);
            // All reference rows are committed together in one transaction.
            db::Transaction tx(main);
            db::insertAreas(main, db::shippedAreas());
            db::replaceHospitals(main, db::sampleHospitals(db::shippedAreas()));
            main.exec(QStringLiteral("INSERT INTO pap_init (AREA_CODE, PAP2_NO, COLPO_NO) VALUES ('50', '00000000', '000000')"));
            for (const db::TableRows &list : db::shippedCodeLists())
                db::insertRows(main, list);
            tx.commit();
        }
        db::Database pop(fileIn(dir.path(), "pop.db"), db::Database::Mode::Create);
        db::createPopulationSchema(pop);
        return true;
    }();
    (void)made;
    static const QString path = dir.path();
    return path;
}

} // namespace

void copyDataFolder(const QString &from, const QString &to)
{
    // A failed copy is reported with the file's name, and the loop still tries the other file.
    for (const char *name : {"pap.db", "pop.db"})
        EXPECT_TRUE(QFile::copy(fileIn(from, name), fileIn(to, name))) << name;
    QDir(to).mkpath(QStringLiteral("Image"));
}

CoreDataFolder::CoreDataFolder() { copyDataFolder(templateFolder(), m_dir.path()); }

QString CoreDataFolder::papDb() const { return fileIn(m_dir.path(), "pap.db"); }
QString CoreDataFolder::popDb() const { return fileIn(m_dir.path(), "pop.db"); }

UnitDatabase::UnitDatabase(const QString &papDb) : m_db(papDb, db::Database::Mode::OpenExisting)
{
    // Sets ORG_CODE on every pap_init row; the template holds only one.
    m_db.exec(QStringLiteral("UPDATE pap_init SET ORG_CODE = ?"), {kUnit});
}

db::RecordNumbers UnitDatabase::numbers()
{
    // The clock always returns kNow, so stamps repeat across runs.
    return db::RecordNumbers(m_db, kUnit, {[] { return kNow; }, kMachine, QStringLiteral("/opt/tavek/")});
}

} // namespace tavek::test
