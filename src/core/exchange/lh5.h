#pragma once
// The -lh5- coding of LHA archivers: LZSS over an 8,192-byte window with
// matches of 3 to 256 bytes, in blocks coded with static Huffman tables (510
// character-and-length codes, 14 position codes, 19 code-length codes), bits
// packed most significant first.

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tavek::exchange::lh5 {

inline constexpr int kWindowSize = 8192;
inline constexpr int kMinMatch = 3;
inline constexpr int kMaxMatch = 256;
// The farthest match the encoder uses; the decoder accepts one more.
inline constexpr int kMaxDistance = kWindowSize - 1;
// The most symbols one block can hold (its size field has 16 bits).
inline constexpr int kMaxBlockSymbols = 65535;

// One step of the parse: a literal byte (length 0) or a copy of `length` bytes
// from `distance` bytes back.
struct Token {
    std::uint16_t length;
    std::uint16_t distance;
    std::uint8_t literal;
};

// The parse the encoder codes: the longest match of four bytes or more found
// along a hash chain of up to 1,024 earlier positions, else the last copy of
// the three bytes when it is at most 2,048 bytes back (a farther one would
// cost more than its three literals); a literal instead when the next
// position has a longer match.
std::vector<Token> parse(QByteArrayView data);

// Codes data handed in piece by piece, holding little more than the window
// and one chunk of it: the coded form is the same however the data is cut.
class Encoder {
public:
    explicit Encoder(qsizetype maxOutput = std::numeric_limits<qsizetype>::max());
    ~Encoder();
    Encoder(const Encoder &) = delete;
    Encoder &operator=(const Encoder &) = delete;

    // Codes data that follows what came before. False (and nothing more is
    // coded) once the coded form is longer than maxOutput bytes.
    bool add(QByteArrayView data);
    // Codes the rest. False when the coded form is longer than maxOutput bytes.
    bool finish();
    // The coded bytes completed since the last call (the rest after finish).
    QByteArray take();
    // Bytes coded so far.
    qint64 codedSize() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Codes data. Gives up and returns nothing as soon as the coded form would be
// longer than maxOutput bytes.
std::optional<QByteArray> encode(QByteArrayView data,
                                 qsizetype maxOutput = std::numeric_limits<qsizetype>::max());

class DecodeError : public std::runtime_error {
public:
    enum class Kind {
        BadTable,   // a Huffman table that cannot be built
        InputEnded, // the coded data ends before `length` bytes were produced
        TooMuchText, // more text than the limit allows for the coded bytes taken
    };
    DecodeError(Kind kind, const char *what) : std::runtime_error(what), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// Bounds the text decoded from the coded bytes it actually took: bytes after
// the end of the coded stream are never read, so they cannot raise the bound.
struct ExpansionLimit {
    qint64 perCodedByte; // text bytes allowed per coded byte taken
    qint64 atLeast;      // text bytes always allowed
};

// The coded data piece by piece: each call gives the next piece (valid until
// the next call), an empty one at the end.
using CodedInput = std::function<QByteArrayView()>;

// Decodes exactly `length` bytes (the window starts filled with blanks). Never
// reads past the coded data; the output grows only as bytes are produced. With
// a limit, decoding stops with TooMuchText as soon as the text passes it.
QByteArray decode(QByteArrayView coded, qsizetype length, const ExpansionLimit *limit = nullptr);
QByteArray decode(const CodedInput &input, qsizetype length, const ExpansionLimit *limit = nullptr);

} // namespace tavek::exchange::lh5
