// An older installation moved into a data folder, from tables shaped like those
// of its Access databases.

#include "core/app/datamod.h"
#include "core/db/mdbreader.h"
#include "core/import/accessvalues.h"
#include "core/import/migration.h"

#include "support/accesslike.h"
#include "support/testdata.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::import;

namespace {

// Shared with the population file and the main file's pop_tran under the same ID_NO 3500100012345,
// so the Thai name can be checked after it has crossed both databases.
const QString kThaiFirst = QStringLiteral("มาลี");
const QString kThaiLast = QStringLiteral("ศรีสุข");

// The main database of an older installation: a few rows per table, a column
// this schema lacks, columns it has that the file lacks, bad values, Thai text.
void fillOldMain(test::AccessLikeFile &file)
{
    // OLD_FLAG is a column the schema lacks. The ORG_CODE here is not expected to survive: the
    // test checks that the folder's own unit code is kept.
    file.table("pap_init", {"ORG_CODE", "AREA_CODE", "MACHINE_KEY", "ACTIVITY_NO", "PAP_NO", "UPGRADE_POP", "OLD_FLAG"},
               std::vector<QStringList>{{"#$%&!", "500101", "OLDMACHINEKEY0000001", "00000003", "00000001",
                                         "Upgrade POP เมื่อ 01 ม.ค. 2552", "x"}});
    // Four rows, of which two are expected to be stored: the second repeats the first's
    // ID_TYPE+ID_CODE, and the third has an empty ID_CODE. The KEYIN code carries the 0007 that
    // SET_CODE is expected to become.
    file.table("id_setup", {"ID_TYPE", "ID_CODE", "ID_DESC"},
               std::vector<QStringList>{{"PER_CODE", "S5063-1", "นางพยาบาล หนึ่ง"},
                                        {"PER_CODE", "S5063-1", "ซ้ำ"},
                                        {"PER_CODE", "", "ไม่มีรหัส"},
                                        {"KEYIN", "S5063-0007-abcdefghi", "ผู้บันทึก"}});
    // Six rows, of which the first and last are expected to be stored. Row 2 has an impossible
    // month, row 3 repeats row 1's TR_NO, row 4 has no TR_NO, and row 5 gives LMP_YEAR as Thai
    // words. Row 6 uses a day-first date in Buddhist era.
    file.table("pap_tran", {"TR_NO", "HOSPITAL_CODE", "OBTAIN_DATE", "FIRST_NAME", "LAST_NAME", "ID_NO", "LMP_YEAR", "OLD_COLUMN"},
               std::vector<QStringList>{
                   {"S5063-00000010-abcdefghi", "S5063", "2009-05-01 00:00:00", kThaiFirst, kThaiLast, "3500100012345", "41", "a"},
                   {"S5063-00000011-abcdefghi", "S5063", "2009-13-45", "บาง", "วัน", "", "30", ""},
                   {"S5063-00000010-abcdefghi", "S5063", "2009-05-02 00:00:00", "ซ้ำ", "เลข", "", "", ""},
                   {"", "S5063", "2009-05-03 00:00:00", "ไม่มี", "เลข", "", "", ""},
                   {"S5063-00000013-abcdefghi", "S5063", "2009-05-04 00:00:00", "อายุ", "เป็นคำ", "", "สี่สิบ", ""},
                   {"S5063-00000012-abcdefghi", "S5063", "05/06/2552", "ปี", "พุทธ", "", "", ""}});
    // The TRAN_NO number 120 lies below via_tran's 150, so it does not set ACTIVITY_NO in the
    // test's expectations.
    file.table("pap_tr", {"TRAN_NO", "TR_NO", "TR_TYPE"},
               std::vector<QStringList>{{"S5063-00000120-abcdefghi", "S5063-00000010-abcdefghi", "SPECIMEN"}});
    // A 60-character name, expected to be cut to the column's 50 and reported under `cut`.
    file.table("via_tran", {"TR_NO", "FIRST_NAME", "TR_DATE"},
               std::vector<QStringList>{{"S5063-00000150-xyzxyzxyz", QString(60, u'ก'), "2009-07-01 00:00:00"}});
    file.table("pop_tran", {"POP_NO", "ID_NO", "FIRST_NAME", "LAST_NAME"},
               std::vector<QStringList>{{"S5063-00000042-abcdefghi", "3500100012345", kThaiFirst, kThaiLast}});
    // Expected to appear in the report's leftOutTables rather than be copied.
    file.table("tmp_report", {"A"}, std::vector<QStringList>{{"1"}});
}

// Three people, one with an empty ID_NO that is still expected to be stored, plus a table with
// columns but no rows.
void fillOldPopulation(test::AccessLikeFile &file)
{
    file.table("pop_tran", {"ID_NO", "FIRST_NAME", "LAST_NAME", "LAW_AREA_CODE"},
               std::vector<QStringList>{{"3500100012345", kThaiFirst, kThaiLast, "500101"},
                                        {"3500100012346", "สมใจ", "ใจดี", "500102"},
                                        {"", "ไม่มี", "เลข", "500103"}});
    file.table("MSysCompactError", {"ErrorCode"}, std::vector<QStringList>{});
}

// Looks up one table's reconciliation by database and table name. If none exists, it records a
// test failure and returns an empty static entry, so the caller's checks keep running instead of
// reading a dangling reference.
const TableReconciliation &table(const MigrationReport &report, const QString &database, const QString &name)
{
    for (const TableReconciliation &t : report.tables)
        if (t.database == database && t.table == name)
            return t;
    static const TableReconciliation none;
    ADD_FAILURE() << "no reconciliation of " << name.toStdString();
    return none;
}

} // namespace

