#include "corpus.h"
#include "lhapeer.h"

#include "core/exchange/archive.h"
#include "core/exchange/lh5.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <utility>

using namespace tavek;
using namespace tavek::exchange;

namespace {

constexpr quint32 kTestKey = 0xA1B2C3D4; // key bytes D4 C3 B2 A1

quint32 le32(const QByteArray &b, int at)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(quint8(b[at + i])) << (8 * i);
    return v;
}

QByteArray le32Bytes(quint32 v)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b += char(v >> (8 * i));
    return b;
}

QByteArray xorKey(QByteArray bytes, quint32 key)
{
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ char(key >> (8 * (i % 4))));
    return bytes;
}

// A header written by hand.
QByteArray header(const char *method, qint32 length, quint32 checksum, quint32 lock, char kind = 0)
{
    return QByteArray("SPIS\x1A", 5) + QByteArray(method, 3) + le32Bytes(quint32(length)) + QByteArray(1, kind) +
           le32Bytes(checksum) + le32Bytes(lock);
}

quint32 byteSum(const QByteArray &b)
{
    quint32 s = 0;
    for (const char c : b)
        s += quint8(c);
    return s;
}

QString readFailure(const QByteArray &file, quint32 key)
{
    try {
        unpackArchive(file, key);
    } catch (const ArchiveError &e) {
        return e.message();
    }
    return QStringLiteral("(read without error)");
}

const QByteArray kText = QByteArray("[EXPORT_TABLE_NAME] = PAP_TR\r\n[RECORD_COUNT] = 0\r\n").repeated(20);

} // namespace

TEST(Archive, ShortTextIsStoredLockedBehindTheHeader)
{
    const QByteArray file = packArchive("ABC\r\n", kTestKey);
    EXPECT_EQ(file.toHex(' '), QByteArray("53 50 49 53 1a" // "SPIS" 0x1A
                                          " 4e 4f 4e"      // "NON"
                                          " 05 00 00 00"   // five bytes of text
                                          " 00"            // one stream
                                          " b1 c4 b2 a1"   // byte sum 0xDD plus the key
                                          " 02 00 00 00"   // locked
                                          " 95 81 f1 ac de" // A^D4 B^C3 C^B2 CR^A1 LF^D4
                                          ));
    EXPECT_EQ(unpackArchive(file, kTestKey), QByteArray("ABC\r\n"));
}

TEST(Archive, LongerTextIsCodedThenLockedFromTheFirstPayloadByte)
{
    const QByteArray file = packArchive(kText, kTestKey);
    EXPECT_EQ(file.left(8), QByteArray("SPIS\x1ALH5"));
    EXPECT_EQ(le32(file, 8), quint32(kText.size()));
    EXPECT_EQ(file[12], 0);
    EXPECT_EQ(le32(file, 13), byteSum(kText) + kTestKey);
    EXPECT_EQ(le32(file, 17), 2u);
    EXPECT_LT(file.size(), kText.size());
    const QByteArray payload = xorKey(file.mid(kArchiveHeaderSize), kTestKey);
    EXPECT_EQ(test::lhasaDecode(payload, kText.size()).value_or("lhasa failed"), kText);
    EXPECT_EQ(unpackArchive(file, kTestKey), kText);
}

TEST(Archive, ChecksumAndKeyAddWithWrapAround)
{
    const QByteArray text(20, char(0xFF));
    const QByteArray file = packArchive(text, 0xFFFFFFF0u);
    EXPECT_EQ(le32(file, 13), 20u * 255u - 16u);
    EXPECT_EQ(unpackArchive(file, 0xFFFFFFF0u), text);
}

TEST(Archive, TextIsStoredWhenCodingWouldNotSaveTheHeadersSize)
{
    struct Case {
        const char *what;
        QByteArray text;
        const char *method;
    };
    const Case cases[] = {
        {"20 bytes", QByteArray(20, 'a'), "NON"},
        {"21 bytes, coded into more than 0 bytes", QByteArray(21, 'a'), "NON"},
        {"random bytes", test::randomBytes(5000, 3), "NON"},
        {"empty", QByteArray(), "NON"},
        {"compressible", kText, "LH5"},
    };
    for (const Case &c : cases) {
        const QByteArray file = packArchive(c.text, kTestKey);
        EXPECT_EQ(file.mid(5, 3), QByteArray(c.method)) << c.what;
        if (QByteArray(c.method) == "NON") {
            EXPECT_EQ(file.size(), kArchiveHeaderSize + c.text.size()) << c.what;
            EXPECT_EQ(xorKey(file.mid(kArchiveHeaderSize), kTestKey), c.text) << c.what;
        }
        if (file.size() > kArchiveHeaderSize) { // 21 bytes or fewer read as plain text
            EXPECT_EQ(unpackArchive(file, kTestKey), c.text) << c.what;
        }
    }
}

