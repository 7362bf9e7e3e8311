/*
 * Checks the program's verbs from outside. Most tests start the built program (TAVEK_PROGRAM) as a
 * child process through runTavek, and one calls runUpgrade in this process. Each test prepares a
 * data folder with TempDataFolder or RegisteredUnit, adds rows with SQL or writes exchange files,
 * and then runs a verb. It then checks the exit code, the text on stdout and stderr, and the files
 * left on disk. Many tests save database bytes before the run and compare them afterwards to show
 * that a refused run changed nothing. In the cases tested, exit code 0 means done, 1 means the
 * work was refused, and 2 means the command line was refused.
 */
#include "main/commandline.h"
#include "main/commands.h"

#include "core/db/database.h"
#include "core/exchange/exim.h"
#include "core/files/safefile.h"
#include "support/testdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>
#include <vector>

using namespace tavek;

TEST(Commands, UpgradeSaysWhenTheImageFolderCannotBeMade)
{
    // The Image folder is replaced with an ordinary file of the same name, so the upgrade cannot
    // create the folder.
    test::TempDataFolder folder;
    const QString image = QDir(folder.path()).filePath("Image");
    ASSERT_TRUE(QDir(image).removeRecursively());
    QFile blocker(image);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    // Runs in this process with captured streams. The streams are flushed before they are read,
    // because QTextStream buffers its output.
    const int code = runUpgrade(CommandLine::parse({"upgrade", "--data", folder.path()}), out, err);
    out.flush();
    err.flush();
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(errText.contains(QStringLiteral("สร้าง Folder %1 ไม่ได้").arg(image))) << errText.toStdString();
    // When it fails, stdout must not also claim that the folder was made or that the databases are
    // up to date.
    EXPECT_FALSE(outText.contains("Folder")) << outText.toStdString();
    EXPECT_FALSE(outText.contains("up to date")) << outText.toStdString();
}

TEST(Commands, PrintRequestWritesTheFormOrSaysWhatIsMissing)
{
    test::TempDataFolder folder;
    {
        Tdm dm(folder.path());
        // One visit is stored, so that print request can find a record by its key.
        dm.ExecSql(QStringLiteral("INSERT INTO pap_tran (TR_NO, FIRST_NAME, LAST_NAME, OBTAIN_DATE) VALUES "
                                  "('S5063-00000001-A', 'สมศรี', 'ใจดี', '2010-03-05 00:00:00')"));
    }
    const QString pdf = QDir(folder.path()).filePath("form.pdf");
    // Each call starts a new process with the common arguments plus its own. It waits at most 60
    // s, keeps stderr in *errText and returns the exit code.
    auto run = [&](QStringList args, QString *errText) {
        QProcess program;
        program.start(QStringLiteral(TAVEK_PROGRAM), QStringList{"print", "request", "--data", folder.path()} + args);
        program.waitForFinished(60000);
        *errText = QString::fromUtf8(program.readAllStandardError());
        return program.exitCode();
    };
    QString errText;
    EXPECT_EQ(run({"--visit", "S5063-00000001-A", "--pdf", pdf}, &errText), 0) << errText.toStdString();
    EXPECT_TRUE(test::fileBytes(pdf).startsWith("%PDF"));
    // Without --visit the verb prints the blank form, here with the unit header.
    EXPECT_EQ(run({"--pdf", pdf, "--header", "unit"}, &errText), 0) << errText.toStdString(); // the blank form

    ASSERT_TRUE(QFile::remove(pdf));
    EXPECT_EQ(run({"--visit", "S5063-00000099-X", "--pdf", pdf}, &errText), 1);
    EXPECT_TRUE(errText.contains("S5063-00000099-X")) << errText.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));

    // The parent folder "missing" does not exist, so the write fails and the message must name the
    // full path.
    const QString unwritable = QDir(folder.path()).filePath("missing/form.pdf");
    EXPECT_EQ(run({"--pdf", unwritable}, &errText), 1);
    EXPECT_TRUE(errText.contains(unwritable)) << errText.toStdString();
}

