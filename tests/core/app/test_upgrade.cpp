/*
 * Tests Tdm::upgradeSchema, which brings pap.db and pop.db up to the catalogue's tables, columns,
 * indexes, view and code lists in numbered steps. It copies a file to a timestamped backup before
 * changing it. Folder pins the clock, so backup names are known in advance, and makeOld strips a
 * new database back to what an older one lacks. The tests read the report's changes, failures,
 * backups, completed and failedStep. They check that a failing step is undone and stops later
 * steps, that a second run changes nothing, and how name keys and reading flags are filled.
 */
#include "core/app/datamod.h"
#include "core/app/upgrade.h"
#include "core/app/registercheck.h"
#include "core/db/catalogue.h"

#include "support/testdata.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace tavek;

namespace {

// The fixed clock for upgrades; backup names are built from it as 20100305-140709.
const QDateTime kNow(QDate(2010, 3, 5), QTime(14, 7, 9));

// One string per row, with fields joined by '|'. NULL is shown as <null>, so it differs from empty
// text.
QStringList rowsOf(db::Database &db, const QString &sql)
{
    QStringList out;
    QSqlQuery q = db.exec(sql);
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        out << fields.join(u'|');
    }
    return out;
}

// Everything the upgrade may touch, as text.
QStringList snapshot(db::Database &db)
{
    QStringList s = rowsOf(db, "SELECT type, name, sql FROM sqlite_master ORDER BY type, name");
    for (const char *sql : {"SELECT * FROM id_pap ORDER BY rowid", "SELECT * FROM id_setup ORDER BY rowid",
                            "SELECT * FROM pap_age ORDER BY rowid", "SELECT * FROM pap_init"})
        s << rowsOf(db, QString::fromLatin1(sql));
    return s;
}

struct Folder {
    test::TempDataFolder folder;
    // Built after folder, whose path it needs. Held by pointer so tests can reach Tdm through ->.
    std::unique_ptr<Tdm> dm = std::make_unique<Tdm>(folder.path());
    db::Database &db() { return dm->main(); }
    void exec(const QString &sql) { dm->ExecSql(sql); }
    UpgradeReport upgrade()
    {
        // Stamp inputs are set before every upgrade, so the clock always returns kNow.
        dm->setStampInputs({[] { return kNow; }, 1u, QStringLiteral("/x/")});
        return dm->upgradeSchema();
    }
    // The backup name that an upgrade at kNow writes first.
    QString backup() const { return QDir(folder.path()).filePath("pap.db-20100305-140709.bak"); }
    QSet<QString> columns(const QString &table)
    {
        const QStringList names = db().columnNames(table);
        // Compared as a set, so column order does not matter.
        return {names.begin(), names.end()};
    }
    int count(const QString &sql) { return db().scalar(sql).toInt(); }
};

// What an old database lacks: the tables and columns that later versions added.
void makeOld(Folder &f)
{
    // The view goes first, since an old database has none.
    f.exec("DROP VIEW v_all_pt");
    f.exec("DROP INDEX idx_pop_tran_birth"); // newer than the columns it covers
    for (const char *t : {"pap2_tran", "cpl_tran", "cpl_mas", "target_tran", "via_tr", "via_coverage"})
        f.exec(QStringLiteral("DROP TABLE %1").arg(QLatin1StringView(t)));
    const std::pair<const char *, std::vector<const char *>> dropped[] = {
        {"pap_init", {"PAP2_NO", "COLPO_NO", "UPGRADE_POP"}},
        {"pap_tran", {"UNIT_NAME", "FIRST_PAP", "PATENT_CODE", "PATENT_NAME", "METHOD_CODE", "METHOD_NAME", "VIA_TR_NO", "VERSION"}},
        {"pap_lab", {"VERSION"}},
        {"pop_tran", {"DEAD_FLAG", "DEAD_DAY", "DEAD_MONTH", "DEAD_YEAR", "INFO_ADDED", "EXIT_FLAG", "PATENT_CODE"}},
        {"id_setup", {"TEMPLATE"}},
        {"via_tran", {"LAW_ADDRESS", "PERFIRM_ID_NO", "UNIT_NAME", "INAREA_HOS", "PAP_RESULT_FLAG", "LESION_SIZE",
                      "VIA_SUM_NAME", "VIA_MEMO", "NEXT_APPOINT_DATE", "IMG1", "IMG4", "APPOINT_CRYO_DATE",
                      "HOSPITAL_CRYO", "VERSION", "PAP_CONT_FLAG", "VIA_SUM_2", "RISK_NAME", "REFER_TO_HOS_DATE"}},
    };
    // This index must go before the DROP COLUMN below, because SQLite refuses to drop an indexed
    // column.
    f.exec("DROP INDEX idx_pop_tran_coverage"); // holds two of the dropped columns
    for (const auto &[table, columns] : dropped)
        for (const char *column : columns)
            f.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(QLatin1StringView(table), QLatin1StringView(column)));
    f.exec("DROP INDEX idx_pap_lab_report");
    // The code lists are emptied so the upgrade has to refill them.
    f.exec("DELETE FROM id_pap");
    f.exec("DELETE FROM id_setup");
    f.exec("DELETE FROM pap_age");
}

} // namespace

