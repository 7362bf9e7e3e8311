#include "core/export/exporter.h"

#include "core/app/datafolder.h"
#include "core/app/datamod.h"
#include "core/db/areanames.h"
#include "core/db/catalogue.h"
#include "core/db/database.h"
#include "core/db/nativestatement.h"
#include "core/db/dates.h"
#include "core/followup/receivinglist.h"
#include "core/db/persontext.h"
#include "core/db/plainname.h"
#include "core/db/recordnumbers.h"
#include "core/exchange/archive.h"
#include "core/exchange/exim.h"
#include "core/exchange/values.h"
#include "core/files/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryFile>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif
#include <map>
#include <set>

namespace tavek::exporting {

using exchange::Section;
using exchange::TransferTable;

namespace {

// The columns of a query's rows: each name in capitals with its place (the
// last of a repeated name, as a look-up by name finds it).
struct Columns {
    QHash<QByteArray, int> places; // by name in Latin-1
    int count = 0;

    // The place of a column named in capitals; -1 for none.
    int place(const char *name) const { return places.value(QByteArray::fromRawData(name, qsizetype(std::strlen(name))), -1); }
};

std::shared_ptr<const Columns> columnNames(const db::NativeStatement &q)
{
    auto columns = std::make_shared<Columns>();
    columns->count = q.columnCount();
    for (int i = 0; i < columns->count; ++i)
        columns->places.insert(q.columnName(i).toUpper().toLatin1(), i);
    return columns;
}

// A database row read by column name: the current row of its statement, read
// in place until the statement steps on, or a row kept with its values. Its
// columns are shared by the rows of its query.
class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const Columns> columns, const db::NativeStatement &current)
        : m_columns(std::move(columns)), m_current(&current)
    {
    }

    // Null (invalid) for a column the row does not have.
    QVariant value(const char *column) const
    {
        const int place = m_columns ? m_columns->place(column) : -1;
        return place < 0 ? QVariant() : at(place);
    }
    QVariant at(int place) const { return m_current ? m_current->value(place) : m_values.at(place); }
    // The statement whose current row this is; null for a kept row.
    const db::NativeStatement *current() const { return m_current; }
    const std::shared_ptr<const Columns> &columns() const { return m_columns; }

    // The row with its values, to keep past the statement's next step.
    Row kept() const
    {
        if (!m_current)
            return *this;
        Row row;
        row.m_columns = m_columns;
        row.m_values.reserve(m_columns ? m_columns->count : 0);
        for (int i = 0; m_columns && i < m_columns->count; ++i)
            row.m_values.append(m_current->value(i));
        return row;
    }

private:
    std::shared_ptr<const Columns> m_columns;
    const db::NativeStatement *m_current = nullptr;
    QVariantList m_values;
};

// Values that take the place of a row's own, by column name in capitals.
using Overrides = QHash<QString, QVariant>;

QString text(const Row &row, const char *column) { return row.value(column).toString(); }

// The statements of one export, each prepared once: an export runs the same
// few statements for every record.
class StatementCache {
public:
    explicit StatementCache(db::Database &db) : m_db(db) { s_current = this; }
    ~StatementCache() { s_current = nullptr; }
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    static StatementCache *of(db::Database &db) { return s_current && &s_current->m_db == &db ? s_current : nullptr; }

    // The statement of `sql`, unless its rows are being read (a query run again
    // while its rows are handed on gets a statement of its own).
    db::NativeStatement *take(const QString &sql)
    {
        auto it = m_statements.find(sql);
        if (it == m_statements.end())
            it = m_statements.emplace(sql, Entry{db::NativeStatement(m_db, sql), false}).first;
        if (it->second.busy)
            return nullptr;
        it->second.busy = true;
        return &it->second.statement;
    }
    void give(const QString &sql) { m_statements.at(sql).busy = false; }

private:
    struct Entry {
        db::NativeStatement statement;
        bool busy;
    };
    db::Database &m_db;
    std::map<QString, Entry> m_statements;
    static inline StatementCache *s_current = nullptr;
};

// Calls `each` with the statement on each of its rows in turn, through the
// export's prepared statements when one runs.
template <typename Each>
void eachRow(db::Database &db, const QString &sql, const QVariantList &values, Each each)
{
    StatementCache *cache = StatementCache::of(db);
    db::NativeStatement *cached = cache ? cache->take(sql) : nullptr;
    std::optional<db::NativeStatement> own;
    db::NativeStatement &q = cached ? *cached : own.emplace(db, sql);
    const auto give = qScopeGuard([&] {
        if (cached)
            cache->give(sql);
    });
    q.reset();
    q.bindAll(values);
    while (q.next())
        each(std::as_const(q));
}

// Every row of the query, kept.
std::vector<Row> rows(db::Database &db, const QString &sql, const QVariantList &values)
{
    std::vector<Row> result;
    std::shared_ptr<const Columns> names;
    eachRow(db, sql, values, [&](const db::NativeStatement &q) {
        if (!names)
            names = columnNames(q);
        result.push_back(Row(names, q).kept());
    });
    return result;
}

void execute(db::Database &db, const QString &sql, const QVariantList &values)
{
    eachRow(db, sql, values, [](const db::NativeStatement &) {});
}


QString describe(db::Database &db, const QString &type, const QString &code)
{
    if (code.isEmpty())
        return {};
    QString name;
    eachRow(db, QStringLiteral("SELECT ID_DESC FROM id_pap WHERE ID_TYPE = ? AND ID_CODE = ? LIMIT 1"), {type, code},
            [&](const db::NativeStatement &q) { name = q.value(0).toString(); });
    return name;
}

QString ageText(const QVariant &age)
{
    bool number = false;
    const double value = age.toDouble(&number);
    return age.isNull() || !number ? QString() : QString::number(qint64(value));
}

QString address(const db::AreaNameMap &areas, const QString &house, const QString &moo, const QString &areaCode)
{
    QString t = house;
    if (!moo.isEmpty())
        t += QStringLiteral(" หมู่ที่ ") + moo;
    const QString area = db::areaText(areas, areaCode).trimmed();
    if (!area.isEmpty())
        t += (t.isEmpty() ? QString() : QStringLiteral(" ")) + area;
    return t;
}

QString referralText(const Row &a)
{
    return tavek::referralText(text(a, "FOLLOW_TYPE"), text(a, "REFER_DATE"), text(a, "REFER_HOSPITAL_NAME"));
}

// A stored "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss" read by hand, as a date-time
// without a time zone (only its fields are written; a local time would consult
// the zone files for every value); invalid for anything else, which the
// section's own conversion then judges.
QDateTime storedDateTime(const QString &stored)
{
    if (stored.size() != 10 && (stored.size() != 19 || stored[10] != u' '))
        return {};
    const QDate d = QDate::fromString(QStringView(stored).first(10), Qt::ISODate);
    const QTime t = stored.size() == 10 ? QTime(0, 0) : QTime::fromString(QStringView(stored).sliced(11), Qt::ISODate);
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t, Qt::UTC);
}

// A stored "yyyy-MM-dd HH:mm:ss" as a date travels in text ("DD/MM/YYYY", the time
// after it unless midnight); empty for anything else. Read by hand: the general
// date parser costs more than the rest of a record.
QString dateText(const QString &stored)
{
    if (stored.size() != 19 || stored[10] != u' ')
        return {};
    const QDate d = QDate::fromString(QStringView(stored).first(10), Qt::ISODate);
    const QTime t = QTime::fromString(QStringView(stored).sliced(11), Qt::ISODate);
    if (!d.isValid() || !t.isValid())
        return {};
    QString text = exchange::formatDate(d);
    if (t.hour() != 0 || t.minute() != 0 || t.second() != 0)
        text += QLatin1Char(' ') + stored.sliced(11);
    return text;
}

