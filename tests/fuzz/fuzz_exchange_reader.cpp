// libFuzzer target for everything the import does with an exchange file
// before the merge: the file read from disk as the import reads it (with the
// shared key and without a key), the container in memory, the -lh5- decoder on
// raw data under a limit of text per coded byte, and every section into its
// transfer table. The input is also taken as a text, packed into a file by the
// writer and read back: it must come back unchanged and goes through the same
// reading. Any input must end in a result or an Error: no crash, no hang, no
// allocation beyond the fuzzer's memory limit (scripts/fuzz.sh sets it).

#include "core/app/settings.h"
#include "core/exchange/archive.h"
#include "core/exchange/exim.h"
#include "core/exchange/lh5.h"
#include "core/exchange/sections.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

using namespace tavek;
using namespace tavek::exchange;

namespace {

// Keep a single input from asking for more than the fuzzer's memory and time:
// the longest text stated, and the text always allowed before the limit of
// text per coded byte applies, small enough for an input of a few kilobytes
// padded after its coded stream to be refused by that limit.
constexpr qint64 kMaxFuzzTextLength = qint64(16) << 20;
constexpr qint64 kFuzzMinTextLimit = qint64(64) << 10;

void readSections(const QByteArray &text)
{
    for (const SectionLayout &layout : sectionLayouts()) {
        TransferTable table(layout);
        try {
            ExStrSToDs(collectSectionLines(QByteArrayView(text), QByteArrayView(layout.name)), table);
        } catch (const Error &) {
        }
    }
}

// A file of this process's own, in memory where the system offers it.
QString scratchFile(const char *name)
{
    const QString folder = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("tavek-fuzz-%1-%2").arg(getpid()).arg(QLatin1StringView(name)));
}

void readFile(const QString &path, quint32 key)
{
    try {
        readSections(loadArchiveText(path, key, nullptr, kMaxFuzzTextLength, kFuzzMinTextLimit));
    } catch (const Error &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString input = scratchFile("input.Tavek10");
    static const QString packed = scratchFile("packed.Tavek10");
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const quint32 sharedKey = kScrambleKey.defaultValue;

    // The file as the import reads it: from disk, the payload piece by piece.
    {
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes.data(), bytes.size()) != bytes.size())
            __builtin_trap();
    }
    for (const quint32 key : {sharedKey, 0u})
        readFile(input, key);
    for (const quint32 key : {sharedKey, 0u}) {
        try {
            readSections(unpackArchive(bytes, key, nullptr, kMaxFuzzTextLength, kFuzzMinTextLimit));
        } catch (const Error &) {
        }
    }

    // Raw -lh5- data under a limit low enough for an input of a few
    // kilobytes to pass it.
    if (size >= 2) {
        const qsizetype length = qsizetype(data[0] | data[1] << 8) * 64;
        const lh5::ExpansionLimit limit{kMaxExpansion, kFuzzMinTextLimit};
        try {
            lh5::decode(bytes.sliced(2), length, &limit);
        } catch (const lh5::DecodeError &) {
        }
    }

    // Coded and decoded whole, whether or not coding pays.
    const std::optional<QByteArray> coded = lh5::encode(bytes);
    if (!coded || lh5::decode(*coded, bytes.size()) != bytes)
        __builtin_trap();

    // The input as a text: written in pieces whose size the input chooses,
    // read back whole (a text of no bytes makes a bare header, which reads as
    // plain text: nothing to compare).
    const qsizetype piece = size > 0 ? 1 + data[0] * 97 : 1;
    try {
        writeArchive(packed, sharedKey, [&](const TextSink &add) {
            for (qsizetype at = 0; at < bytes.size(); at += piece)
                add(bytes.sliced(at, std::min(piece, bytes.size() - at)));
        });
    } catch (const Error &) {
        __builtin_trap(); // any text fits
    }
    if (size > 0) {
        const QByteArray back = loadArchiveText(packed, sharedKey);
        if (back != bytes)
            __builtin_trap();
        readSections(back);
    }
    return 0;
}
