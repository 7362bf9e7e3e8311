#include "core/exchange/exim.h"

#include "core/exchange/archive.h"
#include "core/exchange/codepage874.h"
#include "core/exchange/values.h"

#include <QDate>
#include <QFile>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <QHash>

#include <algorithm>
#include <cstring>

namespace tavek::exchange {

namespace {

// A record line is read up to this many characters.
constexpr qsizetype kMaxLineRead = 20000;

QByteArray latin1(QLatin1StringView s) { return QByteArray(s.data(), s.size()); }

// Cells of short record lines accepted in any section (lines of other writers
// that leave values out at the end).
constexpr qint64 kFreeCells = 100000;

// The layout of sectionName, which must have the table's columns (PAP_TR_FU
// shares those of PAP_TR).
const SectionLayout &matchingLayout(const TransferTable &table, const QString &sectionName)
{
    const SectionLayout *layout = findSectionLayout(sectionName);
    if (!layout || layout->fields != table.layout().fields)
        throw Error(QStringLiteral("Section %1 does not have the columns of %2")
                        .arg(sectionName, QLatin1StringView(table.layout().name)));
    return *layout;
}

} // namespace

QList<QByteArrayView> csvFields(QByteArrayView line, int n)
{
    QList<QByteArrayView> fields;
    fields.reserve(n);
    QByteArrayView rest = line.first(std::min(line.size(), kMaxLineRead));
    for (int i = 0; i < n; ++i) {
        const qsizetype comma = rest.indexOf(',');
        if (comma < 0) {
            fields.append(rest);
            rest = {};
        } else if (rest.front() == '"') {
            const qsizetype quote = rest.indexOf('"', 1);
            if (quote < 0) {
                fields.append(rest.sliced(1));
                rest = {};
            } else {
                fields.append(rest.sliced(1, quote - 1));
                rest = rest.sliced(std::min(quote + 2, rest.size())); // past the quote and its comma
            }
        } else {
            fields.append(rest.first(comma));
            rest = rest.sliced(comma + 1);
        }
    }
    return fields;
}

QByteArray GetCsvField(QByteArrayView line, int n)
{
    if (n < 1)
        return {};
    return csvFields(line, n).back().toByteArray();
}

QByteArray recordLine(const TransferTable &table, qsizetype row, int *replaced)
{
    QByteArray line;
    appendRecordLine(line, table, row, replaced);
    return line;
}

void appendRecordLine(QByteArray &line, const TransferTable &table, qsizetype row, int *replaced)
{
    const std::vector<Field> &fields = table.fields();
    for (int c = 0; c < table.columnCount(); ++c)
        appendField(line, fields[std::size_t(c)], table.value(row, c), replaced);
}

namespace {

// Text of a value in code page 874: line breaks become blanks and quotes a
// closing quote, character for character.
void appendValueText(QByteArray &line, QStringView text, int *replaced)
{
    const auto special = [](QChar ch) { return ch == u'\r' || ch == u'\n' || ch == u'"'; };
    if (std::none_of(text.cbegin(), text.cend(), special)) {
        appendCp874(line, text, replaced);
        return;
    }
    QString changed = StripLineBreaks(text.toString());
    changed.replace(u'"', QChar(0x201D));
    appendCp874(line, changed, replaced);
}

// A value whose code page 874 bytes are these, quoted and followed by its comma.
void appendQuoted(QByteArray &line, const char *bytes, qsizetype size)
{
    const qsizetype at = line.size();
    line.resize(at + size + 3);
    char *p = line.data() + at;
    *p = '"';
    std::memcpy(p + 1, bytes, size_t(size));
    std::memcpy(p + 1 + size, "\",", 2);
}

} // namespace

void appendField(QByteArray &line, const Field &field, const QVariant &cell, int *replaced)
{
    line += '"';
    if (!cell.isNull()) {
        // Text is read where it is kept; other values are written out first.
        if (field.type == FieldType::Text && cell.typeId() == QMetaType::QString)
            appendValueText(line, *static_cast<const QString *>(cell.constData()), replaced);
        else
            appendValueText(line, formatValue(field, cell), replaced);
    }
    line += "\",";
}

void appendTextField(QByteArray &line, const Field &field, QByteArrayView utf8, int *replaced)
{
    if (field.type != FieldType::Text) {
        appendField(line, field, fieldValue(field, QString::fromUtf8(utf8)), replaced);
        return;
    }
    // Plain ASCII (most codes, numbers and dates) is its own code page 874 text.
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char b) {
        return static_cast<unsigned char>(b) < 0x80 && b != '"' && b != '\r' && b != '\n';
    });
    if (ascii) {
        appendQuoted(line, utf8.data(), std::min<qsizetype>(utf8.size(), field.width));
        return;
    }
    // Decoded on the stack, then cut and written as fieldValue and appendField do.
    QVarLengthArray<QChar, 512> text(utf8.size()); // a UTF-16 unit per byte at most
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QStringView whole(text.data(), decoder.appendToBuffer(text.data(), utf8) - text.data());
    line += '"';
    appendValueText(line, whole.first(widthPrefix(whole, field.width)), replaced);
    line += "\",";
}