// Migrates into an existing registered folder and checks the per-row report, the stored values,
// the sort keys, the settings row and the counters.
TEST(Migration, CopiesEveryTableByColumnNameAndReconcilesEachRow)
{
    test::RegisteredUnit unit;
    const QVariant orgCode = unit.dm.main().scalar("SELECT ORG_CODE FROM pap_init");
    test::AccessLikeFile main("pap.sqlite"), population("pop.sqlite");
    fillOldMain(main);
    fillOldPopulation(population);
    const QString path = unit.folder.path();
    // The report names databases by their folder files (pap.db, pop.db), while leftOutTables uses
    // the source file's name (pap.sqlite).
    const MigrationReport report = migrateInstallation(main.tables(), &population.tables(), path);
    // False because the registered unit's databases already exist in the folder.
    EXPECT_FALSE(report.createdDatabases);
    EXPECT_TRUE(report.upgrade.completed) << report.upgrade.error.toStdString();

    const TableReconciliation &smears = table(report, "pap.db", "pap_tran");
    EXPECT_EQ(smears.inFile, 6);
    EXPECT_EQ(smears.stored, 2);
    EXPECT_EQ(smears.refusedTotal(), 4);
    // Refusals are counted per reason label. The label is built from the column name, or the key
    // column names, so each of the four refused rows appears under its own key.
    EXPECT_EQ(smears.refused, (QMap<QString, qint64>{{"OBTAIN_DATE แปลงค่าไม่ได้", 1},
                                                     {"LMP_YEAR แปลงค่าไม่ได้", 1},
                                                     {"TR_NO ซ้ำ", 1},
                                                     {"ไม่มี TR_NO", 1}}));
    // Fewer examples than refusals (3 against 4) are expected. The first example must name row 2
    // and quote its bad date.
    ASSERT_EQ(smears.examples.size(), 3);
    EXPECT_TRUE(smears.examples[0].contains("แถวที่ 2")) << smears.examples[0].toStdString();
    EXPECT_TRUE(smears.examples[0].contains("2009-13-45"));
    // Columns only in the file are listed as extra. Schema columns the file lacks, such as
    // PATENT_NAME, are listed as missing and are left NULL in the stored rows.
    EXPECT_EQ(smears.extraColumns, QStringList{"OLD_COLUMN"});
    EXPECT_TRUE(smears.missingColumns.contains("PATENT_NAME"));
    EXPECT_FALSE(smears.missingColumns.contains("FIRST_NAME"));

    const TableReconciliation &lists = table(report, "pap.db", "id_setup");
    EXPECT_EQ(lists.stored, 2);
    EXPECT_EQ(lists.refused, (QMap<QString, qint64>{{"ID_TYPE+ID_CODE ซ้ำ", 1}, {"ไม่มี ID_TYPE+ID_CODE", 1}}));
    EXPECT_EQ(table(report, "pap.db", "via_tran").cut, (QMap<QString, qint64>{{"FIRST_NAME", 1}}));
    // All three population rows are stored, including the one without an ID_NO.
    EXPECT_EQ(table(report, "pop.db", "pop_tran").stored, 3);
    EXPECT_TRUE(report.leftOutTables.contains("pap.sqlite: tmp_report")) << report.leftOutTables.join(", ").toStdString();

    // Reopens the folder, so every check below reads what was committed to disk.
    Tdm dm(path);
    db::Database &pap = dm.main();
    // Values converted as the schema's types say; Thai text as it was.
    EXPECT_EQ(pap.scalar("SELECT FIRST_NAME || ' ' || LAST_NAME FROM pap_tran WHERE ID_NO = '3500100012345'").toString(),
              kThaiFirst + " " + kThaiLast);
    // typeof shows that LMP_YEAR is stored as an SQLite integer, not as the text "41".
    EXPECT_EQ(pap.scalar("SELECT typeof(LMP_YEAR) || ' ' || LMP_YEAR FROM pap_tran WHERE ID_NO = '3500100012345'").toString(), "integer 41");
    // The sixth row's 05/06/2552 is read day first, with 2552 − 543 = 2009, giving 5 June 2009.
    EXPECT_EQ(pap.scalar("SELECT OBTAIN_DATE FROM pap_tran WHERE TR_NO = 'S5063-00000012-abcdefghi'").toString(), "2009-06-05 00:00:00");
    EXPECT_TRUE(pap.scalar("SELECT PATENT_NAME FROM pap_tran WHERE ID_NO = '3500100012345'").isNull());
    EXPECT_EQ(pap.scalar("SELECT length(FIRST_NAME) FROM via_tran").toInt(), 50);
    // The provincial register in name order.
    EXPECT_EQ(dm.pop().scalar("SELECT COUNT(*) FROM pop_tran WHERE NAME_SORT IS NOT NULL").toInt(), 3);
    // Of the three register names, the NAME_SORT ordering puts kThaiFirst first.
    EXPECT_EQ(dm.pop().scalar("SELECT FIRST_NAME FROM pop_tran ORDER BY NAME_SORT LIMIT 1").toString(), kThaiFirst);
    // The smears too, each keyed by its names as stored.
    EXPECT_EQ(pap.scalar("SELECT COUNT(*) FROM pap_tran WHERE NAME_SORT IS NOT thai_sort_key(IFNULL(FIRST_NAME, ''), IFNULL(LAST_NAME, ''))")
                  .toInt(),
              0);
    // Without at least one row, the zero count above would pass trivially.
    EXPECT_GT(pap.scalar("SELECT COUNT(*) FROM pap_tran").toInt(), 0);

    // The settings row: the folder's unit, the file's machine key and mark,
    // counters past every number in use.
    EXPECT_EQ(pap.scalar("SELECT ORG_CODE FROM pap_init"), orgCode);
    // The unit code "S5063" matches the prefix of the file's TR_NO values.
    EXPECT_EQ(dm.values().org_code, "S5063");
    EXPECT_EQ(pap.scalar("SELECT MACHINE_KEY FROM pap_init").toString(), "OLDMACHINEKEY0000001");
    EXPECT_EQ(pap.scalar("SELECT UPGRADE_POP FROM pap_init").toString(), "Upgrade POP เมื่อ 01 ม.ค. 2552");
    // Each counter is expected to equal the highest number in use: ACTIVITY_NO 150 from via_tran,
    // PAP_NO 12 from the stored pap_tran rows (row 5's refused 13 does not count), POP_NO 42 from
    // pop_tran, and SET_CODE 0007 from the KEYIN code.
    EXPECT_EQ(pap.scalar("SELECT ACTIVITY_NO || ' ' || PAP_NO || ' ' || POP_NO || ' ' || SET_CODE FROM pap_init").toString(),
              "00000150 00000012 00000042 0007");
    EXPECT_TRUE(report.counters.contains("ACTIVITY_NO 00000150"));
    // A new number follows them.
    EXPECT_TRUE(dm.numbers().gen_trno().startsWith("S5063-00000151-"));
    // PAP_NO 12 leads to 13, the number refused row 5 had used.
    EXPECT_TRUE(dm.numbers().gen_PAPno(true).startsWith("S5063-00000013-"));

    // The schema upgrade ran: a list the file's id_setup lacks is there again.
    EXPECT_EQ(pap.scalar("SELECT ID_DESC FROM id_setup WHERE ID_TYPE = 'PER_CODE' AND ID_CODE = 'S5063-1'").toString(), "นางพยาบาล หนึ่ง");
    // The METHOD list comes from the schema upgrade, not from the file's id_setup.
    EXPECT_FALSE(pap.scalar("SELECT ID_DESC FROM id_setup WHERE ID_TYPE = 'METHOD' AND ID_CODE = '01'").isNull());
    // Tables the file lacks keep the folder's rows.
    EXPECT_GT(pap.scalar("SELECT COUNT(*) FROM id_area").toInt(), 0);
}

