/*
 * Tests Tdm and createDatabases on temporary data folders. Opening must refuse a missing,
 * non-database or foreign pap.db without changing its bytes or making pop.db. A missing population
 * database must be created. Initialising must refuse a folder that already holds a database, or
 * one where the folder or the pictures folder cannot be made, leaving nothing behind. The tests
 * also cover the settings row values, the qFU activity query, and rebuilding after the recorded
 * Thai collation fingerprint changes.
 */
#include "core/app/datamod.h"
#include "core/app/newdatabase.h"

#include "support/testdata.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace tavek;

namespace {

// Returns the message of the Error thrown while constructing a Tdm, or an empty string when the
// folder opens.
QString openError(const QString &folder)
{
    try {
        Tdm dm(folder);
    } catch (const Error &e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST(DataModule, RefusesFilesThatAreNotOursNamingThemAndChangingNothing)
{
    {
        // An empty folder has no pap.db, and the message must name it.
        test::TempDataFolder folder(true);
        EXPECT_TRUE(openError(folder.path()).contains(QStringLiteral("pap.db")));
        QFile f(folder.papDb());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A text file standing in for pap.db must be refused by its full path, with its bytes
        // unchanged and no pop.db made.
        f.write("This is a letter, not a database.\n");
        f.close();
        const QByteArray before = test::fileBytes(folder.papDb());
        EXPECT_TRUE(openError(folder.path()).contains(folder.papDb()));
        EXPECT_EQ(test::fileBytes(folder.papDb()), before);
        EXPECT_FALSE(QFile::exists(folder.popDb()));
    }
    {
        test::TempDataFolder folder;
        ASSERT_TRUE(QFile::remove(folder.papDb()));
        { db::Database other(folder.papDb(), db::Database::Mode::Create);
          other.exec(QStringLiteral("CREATE TABLE notes (x TEXT)")); }
        const QByteArray before = test::fileBytes(folder.papDb());
        EXPECT_TRUE(openError(folder.path()).contains(QStringLiteral("pap_init")));
        EXPECT_EQ(test::fileBytes(folder.papDb()), before);
    }
}

TEST(DataModule, CreatesAMissingPopulationDatabase)
{
    test::TempDataFolder folder;
    ASSERT_TRUE(QFile::remove(folder.popDb()));
    Tdm dm(folder.path());
    EXPECT_TRUE(QFile::exists(folder.popDb()));
    // The created pop_tran table has 34 columns.
    EXPECT_EQ(dm.pop().columnNames(QStringLiteral("pop_tran")).size(), 34);
}

TEST(DataModule, InitRefusesAFolderThatHasADatabase)
{
    test::TempDataFolder folder;
    const QByteArray before = test::fileBytes(folder.papDb());
    // A folder that already holds pap.db is refused and its bytes are kept; even an empty folder
    // given "99" is refused, and no pap.db is left.
    EXPECT_THROW(createDatabases(DataFolder(folder.path()), QStringLiteral("10")), Error);
    EXPECT_EQ(test::fileBytes(folder.papDb()), before);

    test::TempDataFolder empty(true);
    EXPECT_THROW(createDatabases(DataFolder(empty.path()), QStringLiteral("99")), Error);
    EXPECT_FALSE(QFile::exists(empty.papDb()));
}

TEST(DataModule, InitReportsAFolderThatCannotBeCreated)
{
    test::TempDataFolder parent(true);
    // A plain file named "file" makes the path file/data impossible to create, and the message
    // ends with that path.
    QFile blocker(QDir(parent.path()).filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = QDir(parent.path()).filePath(QStringLiteral("file/data"));
    try {
        createDatabases(DataFolder(folder), QStringLiteral("50"));
        FAIL() << "created a folder inside a file";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("สร้าง Folder ไม่ได้ ") + folder);
    }
}

TEST(DataModule, InitRefusesAFolderWhosePicturesFolderCannotBeMade)
{
    test::TempDataFolder empty(true);
    const DataFolder folder(empty.path());
    QFile blocker(folder.imageFolder()); // a file where the pictures' folder belongs
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The pictures folder is checked before any database is written.
    EXPECT_THROW(createDatabases(folder, QStringLiteral("50")), Error);
    EXPECT_FALSE(QFile::exists(folder.papDb())); // nothing made
    EXPECT_FALSE(QFile::exists(folder.popDb()));
}

TEST(DataModule, UnitValuesComeFromTheSettingsRow)
{
    test::TempDataFolder folder;
    Tdm dm(folder.path());
    // The fresh test data is unregistered, with area code 50, a 20-character machine key and
    // report year 0.
    EXPECT_FALSE(dm.isRegistered());
    EXPECT_EQ(dm.values().area_code, QStringLiteral("50"));
    EXPECT_EQ(dm.values().machine_key.size(), 20);
    EXPECT_EQ(dm.values().report_year, 0);
}

TEST(DataModule, ActivityRowsCarryTheirTreatmentsAndPlace)
{
    test::TempDataFolder folder;
    Tdm dm(folder.path());
    // A1 has HOS_FLAG 'H', so its place is its hospital name; A2 has 'O', so its place is a fixed
    // text instead of its FU_HOSPITAL_NAME.
    dm.ExecSql(QStringLiteral("INSERT INTO pap_activity (TR_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, HOS_FLAG, "
                              "FU_HOSPITAL_NAME) VALUES ('A1', 'นาง', 'มาลี', 'ใจดี', 'H', 'โรงพยาบาลเชียงใหม่'), "
                              "('A2', NULL, 'สุดา', NULL, 'O', 'ไม่แสดง')"));
    // Only the TR_TYPE 'FU' rows are joined into treat, and the joined order is not assumed, so
    // they are compared as sets.
    dm.ExecSql(QStringLiteral("INSERT INTO pap_tr (TRAN_NO, TR_NO, TR_TYPE, TR_DETAIL) VALUES "
                              "('t1', 'A1', 'FU', 'Cryo'), ('t2', 'A1', 'FU', 'LEEP'), ('t3', 'A1', 'TREAT', 'x')"));
    QSqlQuery q = dm.qFU(QStringLiteral("A1"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("full_name")).toString(), QStringLiteral("นางมาลี ใจดี"));
    const QStringList treat = q.value(QStringLiteral("treat")).toString().split(u',');
    EXPECT_EQ(QSet<QString>(treat.begin(), treat.end()), (QSet<QString>{QStringLiteral("Cryo"), QStringLiteral("LEEP")}));
    EXPECT_EQ(q.value(QStringLiteral("place")).toString(), QStringLiteral("โรงพยาบาลเชียงใหม่"));
    EXPECT_FALSE(q.next());
    QSqlQuery other = dm.qFU(QStringLiteral("A2"));
    ASSERT_TRUE(other.next());
    // With a NULL title and last name, full_name keeps the separating space after the first name.
    EXPECT_EQ(other.value(QStringLiteral("full_name")).toString(), QStringLiteral("สุดา "));
    EXPECT_EQ(other.value(QStringLiteral("place")).toString(), QStringLiteral("ตรวจรักษาด้วยวิธีอื่น"));
    EXPECT_TRUE(other.value(QStringLiteral("treat")).isNull());
}

TEST(DataModule, RecordsTheNameOrderAndRebuildsItsIndexesWhenItChanges)
{
    test::TempDataFolder folder;
    { Tdm dm(folder.path()); }
    AppSettings settings(folder.path());
    EXPECT_EQ(settings.thaiCollation(), db::thaiCollationFingerprint());
    // A different stored value makes the next open rebuild its indexes, after which the integrity
    // check passes and the fingerprint is written back.
    settings.setThaiCollation(QStringLiteral("another order"));
    {
        Tdm dm(folder.path());
        EXPECT_EQ(dm.pop().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
    EXPECT_EQ(settings.thaiCollation(), db::thaiCollationFingerprint());
}
