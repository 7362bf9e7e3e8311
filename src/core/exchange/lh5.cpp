#include "core/exchange/lh5.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <string>

namespace tavek::exchange::lh5 {

namespace {

constexpr int NC = 256 + kMaxMatch - kMinMatch + 1; // literals, then lengths 3..256
constexpr int NP = 14;                              // position codes: 0, then 1..13 bits
constexpr int NT = 19;                              // code-length codes
constexpr int CBIT = 9;
constexpr int PBIT = 4;
constexpr int TBIT = 5;
constexpr int kMaxCodeBits = 16;
constexpr int kWindowMask = kWindowSize - 1;

// ---------------------------------------------------------------------------
// Huffman code lengths and codes

// Code lengths of at most 16 bits for the used symbols of freq (0 for unused
// ones). Returns the number of used symbols; when it is 1, *single is that one
// and its length stays 0 (such a table is sent in its one-symbol form).
int codeLengths(const std::uint32_t *freq, int n, std::uint8_t *len, int *single)
{
    std::array<int, NC> used{};
    int m = 0;
    for (int s = 0; s < n; ++s) {
        len[s] = 0;
        if (freq[s])
            used[m++] = s;
    }
    *single = m == 1 ? used[0] : 0;
    if (m < 2)
        return m;
    std::sort(used.begin(), used.begin() + m,
              [freq](int a, int b) { return freq[a] != freq[b] ? freq[a] < freq[b] : a < b; });

    // Two-queue Huffman: leaves 0..m-1 in rising weight, inner nodes after them.
    std::array<std::uint64_t, 2 * NC> weight{};
    std::array<int, 2 * NC> parent{};
    for (int k = 0; k < m; ++k)
        weight[k] = freq[used[k]];
    int leaf = 0, inner = m;
    auto pick = [&](int created) {
        if (leaf < m && (inner >= created || weight[leaf] <= weight[inner]))
            return leaf++;
        return inner++;
    };
    for (int node = m; node < 2 * m - 1; ++node) {
        const int a = pick(node);
        const int b = pick(node);
        weight[node] = weight[a] + weight[b];
        parent[a] = parent[b] = node;
    }
    std::array<int, 2 * NC> depth{};
    std::array<int, kMaxCodeBits + 1> count{};
    for (int k = 2 * m - 3; k >= 0; --k) {
        depth[k] = depth[parent[k]] + 1;
        if (k < m)
            ++count[std::min(depth[k], kMaxCodeBits)];
    }

    // Too-deep leaves were put at 16 bits; give up code space from above until
    // the lengths fit exactly again.
    std::uint32_t kraft = 0;
    for (int l = 1; l <= kMaxCodeBits; ++l)
        kraft += std::uint32_t(count[l]) << (kMaxCodeBits - l);
    while (kraft > (1u << kMaxCodeBits)) {
        --count[kMaxCodeBits];
        for (int l = kMaxCodeBits - 1; l > 0; --l) {
            if (count[l]) {
                --count[l];
                count[l + 1] += 2;
                break;
            }
        }
        --kraft;
    }

    // Rarest symbols get the longest codes.
    int k = 0;
    for (int l = kMaxCodeBits; l > 0; --l)
        for (int c = 0; c < count[l]; ++c)
            len[used[k++]] = static_cast<std::uint8_t>(l);
    return m;
}

// Canonical codes: shorter codes first, equal lengths in symbol order.
void makeCodes(const std::uint8_t *len, int n, std::uint16_t *code)
{
    std::array<std::uint32_t, kMaxCodeBits + 2> next{};
    std::array<int, kMaxCodeBits + 1> count{};
    for (int s = 0; s < n; ++s)
        ++count[len[s]];
    count[0] = 0;
    for (int l = 1; l <= kMaxCodeBits; ++l)
        next[l + 1] = (next[l] + count[l]) << 1;
    for (int s = 0; s < n; ++s)
        if (len[s])
            code[s] = static_cast<std::uint16_t>(next[len[s]]++);
}

int positionCode(unsigned p) { return p == 0 ? 0 : std::bit_width(p); }

// ---------------------------------------------------------------------------
// Encoder

class BitWriter {
public:
    // Up to 32 bits at a time.
    void put(int bits, std::uint32_t value)
    {
        m_acc = (m_acc << bits) | (value & ((std::uint64_t(1) << bits) - 1));
        m_count += bits;
        if (m_count >= 32) {
            m_count -= 32;
            const std::uint32_t w = std::uint32_t(m_acc >> m_count);
            if (m_size + 4 > m_out.size())
                m_out.resize(std::max<std::size_t>(m_out.size() * 2, 1 << 16));
            std::uint8_t *o = m_out.data() + m_size;
            o[0] = std::uint8_t(w >> 24);
            o[1] = std::uint8_t(w >> 16);
            o[2] = std::uint8_t(w >> 8);
            o[3] = std::uint8_t(w);
            m_size += 4;
        }
    }
    // The last byte is filled with zero bits.
    void flush()
    {
        const int pad = (8 - m_count % 8) % 8;
        m_acc <<= pad;
        m_count += pad;
        m_out.resize(m_size + 4);
        while (m_count > 0) {
            m_count -= 8;
            m_out[m_size++] = std::uint8_t(m_acc >> m_count);
        }
    }
    // Whole bytes written so far, those taken included.
    std::size_t size() const { return m_taken + m_size + std::size_t(m_count / 8); }
    // The bytes completed since the last take.
    QByteArray take()
    {
        QByteArray done(reinterpret_cast<const char *>(m_out.data()), qsizetype(m_size));
        m_taken += m_size;
        m_size = 0;
        return done;
    }

private:
    std::vector<std::uint8_t> m_out;
    std::size_t m_taken = 0;
    std::size_t m_size = 0;
    std::uint64_t m_acc = 0;
    int m_count = 0;
};

struct BitCounter {
    std::uint64_t bits = 0;
    void put(int n, std::uint32_t) { bits += n; }
};

// A symbol of the stream: character-or-length code c, and for a length the
// position value (distance - 1) above it.
inline std::uint32_t literalSymbol(std::uint8_t byte) { return byte; }
inline std::uint32_t matchSymbol(int length, int distance)
{
    return std::uint32_t(length - kMinMatch + 256) | (std::uint32_t(distance - 1) << 9);
}
inline int symbolCode(std::uint32_t sym) { return int(sym & 0x1FF); }
inline unsigned symbolPosition(std::uint32_t sym) { return sym >> 9; }

struct Frequencies {
    std::array<std::uint32_t, NC> c{};
    std::array<std::uint32_t, NP> p{};

