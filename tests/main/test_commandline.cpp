/*
 * Checks that CommandLine::parse turns an argument list into a verb with its fields filled, or
 * into Verb::Invalid with a reason, and that runDemo fills a data folder. The parse tests are
 * table-driven: each row gives the arguments and the fields expected, and options may stand before
 * or after the verb. The demo tests open the folder that was filled through Tdm and count rows
 * with SQL. One demo test starts the built program as a child process, kills it while it is
 * filling, and checks that the next run still works on that folder.
 */
#include "main/commandline.h"
#include "main/demo.h"
#include "core/app/datafolder.h"
#include "core/app/datamod.h"
#include "core/app/newdatabase.h"
#include "core/db/database.h"
#include "core/error.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace tavek;
using Verb = CommandLine::Verb;

TEST(CommandLine, VerbsAndOptions)
{
    struct Case {
        QStringList args;
        Verb verb;
        // textFile has a default value so that only the exchange pack row has to give a seventh
        // value; every other row leaves it empty.
        QString data, province, file, window, textFile = {};
    };
    // Options can be written with a space or with "=", as "--data /d" and "--data=/d" show.
    // screenshot stores the window name in window and the picture in file. exchange pack stores
    // its input text in textFile and its output in file.
    const Case cases[] = {
        {{}, Verb::Gui, {}, {}, {}, {}},
        {{"--data", "/d"}, Verb::Gui, "/d", {}, {}, {}},
        {{"--data=/d"}, Verb::Gui, "/d", {}, {}, {}},
        {{"--version"}, Verb::Version, {}, {}, {}, {}},
        {{"--help"}, Verb::Help, {}, {}, {}, {}},
        {{"init", "--province", "50", "--data", "/d"}, Verb::Init, "/d", "50", {}, {}},
        {{"demo", "--data", "/d"}, Verb::Demo, "/d", {}, {}, {}},
        {{"demo", "--women", "500"}, Verb::Demo, {}, {}, {}, {}},
        {{"--data", "/d", "hospitals", "import", "h.csv"}, Verb::HospitalsImport, "/d", {}, "h.csv", {}},
        {{"screenshot", "main", "m.png"}, Verb::Screenshot, {}, {}, "m.png", "main"},
        {{"upgrade", "--data", "/d"}, Verb::Upgrade, "/d", {}, {}, {}},
        {{"pop", "import", "p.mdb"}, Verb::PopImport, {}, {}, "p.mdb", {}},
        {{"exchange", "dump", "P1-1003051407.Tavek10"}, Verb::ExchangeDump, {}, {}, "P1-1003051407.Tavek10", {}},
        {{"exchange", "pack", "in.txt", "out.Tavek10", "--data", "/d"}, Verb::ExchangePack, "/d", {}, "out.Tavek10",
         {}, "in.txt"},
    };
    for (const Case &c : cases) {
        const CommandLine cl = CommandLine::parse(c.args);
        // The parser's error is printed next to the arguments, so a row that fails shows why the
        // parser refused it.
        EXPECT_EQ(cl.verb, c.verb) << c.args.join(' ').toStdString() << " " << cl.error.toStdString();
        EXPECT_EQ(cl.dataDir, c.data);
        EXPECT_EQ(cl.province, c.province);
        EXPECT_EQ(cl.file, c.file);
        EXPECT_EQ(cl.window, c.window);
        EXPECT_EQ(cl.textFile, c.textFile);
    }
}

TEST(CommandLine, DemoTakesANumberOfWomen)
{
    // When --women is not given it is 60, and the option is also read when it comes before the
    // verb.
    EXPECT_EQ(CommandLine::parse({"demo"}).women, 60);
    EXPECT_EQ(CommandLine::parse({"demo", "--women", "500"}).women, 500);
    EXPECT_EQ(CommandLine::parse({"--women", "1", "demo"}).women, 1);
}

