/*
 * Writes and reads LHA archives around -lh5- coded data, so the codec's output can be checked
 * against outside decoders. lhaArchive wraps one coded member in a level 0, 1 or 2 header, and
 * parseLhaArchive walks an archive back into its members. lhasaDecode feeds coded bytes from
 * memory to the lhasa decoder, and runLha runs an lha program found on the PATH in a chosen
 * folder. Integers in the headers are little-endian and go through the put and get helpers.
 */
#include "lhapeer.h"

#include <QProcess>
#include <QStandardPaths>

extern "C" {
#include <lha_decoder.h>
}

#include <cstring>

namespace tavek::test {

namespace {

void put16(QByteArray &b, quint32 v)
{
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}

void put32(QByteArray &b, quint32 v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

quint32 get16(QByteArrayView b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8;
}

quint32 get32(QByteArrayView b, qsizetype at) { return get16(b, at) | get16(b, at + 2) << 16; }

} // namespace

quint16 lhaCrc16(QByteArrayView data)
{
    quint16 crc = 0;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

QByteArray lhaArchive(QByteArrayView coded, QByteArrayView original, int level, const QByteArray &name)
{
    const quint16 crc = lhaCrc16(original);
    const quint32 dosTime = (30u << 25) | (1u << 21) | (1u << 16); // 2010-01-01 00:00
    QByteArray h;
    if (level == 2) {
        h += "-lh5-";
        put32(h, quint32(coded.size()));
        put32(h, quint32(original.size()));
        put32(h, 1262304000u); // Unix time
        h += char(0x20);
        h += char(2);
        put16(h, crc);
        h += 'U';
        // The common extended header is five bytes: its type byte, the two CRC bytes and the next
        // header's two-byte size.
        put16(h, 5); // the common extended header: the header's CRC-16, filled below
        h += char(0x00);
        // The + 2 makes room for the two-byte total length that is put in front of the header
        // further down.
        const qsizetype crcAt = h.size() + 2;
        put16(h, 0);
        put16(h, quint32(3 + name.size())); // the file-name extended header
        h += char(0x01);
        h += name;
        // A next-size of zero ends the chain of extended headers.
        put16(h, 0);
        QByteArray total;
        put16(total, quint32(2 + h.size()));
        h = total + h;
        // The CRC is taken over the whole header while its own field is still zero, then written
        // into that field.
        const quint16 headerCrc = lhaCrc16(h);
        h[crcAt] = char(headerCrc & 0xFF);
        h[crcAt + 1] = char(headerCrc >> 8);
    } else {
        QByteArray body = "-lh5-";
        put32(body, quint32(coded.size()));
        put32(body, quint32(original.size()));
        put32(body, dosTime);
        body += char(0x20);
        body += char(level);
        body += char(name.size());
        body += name;
        put16(body, crc);
        if (level == 1) {
            body += 'U';
            put16(body, 0); // no extended headers
        }
        // In a level 0 or 1 header, byte 0 gives the size of the body and byte 1 is the sum of the
        // body's bytes modulo 256.
        quint8 sum = 0;
        for (const char c : body)
            sum = quint8(sum + quint8(c));
        h += char(body.size());
        h += char(sum);
        h += body;
    }
    // A zero byte after the last member marks the end of the archive, which is where
    // parseLhaArchive stops.
    return h + coded.toByteArray() + QByteArray(1, '\0');
}

std::optional<std::vector<LhaMember>> parseLhaArchive(QByteArrayView a)
{
    std::vector<LhaMember> members;
    qsizetype pos = 0;
    while (pos < a.size() && a[pos] != 0) {
        if (pos + 24 > a.size())
            return std::nullopt;
        const QByteArrayView h = a.sliced(pos);
        LhaMember m;
        m.method = h.sliced(2, 5).toByteArray();
        const qint64 packed = get32(h, 7);
        m.originalSize = get32(h, 11);
        const int level = quint8(h[20]);
        qsizetype dataStart = 0;
        qint64 dataSize = packed;
        if (level == 0 || level == 1) {
            // The base header is its body plus the two leading size and checksum bytes; its last
            // two bytes give the size of the first extended header.
            const qsizetype baseSize = quint8(h[0]) + 2;
            const int nameLength = quint8(h[21]);
            m.name = h.sliced(22, nameLength).toByteArray();
            m.crc = quint16(get16(h, 22 + nameLength));
            dataStart = baseSize;
            if (level == 1) {
                quint32 next = get16(h, baseSize - 2);
                while (next) {
                    if (dataStart + next > h.size())
                        return std::nullopt;
                    // At level 1 the packed size also counts the extended headers, so each
                    // header's size is taken off the data length as it is skipped.
                    dataSize -= next;
                    dataStart += next;
                    next = get16(h, dataStart - 2);
                }
            }
        } else if (level == 2) {
            const qsizetype total = get16(h, 0);
            m.crc = quint16(get16(h, 21));
            // At level 2 the first extended header starts at byte 26, just after its size field at
            // 24 and 25.
            qsizetype at = 26;
            quint32 next = get16(h, 24);
            while (next && at + next <= total) {
                if (quint8(h[at]) == 0x01)
                    m.name = h.sliced(at + 1, next - 3).toByteArray();
                at += next;
                next = get16(h, at - 2);
            }
            dataStart = total;
        } else {
            return std::nullopt;
        }
        // A negative length or data running past the input makes the whole parse fail, not just
        // this member.
        if (dataSize < 0 || dataStart + dataSize > h.size())
            return std::nullopt;
        m.coded = h.sliced(dataStart, dataSize).toByteArray();
        members.push_back(m);
        pos += dataStart + dataSize;
    }
    return members;
}

namespace {

struct Source {
    const char *data;
    size_t size;
    size_t pos;
};

size_t readSource(void *buf, size_t len, void *user)
{
    auto *s = static_cast<Source *>(user);
    // Near the end, fewer bytes than requested are returned, and none once pos reaches size.
    const size_t n = std::min(len, s->size - s->pos);
    std::memcpy(buf, s->data + s->pos, n);
    s->pos += n;
    return n;
}

} // namespace

std::optional<QByteArray> lhasaDecode(QByteArrayView coded, qsizetype length)
{
    char method[] = "-lh5-";
    LHADecoderType *type = lha_decoder_for_name(method);
    if (!type)
        return std::nullopt;
    Source source{coded.data(), size_t(coded.size()), 0};
    LHADecoder *decoder = lha_decoder_new(type, readSource, &source, size_t(length));
    if (!decoder)
        return std::nullopt;
    QByteArray out(length, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < length) {
        const size_t n = lha_decoder_read(decoder, reinterpret_cast<uint8_t *>(out.data() + done),
                                          size_t(length - done));
        // A read of zero bytes means the decoder has stopped, so a short or damaged stream gives
        // nullopt, not a partly filled buffer.
        if (n == 0)
            break;
        done += qsizetype(n);
    }
    lha_decoder_free(decoder);
    if (done != length)
        return std::nullopt;
    return out;
}

// When no lha is on the PATH, findExecutable returns an empty string.
QString lhaProgram() { return QStandardPaths::findExecutable(QStringLiteral("lha")); }

bool runLha(const QStringList &arguments, const QString &folder, QString *log)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(lhaProgram(), arguments);
    // The wait is capped at 300,000 ms, five minutes; a timeout counts as failure.
    const bool finished = p.waitForFinished(300000);
    // The merged output is copied to the log whatever the outcome, so a failure can be reported
    // with lha's own messages.
    if (log)
        *log = QString::fromLocal8Bit(p.readAll());
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace tavek::test