// Each record's printed form: written for a stored record; a record that is not
// there is named, the run exits 1 and the earlier file is left as it was.
TEST(Commands, PrintWritesARecordsFormOrNamesTheMissingRecord)
{
    struct Case {
        const char *form;
        QStringList rows;
        // The words end with the option whose value is the record key, so the key can be appended
        // right after them.
        QStringList words; // the verb up to the record's key
        QString present, missing;
    };
    // Five forms with their rows. cytology needs a pap_lab reading tied to its visit and is looked
    // up by the reading's TRAN_NO (…-C). history is looked up by the woman's ID_NO, and export by
    // the exchange file name stored in export_tran.
    const std::vector<Case> cases = {
        {"via",
         {"INSERT INTO via_tran (TR_NO, FIRST_NAME, LAST_NAME, TR_DATE, IMG_L_SCJ, IMG_W_SCJ, IMG_T_SCJ) VALUES "
          "('V5063-00000001-A', 'สมศรี', 'ใจดี', '2010-03-05 00:00:00', 3, 0, 8)"},
         {"print", "via", "--screening"},
         "V5063-00000001-A",
         "V5063-00000099-X"},
        {"cytology",
         {"INSERT INTO pap_tran (TR_NO, FIRST_NAME, LAST_NAME, OBTAIN_DATE) VALUES "
          "('S5063-00000001-A', 'สมศรี', 'ใจดี', '2010-03-01 00:00:00')",
          "INSERT INTO pap_lab (TR_NO, TRAN_NO, ADEQUACY, CATE, CATE_100, REPORT_DATE) VALUES "
          "('S5063-00000001-A', 'S5063-00000001-C', '010', '100', 'Y', '2010-03-04 00:00:00')"},
         {"print", "cytology", "--header", "unit", "--reading"},
         "S5063-00000001-C",
         "S5063-00000099-C"},
        {"colposcopy",
         {"INSERT INTO cpl_mas (TR_NO, FIRST_NAME, LAST_NAME, VISIT_DATE) VALUES "
          "('S5063-00000001-A', 'สมศรี', 'ใจดี', '2010-03-05 00:00:00')"},
         {"print", "colposcopy", "--visit"},
         "S5063-00000001-A",
         "S5063-00000099-X"},
        {"history",
         {"INSERT INTO pap_tran (TR_NO, ID_NO, FIRST_NAME, LAST_NAME, OBTAIN_DATE) VALUES "
          "('S5063-00000001-A', '1101700203476', 'สมศรี', 'ใจดี', '2010-03-01 00:00:00')"},
         {"print", "history", "--woman"},
         "1101700203476",
         "3100000000001"},
        {"export",
         {"INSERT INTO export_tran (EXPORT_NO, EXPORT_DATE, FILE_EXPORT, TR_NO, FULL_NAME, TR_DATE) VALUES "
          "('E1', '2010-03-05 14:07:00', 'PS5063-1003051407.Tavek10', 'S5063-00000001-A', 'นางสมศรี ใจดี', "
          "'2010-03-01 00:00:00')"},
         {"print", "export", "--file"},
         "PS5063-1003051407.Tavek10",
         "PS5063-1003051408.Tavek10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        // Each case gets a new folder, so the rows of one form cannot satisfy another form's
        // lookup.
        test::TempDataFolder folder;
        {
            // Tdm is closed at the end of the block, before the child process opens the same
            // databases.
            Tdm dm(folder.path());
            for (const QString &row : c.rows)
                dm.ExecSql(row);
        }
        const QString pdf = QDir(folder.path()).filePath("form.pdf");
        auto run = [&](const QString &key, QString *errText) {
            QProcess program;
            program.start(QStringLiteral(TAVEK_PROGRAM), c.words + QStringList{key, "--pdf", pdf, "--data", folder.path()});
            program.waitForFinished(60000);
            *errText = QString::fromUtf8(program.readAllStandardError());
            return program.exitCode();
        };
        QString errText;
        EXPECT_EQ(run(c.present, &errText), 0) << errText.toStdString();
        const QByteArray written = test::fileBytes(pdf);
        EXPECT_TRUE(written.startsWith("%PDF"));
        EXPECT_EQ(run(c.missing, &errText), 1);
        EXPECT_TRUE(errText.contains(c.missing)) << errText.toStdString();
        // The failed run with the missing key has to leave the PDF from the earlier run exactly as
        // it was.
        EXPECT_EQ(test::fileBytes(pdf), written);
    }
}

namespace {

// Exit code, stdout and stderr of one finished child process, kept as raw bytes.
struct ProcessRun {
    int code;
    QByteArray out, err;
};

// Waits at most 60 s. workingFolder is set only when it is given, so otherwise the child inherits
// the current folder.
ProcessRun runTavek(const QList<QByteArray> &arguments, const QString &workingFolder = {})
{
    // Arguments as bytes: QProcess would re-encode them.
    QStringList args;
    for (const QByteArray &a : arguments)
        args << QString::fromLatin1(a);
    QProcess p;
    if (!workingFolder.isEmpty())
        p.setWorkingDirectory(workingFolder);
    p.start(QStringLiteral(TAVEK_PROGRAM), args);
    p.waitForFinished(60000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

} // namespace

// A file name that is not UTF-8 cannot be held as text here: it is refused by
// its bytes instead of being taken for another (missing) name.
TEST(Commands, ArgumentsOutsideTheFileNameEncodingAreRefusedByTheirBytes)
{
    // sh creates a file whose name contains byte 0xE9, which is not valid UTF-8, and execs the
    // program on that same name. $0 is TAVEK_PROGRAM, passed as the argument after the script.
    QTemporaryDir dir;
    QProcess p;
    p.setWorkingDirectory(dir.path());
    // sh passes the byte 0xE9 as it is.
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf x > \"$(printf 'caf\\351.txt')\" && "
                                                                         "exec \"$0\" exchange dump \"$(printf 'caf\\351.txt')\""),
                                   QStringLiteral(TAVEK_PROGRAM)});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // Exit code 2 is a command-line refusal. The message shows the byte as \xe9 and does not
    // report a missing file, so the name was not changed into another name.
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("caf\\xe9.txt"))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("No such file"))) << err.toStdString();
}