// Each of the three record tables on its own is enough to refuse. The folder's pap database must
// stay byte for byte as it was.
TEST(Migration, RefusesAFolderHoldingRecordsAndChangesNothing)
{
    test::AccessLikeFile main;
    fillOldMain(main);
    // A fresh RegisteredUnit per pass, so exactly one table holds the single 'X' row each time.
    for (const auto &[table, key] : {std::pair{"pap_tran", "TR_NO"}, std::pair{"via_tr", "TR_NO"}, std::pair{"target_tran", "TG_NO"}}) {
        test::RegisteredUnit unit;
        unit.dm.main().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES ('X')").arg(QString::fromLatin1(table), QString::fromLatin1(key)));
        const QByteArray before = test::fileBytes(unit.folder.papDb());
        try {
            migrateInstallation(main.tables(), nullptr, unit.folder.path());
            ADD_FAILURE() << "moved into a folder holding " << table;
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains("มีข้อมูลบันทึกอยู่แล้ว")) << e.message().toStdString();
        }
        // Checked outside the try, so it also holds when no Error was thrown.
        EXPECT_EQ(test::fileBytes(unit.folder.papDb()), before) << table;
    }
    // A provincial register already loaded is not replaced either.
    test::RegisteredUnit unit;
    // Only the pop database holds a record here. Refusing must still leave the main database's
    // pap_tran empty.
    unit.dm.pop().exec("INSERT INTO pop_tran (ID_NO) VALUES ('3500100012345')");
    test::AccessLikeFile population;
    fillOldPopulation(population);
    EXPECT_THROW(migrateInstallation(main.tables(), &population.tables(), unit.folder.path()), Error);
    EXPECT_EQ(unit.dm.main().scalar("SELECT COUNT(*) FROM pap_tran").toInt(), 0);
}