    Frequencies() = default;
    Frequencies(const std::uint32_t *syms, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            const int code = symbolCode(syms[i]);
            ++c[code];
            if (code >= 256)
                ++p[positionCode(symbolPosition(syms[i]))];
        }
    }
    // The counts of the symbols of this that are not in `part`.
    Frequencies without(const Frequencies &part) const
    {
        Frequencies rest;
        for (int k = 0; k < NC; ++k)
            rest.c[k] = c[k] - part.c[k];
        for (int k = 0; k < NP; ++k)
            rest.p[k] = p[k] - part.p[k];
        return rest;
    }
};

// The tables of one block.
struct BlockTables {
    std::array<std::uint8_t, NC> cLen{};
    std::array<std::uint16_t, NC> cCode{};
    std::array<std::uint8_t, NP> pLen{};
    std::array<std::uint16_t, NP> pCode{};
    std::array<std::uint8_t, NT> tLen{};
    std::array<std::uint16_t, NT> tCode{};
    int cUsed = 0, cSingle = 0;
    int pUsed = 0, pSingle = 0;
    int tUsed = 0, tSingle = 0;
    int cCount = 0; // code lengths sent: up to the last used symbol

    explicit BlockTables(const Frequencies &f)
    {
        cUsed = codeLengths(f.c.data(), NC, cLen.data(), &cSingle);
        pUsed = codeLengths(f.p.data(), NP, pLen.data(), &pSingle);
        if (cUsed >= 2) {
            makeCodes(cLen.data(), NC, cCode.data());
            std::array<std::uint32_t, NT> tFreq{};
            cCount = NC;
            while (cCount > 0 && cLen[cCount - 1] == 0)
                --cCount;
            forEachLengthCode([&tFreq](int t, int, std::uint32_t) { ++tFreq[t]; });
            tUsed = codeLengths(tFreq.data(), NT, tLen.data(), &tSingle);
            if (tUsed >= 2)
                makeCodes(tLen.data(), NT, tCode.data());
        }
        if (pUsed >= 2)
            makeCodes(pLen.data(), NP, pCode.data());
    }