// Devices and pipes are neither read whole nor replaced by a written file;
// each verb ends with a message and exit code 1, never an abort.
TEST(Commands, SpecialFilesAreRefusedByEveryVerbThatReadsOrWritesAFile)
{
    test::TempDataFolder folder;
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath("pipe"));
    // A FIFO would block any reader or writer that waits on it, /dev/zero never ends, and writes
    // to /dev/full fail. These are the special files each verb must refuse.
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    const QByteArray text = QFile::encodeName(dir.filePath("in.txt"));
    QFile in(QString::fromUtf8(text));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    // A minimal text that exchange pack accepts, so the pack runs get as far as their output file.
    in.write("[EXPORT_TABLE_NAME] = VIA_TR\n[RECORD_COUNT] = 0\nTRAN_NO,\n");
    in.close();
    const QByteArray data = QFile::encodeName(folder.path());
    const QList<QList<QByteArray>> runs = {
        {"hospitals", "import", "/dev/zero"},
        {"hospitals", "import", fifo},
        {"exchange", "dump", "/dev/zero"},
        {"exchange", "dump", fifo},
        {"exchange", "pack", "/dev/zero", QFile::encodeName(dir.filePath("out.Tavek10"))},
        {"exchange", "pack", text, fifo},
        {"exchange", "pack", text, "/dev/full"},
        {"pop", "import", fifo},
    };
    // The argument list is taken by value so that --data can be appended to each copy.
    for (QList<QByteArray> args : runs) {
        args << "--data" << data;
        const ProcessRun run = runTavek(args);
        EXPECT_EQ(run.code, 1) << args.join(' ').toStdString() << ": " << run.err.toStdString();
        EXPECT_FALSE(run.err.isEmpty()) << args.join(' ').toStdString();
        // No run may report that it wrote a file.
        EXPECT_FALSE(run.out.contains("Wrote")) << args.join(' ').toStdString();
    }
    struct stat st {};
    // After all the runs the FIFO is still a FIFO, so no writer replaced it with a regular file.
    // The pack from /dev/zero also created no output.
    ASSERT_EQ(stat(fifo.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_FALSE(QFile::exists(dir.filePath("out.Tavek10")));
}

// tavek check: exit 0 on an intact folder, 1 with the problem on stderr.
TEST(Commands, CheckExitsNonZeroWhenSomethingIsWrong)
{
    test::TempDataFolder folder;
    const QByteArray data = QFile::encodeName(folder.path());
    // An intact folder exits 0 and reports pap.db's integrity_check as ok.
    const ProcessRun intact = runTavek({"check", "--data", data});
    EXPECT_EQ(intact.code, 0) << intact.err.toStdString();
    EXPECT_TRUE(intact.out.contains("pap.db: integrity_check ok")) << intact.out.toStdString();
    {
        // A cpl_tran row pointing at a visit that does not exist. The Database is closed at the
        // end of the block, before check runs.
        db::Database pap(folder.papDb(), db::Database::Mode::OpenExisting);
        pap.exec(QStringLiteral("INSERT INTO cpl_tran (TRAN_NO, TR_NO) VALUES ('C1', 'NO-SUCH-VISIT')"));
    }
    const ProcessRun broken = runTavek({"check", "--data", data});
    EXPECT_EQ(broken.code, 1);
    // The broken folder exits 1, and stderr names the table that holds the bad row.
    EXPECT_TRUE(broken.err.contains("cpl_tran")) << broken.err.toStdString();
}

// Every window's records, as the demonstration writes them through the windows'
// rules, keep the register's invariants: numbers, detail rows, name keys.
TEST(Commands, TheDemonstrationRegisterPassesItsCheck)
{
    QTemporaryDir dir;
    const QByteArray data = QFile::encodeName(dir.filePath("demo"));
    // A register filled by the demo must pass check with exit code 0.
    const ProcessRun demo = runTavek({"demo", "--data", data});
    ASSERT_EQ(demo.code, 0) << demo.err.toStdString();
    const ProcessRun check = runTavek({"check", "--data", data});
    EXPECT_EQ(check.code, 0) << check.out.toStdString() << check.err.toStdString();
}

// Both lists from the command line on the demonstration register: CSV with the
// woman's number and the item's record number first, PDF, and what is refused.
TEST(Commands, FailsafeAndRecallWriteTheirListsOrSayWhatIsWrong)
{
    QTemporaryDir dir;
    const QByteArray data = QFile::encodeName(dir.filePath("demo"));
    // The demo leaves open items, so the first failsafe list has rows after its header.
    ASSERT_EQ(runTavek({"demo", "--data", data}).code, 0);
    const QByteArray csv = QFile::encodeName(dir.filePath("failsafe.csv"));
    ProcessRun run = runTavek({"failsafe", "--data", data, "--csv", csv});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    QFile file(QFile::decodeName(csv));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    EXPECT_TRUE(lines.value(0).startsWith("ID_NO,REC_NO,")) << lines.value(0).constData();
    EXPECT_GT(lines.size(), 3); // the demonstration leaves open items
    // Days long enough take every item off the list.
    run = runTavek({"failsafe", "--data", data, "--days-pap", "36500", "--days-via", "36500", "--days-refer", "36500",
                    "--days-reading", "36500", "--csv", csv});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count('\n'), 1);
    const QByteArray recall = QFile::encodeName(dir.filePath("recall.csv"));
    // recall writes CSV with a fixed --as-of date, so the run does not depend on today's date.
    run = runTavek({"recall", "--data", data, "--kind", "pap", "--years", "3", "--as-of", "2026-01-15", "--csv", recall});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    QFile recallFile(QFile::decodeName(recall));
    ASSERT_TRUE(recallFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(recallFile.readLine().startsWith("ID_NO,POP_NO,"));
    const QByteArray pdf = QFile::encodeName(dir.filePath("recall.pdf"));
    run = runTavek({"recall", "--data", data, "--pdf", pdf});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    // The recall PDF is written and is larger than 1000 bytes.
    EXPECT_GT(QFileInfo(QFile::decodeName(pdf)).size(), 1000);
    // Each of these exits 2 on the command line, before any work. The cases are: failsafe with no
    // output, recall with both CSV and PDF, a failsafe option given to recall, an unknown kind, a
    // date not written as yyyy-MM-dd, and --csv given to import.
    for (const QList<QByteArray> &refused :
         {QList<QByteArray>{"failsafe", "--data", data}, QList<QByteArray>{"recall", "--data", data, "--csv", recall, "--pdf", pdf},
          QList<QByteArray>{"recall", "--data", data, "--days-pap", "3", "--csv", recall},
          QList<QByteArray>{"recall", "--data", data, "--kind", "hpv", "--csv", recall},
          QList<QByteArray>{"failsafe", "--data", data, "--as-of", "15/01/2569", "--csv", csv},
          QList<QByteArray>{"import", "x", "--data", data, "--csv", csv}})
        EXPECT_EQ(runTavek(refused).code, 2) << refused.join(' ').constData();
}

// A verb that has no user never waits on a window: the main window's message
// about the upgrade goes to stderr and the screenshot ends with exit code 1.
TEST(Commands, ScreenshotNeverWaitsOnAMessageWindow)
{
    test::TempDataFolder folder;
    // The Image folder is blocked as in the upgrade test above, so the main window's start hits
    // the same error.
    const QString image = QDir(folder.path()).filePath("Image");
    ASSERT_TRUE(QDir(image).removeRecursively());
    QFile blocker(image);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QTemporaryDir out;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the screenshot run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TAVEK_PROGRAM),
            {QStringLiteral("screenshot"), QStringLiteral("main"), out.filePath("main.png"), QStringLiteral("--data"), folder.path()});
    // If the run does not finish within 30 s, it is taken to be waiting on a window.
    ASSERT_TRUE(p.waitForFinished(30000)) << "the screenshot waits on a window";
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("สร้าง Folder %1 ไม่ได้").arg(image))) << err.toStdString();
}