namespace {

// A file whose reading fails part-way through one table.
class FailingTables final : public db::TableSource {
public:
    // Keeps a reference to `inner`, which must outlive this wrapper.
    FailingTables(db::TableSource &inner, QString table) : m_inner(inner), m_table(std::move(table)) {}
    QString name() const override { return m_inner.name(); }
    QStringList tables() const override { return m_inner.tables(); }
    // The table name is matched without regard to case. Every other table is returned unwrapped.
    std::unique_ptr<db::RowSource> open(const QString &table) override
    {
        std::unique_ptr<db::RowSource> rows = m_inner.open(table);
        if (table.compare(m_table, Qt::CaseInsensitive) != 0)
            return rows;
        return std::make_unique<Failing>(std::move(rows));
    }

private:
    // count() still reports the inner total. Only reading is made to fail.
    class Failing final : public db::RowSource {
    public:
        explicit Failing(std::unique_ptr<db::RowSource> inner) : m_inner(std::move(inner)) {}
        qint64 count() const override { return m_inner->count(); }
        bool next() override
        {
            // The first call reads row 1, and the second throws before reading row 2, so exactly
            // one row has been consumed when the error comes.
            if (++m_row == 2)
                throw Error(QStringLiteral("อ่านแถวไม่ได้"));
            return m_inner->next();
        }
        QString value(const QString &c) const override { return m_inner->value(c); }
        bool hasColumn(const QString &c) const override { return m_inner->hasColumn(c); }
        QStringList columns() const override { return m_inner->columns(); }

