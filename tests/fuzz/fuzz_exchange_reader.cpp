// libFuzzer target for everything that reads an exchange file: the container
// (with the shared key and without a key), the -lh5- decoder on raw data, the
// line split and every section into its transfer table. Any input must end
// in a result or an Error: no crash, no hang, no unbounded allocation. The
// input also goes through the encoder, which must give it back unchanged.

#include "core/app/settings.h"
#include "core/exchange/archive.h"
#include "core/exchange/exim.h"
#include "core/exchange/lh5.h"
#include "core/exchange/sections.h"

#include <cstddef>
#include <cstdint>

using namespace tavek;
using namespace tavek::exchange;

namespace {

// Keeps a single input from asking for more than the fuzzer's memory limit.
constexpr qint64 kMaxFuzzTextLength = qint64(16) << 20;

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const quint32 key : {kScrambleKey.defaultValue, 0u}) {
        try {
            readSections(unpackArchive(bytes, key, nullptr, kMaxFuzzTextLength));
        } catch (const Error &) {
        }
    }
    if (size >= 2) {
        const qsizetype length = qsizetype(data[0] | data[1] << 8) * 4;
        try {
            lh5::decode(bytes.sliced(2), length);
        } catch (const lh5::DecodeError &) {
        }
    }
    const std::optional<QByteArray> coded = lh5::encode(bytes);
    if (!coded || lh5::decode(*coded, bytes.size()) != bytes)
        __builtin_trap();
    return 0;
}
