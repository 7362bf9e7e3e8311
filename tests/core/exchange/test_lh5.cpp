/*
 * Round-trip tests for the LH5 coder, checked against the coder's own decoder, the lhasa library
 * and the external lha program. Each corpus text is encoded once into a shared map, and most tests
 * read their coded streams from it. Other tests build raw bit streams with BitPacker to drive the
 * decoder into blank-window copies, cut-short input, broken tables and expansion limits. Several
 * tests need the lha program on PATH.
 */
#include "corpus.h"
#include "lhapeer.h"

#include "core/exchange/lh5.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace tavek;
using namespace tavek::exchange;
using tavek::test::BitPacker;
using tavek::test::codecCorpus;

namespace {

// Our coded form of every corpus text, made once.
const std::map<std::string, QByteArray> &ourStreams()
{
    // The lambda runs once, on the first call, so every test shares one encoding of each corpus
    // text.
    static const std::map<std::string, QByteArray> streams = [] {
        std::map<std::string, QByteArray> m;
        for (const auto &c : codecCorpus())
            m[c.name] = lh5::encode(c.data).value();
        return m;
    }();
    return streams;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Succeeds only if the file opens and every byte is written; a short write counts as failure.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // An unreadable file gives an empty array, so a later comparison with non-empty corpus data
    // fails.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reports which kind of DecodeError the decode threw. If decoding succeeds, the failure is already
// recorded, and BadTable is returned only because the function must return some kind.
lh5::DecodeError::Kind decodeFailure(const QByteArray &coded, qsizetype length)
{
    try {
        lh5::decode(coded, length);
    } catch (const lh5::DecodeError &e) {
        return e.kind();
    }
    ADD_FAILURE() << "decoding succeeded";
    return lh5::DecodeError::Kind::BadTable;
}

// Fails with a setup hint when lhaProgram() finds nothing, so the lha-based tests fail instead of
// running without the peer.
void requireLha()
{
    ASSERT_FALSE(test::lhaProgram().isEmpty())
        << "the lha program of jlha-utils is not on PATH; scripts/setup.sh installs it";
}

} // namespace

TEST(Lh5, OurStreamsDecodeBackWithOurDecoder)
{
    // An empty input must encode to an empty stream, with no block header.
    EXPECT_TRUE(lh5::encode(QByteArray()).value().isEmpty());
    for (const auto &c : codecCorpus())
        EXPECT_EQ(lh5::decode(ourStreams().at(c.name), c.data.size()), c.data) << c.name;
}

TEST(Lh5, LiblhasaDecodesEveryStreamWeWrite)
{
    for (const auto &c : codecCorpus()) {
        // lhasaDecode returns no value when lhasa rejects the stream, so a missing value is
        // reported apart from wrong output.
        const std::optional<QByteArray> decoded = test::lhasaDecode(ourStreams().at(c.name), c.data.size());
        ASSERT_TRUE(decoded.has_value()) << c.name;
        EXPECT_TRUE(*decoded == c.data) << c.name;
    }
}

TEST(Lh5, LhaExtractsOurStreamsFromArchivesOfEveryHeaderLevel)
{
    requireLha();
    QTemporaryDir dir;
    // Levels 0, 1 and 2 wrap the same coded streams in each header form that lha reads.
    for (int level = 0; level <= 2; ++level) {
        const QString archive = dir.filePath(QStringLiteral("ours%1.lzh").arg(level));
        QByteArray bytes;
        for (const auto &c : codecCorpus()) {
            QByteArray member = test::lhaArchive(ourStreams().at(c.name), c.data, level, c.name);
            // Each single-member archive ends in a one-byte end mark; dropping it lets the members
            // be joined, and the zero byte appended after the loop ends the whole archive.
            member.chop(1); // the end mark goes after the last member
            bytes += member;
        }
        bytes += '\0';
        ASSERT_TRUE(writeFile(archive, bytes));
        const QString out = dir.filePath(QStringLiteral("out%1").arg(level));
        ASSERT_TRUE(QDir().mkpath(out));
        QString log;
        // The xw= option extracts into the out folder, so each member is read back by its corpus
        // name.
        test::runLha({QStringLiteral("xw=") + out, archive}, dir.path(), &log);
        for (const auto &c : codecCorpus())
            EXPECT_TRUE(readFile(QDir(out).filePath(QString::fromLatin1(c.name))) == c.data)
                << "level " << level << ", " << c.name << "\n" << log.toStdString();
    }
}

TEST(Lh5, OurDecoderReadsLhaStreamsAndOurOutputIsNoLarger)
{
    requireLha();
    QTemporaryDir dir;
    QStringList names;
    for (const auto &c : codecCorpus()) {
        ASSERT_TRUE(writeFile(dir.filePath(QString::fromLatin1(c.name)), c.data));
        names << QString::fromLatin1(c.name);
    }
    QString log;
    // lha archives the plain corpus files, and parseLhaArchive then splits peer.lzh into members
    // with method, CRC, sizes and coded bytes.
    test::runLha(QStringList{QStringLiteral("a"), QStringLiteral("peer.lzh")} + names, dir.path(), &log);
    const auto members = test::parseLhaArchive(readFile(dir.filePath(QStringLiteral("peer.lzh"))));
    ASSERT_TRUE(members.has_value()) << log.toStdString();

    QStringList coded;
    for (const test::LhaMember &m : *members) {
        const auto it = std::find_if(codecCorpus().begin(), codecCorpus().end(),
                                     [&m](const auto &c) { return m.name == c.name; });
        ASSERT_NE(it, codecCorpus().end()) << m.name.constData();
        // Only lh5-coded members are compared; stored members hold no LH5 stream.
        if (m.method != "-lh5-") // stored: lha found it incompressible
            continue;
        coded << QString::fromLatin1(m.name);
        EXPECT_TRUE(lh5::decode(m.coded, m.originalSize) == it->data) << it->name;
        // Checks lhaCrc16 of the plain text against the CRC that lha wrote in the member header.
        EXPECT_EQ(test::lhaCrc16(it->data), m.crc) << it->name;
        // Our encoder must compress as well: at most 2% larger than lha.
        const qsizetype ours = ourStreams().at(it->name).size();
        // Allows 2% plus 16 bytes: if lha's stream is 1,000 bytes, ours may be up to 1,036.
        EXPECT_LE(double(ours), double(m.coded.size()) * 1.02 + 16)
            << it->name << ": ours " << ours << " bytes, lha " << m.coded.size();
    }
    // These texts must have been coded by lha, so the size check above surely covers them.
    for (const char *name : {"repeated-byte", "no-repeats", "match-256", "thai-cp874", "exchange-10mb", "pap-export"})
        EXPECT_TRUE(coded.contains(QLatin1StringView(name))) << name << " was not coded by lha\n"
                                                             << log.toStdString();
}

TEST(Lh5, LiteralsFillTheFirstBlockToItsLimit)
{
    // So that the round trips above cross full blocks and segments.
    for (const char *name : {"literals-65535", "literals-65536", "literals-262140", "literals-262141"}) {
        const QByteArray &coded = ourStreams().at(name);
        ASSERT_GE(coded.size(), 2) << name;
        // The first two bytes, read big-endian, hold the first block's symbol count. Texts of only
        // literals take one symbol per byte, so the first block reaches kMaxBlockSymbols.
        EXPECT_EQ(int(quint8(coded[0])) << 8 | quint8(coded[1]), lh5::kMaxBlockSymbols) << name;
    }
}

TEST(Lh5, ParseUsesTheLongestMatchAndTheWholeWindowButNoMore)
{
    // parse turns a text into tokens; a length of 0 marks a literal, and any other length marks a
    // copy from distance bytes back.
    auto tokensOf = [](const char *name) { return lh5::parse(test::corpusText(name)); };
    // True when some token copies at least length bytes from exactly distance back.
    auto has = [](const std::vector<lh5::Token> &tokens, int length, int distance) {
        return std::any_of(tokens.begin(), tokens.end(), [&](const lh5::Token &t) {
            return t.length >= length && t.distance == distance;
        });
    };
    EXPECT_TRUE(has(tokensOf("match-256"), 256, 300));
    EXPECT_TRUE(has(tokensOf("distance-8191"), 40, 8191));
    EXPECT_TRUE(has(tokensOf("repeated-byte"), 256, 1));
    // A text with no repeats must come out as literals only.
    for (const auto &t : tokensOf("no-repeats"))
        ASSERT_EQ(t.length, 0);

    // One byte farther and the earlier copy is out of reach.
    const QByteArray mark = test::randomBytes(40, 9);
    // The second mark starts 8,192 bytes after the first, one byte more than the distance-8191
    // text above reaches, so no token may copy from it.
    const QByteArray data = mark + test::randomBytes(8192 - 40, 10) + mark;
    for (const auto &t : lh5::parse(data))
        EXPECT_LE(t.distance, lh5::kMaxDistance);

    // Replaying the tokens gives the data back.
    for (const auto &c : codecCorpus()) {
        QByteArray replay;
        for (const auto &t : lh5::parse(c.data)) {
            if (t.length == 0) {
                replay += char(t.literal);
                continue;
            }
            // Every copy must lie within kMinMatch..kMaxMatch, the lengths the coder can write.
            ASSERT_GE(t.length, lh5::kMinMatch);
            ASSERT_LE(t.length, lh5::kMaxMatch);
            ASSERT_LE(qsizetype(t.distance), replay.size()) << c.name << ": a copy from before the start";
            // Copying byte by byte handles overlapping copies: distance 1 with length 256 repeats
            // the last byte 256 times.
            for (int k = 0; k < t.length; ++k)
                replay += replay[replay.size() - t.distance];
        }
        EXPECT_TRUE(replay == c.data) << c.name;
    }
}

TEST(Lh5, WindowStartsFilledWithBlanksAsInLiblhasa)
{
    // One block of one symbol, all tables in their one-symbol form: a copy of
    // three bytes from one byte back, before anything was written.
    BitPacker b;
    // After the 16-bit count of one symbol, each table is given as a zero count and one fixed
    // symbol. Character symbol 256 is the shortest LH5 copy, three bytes, and position 0 reaches
    // one byte back.
    b.put(16, 1).put(5, 0).put(5, 0).put(9, 0).put(9, 256).put(4, 0).put(4, 0);
    // Nothing has been written yet, so the copy reads the window's starting fill, which must be
    // blanks as lhasa assumes.
    EXPECT_EQ(lh5::decode(b.bytes(), 3), QByteArray("   "));
    EXPECT_EQ(test::lhasaDecode(b.bytes(), 3).value_or("lhasa failed"), QByteArray("   "));
}

TEST(Lh5, EveryCutShortStreamStopsAsEndedInput)
{
    const QByteArray text = test::corpusText("thai-cp874").left(5000) + test::randomBytes(200, 11);
    const QByteArray coded = lh5::encode(text).value();
    // Every prefix, the empty one included, must fail as ended input, never as a bad table or with
    // wrong output.
    for (qsizetype n = 0; n < coded.size(); ++n)
        ASSERT_EQ(decodeFailure(coded.left(n), text.size()), lh5::DecodeError::Kind::InputEnded) << n;
    // More output than the stream holds.
    EXPECT_EQ(decodeFailure(coded, text.size() + 1), lh5::DecodeError::Kind::InputEnded);
    // A request for 1 GiB of output from a short stream must also end as InputEnded.
    EXPECT_EQ(decodeFailure(coded, qsizetype(1) << 30), lh5::DecodeError::Kind::InputEnded);
}

TEST(Lh5, TablesThatCannotBeBuiltAreRefused)
{
    // Each stream starts a block of one symbol and goes wrong in its tables;
    // zero bytes after it keep the input from ending first.
    auto withTail = [](BitPacker &b) { return b.bytes() + QByteArray(16, '\0'); };
    // Each builder starts one block of one symbol. singleT adds a one-symbol code-length table
    // with the given symbol, and singleC also adds a one-symbol character table.
    auto start = [] { return BitPacker().put(16, 1); };
    auto singleT = [&](unsigned sym) { return start().put(5, 0).put(5, sym); };
    auto singleC = [&](unsigned sym) { return singleT(0).put(9, 0).put(9, sym); };
    struct Case {
        const char *what;
        BitPacker bits;
    };
    Case cases[] = {
        {"more code-length codes than 19", start().put(5, 20)},
        {"code lengths 1, 2, 3: an incomplete code", start().put(5, 3).put(3, 1).put(3, 2).put(3, 3).put(2, 0)},
        {"code lengths 1, 1, 1: an oversubscribed code", start().put(5, 3).put(3, 1).put(3, 1).put(3, 1).put(2, 0)},
        {"a code length of 17", start().put(5, 1).put(3, 7).put(10, 0x3FF).put(1, 0)},
        {"one code-length code beyond 18", singleT(19)},
        {"511 character codes", singleT(3).put(9, 511)},
        {"a run of zeros past the last character code", singleT(2).put(9, 510).put(9, 511)},
        {"one character code beyond 509", singleC(510)},
        {"15 position codes", singleC(65).put(4, 15)},
        {"one position code beyond 13", singleC(256).put(4, 0).put(4, 14)},
    };
    // An output length of 10 is enough; each case must fail while its tables are read.
    for (Case &c : cases)
        EXPECT_EQ(decodeFailure(withTail(c.bits), 10), lh5::DecodeError::Kind::BadTable) << c.what;
}

TEST(Lh5, TheLimitCountsOnlyTheCodedBytesTheDecoderTakes)
{
    // Blocks of 65,536 copies of 256 bytes, tables in their one-symbol form:
    // 52 bits give 16 MiB.
    BitPacker b;
    for (int block = 0; block < 2; ++block)
        b.put(16, 0).put(5, 0).put(5, 0).put(9, 0).put(9, 509).put(4, 0).put(4, 0);
    const QByteArray bomb = b.bytes();
    const lh5::ExpansionLimit limit{100, 4096};
    struct Case {
        const char *what;
        QByteArray coded;
    };
    const Case cases[] = {
        {"the bare stream", bomb},
        // Bytes after the stream, which the decoder never takes, do not raise it.
        {"padded with 1 MiB of random bytes", bomb + test::randomBytes(1 << 20, 5)},
        {"padded with 1 MiB of zeros", bomb + QByteArray(1 << 20, '\0')},
    };
    for (const Case &c : cases) {
        try {
            // Asks for the full 32 MiB, so only the limit can stop the decode.
            lh5::decode(c.coded, qsizetype(32) << 20, &limit);
            ADD_FAILURE() << c.what << ": decoded";
        } catch (const lh5::DecodeError &e) {
            EXPECT_EQ(e.kind(), lh5::DecodeError::Kind::TooMuchText) << c.what;
        }
    }
    // Within the floor the same stream decodes.
    EXPECT_EQ(lh5::decode(bomb, 4096, &limit), QByteArray(4096, ' '));
    // Real text stays far below the limit, and a piecewise input gives the same.
    const QByteArray text = test::corpusText("thai-cp874");
    const QByteArray coded = lh5::encode(text).value();
    // A floor of 0 leaves only the first figure, and a real text still stays under it.
    const lh5::ExpansionLimit strict{100, 0};
    EXPECT_EQ(lh5::decode(coded, text.size(), &strict), text);
    qsizetype at = 0;
    // Hands out the coded stream three bytes at a time and then empty views. The limit counts the
    // bytes taken, so the result must match the whole-buffer decode.
    const lh5::CodedInput byThrees = [&]() -> QByteArrayView {
        const qsizetype n = std::min<qsizetype>(3, coded.size() - at);
        at += n;
        return QByteArrayView(coded).sliced(at - n, n);
    };
    EXPECT_EQ(lh5::decode(byThrees, text.size(), &strict), text);
}

// The encoder holds one chunk of its input at a time; how the input is cut
// into pieces does not change the coded form.
TEST(Lh5, CodingPieceByPieceGivesTheSameStream)
{
    // 3 MiB of exchange text, 300,000 random bytes and the Thai text, so the encoder meets both
    // compressible and incompressible input.
    const QByteArray text = test::corpusText("exchange-10mb").left(3 << 20) + test::randomBytes(300000, 9) +
                           test::corpusText("thai-cp874");
    const QByteArray whole = lh5::encode(text).value();
    for (const qsizetype piece : {qsizetype(1), qsizetype(4093), qsizetype(1) << 20, (qsizetype(1) << 20) + 1023}) {
        lh5::Encoder encoder;
        QByteArray coded;
        // Single bytes only over the first 100 kB: the rest in larger pieces.
        for (qsizetype at = 0; at < text.size();) {
            // Pieces of the chosen size are used only before 100,000 bytes; after that each piece
            // is at least 65,536 bytes. For piece 1 this gives 100,000 one-byte adds, then
            // 65,536-byte pieces.
            const qsizetype n = std::min(at < 100000 ? piece : std::max<qsizetype>(piece, 65536), text.size() - at);
            ASSERT_TRUE(encoder.add(QByteArrayView(text).sliced(at, n)));
            // take() drains the output produced so far, so the stream is gathered as it grows.
            coded += encoder.take();
            at += n;
        }
        ASSERT_TRUE(encoder.finish());
        coded += encoder.take();
        // codedSize must equal the total of all bytes handed out by take().
        EXPECT_EQ(encoder.codedSize(), coded.size());
        EXPECT_TRUE(coded == whole) << "pieces of " << piece;
    }
    // Giving up as soon as the output passes its bound.
    lh5::Encoder bounded(1000);
    EXPECT_FALSE(bounded.add(test::randomBytes(3 << 20, 3)));
}
