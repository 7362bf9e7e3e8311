#include "main/commandline.h"
#include "main/commands.h"

#include "support/testdata.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace tavek;

TEST(Commands, UpgradeSaysWhenTheImageFolderCannotBeMade)
{
    test::TempDataFolder folder;
    const QString image = QDir(folder.path()).filePath("Image");
    ASSERT_TRUE(QDir(image).removeRecursively());
    QFile blocker(image);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    const int code = runUpgrade(CommandLine::parse({"upgrade", "--data", folder.path()}), out, err);
    out.flush();
    err.flush();
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(errText.contains(QStringLiteral("สร้าง Folder %1 ไม่ได้").arg(image))) << errText.toStdString();
    EXPECT_FALSE(outText.contains("Folder")) << outText.toStdString();
    EXPECT_FALSE(outText.contains("up to date")) << outText.toStdString();
}

TEST(Commands, PrintRequestWritesTheFormOrSaysWhatIsMissing)
{
    test::TempDataFolder folder;
    {
        Tdm dm(folder.path());
        dm.ExecSql(QStringLiteral("INSERT INTO pap_tran (TR_NO, FIRST_NAME, LAST_NAME, OBTAIN_DATE) VALUES "
                                  "('S5063-00000001-A', 'สมศรี', 'ใจดี', '2010-03-05 00:00:00')"));
    }
    const QString pdf = QDir(folder.path()).filePath("form.pdf");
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
    EXPECT_EQ(run({"--pdf", pdf, "--header", "unit"}, &errText), 0) << errText.toStdString(); // the blank form

    ASSERT_TRUE(QFile::remove(pdf));
    EXPECT_EQ(run({"--visit", "S5063-00000099-X", "--pdf", pdf}, &errText), 1);
    EXPECT_TRUE(errText.contains("S5063-00000099-X")) << errText.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));

    const QString unwritable = QDir(folder.path()).filePath("missing/form.pdf");
    EXPECT_EQ(run({"--pdf", unwritable}, &errText), 1);
    EXPECT_TRUE(errText.contains(unwritable)) << errText.toStdString();
}

TEST(Commands, PrintViaWritesTheFormOrNamesTheMissingScreening)
{
    test::TempDataFolder folder;
    {
        Tdm dm(folder.path());
        dm.ExecSql(QStringLiteral("INSERT INTO via_tran (TR_NO, FIRST_NAME, LAST_NAME, TR_DATE, IMG_L_SCJ, IMG_W_SCJ, IMG_T_SCJ) VALUES "
                                  "('V5063-00000001-A', 'สมศรี', 'ใจดี', '2010-03-05 00:00:00', 3, 0, 8)"));
    }
    const QString pdf = QDir(folder.path()).filePath("via.pdf");
    auto run = [&](const QString &screening, QString *errText) {
        QProcess program;
        program.start(QStringLiteral(TAVEK_PROGRAM),
                      {"print", "via", "--screening", screening, "--pdf", pdf, "--data", folder.path()});
        program.waitForFinished(60000);
        *errText = QString::fromUtf8(program.readAllStandardError());
        return program.exitCode();
    };
    QString errText;
    EXPECT_EQ(run("V5063-00000001-A", &errText), 0) << errText.toStdString();
    const QByteArray written = test::fileBytes(pdf);
    EXPECT_TRUE(written.startsWith("%PDF"));

    // A screening that is not there: named, and the earlier file left as it was.
    EXPECT_EQ(run("V5063-00000099-X", &errText), 1);
    EXPECT_TRUE(errText.contains("V5063-00000099-X")) << errText.toStdString();
    EXPECT_EQ(test::fileBytes(pdf), written);
}

