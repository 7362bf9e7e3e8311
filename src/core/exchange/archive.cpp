#include "core/exchange/archive.h"

#include "core/exchange/lh5.h"
#include "core/files/safefile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <cstring>
#include <functional>
#include <memory>

namespace tavek::exchange {

namespace {

constexpr char kSignature[5] = {'S', 'P', 'I', 'S', 0x1A};
constexpr int kLocked = 2;

const QString kFileLocked = QStringLiteral("File locked -- valid key required");

void putLE(char *p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>(v >> (8 * i));
}

quint32 getLE(const char *p)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}

quint32 byteSum(QByteArrayView bytes)
{
    quint32 sum = 0;
    for (const char c : bytes)
        sum += static_cast<unsigned char>(c);
    return sum;
}

// XOR with the key's bytes, least significant first; p is payload byte `at` on.
void applyKey(char *p, qsizetype n, quint32 key, qint64 at = 0)
{
    if (key == 0)
        return;
    char k[4];
    putLE(k, key);
    for (qsizetype i = 0; i < n; ++i)
        p[i] ^= k[(at + i) & 3];
}

// The payload is read and unlocked a piece at a time: a file is never held
// whole for decoding, and bytes the decoder does not take are never read.
constexpr qsizetype kPieceSize = 64 * 1024;

// Stored payload bytes from the start: read(buffer, n) gives up to n of the
// next ones, 0 at the end.
using PayloadRead = std::function<qsizetype(char *, qsizetype)>;
// A fresh reading of the payload from its first byte.
using PayloadOpener = std::function<PayloadRead()>;

lh5::CodedInput unlockedPieces(PayloadRead read, quint32 key)
{
    auto buffer = std::make_shared<QByteArray>(kPieceSize, Qt::Uninitialized);
    auto offset = std::make_shared<qint64>(0);
    return [read = std::move(read), buffer, offset, key]() -> QByteArrayView {
        const qsizetype n = read(buffer->data(), buffer->size());
        if (n <= 0)
            return {};
        applyKey(buffer->data(), n, key, *offset);
        *offset += n;
        return QByteArrayView(buffer->constData(), n);
    };
}

// Every text this program writes starts with a section marker: a locked text
// that starts with it after unlocking was unlocked with the right key, so its
// faults are damage, not a wrong key.
constexpr QByteArrayView kTextStart = "[EXPORT_TABLE_NAME] = ";

bool keyFits(const PayloadOpener &open, quint32 key, const QByteArray &method, qint64 length)
{
    const qsizetype n = std::min<qint64>(length, kTextStart.size());
    if (n < kTextStart.size())
        return false;
    const lh5::CodedInput input = unlockedPieces(open(), key);
    if (method == "NON")
        return input().startsWith(kTextStart);
    try {
        return lh5::decode(input, n) == kTextStart;
    } catch (const lh5::DecodeError &e) {
        // The data ends before the text's start: a cut file, whatever the key.
        return e.kind() == lh5::DecodeError::Kind::InputEnded;
    }
}

// The text of a container whose header is h and whose payload of payloadSize
// bytes open() reads.
QByteArray unpackContainer(const char *h, qint64 payloadSize, const PayloadOpener &open, quint32 key,
                           ArchiveInfo &ai, qint64 maxLength, qint64 minTextLimit)
{
    ai.container = true;
    ai.method = QByteArray(h + 5, 3);
    ai.locked = getLE(h + 17) == kLocked;
    ai.length = qint32(getLE(h + 8));
    const quint32 stored = getLE(h + 13);

    if (h[12] != 0)
        throw ArchiveError(QStringLiteral("Expand can't handle caMulti archive type in compressed header"));
    const QByteArray &method = ai.method;
    if (method != "NON" && method != "LH5" && method != "RLE" && method != "LZH" && method != "CUS")
        throw ArchiveError(QStringLiteral("Unrecognized compression method: \"%1\" in header")
                               .arg(QString::fromLatin1(method)));
    if (ai.locked && key == 0)
        throw ArchiveError(kFileLocked);
    if (method != "NON" && method != "LH5")
        throw ArchiveError(
            QStringLiteral("Compression method \"%1\" is not supported").arg(QString::fromLatin1(method)));
    if (ai.length < 0 || ai.length > maxLength)
        throw ArchiveError(QStringLiteral("Bad text length %1 in compressed header -- file is damaged").arg(ai.length));
    // A first, cheap refusal: even the whole payload could not give that much.
    if (method == "LH5" && ai.length > textLimitFor(payloadSize, minTextLimit))
        throw ArchiveError(QStringLiteral("The header states %1 bytes of text from %2 bytes of coded data, "
                                          "more than %3 bytes, which no exchange file needs -- file refused")
                               .arg(ai.length)
                               .arg(payloadSize)
                               .arg(textLimitFor(payloadSize, minTextLimit)));

    const quint32 unlock = ai.locked ? key : 0;
    QByteArray text;
    if (method == "NON") {
        if (payloadSize < ai.length)
            throw ArchiveError(QStringLiteral("Stored data ends before the stated length -- file is truncated"));
        text.resize(ai.length);
        const lh5::CodedInput input = unlockedPieces(open(), unlock);
        qsizetype filled = 0;
        while (filled < ai.length) {
            const QByteArrayView piece = input();
            if (piece.isEmpty())
                throw ArchiveError(QStringLiteral("Stored data ends before the stated length -- file is truncated"));
            const qsizetype n = std::min(piece.size(), qsizetype(ai.length) - filled);
            std::memcpy(text.data() + filled, piece.data(), std::size_t(n));
            filled += n;
        }
    } else {
        // The bound counts the coded bytes the decoder takes, not the payload's
        // size: bytes after the coded stream are ignored and never credited.
        const lh5::ExpansionLimit limit{kMaxExpansion, minTextLimit};
        try {
            text = lh5::decode(unlockedPieces(open(), unlock), ai.length, &limit);
        } catch (const lh5::DecodeError &e) {
            // Refused whatever the key: no key makes such a file worth reading.
            if (e.kind() == lh5::DecodeError::Kind::TooMuchText)
                throw ArchiveError(QStringLiteral("The coded data gives more than %1 bytes of text per coded byte "
                                                  "(beyond the first %2 bytes), which no exchange file needs "
                                                  "-- file refused")
                                       .arg(kMaxExpansion)
                                       .arg(minTextLimit));
            // With the lock on, a wrong key is the likelier cause of the other
            // faults, unless the text's start shows the key is right.
            if (ai.locked && !keyFits(open, unlock, method, ai.length))
                throw ArchiveError(kFileLocked);
            if (e.kind() == lh5::DecodeError::Kind::BadTable)
                throw ArchiveError(QStringLiteral("Bad decode table in archive!"));
            throw ArchiveError(
                QStringLiteral("Compressed data ends before the stated length -- file is truncated"));
        }
    }

    const quint32 sum = byteSum(text);
    if (stored == sum || (stored == 0 && method == "NON"))
        return text;
    const QString badChecksum = QStringLiteral("Bad checksum during expansion -- data may be invalid");
    if (!ai.locked)
        throw ArchiveError(badChecksum);
    if (stored == sum + key)
        return text;
    throw ArchiveError(text.startsWith(kTextStart) ? badChecksum : kFileLocked);
}

bool isContainer(QByteArrayView file)
{
    return file.size() > kArchiveHeaderSize && std::memcmp(file.data(), kSignature, 5) == 0;
}

} // namespace