TEST(Upgrade, ANewDatabaseIsCurrentAndASecondRunChangesNothing)
{
    Folder f;
    const QStringList before = snapshot(f.db());
    // On a new database the first run finds nothing to do: no change lines, no backup, and an
    // unchanged snapshot.
    const UpgradeReport first = f.upgrade();
    EXPECT_TRUE(first.completed) << first.error.toStdString();
    EXPECT_EQ(first.changes, QStringList());
    EXPECT_TRUE(first.backups.isEmpty());
    EXPECT_EQ(snapshot(f.db()), before);
    // The default age bands are in place: 31 for PAP and 16 for VIA.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM pap_age WHERE TR_TYPE = 'PAP'"), 31);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM pap_age WHERE TR_TYPE = 'VIA'"), 16);
}

// Two upgrades in the same second: the second backup takes its own name and
// the first one is kept as it was.
TEST(Upgrade, ABackupNameInUseIsNeitherReplacedNorAFailure)
{
    Folder f;
    makeOld(f);
    // A file already holds the backup name for kNow, as after an earlier upgrade in the same
    // second.
    QFile earlier(f.backup());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier backup");
    earlier.close();
    const QByteArray old = test::fileBytes(f.folder.papDb());
    const UpgradeReport report = f.upgrade();
    ASSERT_TRUE(report.completed) << report.error.toStdString();
    // The taken name gets "-2" before ".bak"; the earlier file keeps its own bytes.
    const QString second = QDir(f.folder.path()).filePath("pap.db-20100305-140709-2.bak");
    EXPECT_EQ(report.backups, QStringList{second});
    EXPECT_EQ(test::fileBytes(second), old);
    EXPECT_EQ(test::fileBytes(f.backup()), QByteArray("an earlier backup"));
}

