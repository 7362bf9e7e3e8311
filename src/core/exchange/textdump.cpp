#include "core/exchange/textdump.h"

#include "core/exchange/archive.h"
#include "core/exchange/codepage874.h"
#include "core/exchange/exim.h"
#include "core/exchange/sections.h"

#include "core/files/safefile.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTextStream>

#include <algorithm>

namespace tavek::exchange {

namespace {

// The longest part of a line quoted in a remark, in bytes.
constexpr qsizetype kRemarkLength = 200;
// The longest column line read: far more than the widest section's names.
constexpr qsizetype kMaxColumnLine = 64 * 1024;
const QByteArrayView kMarker(kSectionMarker.data(), kSectionMarker.size());
const QByteArrayView kCountMarker(kRecordCountMarker.data(), kRecordCountMarker.size());

} // namespace

void dumpExchangeFile(const QString &path, quint32 key, QTextStream &out)
{
    ArchiveInfo info;
    const QByteArray fileText = loadArchiveText(path, key, &info);
    int replaced = 0;
    auto text = [&replaced](QByteArrayView bytes) { return fromCp874(bytes, &replaced); };
    // A line quoted in a remark is cut: a damaged file may hold one of megabytes.
    auto remark = [&text](QByteArrayView bytes) {
        return bytes.size() <= kRemarkLength ? text(bytes) : text(bytes.first(kRemarkLength)) + QStringLiteral("…");
    };

    qsizetype lineCount = 0;
    {
        LineReader counter(fileText);
        QByteArrayView line;
        while (counter.next(line))
            ++lineCount;
    }
    out << QStringLiteral("File: %1\n").arg(QDir::toNativeSeparators(path));
    if (info.container)
        out << QStringLiteral("Container: %1, %2 bytes of text, %3\n")
                   .arg(QString::fromLatin1(info.method))
                   .arg(info.length)
                   .arg(info.locked ? QStringLiteral("locked") : QStringLiteral("not locked"));
    else
        out << QStringLiteral("Plain text without container, %1 bytes\n").arg(info.length);
    out << QStringLiteral("Lines: %1\n").arg(lineCount);

    LineReader reader(fileText);
    QByteArrayView line;
    qsizetype lineNo = 0;
    bool pending = reader.next(line);
    while (pending) {
        ++lineNo;
        if (!line.startsWith(kMarker)) {
            if (!line.isEmpty())
                out << QStringLiteral("Line %1 outside any section: %2\n").arg(lineNo).arg(remark(line));
            pending = reader.next(line);
            continue;
        }
        const QString name = remark(line.sliced(kMarker.size()));
        pending = reader.next(line);
        QString stated;
        if (pending && line.startsWith(kCountMarker)) {
            ++lineNo;
            stated = remark(line.sliced(kCountMarker.size()));
            pending = reader.next(line);
        }
        QStringList columns;
        if (pending && !line.isEmpty()) {
            ++lineNo;
            columns = text(line.first(std::min(line.size(), kMaxColumnLine))).split(QLatin1Char(','));
            if (!columns.isEmpty() && columns.back().isEmpty())
                columns.removeLast();
            pending = reader.next(line);
        }
        // Count the records first (the heading says how many), then show them.
        const qsizetype first = reader.position();
        const bool firstPending = pending;
        const QByteArrayView firstLine = line;
        qsizetype records = 0;
        while (pending && !line.isEmpty()) {
            ++records;
            pending = reader.next(line);
        }
        const qsizetype after = reader.position();
        const bool afterPending = pending;
        const QByteArrayView afterLine = line;

        out << QStringLiteral("\nSection %1: %2 records (record count line: %3), %4 columns\n")
                   .arg(name)
                   .arg(records)
                   .arg(stated.isEmpty() ? QStringLiteral("missing") : stated)
                   .arg(columns.size());
        if (const SectionLayout *layout = findSectionLayout(name);
            layout && qsizetype(layout->fields->size()) != columns.size())
            out << QStringLiteral("  (this program's layout of %1 has %2 columns)\n")
                       .arg(name)
                       .arg(layout->fields->size());
        reader.seek(first);
        line = firstLine;
        pending = firstPending;
        for (qsizetype r = 0; r < records; ++r) {
            out << QStringLiteral("  Record %1\n").arg(r + 1);
            const QList<QByteArrayView> values = csvFields(line, int(columns.size()));
            for (qsizetype c = 0; c < columns.size(); ++c)
                out << QStringLiteral("    %1 = %2\n").arg(columns[c], text(values[c]));
            pending = reader.next(line);
        }
        lineNo += records;
        reader.seek(after);
        line = afterLine;
        pending = afterPending;
    }
    if (replaced)
        out << QStringLiteral("\nBytes not defined in code page 874 (shown as \"?\"): %1\n").arg(replaced);
}

namespace {

// The longest piece of the text file read at a time.
constexpr qint64 kReadPiece = qint64(1) << 20;

// Bytes with their line breaks (CR LF, a lone CR or a lone LF, also when a
// piece ends between CR and LF) made CR LF, and a last line without a break
// given one: the lines as they are split and written again.
class CrLfLines {
public:
    explicit CrLfLines(const TextSink &add) : m_add(add) {}