namespace {

// Two digits as a number; -1 when either is not a digit.
int twoDigits(const char *p)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return digit(p[0]) && digit(p[1]) ? (p[0] - '0') * 10 + (p[1] - '0') : -1;
}

} // namespace

bool appendStoredDate(QByteArray &line, const Field &field, QByteArrayView utf8)
{
    const qsizetype n = utf8.size();
    const bool text = field.type == FieldType::Text;
    // In a text column only a date with its time is rewritten.
    if (text ? n != 19 : (n != 10 && n != 19) || (field.type != FieldType::Date && field.type != FieldType::DateTime))
        return false;
    const char *p = utf8.data();
    const int hi = twoDigits(p), lo = twoDigits(p + 2), m = twoDigits(p + 5), d = twoDigits(p + 8);
    if (hi < 0 || lo < 0 || m < 0 || d < 0 || p[4] != '-' || p[7] != '-' || !QDate::isValid(hi * 100 + lo, m, d)
        || hi * 100 + lo < 1)
        return false;
    int h = 0, mi = 0, se = 0;
    if (n == 19) {
        h = twoDigits(p + 11), mi = twoDigits(p + 14), se = twoDigits(p + 17);
        if (p[10] != ' ' || p[13] != ':' || p[16] != ':' || h < 0 || h > 23 || mi < 0 || mi > 59 || se < 0 || se > 59)
            return false;
    }
    // "DD/MM/YYYY", then " HH:mm:ss" as stored unless midnight or a date field.
    char out[19] = {p[8], p[9], '/', p[5], p[6], '/', p[0], p[1], p[2], p[3]};
    qsizetype size = 10;
    if (n == 19 && field.type != FieldType::Date && (h != 0 || mi != 0 || se != 0)) {
        std::memcpy(out + 10, p + 10, 9);
        size = 19;
    }
    appendQuoted(line, out, text ? std::min<qsizetype>(size, field.width) : size);
    return true;
}

QList<QByteArray> sectionLines(const TransferTable &table, QLatin1StringView sectionName, int *replaced)
{
    QList<QByteArray> lines;
    lines.reserve(table.rowCount() + 3);
    lines.append(latin1(kSectionMarker) + latin1(sectionName));
    lines.append(latin1(kRecordCountMarker) + QByteArray::number(table.rowCount()));
    QByteArray columns;
    for (const Field &f : table.fields()) {
        columns += f.name;
        columns += ',';
    }
    lines.append(columns);
    for (qsizetype r = 0; r < table.rowCount(); ++r)
        lines.append(recordLine(table, r, replaced));
    return lines;
}

int SaveDsToFile(const TransferTable &table, const QString &sectionName, const QString &path, quint32 key)
{
    const SectionLayout &layout = matchingLayout(table, sectionName);
    QList<QByteArray> lines;
    if (QFile::exists(path)) {
        lines = LoadListFromArchive(path, key);
        lines.append(QByteArray());
    }
    int replaced = 0;
    lines += sectionLines(table, QLatin1StringView(layout.name), &replaced);
    SaveListToArchive(lines, path, key);
    return replaced;
}

namespace {

// The section walk: every line in turn, handing keep() the column line of the
// first section named sectionName and the record lines of all of them.
template <typename Line, typename Next, typename Keep>
void walkSection(Next next, QByteArrayView sectionName, Keep keep)
{
    const QByteArray marker = latin1(kSectionMarker) + sectionName.toByteArray();
    enum class State { Searching, FirstCount, FirstColumns, Collecting, LaterCount, LaterColumns };
    State state = State::Searching;
    bool seen = false;
    Line line;
    while (next(line)) {
        switch (state) {
        case State::Searching:
            if (QByteArrayView(line) == QByteArrayView(marker)) {
                state = seen ? State::LaterCount : State::FirstCount;
                seen = true;
            }
            break;
        case State::FirstCount: // the record count is not used
            state = State::FirstColumns;
            break;
        case State::FirstColumns:
            keep(line);
            state = State::Collecting;
            break;
        case State::Collecting:
            if (line.isEmpty())
                state = State::Searching;
            else
                keep(line);
            break;
        case State::LaterCount:
            state = State::LaterColumns;
            break;
        case State::LaterColumns: // only the first column line is kept
            state = State::Collecting;
            break;
        }
    }
}

template <typename Line, typename Next>
QList<Line> collectLines(Next next, QByteArrayView sectionName)
{
    QList<Line> collected;
    walkSection<Line>(next, sectionName, [&collected](const Line &line) { collected.append(line); });
    return collected;
}

// Every row takes a cell per column, while a written value takes at least
// three bytes ("",): record lines far shorter than that (bytes counted with
// their line breaks) would make a table many times the file's text (a bomb of
// short lines).
void refuseShortLines(const SectionLayout &layout, qint64 records, qint64 bytes)
{
    const qint64 columns = qint64(layout.fields->size());
    if (records * columns > bytes / 2 + kFreeCells)
        throw ValueError(QStringLiteral("Section %1: %2 records of %3 columns in %4 bytes of text -- not an exchange file")
                             .arg(QLatin1StringView(layout.name))
                             .arg(records)
                             .arg(columns)
                             .arg(bytes));
}

} // namespace