// A picture shows a window at the size it opens with: an entry window opens
// maximised on a 1366×768 screen (less its task bar), a look-up at its own size.
TEST(Commands, ScreenshotsShowEachWindowAtTheSizeItOpensWith)
{
    test::TempDataFolder folder;
    QTemporaryDir out;
    // Entry windows and the main window are expected at 1366×728, which is 768 less the task bar.
    // The look-up window opens at its own 1200×640.
    const std::pair<const char *, QSize> windows[] = {
        {"pap", QSize(1366, 728)}, {"paplab", QSize(1366, 728)}, {"paplablookup", QSize(1200, 640)}, {"main", QSize(1366, 728)}};
    // The demo fills the register first, so that every window listed can open.
    ASSERT_EQ(runTavek({"demo", "--data", QFile::encodeName(folder.path())}).code, 0);
    for (const auto &[window, size] : windows) {
        const QString png = out.filePath(QString::fromLatin1(window) + ".png");
        const ProcessRun shot = runTavek({"screenshot", window, QFile::encodeName(png), "--data", QFile::encodeName(folder.path())});
        ASSERT_EQ(shot.code, 0) << window << shot.err.toStdString();
        EXPECT_EQ(QImage(png).size(), size) << window;
    }
}


namespace {

// Decodes a child's output bytes as UTF-8, so they can be searched for paths and Thai text.
QString readText(const QByteArray &bytes) { return QString::fromUtf8(bytes); }

} // namespace

// init --unit registers the unit of the province's list as the first start
// does; a code not in that list leaves no database behind.
TEST(Commands, InitRegistersAUnitOfTheProvincesList)
{
    QTemporaryDir dir;
    const QByteArray good = QFile::encodeName(dir.filePath("good"));
    // The unit S5063 of province 50 is registered and appears once in id_hospital_local.
    const ProcessRun registered = runTavek({"init", "--province", "50", "--unit", "S5063", "--data", good});
    ASSERT_EQ(registered.code, 0) << registered.err.toStdString();
    {
        Tdm dm(dir.filePath("good"));
        EXPECT_EQ(dm.values().org_code, "S5063");
        EXPECT_EQ(dm.main().scalar("SELECT count(*) FROM id_hospital_local WHERE CODE = 'S5063'").toInt(), 1);
    }
    // A code that is unknown, and a code that belongs to another province, must each fail with
    // exit 1 and be named in the message. Neither may leave the data folder behind.
    for (const QByteArray &code : {QByteArray("NOPE1"), QByteArray("S0001")}) { // unknown; of another province
        const QByteArray bad = QFile::encodeName(dir.filePath("bad-" + QString::fromLatin1(code)));
        const ProcessRun refused = runTavek({"init", "--province", "50", "--unit", code, "--data", bad});
        EXPECT_EQ(refused.code, 1) << code.constData();
        EXPECT_TRUE(readText(refused.err).contains(QString::fromLatin1(code))) << refused.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(bad))) << code.constData();
    }
}

