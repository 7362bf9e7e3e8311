/*
 * Builds deterministic test inputs for the -lh5- codec: seeded random bytes, a de Bruijn text with
 * no repeated triple, random literals with no recent repeated triple, repeated Thai sentences
 * converted to code page 874, and inputs sized to chosen match distances and block lengths.
 * codecCorpus assembles these once into a named list, and corpusText looks one up by name.
 * BitPacker builds bit streams by hand, most significant bit first.
 */
#include "corpus.h"

#include "sampletext.h"

#include "core/exchange/codepage874.h"

#include <QString>

#include <random>
#include <unordered_map>

namespace tavek::test {

QByteArray randomBytes(qsizetype n, unsigned seed)
{
    // Seeding the generator with the caller's value makes the same seed always give the same
    // bytes; each byte is the low eight bits of one draw.
    std::mt19937 rng(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (char &c : b)
        c = static_cast<char>(rng() & 0xFF);
    return b;
}

namespace {

// A de Bruijn sequence over 'a'..'z' of order 3: every three letters occur once,
// so nothing of three bytes or more ever repeats.
QByteArray noRepeats()
{
    const int k = 26, n = 3;
    // The recursion reads a[t - p] with t up to n, so k * n entries leave more than enough room.
    std::vector<int> a(std::size_t(k * n), 0);
    QByteArray out;
    // The generic lambda passes itself in as self so it can recurse without std::function; this is
    // the standard Lyndon-word construction, which gives 26^3 = 17,576 letters.
    auto db = [&](auto &&self, int t, int p) -> void {
        if (t > n) {
            if (n % p == 0)
                for (int j = 1; j <= p; ++j)
                    out += char('a' + a[std::size_t(j)]);
            return;
        }
        a[std::size_t(t)] = a[std::size_t(t - p)];
        self(self, t + 1, p);
        for (int j = a[std::size_t(t - p)] + 1; j < k; ++j) {
            a[std::size_t(t)] = j;
            self(self, t + 1, t);
        }
    };
    db(db, 1, 1);
    return out;
}

// Random letters of 64 (six bits' worth) in which no three recur within the
// window: nothing to copy, every byte a literal, and still shorter coded.
QByteArray randomLiterals(qsizetype n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::unordered_map<std::uint32_t, qsizetype> last;
    QByteArray b;
    std::uint32_t recent = 0;
    while (b.size() < n) {
        // Each letter is one of 64 byte values from 0x30 up to 0x6F.
        const std::uint32_t c = 0x30 + (rng() & 0x3F);
        // recent holds the previously added bytes; masking to 24 bits keeps the last two plus the
        // new candidate as one three-byte key.
        const std::uint32_t three = (recent << 8 | c) & 0xFFFFFF;
        // Only from the third byte onward does the candidate complete a triple that can be
        // checked.
        if (b.size() >= 2) {
            const auto it = last.find(three);
            // A triple seen again at most 8,192 bytes back is rejected and a new letter is drawn;
            // older occurrences are allowed to repeat.
            if (it != last.end() && b.size() - it->second <= 8192)
                continue;
            last[three] = b.size();
        }
        b += char(c);
        recent = recent << 8 | c;
    }
    return b;
}

QByteArray thaiText()
{
    const QString sentences[] = {
        QStringLiteral("ผลการตรวจเซลล์วิทยาปากมดลูก ไม่พบเซลล์มะเร็ง นัดตรวจซ้ำใน 5 ปี\r\n"),
        QStringLiteral("นางสมศรี ใจดี อายุ 45 ปี บ้านเลขที่ 12 หมู่ 3 ตำบลแม่ริม อำเภอแม่ริม จังหวัดเชียงใหม่\r\n"),
        QStringLiteral("ส่งต่อโรงพยาบาลนครพิงค์ เพื่อตรวจด้วยกล้องขยาย (Colposcopy) และตัดชิ้นเนื้อ\r\n"),
        QStringLiteral("การคัดกรองด้วย VIA ผลบวก ให้การรักษาด้วยความเย็น ๑๒๓๔๕๖๗๘๙๐ ฿\r\n"),
    };
    std::mt19937 rng(7);
    QString text;
    // The loop stops once the text reaches 200,000 UTF-16 units; the encoded byte length can
    // differ.
    while (text.size() < 200000)
        text += sentences[rng() % 4];
    return exchange::toCp874(text);
}

} // namespace

const std::vector<CorpusText> &codecCorpus()
{
    // A static local is built on first use only, and C++ makes that initialisation thread-safe.
    static const std::vector<CorpusText> corpus = [] {
        std::vector<CorpusText> c;
        c.push_back({"one-byte", QByteArray("A")});
        c.push_back({"three-bytes", QByteArray("abc")});
        c.push_back({"repeated-byte", QByteArray(100000, 'x')});
        c.push_back({"no-repeats", noRepeats()});
        c.push_back({"random-several-blocks", randomBytes(200000, 1)});
        const QByteArray chunk = randomBytes(300, 2);
        c.push_back({"match-256", chunk + chunk + randomBytes(50, 3) + chunk});
        const QByteArray mark = randomBytes(40, 4);
        // The second copy of the 40-byte mark starts exactly 8,191 bytes after the first (40 +
        // 8,151).
        c.push_back({"distance-8191", mark + randomBytes(8191 - 40, 5) + mark + randomBytes(100, 6)});
        c.push_back({"thai-cp874", thaiText()});
        c.push_back({"exchange-10mb", exchangeSampleText(10 * 1000 * 1000)});
        c.push_back({"pap-export", papExportSampleText(2000)});
        // All literals, one symbol a byte: blocks full to their 65,535
        // symbols, one over, and the encoder's four-block segments.
        const QByteArray literals = randomLiterals(4 * 65535 + 1, 12);
        c.push_back({"literals-65535", literals.left(65535)});
        c.push_back({"literals-65536", literals.left(65536)});
        c.push_back({"literals-262140", literals.left(4 * 65535)});
        c.push_back({"literals-262141", literals});
        return c;
    }();
    return corpus;
}

const QByteArray &corpusText(const char *name)
{
    for (const CorpusText &c : codecCorpus())
        if (qstrcmp(c.name, name) == 0)
            return c.data;
    // An unknown name returns a reference to this empty array instead of failing, so a misspelt
    // name shows up as an empty input.
    static const QByteArray none;
    return none;
}

BitPacker &BitPacker::put(int bits, unsigned value)
{
    // Takes the low bits of value, highest first; for example put(3, 5) appends the bits 1, 0, 1.
    for (int i = bits - 1; i >= 0; --i) {
        m_acc = (m_acc << 1) | ((value >> i) & 1);
        if (++m_count == 8) {
            m_bytes += char(m_acc);
            m_acc = 0;
            m_count = 0;
        }
    }
    return *this;
}

QByteArray BitPacker::bytes() const
{
    QByteArray b = m_bytes;
    // A partial byte is shifted up, so its empty low bits become zeros; after put(3, 5) alone this
    // gives 0xA0.
    if (m_count)
        b += char(m_acc << (8 - m_count));
    return b;
}

} // namespace tavek::test