TEST(Upgrade, AnOldDatabaseComesOutWithTheCurrentSchemaAfterABackup)
{
    Folder f;
    makeOld(f);
    const QByteArray old = test::fileBytes(f.folder.papDb());
    const UpgradeReport report = f.upgrade();
    ASSERT_TRUE(report.completed) << report.error.toStdString();
    EXPECT_EQ(report.backups, QStringList{f.backup()});
    EXPECT_EQ(test::fileBytes(f.backup()), old);
    EXPECT_EQ(report.backups.size(), 1); // pop.db's file got its own copy only if it changed
    EXPECT_TRUE(QFile::exists(QDir(f.folder.path()).filePath("pop.db-20100305-140709.bak")) == false);

    // Each catalogue table must have exactly its listed columns, so any extra or missing column
    // fails the check.
    for (const db::Table &table : db::tables()) {
        QSet<QString> expected;
        for (const db::Column &c : table.columns)
            expected.insert(QString::fromLatin1(c.name));
        EXPECT_EQ(f.columns(QString::fromLatin1(table.name)), expected) << table.name;
    }
    // Each catalogue index must exist exactly once.
    for (const db::Index &index : db::indexes())
        EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = '%1'").arg(index.name)), 1)
            << index.name.toStdString();
    // The counters added by the upgrade start at zero, padded to 8 and 6 digits like those of a
    // new database.
    EXPECT_EQ(f.db().scalar("SELECT PAP2_NO || '/' || COLPO_NO FROM pap_init").toString(), QStringLiteral("00000000/000000"));
    // The emptied code lists are refilled with their defaults.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM id_pap WHERE ID_TYPE = 'RECOM'"), 14);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM id_pap WHERE ID_TYPE = 'DISEASE_S' AND ID_PARENT = '050'"), 3);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM id_pap WHERE ID_TYPE = 'VIA_SUM' AND FULL_DESC = 'Refer'"), 4);
    EXPECT_EQ(f.db().scalar("SELECT ID_DESC FROM id_pap WHERE ID_TYPE = 'VIA_SUM' AND ID_CODE = '41'").toString(),
              QStringLiteral("Refer (รอยโรคใหญ่เกินหัวจี้)"));
    EXPECT_EQ(f.db().scalar("SELECT ID_PARENT || ID_LOCK FROM id_setup WHERE ID_TYPE = 'TREAT_FU' AND ID_CODE = '102'").toString(),
              QStringLiteral("2Y"));
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM id_setup WHERE ID_TYPE = 'REF_RS' AND ID_CODE = '01'"), 0); // no activity uses it
    // The population file's column, too.
    EXPECT_TRUE(f.dm->pop().columnNames("pop_tran").contains("PATENT_CODE"));

    // Done once: the next start finds nothing to do.
    const QStringList after = snapshot(f.db());
    // A second run lists no changes and leaves the snapshot as it was.
    const UpgradeReport again = f.upgrade();
    EXPECT_EQ(again.changes, QStringList());
    EXPECT_EQ(snapshot(f.db()), after);
}