TEST(CommandLine, PrintRequestTakesAVisitAHeaderAndAPdf)
{
    struct Case {
        QStringList args;
        QString visit, header, pdf;
    };
    // When print request has no --header it defaults to "programme". The second row mixes the
    // options before and after both words of the verb.
    const Case cases[] = {
        {{"print", "request", "--pdf", "f.pdf"}, {}, "programme", "f.pdf"},
        {{"--pdf", "f.pdf", "print", "request", "--visit", "S1-00000001-A", "--header", "unit"}, "S1-00000001-A", "unit", "f.pdf"},
    };
    for (const Case &c : cases) {
        const CommandLine cl = CommandLine::parse(c.args);
        ASSERT_EQ(cl.verb, Verb::PrintRequest) << cl.error.toStdString();
        EXPECT_EQ(cl.visit, c.visit);
        EXPECT_EQ(cl.header, c.header);
        EXPECT_EQ(cl.pdf, c.pdf);
    }
}

TEST(CommandLine, PrintViaTakesAScreeningAndAPdf)
{
    // Both argument orders must give the same result, with the options before the verb or after
    // it.
    for (const QStringList &args : {QStringList{"print", "via", "--screening", "S1-00000001-A", "--pdf", "f.pdf"},
                                    QStringList{"--pdf", "f.pdf", "--screening", "S1-00000001-A", "print", "via"}}) {
        const CommandLine cl = CommandLine::parse(args);
        ASSERT_EQ(cl.verb, Verb::PrintVia) << cl.error.toStdString();
        EXPECT_EQ(cl.screening, "S1-00000001-A");
        EXPECT_EQ(cl.pdf, "f.pdf");
    }
}

TEST(CommandLine, PrintColposcopyTakesAVisitAndAPdf)
{
    const CommandLine cl = CommandLine::parse({"print", "colposcopy", "--visit", "S1-00000001-A", "--pdf", "f.pdf"});
    ASSERT_EQ(cl.verb, Verb::PrintColposcopy) << cl.error.toStdString();
    EXPECT_EQ(cl.visit, "S1-00000001-A");
    EXPECT_EQ(cl.pdf, "f.pdf");
    // colposcopy needs both --visit and --pdf. It refuses --screening and --header, which other
    // print verbs accept.
    for (const QStringList &args : {QStringList{"print", "colposcopy", "--pdf", "f.pdf"},
                                    QStringList{"print", "colposcopy", "--visit", "S1"},
                                    QStringList{"print", "colposcopy", "--visit", "S1", "--pdf", "f.pdf", "--screening", "S2"},
                                    QStringList{"print", "colposcopy", "--visit", "S1", "--pdf", "f.pdf", "--header", "unit"}})
        EXPECT_EQ(CommandLine::parse(args).verb, Verb::Invalid) << args.join(' ').toStdString();
}

TEST(CommandLine, PrintCytologyTakesAReadingAHeaderAndAPdf)
{
    const CommandLine cl = CommandLine::parse({"print", "cytology", "--reading", "S1-00000001-C", "--header", "unit", "--pdf", "f.pdf"});
    ASSERT_EQ(cl.verb, Verb::PrintCytology) << cl.error.toStdString();
    EXPECT_EQ(cl.reading, "S1-00000001-C");
    EXPECT_EQ(cl.header, "unit");
    // --reading belongs to print cytology alone: it is refused with print via and with upgrade,
    // and cytology without it is refused too.
    for (const QStringList &bad : {QStringList{"print", "cytology", "--pdf", "f.pdf"},
                                   QStringList{"print", "cytology", "--reading", "C1", "--pdf", "f.pdf", "--screening", "S1"},
                                   QStringList{"print", "via", "--screening", "S1", "--reading", "C1", "--pdf", "f.pdf"},
                                   QStringList{"upgrade", "--reading", "C1"}})
        EXPECT_EQ(CommandLine::parse(bad).verb, Verb::Invalid) << bad.join(u' ').toStdString();
}

