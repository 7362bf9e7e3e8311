#include "core/exchange/textdump.h"

#include "core/exchange/archive.h"
#include "core/exchange/codepage874.h"
#include "core/exchange/exim.h"
#include "core/exchange/sections.h"

#include <QDir>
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

int packExchangeText(const QString &text, const QString &path, quint32 key)
{
    QStringView body(text);
    if (body.startsWith(QChar(0xFEFF)))
        body = body.sliced(1);
    int replaced = 0;
    const QList<QByteArray> lines = splitLines(toCp874(body, &replaced));
    SaveListToArchive(lines, path, key);
    return replaced;
}

} // namespace tavek::exchange