TEST(Upgrade, ListsAreCompletedNeverDoubledAndOnlyExactCodesDeleted)
{
    struct Case {
        const char *name;
        std::vector<const char *> setup;
        const char *check;
        int expected;
    };
    // Each case prepares a fresh folder, runs the upgrade and checks one SQL result. An expected
    // value of -1 or -2 picks a text result, checked below. Case 1: 1404 = COUNT × 100 + the
    // FAMCC_S count, meaning 14 rows, 4 of them FAMCC_S. Case 3: 33 = 3 rows × 10 + 3 distinct
    // codes, so each code appears once.
    const Case cases[] = {
        {"old combined relatives list is replaced, cancer sites kept single",
         {"DELETE FROM id_pap WHERE ID_TYPE IN ('FAMCC', 'FAMCC_S')",
          "INSERT INTO id_pap (ID_TYPE, ID_CODE, ID_DESC) VALUES ('FAMCC', '01', 'บิดา-มารดา'), ('FAMCC', '02', 'พี่น้อง'),"
          " ('FAMCC_S', '01', 'Lung'), ('FAMCC_S', '02', 'Cervix')"},
         "SELECT COUNT(*) * 100 + SUM(ID_TYPE = 'FAMCC_S') FROM id_pap WHERE ID_TYPE IN ('FAMCC', 'FAMCC_S')", 1404},
        {"a relatives list starting with บิดา stays as it is",
         {"DELETE FROM id_pap WHERE ID_TYPE IN ('FAMCC', 'FAMCC_S')",
          "INSERT INTO id_pap (ID_TYPE, ID_CODE, ID_DESC) VALUES ('FAMCC', '01', 'บิดา'), ('FAMCC', '02', 'มารดา')"},
         "SELECT COUNT(*) FROM id_pap WHERE ID_TYPE IN ('FAMCC', 'FAMCC_S')", 2},
        {"a half-present list is completed, not doubled",
         {"DELETE FROM id_pap WHERE ID_TYPE = 'VIA_SUM' AND ID_CODE IN ('31', '33')"},
         "SELECT COUNT(*) * 10 + COUNT(DISTINCT ID_CODE) FROM id_pap WHERE ID_TYPE = 'VIA_SUM' AND ID_CODE IN ('31', '32', '33')", 33},
        {"ICDV 03 to 09 go; 02, V01 and a user code sorting between them stay",
         {"INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC) VALUES ('ICDV', '03', 'a'), ('ICDV', '09', 'b'),"
          " ('ICDV', 'V01', 'c'), ('ICDV', '04567-0001', 'd')"},
         "SELECT group_concat(ID_CODE, ',') FROM (SELECT ID_CODE FROM id_setup WHERE ID_TYPE = 'ICDV' ORDER BY ID_CODE)", -1},
        {"VIA band 50 goes, VIA 44 and PAP 65 stay, a changed VIA 45 becomes the default one",
         {"INSERT INTO pap_age (TR_TYPE, FROM_AGE, TO_AGE, MCOUNT) VALUES ('VIA', 50, 50, NULL), ('PAP', 65, 65, 7)",
          "UPDATE pap_age SET MCOUNT = 9 WHERE TR_TYPE = 'VIA' AND FROM_AGE IN (44, 45)"},
         "SELECT group_concat(TR_TYPE || CAST(FROM_AGE AS INTEGER) || ':' || IFNULL(CAST(MCOUNT AS INTEGER), '-'), ',') FROM (SELECT * FROM pap_age"
         " WHERE FROM_AGE >= 44 ORDER BY TR_TYPE, FROM_AGE)", -2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        for (const char *sql : c.setup)
            f.exec(QString::fromUtf8(sql));
        const UpgradeReport report = f.upgrade();
        ASSERT_TRUE(report.completed) << report.error.toStdString();
        // ICDV 03 and 09 are deleted, while 02, V01 and the user code 04567-0001 remain, ordered
        // by code.
        if (c.expected == -1)
            EXPECT_EQ(f.db().scalar(QString::fromUtf8(c.check)).toString(), QStringLiteral("01,02,04567-0001,V01"));
        else if (c.expected == -2)
            EXPECT_EQ(f.db().scalar(QString::fromUtf8(c.check)).toString(),
                      QStringLiteral("PAP44:-,PAP45:-,PAP46:-,PAP47:-,PAP48:-,PAP49:-,PAP50:-,PAP51:-,PAP52:-,PAP53:-,PAP54:-,"
                                     "PAP55:-,PAP56:-,PAP57:-,PAP58:-,PAP59:-,PAP60:-,PAP65:7,VIA44:9,VIA45:-"));
        else
            EXPECT_EQ(f.count(QString::fromUtf8(c.check)), c.expected);
    }
}

TEST(Upgrade, EachMissingColumnOfAGroupIsAddedOnItsOwn)
{
    Folder f;
    // The group's first column is missing while another one is there.
    f.exec("ALTER TABLE pap_tran DROP COLUMN PATENT_CODE");
    f.exec("ALTER TABLE pap_tran DROP COLUMN METHOD_NAME");
    const UpgradeReport report = f.upgrade();
    ASSERT_TRUE(report.completed) << report.error.toStdString();
    // Each missing column gets its own change line under step 17, in this order.
    EXPECT_EQ(report.changes, (QStringList{"ขั้นที่ 17: pap.db: เพิ่มคอลัมน์ pap_tran.PATENT_CODE",
                                           "ขั้นที่ 17: pap.db: เพิ่มคอลัมน์ pap_tran.METHOD_NAME"}));
}

TEST(Upgrade, AFailingStepIsUndoneAndStopsTheRestWithTheBackupKept)
{
    Folder f;
    f.exec("ALTER TABLE pap_tran DROP COLUMN UNIT_NAME");    // step 3 will add it
    f.exec("ALTER TABLE pap_tran DROP COLUMN VERSION");      // step 66 adds it, then fails on pap_lab
    // Renaming pap_lab makes step 66 fail after it has added pap_tran.VERSION.
    f.exec("ALTER TABLE pap_lab RENAME TO pap_lab_moved");
    f.exec("DELETE FROM id_setup WHERE ID_TYPE = 'TREAT_FU' AND ID_CODE = '991'"); // step 69, never reached
    const QByteArray old = test::fileBytes(f.folder.papDb());
    const UpgradeReport report = f.upgrade();
    // The report is incomplete, names step 66 and mentions pap_lab.
    EXPECT_FALSE(report.completed);
    EXPECT_EQ(report.failedStep, 66);
    EXPECT_TRUE(report.error.contains("pap_lab")) << report.error.toStdString();
    // The backup holds the file exactly as it was before the run.
    EXPECT_EQ(test::fileBytes(f.backup()), old);
    // Step 3's column stays, so steps before the failure are kept.
    EXPECT_TRUE(f.columns("pap_tran").contains("UNIT_NAME"));
    // Step 66's own column is gone, because the whole step was undone.
    EXPECT_FALSE(f.columns("pap_tran").contains("VERSION"));
    // Step 69 never ran, since the failure stopped the later steps.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM id_setup WHERE ID_TYPE = 'TREAT_FU' AND ID_CODE = '991'"), 0);
}

TEST(Upgrade, AHalfBuiltTableGetsTheColumnsItsIndexesAndTheViewNeed)
{
    Folder f;
    // A creation of pap2_tran that stopped after two columns, and the view not yet made.
    f.exec("DROP VIEW v_all_pt");
    f.exec("DROP TABLE pap2_tran");
    // Only two of the table's columns exist.
    f.exec("CREATE TABLE pap2_tran (TR_NO TEXT, HOSPITAL_CODE TEXT)");
    f.exec("DELETE FROM id_setup WHERE ID_TYPE = 'TREAT_FU' AND ID_CODE = '991'"); // a late step, 69
    const UpgradeReport report = f.upgrade();
    ASSERT_TRUE(report.completed) << report.error.toStdString();
    // Step 36 adds the missing columns, so the index and the view that need them can then be
    // built, and step 69 still runs afterwards.
    EXPECT_TRUE(report.changes.contains("ขั้นที่ 36: pap.db: เพิ่มคอลัมน์ pap2_tran.ID_NO")) << report.changes.join('\n').toStdString();
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'ix_pap2_tran_id_no'"), 1);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM v_all_pt"), 0);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM id_setup WHERE ID_TYPE = 'TREAT_FU' AND ID_CODE = '991'"), 1);
    // The next start passes.
    const UpgradeReport again = f.upgrade();
    // A second run completes and lists no change.
    EXPECT_TRUE(again.completed) << again.error.toStdString();
    EXPECT_EQ(again.changes, QStringList());
}