    private:
        std::unique_ptr<db::RowSource> m_inner;
        int m_row = 0;
    };
    db::TableSource &m_inner;
    QString m_table;
};

} // namespace

// The first half fails inside an existing folder and expects no table or settings change in either
// database. The second half fails while creating a new folder and expects the folder to be gone.
TEST(Migration, AFailureLeavesTheFolderAsItWasOneTransactionPerDatabase)
{
    test::AccessLikeFile main, population;
    fillOldMain(main);
    fillOldPopulation(population);
    // An existing folder: both databases as they were, the population's too.
    {
        test::RegisteredUnit unit;
        FailingTables failing(main.tables(), "via_tran"); // after pap_tran and pop_tran were copied
        EXPECT_THROW(migrateInstallation(failing, &population.tables(), unit.folder.path()), Error);
        EXPECT_EQ(unit.dm.main().scalar("SELECT COUNT(*) FROM pap_tran").toInt(), 0);
        EXPECT_EQ(unit.dm.main().scalar("SELECT COUNT(*) FROM pop_tran").toInt(), 0);
        EXPECT_EQ(unit.dm.pop().scalar("SELECT COUNT(*) FROM pop_tran").toInt(), 0);
        // The file's key is also 20 characters, so the length alone cannot tell the keys apart.
        // The next line makes sure the old key was not written.
        EXPECT_EQ(unit.dm.main().scalar("SELECT MACHINE_KEY FROM pap_init").toString().size(), 20);
        EXPECT_NE(unit.dm.main().scalar("SELECT MACHINE_KEY FROM pap_init").toString(), "OLDMACHINEKEY0000001");
    }
    // A folder the migration made is removed again.
    QTemporaryDir dir;
    // "new" does not exist yet, so the migration itself must create the folder.
    const QString folder = dir.filePath("new");
    FailingTables failing(main.tables(), "pap_tr");
    EXPECT_THROW(migrateInstallation(failing, &population.tables(), folder), Error);
    // A failure on pap_tr must remove the folder the migration made, not just roll back its
    // databases.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(Migration, MakesAFolderForTheProvinceOfTheFileAndItStartsUnregistered)
{
    test::AccessLikeFile main;
    fillOldMain(main);
    QTemporaryDir dir;
    const MigrationReport report = migrateInstallation(main.tables(), nullptr, dir.path());
    // True because the target folder holds no databases before the call.
    EXPECT_TRUE(report.createdDatabases);
    Tdm dm(dir.path());
    EXPECT_FALSE(dm.isRegistered()); // the first start registers the unit
    // Expected to be the first two digits of the file's AREA_CODE "500101".
    EXPECT_EQ(dm.values().area_code, "50");
    EXPECT_EQ(dm.main().scalar("SELECT COUNT(*) FROM pap_tran").toInt(), 2);

    // Without a province in the file: refused, nothing made.
    test::AccessLikeFile noSettings;
    // Has no pap_init table, so there is no area code from which to take a province.
    noSettings.table("pap_tran", {"TR_NO"}, std::vector<QStringList>{{"S1-00000001-abcdefghi"}});
    QTemporaryDir other;
    const QString folder = other.filePath("new");
    try {
        migrateInstallation(noSettings.tables(), nullptr, folder);
        ADD_FAILURE() << "made a folder without a province";
    } catch (const Error &e) {
        // The message is expected to point to creating the folder with a province given
        // explicitly.
        EXPECT_TRUE(e.message().contains("tavek init --province")) << e.message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// Reads a real .mdb file through MdbFile. It is refused both as a main database and as a
// population file.
TEST(Migration, TheSampleAccessFileIsReadAndRefusedForLackingTheTables)
{
    db::MdbFile sample(QStringLiteral(TAVEK_TEST_DATA "/DateTestDatabase.mdb"));
    test::RegisteredUnit unit;
    const QByteArray before = test::fileBytes(unit.folder.papDb());
    try {
        migrateInstallation(sample, nullptr, unit.folder.path());
        ADD_FAILURE() << "the sample was taken for an older installation";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains("ไม่ใช่ฐานข้อมูลของโปรแกรมเดิม")) << e.message().toStdString();
    }
    // A refused source must leave the folder's pap database unchanged on disk.
    EXPECT_EQ(test::fileBytes(unit.folder.papDb()), before);
    test::AccessLikeFile main;
    fillOldMain(main);
    try {
        // The main file is valid here, so the refusal comes only from the population source
        // lacking pop_tran.
        migrateInstallation(main.tables(), &sample, unit.folder.path());
        ADD_FAILURE() << "the sample was taken for a population file";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains("ไม่มีตาราง pop_tran")) << e.message().toStdString();
    }
}

TEST(AccessValues, DatesNumbersAndTextConvertAsTheColumnsTypeSays)
{
    // The third field is the column's width. Only the text column sets one, 2, which is why "123"
    // is cut to "12".
    const db::Column date{"TR_DATE", db::ColumnType::DateTime, 0};
    const db::Column whole{"LMP_YEAR", db::ColumnType::Integer, 0};
    const db::Column real{"AGE", db::ColumnType::Number, 0};
    const db::Column text{"MOO_NO", db::ColumnType::Text, 2};
    struct Case {
        const db::Column *column;
        QString in;
        QVariant stored; // a null QVariant: refused when `refused`, else stored empty
        bool refused = false;
        bool cut = false;
    };
    // Fields after `stored` default to false, so a case lists `refused` or `cut` only when it
    // expects them.
    const Case cases[] = {
        {&date, "2010-03-01 08:30:00", "2010-03-01 08:30:00"},
        {&date, "2010-03-01", "2010-03-01 00:00:00"},
        {&date, "2010-03-01T08:30:00", "2010-03-01 08:30:00"},
        {&date, "2008-02-29", "2008-02-29 00:00:00"},
        {&date, "2009-02-29 00:00:00", {}, true},
        {&date, "2010-03-01 25:00:00", {}, true},
        {&date, "-010-03-01", {}, true},
        {&date, "05/06/2552", "2009-06-05 00:00:00"},  // a text column of an older file, Buddhist era
        {&date, "05/06/2009", "2009-06-05 00:00:00"},
        {&date, "31/02/2552", {}, true},
        {&date, "  ", {}},
        {&whole, "41", qlonglong(41)},
        {&whole, "41.0", qlonglong(41)},
        {&whole, "41.5", {}, true},
        {&whole, "สี่สิบ", {}, true},
        {&real, "2.5", 2.5},
        {&real, "", {}},
        {&text, "12", "12"},
        {&text, "123", "12", false, true},
    };
    // A refusal is signalled by a non-empty `refusal` text. Blank or empty input gives a null
    // value that is not refused.
    for (const Case &c : cases) {
        const StoredValue v = storedValue(*c.column, c.in);
        EXPECT_EQ(!v.refusal.isEmpty(), c.refused) << c.in.toStdString() << " " << v.refusal.toStdString();
        EXPECT_EQ(v.cut, c.cut) << c.in.toStdString();
        if (c.stored.isNull())
            EXPECT_TRUE(v.value.isNull()) << c.in.toStdString() << " gave " << v.value.toString().toStdString();
        else
            EXPECT_EQ(v.value, c.stored) << c.in.toStdString();
    }
    // "-1" is Access's stored value for True. Only these spellings count as yes, so "2" is
    // rejected.
    for (const char *yes : {"1", "-1", "True", "yes", "Y"})
        EXPECT_TRUE(isYes(QString::fromLatin1(yes))) << yes;
    for (const char *no : {"0", "", "False", "no", "2"})
        EXPECT_FALSE(isYes(QString::fromLatin1(no))) << no;
}