TEST(CommandLine, BadInputIsRefusedWithAReason)
{
    // The list covers several kinds of bad input: options with no value, an empty value, or
    // another option as their value; empty positional file names; an option used with a verb that
    // does not take it; and extra or missing positionals. It also covers a --women count outside
    // the accepted range (0, "ten" and 100001 are refused) and export sets that are unknown or
    // given twice, such as Q, PC, or P C.
    const QStringList bad[] = {
        {"--data"}, {"--data", ""}, {"--data="}, {"--data=", "upgrade"}, {"init"}, {"init", "extra", "--province", "50"}, {"hospitals", "import"},
        {"hospitals", "export", "x"}, {"screenshot", "main"}, {"frobnicate"}, {"--colour"}, {"upgrade", "now"},
        {"--province", "50"}, {"exchange"}, {"exchange", "dump"}, {"exchange", "dump", "a", "b"},
        {"exchange", "pack", "in.txt"}, {"exchange", "unpack", "f"},
        {"print", "request"}, {"print", "--pdf", "f.pdf"}, {"print", "result", "--pdf", "f.pdf"},
        {"print", "request", "--pdf", "f.pdf", "--header", "logo"}, {"print", "request", "--pdf"},
        {"upgrade", "--pdf", "f.pdf"}, {"--visit", "S1"},
        {"print", "via", "--pdf", "f.pdf"}, {"print", "via", "--screening", "S1"}, {"print", "via", "--screening"},
        {"print", "via", "--screening", "S1", "--pdf", "f.pdf", "--header", "unit"},
        {"print", "via", "--screening", "S1", "--pdf", "f.pdf", "--visit", "S2"},
        {"print", "request", "--screening", "S1", "--pdf", "f.pdf"}, {"demo", "--screening", "S1"},
        {"demo", "--women"}, {"demo", "--women", "0"}, {"demo", "--women", "ten"}, {"demo", "--women", "100001"},
        {"upgrade", "--women", "5"},
        {"init", "--province", "50", "--unit"}, {"upgrade", "--unit", "S5063"},
        {"export", "P"}, {"export", "--to", "/t"}, {"export", "Q", "--to", "/t"}, {"export", "PC", "--to", "/t"},
        {"export", "P", "C", "--to", "/t"}, {"upgrade", "--all-unsent"}, {"print", "export", "--pdf", "f.pdf"},
        {"print", "export", "--file", "P1.Tavek10"},
        // An option's value that is another option; an empty file name.
        {"init", "--province", "--data", "/d"}, {"init", "--province", "50", "--unit", "--data", "/d"},
        {"--data", "--province", "50", "init"}, {"print", "request", "--pdf", "--data", "/d"},
        {"export", "P", "--to", "--all-unsent"}, {"import", "f", "--take", "--pdf", "l.pdf"},
        {"import", ""}, {"exchange", "dump", ""}, {"exchange", "pack", "", "out"}, {"exchange", "pack", "in.txt", ""},
        {"hospitals", "import", ""}, {"pop", "import", ""}, {"screenshot", "main", ""},
    };
    // Each refusal must carry a non-empty reason as well as the Invalid verb.
    for (const QStringList &args : bad) {
        const CommandLine cl = CommandLine::parse(args);
        EXPECT_EQ(cl.verb, Verb::Invalid) << args.join(' ').toStdString();
        EXPECT_FALSE(cl.error.isEmpty());
    }
    // The reason names what is missing.
    EXPECT_TRUE(CommandLine::parse({"init", "--province", "--data", "/d"}).error.contains("--province needs"));
    // A reason names what is wrong: the option that has no value, or an empty argument.
    EXPECT_TRUE(CommandLine::parse({"import", ""}).error.contains("empty argument"));
}

namespace {

int demo(const QString &folder, int women = 60)
{
    CommandLine cl;
    cl.dataDir = folder;
    cl.women = women;
    QString shown;
    QTextStream out(&shown), err(&shown);
    return runDemo(cl, out, err);
}

} // namespace