// tavek export: the copy's path on the first line, the sections counted; every
// refusal exits 1 with nothing stamped, logged or written.
TEST(Commands, ExportWritesTheTickedRecordsOrChangesNothing)
{
    test::RegisteredUnit unit;
    unit.dm.ExecSql("INSERT INTO pap_tran (TR_NO, HOSPITAL_CODE, OBTAIN_DATE, FIRST_NAME, LAST_NAME, ID_NO) VALUES "
                    "('S5063-00000001-A', 'S5063', '2010-03-01 00:00:00', 'สมศรี', 'ใจดี', '1101700203476')");
    QTemporaryDir to;
    const QByteArray data = QFile::encodeName(unit.folder.path());
    const QByteArray target = QFile::encodeName(to.path());
    // Counts the rows in export_tran, the log of exports.
    const auto logged = [&] { return unit.dm.main().scalar("SELECT count(*) FROM export_tran").toInt(); };
    const auto exchangeFiles = [](const QString &folder) {
        // The hidden ".*.part" pattern also catches a partly written copy that a refused export
        // could leave behind.
        return QDir(folder).entryList({"*.Tavek10", ".*.part"}, QDir::Files | QDir::Hidden);
    };

    // No record is ticked for P or V, the target folder does not exist, or the target folder
    // cannot be written.
    const QList<QList<QByteArray>> refused = {
        {"export", "P", "--to", target},                              // nothing ticked
        {"export", "V", "--to", target},                              // nothing ticked
        {"export", "P", "--all-unsent", "--to", target + "/missing"}, // no such folder
        {"export", "P", "--all-unsent", "--to", "/proc"},             // not writable
    };
    for (QList<QByteArray> args : refused) {
        args << "--data" << data;
        const ProcessRun run = runTavek(args);
        EXPECT_EQ(run.code, 1) << args.join(' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty()) << args.join(' ').toStdString();
        EXPECT_EQ(logged(), 0) << args.join(' ').toStdString();
    }
    // After all the refusals there is no exchange file or partial file in either folder, and the
    // visit has no EXPORT_DATE stamp.
    EXPECT_TRUE(exchangeFiles(unit.folder.path()).isEmpty());
    EXPECT_TRUE(exchangeFiles(to.path()).isEmpty());
    EXPECT_TRUE(unit.dm.main().scalar("SELECT EXPORT_DATE FROM pap_tran").isNull());
    // An unknown set letter is a command-line refusal, so it exits 2.
    EXPECT_EQ(runTavek({"export", "X", "--to", target, "--data", data}).code, 2);

    const ProcessRun run = runTavek({"export", "P", "--all-unsent", "--to", target, "--data", data});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    // The first line of stdout is the path of the copy in the target folder. The counts follow,
    // one line per section, each indented by two spaces.
    const QStringList lines = readText(run.out).split(u'\n');
    const QString copy = lines.value(0);
    EXPECT_TRUE(copy.startsWith(QDir(to.path()).absolutePath() + "/PS5063-")) << copy.toStdString();
    EXPECT_TRUE(lines.contains("  PAP_TRAN: 1")) << run.out.toStdString();
    EXPECT_TRUE(lines.contains("  PAP_LAB: 0")) << run.out.toStdString();
    // The same file is also written in the data folder, and both copies must be byte for byte the
    // same.
    const QString written = unit.folder.path() + "/" + QFileInfo(copy).fileName();
    EXPECT_EQ(test::fileBytes(copy), test::fileBytes(written));
    EXPECT_EQ(logged(), 1);
    EXPECT_FALSE(unit.dm.main().scalar("SELECT EXPORT_DATE FROM pap_tran").isNull());
    // Exported: nothing left to take.
    EXPECT_EQ(runTavek({"export", "P", "--all-unsent", "--to", target, "--data", data}).code, 1);

    // VIA of the unit, with its picture folder copied beside the file; a missing
    // picture is listed, not fatal.
    unit.dm.ExecSql("INSERT INTO via_tran (TR_NO, HOSPITAL_CODE, TR_DATE, FIRST_NAME, LAST_NAME, IMG1, IMG2) VALUES "
                    "('S5063-00000002-V', 'S5063', '2010-03-02 00:00:00', 'สมศรี', 'ใจดี', 'S5063-00000002-V_1.jpeg', "
                    "'gone.jpeg')");
    QFile picture(QDir(unit.dm.folder().imageFolder()).filePath("S5063-00000002-V_1.jpeg"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("jpeg");
    picture.close();
    const ProcessRun via = runTavek({"export", "V", "--all-unsent", "--to", target, "--data", data});
    ASSERT_EQ(via.code, 0) << via.err.toStdString();
    const QStringList viaLines = readText(via.out).split(u'\n');
    const QString viaCopy = viaLines.value(0);
    // The picture folder is expected beside the copy, with a name built from the copy's file name.
    const QString pictures = QFileInfo(viaCopy).path() + "/PIC-" + QFileInfo(viaCopy).fileName().chopped(4);
    EXPECT_EQ(test::fileBytes(pictures + "/S5063-00000002-V_1.jpeg"), QByteArray("jpeg"));
    EXPECT_TRUE(viaLines.contains("Missing picture: gone.jpeg")) << via.out.toStdString();
}

// Below the verbs: every writer of whole files refuses the register's files of
// an open data folder however the name reaches them (a link to the file or to
// its folder, a journal not there yet, a second name of the same file), and
// still writes other names in that folder.
TEST(Commands, WritersNeverReplaceTheRegisterOfAnOpenDataFolder)
{
    // Tdm keeps the data folder open for the whole test.
    test::TempDataFolder folder;
    Tdm dm(folder.path());
    QTemporaryDir outside;
    // Five routes to the register: a symlink to pap.db, a symlink to the folder, a hard link to
    // pop.db, and below, the Image folder turned into a symlink to the data folder. The sixth
    // target is tavek.conf in the data folder itself.
    ASSERT_TRUE(QFile::link(folder.papDb(), outside.filePath("list.pdf")));
    ASSERT_TRUE(QFile::link(folder.path(), outside.filePath("data")));
    std::error_code linked;
    std::filesystem::create_hard_link(QFile::encodeName(folder.popDb()).toStdString(),
                                      QFile::encodeName(outside.filePath("second-name.db")).toStdString(), linked);
    ASSERT_FALSE(linked);
    // The pictures' folder made a link to the data folder: a picture named pap.db.
    const QString image = dm.folder().imageFolder();
    ASSERT_TRUE(QDir(image).removeRecursively());
    ASSERT_TRUE(QFile::link(folder.path(), image));
    const QByteArray pap = test::fileBytes(folder.papDb()), pop = test::fileBytes(folder.popDb());

    // outside/data/pap.db-journal does not exist yet. It names a journal file beside pap.db, so it
    // must be refused all the same.
    const QStringList targets = {outside.filePath("list.pdf"), outside.filePath("data/pop.db"),
                                 outside.filePath("data/pap.db-journal"), outside.filePath("second-name.db"),
                                 QDir(image).filePath("pap.db"), QDir(folder.path()).filePath("tavek.conf")};
    for (const QString &target : targets) {
        SCOPED_TRACE(target.toStdString());
        // Both ways of writing a whole file must throw FileError for each of these names.
        EXPECT_THROW(files::writeFile(target, "%PDF"), files::FileError);
        EXPECT_THROW(files::writeThroughTemporary(target, [](const QString &temporary) {
                         QFile file(temporary);
                         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                         file.write("PK");
                     }),
                     files::FileError);
    }
    // No write went through any of the routes: both databases are byte for byte unchanged and no
    // journal was created.
    EXPECT_EQ(test::fileBytes(folder.papDb()), pap);
    EXPECT_EQ(test::fileBytes(folder.popDb()), pop);
    EXPECT_FALSE(QFileInfo::exists(folder.papDb() + "-journal"));
    // The error message names both the path given and the register file it leads to.
    try {
        files::writeFile(outside.filePath("list.pdf"), "%PDF");
    } catch (const files::FileError &e) {
        EXPECT_TRUE(e.message().contains(outside.filePath("list.pdf"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(folder.papDb())) << e.message().toStdString();
    }
    const QString form = QDir(folder.path()).filePath("form.pdf");
    // Other names in the open data folder can still be written.
    files::writeFile(form, "%PDF");
    EXPECT_EQ(test::fileBytes(form), QByteArray("%PDF"));
}

// An output named on the command line that is, or leads to, what the program
// keeps in its data folder (the databases, a journal, the pictures) is refused
// before any work by every verb that writes one: exit 1, the name said, the
// register, its pictures and its records as they were.
TEST(Commands, OutputsOntoWhatTheDataFolderKeepsAreRefusedBeforeAnyWork)
{
    test::RegisteredUnit unit;
    unit.dm.ExecSql("INSERT INTO pap_tran (TR_NO, HOSPITAL_CODE, OBTAIN_DATE, FIRST_NAME, LAST_NAME, ID_NO) VALUES "
                    "('S5063-00000001-A', 'S5063', '2010-03-01 00:00:00', 'สมศรี', 'ใจดี', '1101700203476')");
    const QString data = unit.folder.path();
    QTemporaryDir outside;
    const QString picture = QDir(unit.dm.folder().imageFolder()).filePath("S5063-00000002-V_1.jpeg");
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("jpeg");
    }
    // Links lead to pap.db, to the data folder and to a picture. text is a minimal input for
    // exchange pack.
    ASSERT_TRUE(QFile::link(unit.folder.papDb(), outside.filePath("pap-link.pdf")));
    ASSERT_TRUE(QFile::link(data, outside.filePath("data")));
    ASSERT_TRUE(QFile::link(picture, outside.filePath("picture-link.png")));
    const QString text = outside.filePath("in.txt");
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[EXPORT_TABLE_NAME] = VIA_TR\n[RECORD_COUNT] = 0\nTRAN_NO,\n");
    }
    const QString incoming = outside.filePath("PH0001-1003051407.Tavek10");
    exchange::TransferTable smears(exchange::Section::PapTran);
    const qsizetype r = smears.appendRow();
    smears.setValue(r, u"TR_NO", QStringLiteral("H0001-00000001-a"));
    smears.setValue(r, u"FIRST_NAME", QStringLiteral("มาลี"));
    // The incoming file is saved with the unit's own scramble key, so the import can read it and
    // reach the point where it writes its --pdf output.
    exchange::SaveDsToFile(smears, QStringLiteral("PAP_TRAN"), incoming, unit.dm.values().scramble_key);
    const QByteArray pap = test::fileBytes(unit.folder.papDb()), pop = test::fileBytes(unit.folder.popDb());

    // Six targets: a symlink to pap.db, pop.db itself, pap.db through the folder link, a journal
    // name that does not exist yet, a symlink to a picture, and a new file in Image.
    const QStringList targets = {outside.filePath("pap-link.pdf"), unit.folder.popDb(), outside.filePath("data/pap.db"),
                                 QDir(data).filePath("pop.db-journal"), outside.filePath("picture-link.png"),
                                 QDir(data).filePath("Image/new.png")};
    // Each verb is given the target as its output. For print request and import it follows --pdf;
    // for screenshot and exchange pack it is the output argument.
    const QList<QStringList> verbs = {
        {"print", "request", "--pdf"}, {"screenshot", "about"}, {"exchange", "pack", text}, {"import", incoming, "--pdf"}};
    for (const QStringList &verb : verbs)
        for (const QString &target : targets) {
            QList<QByteArray> args;
            for (const QString &a : verb + QStringList{target, "--data", data})
                args << QFile::encodeName(a);
            const ProcessRun run = runTavek(args);
            EXPECT_EQ(run.code, 1) << args.join(' ').toStdString() << ": " << run.err.toStdString();
            // Every run exits 1 and names the target in its message.
            EXPECT_TRUE(readText(run.err).contains(target)) << run.err.toStdString();
        }
    EXPECT_EQ(test::fileBytes(unit.folder.papDb()), pap);
    EXPECT_EQ(test::fileBytes(unit.folder.popDb()), pop);
    EXPECT_EQ(test::fileBytes(picture), QByteArray("jpeg"));
    EXPECT_FALSE(QFileInfo::exists(QDir(data).filePath("pop.db-journal")));
    EXPECT_FALSE(QFileInfo::exists(QDir(data).filePath("Image/new.png")));
    // The import was refused before it stored anything, so pap_tran still holds only its one row.
    EXPECT_EQ(unit.dm.main().scalar("SELECT count(*) FROM pap_tran").toInt(), 1);

    // An export whose copy would land on a link to pap.db (this minute's name
    // and the next), or in the data folder itself: nothing exported.
    QTemporaryDir to;
    for (int minute : {0, 1}) {
        // The copy's name includes the time as yyMMddHHmm. Links are made for this minute and the
        // next, so a run that starts at, say, 14:07:59 still finds a link under either name.
        const QString name = QStringLiteral("PS5063-%1.Tavek10")
                                 .arg(QDateTime::currentDateTime().addSecs(60 * minute).toString("yyMMddHHmm"));
        ASSERT_TRUE(QFile::link(unit.folder.papDb(), to.filePath(name)));
    }
    // Three target folders: the one holding the two links, the data folder, and a symlink to the
    // data folder.
    for (const QString &folder : {to.path(), data, outside.filePath("data")}) {
        const ProcessRun run = runTavek({"export", "P", "--all-unsent", "--to", QFile::encodeName(folder), "--data",
                                         QFile::encodeName(data)});
        EXPECT_EQ(run.code, 1) << folder.toStdString() << ": " << run.out.toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
    EXPECT_EQ(test::fileBytes(unit.folder.papDb()), pap);
    // No export was logged, and the data folder holds no exchange file.
    EXPECT_EQ(unit.dm.main().scalar("SELECT count(*) FROM export_tran").toInt(), 0);
    EXPECT_TRUE(QDir(data).entryList({"*.Tavek10"}, QDir::Files).isEmpty());
}

// A cut exchange file says it is cut, however early the cut; only a whole file
// under another key is "File locked".
TEST(Commands, ACutExchangeFileIsReportedAsTruncated)
{
    test::RegisteredUnit unit;
    QTemporaryDir dir;
    const QString whole = dir.filePath("PH0001-1003051407.Tavek10");
    exchange::TransferTable smears(exchange::Section::PapTran);
    // Forty rows make the file larger than 300 bytes, so it can be cut at five different points.
    for (int i = 1; i <= 40; ++i) {
        const qsizetype r = smears.appendRow();
        smears.setValue(r, u"TR_NO", QStringLiteral("H0001-%1-a").arg(i, 8, 10, QLatin1Char('0')));
        smears.setValue(r, u"FIRST_NAME", QStringLiteral("สมศรี%1").arg(i));
    }
    exchange::SaveDsToFile(smears, QStringLiteral("PAP_TRAN"), whole, unit.dm.values().scramble_key);
    const QByteArray bytes = test::fileBytes(whole);
    ASSERT_GT(bytes.size(), 300);
    const QByteArray data = QFile::encodeName(unit.folder.path());
    // The cut points are 22, 40 and 100 bytes, half the file, and all but the last byte.
    for (const qsizetype size : {qsizetype(22), qsizetype(40), qsizetype(100), bytes.size() / 2, bytes.size() - 1}) {
        const QString cut = dir.filePath(QStringLiteral("cut-%1.Tavek10").arg(size));
        {
            QFile file(cut);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes.left(size));
        }
        for (const char *verb : {"dump", "import"}) {
            const QList<QByteArray> args = qstrcmp(verb, "dump") == 0
                                               ? QList<QByteArray>{"exchange", "dump", QFile::encodeName(cut), "--data", data}
                                               : QList<QByteArray>{"import", QFile::encodeName(cut), "--data", data};
            const ProcessRun run = runTavek(args);
            EXPECT_EQ(run.code, 1) << verb << " " << size;
            // Dump and import must both report the file as truncated and not as locked, wherever
            // the cut falls.
            EXPECT_TRUE(run.err.contains("truncated")) << verb << " " << size << ": " << run.err.toStdString();
            EXPECT_FALSE(run.err.contains("File locked")) << verb << " " << size;
        }
    }
    EXPECT_EQ(unit.dm.main().scalar("SELECT count(*) FROM pap_tran").toInt(), 0);

    // The whole file read with another key.
    QTemporaryDir other;
    {
        QFile settings(other.filePath("tavek.conf"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        // A data folder whose settings give a different key. The whole file then reads as locked,
        // not as truncated.
        settings.write("[exchange]\nkey=12345\n");
    }
    const ProcessRun locked = runTavek({"exchange", "dump", QFile::encodeName(whole), "--data", QFile::encodeName(other.path())});
    EXPECT_EQ(locked.code, 1);
    EXPECT_TRUE(locked.err.contains("File locked -- valid key required")) << locked.err.toStdString();
}

// An import into a register of an older schema brings it up to date first, as
// the program's start does, instead of failing on a missing column.
TEST(Commands, ImportIntoAnOlderSchemaUpgradesItFirst)
{
    test::RegisteredUnit unit;
    // Dropping VERSION makes the register look like an older schema.
    unit.dm.ExecSql("ALTER TABLE pap_tran DROP COLUMN VERSION");
    QTemporaryDir dir;
    const QString file = dir.filePath("PH0001-1003051407.Tavek10");
    exchange::TransferTable smears(exchange::Section::PapTran);
    const qsizetype r = smears.appendRow();
    smears.setValue(r, u"TR_NO", QStringLiteral("H0001-00000001-a"));
    smears.setValue(r, u"FIRST_NAME", QStringLiteral("สมศรี"));
    smears.setValue(r, u"VERSION", QStringLiteral("2.5"));
    exchange::SaveDsToFile(smears, QStringLiteral("PAP_TRAN"), file, unit.dm.values().scramble_key);

    // A refused file after the upgrade says what did change.
    const QString cut = dir.filePath("PH0001-cut.Tavek10");
    {
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The first 40 bytes of the file, which the import refuses as cut.
        f.write(test::fileBytes(file).left(40));
    }
    const ProcessRun refused = runTavek({"import", QFile::encodeName(cut), "--data", QFile::encodeName(unit.folder.path())});
    EXPECT_EQ(refused.code, 1);
    // The upgrade ran before the refusal, and the message says so.
    EXPECT_TRUE(refused.err.contains("Nothing was imported; the databases were brought up to date first."))
        << refused.err.toStdString();
    // The refused import already added VERSION back, so it is dropped again before the real
    // import.
    db::Database(unit.folder.papDb(), db::Database::Mode::OpenExisting).exec("ALTER TABLE pap_tran DROP COLUMN VERSION");

    const ProcessRun run = runTavek({"import", QFile::encodeName(file), "--data", QFile::encodeName(unit.folder.path())});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("no column")) << run.err.toStdString();
    // The successful import reports the upgrade and the backup it made, and it stores the row's
    // VERSION value 2.5.
    EXPECT_TRUE(run.out.contains("Upgraded: ")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("Backup before the upgrade: ")) << run.out.toStdString();
    db::Database pap(unit.folder.papDb(), db::Database::Mode::OpenExisting);
    EXPECT_EQ(pap.scalar("SELECT VERSION FROM pap_tran WHERE TR_NO = 'H0001-00000001-a'").toString(), "2.5");
}

// A refused verb leaves the folder as it was: no empty pop.db made on the way,
// no Image/ made beside a link to a missing database.
TEST(Commands, RefusedVerbsLeaveNoFileOrFolderBehind)
{
    {
        test::TempDataFolder folder;
        {
            Tdm dm(folder.path());
            dm.ExecSql("INSERT INTO pap_tran (TR_NO) VALUES ('S5063-00000001-a')"); // demo refuses a folder in use
        }
        // pop.db is removed first. Each refused run must not create it again.
        ASSERT_TRUE(QFile::remove(folder.popDb()));
        const QByteArray data = QFile::encodeName(folder.path());
        // The refusals come from a missing file, a database that is not an Access file, a demo on
        // a folder that already holds visits, and a missing visit.
        const QList<QList<QByteArray>> runs = {
            {"pop", "import", QFile::encodeName(QDir(folder.path()).filePath("absent.mdb"))},
            {"pop", "import", QFile::encodeName(folder.papDb())}, // not an Access file
            {"demo"},
            {"print", "request", "--visit", "S5063-00000099-x", "--pdf", QFile::encodeName(QDir(folder.path()).filePath("f.pdf"))},
        };
        for (QList<QByteArray> args : runs) {
            args << "--data" << data;
            const ProcessRun run = runTavek(args);
            EXPECT_EQ(run.code, 1) << args.join(' ').toStdString() << ": " << run.err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(folder.popDb())) << args.join(' ').toStdString();
        }
    }
    for (const char *database : {"pap.db", "pop.db"}) {
        SCOPED_TRACE(database);
        QTemporaryDir dir;
        const QString link = dir.filePath(QString::fromLatin1(database));
        // A dangling symlink stands where one of the databases belongs.
        ASSERT_TRUE(QFile::link(dir.filePath("elsewhere/gone.db"), link));
        const ProcessRun run = runTavek({"init", "--province", "50", "--data", QFile::encodeName(dir.path())});
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(readText(run.err).contains(link)) << run.err.toStdString();
        // The refused init leaves only the link in the folder, with no Image folder and no other
        // database, and the link is still a symlink.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
                  QStringList{QString::fromLatin1(database)});
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
}