    // Calls f(code-length code, extra bits, extra value) for the sending of the
    // character-and-length code lengths; runs of zeros use codes 0, 1 and 2.
    template <class F> void forEachLengthCode(F f) const
    {
        int i = 0;
        while (i < cCount) {
            const int k = cLen[i++];
            if (k != 0) {
                f(k + 2, 0, 0);
                continue;
            }
            int run = 1;
            while (i < cCount && cLen[i] == 0) {
                ++i;
                ++run;
            }
            if (run <= 2) {
                for (int r = 0; r < run; ++r)
                    f(0, 0, 0);
            } else if (run <= 18) {
                f(1, 4, std::uint32_t(run - 3));
            } else if (run == 19) {
                f(0, 0, 0);
                f(1, 4, 15);
            } else {
                f(2, CBIT, std::uint32_t(run - 20));
            }
        }
    }

    template <class Sink>
    static void putLengths(Sink &out, const std::uint8_t *len, int nn, int nbit, int special)
    {
        int n = nn;
        while (n > 0 && len[n - 1] == 0)
            --n;
        out.put(nbit, std::uint32_t(n));
        int i = 0;
        while (i < n) {
            const int k = len[i++];
            if (k <= 6)
                out.put(3, std::uint32_t(k));
            else
                out.put(k - 3, (1u << (k - 3)) - 2);
            if (i == special) {
                while (i < 6 && len[i] == 0)
                    ++i;
                out.put(2, std::uint32_t((i - 3) & 3));
            }
        }
    }

    template <class Sink> void putHeader(Sink &out, std::size_t symbols) const
    {
        out.put(16, std::uint32_t(symbols));
        if (cUsed >= 2) {
            if (tUsed >= 2) {
                putLengths(out, tLen.data(), NT, TBIT, 3);
            } else {
                out.put(TBIT, 0);
                out.put(TBIT, std::uint32_t(tSingle));
            }
            out.put(CBIT, std::uint32_t(cCount));
            forEachLengthCode([&](int t, int extraBits, std::uint32_t extra) {
                out.put(tLen[t], tCode[t]);
                if (extraBits)
                    out.put(extraBits, extra);
            });
        } else {
            out.put(TBIT, 0);
            out.put(TBIT, 0);
            out.put(CBIT, 0);
            out.put(CBIT, std::uint32_t(cSingle));
        }
        if (pUsed >= 2) {
            putLengths(out, pLen.data(), NP, PBIT, -1);
        } else {
            out.put(PBIT, 0);
            out.put(PBIT, std::uint32_t(pSingle));
        }
    }

    std::uint64_t bits(const Frequencies &f, std::size_t symbols) const
    {
        BitCounter counter;
        putHeader(counter, symbols);
        std::uint64_t total = counter.bits;
        for (int c = 0; c < NC; ++c)
            total += std::uint64_t(f.c[c]) * cLen[c];
        for (int p = 0; p < NP; ++p)
            total += std::uint64_t(f.p[p]) * (pLen[p] + (p > 1 ? p - 1 : 0));
        return total;
    }
};

std::uint64_t blockBits(const Frequencies &f, std::size_t count) { return BlockTables(f).bits(f, count); }

void writeBlock(BitWriter &out, const std::uint32_t *syms, std::size_t count, const Frequencies &f)
{
    const BlockTables t(f);
    t.putHeader(out, count);
    for (std::size_t i = 0; i < count; ++i) {
        const int c = symbolCode(syms[i]);
        out.put(t.cLen[c], t.cCode[c]);
        if (c >= 256) {
            const unsigned pv = symbolPosition(syms[i]);
            const int pc = positionCode(pv);
            out.put(t.pLen[pc], t.pCode[pc]);
            if (pc > 1)
                out.put(pc - 1, pv);
        }
    }
}

// Where to end blocks inside [begin, end) (at most kMaxBlockSymbols long): a
// half becomes a block of its own when two blocks code shorter than one.
constexpr std::size_t kMinBlockSymbols = 2048;

struct PlannedBlock {
    std::size_t end;
    Frequencies f;
};

void planBlocks(const std::uint32_t *syms, std::size_t begin, std::size_t end, const Frequencies &f,
                std::uint64_t bits, std::vector<PlannedBlock> &blocks)
{
    if (end - begin >= 2 * kMinBlockSymbols) {
        const std::size_t mid = begin + (end - begin) / 2;
        const Frequencies left(syms + begin, mid - begin);
        const Frequencies right = f.without(left);
        const std::uint64_t leftBits = blockBits(left, mid - begin);
        const std::uint64_t rightBits = blockBits(right, end - mid);
        if (leftBits + rightBits < bits) {
            planBlocks(syms, begin, mid, left, leftBits, blocks);
            planBlocks(syms, mid, end, right, rightBits, blocks);
            return;
        }
    }
    blocks.push_back({end, f});
}

// The match finder and parser: hash chains over four bytes, window of 8,192,
// one step of lazy evaluation.
//
// Exchange text is a few kinds of record lines whose values repeat from one
// record to the next, broken up by runs of "","" that put the same few bytes
// hundreds of times into the window. The best match is mostly a record or two
// back, so the chains are walked deep, and kept short by hashing four bytes
// rather than three (a three-byte match pays only when near: see find). The
// look one byte on wants a match longer than the one in hand, which must end
// in the same four bytes as that match: it walks the chain of whichever four
// bytes, the first or the last, were last seen farther back. (On the chain of
// the last four it cannot see a copy fewer bytes back than their offset; the
// loss in size is next to nothing.)
class Matcher {
public:
    // Parses data from `start` (the bytes before it are the window's history)
    // until no symbol starts before `limit` (the end of the data by default).
    explicit Matcher(QByteArrayView data, qsizetype start = 0, qsizetype limit = -1)
        : m_data(reinterpret_cast<const std::uint8_t *>(data.data())), m_size(data.size()),
          m_limit(limit < 0 ? data.size() : limit), m_head(kHashSize, -1), m_head3(kHash3Size, -1),
          m_prev(kWindowSize, -1), m_pos(start)
    {
    }