TEST(Upgrade, AnImageFolderThatCannotBeMadeIsReportedAndTheRestGoesOn)
{
    Folder f;
    const QString image = f.dm->folder().imageFolder();
    ASSERT_TRUE(QDir(image).removeRecursively());
    // A file takes the folder's path, so step 53 cannot create the folder.
    QFile blocker(image); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    f.exec("DELETE FROM id_setup WHERE ID_TYPE = 'TREAT_FU' AND ID_CODE = '991'");
    const UpgradeReport report = f.upgrade();
    EXPECT_TRUE(report.completed) << report.error.toStdString();
    // The failure is reported under failures rather than changes, completed stays true, and step
    // 69 still runs.
    EXPECT_EQ(report.failures, QStringList{QStringLiteral("ขั้นที่ 53: สร้าง Folder %1 ไม่ได้").arg(image)});
    EXPECT_FALSE(report.changes.join('\n').contains("Folder"));
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM id_setup WHERE ID_TYPE = 'TREAT_FU' AND ID_CODE = '991'"), 1);

    // Once the file is gone, the folder is made and said so.
    ASSERT_TRUE(QFile::remove(image));
    const UpgradeReport again = f.upgrade();
    EXPECT_TRUE(again.failures.isEmpty());
    // With the blocking file removed, step 53 creates the folder and reports it as a change.
    EXPECT_EQ(again.changes, QStringList{QStringLiteral("ขั้นที่ 53: สร้าง Folder %1").arg(image)});
    EXPECT_TRUE(QFileInfo(image).isDir());
}