TEST(Demo, AHospitalInUseThatEnablesEveryWindowInAFolderWithoutVisitsOnly)
{
    QTemporaryDir dir;
    // With the default of 60 women the test expects 30 visits, which is one for every second
    // woman.
    ASSERT_EQ(demo(dir.path()), 0);
    {
        Tdm dm(dir.path());
        EXPECT_TRUE(dm.isRegistered());
        EXPECT_TRUE(dm.specialistButtonsEnabled()); // cytology and colposcopy
        // Used only for queries without parameters. Queries that need the hospital code pass it as
        // a bound value instead.
        const auto count = [&](const char *sql) { return dm.main().scalar(QString::fromLatin1(sql)).toInt(); };
        EXPECT_EQ(count("SELECT COUNT(*) FROM pop_tran"), 60);
        EXPECT_EQ(count("SELECT COUNT(*) FROM pap_tran"), 30);
        // Every visit is whole: taken here by its woman registered here, a specimen ticked, a reader and a recorder named.
        EXPECT_EQ(dm.main().scalar("SELECT COUNT(*) FROM pap_tran t WHERE t.INAREA_HOS = 'Y' AND t.PERFORM_ID_NO IS NOT NULL "
                                   "AND t.USER_ID_NO IS NOT NULL AND t.HOSPITAL_CODE = ? AND EXISTS (SELECT 1 FROM pap_tr d "
                                   "WHERE d.TR_NO = t.TR_NO AND d.TR_TYPE = 'SPECIMEN' AND d.SELECT_FLAG = 'Y')",
                                   {dm.values().org_code})
                      .toInt(),
                  30);
        EXPECT_EQ(dm.main().scalar("SELECT COUNT(*) FROM pop_tran WHERE HOSPITAL_CODE = ?", {dm.values().org_code}).toInt(), 60);
        EXPECT_GT(count("SELECT COUNT(*) FROM pop_tran WHERE DEAD_FLAG = 'Y'"), 0);
        // The number of rows equals the number of distinct codes, so every hospital code in the
        // local list occurs once.
        EXPECT_EQ(count("SELECT COUNT(*) FROM id_hospital_local"), count("SELECT COUNT(DISTINCT CODE) FROM id_hospital_local"));
        EXPECT_GT(count("SELECT COUNT(*) FROM id_hospital_local"), 1);
    }
    // The folder now holds visits, so a second demo run throws instead of adding to the data.
    EXPECT_THROW(demo(dir.path()), Error); // it holds visits now
}

// kill -9 while the demonstration registers its visits leaves a folder
// without visits, women or a registered unit, which the next run fills.
TEST(Demo, AKilledRunLeavesNothingHalfMadeAndTheNextRunFillsTheFolder)
{
    // The child is the built program, so it can be killed with SIGKILL halfway through filling
    // 1,500 women.
    QTemporaryDir dir;
    const DataFolder folder(dir.filePath("demo"));
    QProcess run;
    run.start(QStringLiteral(TAVEK_PROGRAM), {"demo", "--women", "1500", "--data", folder.path()});
    ASSERT_TRUE(run.waitForStarted());
    // The databases are made whole before the filling starts; the filling of
    // 1,500 women takes many seconds.
    QElapsedTimer waited;
    waited.start();
    // Waits at most 30 s for pap.db to appear, then 2.5 s more so that the kill lands inside the
    // filling and not during database creation.
    while (!QFileInfo::exists(folder.papDb()) && waited.elapsed() < 30000)
        QThread::msleep(20);
    QThread::msleep(2500);
    // If the run has already ended, the kill proves nothing, so the test stops here.
    ASSERT_EQ(run.state(), QProcess::Running) << "the demonstration ended before it could be stopped";
    run.kill();
    ASSERT_TRUE(run.waitForFinished());
    {
        Tdm dm(folder.path());
        // Neither database keeps any half-written filling: the unit is not registered and every
        // table counted is empty.
        EXPECT_FALSE(dm.isRegistered());
        for (const char *table : {"pop_tran", "pap_tran", "pap_tr", "pap_lab"})
            EXPECT_EQ(dm.main().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1StringView(table))).toInt(), 0)
                << table;
        EXPECT_EQ(dm.pop().scalar("SELECT count(*) FROM pop_tran").toInt(), 0);
    }
    // The same folder accepts a new run. With 10 women the test expects 5 visits.
    ASSERT_EQ(demo(folder.path(), 10), 0);
    Tdm dm(folder.path());
    EXPECT_EQ(dm.main().scalar("SELECT count(*) FROM pap_tran").toInt(), 5);
}