// The column that names a section's record (its number), for gathering each
// record once.
const char *identityColumn(Section s)
{
    switch (s) {
    case Section::PapTr:
    case Section::PapTrFu:
    case Section::PapLabSub:
    case Section::ViaTr:
    case Section::CplTran: return "TRAN_NO";
    case Section::PopTran: return "POP_NO";
    default: return "TR_NO";
    }
}

// The sections of one export, each record line written as its row is read.
class Gathering {
public:
    Gathering(Tdm &dm, DataSet set) : m_dm(dm), m_info(exchange::dataSetInfo(set))
    {
        for (Section s : m_info.sections) {
            const TransferTable &t = m_tables.emplace(s, TransferTable(s)).first->second;
            // Each column's database name, and whether a date travels in a text column.
            const db::Table *dbTable = db::findTable(QString::fromLatin1(t.layout().table));
            std::vector<Column> &columns = m_columns[s];
            for (const exchange::Field &f : t.fields()) {
                const QString name = QString::fromLatin1(f.name).toUpper();
                const db::Column *dbColumn = dbTable ? dbTable->column(name) : nullptr;
                columns.push_back({name, f.derived,
                                   f.type == exchange::FieldType::Text && dbColumn && dbColumn->type == db::ColumnType::DateTime,
                                   f.type == exchange::FieldType::DateTime || f.type == exchange::FieldType::Date});
            }
            m_hasDisplay[s] = s == Section::PapActivity || s == Section::CplMas
                              || std::any_of(t.fields().begin(), t.fields().end(), [](const exchange::Field &f) { return f.derived; });
            // Every section's lines have their place before the first is
            // handed to the coder's thread, which reads them unlocked.
            m_records[s];
        }
    }

    const exchange::DataSetInfo &info() const { return m_info; }

    // The values the root records take in place of their own (their stamps).
    void stampWith(const Overrides &stamps)
    {
        m_stamps = stamps;
        m_stamped.clear();
    }

    // The file's writer: the sections go to it in order, after the text of
    // an earlier file of the same name.
    void writeTo(exchange::ArchiveWriter &writer, QByteArray earlierText)
    {
        m_writer = &writer;
        m_earlier = std::move(earlierText);
        writer.add(m_earlier);
    }

    // The section has all its rows: the numbers it holds are forgotten, and
    // it goes to the writer with every section before it.
    void complete(Section s)
    {
        m_seen.erase(s);
        m_complete.insert(s);
        Records &records = m_records.at(s);
        if (records.streamed) {
            m_writer->add(records.text);
            records.streamed = false;
            // The head already went with the count it announced.
            if (records.count != records.announced)
                throw Error(QStringLiteral("Export ได้ %1 รายการ ไม่ตรงกับ %2 รายการที่เลือก: ไม่มีการเปลี่ยนแปลงข้อมูล")
                                .arg(records.count)
                                .arg(records.announced));
        }
        handOn(false);
    }

    // The section's lines go to the writer as they are written, after a head
    // that announces `count` records, when it is the next section of the file
    // (the root records, whose number is known before they are read); they
    // are kept as well, to be handed again. complete() hands the last ones.
    void stream(Section s, qsizetype count)
    {
        if (!m_writer || m_handed >= m_info.sections.size() || m_info.sections[m_handed] != s)
            return;
        m_writer->add(headAt(m_handed, count));
        Records &records = m_records.at(s);
        records.streamed = true;
        records.announced = count;
        ++m_handed;
    }

    // Every section not yet handed goes to the writer.
    void handOnRest() { handOn(true); }

    qsizetype count(Section s) const
    {
        const auto it = m_records.find(s);
        return it == m_records.end() ? 0 : it->second.count;
    }

    // The whole text again (the earlier file's, then every section), a chunk
    // at a time.
    void writeText(const exchange::TextSink &add)
    {
        add(m_earlier);
        for (size_t i = 0; i < m_info.sections.size(); ++i) {
            const Section s = m_info.sections[i];
            add(headAt(i, count(s)));
            handRecords(m_records.at(s), add);
        }
    }

    // Writes a database row as a record line of the section, column by column
    // by name; a root record's stamps take the place of its stored values, and
    // the display columns are filled. A record already in the section is not
    // written again.
    void copy(Section s, const Row &row, bool stamped = false)
    {
        const TransferTable &t = m_tables.at(s);
        const Places &known = placesIn(s, row);
        const db::NativeStatement *current = row.current();
        if (known.identity >= 0) {
            const QByteArray identity = current && current->storage(known.identity) == db::NativeStatement::Storage::Text
                                            ? current->utf8(known.identity).toByteArray()
                                            : row.at(known.identity).toString().toUtf8();
            if (!identity.isEmpty()) {
                QSet<QByteArray> &seen = m_seen[s];
                const qsizetype before = seen.size();
                seen.insert(identity);
                if (seen.size() == before)
                    return;
            }
        }
        const std::vector<Column> &columns = m_columns.at(s);
        const std::vector<exchange::Field> &fields = t.fields();
        const std::vector<int> &places = known.places;
        const std::vector<const QVariant *> *stamps = stamped ? &stampsOf(s) : nullptr;
        const bool display = m_hasDisplay.at(s);
        if (display) {
            for (const size_t c : m_displayed)
                m_display[c].clear();
            m_displayed.clear();
            if (m_display.size() < columns.size())
                m_display.resize(columns.size());
            fillDisplayColumns(t, row);
        }
        Records &records = m_records.at(s);
        QByteArray &line = records.text;
        for (size_t c = 0; c < columns.size(); ++c) {
            const Column &column = columns[c];
            const exchange::Field &field = fields[c];
            // A display text, filled only when it has one, is written in the
            // place of the column's own value.
            if (display && !m_display[c].isEmpty()) {
                exchange::appendField(line, field, exchange::fieldValue(field, m_display[c]));
                continue;
            }
            const int place = places[c];
            const QVariant *stamp = stamps ? (*stamps)[c] : nullptr;
            if (column.derived || (!stamp && place < 0)) {
                line += "\"\",";
                continue;
            }
            // A stored value read in place: text as it is, a date from its
            // digits; the rest (and any date the digits do not give) below.
            if (!stamp && current) {
                const db::NativeStatement::Storage storage = current->storage(place);
                if (storage == db::NativeStatement::Storage::Null) {
                    line += "\"\",";
                    continue;
                }
                if (storage == db::NativeStatement::Storage::Text) {
                    const QByteArrayView stored = current->utf8(place);
                    if (!column.dateInText && !column.dateField) {
                        exchange::appendTextField(line, field, stored);
                        continue;
                    }
                    if (stored.isEmpty()) {
                        line += "\"\",";
                        continue;
                    }
                    if (exchange::appendStoredDate(line, field, stored))
                        continue;
                }
            }
            exchange::appendField(line, field, exchange::fieldValue(field, travelling(column, stamp ? *stamp : row.at(place))));
        }
        line += "\r\n";
        ++records.count;
        if (records.text.size() >= kChunk) {
            if (records.streamed)
                handStreamed(records);
            else
                spill(records);
        }
    }

    // Writes every row of the query as it is read.
    void copyAll(Section s, db::Database &db, const QString &sql, const QVariantList &values = {})
    {
        std::shared_ptr<const Columns> names;
        eachRow(db, sql, values, [&](const db::NativeStatement &q) {
            if (!names)
                names = columnNames(q);
            copy(s, Row(names, q));
        });
    }