    bool atEnd() const { return m_pos >= m_limit; }
    qsizetype position() const { return m_pos; }

    // Parses on until maxSymbols symbols were added or the limit is reached.
    void parse(std::vector<std::uint32_t> &out, std::size_t maxSymbols)
    {
        const std::size_t stop = out.size() + maxSymbols;
        while (m_pos < m_limit && out.size() < stop) {
            Match m = find(m_pos, kMinMatch - 1);
            if (m.length < kMinMatch) {
                out.push_back(literalSymbol(m_data[m_pos++]));
                continue;
            }
            // Lazy evaluation: a longer match one byte on wins.
            while (m.length < kLazyLimit && m_pos + 1 < m_size && out.size() + 1 < stop) {
                const Match next = find(m_pos + 1, m.length);
                if (next.length <= m.length)
                    break;
                out.push_back(literalSymbol(m_data[m_pos++]));
                m = next;
            }
            out.push_back(matchSymbol(m.length, m.distance));
            m_pos += m.length;
        }
    }

private:
    static constexpr int kHashBits = 15;
    static constexpr int kHashSize = 1 << kHashBits;
    static constexpr int kHash3Bits = 12;
    static constexpr int kHash3Size = 1 << kHash3Bits;
    // Bounds the work on inputs whose chains are long and never give a match
    // of kMaxMatch; on exchange text the window ends a walk first.
    static constexpr int kMaxChain = 1024;
    // A match this long is taken without looking one byte on.
    static constexpr int kLazyLimit = 128;
    // A three-byte match this far back costs more than its three literals.
    static constexpr int kFarThree = 2048;

    struct Match {
        int length = 0;
        int distance = 0;
    };