qint64 textLimitFor(qint64 codedSize, qint64 minTextLimit)
{
    return std::min(kMaxTextLength, std::max(minTextLimit, codedSize * kMaxExpansion));
}

namespace {

QByteArray headerBytes(const char *method, qint64 length, quint32 sum, quint32 key)
{
    QByteArray h(kArchiveHeaderSize, '\0');
    std::memcpy(h.data(), kSignature, 5);
    std::memcpy(h.data() + 5, method, 3);
    putLE(h.data() + 8, quint32(length));
    h[12] = 0;
    putLE(h.data() + 13, sum + key);
    putLE(h.data() + 17, key != 0 ? kLocked : 0);
    return h;
}

ArchiveError tooLong(qint64 length)
{
    return ArchiveError(QStringLiteral("Text of %1 bytes is too long for an exchange file").arg(length));
}

} // namespace

void writeArchive(const QString &path, quint32 key, const std::function<void(const TextSink &)> &writeText)
{
    ArchiveWriter writer(path, key);
    writeText([&writer](QByteArrayView piece) { writer.add(piece); });
    writer.finish(writeText);
}

// The coder's thread: it takes the parts in turn, codes them into the file and,
// once told the text is complete, writes the header and names the file, or
// leaves it unnamed when coding does not pay.
struct ArchiveWriter::Coder {
    // Bytes waiting to be coded at most: the caller waits beyond it.
    static constexpr qsizetype kMaxWaiting = qsizetype(16) << 20;