    std::vector<Row> viaRows; // every VIA record copied, for its pictures

private:
    struct Column {
        QString name; // in capitals, as rows are read
        bool derived;
        bool dateInText;
        bool dateField; // a date or date-time column of the section
    };

    // A stored value as the section takes it: a date kept in a text column
    // travels as "DD/MM/YYYY", a date of a date column as a date-time.
    static QVariant travelling(const Column &column, QVariant v)
    {
        if (v.isNull() || v.typeId() != QMetaType::QString)
            return v;
        if (column.dateInText) {
            if (const QString date = dateText(v.toString()); !date.isEmpty())
                return date;
        } else if (column.dateField) {
            if (const QDateTime dt = storedDateTime(v.toString()); dt.isValid())
                return dt;
        }
        return v;
    }

    // The place in the row of each of the section's columns (-1 where it has
    // none) and of its record's number, found once for the rows of one query.
    struct Places;
    const Places &placesIn(Section s, const Row &row)
    {
        Places &known = m_places[s];
        if (known.columns != row.columns() || !row.columns()) {
            known.columns = row.columns();
            known.places.clear();
            for (const Column &column : m_columns.at(s))
                known.places.push_back(row.columns() ? row.columns()->places.value(column.name.toLatin1(), -1) : -1);
            known.identity = row.columns() ? row.columns()->place(identityColumn(s)) : -1;
        }
        return known;
    }

    // The stamp of each of the section's columns (null where it has none),
    // found by name once per section.
    const std::vector<const QVariant *> &stampsOf(Section s)
    {
        const auto found = m_stamped.find(s);
        if (found != m_stamped.end())
            return found->second;
        std::vector<const QVariant *> &stamps = m_stamped[s];
        for (const Column &column : m_columns.at(s)) {
            const auto it = m_stamps.constFind(column.name);
            stamps.push_back(it == m_stamps.constEnd() ? nullptr : &*it);
        }
        return stamps;
    }

    void setIf(const TransferTable &t, const char *column, const QString &value)
    {
        const int c = columnOf(t, column);
        if (c >= 0 && t.fields()[size_t(c)].derived)
            setDisplay(c, value);
    }

    // A display text of the row being written; an empty one leaves the column's own value.
    void setDisplay(int c, const QString &value)
    {
        if (value.isEmpty())
            return;
        if (m_display[size_t(c)].isEmpty())
            m_displayed.push_back(size_t(c));
        m_display[size_t(c)] = value;
    }

    // The place of a column in the section, looked up once per section and
    // name (the names are literals).
    int columnOf(const TransferTable &t, const char *column)
    {
        QHash<const char *, int> &known = m_displayColumns[t.layout().section];
        auto found = known.constFind(column);
        if (found == known.constEnd())
            found = known.insert(column, t.column(QString::fromLatin1(column)));
        return *found;
    }

    // The display columns a reader ignores, filled as the lists show them.
    void fillDisplayColumns(const TransferTable &t, const Row &row)
    {
        const db::AreaNameMap &areas = m_dm.areaNames();
        const bool lab = t.layout().section == Section::PapLab;
        const QString name = lab ? db::fullName(text(row, "PAP_TITLE_NAME"), text(row, "PAP_FIRST_NAME"), text(row, "PAP_LAST_NAME"))
                                 : db::fullName(text(row, "TITLE_NAME"), text(row, "FIRST_NAME"), text(row, "LAST_NAME"));
        setIf(t, "full_name", name);
        setIf(t, "age_desc", ageText(row.value("AGE")));
        setIf(t, "cal_age", ageText(row.value("AGE")));
        setIf(t, "full_addr", address(areas, text(row, "ADDRESS"), text(row, "MOO_NO"), text(row, "AREA_CODE")));
        setIf(t, "full_law_addr", address(areas, text(row, "LAW_ADDRESS"), text(row, "LAW_MOO_NO"), text(row, "LAW_AREA_CODE")));
        const db::AreaNames home = areas.value(text(row, "AREA_CODE"));
        setIf(t, "tumbon", home.tumbon);
        setIf(t, "amphor", home.amphor);
        setIf(t, "changwat", home.changwat);
        const db::AreaNames law = areas.value(text(row, "LAW_AREA_CODE"));
        setIf(t, "law_tumbon", law.tumbon);
        setIf(t, "law_amphor", law.amphor);
        setIf(t, "law_changwat", law.changwat);
        if (t.layout().section == Section::PapActivity) {
            // refer_full and the colposcopy's AGE_DESC and FULL_NAME are display
            // texts in columns of their own, not marked derived.
            const int c = columnOf(t, "refer_full");
            if (c >= 0)
                setDisplay(c, referralText(row));
            setIf(t, "treat", treatmentsText(m_dm.main(), text(row, "TR_NO")));
            setIf(t, "place", text(row, "HOS_FLAG") == QLatin1String("H") ? text(row, "FU_HOSPITAL_NAME") : QString());
        }
        if (t.layout().section == Section::CplMas) {
            if (const QString age = ageText(row.value("AGE")); !age.isEmpty())
                setDisplay(columnOf(t, "AGE_DESC"), age);
            if (!name.trimmed().isEmpty())
                setDisplay(columnOf(t, "FULL_NAME"), name);
        }
    }

    Tdm &m_dm;
    const exchange::DataSetInfo &m_info;
    std::map<Section, TransferTable> m_tables; // each section's columns
    std::map<Section, std::vector<Column>> m_columns;
    struct Records {
        QByteArray text; // record lines not yet spilled, each ended by CR LF
        qsizetype count = 0;
        std::unique_ptr<QTemporaryFile> spilled; // the earlier lines
        bool streamed = false;  // the lines go to the writer as they are written
        qsizetype announced = 0; // the count its head gave
    };
    static constexpr qsizetype kChunk = qsizetype(1) << 20;

    // Hands the writer, in the file's order, each section not yet handed whose
    // rows are all written (every one when `all`): the coder reads its lines
    // while the next sections are gathered.
    void handOn(bool all)
    {
        for (; m_writer && m_handed < m_info.sections.size(); ++m_handed) {
            const Section s = m_info.sections[m_handed];
            if (!all && !m_complete.contains(s))
                return;
            m_writer->add([head = headAt(m_handed, count(s)), records = &m_records.at(s)](const exchange::TextSink &add) {
                add(head);
                handRecords(*records, add);
            });
        }
    }

    // The head of the i-th section of the file (its marker, record count and
    // column line), after a line break when text precedes it.
    QByteArray headAt(size_t i, qsizetype count) const
    {
        const Section s = m_info.sections[i];
        const TransferTable empty(s);
        QList<QByteArray> lines = exchange::sectionLines(empty, QLatin1StringView(empty.layout().name));
        lines[1] = QByteArray(exchange::kRecordCountMarker.data(), exchange::kRecordCountMarker.size())
                   + QByteArray::number(count);
        return (i > 0 || !m_earlier.isEmpty() ? QByteArray("\r\n") : QByteArray()) + exchange::joinLines(lines);
    }

    // The record lines, spilled ones first, a chunk at a time.
    static void handRecords(Records &records, const exchange::TextSink &add)
    {
        if (records.spilled) {
            QFile &file = *records.spilled;
            if (!file.flush() || !file.seek(0))
                throw Error(files::writeFailure(file.fileName(), file.errorString()));
            QByteArray chunk;
            while (!file.atEnd()) {
                chunk = file.read(kChunk);
                if (chunk.isEmpty())
                    throw Error(files::writeFailure(file.fileName(), file.errorString()));
                add(chunk);
            }
        }
        add(records.text);
    }