TEST(Commands, PrintCytologyWritesTheReportOrNamesTheMissingReading)
{
    test::TempDataFolder folder;
    {
        Tdm dm(folder.path());
        dm.ExecSql(QStringLiteral("INSERT INTO pap_tran (TR_NO, FIRST_NAME, LAST_NAME, OBTAIN_DATE) VALUES "
                                  "('S5063-00000001-A', 'สมศรี', 'ใจดี', '2010-03-01 00:00:00')"));
        dm.ExecSql(QStringLiteral("INSERT INTO pap_lab (TR_NO, TRAN_NO, ADEQUACY, CATE, CATE_100, REPORT_DATE) VALUES "
                                  "('S5063-00000001-A', 'S5063-00000001-C', '010', '100', 'Y', '2010-03-04 00:00:00')"));
    }
    const QString pdf = QDir(folder.path()).filePath("cytology.pdf");
    auto run = [&](const QString &reading, QString *errText) {
        QProcess program;
        program.start(QStringLiteral(TAVEK_PROGRAM),
                      {"print", "cytology", "--reading", reading, "--header", "unit", "--pdf", pdf, "--data", folder.path()});
        program.waitForFinished(60000);
        *errText = QString::fromUtf8(program.readAllStandardError());
        return program.exitCode();
    };
    QString errText;
    EXPECT_EQ(run("S5063-00000001-C", &errText), 0) << errText.toStdString();
    const QByteArray written = test::fileBytes(pdf);
    EXPECT_TRUE(written.startsWith("%PDF"));
    EXPECT_EQ(run("S5063-00000099-C", &errText), 1);
    EXPECT_TRUE(errText.contains("S5063-00000099-C")) << errText.toStdString();
    EXPECT_EQ(test::fileBytes(pdf), written);
}

TEST(Commands, PrintColposcopyWritesTheRecordOrNamesTheMissingVisit)
{
    test::TempDataFolder folder;
    {
        Tdm dm(folder.path());
        dm.ExecSql(QStringLiteral("INSERT INTO cpl_mas (TR_NO, FIRST_NAME, LAST_NAME, VISIT_DATE) VALUES "
                                  "('S5063-00000001-A', 'สมศรี', 'ใจดี', '2010-03-05 00:00:00')"));
    }
    const QString pdf = QDir(folder.path()).filePath("colposcopy.pdf");
    auto run = [&](const QString &visit, QString *errText) {
        QProcess program;
        program.start(QStringLiteral(TAVEK_PROGRAM), {"print", "colposcopy", "--visit", visit, "--pdf", pdf, "--data", folder.path()});
        program.waitForFinished(60000);
        *errText = QString::fromUtf8(program.readAllStandardError());
        return program.exitCode();
    };
    QString errText;
    EXPECT_EQ(run("S5063-00000001-A", &errText), 0) << errText.toStdString();
    const QByteArray written = test::fileBytes(pdf);
    EXPECT_TRUE(written.startsWith("%PDF"));
    EXPECT_EQ(run("S5063-00000099-X", &errText), 1);
    EXPECT_TRUE(errText.contains("S5063-00000099-X")) << errText.toStdString();
    EXPECT_EQ(test::fileBytes(pdf), written);
}

TEST(Commands, PrintHistoryWritesHerEventsOrNamesAnUnknownNumber)
{
    test::TempDataFolder folder;
    {
        Tdm dm(folder.path());
        dm.ExecSql(QStringLiteral("INSERT INTO pap_tran (TR_NO, ID_NO, FIRST_NAME, LAST_NAME, OBTAIN_DATE) VALUES "
                                  "('S5063-00000001-A', '1101700203476', 'สมศรี', 'ใจดี', '2010-03-01 00:00:00')"));
    }
    const QString pdf = QDir(folder.path()).filePath("history.pdf");
    auto run = [&](const QString &woman, QString *errText) {
        QProcess program;
        program.start(QStringLiteral(TAVEK_PROGRAM), {"print", "history", "--woman", woman, "--pdf", pdf, "--data", folder.path()});
        program.waitForFinished(60000);
        *errText = QString::fromUtf8(program.readAllStandardError());
        return program.exitCode();
    };
    QString errText;
    EXPECT_EQ(run("1101700203476", &errText), 0) << errText.toStdString();
    EXPECT_TRUE(test::fileBytes(pdf).startsWith("%PDF"));
    EXPECT_EQ(run("3100000000001", &errText), 1);
    EXPECT_TRUE(errText.contains("3100000000001")) << errText.toStdString();
}