    static std::uint32_t load32(const std::uint8_t *p)
    {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    static std::uint32_t load24(const std::uint8_t *p)
    {
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
    }

    // Positions with fewer than four bytes left hash their three.
    std::uint32_t hash(qsizetype i) const
    {
        const std::uint32_t v = i + 4 <= m_size ? load32(m_data + i) : load24(m_data + i);
        return (v * 2654435761u) >> (32 - kHashBits);
    }
    std::uint32_t hash3(qsizetype i) const { return (load24(m_data + i) * 2654435761u) >> (32 - kHash3Bits); }

    void insert(qsizetype i)
    {
        if (i + kMinMatch > m_size)
            return;
        const std::uint32_t h = hash(i);
        m_prev[i & kWindowMask] = m_head[h];
        m_head[h] = static_cast<std::int32_t>(i);
        m_head3[hash3(i)] = static_cast<std::int32_t>(i);
    }

    int matchLength(qsizetype a, qsizetype b, int maxLength) const
    {
        int n = 0;
        while (n + 8 <= maxLength) {
            std::uint64_t x, y;
            std::memcpy(&x, m_data + a + n, 8);
            std::memcpy(&y, m_data + b + n, 8);
            if (x != y)
                return n + std::countr_zero(x ^ y) / 8;
            n += 8;
        }
        while (n < maxLength && m_data[a + n] == m_data[b + n])
            ++n;
        return n;
    }

    // The longest match at i longer than `longer`, the nearest among equals;
    // every position before i is in the chains first, i itself after the
    // search.
    Match find(qsizetype i, int longer)
    {
        while (m_inserted < i)
            insert(m_inserted++);
        Match best;
        const int maxLength = int(std::min<qsizetype>(kMaxMatch, m_size - i));
        if (maxLength >= 4 && longer < maxLength) {
            int bestLength = longer;
            // The chain walked holds the positions whose four bytes at `off`
            // were those of i + off.
            int off = 0;
            std::int32_t p = m_head[hash(i)];
            if (longer >= 4) {
                const int last = longer - 3;
                const std::int32_t q = m_head[hash(i + last)];
                if (q - last < p) {
                    off = last;
                    p = q;
                }
            }
            // A candidate must agree on its first three bytes and on the four
            // bytes that end a match longer than the best so far.
            const std::uint32_t head = load24(m_data + i);
            int tailAt = std::max(0, bestLength - 3);
            std::uint32_t tail = load32(m_data + i + tailAt);
            std::uint32_t tailMask = bestLength >= 3 ? 0xFFFFFFFFu : 0xFFFFFFu;
            for (int chain = kMaxChain; p >= 0 && chain > 0; --chain) {
                const std::int32_t cand = p - off;
                const qsizetype distance = i - cand;
                if (cand < 0 || distance > kMaxDistance)
                    break;
                if (((load32(m_data + cand + tailAt) ^ tail) & tailMask) == 0 && load24(m_data + cand) == head) {
                    const int length = matchLength(cand, i, maxLength);
                    if (length > bestLength && (length > kMinMatch || distance <= kFarThree)) {
                        bestLength = length;
                        best = {length, int(distance)};
                        if (length == maxLength)
                            break;
                        tailAt = bestLength - 3;
                        tail = load32(m_data + i + tailAt);
                        tailMask = 0xFFFFFFFFu;
                    }
                }
                p = m_prev[p & kWindowMask];
            }
        }
        // No longer match: the last earlier copy of the three bytes, when near.
        if (best.length == 0 && longer < kMinMatch && maxLength >= kMinMatch) {
            const std::int32_t cand = m_head3[hash3(i)];
            if (cand >= 0 && i - cand <= kFarThree && load24(m_data + cand) == load24(m_data + i))
                best = {kMinMatch, int(i - cand)};
        }
        if (m_inserted == i)
            insert(m_inserted++);
        return best;
    }

    const std::uint8_t *m_data;
    qsizetype m_size;
    qsizetype m_limit;
    std::vector<std::int32_t> m_head;
    std::vector<std::int32_t> m_head3;
    std::vector<std::int32_t> m_prev;
    qsizetype m_pos = 0;
    qsizetype m_inserted = 0;
};

// ---------------------------------------------------------------------------
// Decoder

class BitReader {
public:
    explicit BitReader(const CodedInput &input) : m_input(input) {}

    // At least 57 bits in the buffer; zero bits once the coded data has ended.
    void refill()
    {
        while (m_count <= 56) {
            std::uint64_t b = 0;
            if (m_pos < m_size || fetch())
                b = m_data[m_pos++];
            else
                ++m_beyond;
            m_buf |= b << (56 - m_count);
            m_count += 8;
        }
    }
    std::uint32_t peek(int bits) const { return bits ? std::uint32_t(m_buf >> (64 - bits)) : 0; }
    void skip(int bits)
    {
        m_buf <<= bits;
        m_count -= bits;
    }
    std::uint32_t get(int bits)
    {
        refill();
        const std::uint32_t v = peek(bits);
        skip(bits);
        return v;
    }
    // Coded bytes taken so far, counting a byte once any of its bits was taken
    // (bytes read ahead into the buffer are not counted).
    qint64 bytesTaken() const { return (bitsTaken() + 7) / 8; }
    // True once a bit beyond the coded data was taken.
    bool overrun() const { return bitsTaken() > realBytes() * 8; }

private:
    bool fetch()
    {
        if (m_ended)
            return false;
        m_before += m_size;
        m_pos = m_size = 0;
        const QByteArrayView piece = m_input();
        if (piece.isEmpty()) {
            m_ended = true;
            return false;
        }
        m_data = reinterpret_cast<const std::uint8_t *>(piece.data());
        m_size = piece.size();
        return true;
    }
    qint64 realBytes() const { return m_before + m_pos; }
    qint64 bitsTaken() const { return (realBytes() + m_beyond) * 8 - m_count; }