TEST(Demo, FillsAnUnregisteredFolderAsAHospitalOfItsProvinceWithTheWomenAsked)
{
    QTemporaryDir dir;
    // createDatabases makes a folder for province "10" with no registered unit. The demo then
    // registers a hospital itself, and its area code must begin with "10".
    createDatabases(DataFolder(dir.path()), QStringLiteral("10"));
    ASSERT_EQ(demo(dir.path(), 7), 0);
    Tdm dm(dir.path());
    EXPECT_TRUE(dm.specialistButtonsEnabled());
    EXPECT_EQ(dm.values().area_code.left(2), "10");
    EXPECT_EQ(dm.main().scalar("SELECT COUNT(*) FROM pop_tran").toInt(), 7);
    // 7 women give 4 visits, so an odd count rounds the visits up.
    EXPECT_EQ(dm.main().scalar("SELECT COUNT(*) FROM pap_tran").toInt(), 4);
    // The women live in the province, the visits' units are the registered one.
    EXPECT_EQ(dm.main().scalar("SELECT COUNT(*) FROM pop_tran WHERE AREA_CODE NOT LIKE '10%'").toInt(), 0);
    // All visits share one HOSPITAL_CODE, the code of the unit the demo registered.
    EXPECT_EQ(dm.main().scalar("SELECT COUNT(DISTINCT HOSPITAL_CODE) FROM pap_tran").toInt(), 1);
}

TEST(Demo, TheSameSeedGivesTheSameRegister)
{
    QStringList registers;
    // Two runs in fresh folders with 12 women each. Each run's register is joined into one string
    // in ID_NO order, so the comparison does not depend on row order.
    for (int run = 0; run < 2; ++run) {
        QTemporaryDir dir;
        ASSERT_EQ(demo(dir.path(), 12), 0);
        Tdm dm(dir.path());
        registers << dm.main()
                         .scalar("SELECT GROUP_CONCAT(ID_NO || FIRST_NAME || LAST_NAME || BIRTH_STRING || AREA_CODE, ',') "
                                 "FROM (SELECT * FROM pop_tran ORDER BY ID_NO)")
                         .toString();
    }
    // Without this check, two runs that both produced nothing would pass the comparison as equal.
    EXPECT_FALSE(registers[0].isEmpty());
    EXPECT_EQ(registers[0], registers[1]);
}

TEST(CommandLine, InitTakesAUnitAndExportASetAFolderAndItsChoice)
{
    const CommandLine init = CommandLine::parse({"init", "--province", "50", "--unit", "S5063"});
    EXPECT_EQ(init.verb, Verb::Init);
    EXPECT_EQ(init.unit, "S5063");
    const CommandLine ticked = CommandLine::parse({"export", "v", "--to", "/t"});
    EXPECT_EQ(ticked.verb, Verb::Export);
    // The set letter "v" is given in lower case and stored upper-cased as "V". allUnsent stays
    // false unless --all-unsent is given.
    EXPECT_EQ(ticked.dataSet, "V");
    EXPECT_EQ(ticked.to, "/t");
    EXPECT_FALSE(ticked.allUnsent);
    EXPECT_TRUE(CommandLine::parse({"export", "O", "--all-unsent", "--to", "/t"}).allUnsent);
    const CommandLine summary = CommandLine::parse({"print", "export", "--file", "P1.Tavek10", "--pdf", "s.pdf"});
    EXPECT_EQ(summary.verb, Verb::PrintExport);
    EXPECT_EQ(summary.exportFile, "P1.Tavek10");
}

TEST(CommandLine, PrintHistoryTakesAWomanAndPrintReceivedNone)
{
    const CommandLine cl = CommandLine::parse({"print", "history", "--woman", "1101700203476", "--pdf", "f.pdf"});
    ASSERT_EQ(cl.verb, Verb::PrintHistory) << cl.error.toStdString();
    EXPECT_EQ(cl.woman, "1101700203476");
    // print received takes no record key, so adding --woman to it makes the command invalid.
    EXPECT_EQ(CommandLine::parse({"print", "received", "--pdf", "f.pdf"}).verb, Verb::PrintReceived);
    for (const QStringList &bad : {QStringList{"print", "history", "--pdf", "f.pdf"},
                                   QStringList{"print", "received", "--woman", "1", "--pdf", "f.pdf"},
                                   QStringList{"print", "history", "--woman", "1", "--visit", "S1", "--pdf", "f.pdf"},
                                   QStringList{"upgrade", "--woman", "1"}})
        EXPECT_EQ(CommandLine::parse(bad).verb, Verb::Invalid) << bad.join(u' ').toStdString();
}
