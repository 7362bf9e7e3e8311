#include "core/import/exchangeimport.h"
#include "core/import/importlist.h"

#include "core/app/datamod.h"
#include "core/db/areanames.h"
#include "core/db/catalogue.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/db/persontext.h"
#include "core/db/plainname.h"
#include "core/db/nativestatement.h"
#include "core/exchange/archive.h"
#include "core/exchange/exim.h"
#include "core/exchange/values.h"
#include "core/files/safefile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <array>
#include <future>
#include <unordered_map>

namespace tavek::import {

using exchange::DataSet;
using exchange::Field;
using exchange::FieldType;
using exchange::Section;
using exchange::TransferTable;

namespace {

// The largest picture copied from a picture folder.
constexpr qint64 kMaxPictureSize = qint64(32) << 20;

QString str(const char *s) { return QString::fromLatin1(s); }

// A section's column by a name given as a literal: looked up by name once per
// section and literal (a merge reads the same few columns of every record).
int columnOf(const TransferTable &t, const char *column)
{
    thread_local std::unordered_map<const exchange::SectionLayout *, std::unordered_map<const char *, int>> known;
    std::unordered_map<const char *, int> &columns = known[&t.layout()];
    const auto it = columns.find(column);
    if (it != columns.end())
        return it->second;
    return columns.emplace(column, t.column(str(column))).first->second;
}

QVariant valueOf(const TransferTable &t, qsizetype row, const char *column)
{
    const int c = columnOf(t, column);
    return c < 0 ? QVariant() : t.value(row, c);
}

QString textOf(const TransferTable &t, qsizetype row, const char *column)
{
    const int c = columnOf(t, column);
    return c < 0 ? QString() : t.value(row, c).toString();
}

// The number of values of a record line, read as GetCsvField reads them.
qsizetype valueCount(QByteArrayView line)
{
    QByteArrayView rest = line.first(std::min<qsizetype>(line.size(), 20000));
    qsizetype n = 0;
    while (!rest.isEmpty()) {
        ++n;
        const qsizetype comma = rest.indexOf(',');
        if (comma < 0)
            break;
        if (rest.front() == '"') {
            const qsizetype quote = rest.indexOf('"', 1);
            if (quote < 0)
                break;
            rest = rest.sliced(std::min(quote + 2, rest.size()));
        } else {
            rest = rest.sliced(comma + 1);
        }
    }
    return n;
}

// The lines of every section `name` of the file's text, each record line with
// exactly the section's values; a damaged line is refused naming it.
QList<QByteArrayView> sectionLines(QByteArrayView text, const exchange::SectionLayout &layout, const QString &file)
{
    const QByteArray name(layout.name);
    QList<QByteArrayView> lines = exchange::collectSectionLines(text, name);
    const qsizetype columns = qsizetype(layout.fields->size());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype n = valueCount(lines[i]);
        if (n != columns)
            throw Error(QStringLiteral("ไฟล์ %1 เสียหาย: รายการที่ %2 ของ %3 มี %4 ค่า แต่ต้องมี %5 ค่า ไม่ได้ Import ข้อมูลใด ๆ")
                            .arg(file)
                            .arg(i)
                            .arg(QLatin1StringView(layout.name))
                            .arg(n)
                            .arg(columns));
    }
    return lines;
}

// Where each section `name` of the text begins (its name line).
std::vector<qsizetype> sectionStarts(QByteArrayView text, const char *name)
{
    const QByteArray marker = QByteArray(exchange::kSectionMarker.data(), exchange::kSectionMarker.size()) + name;
    std::vector<qsizetype> starts;
    for (qsizetype at = text.indexOf(marker); at >= 0; at = text.indexOf(marker, at + marker.size())) {
        const qsizetype end = at + marker.size();
        if ((at == 0 || text[at - 1] == '\n') && (end == text.size() || text[end] == '\r' || text[end] == '\n'))
            starts.push_back(at);
    }
    return starts;
}

// For each record line of `lines` (views into the text, the column line first):
// the run it belongs to, counted by the sections `owner` before it (0 up to the
// second one). Empty when the text holds one section `owner` or none.
std::vector<int> runsOf(QByteArrayView text, const QList<QByteArrayView> &lines, const char *owner)
{
    const std::vector<qsizetype> starts = sectionStarts(text, owner);
    std::vector<int> runs;
    if (starts.size() < 2)
        return runs;
    runs.reserve(std::size_t(lines.size()));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype at = lines[i].data() - text.data();
        const auto before = std::upper_bound(starts.begin(), starts.end(), at) - starts.begin();
        runs.push_back(int(std::max<qsizetype>(before - 1, 0)));
    }
    return runs;
}

int runOf(const std::vector<int> &runs, qsizetype row) { return runs.empty() ? 0 : runs[std::size_t(row)]; }