    const CodedInput &m_input;
    const std::uint8_t *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_pos = 0;
    qint64 m_before = 0; // bytes of the pieces before the current one
    qint64 m_beyond = 0; // zero bytes put in after the end
    bool m_ended = false;
    std::uint64_t m_buf = 0;
    int m_count = 0;
};

[[noreturn]] void badTable() { throw DecodeError(DecodeError::Kind::BadTable, "bad Huffman table"); }

// A canonical Huffman decoding table: a direct look-up of the first tableBits
// bits, and a search by length for longer codes.
template <int N, int TableBits> class HuffmanTable {
public:
    // One symbol taking no bits.
    void setSingle(int symbol)
    {
        if (symbol >= N)
            badTable();
        m_single = symbol;
    }

    // The lengths must make a complete code.
    void build(const std::uint8_t *len)
    {
        m_single = -1;
        std::array<int, kMaxCodeBits + 1> count{};
        for (int s = 0; s < N; ++s)
            ++count[len[s]];
        count[0] = 0;
        std::uint32_t kraft = 0;
        for (int l = 1; l <= kMaxCodeBits; ++l)
            kraft += std::uint32_t(count[l]) << (kMaxCodeBits - l);
        if (kraft != (1u << kMaxCodeBits))
            badTable();
        std::uint32_t code = 0;
        int offset = 0;
        for (int l = 1; l <= kMaxCodeBits; ++l) {
            m_first[l] = code;
            m_offset[l] = offset;
            m_count[l] = count[l];
            offset += count[l];
            code = (code + count[l]) << 1;
        }
        std::array<int, kMaxCodeBits + 1> fill = m_offset;
        for (int s = 0; s < N; ++s)
            if (len[s])
                m_sorted[fill[len[s]]++] = static_cast<std::uint16_t>(s);
        std::fill(m_table.begin(), m_table.end(), kLong);
        std::array<std::uint32_t, kMaxCodeBits + 1> next = m_first;
        for (int s = 0; s < N; ++s) {
            const int l = len[s];
            if (l == 0 || l > TableBits)
                continue;
            const std::uint32_t c = next[l]++;
            const std::uint32_t from = c << (TableBits - l);
            const std::uint32_t to = from + (1u << (TableBits - l));
            for (std::uint32_t k = from; k < to; ++k)
                m_table[k] = static_cast<std::uint16_t>(s | (l << 10));
        }
    }

    // The buffer holds at least 16 bits.
    int decode(BitReader &in) const
    {
        if (m_single >= 0)
            return m_single;
        const std::uint16_t e = m_table[in.peek(TableBits)];
        if (e != kLong) {
            in.skip(e >> 10);
            return e & 0x3FF;
        }
        const std::uint32_t v = in.peek(kMaxCodeBits);
        for (int l = TableBits + 1; l <= kMaxCodeBits; ++l) {
            const std::uint32_t c = v >> (kMaxCodeBits - l);
            if (c - m_first[l] < m_count[l]) {
                in.skip(l);
                return m_sorted[m_offset[l] + int(c - m_first[l])];
            }
        }
        badTable(); // not reached for a complete code
    }

private:
    static constexpr std::uint16_t kLong = 0xFFFF;
    int m_single = 0;
    std::array<std::uint16_t, std::size_t(1) << TableBits> m_table{};
    std::array<std::uint32_t, kMaxCodeBits + 1> m_first{};
    std::array<int, kMaxCodeBits + 1> m_offset{};
    std::array<std::uint32_t, kMaxCodeBits + 1> m_count{};
    std::array<std::uint16_t, N> m_sorted{};
};

class Decoder {
public:
    Decoder(const CodedInput &input, const ExpansionLimit *limit) : m_in(input), m_limit(limit) {}