// A register indexed in Thai name order by a collation of the program: the
// upgrade replaces that index by the stored key, filled for every row, and
// another run (as after a kill in the middle) finishes what is left.
TEST(Upgrade, TheThaiCollatedNameIndexBecomesAStoredKey)
{
    test::TempDataFolder folder;
    for (const QString &path : {folder.papDb(), folder.popDb()}) {
        db::Database db(path, db::Database::Mode::OpenExisting);
        db.exec("DROP INDEX idx_pop_tran_name");
        db.exec("DROP INDEX idx_pop_tran_walk"); // newer than the stored key
        db.exec("ALTER TABLE pop_tran DROP COLUMN NAME_SORT");
        // Each database gets the old index that uses COLLATE THAI, with no NAME_SORT column.
        db.exec("CREATE INDEX idx_pop_tran_name ON pop_tran (FIRST_NAME COLLATE THAI, LAST_NAME COLLATE THAI)");
        db.exec("INSERT INTO pop_tran (POP_NO, FIRST_NAME, LAST_NAME) VALUES ('P1', 'ขวัญ', 'ก'), ('P2', 'เกศ', 'ก'), ('P3', 'กมล', 'ก')");
    }
    {
        Tdm dm(folder.path());
        // No stamp inputs are set here, so backup names are not checked.
        const UpgradeReport report = dm.upgradeSchema();
        ASSERT_TRUE(report.completed) << report.error.toStdString();
        for (db::Database *db : {&dm.main(), &dm.pop()}) {
            EXPECT_EQ(db->scalar("SELECT sql FROM sqlite_master WHERE name = 'idx_pop_tran_name'").toString(),
                      QStringLiteral("CREATE INDEX idx_pop_tran_name ON pop_tran (NAME_SORT)"));
            EXPECT_EQ(db->scalar("SELECT group_concat(FIRST_NAME) FROM (SELECT FIRST_NAME FROM pop_tran ORDER BY NAME_SORT)")
                          .toString(),
                      QStringLiteral("กมล,เกศ,ขวัญ"));
        }
        // The change line includes the count of rows that got a key, which is 3.
        EXPECT_TRUE(report.changes.join('\n').contains("NAME_SORT (3")) << report.changes.join('\n').toStdString();
        // Rows left without a key are filled by the next run.
        db::Database(folder.popDb(), db::Database::Mode::OpenExisting)
            .exec("UPDATE pop_tran SET NAME_SORT = NULL WHERE POP_NO = 'P2'");
        ASSERT_EQ(dm.pop().scalar("SELECT count(*) FROM pop_tran WHERE NAME_SORT IS NULL").toInt(), 1);
        // The next run fills only the row that is left, bringing the NULL count to 0.
        dm.upgradeSchema();
        EXPECT_EQ(dm.pop().scalar("SELECT count(*) FROM pop_tran WHERE NAME_SORT IS NULL").toInt(), 0);
    }
    // The folder passes the register check after the upgrade.
    EXPECT_TRUE(checkDataFolder(DataFolder(folder.path())).ok());
}

