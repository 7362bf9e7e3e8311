#include "core/exchange/textdump.h"

#include "core/exchange/archive.h"
#include "core/exchange/codepage874.h"
#include "core/exchange/exim.h"
#include "core/exchange/sections.h"

#include <QDir>

namespace tavek::exchange {

QString dumpExchangeFile(const QString &path, quint32 key)
{
    ArchiveInfo info;
    const QList<QByteArray> lines = LoadListFromArchive(path, key, &info);
    int replaced = 0;
    auto text = [&replaced](QByteArrayView bytes) { return fromCp874(bytes, &replaced); };

    QString out;
    out += QStringLiteral("File: %1\n").arg(QDir::toNativeSeparators(path));
    if (info.container)
        out += QStringLiteral("Container: %1, %2 bytes of text, %3\n")
                   .arg(QString::fromLatin1(info.method))
                   .arg(info.length)
                   .arg(info.locked ? QStringLiteral("locked") : QStringLiteral("not locked"));
    else
        out += QStringLiteral("Plain text without container, %1 bytes\n").arg(info.length);
    out += QStringLiteral("Lines: %1\n").arg(lines.size());

    const QByteArray marker = QByteArray(kSectionMarker.data(), kSectionMarker.size());
    const QByteArray countMarker = QByteArray(kRecordCountMarker.data(), kRecordCountMarker.size());
    qsizetype i = 0;
    while (i < lines.size()) {
        const QByteArray &line = lines[i];
        if (!line.startsWith(marker)) {
            if (!line.isEmpty())
                out += QStringLiteral("Line %1 outside any section: %2\n").arg(i + 1).arg(text(line));
            ++i;
            continue;
        }
        const QString name = text(line.sliced(marker.size()));
        ++i;
        QString stated;
        if (i < lines.size() && lines[i].startsWith(countMarker))
            stated = text(lines[i++].sliced(countMarker.size()));
        QStringList columns;
        if (i < lines.size() && !lines[i].isEmpty())
            columns = text(lines[i++]).split(QLatin1Char(','));
        if (!columns.isEmpty() && columns.back().isEmpty())
            columns.removeLast();
        const qsizetype first = i;
        while (i < lines.size() && !lines[i].isEmpty())
            ++i;
        const qsizetype records = i - first;

        out += QStringLiteral("\nSection %1: %2 records (record count line: %3), %4 columns\n")
                   .arg(name)
                   .arg(records)
                   .arg(stated.isEmpty() ? QStringLiteral("missing") : stated)
                   .arg(columns.size());
        if (const SectionLayout *layout = findSectionLayout(name);
            layout && qsizetype(layout->fields->size()) != columns.size())
            out += QStringLiteral("  (this program's layout of %1 has %2 columns)\n")
                       .arg(name)
                       .arg(layout->fields->size());
        for (qsizetype r = 0; r < records; ++r) {
            out += QStringLiteral("  Record %1\n").arg(r + 1);
            const QList<QByteArrayView> values = csvFields(lines[first + r], int(columns.size()));
            for (qsizetype c = 0; c < columns.size(); ++c)
                out += QStringLiteral("    %1 = %2\n").arg(columns[c], text(values[c]));
        }
    }
    if (replaced)
        out += QStringLiteral("\nBytes not defined in code page 874 (shown as \"?\"): %1\n").arg(replaced);
    return out;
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