    Coder(const QString &path, quint32 key) : thread([this, path, key] { run(path, key); }) {}

    ~Coder()
    {
        {
            std::lock_guard lock(mutex);
            stopped = true;
        }
        changed.notify_all();
        thread.join();
    }

    // Hands on a part; throws the coder's failure.
    void push(Part part, qsizetype bytes)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return failure || waiting == 0 || waiting + bytes <= kMaxWaiting; });
        if (failure)
            std::rethrow_exception(failure);
        parts.push_back({std::move(part), bytes});
        waiting += bytes;
        changed.notify_all();
    }

    // Tells the coder the text is complete and waits for it: whether the file
    // was named (false: stored text would be shorter, and the text's length).
    bool complete(qint64 &textLength, quint32 &textSum)
    {
        std::unique_lock lock(mutex);
        ended = true;
        changed.notify_all();
        changed.wait(lock, [&] { return failure || done; });
        if (failure)
            std::rethrow_exception(failure);
        textLength = length;
        textSum = sum;
        return named;
    }

    void run(const QString &path, quint32 key)
    {
        try {
            files::SafeFile file(path);
            file.write(QByteArray(kArchiveHeaderSize, '\0'));
            lh5::Encoder encoder;
            qint64 written = 0, text = 0;
            quint32 sum = 0;
            auto putCoded = [&] {
                QByteArray coded = encoder.take();
                applyKey(coded.data(), coded.size(), key, written);
                written += coded.size();
                file.write(coded);
            };
            const TextSink add = [&](QByteArrayView piece) {
                if (stop())
                    throw Error(QStringLiteral("stopped"));
                text += piece.size();
                if (text > kMaxTextLength)
                    throw tooLong(text);
                sum += byteSum(piece);
                encoder.add(piece);
                putCoded();
            };
            for (;;) {
                Waiting next;
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] { return stopped || ended || !parts.empty(); });
                    if (stopped)
                        return;
                    if (parts.empty())
                        break; // ended
                    next = std::move(parts.front());
                    parts.pop_front();
                }
                next.part(add);
                {
                    std::lock_guard lock(mutex);
                    waiting -= next.bytes;
                }
                changed.notify_all();
            }
            encoder.finish();
            putCoded();
            // Worth it only when the coded text and the header take less than the text.
            bool worth = text >= kArchiveHeaderSize && encoder.codedSize() <= text - kArchiveHeaderSize;
            if (worth) {
                if (!file.device().seek(0))
                    throw files::FileError(files::writeFailure(path, file.device().errorString()));
                file.write(headerBytes("LH5", text, sum, key));
                file.commit();
            }
            std::lock_guard lock(mutex);
            length = text;
            this->sum = sum;
            named = worth;
            done = true;
        } catch (...) {
            std::lock_guard lock(mutex);
            failure = std::current_exception();
        }
        changed.notify_all();
    }

    bool stop()
    {
        std::lock_guard lock(mutex);
        return stopped;
    }

    struct Waiting {
        Part part;
        qsizetype bytes = 0;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Waiting> parts;
    qsizetype waiting = 0;
    bool ended = false, stopped = false, done = false, named = false;
    qint64 length = 0;
    quint32 sum = 0;
    std::exception_ptr failure;
    std::thread thread; // last: it starts once the rest is made
};