TEST(Archive, KeyZeroLeavesThePayloadUnlocked)
{
    const QByteArray file = packArchive(QByteArray("0123456789012345678901234"), 0);
    EXPECT_EQ(le32(file, 17), 0u);
    EXPECT_EQ(file.mid(kArchiveHeaderSize), QByteArray("0123456789012345678901234"));
}

TEST(Archive, FilesWithoutTheContainerAreReadAsTheyAre)
{
    const QByteArray plain = "[EXPORT_TABLE_NAME] = PAP_TR\r\n[RECORD_COUNT] = 0\r\nTRAN_NO,\r\n";
    ArchiveInfo info;
    EXPECT_EQ(unpackArchive(plain, kTestKey, &info), plain);
    EXPECT_FALSE(info.container);
    // A bare header of 21 bytes is no container either.
    const QByteArray bare = header("NON", 0, 0, 2);
    EXPECT_EQ(unpackArchive(bare, kTestKey), bare);
    // A stored text with checksum 0 is taken unchecked.
    EXPECT_EQ(unpackArchive(header("NON", 3, 0, 0) + "abc", 0), QByteArray("abc"));
}

TEST(Archive, ReaderRefusesDamagedAndForeignFiles)
{
    const QByteArray locked = packArchive(kText, kTestKey);
    const QByteArray unlocked = packArchive(kText, 0);
    const QByteArray storedText = "a text stored as it is, 40 bytes long...";
    QByteArray lockedStored = header("NON", qint32(storedText.size()), byteSum(storedText) + kTestKey, 2) +
                              xorKey(storedText, kTestKey);
    const QByteArray sectionText = "[EXPORT_TABLE_NAME] = PAP_TR\r\n[RECORD_COUNT] = 0\r\nTRAN_NO,TR_NO,\r\n";
    const QByteArray lockedSection = header("NON", qint32(sectionText.size()), byteSum(sectionText) + kTestKey, 2) +
                                     xorKey(sectionText, kTestKey);
    QByteArray unlockedStored = header("NON", qint32(storedText.size()), byteSum(storedText), 0) + storedText;
    // One block whose code-length table has lengths 1, 2, 3: no complete code.
    const QByteArray badTable = test::BitPacker().put(16, 1).put(5, 3).put(3, 1).put(3, 2).put(3, 3).put(2, 0).bytes() +
                                QByteArray(8, '\0');

    auto with = [](QByteArray b, int at, QByteArray bytes) { return b.replace(at, bytes.size(), bytes); };
    auto flipped = [](QByteArray b, int at) {
        b[at] = char(b[at] ^ 0x40);
        return b;
    };
    const QString locks = QStringLiteral("File locked -- valid key required");
    const QString truncated = QStringLiteral("Compressed data ends before the stated length -- file is truncated");
    struct Case {
        const char *what;
        QByteArray file;
        quint32 key;
        QString message;
    };
    const Case cases[] = {
        {"a multi-file archive", with(locked, 12, "\x01"), kTestKey,
         QStringLiteral("Expand can't handle caMulti archive type in compressed header")},
        {"an unknown method", with(locked, 5, "ZIP"), kTestKey,
         QStringLiteral("Unrecognized compression method: \"ZIP\" in header")},
        {"a method never written", with(locked, 5, "RLE"), kTestKey,
         QStringLiteral("Compression method \"RLE\" is not supported")},
        {"a locked file read without a key", locked, 0, locks},
        {"another key, coded", locked, 0x12345678, locks},
        {"another key, stored", lockedStored, 0x12345678, locks},
        {"altered stored text, unlocked", flipped(unlockedStored, 30), 0,
         QStringLiteral("Bad checksum during expansion -- data may be invalid")},
        {"altered stored text, locked", flipped(lockedStored, 30), kTestKey, locks},
        {"bad decode table, unlocked", header("LH5", 10, 0, 0) + badTable, 0,
         QStringLiteral("Bad decode table in archive!")},
        {"bad decode table, locked", header("LH5", 10, 0, 2) + xorKey(badTable, kTestKey), kTestKey, locks},
        {"coded text cut short, unlocked", unlocked.left(unlocked.size() - 5), 0, truncated},
        // With the right key the text starts as every exchange text does: the
        // fault is damage, and the message says so instead of blaming the key.
        {"coded text cut short, locked, right key", locked.left(locked.size() - 5), kTestKey, truncated},
        {"coded text cut short, locked, another key", locked.left(locked.size() - 5), 0x12345678, locks},
        {"altered section text, locked, right key", flipped(lockedSection, 60), kTestKey,
         QStringLiteral("Bad checksum during expansion -- data may be invalid")},
        {"stored text cut short", lockedStored.chopped(1), kTestKey,
         QStringLiteral("Stored data ends before the stated length -- file is truncated")},
        {"a negative length", with(unlocked, 8, le32Bytes(0x80000000u)), 0,
         QStringLiteral("Bad text length -2147483648 in compressed header -- file is damaged")},
        {"a length beyond 1 GiB", with(unlocked, 8, le32Bytes(0x40000001u)), 0,
         QStringLiteral("Bad text length 1073741825 in compressed header -- file is damaged")},
        // More text than 100 bytes per coded byte (and over 64 MiB): a bomb,
        // refused before anything is decoded.
        {"a length of 1 GiB over a short payload", with(unlocked, 8, le32Bytes(0x40000000u)), 0,
         QStringLiteral("The header states 1073741824 bytes of text from %1 bytes of coded data, more than 67108864 "
                        "bytes, which no exchange file needs -- file refused")
             .arg(unlocked.size() - kArchiveHeaderSize)},
        {"64 MiB and one byte over a short payload", with(unlocked, 8, le32Bytes((64u << 20) + 1)), 0,
         QStringLiteral("The header states 67108865 bytes of text from %1 bytes of coded data, more than 67108864 "
                        "bytes, which no exchange file needs -- file refused")
             .arg(unlocked.size() - kArchiveHeaderSize)},
        {"64 MiB over a short payload, within the floor", with(unlocked, 8, le32Bytes(64u << 20)), 0, truncated},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readFailure(c.file, c.key), c.message) << c.what;
    // The untouched files read back.
    EXPECT_EQ(unpackArchive(lockedStored, kTestKey), storedText);
    EXPECT_EQ(unpackArchive(unlockedStored, 0), storedText);
}