// The counter of a number of this unit ("CODE-NNNNNNNN-stamp", the code in any
// case, the counter's leading digits as SQLite reads them); nothing for others.
std::optional<qlonglong> ownCounter(QStringView number, QStringView orgCode)
{
    if (orgCode.isEmpty() || number.size() < orgCode.size() + 10 || number[orgCode.size()] != u'-'
        || number[orgCode.size() + 9] != u'-' || number.first(orgCode.size()).compare(orgCode, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    qlonglong counter = 0;
    for (QChar c : number.sliced(orgCode.size() + 1, 8)) {
        if (!c.isDigit() || c.unicode() > '9')
            break;
        counter = counter * 10 + (c.unicode() - '0');
    }
    return counter;
}

// A transfer value as the database column holds it.
QVariant databaseValue(const db::Column &column, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    const int type = value.typeId();
    switch (column.type) {
    case db::ColumnType::DateTime: {
        const QDateTime t = timeOf(value);
        return t.isValid() ? QVariant(db::isoDateTime(t)) : db::textOrNull(value.toString());
    }
    case db::ColumnType::Number:
    case db::ColumnType::Integer: {
        if (type == QMetaType::Double || type == QMetaType::LongLong) {
            if (column.type == db::ColumnType::Integer && type == QMetaType::Double && value.toDouble() == double(qint64(value.toDouble())))
                return QVariant(qint64(value.toDouble()));
            return value;
        }
        bool ok = false;
        const QString text = value.toString().trimmed();
        if (column.type == db::ColumnType::Integer) {
            const qlonglong n = text.toLongLong(&ok);
            if (ok)
                return n;
        }
        const double d = text.toDouble(&ok);
        return ok ? QVariant(d) : db::textOrNull(text);
    }
    case db::ColumnType::Text:
    case db::ColumnType::Memo:
        if (type == QMetaType::QDateTime)
            return db::isoDateTime(value.toDateTime());
        if (type == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        if (type == QMetaType::Double)
            return exchange::formatNumber(value.toDouble());
        return db::textOrNull(value.toString());
    }
    return value;
}

// The columns a section's rows fill in a table: its non-derived fields the
// table has, by name.
struct ColumnMap {
    QStringList names;
    std::vector<int> fields;
    std::vector<const db::Column *> columns;
};

ColumnMap columnMap(const exchange::SectionLayout &layout, const char *tableName, const char *extra = nullptr)
{
    const db::Table *table = db::findTable(str(tableName));
    Q_ASSERT(table);
    ColumnMap map;
    for (std::size_t i = 0; i < layout.fields->size(); ++i) {
        const Field &f = (*layout.fields)[i];
        if (f.derived || (extra && qstricmp(f.name, extra) == 0))
            continue;
        const db::Column *c = table->column(str(f.name));
        if (!c)
            continue;
        map.names << str(c->name);
        map.fields.push_back(int(i));
        map.columns.push_back(c);
    }
    return map;
}

// Leaves a column out of a map (its database column stays empty).
void dropColumn(ColumnMap &map, const char *name)
{
    const qsizetype i = map.names.indexOf(str(name));
    if (i < 0)
        return;
    map.names.removeAt(i);
    map.fields.erase(map.fields.begin() + i);
    map.columns.erase(map.columns.begin() + i);
}

// Binds a row's values to the first ?s of a statement in the map's order;
// gives the number bound.
int bindRow(db::NativeStatement &statement, const ColumnMap &map, const TransferTable &t, qsizetype row)
{
    static const QVariant null;
    int at = 0;
    for (std::size_t i = 0; i < map.fields.size(); ++i) {
        const QVariant &value = t.value(row, map.fields[i]);
        const db::ColumnType type = map.columns[i]->type;
        // Most values go as they are: nulls, and texts into text columns (an
        // empty one as NULL), as databaseValue gives them.
        if (!value.isValid())
            statement.bind(at++, null);
        else if (value.typeId() == QMetaType::QString && (type == db::ColumnType::Text || type == db::ColumnType::Memo))
            statement.bind(at++, static_cast<const QString *>(value.constData())->isEmpty() ? null : value);
        else
            statement.bind(at++, databaseValue(*map.columns[i], value));
    }
    return at;
}

// For each row whether it is the last of the rows taken into account (`counts`)
// with its value in `column` (rows not counted are never the last).
std::vector<bool> lastOfTheirNumber(const TransferTable &t, int column, const std::function<bool(qsizetype)> &counts)
{
    std::vector<bool> last(std::size_t(t.rowCount()), false);
    QSet<QString> later;
    later.reserve(t.rowCount());
    for (qsizetype r = t.rowCount() - 1; r >= 0; --r) {
        if (!counts(r))
            continue;
        const qsizetype before = later.size();
        later.insert(t.value(r, column).toString());
        last[std::size_t(r)] = later.size() != before;
    }
    return last;
}

db::NativeStatement localQuery(db::Database &db, const KindInfo &k)
{
    return db::NativeStatement(db, QStringLiteral("SELECT %1, %2, LAST_UPDATE FROM %3 WHERE %4 = ? LIMIT 1")
                                 .arg(str(k.first), str(k.last), str(k.table), str(k.key)));
}

LocalRecord localRecord(db::NativeStatement &q, const QString &number)
{
    q.bind(0, number);
    LocalRecord local;
    if (q.next()) {
        local.exists = true;
        local.first = q.value(0).toString();
        local.last = q.value(1).toString();
        local.lastUpdate = timeOf(q.value(2));
        q.reset();
    }
    return local;
}

bool held(db::NativeStatement &q, const QString &number)
{
    q.bind(0, number);
    return q.exists();
}

// "PAP_TRAN, PAP_TR, ..." of a data set.
QString sectionNames(const exchange::DataSetInfo &set)
{
    QStringList names;
    for (Section s : set.sections)
        names << QString::fromLatin1(exchange::sectionLayout(s).name);
    return names.join(QStringLiteral(", "));
}

bool registered(db::NativeStatement &byIdNo, const QString &idNo)
{
    return !idNo.trimmed().isEmpty() && held(byIdNo, idNo.trimmed());
}

std::vector<RecordKind> kindsOf(DataSet set)
{
    switch (set) {
    case DataSet::Pap: return {RecordKind::Pap};
    case DataSet::Cytology: return {RecordKind::Cytology};
    case DataSet::Via: return {RecordKind::Via};
    case DataSet::Colposcopy: return {RecordKind::Colposcopy};
    case DataSet::Referral: return {RecordKind::Activity, RecordKind::Pap, RecordKind::Cytology, RecordKind::Via};
    case DataSet::FollowUp:
    case DataSet::Treatment: return {RecordKind::Activity};
    case DataSet::Population: return {RecordKind::Population};
    }
    return {};
}

QString age(const TransferTable &t, qsizetype row)
{
    const QString a = textOf(t, row, "AGE");
    return a.isEmpty() ? QString() : a + QStringLiteral(" ปี");
}

} // namespace

KindStep::KindStep(RecordKind k) : kind(k), records(kindInfo(k).main)
{
    if (kindInfo(k).detail)
        details.emplace(*kindInfo(k).detail);
}

qint64 ImportResult::merged() const
{
    qint64 n = 0;
    for (const KindResult &k : kinds)
        n += k.merged;
    return n;
}

const KindResult *ImportResult::kind(RecordKind k) const
{
    for (const KindResult &r : kinds)
        if (r.kind == k)
            return &r;
    return nullptr;
}

ExchangeImport::ExchangeImport(Tdm &dm) : m_dm(dm), m_clock([] { return QDateTime::currentDateTime(); }) {}

QString ExchangeImport::fileName() const { return QFileInfo(m_path).fileName(); }

bool ExchangeImport::needsVerification() const { return !m_steps.empty() && m_steps.front().verified; }

const KindStep *ExchangeImport::step(RecordKind kind) const
{
    for (const KindStep &s : m_steps)
        if (s.kind == kind)
            return &s;
    return nullptr;
}

void ExchangeImport::load(const QString &path)
{
    m_path = path;
    m_steps.clear();
    m_notes.clear();
    m_readMark.reset();
    const QString name = fileName();
    m_set = exchange::dataSetOfFile(name);
    if (!m_set)
        throw Error(QStringLiteral("ไฟล์ %1 ไม่ได้ Import: ชื่อไฟล์ต้องขึ้นต้นด้วยอักษรของชุดข้อมูล (P, C, R, F, T, V, O หรือ L)")
                        .arg(shortQuote(name)));
    QByteArray text;
    try {
        text = exchange::loadArchiveText(path, m_dm.values().scramble_key);
    } catch (const Error &e) {
        throw Error(QStringLiteral("ไฟล์ %1 อ่านไม่ได้: %2 ไม่ได้ Import ข้อมูลใด ๆ").arg(shortQuote(name), e.message()));
    }
    // An empty file, random bytes or another data set's file under this name:
    // not a file of no records, but not a file of this data set at all.
    if (std::none_of(m_set->sections.begin(), m_set->sections.end(),
                     [&](Section s) { return !sectionStarts(text, exchange::sectionLayout(s).name).empty(); }))
        throw Error(QStringLiteral("ไฟล์ %1 ไม่มีข้อมูลของชุด %2: ไม่พบส่วนข้อมูลใดของไฟล์ %3 (%4) ไม่ได้ Import ข้อมูลใด ๆ")
                        .arg(shortQuote(name), m_set->caption, QChar::fromLatin1(m_set->letter), sectionNames(*m_set)));
    const std::vector<RecordKind> kinds = kindsOf(m_set->set);
    const bool verified = kinds.size() == 1 && kinds.front() != RecordKind::Activity && kinds.front() != RecordKind::Population;
    if (m_set->set == DataSet::FollowUp)
        m_notes << QStringLiteral("ไฟล์ F (ติดตามผู้ป่วย) Import เหมือนไฟล์ T: เฉพาะรายการส่งต่อ-ติดตามและการรักษา");
    QSet<Section> read;
    // Taken before the look-ups: a write from then on tells the merge that a
    // record classified New may have been stored since.
    m_readMark = m_dm.main().changeMark();
    const db::BulkWriteCache cache(m_dm.main(), kImportCacheMiB); // every record's number looked up
    const db::ReadSnapshot snapshot(m_dm.main());                     // one lock for all those look-ups
    try {
        for (RecordKind kind : kinds) {
            KindStep step(kind);
            step.verified = verified;
            const KindInfo &k = kindInfo(kind);
            const char *mainName = step.records.layout().name;
            // The detail rows are read on a thread of their own while the
            // records are read here (each into its own table); a fault in the
            // records is reported first, as when they were read in turn.
            std::future<void> detailsRead;
            if (step.details)
                detailsRead = std::async(std::launch::async, [&] {
                    const QList<QByteArrayView> detailLines = sectionLines(text, step.details->layout(), name);
                    exchange::ExStrSToDs(detailLines, *step.details);
                    step.detailRuns = runsOf(text, detailLines, mainName);
                });
            const QList<QByteArrayView> recordLines = sectionLines(text, step.records.layout(), name);
            exchange::ExStrSToDs(recordLines, step.records);
            step.recordRuns = runsOf(text, recordLines, mainName);
            read << k.main;
            if (detailsRead.valid()) {
                detailsRead.get();
                read << *k.detail;
            }
            const int width = step.records.fields()[std::size_t(step.records.column(str(k.key)))].width;
            step.classes.reserve(std::size_t(step.rowCount()));
            qint64 alreadyRegistered = 0;
            db::NativeStatement local = localQuery(m_dm.main(), k);
            std::optional<db::NativeStatement> womanHeld;
            if (kind == RecordKind::Population)
                womanHeld.emplace(m_dm.main(), QStringLiteral("SELECT 1 FROM pop_tran WHERE ID_NO = ? LIMIT 1"));
            // A reading is kept with its smear: held here, or in this file (an
            // R file's smears are merged before its readings, new ones always
            // with them; a C file's are carried, not imported).
            QSet<QString> smearsInFile;
            std::optional<db::NativeStatement> smearHeld;
            if (kind == RecordKind::Cytology) {
                if (const KindStep *smears = this->step(RecordKind::Pap))
                    for (qsizetype r = 0; r < smears->rowCount(); ++r)
                        if (smears->classes[std::size_t(r)])
                            smearsInFile.insert(textOf(smears->records, r, "TR_NO"));
                smearHeld.emplace(m_dm.main(), QStringLiteral("SELECT 1 FROM pap_tran WHERE TR_NO = ? LIMIT 1"));
            }
            for (qsizetype r = 0; r < step.rowCount(); ++r) {
                const QString number = textOf(step.records, r, k.key);
                if (!isRecordNumber(number, width)) {
                    step.classes.push_back(std::nullopt);
                    ++step.refused;
                    continue;
                }
                if (smearHeld && !smearsInFile.contains(number) && !held(*smearHeld, number)) {
                    step.classes.push_back(std::nullopt);
                    ++step.refused;
                    ++step.withoutSmear;
                    continue;
                }
                ImportClass c = classify(localRecord(local, number), textOf(step.records, r, k.first),
                                         textOf(step.records, r, k.last), timeOf(valueOf(step.records, r, "LAST_UPDATE")));
                // A woman the register holds under another number is not entered twice.
                if (kind == RecordKind::Population && c == ImportClass::New && registered(*womanHeld, textOf(step.records, r, "ID_NO"))) {
                    c = ImportClass::Repeat;
                    ++alreadyRegistered;
                }
                step.classes.push_back(c);
                ++step.counts[std::size_t(c)];
                const int flag = columnOf(step.records, "import_flag");
                if (flag >= 0)
                    step.records.setValue(r, flag, classFlag(c));
            }
            if (alreadyRegistered > 0)
                m_notes << QStringLiteral("POP_TRAN: %1 รายมีในทะเบียนแล้วด้วยเลขประจำตัวประชาชนเดียวกัน ไม่ได้ Import ซ้ำ").arg(alreadyRegistered);
            m_steps.push_back(std::move(step));
        }
        // Sections the data set carries without importing them.
        for (Section s : m_set->sections) {
            if (read.contains(s))
                continue;
            const exchange::SectionLayout &layout = exchange::sectionLayout(s);
            const qsizetype n = exchange::collectSectionLines(text, QByteArray(layout.name)).size() - 1;
            if (n > 0)
                m_notes << QStringLiteral("%1: %2 รายการในไฟล์ไม่ได้ Import (ไฟล์ %3 นำเข้าเฉพาะ %4)")
                               .arg(QLatin1StringView(layout.name))
                               .arg(n)
                               .arg(QChar::fromLatin1(m_set->letter))
                               .arg(QLatin1StringView(exchange::sectionLayout(kindInfo(kinds.front()).main).name));
        }
    } catch (const exchange::ValueError &e) {
        m_steps.clear();
        throw Error(QStringLiteral("ไฟล์ %1 เสียหาย: %2 ไม่ได้ Import ข้อมูลใด ๆ").arg(shortQuote(name), e.message()));
    }
    for (const KindStep &s : m_steps) {
        if (s.refused > s.withoutSmear)
            m_notes << QStringLiteral("%1: %2 รายการมีเลขที่อ้างอิงไม่ถูกต้อง ไม่ได้ Import")
                           .arg(QLatin1StringView(s.records.layout().name))
                           .arg(s.refused - s.withoutSmear);
        if (s.withoutSmear > 0)
            m_notes << QStringLiteral("PAP_LAB: %1 รายการเป็นผลการอ่านของ Pap smear ที่ไม่มีในเครื่องนี้ ไม่ได้ Import "
                                      "(ผลการอ่านเก็บได้เฉพาะเมื่อมีข้อมูลการป้ายเสมียร์ของผลนั้น)")
                           .arg(s.withoutSmear);
    }
}

ImportResult ExchangeImport::merge(const ImportChoice &choice, const ImportProgress &progress)
{
    if (!m_set)
        throw Error(QStringLiteral("ยังไม่ได้อ่านไฟล์"));
    ImportResult result;
    result.fileName = fileName();
    result.letter = m_set->letter;
    result.notes = m_notes;
    qint64 total = 0, done = 0;
    for (const KindStep &s : m_steps)
        total += s.rowCount();
    QStringList pictures;
    m_unitsSeen.clear();
    m_findWoman.reset();
    m_updateWoman.reset();
    m_insertWoman.reset();
    m_popNumbers.reset();
    m_ownCounters.clear();
    m_localPictures.reset();
    // A record classified New is absent from its table while nothing was
    // written since the classification: it is stored without a delete first.
    // (Within the merge a step writes only its own kind's table, each number once.)
    m_newAbsent = m_readMark && m_dm.main().changeMark() == *m_readMark;
    // The statements of this merge end with it, before the connection can.
    const auto endStatements = qScopeGuard([this] {
        m_findWoman.reset();
        m_updateWoman.reset();
        m_insertWoman.reset();
        m_popNumbers.reset();
    });
    // Every row inserted gets its name order key here (mergeStep, refreshRegister).
    const db::NameSortInsertTriggerAside womenKeysMadeHere(m_dm.main(), QStringLiteral("pop_tran"));
    const db::NameSortInsertTriggerAside smearKeysMadeHere(m_dm.main(), QStringLiteral("pap_tran"));
    const db::BulkWriteCache cache(m_dm.main(), kImportCacheMiB);
    {
        db::Transaction transaction(m_dm.main());
        for (const KindStep &s : m_steps) {
            KindResult kr;
            kr.kind = s.kind;
            // What the user did not verify never reverts a newer local record.
            const ImportChoice taken = s.verified || m_set->set != DataSet::Referral ? choice : choice.without(ImportClass::Older);
            mergeStep(s, taken, kr, done, total, progress, pictures);
            if (done < 0) { // stopped
                result.stopped = true;
                result.kinds.clear();
                result.notes << QStringLiteral("หยุด Import ตามที่สั่ง ไม่มีการเปลี่ยนแปลงข้อมูล");
                return result; // the transaction rolls back
            }
            result.kinds.push_back(std::move(kr));
        }
        if (m_popNumbers)
            m_popNumbers->finish();
        advanceCounters();
        transaction.commit();
    }
    copyPictures(pictures, result);
    m_dm.reloadLookup(Lookup::qIdhoslocal);
    return result;
}

void ExchangeImport::mergeStep(const KindStep &step, const ImportChoice &choice, KindResult &result, qint64 &done, qint64 total,
                               const ImportProgress &progress, QStringList &pictures)
{
    db::Database &db = m_dm.main();
    const KindInfo &k = kindInfo(step.kind);
    const QString key = str(k.key);
    const QString importTime = db::isoDateTime(m_clock());
    result.inFile = step.rowCount();
    result.classes = step.counts;
    result.refused = step.refused;
    result.withoutSmear = step.withoutSmear;

    ColumnMap records = columnMap(step.records.layout(), k.table, k.importTime);
    // A record is copied into the file while it is ticked for export: the
    // receiving unit stores it unticked, so that it is not sent on as its own.
    // EXPORT_DATE and the stamps stay as the sender wrote them.
    dropColumn(records, "SELECT_FLAG");
    QStringList insertColumns = records.names;
    if (k.importTime)
        insertColumns << str(k.importTime);
    // The key of the Thai name order, of the names as stored.
    const qsizetype firstName = records.names.indexOf(QStringLiteral("FIRST_NAME"));
    const qsizetype lastName = records.names.indexOf(QStringLiteral("LAST_NAME"));
    const bool nameSort = db::nameSortedTables().contains(str(k.table));
    if (nameSort)
        insertColumns << QStringLiteral("NAME_SORT");
    const auto storedName = [&](qsizetype at, qsizetype row) {
        return at < 0 ? QString() : databaseValue(*records.columns[std::size_t(at)], step.records.value(row, records.fields[std::size_t(at)])).toString();
    };
    db::NativeStatement insert(db, db::insertSql(str(k.table), insertColumns));
    db::NativeStatement remove(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(str(k.table), key));
    std::optional<db::NativeStatement> removeDetails;
    if (k.detailTable)
        removeDetails.emplace(db, QStringLiteral("DELETE FROM %1 WHERE TR_NO = ?").arg(str(k.detailTable)));

    // A record the file carries more than once (a woman's history gathered for
    // two referrals, a later export of the same minute appended) is judged by
    // its last copy: an earlier one holds what was sent before.
    const int keyColumn = columnOf(step.records, k.key);
    const std::vector<bool> lastCopy = lastOfTheirNumber(step.records, keyColumn, [&](qsizetype r) { return step.classes[std::size_t(r)].has_value(); });
    QHash<QString, int> taken; // record number: the run of the copy taken
    taken.reserve(step.rowCount());
    // The women of the taken records, refreshed in the register after the
    // records in the same order: the register is written apart from the
    // records, its pages kept together (nothing of the merge reads it but the
    // refresh itself).
    std::vector<qsizetype> womenToRefresh;
    for (qsizetype r = 0; r < step.rowCount(); ++r) {
        if (progress && !progress(done, total)) {
            done = -1;
            return;
        }
        ++done;
        const std::optional<ImportClass> c = step.classes[std::size_t(r)];
        if (!c)
            continue; // refused, counted at reading
        const QString number = step.records.value(r, keyColumn).toString();
        if (!choice.takes(*c) || !lastCopy[std::size_t(r)]) {
            ++result.skipped;
            if (step.kind == RecordKind::Via && *c != ImportClass::Wrong)
                missingPictures(step, r, pictures);
            continue;
        }
        if (!m_newAbsent || *c != ImportClass::New) {
            remove.bind(0, number);
            remove.run();
        }
        if (removeDetails) {
            removeDetails->bind(0, number);
            removeDetails->run();
        }
        int bound = bindRow(insert, records, step.records, r);
        if (k.importTime)
            insert.bind(bound++, importTime);
        if (nameSort)
            insert.bind(bound, db::thaiSortKey(storedName(firstName, r), storedName(lastName, r)));
        insert.run();
        taken.insert(number, runOf(step.recordRuns, r));
        noteOwnNumbers(step.records, r, k.table);
        ++result.merged;
        result.mergedRows.push_back(reportRow(step.records, r));
        if (step.kind == RecordKind::Pap || step.kind == RecordKind::Via)
            womenToRefresh.push_back(r);
        if (step.kind == RecordKind::Pap || step.kind == RecordKind::Via || step.kind == RecordKind::Cytology)
            addUnit(step, r);
        if (step.kind == RecordKind::Via)
            for (const char *image : {"IMG1", "IMG2", "IMG3", "IMG4"}) {
                const QString picture = textOf(step.records, r, image).trimmed();
                if (!picture.isEmpty())
                    pictures << picture;
            }
    }

    for (qsizetype r : womenToRefresh)
        refreshRegister(step.records, r);

    if (!step.details)
        return;
    const TransferTable &details = *step.details;
    ColumnMap detailMap = columnMap(details.layout(), k.detailTable);
    db::NativeStatement insertDetail(db, db::insertSql(str(k.detailTable), detailMap.names));
    db::NativeStatement exists(db, QStringLiteral("SELECT 1 FROM %1 WHERE TRAN_NO = ? LIMIT 1").arg(str(k.detailTable)));
    const int width = details.fields()[std::size_t(details.column(QStringLiteral("TRAN_NO")))].width;
    // The rows of a taken record come from the run of its taken copy and later
    // ones (rows of an earlier run were sent with an earlier copy, and may
    // have been deleted since); of one row sent twice, the later one.
    const int ownerColumn = columnOf(details, "TR_NO");
    const int numberColumn = columnOf(details, "TRAN_NO");
    std::vector<bool> isCurrent(std::size_t(details.rowCount()));
    for (qsizetype r = 0; r < details.rowCount(); ++r) {
        const auto owner = taken.constFind(details.value(r, ownerColumn).toString());
        isCurrent[std::size_t(r)] = owner != taken.constEnd() && runOf(step.detailRuns, r) >= *owner;
    }
    const std::vector<bool> lastRow = lastOfTheirNumber(details, numberColumn, [&](qsizetype r) { return bool(isCurrent[std::size_t(r)]); });
    for (qsizetype r = 0; r < details.rowCount(); ++r) {
        if (!lastRow[std::size_t(r)]) { // not current, or sent again later
            ++result.detailsSkipped;
            continue;
        }
        const QString number = details.value(r, numberColumn).toString();
        if (!isRecordNumber(number, width)) {
            ++result.detailsRefused;
            continue;
        }
        if (held(exists, number)) { // a number of another record
            ++result.detailsSkipped;
            continue;
        }
        bindRow(insertDetail, detailMap, details, r);
        insertDetail.run();
        noteOwnNumbers(details, r, k.detailTable);
        ++result.detailsMerged;
    }
}

namespace {

// The register's columns a smear or a screening refreshes, in the statements' order.
constexpr const char *kWomanColumns[] = {"FIRST_NAME", "LAST_NAME", "BIRTH_DAY", "BIRTH_MONTH", "BIRTH_YEAR",
                                         "BIRTH_STRING", "ADDRESS", "MOO_NO", "AREA_CODE", "TEL_NO", "TITLE_NAME",
                                         "TITLE_CODE", "LAW_ADDRESS", "LAW_MOO_NO", "LAW_AREA_CODE"};
constexpr std::size_t kWomanColumnCount = std::size(kWomanColumns);

// Whether a stored value is the one a bound value would store: the same NULL,
// text or number of the same kind. A value that would be stored in another
// form (a number bound as text) is never the same, so its row is written.
bool sameStored(const QVariant &stored, const QVariant &bound)
{
    const bool boundNull =
        !bound.isValid() || (bound.typeId() == QMetaType::QString && static_cast<const QString *>(bound.constData())->isNull());
    if (!stored.isValid() || boundNull)
        return !stored.isValid() && boundNull;
    if (stored.typeId() != bound.typeId())
        return false;
    switch (bound.typeId()) {
    case QMetaType::QString: return *static_cast<const QString *>(stored.constData()) == *static_cast<const QString *>(bound.constData());
    case QMetaType::LongLong: return stored.toLongLong() == bound.toLongLong();
    case QMetaType::Double: return stored.toDouble() == bound.toDouble();
    default: return false;
    }
}

} // namespace

void ExchangeImport::refreshRegister(const TransferTable &t, qsizetype row)
{
    // The section's columns of the woman, found once per section.
    thread_local std::unordered_map<const exchange::SectionLayout *, std::array<int, kWomanColumnCount>> columnsOf;
    auto known = columnsOf.find(&t.layout());
    if (known == columnsOf.end()) {
        std::array<int, kWomanColumnCount> columns{};
        for (std::size_t i = 0; i < kWomanColumnCount; ++i)
            columns[i] = t.column(str(kWomanColumns[i]));
        known = columnsOf.emplace(&t.layout(), columns).first;
    }
    const std::array<int, kWomanColumnCount> &columns = known->second;
    const QString idNo = textOf(t, row, "ID_NO").trimmed();
    if (idNo.isEmpty())
        return;
    const int lawArea = columns[14], area = columns[8];
    QString areaCode = lawArea < 0 ? QString() : t.value(row, lawArea).toString();
    if (areaCode.isEmpty() && area >= 0)
        areaCode = t.value(row, area).toString();
    const QString province = m_dm.values().area_code.left(2);
    if (province.size() < 2 || areaCode.left(2) != province)
        return;
    static const std::vector<const db::Column *> popColumns = [] {
        std::vector<const db::Column *> list;
        for (const char *c : kWomanColumns)
            list.push_back(db::findTable(u"pop_tran")->column(str(c)));
        return list;
    }();
    std::array<QVariant, kWomanColumnCount> values;
    for (std::size_t i = 0; i < kWomanColumnCount; ++i)
        values[i] = databaseValue(*popColumns[i], columns[i] < 0 ? QVariant() : t.value(row, columns[i]));
    db::Database &db = m_dm.main();
    if (!m_findWoman) {
        QStringList names;
        for (const char *c : kWomanColumns)
            names << str(c);
        m_findWoman.emplace(db, QStringLiteral("SELECT rowid, %1, NAME_SORT FROM pop_tran WHERE ID_NO = ? ORDER BY rowid LIMIT 1")
                                    .arg(names.join(QStringLiteral(", "))));
        m_updateWoman.emplace(db, db::updateSql(QStringLiteral("pop_tran"), names, QStringLiteral("rowid")));
        m_insertWoman.emplace(db, db::insertSql(QStringLiteral("pop_tran"),
                                                names + QStringList{QStringLiteral("POP_NO"), QStringLiteral("HOSPITAL_CODE"),
                                                                    QStringLiteral("ID_NO"), QStringLiteral("NAME_SORT")}));
    }
    if (!m_popNumbers)
        m_popNumbers.emplace(m_dm.numbers(), "POP_NO");
    const QString sortKey = db::thaiSortKey(values[0].toString(), values[1].toString());
    // Keeping the register up to date is a side matter: its failure undoes only
    // itself. Each change is one statement (its name key included), which
    // SQLite undoes whole when it fails; a number is used up only by a stored row.
    try {
        m_findWoman->bind(0, idNo);
        QVariant rowId;
        bool unchanged = false;
        if (m_findWoman->next()) {
            rowId = m_findWoman->value(0);
            // A woman whose every refreshed value and name key are already
            // stored is not written again (her indexes stay as they are).
            unchanged = m_findWoman->value(int(kWomanColumnCount) + 1) == QVariant(sortKey);
            for (std::size_t i = 0; unchanged && i < kWomanColumnCount; ++i)
                unchanged = sameStored(m_findWoman->value(int(i) + 1), values[i]);
            m_findWoman->reset();
        }
        if (rowId.isValid()) {
            if (unchanged)
                return;
            int at = 0;
            for (const QVariant &v : values)
                m_updateWoman->bind(at++, v);
            m_updateWoman->bind(at, rowId);
            m_updateWoman->run();
        } else {
            int at = 0;
            for (const QVariant &v : values)
                m_insertWoman->bind(at++, v);
            m_insertWoman->bind(at++, m_popNumbers->next());
            m_insertWoman->bind(at++, db::textOrNull(textOf(t, row, "HOSPITAL_CODE")));
            m_insertWoman->bind(at++, idNo);
            m_insertWoman->bind(at, sortKey);
            m_insertWoman->run();
            m_popNumbers->taken();
        }
    } catch (const Error &) {
    }
}

// Numbers of this unit that come back (a smear returned with its reading, a
// history returned from the hospital) or that it made before its register was
// restored: the counters must not hand out numbers behind them.
void ExchangeImport::noteOwnNumbers(const TransferTable &t, qsizetype row, const char *table)
{
    // Per table: the advanced counters whose numbers it holds, and in which column.
    thread_local std::unordered_map<const char *, std::vector<std::pair<const char *, const char *>>> usesOf;
    auto uses = usesOf.find(table);
    if (uses == usesOf.end()) {
        std::vector<std::pair<const char *, const char *>> list;
        for (const db::RecordNumbers::CounterUse &use : db::RecordNumbers::counterUses())
            if (use.advanced)
                for (const db::RecordNumbers::Probe &p : use.probes)
                    if (qstricmp(p.table, table) == 0)
                        list.emplace_back(use.counter, p.column);
        uses = usesOf.emplace(table, std::move(list)).first;
    }
    const QString &orgCode = m_dm.values().org_code;
    for (const auto &[counterColumn, column] : uses->second) {
        const int c = columnOf(t, column);
        if (c < 0)
            continue;
        const std::optional<qlonglong> counter = ownCounter(t.value(row, c).toString(), orgCode);
        if (!counter)
            continue;
        qlonglong &highest = m_ownCounters[QByteArray(counterColumn)];
        highest = std::max(highest, *counter);
    }
}

void ExchangeImport::advanceCounters()
{
    if (m_ownCounters.empty())
        return;
    db::Database &db = m_dm.main();
    const QStringList present = db.columnNames(QStringLiteral("pap_init"));
    for (const auto &[counter, highest] : m_ownCounters) {
        const QString column = QString::fromLatin1(counter);
        if (!present.contains(column, Qt::CaseInsensitive))
            continue;
        const QString stored = db.scalar(QStringLiteral("SELECT %1 FROM pap_init LIMIT 1").arg(column)).toString().trimmed();
        bool number = true;
        const qlonglong value = stored.isEmpty() ? 0 : stored.toLongLong(&number);
        // A counter that is no number is left for the generators to report.
        if (number && highest > value)
            db.exec(QStringLiteral("UPDATE pap_init SET %1 = ?").arg(column), {db::PadLeft(QString::number(highest), 8, u'0')});
    }
}

// The pictures of a screening not taken that the local screening of its number
// names, missing from the Image folder (they did not arrive with it before).
void ExchangeImport::missingPictures(const KindStep &step, qsizetype row, QStringList &pictures)
{
    if (!m_localPictures)
        m_localPictures = m_dm.main().prepare(QStringLiteral("SELECT IMG1, IMG2, IMG3, IMG4 FROM via_tran WHERE TR_NO = ?"));
    QSqlQuery &q = *m_localPictures;
    q.addBindValue(textOf(step.records, row, "TR_NO"));
    db::Database::run(q);
    QSet<QString> local;
    while (q.next())
        for (int i = 0; i < 4; ++i)
            local.insert(q.value(i).toString().trimmed());
    q.finish();
    const QDir image(m_dm.folder().imageFolder());
    for (const char *column : {"IMG1", "IMG2", "IMG3", "IMG4"}) {
        const QString picture = textOf(step.records, row, column).trimmed();
        if (!picture.isEmpty() && local.contains(picture) && db::isPlainFileName(picture) && !QFileInfo::exists(image.filePath(picture)))
            pictures << picture;
    }
}

void ExchangeImport::addUnit(const KindStep &step, qsizetype row)
{
    db::Database &db = m_dm.main();
    QString code, name, area;
    if (step.kind == RecordKind::Cytology) {
        code = textOf(step.records, row, "HOSPITAL_LAB_CODE").trimmed();
        name = textOf(step.records, row, "HOSPITAL_LAB_NAME");
        area = db.scalar(QStringLiteral("SELECT AREA FROM id_hospital WHERE CODE = ? LIMIT 1"), {code}).toString();
    } else {
        code = textOf(step.records, row, "HOSPITAL_CODE").trimmed();
        name = textOf(step.records, row, "HOSPITAL_NAME");
        area = textOf(step.records, row, "HOS_AREA");
    }
    if (code.isEmpty() || m_unitsSeen.contains(code))
        return;
    m_unitsSeen.insert(code);
    if (db.scalar(QStringLiteral("SELECT 1 FROM id_hospital_local WHERE CODE = ? LIMIT 1"), {code}).isValid())
        return;
    const auto cut = [](const QString &s, const char *column) -> QVariant {
        return db::textOrNull(s.left(db::maxLength(u"id_hospital_local", str(column))));
    };
    db.exec(QStringLiteral("INSERT INTO id_hospital_local (CODE, NAME, AREA) VALUES (?, ?, ?)"),
            {cut(code, "CODE"), cut(name, "NAME"), cut(area, "AREA")});
}

void ExchangeImport::copyPictures(const QStringList &names, ImportResult &result)
{
    if (names.isEmpty())
        return;
    const QString folder = exchange::findPictureFolder(m_path);
    if (folder.isEmpty()) {
        result.notes << QStringLiteral("ไม่พบ Folder รูป %1 ไม่ได้คัดลอกรูป VIA %2 รูป")
                            .arg(exchange::pictureFolderName(fileName()).toUpper())
                            .arg(names.size());
        return;
    }
    const QString imageFolder = m_dm.folder().imageFolder();
    if (const std::optional<QString> failed = EnsureFolder(imageFolder)) {
        result.notes << *failed;
        return;
    }
    QSet<QString> done;
    for (const QString &name : names) {
        if (done.contains(name))
            continue;
        done.insert(name);
        if (!db::isPlainFileName(name)) {
            result.notes << QStringLiteral("ชื่อรูป %1 ไม่ใช่ชื่อไฟล์ธรรมดา ไม่ได้คัดลอก").arg(shortQuote(name));
            continue;
        }
        const QString source = QDir(folder).filePath(name);
        if (!QFileInfo::exists(source)) {
            result.notes << QStringLiteral("ไม่พบรูป %1 ใน Folder รูป").arg(name);
            continue;
        }
        try {
            const QByteArray bytes = files::readRegularFile(source, kMaxPictureSize);
            if (QImage::fromData(bytes).isNull()) {
                result.notes << QStringLiteral("ไฟล์ %1 ไม่ใช่รูปภาพ ไม่ได้คัดลอก").arg(name);
                continue;
            }
            files::writeFile(QDir(imageFolder).filePath(name), bytes);
            ++result.picturesCopied;
        } catch (const Error &e) {
            result.notes << QStringLiteral("คัดลอกรูป %1 ไม่ได้: %2").arg(name, e.message());
        }
    }
}

reports::Row ExchangeImport::reportRow(const TransferTable &t, qsizetype row)
{
    // Only what the printed list reads: a large import keeps a row per record.
    thread_local std::unordered_map<const exchange::SectionLayout *, std::vector<std::pair<QString, int>>> listed;
    auto known = listed.find(&t.layout());
    if (known == listed.end()) {
        std::vector<std::pair<QString, int>> columns;
        for (int c = 0; c < t.columnCount(); ++c) {
            const exchange::Field &f = t.fields()[std::size_t(c)];
            if (!f.derived && importListColumns().contains(QString::fromLatin1(f.name)))
                columns.emplace_back(QString::fromLatin1(f.name), c);
        }
        // In the map's order, so that each goes in at its end.
        std::sort(columns.begin(), columns.end());
        known = listed.emplace(&t.layout(), std::move(columns)).first;
    }
    reports::Row r;
    for (const auto &[name, c] : known->second)
        r.insert(r.cend(), name, t.value(row, c));
    const bool cytology = t.layout().section == Section::PapLab;
    r.insert(QStringLiteral("full_name"),
             cytology ? db::fullName(textOf(t, row, "PAP_TITLE_NAME"), textOf(t, row, "PAP_FIRST_NAME"), textOf(t, row, "PAP_LAST_NAME"))
                      : db::fullName(textOf(t, row, "TITLE_NAME"), textOf(t, row, "FIRST_NAME"), textOf(t, row, "LAST_NAME")));
    r.insert(QStringLiteral("age_text"), age(t, row));
    QString address = textOf(t, row, "ADDRESS");
    if (!textOf(t, row, "MOO_NO").isEmpty())
        address += QStringLiteral(" ม.") + textOf(t, row, "MOO_NO");
    address += QLatin1Char(' ') + db::areaText(m_dm.areaNames(), textOf(t, row, "AREA_CODE"));
    r.insert(QStringLiteral("full_addr"), address.trimmed());
    return r;
}

QString noDataMessage() { return QStringLiteral("ไม่มีข้อมูล Import "); }

QString leftOutLine(const KindResult &r)
{
    QStringList parts;
    if (r.skipped > 0)
        parts << QStringLiteral("ไม่ได้ Import %1 ราย").arg(r.skipped);
    if (r.refused > r.withoutSmear)
        parts << QStringLiteral("ปฏิเสธ %1 ราย (เลขที่อ้างอิงไม่ถูกต้อง)").arg(r.refused - r.withoutSmear);
    if (r.withoutSmear > 0)
        parts << QStringLiteral("ปฏิเสธ %1 ราย (ไม่มีข้อมูล Pap smear ของผลการอ่านในเครื่องนี้)").arg(r.withoutSmear);
    if (parts.isEmpty())
        return {};
    return parts.join(QStringLiteral("  ")) + QStringLiteral(" จากทั้งหมด %1 รายในไฟล์").arg(r.inFile);
}

QString doneQuestion(const ImportResult &result, RecordKind kind)
{
    QString head;
    switch (kind) {
    case RecordKind::Pap: head = QStringLiteral("Import ข้อมูลพื้นฐานการตรวจ Pap smear จำนวน "); break;
    case RecordKind::Cytology: head = QStringLiteral("Import ข้อมูลการอ่านผลเซลล์วิทยา จำนวน "); break;
    case RecordKind::Via: head = QStringLiteral("Import ข้อมูลการทำ VIA จำนวน "); break;
    case RecordKind::Colposcopy: head = QStringLiteral("Import ข้อมูลการทำ Colposcopy จำนวน "); break;
    case RecordKind::Activity:
        head = result.letter == 'T' ? QStringLiteral("Import ข้อมูลการรับส่งต่อ-บันทึกการรักษา จำนวน ")
                                    : QStringLiteral("Import ข้อมูลการส่งต่อ-ติดตามการรักษา จำนวน ");
        break;
    case RecordKind::Population: head = QStringLiteral("Import ข้อมูลประชากรในพื้นที่ จำนวน "); break;
    }
    const KindResult *r = result.kind(kind);
    QString text = head + QString::number(r ? r->merged : 0) + QStringLiteral(" ราย  เรียบร้อยแล้ว  ");
    if (r && !leftOutLine(*r).isEmpty())
        text += QLatin1Char('\n') + leftOutLine(*r);
    return text + QLatin1Char('\n') + QStringLiteral("ต้องการให้แสดงรายละเอียดหรือไม่");
}

} // namespace tavek::import