// An older register's smears get the key of the Thai name order at the
// upgrade, after one backup of the untouched file: more rows than one batch,
// the name index made after their keys, a second run finding nothing to do.
TEST(Upgrade, TheSmearsGetTheirNameKeysAfterOneBackup)
{
    test::TempDataFolder folder;
    {
        db::Database db(folder.papDb(), db::Database::Mode::OpenExisting);
        db.exec("DROP INDEX idx_pap_tran_name");
        db.exec("ALTER TABLE pap_tran DROP COLUMN NAME_SORT");
        db.exec("CREATE INDEX idx_pap_tran_last ON pap_tran (LAST_NAME)"); // a former release's, now served by another
        // 25000 rows, more than one batch. FIRST_NAME cycles with i % 4, and 2 gives NULL.
        // LAST_NAME is i % 7 as text.
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 25000) "
                "INSERT INTO pap_tran (TR_NO, FIRST_NAME, LAST_NAME) SELECT printf('T%05d', i), "
                "CASE i % 4 WHEN 0 THEN 'ขวัญ' WHEN 1 THEN 'เกศ' WHEN 2 THEN NULL ELSE 'กมล' END, printf('%d', i % 7) FROM n");
    }
    const QByteArray old = test::fileBytes(folder.papDb());
    Tdm dm(folder.path());
    dm.setStampInputs({[] { return kNow; }, 1u, QStringLiteral("/x/")});
    const UpgradeReport report = dm.upgradeSchema();
    ASSERT_TRUE(report.completed) << report.error.toStdString();
    const QString backup = QDir(folder.path()).filePath("pap.db-20100305-140709.bak");
    EXPECT_EQ(report.backups, QStringList{backup});
    EXPECT_EQ(test::fileBytes(backup), old);
    // Step 82 reports all 25000 rows as filled.
    EXPECT_TRUE(report.changes.contains(QStringLiteral("ขั้นที่ 82: pap.db: เติม pap_tran.NAME_SORT (25000 แถว)")))
        << report.changes.join('\n').toStdString();
    db::Database &db = dm.main();
    // Every key must equal thai_sort_key of the names, with NULL names taken as ''. IS NOT also
    // counts keys that are still NULL.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM pap_tran WHERE NAME_SORT IS NOT thai_sort_key(IFNULL(FIRST_NAME, ''), IFNULL(LAST_NAME, ''))")
                  .toInt(),
              0);
    // The name index is built over the key and TR_NO.
    EXPECT_EQ(db.scalar("SELECT sql FROM sqlite_master WHERE name = 'idx_pap_tran_name'").toString(),
              QStringLiteral("CREATE INDEX idx_pap_tran_name ON pap_tran (NAME_SORT, TR_NO)"));
    // Step 83 drops the old LAST_NAME index.
    EXPECT_TRUE(report.changes.contains(QStringLiteral("ขั้นที่ 83: pap.db: ลบดัชนี idx_pap_tran_last"))) << report.changes.join('\n').toStdString();
    EXPECT_EQ(db.scalar("SELECT count(*) FROM sqlite_master WHERE name = 'idx_pap_tran_last'").toInt(), 0);
    // No first name first (i = 14 mod 28: no first name, last name "0"), then กมล, เกศ, ขวัญ.
    EXPECT_EQ(rowsOf(db, "SELECT TR_NO FROM pap_tran ORDER BY NAME_SORT, TR_NO LIMIT 3"), (QStringList{"T00014", "T00042", "T00070"}));
    // The distinct first names, taken in key order, come out as กมล, เกศ, ขวัญ.
    EXPECT_EQ(rowsOf(db, "SELECT DISTINCT FIRST_NAME FROM (SELECT FIRST_NAME FROM pap_tran WHERE FIRST_NAME IS NOT NULL ORDER BY NAME_SORT)"),
              (QStringList{QStringLiteral("กมล"), QStringLiteral("เกศ"), QStringLiteral("ขวัญ")}));
    // A second run lists no changes and takes no backup.
    const UpgradeReport again = dm.upgradeSchema();
    EXPECT_EQ(again.changes, QStringList());
    EXPECT_TRUE(again.backups.isEmpty());
}