    // A section's lines go to a temporary file as they grow: memory holds a
    // chunk of each, never the export's text.
    static void openSpill(Records &records)
    {
        if (records.spilled)
            return;
        records.spilled = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("tavek-export-XXXXXX")));
        if (!records.spilled->open())
            throw Error(files::writeFailure(records.spilled->fileTemplate(), records.spilled->errorString()));
    }
    static void writeSpill(QFile &file, const QByteArray &lines)
    {
        if (file.write(lines) != lines.size())
            throw Error(files::writeFailure(file.fileName(), file.errorString()));
    }
    static void spill(Records &records)
    {
        openSpill(records);
        writeSpill(*records.spilled, records.text);
        records.text.clear();
    }
    // A streamed section's chunk: the writer's thread keeps it in the
    // section's file (for handing the text again) and codes it.
    void handStreamed(Records &records)
    {
        openSpill(records);
        QByteArray chunk = std::exchange(records.text, QByteArray());
        records.text.reserve(kChunk + (kChunk >> 4));
        const qsizetype size = chunk.size();
        m_writer->add(
            [chunk = std::move(chunk), file = records.spilled.get()](const exchange::TextSink &add) {
                writeSpill(*file, chunk);
                add(chunk);
            },
            size);
    }
    std::map<Section, Records> m_records;
    std::map<Section, QSet<QByteArray>> m_seen; // the numbers written, as UTF-8
    std::set<Section> m_complete;
    size_t m_handed = 0; // sections handed to the writer, in the file's order
    exchange::ArchiveWriter *m_writer = nullptr;
    QByteArray m_earlier; // the text of an earlier file of the same name
    std::map<Section, QHash<const char *, int>> m_displayColumns;
    std::map<Section, bool> m_hasDisplay; // whether a section has display columns to fill
    struct Places {
        std::shared_ptr<const Columns> columns; // held, so that its address names it
        std::vector<int> places;
        int identity = -1; // of the column that names the record
    };
    std::map<Section, Places> m_places;
    Overrides m_stamps;
    std::map<Section, std::vector<const QVariant *>> m_stamped; // m_stamps by column, per section
    std::vector<QString> m_display; // of the row being written, by column
    std::vector<size_t> m_displayed; // the columns of m_display that hold a text
};


// The section of a data set's root records.
Section rootSectionOf(DataSet set)
{
    switch (set) {
    case DataSet::Pap: return Section::PapTran;
    case DataSet::Cytology: return Section::PapLab;
    case DataSet::Referral:
    case DataSet::FollowUp:
    case DataSet::Treatment: return Section::PapActivity;
    case DataSet::Via: return Section::ViaTran;
    case DataSet::Population: return Section::PopTran;
    case DataSet::Colposcopy: return Section::CplMas;
    }
    return Section::PapTran;
}

// The stamp columns of a root table.
struct StampColumns {
    const char *file, *code, *name; // nullptr where the table has none
};

StampColumns stampColumns(DataSet set)
{
    switch (set) {
    case DataSet::Cytology: return {"LAB_FILE_EXPORT", "LAB_EXPORT_HOS_CODE", "LAB_EXPORT_HOS_NAME"};
    case DataSet::Population: return {nullptr, nullptr, nullptr};
    default: return {"FILE_EXPORT", "EXPORT_HOS_CODE", "EXPORT_HOS_NAME"};
    }
}

// A woman's history by her identity number: an empty number matches nothing.
void gatherHistory(Gathering &g, db::Database &db, const QString &idNo, bool via)
{
    if (idNo.trimmed().isEmpty())
        return;
    for (const Row &smear : rows(db, QStringLiteral("SELECT * FROM pap_tran WHERE ID_NO = ? ORDER BY TR_NO"), {idNo})) {
        g.copy(Section::PapTran, smear);
        g.copyAll(Section::PapTr, db, QStringLiteral("SELECT * FROM pap_tr WHERE TR_NO = ? ORDER BY rowid"), {text(smear, "TR_NO")});
    }
    for (const Row &reading : rows(db, QStringLiteral("SELECT * FROM pap_lab WHERE PAP_ID_NO = ? ORDER BY TR_NO"), {idNo})) {
        g.copy(Section::PapLab, reading);
        g.copyAll(Section::PapLabSub, db, QStringLiteral("SELECT * FROM pap_lab_sub WHERE TR_NO = ? ORDER BY rowid"),
                  {text(reading, "TR_NO")});
    }
    if (!via)
        return;
    for (const Row &screening : rows(db, QStringLiteral("SELECT * FROM via_tran WHERE ID_NO = ? ORDER BY TR_NO"), {idNo})) {
        g.copy(Section::ViaTran, screening);
        g.viaRows.push_back(screening.kept());
        g.copyAll(Section::ViaTr, db, QStringLiteral("SELECT * FROM via_tr WHERE TR_NO = ? ORDER BY rowid"), {text(screening, "TR_NO")});
    }
}

