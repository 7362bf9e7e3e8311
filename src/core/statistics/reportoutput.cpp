/*
 * Writes a computed ReportTable out as CSV, as a spreadsheet, or as a text summary file. cellText
 * gives the one text form of a cell that both table writers share. Column names, not captions,
 * head both table formats.
 */
#include "core/statistics/reportoutput.h"

#include "core/files/safefile.h"
#include "core/reports/spreadsheet.h"

namespace tavek::statistics {

namespace {

QString csvField(const QString &text)
{
    // Quoting is needed only for a comma, a double quote or a line break. Inner quotes are
    // doubled, so a"b,c becomes "a""b,c".
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

QString cellText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fractions always show two decimals: 50.0 becomes '50.00'.
        return QString::number(value.toDouble(), 'f', 2);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    default:
        return value.toString();
    }
}

QString csvText(const ReportTable &table)
{
    QStringList lines;
    QStringList head;
    for (const QString &c : table.columns)
        head << csvField(c);
    lines << head.join(u',');
    for (const QVariantList &row : table.rows) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << csvField(cellText(v));
        lines << cells.join(u',');
    }
    // Lines end in a bare line feed, the last line included.
    return lines.join(u'\n') + u'\n';
}

void writeCsv(const QString &path, const ReportTable &table) { files::writeFile(path, csvText(table).toUtf8()); }

void writeXlsx(const QString &path, const QString &title, const ReportTable &table)
{
    reports::SheetTable sheet;
    sheet.captions = table.columns;
    for (const QVariantList &row : table.rows) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << cellText(v);
        sheet.rows.push_back(cells);
    }
    reports::writeSpreadsheet(path, title, sheet);
}

QString summaryPath(const QString &path) { return path + QStringLiteral(".summary.txt"); }

void writeSummary(const QString &path, const QString &title, const QString &conditionsLine, const ReportTable &table)
{
    QStringList lines{title};
    if (!conditionsLine.isEmpty())
        lines << conditionsLine;
    // The conditions line is written only when it is not empty, so the summary lines follow the
    // title or that line directly.
    lines << table.summary;
    files::writeFile(path, (lines.join(u'\n') + u'\n').toUtf8());
}

} // namespace tavek::statistics