    void add(QByteArrayView bytes)
    {
        QByteArray out;
        out.reserve(bytes.size() + bytes.size() / 16);
        for (const char c : bytes) {
            const bool afterCr = m_afterCr;
            m_afterCr = c == '\r';
            if (c == '\n' && afterCr)
                continue;
            if (c == '\r' || c == '\n') {
                out += "\r\n";
                m_open = false;
            } else {
                out += c;
                m_open = true;
            }
        }
        m_add(out);
    }
    void finish()
    {
        if (m_open)
            m_add("\r\n");
    }

private:
    const TextSink &m_add;
    bool m_afterCr = false;
    bool m_open = false;
};

// True when the bytes end with the start of a UTF-8 sequence without its rest.
bool endsInsideSequence(QByteArrayView tail)
{
    qsizetype following = 0;
    for (qsizetype i = tail.size() - 1; i >= 0; --i) {
        const auto b = static_cast<unsigned char>(tail[i]);
        if ((b & 0xC0) == 0x80) {
            ++following;
            continue;
        }
        const int needed = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
        return needed > following;
    }
    return false;
}

} // namespace

int packExchangeFile(const QString &textPath, const QString &path, quint32 key)
{
    files::requireRegularFile(textPath, kMaxTextLength);
    int replaced = 0;
    writeArchive(path, key, [&](const TextSink &add) {
        replaced = 0;
        QFile in(textPath);
        auto failed = [&] {
            return files::FileError(QStringLiteral("อ่านแฟ้ม %1 ไม่ได้: %2").arg(files::shown(textPath), in.errorString()));
        };
        if (!in.open(QIODevice::ReadOnly))
            throw failed();
        QStringDecoder utf8(QStringDecoder::Utf8);
        CrLfLines lines(add);
        bool atStart = true;
        QByteArray last;
        for (;;) {
            const QByteArray raw = in.read(kReadPiece);
            if (in.error() != QFileDevice::NoError)
                throw failed();
            if (raw.isEmpty())
                break;
            last = raw.right(4);
            const QString decoded = utf8.decode(raw);
            QStringView piece(decoded);
            if (atStart && !piece.isEmpty()) {
                if (piece.startsWith(QChar(0xFEFF)))
                    piece = piece.sliced(1);
                atStart = false;
            }
            lines.add(toCp874(piece, &replaced));
        }
        // A sequence cut off at the end of the file, which the decoder keeps
        // waiting for its rest, becomes "?" as any other bad sequence.
        if (endsInsideSequence(last)) {
            ++replaced;
            lines.add("?");
        }
        lines.finish();
    });
    return replaced;
}

} // namespace tavek::exchange