// Bytes after the coded stream neither count towards the limit of text per
// coded byte nor disturb the reading: a bomb padded to look large enough is
// refused while decoding, an honest file with bytes after it reads back.
TEST(Archive, PaddingAfterTheCodedStreamIsNeverCredited)
{
    // Five blocks of 65,536 copies of 256 blanks each (80 MiB) in 33 bytes.
    test::BitPacker b;
    for (int block = 0; block < 5; ++block)
        b.put(16, 0).put(5, 0).put(5, 0).put(9, 0).put(9, 509).put(4, 0).put(4, 0);
    const QByteArray padding = test::randomBytes(1 << 20, 7);
    const qint32 length = 80 << 20;
    // The payload is large enough for the stated length: only decoding shows the bomb.
    ASSERT_LE(length, textLimitFor(b.bytes().size() + padding.size()));
    const quint32 blanks = quint32(length) * quint32(' ');
    const QString refused = QStringLiteral("The coded data gives more than 100 bytes of text per coded byte "
                                           "(beyond the first 67108864 bytes), which no exchange file needs "
                                           "-- file refused");
    const QByteArray padded = header("LH5", length, blanks, 0) + b.bytes() + padding;
    const QByteArray paddedLocked =
        header("LH5", length, blanks + kTestKey, 2) + xorKey(b.bytes() + padding, kTestKey);
    const QByteArray honest = packArchive(kText, kTestKey);
    QTemporaryDir dir;
    auto onDisk = [&dir](const char *name, const QByteArray &bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    auto loadFailure = [](const QString &path, quint32 key) {
        try {
            loadArchiveText(path, key);
        } catch (const ArchiveError &e) {
            return e.message();
        }
        return QStringLiteral("(read without error)");
    };
    EXPECT_EQ(readFailure(padded, 0), refused);
    EXPECT_EQ(readFailure(paddedLocked, kTestKey), refused);
    EXPECT_EQ(loadFailure(onDisk("padded", padded), 0), refused);
    EXPECT_EQ(loadFailure(onDisk("padded-locked", paddedLocked), kTestKey), refused);
    for (const QByteArray &tail : {padding, QByteArray(1 << 20, '\0')}) {
        EXPECT_EQ(unpackArchive(honest + tail, kTestKey), kText);
        EXPECT_EQ(loadArchiveText(onDisk("honest", honest + tail), kTestKey), kText);
    }
    // Zeros without the container are no text: refused, naming the first of
    // them; a plain text, and a bare header, read as they are.
    EXPECT_EQ(loadFailure(onDisk("zeros", kText + QByteArray(64 << 20, '\0')), kTestKey),
              QStringLiteral("Byte %1 is zero: the file is neither an exchange file nor a text -- file refused")
                  .arg(kText.size()));
    EXPECT_EQ(loadArchiveText(onDisk("plain", kText.repeated(3)), kTestKey), kText.repeated(3));
    EXPECT_EQ(loadArchiveText(onDisk("header only", header("NON", 0, 0, 2)), kTestKey), header("NON", 0, 0, 2));
}

// A text written piece by piece makes the same file as the text packed whole,
// also when coding does not pay and the text is given again to be stored.
TEST(Archive, ATextWrittenPieceByPieceMakesTheFileOfTheWholeText)
{
    struct Case {
        const char *what;
        QByteArray text;
    };
    const Case cases[] = {
        {"exchange text, coded", test::corpusText("exchange-10mb").left(3 << 20)},
        {"random bytes, stored", test::randomBytes(200000, 4)},
        {"20 bytes, stored", QByteArray(20, 'a')},
        {"21 bytes, stored", QByteArray(21, 'a')},
        {"64 bytes, coded", QByteArray(64, 'a')},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.Tavek10"));
    for (const Case &c : cases)
        for (const quint32 key : {kTestKey, 0u}) {
            int calls = 0;
            writeArchive(path, key, [&](const TextSink &add) {
                ++calls;
                for (qsizetype at = 0; at < c.text.size(); at += 70001)
                    add(QByteArrayView(c.text).sliced(at, std::min<qsizetype>(70001, c.text.size() - at)));
            });
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray file = f.readAll();
            EXPECT_TRUE(file == packArchive(c.text, key)) << c.what << ", key " << key;
            EXPECT_EQ(calls, file.mid(5, 3) == "NON" ? 2 : 1) << c.what;
        }
    // A text that changes between the two readings is refused, the file left as it was.
    writeArchive(path, 0, [](const TextSink &add) { add("first"); });
    int calls = 0;
    EXPECT_THROW(writeArchive(path, 0,
                              [&](const TextSink &add) { add(test::randomBytes(++calls == 1 ? 40 : 41, 1)); }),
                 Error);
    EXPECT_EQ(LoadListFromArchive(path, 0), QList<QByteArray>{"first"});
}

TEST(Archive, LinesBreakAtCrLfOrAloneCrOrLfAndAreWrittenWithCrLf)
{
    const std::pair<QByteArray, QList<QByteArray>> cases[] = {
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"\n\n", {"", ""}},
        {"\r\r\n", {"", ""}},
        {"a\rb\nc\r", {"a", "b", "c"}},
        {"x\n\ry\r\n\nz", {"x", "", "y", "", "z"}},
        {"", {}},
    };
    for (const auto &[text, lines] : cases) {
        EXPECT_EQ(splitLines(text), lines) << text.toStdString();
        // The reader that walks a text without copying it gives the same lines.
        LineReader reader(text);
        QList<QByteArray> read;
        QByteArrayView line;
        while (reader.next(line))
            read.append(line.toByteArray());
        EXPECT_EQ(read, lines) << text.toStdString();
    }
    EXPECT_EQ(joinLines({"a", "", "b"}), QByteArray("a\r\n\r\nb\r\n"));
}

TEST(Archive, FilesRoundTripAndAFailedWriteLeavesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("P07001-1003051407.Tavek10"));
    const QList<QByteArray> lines = splitLines(kText);
    SaveListToArchive(lines, path, kTestKey);
    EXPECT_EQ(LoadListFromArchive(path, kTestKey), lines);

    const QString missing = dir.filePath(QStringLiteral("no-such-folder/x.Tavek10"));
    try {
        SaveListToArchive(lines, missing, kTestKey);
        ADD_FAILURE() << "written into a missing folder";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(missing)));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("P07001-1003051407.Tavek10")});
}

