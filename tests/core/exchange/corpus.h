#pragma once
// Texts the -lh5- codec is checked on, built once per test run.

#include <QByteArray>

#include <vector>

namespace tavek::test {

struct CorpusText {
    const char *name;
    QByteArray data;
};

// One repeated byte, text without any repeat, random bytes over several
// blocks, a 256-byte match, a match 8,191 bytes back, Thai text in code page
// 874, 10 MB of exchange-like text and a Pap smear export, texts without
// repeats whose lengths fall on block boundaries, plus the shortest inputs.
const std::vector<CorpusText> &codecCorpus();
const QByteArray &corpusText(const char *name);

// Random bytes, the same for the same seed.
QByteArray randomBytes(qsizetype n, unsigned seed);

// Bits packed most significant first, the last byte filled with zeros.
class BitPacker {
public:
    BitPacker &put(int bits, unsigned value);
    QByteArray bytes() const;

private:
    QByteArray m_bytes;
    unsigned m_acc = 0;
    int m_count = 0;
};

} // namespace tavek::test