// Values in a temporary table of the connection, their place in the list as
// POS: a query over a whole export joins them in the list's order.
void listValues(db::Database &db, const QString &table, const QStringList &values)
{
    // The table names are fixed by the callers.
    db.exec(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %1 (POS INTEGER PRIMARY KEY, VALUE TEXT)").arg(table));
    db.exec(QStringLiteral("DELETE FROM %1").arg(table));
    db::NativeStatement insert(db, QStringLiteral("INSERT INTO %1 (POS, VALUE) VALUES (?, ?)").arg(table));
    for (qsizetype i = 0; i < values.size(); ++i) {
        insert.bind(0, qlonglong(i));
        insert.bind(1, values[i]);
        insert.run();
    }
}

// The root rows of the listed keys (export_keys), one query for all of them,
// taken in the list's order: the first row of each key, none when it is gone.
class RootRows {
public:
    RootRows(db::Database &db, const QString &table, const QString &key)
        : m_query(db, QStringLiteral("SELECT c.POS AS EXPORT_POS, r.rowid AS EXPORT_ROWID, r.* FROM export_keys c "
                                     "LEFT JOIN %1 r ON r.%2 = c.VALUE ORDER BY c.POS, r.rowid")
                          .arg(table, key))
    {
        m_more = m_query.next();
        if (m_more)
            m_names = columnNames(m_query);
    }

    // The row is read in place: it holds until the next call.
    std::optional<Row> at(qlonglong pos)
    {
        while (m_more && m_query.value(0).toLongLong() < pos)
            m_more = m_query.next();
        if (!m_more || m_query.value(0).toLongLong() != pos || m_query.value(1).isNull())
            return std::nullopt;
        return Row(m_names, m_query);
    }

private:
    db::NativeStatement m_query;
    std::shared_ptr<const Columns> m_names;
    bool m_more = false;
};

// The smears' detail rows and the readings of their women (in the order the
// women first appear, listed in export_women), each section with one query.
void gatherSmearDetails(Gathering &g, db::Database &db)
{
    g.copyAll(Section::PapTr, db,
              QStringLiteral("SELECT t.* FROM export_keys c JOIN pap_tr t ON t.TR_NO = c.VALUE ORDER BY c.POS, t.rowid"));
    g.complete(Section::PapTr);
    g.copyAll(Section::PapLab, db,
              QStringLiteral("SELECT l.* FROM export_women w JOIN pap_lab l ON l.PAP_ID_NO = w.VALUE ORDER BY w.POS, l.TR_NO"));
    g.complete(Section::PapLab);
    g.copyAll(Section::PapLabSub, db,
              QStringLiteral("SELECT s.* FROM export_women w JOIN pap_lab l ON l.PAP_ID_NO = w.VALUE "
                             "JOIN pap_lab_sub s ON s.TR_NO = l.TR_NO WHERE +s.SELECT_FLAG = 'Y' "
                             "ORDER BY w.POS, l.TR_NO, s.rowid"));
    g.complete(Section::PapLabSub);
}

// The export_tran columns an export fills, in the order they are inserted.
constexpr const char *kLogColumns[] = {
    "EXPORT_NO", "EXPORT_DATE", "FILE_EXPORT", "TR_NO", "TRAN_NO", "HOSPITAL_CODE", "HOSPITAL_NAME", "ID_NO",
    "FULL_NAME", "FULL_ADDR", "FULL_LAW_ADDR", "BIRTH_STRING", "AGE_DESC", "TR_DATE", "TR_DETAIL", "TR_DETAIL2",
    "OTHER_TR_NO", "OTHER_HOSPITAL_NAME", "TR_DOC_NO", "OTHER_TR_DATE"};
constexpr int kLogColumnCount = int(std::size(kLogColumns));

// The values of one export_tran row, by column (null for those not given).
class LogRow {
public:
    void insert(const char *column, QVariant value) { m_values[size_t(place(column))] = std::move(value); }
    const QVariant &at(int place) const { return m_values[size_t(place)]; }

private:
    static int place(const char *column)
    {
        for (int i = 0; i < kLogColumnCount; ++i)
            if (std::strcmp(kLogColumns[i], column) == 0)
                return i;
        throw Error(QStringLiteral("export_tran has no column %1").arg(QLatin1String(column)));
    }
    std::array<QVariant, kLogColumnCount> m_values;
};

LogRow personColumns(const Row &row, const db::AreaNameMap &areas, bool withAddress)
{
    LogRow log;
    log.insert("ID_NO", text(row, "ID_NO"));
    log.insert("FULL_NAME", db::fullName(text(row, "TITLE_NAME"), text(row, "FIRST_NAME"), text(row, "LAST_NAME")));
    log.insert("BIRTH_STRING", text(row, "BIRTH_STRING"));
    log.insert("AGE_DESC", ageText(row.value("AGE")));
    if (withAddress) {
        log.insert("FULL_ADDR", address(areas, text(row, "ADDRESS"), text(row, "MOO_NO"), text(row, "AREA_CODE")));
        log.insert("FULL_LAW_ADDR",
                   address(areas, text(row, "LAW_ADDRESS"), text(row, "LAW_MOO_NO"), text(row, "LAW_AREA_CODE")));
    }
    return log;
}

// The export_tran row of one root record.
LogRow logRow(Tdm &dm, DataSet set, const Row &root)
{
    db::Database &db = dm.main();
    const db::AreaNameMap &areas = dm.areaNames();
    LogRow log;
    auto put = [&log](const char *column, const QVariant &value) { log.insert(column, value); };
    switch (set) {
    case DataSet::Pap:
        log = personColumns(root, areas, true);
        put("TR_NO", root.value("TR_NO"));
        put("HOSPITAL_CODE", root.value("HOSPITAL_CODE"));
        put("HOSPITAL_NAME", root.value("HOSPITAL_NAME"));
        put("TR_DATE", root.value("OBTAIN_DATE"));
        put("OTHER_TR_NO", root.value("PAP_NO"));
        put("OTHER_HOSPITAL_NAME", root.value("LAB_HOSPITAL_NAME"));
        break;
    case DataSet::Cytology: {
        const std::vector<Row> smear = rows(db, QStringLiteral("SELECT * FROM pap_tran WHERE TR_NO = ?"), {text(root, "TR_NO")});
        if (!smear.empty()) {
            log = personColumns(smear.front(), areas, false);
            put("OTHER_HOSPITAL_NAME", smear.front().value("HOSPITAL_NAME"));
            put("TR_DOC_NO", smear.front().value("PAP_NO"));
            put("OTHER_TR_DATE", smear.front().value("OBTAIN_DATE"));
        } else {
            put("ID_NO", root.value("PAP_ID_NO"));
            put("FULL_NAME", db::fullName(text(root, "PAP_TITLE_NAME"), text(root, "PAP_FIRST_NAME"), text(root, "PAP_LAST_NAME")));
            put("OTHER_TR_DATE", root.value("PAP_OBTAIN_DATE"));
        }
        put("TR_NO", root.value("TR_NO"));
        put("TRAN_NO", root.value("TRAN_NO"));
        put("HOSPITAL_CODE", root.value("HOSPITAL_LAB_CODE"));
        put("HOSPITAL_NAME", root.value("HOSPITAL_LAB_NAME"));
        put("TR_DATE", root.value("REPORT_DATE"));
        put("TR_DETAIL", describe(db, QStringLiteral("ADEQ"), text(root, "ADEQUACY")));
        put("TR_DETAIL2", cytologySummary(db, text(root, "TR_NO")));
        put("OTHER_TR_NO", root.value("CYTO_NO"));
        break;
    }
    case DataSet::Referral:
    case DataSet::FollowUp:
    case DataSet::Treatment: {
        log = personColumns(root, areas, false);
        put("TR_NO", root.value("TR_NO"));
        put("HOSPITAL_CODE", root.value("HOSPITAL_CODE"));
        put("HOSPITAL_NAME", root.value("HOSPITAL_NAME"));
        put("TR_DATE", root.value("TR_DATE"));
        put("TR_DETAIL", referralText(root));
        const QString label = set == DataSet::Treatment ? QStringLiteral("การวินิจฉัยโรค : ")
                                                         : QStringLiteral("การวินิจฉัยโรค/ผลผิดปกติ : ");
        const QString icd = text(root, "ICD_NAME");
        put("TR_DETAIL2", label + (icd.isEmpty() ? QStringLiteral("ไม่ระบุ") : icd) + QStringLiteral("   ")
                              + treatmentsText(db, text(root, "TR_NO")));
        const QString place = text(root, "FU_HOSPITAL_NAME");
        put("OTHER_HOSPITAL_NAME", place.isEmpty() ? QStringLiteral("-") : place);
        break;
    }
    case DataSet::Via:
        log = personColumns(root, areas, true);
        put("TR_NO", root.value("TR_NO"));
        put("HOSPITAL_CODE", root.value("HOSPITAL_CODE"));
        put("HOSPITAL_NAME", root.value("HOSPITAL_NAME"));
        put("TR_DATE", root.value("TR_DATE"));
        put("TR_DETAIL", viaScreeningSummary(db, text(root, "TR_NO")));
        put("TR_DETAIL2", viaCryotherapySummary(db, text(root, "TR_NO")));
        put("OTHER_TR_NO", root.value("VIA_NO"));
        break;
    case DataSet::Population:
        log = personColumns(root, areas, true);
        put("TR_NO", root.value("POP_NO"));
        put("HOSPITAL_CODE", dm.values().org_code);
        put("HOSPITAL_NAME", exportingUnitName(dm));
        break;
    case DataSet::Colposcopy:
        log = personColumns(root, areas, false);
        put("TR_NO", root.value("TR_NO"));
        put("HOSPITAL_CODE", root.value("HOSPITAL_CODE"));
        put("HOSPITAL_NAME", root.value("HOSPITAL_NAME"));
        put("TR_DATE", root.value("VISIT_DATE"));
        put("TR_DETAIL", root.value("DOCTOR_NAME"));
        put("TR_DETAIL2", root.value("HIS_FIND"));
        put("OTHER_HOSPITAL_NAME", root.value("REFER_HOSPITAL_NAME"));
        break;
    }
    return log;
}

// Text cut to the log's column widths; empty text stored as NULL.
QVariantList logValues(const LogRow &log, const std::vector<const db::Column *> &types)
{
    QVariantList values;
    values.reserve(kLogColumnCount);
    for (int i = 0; i < kLogColumnCount; ++i) {
        const QVariant &v = log.at(i);
        const db::Column *column = types[size_t(i)];
        if (column->type == db::ColumnType::Text) {
            const QString t = v.toString();
            values << db::textOrNull(exchange::cutToWidth(t, column->width));
        } else {
            values << (v.toString().isEmpty() ? QVariant() : v);
        }
    }
    return values;
}

// Makes the names of the folder's entries durable (a rename just made).
void syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

bool renameOver(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Pictures copied for an export, each under a temporary name until the export
// is committed.
class PictureCopies {
public:
    ~PictureCopies()
    {
        for (const auto &[temporary, target] : m_pending)
            QFile::remove(temporary);
        if (m_madeFolder)
            QDir().rmdir(m_folder); // only when still empty
    }

    void copy(const QString &imageFolder, const QString &folder, const QString &name, QStringList &missing)
    {
        if (!db::isPlainFileName(name)) {
            missing << name;
            return;
        }
        const QString source = QDir(imageFolder).filePath(name);
        if (!QFileInfo(source).isFile()) {
            missing << name;
            return;
        }
        if (m_folder.isEmpty()) {
            m_folder = folder;
            if (!QFileInfo::exists(folder)) {
                if (!QDir().mkpath(folder))
                    throw Error(QStringLiteral("สร้าง Folder ไม่ได้ ") + folder);
                m_madeFolder = true;
            }
        }
        const QString target = QDir(folder).filePath(name);
        if (m_targets.contains(target))
            return;
        const QString temporary = target + QStringLiteral(".part");
        QFile::remove(temporary);
        if (!QFile::copy(source, temporary))
            throw Error(files::writeFailure(target, QStringLiteral("copy failed")));
        m_pending.emplace_back(temporary, target);
        m_targets.insert(target);
    }

    bool any() const { return !m_pending.empty(); }
    const QString &folder() const { return m_folder; }

    // After the commit: every picture takes its name.
    void putInPlace(QStringList &failures)
    {
        for (const auto &[temporary, target] : m_pending)
            if (!renameOver(temporary, target))
                failures << target;
        m_pending.clear();
        m_madeFolder = false;
    }

private:
    QString m_folder;
    bool m_madeFolder = false;
    std::vector<std::pair<QString, QString>> m_pending;
    QSet<QString> m_targets;
};

} // namespace

QString exportingUnitName(const Tdm &dm)
{
    const RunTimeValues &v = dm.values();
    return v.org_title.isEmpty() ? v.org_name : v.org_title + u' ' + v.org_name;
}

QString exportFileName(const Tdm &dm, DataSet set, const std::vector<Candidate> &rows, const QDateTime &when)
{
    QSet<QString> units;
    for (const Candidate &c : rows)
        units.insert(c.hospitalCode);
    std::optional<QString> source;
    if (units.size() == 1 && !units.begin()->isEmpty())
        source = *units.begin();
    return exchange::exchangeFileName(set, dm.values().org_code, source, when);
}

void requireWritableFolder(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        throw Error(QStringLiteral("ไม่มี Folder %1").arg(folder));
    // A file made and removed: permissions alone do not tell (a read-only
    // mount, a system folder).
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tavek-XXXXXX")));
    if (!probe.open())
        throw Error(QStringLiteral("เขียนลงใน Folder %1 ไม่ได้: %2").arg(folder, probe.errorString()));
}

QString copyExport(const ExportResult &result, const QString &folder)
{
    const auto copy = [](const QString &from, const QString &to) {
        files::writeFile(to, files::readRegularFile(from, exchange::kMaxFileSize));
    };
    const QString target = QDir(folder).absoluteFilePath(result.fileName);
    copy(result.filePath, target);
    if (!result.pictureFolder.isEmpty()) {
        const QString pictures = QDir(folder).absoluteFilePath(QFileInfo(result.pictureFolder).fileName());
        if (!QDir().mkpath(pictures))
            throw Error(QStringLiteral("สร้าง Folder ไม่ได้ ") + pictures);
        const QDir source(result.pictureFolder);
        for (const QString &name : source.entryList(QDir::Files))
            copy(source.filePath(name), QDir(pictures).filePath(name));
    }
    return target;
}

QString confirmationText(DataSet set, int count)
{
    const QString n = QString::number(count);
    switch (set) {
    case DataSet::Pap: return QStringLiteral("ต้องการ Export ข้อมูลพื้นฐานการตรวจ Pap Smear จำนวน ") + n + QStringLiteral(" ราย ?");
    case DataSet::Cytology: return QStringLiteral("ต้องการ Export ข้อมูลการอ่านผลเซลล์วิทยา ?");
    case DataSet::Referral:
    case DataSet::FollowUp: return QStringLiteral("ต้องการ Export ข้อมูลการติดตาม/รักษาผู้ป่วย จำนวน ") + n + QStringLiteral(" ราย ?");
    case DataSet::Treatment: return QStringLiteral("ต้องการ Export ข้อมูลการรับส่งต่อ-รักษาผู้ป่วย จำนวน ") + n + QStringLiteral(" ราย ?");
    case DataSet::Via: return QStringLiteral("ต้องการ Export ข้อมูลการคัดกรองด้วย VIA จำนวน ") + n + QStringLiteral(" ราย ?");
    case DataSet::Population: return QStringLiteral("ต้องการ Export ข้อมูลประชากรในพื้นที่ จำนวน ") + n + QStringLiteral(" ราย ?");
    case DataSet::Colposcopy: return QStringLiteral("ต้องการ Export ข้อมูล Colposcopy จำนวน ") + n + QStringLiteral(" ราย ?");
    }
    return {};
}

QString writtenText(const ExportResult &result)
{
    QString t = QStringLiteral("ข้อมูลที่ Export เก็บไว้ ") + result.filePath;
    if (!result.pictureFolder.isEmpty())
        t += QStringLiteral(" พร้อม Folder เก็บรูป ชื่อ ") + exchange::pictureFolderName(result.fileName);
    return t;
}

QString treatmentsText(db::Database &db, const QString &activityTrNo)
{
    QStringList parts;
    eachRow(db, QStringLiteral("SELECT FU_DATE, TR_DETAIL, MORPHO_NAME, RESULT_GRADE_NAME FROM pap_tr "
                               "WHERE TR_NO = ? AND TR_TYPE = 'FU' ORDER BY rowid"),
            {activityTrNo}, [&](const db::NativeStatement &q) {
        QString p = QStringLiteral("วันที่ ") + db::thaiShortDate(db::storedDate(q.value(0))) + QStringLiteral(" รักษาโดย ") + q.value(1).toString();
        const QString morpho = q.value(2).toString();
        const QString grade = q.value(3).toString();
        if (!morpho.isEmpty())
            p += QStringLiteral(" [") + morpho;
        if (!grade.isEmpty())
            p += u',' + grade;
        if (!morpho.isEmpty())
            p += u']';
        parts << p;
    });
    return parts.join(QStringLiteral(", "));
}

QString cytologySummary(db::Database &db, const QString &trNo)
{
    QVariantList r;
    eachRow(db, QStringLiteral("SELECT ADEQUACY, POS_NEG, CATE_200, CATE_220, CATE_300 FROM pap_lab WHERE TR_NO = ? LIMIT 1"), {trNo},
            [&](const db::NativeStatement &q) {
                for (int i = 0; i < 5; ++i)
                    r << q.value(i);
            });
    if (r.isEmpty())
        return {};
    const QString adequacy = r.value(0).toString(), posNeg = r.value(1).toString();
    if (adequacy != QLatin1String("010") || (posNeg != QLatin1String("1") && posNeg != QLatin1String("2")))
        return {};
    auto items = [&](const char *group) {
        QStringList list;
        eachRow(db, QStringLiteral("SELECT d.ID_DESC, s.CATE_OTHER FROM pap_lab_sub s LEFT JOIN id_pap d "
                                   "ON d.ID_TYPE = s.CATE_TYPE AND d.ID_CODE = s.CATE_SUB WHERE s.TR_NO = ? "
                                   "AND +s.CATE_TYPE = 'CATE_2' AND s.TR_PARENT = ? AND +s.SELECT_FLAG = 'Y' "
                                   "ORDER BY +s.CATE_SUB, s.rowid"),
                {trNo, QString::fromLatin1(group)}, [&](const db::NativeStatement &q) {
                    const QString other = q.value(1).toString();
                    list << q.value(0).toString() + (other.isEmpty() ? QString() : u' ' + other);
                });
        return list;
    };
    QString summary;
    int count = 0; // items of the group being written
    auto write = [&](const QStringList &list) {
        for (const QString &item : list)
            summary += (count++ == 0 ? QStringLiteral(" : ") : QStringLiteral(" , ")) + item;
    };
    if (posNeg == QLatin1String("1")) {
        summary = QStringLiteral("Negative for Intraepithelial Lesion or Malignancy");
    } else {
        const std::pair<const char *, int> groups[] = {{"200", 2}, {"220", 3}, {"300", 4}};
        for (const auto &[group, flag] : groups) {
            if (r.value(flag).toString() != QLatin1String("Y"))
                continue;
            if (!summary.isEmpty())
                summary += QStringLiteral(", ");
            count = 0;
            write(items(group));
        }
    }
    write(items("100"));
    write(items("120"));
    return summary;
}

QString viaScreeningSummary(db::Database &db, const QString &trNo)
{
    const std::vector<Row> found = rows(db, QStringLiteral("SELECT * FROM via_tran WHERE TR_NO = ?"), {trNo});
    if (found.empty())
        return {};
    const Row &v = found.front();
    const std::pair<const char *, const char *> parts[] = {{"PV_RESULT", "ผลการตรวจภายใน : "},
                                                          {"DBT_CANCER", "สงสัยมะเร็ง : "},
                                                          {"SCJ_SEEN", "เห็น SCJ : "},
                                                          {"VIA_RESULT", "ผลการตรวจ VIA : "}};
    QString t;
    for (const auto &[column, label] : parts) {
        const QString name = describe(db, QLatin1String(column), text(v, column));
        if (!name.isEmpty())
            t += QString::fromUtf8(label) + name + QStringLiteral("  ");
    }
    return t;
}

QString viaCryotherapySummary(db::Database &db, const QString &trNo)
{
    const std::vector<Row> found = rows(db, QStringLiteral("SELECT * FROM via_tran WHERE TR_NO = ?"), {trNo});
    if (found.empty())
        return {};
    const Row &v = found.front();
    QString t;
    const QString state = describe(db, QStringLiteral("CRYO_STATE"), text(v, "CRYO_STATE"));
    if (!state.isEmpty())
        t += QStringLiteral("การจี้เย็น : ") + state + QStringLiteral("  ");
    const QDate cryo = db::storedDate(v.value("CRYO_DATE"));
    if (cryo.isValid()) {
        t += QStringLiteral("จี้เย็นวันที่ : ") + db::thaiDate(cryo) + QStringLiteral("  ");
    } else if (const QString appoint = text(v, "APPOINT_CRYO_DATE"); !appoint.isEmpty()) {
        const QDate d = db::storedDate(appoint);
        t += QStringLiteral("เลื่อนนัดจี้เย็นเป็นวันที่ : ") + (d.isValid() ? db::thaiDate(d) : appoint) + QStringLiteral("  ");
    }
    const QString place = text(v, "HOSPITAL_CRYO_NAME");
    if (!place.isEmpty() && place != text(v, "HOSPITAL_NAME"))
        t += QStringLiteral("จี้เย็นที่ : ") + place + QStringLiteral("  ");
    return t;
}

ExportResult exportRecords(Tdm &dm, DataSet set, const std::vector<Candidate> &candidates, const ExportOptions &options)
{
    if (candidates.empty())
        throw Error(kNothingTicked);
    if (dm.values().org_code.isEmpty())
        throw Error(QStringLiteral("ยังไม่ได้กำหนดหน่วยงาน: ส่งออกข้อมูลไม่ได้"));
    db::Database &db = dm.main();
    QDateTime now = options.now.isValid() ? options.now : QDateTime::currentDateTime();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    const QString stamp = db::isoDateTime(now);

    ExportResult result;
    result.fileName = exportFileName(dm, set, candidates, now);
    result.filePath = dm.folder().file(result.fileName);
    const QString unitCode = dm.values().org_code;
    const QString unitName = exportingUnitName(dm);
    const StampColumns stampCols = stampColumns(set);

    // The register is read once, through the page cache: the memory stays
    // bounded however large the file.
    db::UnmappedReads unmapped(db);
    // One transaction from the first read to the stamps: what is written is what
    // gets stamped.
    db::Transaction tx(db);
    StatementCache statements(db);

    // 1. Every root record and its dependants into the transfer tables, and its
    // log row (written now: the transaction keeps it with the stamps).
    Gathering g(dm, set);

    // The text: an earlier file of the same name (this minute) keeps its
    // sections, the new ones follow, each coded on the writer's thread as soon
    // as it has all its rows.
    const quint32 archiveKey = dm.values().scramble_key;
    std::optional<QByteArray> earlier; // the earlier file as it was, put back when the commit fails
    QByteArray earlierText;
    result.appended = QFileInfo::exists(result.filePath);
    if (result.appended) {
        earlier = files::readRegularFile(result.filePath, exchange::kMaxFileSize);
        earlierText = exchange::joinLines(exchange::LoadListFromArchive(result.filePath, archiveKey));
    }
    files::requireWritableTarget(result.filePath);
    exchange::ArchiveWriter writer(result.filePath, archiveKey);
    g.writeTo(writer, std::move(earlierText));
    QStringList logColumns;
    std::vector<const db::Column *> logTypes; // of each log column, found once
    for (const char *c : kLogColumns) {
        logColumns << QLatin1String(c);
        logTypes.push_back(db::findTable(u"export_tran")->column(logColumns.back()));
    }
    const QString logInsert = db::insertSql(QStringLiteral("export_tran"), logColumns);
    db::NumberRun exportNumbers(dm.numbers(), "EXPORT_NO");
    // A woman's readings or history are gathered once, however many of her
    // records are exported (the rows would be written once anyway).
    QSet<QString> womenGathered;
    const auto firstTime = [&womenGathered](const QString &idNo) {
        const qsizetype before = womenGathered.size();
        womenGathered.insert(idNo);
        return womenGathered.size() > before;
    };
    const QString root = rootTable(set);
    const QString key = keyColumn(set);
    // A Pap smear file is read a section at a time, each with one query over
    // the candidates in their order; its women are listed as they first appear.
    QStringList women;
    {
        QStringList keys;
        keys.reserve(qsizetype(candidates.size()));
        for (const Candidate &c : candidates)
            keys << c.key;
        listValues(db, QStringLiteral("export_keys"), keys);
    }
    {
        Overrides stamped;
        stamped.insert(QStringLiteral("EXPORT_DATE"), stamp);
        stamped.insert(QStringLiteral("SELECT_FLAG"), QStringLiteral("Y"));
        if (stampCols.file) {
            stamped.insert(QLatin1String(stampCols.file), result.fileName);
            stamped.insert(QLatin1String(stampCols.code), unitCode);
            stamped.insert(QLatin1String(stampCols.name), unitName);
        }
        g.stampWith(stamped);
    }
    // Each listed key gives one root record (a number listed twice, once), so
    // a root section that opens the file goes to the writer as it is written.
    const Section rootSection = rootSectionOf(set);
    {
        QSet<QString> numbers;
        qsizetype unnumbered = 0;
        for (const Candidate &c : candidates)
            c.key.isEmpty() ? void(++unnumbered) : void(numbers.insert(c.key));
        g.stream(rootSection, numbers.size() + unnumbered);
    }
    std::optional<RootRows> rootRows(std::in_place, db, root, key);
    int done = 0;
    for (const Candidate &c : candidates) {
        const std::optional<Row> found = rootRows->at(done);
        if (!found)
            throw Error(QStringLiteral("ไม่พบรายการ %1 ที่จะ Export (ถูกลบไปแล้ว?)").arg(shortQuote(c.key)));
        const Row &row = *found;
        const QString trNo = text(row, "TR_NO");
        switch (set) {
        case DataSet::Pap:
            g.copy(Section::PapTran, row, true);
            if (const QString idNo = text(row, "ID_NO"); firstTime(idNo) && !idNo.trimmed().isEmpty())
                women << idNo;
            break;
        case DataSet::Cytology:
            g.copy(Section::PapLab, row, true);
            g.copyAll(Section::PapLabSub, db,
                      QStringLiteral("SELECT * FROM pap_lab_sub WHERE TR_NO = ? AND +SELECT_FLAG = 'Y' ORDER BY rowid"), {trNo});
            for (const Row &smear : rows(db, QStringLiteral("SELECT * FROM pap_tran WHERE TR_NO = ?"), {trNo})) {
                g.copy(Section::PapTran, smear);
                g.copyAll(Section::PapTr, db, QStringLiteral("SELECT * FROM pap_tr WHERE TR_NO = ? ORDER BY rowid"), {trNo});
            }
            break;
        case DataSet::Referral:
        case DataSet::FollowUp:
        case DataSet::Treatment:
            g.copy(Section::PapActivity, row, true);
            g.copyAll(Section::PapTrFu, db, QStringLiteral("SELECT * FROM pap_tr WHERE TR_NO = ? ORDER BY rowid"), {trNo});
            if (firstTime(text(row, "ID_NO")))
                gatherHistory(g, db, text(row, "ID_NO"), set == DataSet::Referral);
            break;
        case DataSet::Via:
            g.copy(Section::ViaTran, row, true);
            g.copyAll(Section::ViaTr, db, QStringLiteral("SELECT * FROM via_tr WHERE TR_NO = ? ORDER BY rowid"), {trNo});
            if (options.viaPictures)
                g.viaRows.push_back(row.kept());
            break;
        case DataSet::Population:
            g.copy(Section::PopTran, row, true);
            break;
        case DataSet::Colposcopy:
            g.copy(Section::CplMas, row, true);
            g.copyAll(Section::CplTran, db, QStringLiteral("SELECT * FROM cpl_tran WHERE TR_NO = ? ORDER BY rowid"), {trNo});
            break;
        }
        LogRow l = logRow(dm, set, row);
        l.insert("EXPORT_DATE", stamp);
        l.insert("FILE_EXPORT", result.fileName);
        l.insert("EXPORT_NO", exportNumbers.take());
        execute(db, logInsert, logValues(l, logTypes));
        ++done;
        if (options.progress && !options.progress(done, int(candidates.size())))
            throw Error(QStringLiteral("หยุดการ Export แล้ว: ไม่มีการเปลี่ยนแปลงข้อมูล"));
    }

    rootRows.reset();
    womenGathered.clear();
    g.complete(rootSection);
    if (set == DataSet::Pap) {
        listValues(db, QStringLiteral("export_women"), women);
        gatherSmearDetails(g, db);
        db.exec(QStringLiteral("DELETE FROM export_women"));
    }
    g.handOnRest();

    for (Section s : g.info().sections)
        result.sections.push_back({QString::fromLatin1(exchange::sectionLayout(s).name), g.count(s)});
    // Pictures of the VIA records, each once, under temporary names.
    PictureCopies pictures;
    const QString pictureFolder = dm.folder().file(exchange::pictureFolderName(result.fileName));
    for (const Row &v : g.viaRows)
        for (const char *column : {"IMG1", "IMG2", "IMG3", "IMG4"})
            if (const QString name = text(v, column); !name.isEmpty())
                pictures.copy(dm.folder().imageFolder(), pictureFolder, name, result.missingPictures);
    result.missingPictures.removeDuplicates();

    // 3. Stamps, ticks and the log; the file is written, synced and named
    // before they are committed. A stop anywhere leaves at worst a file whose
    // records are not stamped (offered again), never stamps without a file.
    {
        QStringList set_{QStringLiteral("EXPORT_DATE = ?"), QStringLiteral("SELECT_FLAG = ?")};
        if (stampCols.file)
            set_ << QLatin1String(stampCols.file) + QStringLiteral(" = ?") << QLatin1String(stampCols.code) + QStringLiteral(" = ?")
                 << QLatin1String(stampCols.name) + QStringLiteral(" = ?");
        const bool keepTick = set == DataSet::Via || set == DataSet::Colposcopy;
        QVariantList values{stamp, keepTick ? QVariant(QStringLiteral("Y")) : db::textOrNull({})};
        if (stampCols.file)
            values << result.fileName << unitCode << db::textOrNull(unitName);
        // Every listed key at once.
        db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 IN (SELECT VALUE FROM export_keys)")
                    .arg(root, set_.join(QStringLiteral(", ")), key),
                values);
        db.exec(QStringLiteral("DELETE FROM export_keys"));
        exportNumbers.finish();
        // The whole text again, for a text stored as it is.
        writer.finish([&g](const exchange::TextSink &add) { g.writeText(add); });
        syncFolder(dm.folder().path());
        try {
            if (options.beforeCommit)
                options.beforeCommit();
            tx.commit();
        } catch (...) {
            // Nothing is stamped: the file goes, or the earlier one of this
            // minute comes back as it was.
            try {
                if (earlier)
                    files::writeFile(result.filePath, *earlier);
                else
                    QFile::remove(result.filePath);
                syncFolder(dm.folder().path());
            } catch (const Error &) {
                // The appended file stays: its records are offered again.
            }
            throw;
        }
    }

    // 4. The pictures take their names.
    QStringList failed;
    pictures.putInPlace(failed);
    if (pictures.any() || QFileInfo(pictureFolder).isDir())
        result.pictureFolder = QFileInfo(pictureFolder).isDir() && !QDir(pictureFolder).isEmpty() ? pictureFolder : QString();
    result.missingPictures += failed;
    result.records = int(candidates.size());
    return result;
}

} // namespace tavek::exporting