QList<QByteArray> collectSectionLines(const QList<QByteArray> &fileLines, QByteArrayView sectionName)
{
    qsizetype i = 0;
    return collectLines<QByteArray>(
        [&](QByteArray &line) {
            if (i >= fileLines.size())
                return false;
            line = fileLines[i++];
            return true;
        },
        sectionName);
}

QList<QByteArrayView> collectSectionLines(QByteArrayView fileText, QByteArrayView sectionName)
{
    // A section of this program's is counted first, keeping nothing: lines far
    // too short for its cells are refused before a list of them is made (a
    // list entry takes more than such a line).
    if (const SectionLayout *layout = findSectionLayout(QString::fromLatin1(sectionName))) {
        LineReader counter(fileText);
        qint64 lines = 0;
        qint64 bytes = 0;
        walkSection<QByteArrayView>([&](QByteArrayView &line) { return counter.next(line); }, sectionName,
                                    [&](QByteArrayView line) {
                                        if (lines++ > 0) // after the column line
                                            bytes += line.size() + 2;
                                    });
        refuseShortLines(*layout, std::max<qint64>(0, lines - 1), bytes);
    }
    LineReader reader(fileText);
    return collectLines<QByteArrayView>([&](QByteArrayView &line) { return reader.next(line); }, sectionName);
}

qsizetype ExStrSToDs(const QList<QByteArray> &lines, TransferTable &target, int *replaced)
{
    QList<QByteArrayView> views;
    views.reserve(lines.size());
    for (const QByteArray &line : lines)
        views.append(line);
    return ExStrSToDs(views, target, replaced);
}

qsizetype ExStrSToDs(const QList<QByteArrayView> &lines, TransferTable &target, int *replaced)
{
    const std::vector<Field> &fields = target.fields();
    const int columns = target.columnCount();
    // Refused before any row.
    qint64 bytes = 0;
    for (qsizetype k = 1; k < lines.size(); ++k)
        bytes += lines[k].size() + 2;
    refuseShortLines(target.layout(), std::max<qint64>(0, lines.size() - 1), bytes);
    target.reserveRows(lines.size() - 1);
    // A date-time column's values read before, by their bytes: making a local
    // date-time asks the C library for the time zone (a file look-up) every
    // time, and a file repeats its dates (those without a time, all of one day).
    struct ReadTime {
        QVariant value;
        int replaced = 0;
    };
    std::vector<QHash<QByteArrayView, ReadTime>> timesRead(static_cast<std::size_t>(columns));
    constexpr qsizetype kTimesKept = 4096; // per column; then it starts again
    qsizetype added = 0;
    for (qsizetype k = 1; k < lines.size(); ++k) {
        const QList<QByteArrayView> values = csvFields(lines[k], columns);
        const qsizetype row = target.appendRow();
        ++added;
        for (int c = 0; c < columns; ++c) {
            if (values[c].isEmpty())
                continue;
            const Field &field = fields[std::size_t(c)];
            try {
                if (field.type != FieldType::DateTime) {
                    target.setValue(row, c, parseValue(field, fromCp874(values[c], replaced)));
                    continue;
                }
                QHash<QByteArrayView, ReadTime> &known = timesRead[std::size_t(c)];
                auto it = known.constFind(values[c]);
                if (it == known.constEnd()) {
                    if (known.size() >= kTimesKept)
                        known.clear();
                    int bad = 0;
                    QVariant value = parseValue(field, fromCp874(values[c], &bad));
                    it = known.insert(values[c], ReadTime{std::move(value), bad});
                }
                if (replaced)
                    *replaced += it->replaced;
                target.setValue(row, c, it->value);
            } catch (const Error &e) {
                throw ValueError(QStringLiteral("Section %1, record %2, column %3: %4")
                                     .arg(QLatin1StringView(target.layout().name))
                                     .arg(k)
                                     .arg(QLatin1StringView(field.name), e.message()));
            }
        }
    }
    return added;
}

qsizetype LoadFileToDsEn2_2(TransferTable &target, const QString &sectionName, quint32 key, const QString &path,
                            int *replaced)
{
    const SectionLayout &layout = matchingLayout(target, sectionName);
    if (!QFile::exists(path))
        return 0;
    const QByteArray text = loadArchiveText(path, key);
    return ExStrSToDs(collectSectionLines(QByteArrayView(text), QByteArrayView(layout.name)), target, replaced);
}

} // namespace tavek::exchange
