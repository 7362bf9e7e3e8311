#pragma once
// The exchange file's container: a 21-byte header, then the text coded with
// -lh5- (or stored) and locked by XOR with the archive key.
//
//   0  5  "SPIS" 0x1A
//   5  3  method: "LH5" or "NON" when written; "RLE", "LZH", "CUS" also known
//   8  4  length of the text, signed
//  12  1  archive kind, 0 = one stream
//  13  4  byte sum of the text plus the key
//  17  4  lock flag, 2 = locked
// Integers are little-endian; payload byte i is XORed with key byte i mod 4
// (least significant first).

#include "core/error.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace tavek::exchange {

class ArchiveError : public Error {
public:
    using Error::Error;
};

inline constexpr int kArchiveHeaderSize = 21;
// The longest text read or written: a damaged header cannot demand more.
inline constexpr qint64 kMaxTextLength = qint64(1) << 30;
// The largest file read: the longest text stored, with its header.
inline constexpr qint64 kMaxFileSize = kMaxTextLength + kArchiveHeaderSize;
// Coded data may give at most this many bytes of text per coded byte that the
// decoder takes, beyond kMinTextLimit: real exchange files code to a tenth or
// more of their text, while a decompression bomb gives far more. A header that
// states more than the whole payload could give is refused before decoding;
// otherwise decoding stops as soon as the text passes the bound, so bytes after
// the coded stream (padding) never raise it.
inline constexpr qint64 kMaxExpansion = 100;
inline constexpr qint64 kMinTextLimit = qint64(64) << 20;
// The longest text a coded payload of codedSize bytes may state.
qint64 textLimitFor(qint64 codedSize, qint64 minTextLimit = kMinTextLimit);

struct ArchiveInfo {
    bool container = false; // false: a plain text without the header
    QByteArray method;
    bool locked = false;
    qint64 length = 0;
};

// The file bytes for text. Key 0 means no key: the payload is then not locked.
QByteArray packArchive(QByteArrayView text, quint32 key);

// The text of the file bytes. A file of at most 21 bytes or without the
// signature is taken as plain text. A text longer than maxLength, or longer
// than textLimitFor the payload, is refused before decoding; coded data that
// expands past kMaxExpansion is refused while decoding (a smaller
// minTextLimit keeps the fuzzer's inputs small). Throws ArchiveError.
QByteArray unpackArchive(QByteArrayView file, quint32 key, ArchiveInfo *info = nullptr,
                         qint64 maxLength = kMaxTextLength, qint64 minTextLimit = kMinTextLimit);

// The lines of a text one after another, as views into it: the text is never
// copied, so reading a file keeps the text and little more.
class LineReader {
public:
    explicit LineReader(QByteArrayView text) : m_text(text) {}
    // The next line (without its break); false at the end.
    bool next(QByteArrayView &line);
    qsizetype position() const { return m_pos; }
    void seek(qsizetype position) { m_pos = position; }

private:
    QByteArrayView m_text;
    qsizetype m_pos = 0;
};

// Writes an exchange file of a text made piece by piece, replacing the file
// only once the new one is complete; memory holds the coder's window and a
// chunk, never the text. writeText passes the text's pieces to its argument in
// order; it is called a second time, to give the same text again, when coding
// would not save the header's size and the text is stored as it is. Throws
// Error.
using TextSink = std::function<void(QByteArrayView)>;
void writeArchive(const QString &path, quint32 key, const std::function<void(const TextSink &)> &writeText);

// Writes an exchange file as its text is made: the text is coded on a thread
// of its own while the caller goes on making the rest. Pieces are handed in
// the text's order, either as bytes or as a part that hands its own bytes when
// the coder reaches it (on the coder's thread: it must read only what the
// caller no longer changes). finish() names the file; a writer destroyed
// before that leaves no file. Throws Error, a failure of the coder's thread
// from the next call after it.
class ArchiveWriter {
public:
    using Part = std::function<void(const TextSink &)>;

    ArchiveWriter(const QString &path, quint32 key);
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter &) = delete;
    ArchiveWriter &operator=(const ArchiveWriter &) = delete;

    void add(QByteArrayView bytes);
    // `bytes`: what the part holds in memory until it is coded (the caller
    // waits while too much is held).
    void add(Part part, qsizetype bytes = 0);
    // Waits for the coder and puts the file in place. writeText hands the
    // whole text again, as writeArchive's does, for a text stored as it is.
    void finish(const std::function<void(const TextSink &)> &writeText);

private:
    struct Coder;
    std::unique_ptr<Coder> m_coder;
    QString m_path;
    quint32 m_key;
};

// Each line followed by CR LF.
QByteArray joinLines(const QList<QByteArray> &lines);
// Lines split at CR LF, a lone CR or a lone LF; a break at the very end adds no line.
QList<QByteArray> splitLines(QByteArrayView text);

// Writes the lines as an exchange file, replacing it only once the new file is
// complete. Throws Error when it cannot be written.
void SaveListToArchive(const QList<QByteArray> &lines, const QString &path, quint32 key);
// The text of an exchange file: a regular file of at most kMaxFileSize bytes,
// its text within the bounds of unpackArchive; a file without the container
// that holds a zero byte is refused as soon as that byte is read. A container's payload is read
// a piece at a time as the decoder takes it; memory holds the text and little
// more. Throws Error (ArchiveError for the content).
QByteArray loadArchiveText(const QString &path, quint32 key, ArchiveInfo *info = nullptr,
                           qint64 maxLength = kMaxTextLength, qint64 minTextLimit = kMinTextLimit);
// The lines of an exchange file. Throws Error (ArchiveError for the content).
QList<QByteArray> LoadListFromArchive(const QString &path, quint32 key, ArchiveInfo *info = nullptr);

} // namespace tavek::exchange
