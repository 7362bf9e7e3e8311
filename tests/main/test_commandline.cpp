#include "main/commandline.h"
#include "main/demo.h"
#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/error.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavek;
using Verb = CommandLine::Verb;

TEST(CommandLine, VerbsAndOptions)
{
    struct Case {
        QStringList args;
        Verb verb;
        QString data, province, file, window, textFile = {};
    };
    const Case cases[] = {
        {{}, Verb::Gui, {}, {}, {}, {}},
        {{"--data", "/d"}, Verb::Gui, "/d", {}, {}, {}},
        {{"--data=/d"}, Verb::Gui, "/d", {}, {}, {}},
        {{"--version"}, Verb::Version, {}, {}, {}, {}},
        {{"--help"}, Verb::Help, {}, {}, {}, {}},
        {{"init", "--province", "50", "--data", "/d"}, Verb::Init, "/d", "50", {}, {}},
        {{"demo", "--data", "/d"}, Verb::Demo, "/d", {}, {}, {}},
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
        EXPECT_EQ(cl.verb, c.verb) << c.args.join(' ').toStdString() << " " << cl.error.toStdString();
        EXPECT_EQ(cl.dataDir, c.data);
        EXPECT_EQ(cl.province, c.province);
        EXPECT_EQ(cl.file, c.file);
        EXPECT_EQ(cl.window, c.window);
        EXPECT_EQ(cl.textFile, c.textFile);
    }
}

TEST(CommandLine, PrintRequestTakesAVisitAHeaderAndAPdf)
{
    struct Case {
        QStringList args;
        QString visit, header, pdf;
    };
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

TEST(CommandLine, BadInputIsRefusedWithAReason)
{
    const QStringList bad[] = {
        {"--data"}, {"init"}, {"init", "extra", "--province", "50"}, {"hospitals", "import"},
        {"hospitals", "export", "x"}, {"screenshot", "main"}, {"frobnicate"}, {"--colour"}, {"upgrade", "now"},
        {"--province", "50"}, {"exchange"}, {"exchange", "dump"}, {"exchange", "dump", "a", "b"},
        {"exchange", "pack", "in.txt"}, {"exchange", "unpack", "f"},
        {"print", "request"}, {"print", "--pdf", "f.pdf"}, {"print", "result", "--pdf", "f.pdf"},
        {"print", "request", "--pdf", "f.pdf", "--header", "logo"}, {"print", "request", "--pdf"},
        {"upgrade", "--pdf", "f.pdf"}, {"--visit", "S1"},
    };
    for (const QStringList &args : bad) {
        const CommandLine cl = CommandLine::parse(args);
        EXPECT_EQ(cl.verb, Verb::Invalid) << args.join(' ').toStdString();
        EXPECT_FALSE(cl.error.isEmpty());
    }
}

TEST(Demo, ARegisterInUseInANewFolderOnly)
{
    QTemporaryDir dir;
    CommandLine cl;
    cl.dataDir = dir.path();
    QString shown;
    QTextStream out(&shown), err(&shown);
    ASSERT_EQ(runDemo(cl, out, err), 0);
    {
        Tdm dm(dir.path());
        EXPECT_TRUE(dm.isRegistered());
        const auto count = [&](const char *sql) { return dm.main().scalar(QString::fromLatin1(sql)).toInt(); };
        EXPECT_EQ(count("SELECT COUNT(*) FROM pap_tran"), 30);
        // Every visit is whole: its woman registered here, a specimen ticked, a reader and a recorder named.
        EXPECT_EQ(count("SELECT COUNT(*) FROM pap_tran t WHERE t.INAREA_HOS = 'Y' AND t.PERFORM_ID_NO IS NOT NULL "
                        "AND t.USER_ID_NO IS NOT NULL AND EXISTS (SELECT 1 FROM pap_tr d WHERE d.TR_NO = t.TR_NO "
                        "AND d.TR_TYPE = 'SPECIMEN' AND d.SELECT_FLAG = 'Y')"),
                  30);
        EXPECT_GT(count("SELECT COUNT(*) FROM pop_tran WHERE DEAD_FLAG = 'Y'"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM id_hospital_local"), count("SELECT COUNT(DISTINCT CODE) FROM id_hospital_local"));
    }
    EXPECT_THROW(runDemo(cl, out, err), Error);
}