ArchiveWriter::ArchiveWriter(const QString &path, quint32 key)
    : m_coder(std::make_unique<Coder>(path, key)), m_path(path), m_key(key)
{
}

ArchiveWriter::~ArchiveWriter() = default;

void ArchiveWriter::add(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    m_coder->push([copy = bytes.toByteArray()](const TextSink &add) { add(copy); }, bytes.size());
}

void ArchiveWriter::add(Part part, qsizetype bytes) { m_coder->push(std::move(part), bytes); }

void ArchiveWriter::finish(const std::function<void(const TextSink &)> &writeText)
{
    qint64 length = 0;
    quint32 sum = 0;
    const bool named = m_coder->complete(length, sum);
    m_coder.reset();
    if (named)
        return;
    // The text again, stored as it is.
    files::SafeFile file(m_path);
    file.write(headerBytes("NON", length, sum, m_key));
    qint64 stored = 0;
    writeText([&](QByteArrayView piece) {
        QByteArray bytes = piece.toByteArray();
        applyKey(bytes.data(), bytes.size(), m_key, stored);
        stored += bytes.size();
        if (stored > length)
            throw Error(QStringLiteral("The text changed while %1 was written").arg(files::shown(m_path)));
        file.write(bytes);
    });
    if (stored != length)
        throw Error(QStringLiteral("The text changed while %1 was written").arg(files::shown(m_path)));
    file.commit();
}

QByteArray packArchive(QByteArrayView text, quint32 key)
{
    if (text.size() > kMaxTextLength)
        throw tooLong(text.size());
    QByteArray method = "NON";
    QByteArray payload;
    if (text.size() >= kArchiveHeaderSize) {
        // Worth it only when the coded text and the header take less than the text.
        if (std::optional<QByteArray> coded = lh5::encode(text, text.size() - kArchiveHeaderSize)) {
            method = "LH5";
            payload = std::move(*coded);
        }
    }
    if (method == "NON")
        payload = text.toByteArray();

    QByteArray file = headerBytes(method.constData(), text.size(), byteSum(text), key);
    applyKey(payload.data(), payload.size(), key);
    file += payload;
    return file;
}

QByteArray unpackArchive(QByteArrayView file, quint32 key, ArchiveInfo *info, qint64 maxLength, qint64 minTextLimit)
{
    ArchiveInfo local;
    ArchiveInfo &ai = info ? *info : local;
    ai = {};
    if (!isContainer(file)) {
        ai.length = file.size();
        return file.toByteArray();
    }
    const QByteArrayView payload = file.sliced(kArchiveHeaderSize);
    const PayloadOpener open = [payload]() -> PayloadRead {
        return [payload, at = qsizetype(0)](char *buffer, qsizetype n) mutable {
            n = std::min(n, payload.size() - at);
            std::memcpy(buffer, payload.data() + at, std::size_t(n));
            at += n;
            return n;
        };
    };
    return unpackContainer(file.data(), payload.size(), open, key, ai, maxLength, minTextLimit);
}

QByteArray joinLines(const QList<QByteArray> &lines)
{
    qsizetype size = 0;
    for (const QByteArray &l : lines)
        size += l.size() + 2;
    QByteArray text;
    text.reserve(size);
    for (const QByteArray &l : lines) {
        text += l;
        text += "\r\n";
    }
    return text;
}

