#include "core/exchange/archive.h"

#include "support/testtext.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavek;

namespace {

struct ProgramRun {
    int code;
    QString out;
    QString err;
};

ProgramRun runProgram(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral(TAVEK_PROGRAM), arguments);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

// pack writes a UTF-8 text as a locked code-page-874 file with the data
// folder's key; dump shows it again as UTF-8, value by value.
TEST(ExchangeVerbs, PackThenDumpWithTheDataFoldersKey)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(data));
    QFile conf(QDir(data).filePath(QStringLiteral("tavek.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("[exchange]\nkey=0x01020304\n");
    conf.close();

    const QString textFile = dir.filePath(QStringLiteral("in.txt"));
    QFile text(textFile);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QStringLiteral("[EXPORT_TABLE_NAME] = VIA_TR\n[RECORD_COUNT] = 1\n"
                              "TRAN_NO,TR_NO,TR_TYPE,TR_CODE,TR_NAME,SELECT_FLAG,\n"
                              "\"V1\",\"R1\",\"\",\"\",\"ปกติ 中\",\"Y\",\n")
                   .toUtf8());
    text.close();

    const QString file = dir.filePath(QStringLiteral("V07001-1003051407.Tavek10"));
    const ProgramRun pack = runProgram({QStringLiteral("exchange"), QStringLiteral("pack"), textFile, file,
                                 QStringLiteral("--data"), data});
    ASSERT_EQ(pack.code, 0) << pack.err.toStdString();
    EXPECT_TRUE(pack.out.contains(QStringLiteral("1 characters not in code page 874"))) << pack.out.toStdString();

    const QByteArray bytes = test::fileBytes(file);
    EXPECT_EQ(exchange::unpackArchive(bytes, 0x01020304),
              QByteArray("[EXPORT_TABLE_NAME] = VIA_TR\r\n[RECORD_COUNT] = 1\r\n"
                         "TRAN_NO,TR_NO,TR_TYPE,TR_CODE,TR_NAME,SELECT_FLAG,\r\n"
                         "\"V1\",\"R1\",\"\",\"\",\"\xBB\xA1\xB5\xD4 ?\",\"Y\",\r\n"));

    const ProgramRun dump = runProgram({QStringLiteral("exchange"), QStringLiteral("dump"), file, QStringLiteral("--data"), data});
    ASSERT_EQ(dump.code, 0) << dump.err.toStdString();
    EXPECT_TRUE(dump.out.contains(QStringLiteral("Section VIA_TR: 1 records"))) << dump.out.toStdString();
    EXPECT_TRUE(dump.out.contains(QStringLiteral("    TR_NAME = ปกติ ?\n"))) << dump.out.toStdString();
    EXPECT_TRUE(dump.out.contains(QStringLiteral("    SELECT_FLAG = Y\n")));

    // Without that key the file is refused with the reader's message.
    const ProgramRun foreign = runProgram({QStringLiteral("exchange"), QStringLiteral("dump"), file, QStringLiteral("--data"),
                                    dir.filePath(QStringLiteral("other"))});
    EXPECT_EQ(foreign.code, 1);
    EXPECT_TRUE(foreign.err.contains(QStringLiteral("File locked -- valid key required"))) << foreign.err.toStdString();
}

// Out of memory ends the verb with a message and exit code 1, not an abort:
// 64 MiB of empty lines (within the limit for any file) under a memory limit
// too small to hold them.
TEST(ExchangeVerbs, OutOfMemoryEndsTheVerbWithAMessage)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("P1-1003051407.Tavek10"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(exchange::packArchive(QByteArray("\r\n").repeated(32 << 20), 0x5EC7A2B4u));
    out.close();
    auto dump = [&](const QString &limit) {
        QProcess p;
        p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("ulimit -v %1; exec \"$0\" exchange dump \"$1\" --data \"$2\" >/dev/null").arg(limit),
                                       QStringLiteral(TAVEK_PROGRAM), file, dir.filePath(QStringLiteral("data"))});
        p.waitForFinished(60000);
        return ProgramRun{p.exitCode(), {}, QString::fromUtf8(p.readAllStandardError())};
    };
    const ProgramRun tight = dump(QStringLiteral("150000"));
    EXPECT_EQ(tight.code, 1);
    EXPECT_TRUE(tight.err.contains(QStringLiteral("out of memory"))) << tight.err.toStdString();
    const ProgramRun enough = dump(QStringLiteral("unlimited"));
    EXPECT_EQ(enough.code, 0) << enough.err.toStdString();
}

// pack reads its text a piece at a time: line breaks and characters cut by the
// end of a piece come out as in a text read whole, and a text far larger than
// the memory allowed is packed.
TEST(ExchangeVerbs, PackReadsTheTextPieceByPiece)
{
    QTemporaryDir dir;
    const QString textFile = dir.filePath(QStringLiteral("in.txt"));
    const QString file = dir.filePath(QStringLiteral("P1-1003051407.Tavek10"));
    auto pack = [&](const QString &limit) {
        QProcess p;
        p.start(QStringLiteral("sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("ulimit -v %1; exec \"$0\" exchange pack \"$1\" \"$2\" --data \"$3\"").arg(limit),
                 QStringLiteral(TAVEK_PROGRAM), textFile, file, dir.filePath(QStringLiteral("data"))});
        p.waitForFinished(120000);
        return ProgramRun{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                          QString::fromUtf8(p.readAllStandardError())};
    };
    auto write = [&](const QByteArray &bytes) {
        QFile f(textFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    const qsizetype piece = qsizetype(1) << 20; // as read by the program
    const QByteArray thai = QStringLiteral("ก").toUtf8(); // three bytes, 0xA1 in code page 874
    // A byte-order mark, CR LF cut between its two bytes, a Thai letter cut
    // after its first byte, lone CR and LF, a sequence cut off at the very
    // end, no break after the last line.
    QByteArray text = "\xEF\xBB\xBF" "a\rb\nc\r\n";
    text += QByteArray(piece - 1 - text.size(), 'x') + "\r\n" + "y";
    text += QByteArray(2 * piece - 1 - text.size(), 'z') + thai + "\n\n\r\r\nend" + thai.left(2);
    write(text);
    const ProgramRun run = pack(QStringLiteral("unlimited"));
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("1 characters not in code page 874"))) << run.out.toStdString();
    QByteArray expected = "a\r\nb\r\nc\r\n" + QByteArray(piece - 11, 'x') + "\r\ny";
    expected += QByteArray(piece - 3, 'z') + "\xA1\r\n\r\n\r\n\r\nend?\r\n";
    EXPECT_TRUE(exchange::unpackArchive(test::fileBytes(file), 0x5EC7A2B4u) == expected);

    // 160 MB of exchange text under 150 MB of address space, where the
    // program itself takes about 100 MB.
    QFile big(textFile);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray block;
    for (int i = 0; i < 2700000; ++i) {
        block += "\"S3531-" + QByteArray::number(10000000 + i) + "-x\",\"ก\",\"" + QByteArray::number(i % 997) +
                 "\",\"01/02/2566 10:00:00\",\r\n";
        if (block.size() > (1 << 20) || i == 2700000 - 1) {
            big.write(block);
            block.clear();
        }
    }
    big.close();
    const ProgramRun large = pack(QStringLiteral("150000"));
    EXPECT_EQ(large.code, 0) << large.err.toStdString();
    EXPECT_EQ(exchange::unpackArchive(test::fileBytes(file), 0x5EC7A2B4u).size(), big.size() - 2 * 2700000)
        << "each Thai letter one byte instead of three";
}