    QByteArray run(qsizetype length)
    {
        QByteArray out;
        // Grow with the output, not with what the header claims.
        qsizetype capacity = std::min<qsizetype>(length, 1 << 16);
        out.resize(capacity);
        auto *o = reinterpret_cast<std::uint8_t *>(out.data());
        qsizetype pos = 0;
        while (pos < length) {
            if (m_blockLeft == 0)
                readBlockHeader();
            --m_blockLeft;
            if (capacity - pos < kMaxMatch && capacity < length) {
                capacity = std::min<qsizetype>(length, capacity * 2);
                out.resize(capacity);
                o = reinterpret_cast<std::uint8_t *>(out.data());
            }
            m_in.refill();
            const int c = m_c.decode(m_in);
            if (c < 256) {
                o[pos++] = static_cast<std::uint8_t>(c);
            } else {
                const int pc = m_p.decode(m_in);
                std::uint32_t p = std::uint32_t(pc);
                if (pc > 1) {
                    p = (1u << (pc - 1)) + m_in.peek(pc - 1);
                    m_in.skip(pc - 1);
                }
                const qsizetype distance = qsizetype(p) + 1;
                const int n = int(std::min<qsizetype>(c - 256 + kMinMatch, length - pos));
                qsizetype from = pos - distance;
                if (from >= 0 && distance >= n) {
                    std::memcpy(o + pos, o + from, std::size_t(n));
                    pos += n;
                } else {
                    for (int k = 0; k < n; ++k, ++from)
                        o[pos++] = from >= 0 ? o[from] : std::uint8_t(' ');
                }
            }
            if (m_in.overrun())
                throw DecodeError(DecodeError::Kind::InputEnded, "coded data ends early");
            if (m_limit && pos > m_limit->atLeast && pos > m_in.bytesTaken() * m_limit->perCodedByte)
                throw DecodeError(DecodeError::Kind::TooMuchText, "text out of all proportion to the coded data");
        }
        return out;
    }

private:
    void readBlockHeader()
    {
        try {
            m_blockLeft = m_in.get(16);
            if (m_blockLeft == 0) // a size of 0 stands for 65,536 symbols
                m_blockLeft = 1 << 16;
            readLengths(m_t, NT, TBIT, 3);
            readCharLengths();
            readLengths(m_p, NP, PBIT, -1);
        } catch (const DecodeError &) {
            // Tables read from beyond the end are not bad tables but missing ones.
            if (!m_in.overrun())
                throw;
        }
        if (m_in.overrun())
            throw DecodeError(DecodeError::Kind::InputEnded, "coded data ends early");
    }

    // Code-length or position table: a count, then 3-bit lengths with longer
    // ones continued in unary; after the third, a 2-bit run of zeros.
    template <class Table> void readLengths(Table &table, int nn, int nbit, int special)
    {
        const int n = int(m_in.get(nbit));
        if (n == 0) {
            table.setSingle(int(m_in.get(nbit)));
            return;
        }
        if (n > nn)
            badTable();
        std::array<std::uint8_t, NT> len{};
        int i = 0;
        while (i < n) {
            m_in.refill();
            int c = int(m_in.peek(3));
            if (c == 7) {
                std::uint32_t rest = m_in.peek(16) << 3; // the bits after the first three
                while (rest & 0x8000u) {
                    rest <<= 1;
                    if (++c > kMaxCodeBits)
                        badTable();
                }
                m_in.skip(3 + (c - 7) + 1);
            } else {
                m_in.skip(3);
            }
            len[i++] = static_cast<std::uint8_t>(c);
            if (i == special) {
                int zeros = int(m_in.get(2));
                while (zeros-- > 0 && i < nn)
                    len[i++] = 0;
            }
        }
        table.build(len.data());
    }

    void readCharLengths()
    {
        const int n = int(m_in.get(CBIT));
        if (n == 0) {
            m_c.setSingle(int(m_in.get(CBIT)));
            return;
        }
        if (n > NC)
            badTable();
        std::array<std::uint8_t, NC> len{};
        int i = 0;
        while (i < n) {
            m_in.refill();
            const int t = m_t.decode(m_in);
            if (t > 2) {
                len[i++] = static_cast<std::uint8_t>(t - 2);
                continue;
            }
            int zeros = t == 0 ? 1 : t == 1 ? int(m_in.get(4)) + 3 : int(m_in.get(CBIT)) + 20;
            if (i + zeros > NC)
                badTable();
            i += zeros;
        }
        m_c.build(len.data());
    }