// Readings saved while a group's flag turned "Y" only for a single tick and
// never back: the flags follow the ticked findings again and the category with
// them; consistent readings and readings without finding rows stay as they are.
TEST(Upgrade, ReadingFlagsFollowTheirTickedFindings)
{
    Folder f;
    // TR_NO, CATE_100, CATE_200, CATE_220, CATE_300, CATE, LAST_UPDATE
    f.exec("INSERT INTO pap_lab (TR_NO, TRAN_NO, CATE_100, CATE_200, CATE_220, CATE_300, CATE, POS_NEG, LAST_UPDATE) VALUES "
           "('two-hsil', 'C1', 'N', 'N', 'N', 'N', NULL, '2', '2009-01-01'), "
           "('untick', 'C2', 'N', 'Y', 'N', 'N', '200', '2', '2009-01-01'), "
           "('other', 'C3', 'N', NULL, NULL, NULL, NULL, '2', '2009-01-01'), "
           "('negative', 'C4', 'Y', 'N', 'N', 'N', '100', '1', '2009-01-01'), "
           "('no-rows', 'C5', 'N', 'Y', 'N', 'N', '200', '2', '2009-01-01'), "
           "('unsatisfactory', 'C6', NULL, NULL, NULL, NULL, NULL, NULL, '2009-01-01')");
    // TR_NO, CATE_SUB, TR_PARENT, SELECT_FLAG
    const char *findings[][4] = {
        {"two-hsil", "231", "200", "Y"}, {"two-hsil", "232", "200", "Y"}, {"two-hsil", "263", "220", "Y"},
        {"two-hsil", "101", "100", ""},  {"untick", "211", "200", ""},     {"untick", "212", "200", ""},
        {"untick", "263", "220", "Y"},   {"other", "301", "300", "Y"},     {"other", "302", "300", "Y"},
        {"negative", "101", "100", "Y"}, {"negative", "211", "200", ""},   {"unsatisfactory", "211", "200", ""},
    };
    // TRAN_NO numbers the rows 1 to 12, and an empty flag is stored as NULL.
    int n = 0;
    for (const auto &r : findings)
        f.dm->main().exec("INSERT INTO pap_lab_sub (TRAN_NO, TR_NO, CATE_TYPE, CATE_SUB, TR_PARENT, SELECT_FLAG) "
                          "VALUES (?, ?, 'CATE_2', ?, ?, ?)",
                          {QString::number(++n), r[0], r[1], r[2], QString::fromLatin1(r[3]).isEmpty() ? QVariant() : r[3]});
    // A limitation ticked is no finding of a group.
    f.exec("INSERT INTO pap_lab_sub (TRAN_NO, TR_NO, CATE_TYPE, CATE_SUB, TR_PARENT, SELECT_FLAG) "
           "VALUES ('99', 'negative', 'ADEQ_LIM', '029', '200', 'Y')");

    const UpgradeReport report = f.upgrade();
    ASSERT_TRUE(report.completed) << report.error.toStdString();
    // Three readings change: two-hsil, untick and other. The rest stay as they were.
    EXPECT_TRUE(report.changes.join('\n').contains(QStringLiteral("ขั้นที่ 81: pap.db: pap_lab CATE_200/CATE_220/CATE_300 ตามผลที่เลือก (3 แถว)")))
        << report.changes.join('\n').toStdString();
    // One backup, since only pap.db changes.
    EXPECT_EQ(report.backups.size(), 1);
    // two-hsil has findings ticked under 200 and 220, so both flags become Y and CATE is 200. In
    // untick only 263 under 220 is ticked, so CATE_220 becomes Y, CATE_200 becomes N, and CATE
    // stays 200. In other, 301 and 302 are ticked under 300, so CATE_300 is Y and CATE is 300. The
    // ticked ADEQ_LIM row leaves negative as it was, and LAST_UPDATE is unchanged in every row.
    const QStringList expected = {
        "negative|Y|N|N|N|100|2009-01-01",
        "no-rows|N|Y|N|N|200|2009-01-01",
        "other|N|N|N|Y|300|2009-01-01",
        "two-hsil|N|Y|Y|N|200|2009-01-01",
        "unsatisfactory|<null>|<null>|<null>|<null>|<null>|2009-01-01",
        "untick|N|N|Y|N|200|2009-01-01",
    };
    const QString sql = "SELECT TR_NO, CATE_100, CATE_200, CATE_220, CATE_300, CATE, LAST_UPDATE FROM pap_lab ORDER BY TR_NO";
    EXPECT_EQ(rowsOf(f.db(), sql), expected);
    // Put right once: another run changes nothing.
    const UpgradeReport again = f.upgrade();
    // The readings are already consistent, so the second run lists no changes.
    EXPECT_EQ(again.changes, QStringList());
    EXPECT_EQ(rowsOf(f.db(), sql), expected);
}