// Devices, pipes and folders are neither read nor replaced: /dev/zero would be
// read without end, and writing "to" /dev/full once replaced the device node.
TEST(Archive, OnlyRegularFilesAreReadOrWritten)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QList<QByteArray> lines = splitLines(kText);
    for (const QString &path : {QStringLiteral("/dev/zero"), fifo, dir.path()}) {
        EXPECT_THROW(LoadListFromArchive(path, kTestKey), Error) << path.toStdString();
    }
    for (const QString &path : {QStringLiteral("/dev/null"), fifo, dir.path()}) {
        try {
            SaveListToArchive(lines, path, kTestKey);
            ADD_FAILURE() << "wrote to " << path.toStdString();
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path))) << e.message().toStdString();
        }
    }
    EXPECT_FALSE(QFileInfo(fifo).isFile());
}

// A full disk is named as such (it was "Unknown error"), and no part of the
// file is left. Needs a small file system of its own: skipped where mounting
// one is not allowed.
TEST(Archive, AFullDiskIsNamedAndLeavesNothing)
{
    QTemporaryDir dir;
    const QByteArray point = QFile::encodeName(dir.path());
    if (mount("tmpfs", point.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    QList<QByteArray> lines;
    for (int i = 0; i < 20000; ++i) // about 1 MB that hardly compresses
        lines << test::randomBytes(40, quint32(i)).toHex();
    const QString path = dir.filePath(QStringLiteral("P1-1003051407.Tavek10"));
    QString message;
    try {
        SaveListToArchive(lines, path, kTestKey);
    } catch (const Error &e) {
        message = e.message();
    }
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    umount2(point.constData(), MNT_DETACH);
    EXPECT_TRUE(message.contains(QStringLiteral("ดิสก์เต็ม"))) << message.toStdString();
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

// Parts handed to the writer are coded on its thread in their order, between
// bytes handed as they are; a writer given up before finish(), or whose part
// fails on the coder's thread, names no file and leaves an earlier one.
TEST(Archive, AWriterCodesItsPartsInOrderAndNamesTheFileOnlyWhenFinished)
{
    const QByteArray text = test::corpusText("exchange-10mb").left(3 << 20);
    const qsizetype third = text.size() / 3;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.Tavek10"));
    {
        ArchiveWriter writer(path, kTestKey);
        writer.add(QByteArrayView(text).first(third));
        writer.add([&](const TextSink &add) {
            for (qsizetype at = third; at < 2 * third; at += 4096)
                add(QByteArrayView(text).sliced(at, std::min<qsizetype>(4096, 2 * third - at)));
        });
        writer.add(QByteArrayView(text).sliced(2 * third));
        EXPECT_FALSE(QFileInfo::exists(path));
        writer.finish([](const TextSink &) { FAIL() << "coded text is not handed again"; });
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll() == packArchive(text, kTestKey));
    f.close();

    const QList<QByteArray> earlier = LoadListFromArchive(path, kTestKey);
    {
        ArchiveWriter abandoned(path, kTestKey);
        abandoned.add(QByteArrayView(text).first(third));
        abandoned.add([&](const TextSink &add) { add(QByteArrayView(text).sliced(third)); });
    }
    {
        ArchiveWriter failing(path, kTestKey);
        failing.add([](const TextSink &add) {
            add("a start");
            throw Error(QStringLiteral("part failed"));
        });
        QString message;
        try {
            for (int i = 0; i < 100; ++i) // the failure shows at a later call at the latest
                failing.add(QByteArrayView(text).first(1 << 20));
            failing.finish([](const TextSink &) {});
        } catch (const Error &e) {
            message = e.message();
        }
        EXPECT_EQ(message, QStringLiteral("part failed"));
    }
    EXPECT_EQ(LoadListFromArchive(path, kTestKey), earlier);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("x.Tavek10")});
}