    BitReader m_in;
    const ExpansionLimit *m_limit;
    std::uint32_t m_blockLeft = 0;
    HuffmanTable<NT, 8> m_t;
    HuffmanTable<NC, 12> m_c;
    HuffmanTable<NP, 8> m_p;
};

} // namespace

std::vector<Token> parse(QByteArrayView data)
{
    std::vector<std::uint32_t> syms;
    Matcher matcher(data);
    while (!matcher.atEnd())
        matcher.parse(syms, std::size_t(1) << 20);
    std::vector<Token> tokens;
    tokens.reserve(syms.size());
    qsizetype pos = 0;
    for (const std::uint32_t s : syms) {
        const int c = symbolCode(s);
        if (c < 256) {
            tokens.push_back({0, 0, std::uint8_t(c)});
            ++pos;
        } else {
            const int length = c - 256 + kMinMatch;
            tokens.push_back({std::uint16_t(length), std::uint16_t(symbolPosition(s) + 1),
                              std::uint8_t(data[pos])});
            pos += length;
        }
    }
    return tokens;
}

namespace {

// Symbols parsed before blocks are chosen and written.
constexpr std::size_t kSegmentSymbols = 4 * std::size_t(kMaxBlockSymbols);
// Data gathered before it is parsed.
constexpr qsizetype kChunkSize = qsizetype(1) << 20;
// Bytes kept unparsed at the end of a chunk, so that every match and every
// look one byte on sees as far as in the whole data: the coded form does not
// depend on how the data was handed in.
constexpr qsizetype kLookAhead = 1024;
// Bytes kept before the parse position: the window and more.
constexpr qsizetype kHistory = 2 * kWindowSize;

} // namespace

struct Encoder::State {
    qsizetype maxOutput;
    QByteArray data; // history, then data not yet parsed
    qsizetype parsed = 0;
    std::vector<std::uint32_t> syms;
    std::vector<PlannedBlock> blocks;
    BitWriter out;
    bool failed = false;

    // Writes the symbols gathered so far, in blocks.
    bool writeSymbols()
    {
        for (std::size_t begin = 0; begin < syms.size();) {
            const std::size_t end = std::min(syms.size(), begin + kMaxBlockSymbols);
            blocks.clear();
            const Frequencies f(syms.data() + begin, end - begin);
            planBlocks(syms.data(), begin, end, f, blockBits(f, end - begin), blocks);
            for (const PlannedBlock &block : blocks) {
                writeBlock(out, syms.data() + begin, block.end - begin, block.f);
                begin = block.end;
                if (qsizetype(out.size()) > maxOutput)
                    return false;
            }
        }
        syms.clear();
        return true;
    }

    bool parse(bool last)
    {
        Matcher matcher(data, parsed, last ? data.size() : data.size() - kLookAhead);
        while (!matcher.atEnd()) {
            matcher.parse(syms, kSegmentSymbols - syms.size());
            if (syms.size() == kSegmentSymbols && !writeSymbols())
                return false;
        }
        parsed = matcher.position();
        const qsizetype drop = std::max<qsizetype>(0, parsed - kHistory);
        data.remove(0, drop);
        parsed -= drop;
        return true;
    }
};

Encoder::Encoder(qsizetype maxOutput) : m_state(std::make_unique<State>())
{
    m_state->maxOutput = maxOutput;
}

Encoder::~Encoder() = default;

bool Encoder::add(QByteArrayView data)
{
    State &s = *m_state;
    while (!s.failed && !data.isEmpty()) {
        const qsizetype n = std::min(data.size(), kChunkSize + kLookAhead - (s.data.size() - s.parsed));
        s.data.append(data.first(n));
        data = data.sliced(n);
        if (s.data.size() - s.parsed >= kChunkSize + kLookAhead)
            s.failed = !s.parse(false);
    }
    return !s.failed;
}

bool Encoder::finish()
{
    State &s = *m_state;
    if (!s.failed)
        s.failed = !s.parse(true) || !s.writeSymbols();
    if (!s.failed) {
        s.out.flush();
        s.failed = qsizetype(s.out.size()) > s.maxOutput;
    }
    return !s.failed;
}

QByteArray Encoder::take() { return m_state->out.take(); }

qint64 Encoder::codedSize() const { return qint64(m_state->out.size()); }

std::optional<QByteArray> encode(QByteArrayView data, qsizetype maxOutput)
{
    Encoder encoder(maxOutput);
    QByteArray coded;
    for (qsizetype at = 0; at < data.size(); at += kChunkSize) {
        if (!encoder.add(data.sliced(at, std::min(kChunkSize, data.size() - at))))
            return std::nullopt;
        coded += encoder.take();
    }
    if (!encoder.finish())
        return std::nullopt;
    coded += encoder.take();
    return coded;
}

QByteArray decode(const CodedInput &input, qsizetype length, const ExpansionLimit *limit)
{
    if (length <= 0)
        return {};
    return Decoder(input, limit).run(length);
}

QByteArray decode(QByteArrayView coded, qsizetype length, const ExpansionLimit *limit)
{
    bool given = false;
    const CodedInput whole = [&]() -> QByteArrayView {
        if (given)
            return {};
        given = true;
        return coded;
    };
    return decode(whole, length, limit);
}

} // namespace tavek::exchange::lh5
