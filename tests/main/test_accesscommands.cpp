// tavek import-via and tavek migrate through the program, on the real sample
// Access file (which has neither system's tables).

#include "main/commandline.h"
#include "main/commands.h"

#include "core/import/migration.h"

#include "support/accesslike.h"
#include "support/program.h"
#include "support/testdata.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace tavek;
using Verb = CommandLine::Verb;

namespace {

// The tests below rely on this sample having neither set of tables that import-via and migrate
// look for, so both commands refuse it.
const QString kSample = QStringLiteral(TAVEK_TEST_DATA "/DateTestDatabase.mdb");

using test::runProgram;

} // namespace

// import-via takes exactly one file and --data. migrate needs --pap with a value, while --pop is
// optional and stays empty when absent. The wrong list covers a missing file, two files, a missing
// --pap, a --pap without a value, an extra positional, and --pap on another verb.
TEST(AccessCommands, TheCommandLineTakesTheirFiles)
{
    CommandLine cl = CommandLine::parse({"import-via", "oram.mdb", "--data", "/d"});
    EXPECT_EQ(cl.verb, Verb::ImportVia);
    EXPECT_EQ(cl.file, "oram.mdb");
    EXPECT_EQ(cl.dataDir, "/d");
    cl = CommandLine::parse({"migrate", "--pap", "pap.mdb", "--pop", "pop.mdb"});
    EXPECT_EQ(cl.verb, Verb::Migrate);
    EXPECT_EQ(cl.papFile, "pap.mdb");
    EXPECT_EQ(cl.popFile, "pop.mdb");
    EXPECT_EQ(CommandLine::parse({"migrate", "--pap", "pap.mdb"}).popFile, QString());
    for (const QStringList &wrong : {QStringList{"import-via"}, QStringList{"import-via", "a.mdb", "b.mdb"}, QStringList{"migrate"},
                                     QStringList{"migrate", "--pop", "pop.mdb"}, QStringList{"migrate", "--pap"},
                                     QStringList{"migrate", "--pap", "p.mdb", "extra"}, QStringList{"upgrade", "--pap", "p.mdb"}})
        EXPECT_EQ(CommandLine::parse(wrong).verb, Verb::Invalid) << wrong.join(' ').toStdString();
}

TEST(AccessCommands, ImportViaRefusesAFileWithoutTheOutsideSystemsTables)
{
    test::RegisteredUnit unit;
    const QByteArray before = test::fileBytes(unit.folder.papDb());
    const test::ProgramRun o = runProgram({"import-via", kSample, "--data", unit.folder.path()});
    EXPECT_EQ(o.code, 1);
    EXPECT_TRUE(o.err.contains("ไม่ใช่ฐานข้อมูลของระบบ ORAM: ไม่มีตาราง provider, screening")) << o.err.toStdString();
    EXPECT_EQ(test::fileBytes(unit.folder.papDb()), before);

    test::TempDataFolder unregistered;
    // A folder with no registered unit is refused because of the folder, not because of the
    // sample.
    const test::ProgramRun u = runProgram({"import-via", kSample, "--data", unregistered.path()});
    EXPECT_EQ(u.code, 1);
    EXPECT_TRUE(u.err.contains("not registered")) << u.err.toStdString();
}

TEST(AccessCommands, MigrateRefusesAFileWithoutTheTablesAndMakesNoFolder)
{
    // The target "new" does not exist yet. After the refusal it must still not exist, so migrate
    // creates nothing before it has checked the file.
    QTemporaryDir dir;
    const QString folder = dir.filePath("new");
    const test::ProgramRun o = runProgram({"migrate", "--pap", kSample, "--data", folder});
    EXPECT_EQ(o.code, 1);
    EXPECT_TRUE(o.err.contains("ไม่ใช่ฐานข้อมูลของโปรแกรมเดิม")) << o.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// What tavek migrate prints after a move (the move itself: tests/core/import).
TEST(AccessCommands, MigratePrintsTheReconciliationOfEveryTable)
{
    test::AccessLikeFile old;
    // Three pap_tran rows go in. The first is stored. The second repeats its TR_NO and is refused
    // as a duplicate. The third has 30 February and is refused as a bad date. That gives "3 in the
    // file, 1 stored, 2 refused".
    old.table("pap_init", {"AREA_CODE"}, std::vector<QStringList>{{"500101"}});
    // FIRST_NAME is 60 characters, which is longer than the column, so it is counted as cut.
    // OLD_COLUMN is not in the schema, so it is listed as left out.
    old.table("pap_tran", {"TR_NO", "OBTAIN_DATE", "FIRST_NAME", "OLD_COLUMN"},
              std::vector<QStringList>{{"S5063-00000007-abcdefghi", "2009-05-01 00:00:00", QString(60, u'ก'), "a"},
                                       {"S5063-00000007-abcdefghi", "2009-05-01 00:00:00", "ซ้ำ", ""},
                                       {"S5063-00000008-abcdefghi", "2009-02-30", "วันผิด", ""}});
    old.table("old_work", {"A"}, std::vector<QStringList>{});
    QTemporaryDir dir;
    // The move runs in this process. Only the printing of its report is checked here.
    const import::MigrationReport report = import::migrateInstallation(old.tables(), nullptr, dir.path());
    QString text;
    QTextStream out(&text);
    printMigration(report, dir.path(), out);
    // The text is split into lines so that each expected line must match a whole line, not just a
    // substring.
    const QStringList lines = text.split(u'\n');
    EXPECT_TRUE(lines.contains("Created the databases of " + dir.path())) << text.toStdString();
    EXPECT_TRUE(lines.contains("pap.db pap_tran: 3 in the file, 1 stored, 2 refused (OBTAIN_DATE แปลงค่าไม่ได้ 1, TR_NO ซ้ำ 1)"))
        << text.toStdString();
    EXPECT_TRUE(lines.contains("  refused แถวที่ 3 (S5063-00000008-abcdefghi): OBTAIN_DATE \"2009-02-30\" ไม่ใช่วันที่")) << text.toStdString();
    EXPECT_TRUE(lines.contains("  columns this schema lacks, left out: OLD_COLUMN")) << text.toStdString();
    EXPECT_TRUE(lines.contains("  texts cut to the column's width: FIRST_NAME 1")) << text.toStdString();
    EXPECT_TRUE(lines.contains("Table left out (not in this schema): old.sqlite: old_work")) << text.toStdString();
    // The counter is moved past 00000007, the number of the one stored row. Row 3's 00000008 does
    // not count, because that row was refused.
    EXPECT_TRUE(lines.contains("Counters set past the numbers in use: PAP_NO 00000007")) << text.toStdString();
}
