#include "main/commandline.h"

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

TEST(CommandLine, BadInputIsRefusedWithAReason)
{
    const QStringList bad[] = {
        {"--data"}, {"init"}, {"init", "extra", "--province", "50"}, {"hospitals", "import"},
        {"hospitals", "export", "x"}, {"screenshot", "main"}, {"frobnicate"}, {"--colour"}, {"upgrade", "now"},
        {"--province", "50"}, {"exchange"}, {"exchange", "dump"}, {"exchange", "dump", "a", "b"},
        {"exchange", "pack", "in.txt"}, {"exchange", "unpack", "f"},
    };
    for (const QStringList &args : bad) {
        const CommandLine cl = CommandLine::parse(args);
        EXPECT_EQ(cl.verb, Verb::Invalid) << args.join(' ').toStdString();
        EXPECT_FALSE(cl.error.isEmpty());
    }
}