bool LineReader::next(QByteArrayView &line)
{
    const qsizetype n = m_text.size();
    if (m_pos >= n)
        return false;
    const char *data = m_text.data();
    // The first line break: a line feed, or a carriage return before it
    // (memchr looks at many bytes at once; files are tens of megabytes).
    const void *feed = std::memchr(data + m_pos, '\n', std::size_t(n - m_pos));
    qsizetype i = feed ? static_cast<const char *>(feed) - data : n;
    if (const void *cr = std::memchr(data + m_pos, '\r', std::size_t(i - m_pos)))
        i = static_cast<const char *>(cr) - data;
    line = m_text.sliced(m_pos, i - m_pos);
    if (i < n && data[i] == '\r' && i + 1 < n && data[i + 1] == '\n')
        ++i;
    m_pos = i < n ? i + 1 : n;
    return true;
}

QList<QByteArray> splitLines(QByteArrayView text)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(text.sliced(start, i - start).toByteArray());
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.sliced(start).toByteArray());
    return lines;
}

void SaveListToArchive(const QList<QByteArray> &lines, const QString &path, quint32 key)
{
    files::requireWritableTarget(path);
    // Neither the joined text nor the whole coded file is held.
    writeArchive(path, key, [&lines](const TextSink &add) {
        QByteArray piece;
        for (const QByteArray &line : lines) {
            piece += line;
            piece += "\r\n";
            if (piece.size() >= (1 << 16)) {
                add(piece);
                piece.clear();
            }
        }
        add(piece);
    });
}

QByteArray loadArchiveText(const QString &path, quint32 key, ArchiveInfo *info, qint64 maxLength,
                           qint64 minTextLimit)
{
    ArchiveInfo local;
    ArchiveInfo &ai = info ? *info : local;
    ai = {};
    files::requireRegularFile(path, kMaxFileSize);
    QFile file(path);
    const auto readFailed = [&] {
        return files::FileError(QStringLiteral("อ่านแฟ้ม %1 ไม่ได้: %2").arg(files::shown(path), file.errorString()));
    };
    if (!file.open(QIODevice::ReadOnly))
        throw readFailed();
    const QByteArray head = file.read(kArchiveHeaderSize + 1);
    if (!isContainer(head)) {
        // A plain text is the text itself, read whole. A zero byte, which no
        // text holds, shows a file of something else as soon as it is read (a
        // file of at most a header's size is taken as it is).
        QByteArray text = head;
        const qint64 size = std::min(file.size(), kMaxFileSize);
        auto refuseZero = [&text, size](qsizetype from) {
            if (const qsizetype zero = text.indexOf('\0', from); zero >= 0 && size > kArchiveHeaderSize)
                throw ArchiveError(QStringLiteral("Byte %1 is zero: the file is neither an exchange file nor a text "
                                                  "-- file refused").arg(zero));
        };
        refuseZero(0);
        while (text.size() < size) {
            const QByteArray piece = file.read(std::min<qint64>(kPieceSize * 16, size - text.size()));
            if (piece.isEmpty()) {
                if (file.error() != QFileDevice::NoError)
                    throw readFailed();
                break;
            }
            const qsizetype from = text.size();
            text += piece;
            refuseZero(from);
        }
        ai.length = text.size();
        return text;
    }
    const qint64 payloadSize = std::min(file.size(), kMaxFileSize) - kArchiveHeaderSize;
    const PayloadOpener open = [&]() -> PayloadRead {
        if (!file.seek(kArchiveHeaderSize))
            throw readFailed();
        return [&file, &readFailed, left = payloadSize](char *buffer, qsizetype n) mutable -> qsizetype {
            const qint64 got = file.read(buffer, std::min<qint64>(n, left));
            if (got < 0)
                throw readFailed();
            left -= got;
            return qsizetype(got);
        };
    };
    return unpackContainer(head.constData(), payloadSize, open, key, ai, maxLength, minTextLimit);
}

QList<QByteArray> LoadListFromArchive(const QString &path, quint32 key, ArchiveInfo *info)
{
    return splitLines(loadArchiveText(path, key, info));
}

} // namespace tavek::exchange
