/*
 * Reads reference lists from UTF-8 CSV, checks them against the table catalogue and writes them to
 * the database: areas and the shipped code lists are parsed whole, while a facility list is
 * streamed record by record through HospitalCsv. kHospitalFields ties each facility column name to
 * its HospitalRow member, and its order is the order of the placeholders of kInsertHospital and of
 * the values bindHospital binds. Failures of files, CSV parsing and checks reach the caller as
 * ReferenceDataError. Writers work inside one transaction and commit only after every row is
 * inserted.
 */
#include "core/db/referencedata.h"

#include "core/db/catalogue.h"
#include "core/db/csvreader.h"
#include "core/db/database.h"
#include "core/files/safefile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <functional>

namespace tavek::db {

namespace {

// Far more than the national facility list or any code list.
constexpr qint64 kMaxCsvSize = qint64(64) << 20;

QString readUtf8File(const QString &path)
{
    QByteArray bytes;
    try {
        // The read is limited to kMaxCsvSize; a file error becomes a ReferenceDataError with the
        // same message.
        bytes = files::readRegularFile(path, kMaxCsvSize);
    } catch (const files::FileError &e) {
        throw ReferenceDataError(e.message());
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    // Any invalid UTF-8 byte sequence rejects the whole file instead of leaving replacement
    // characters in the text.
    if (decoder.hasError())
        throw ReferenceDataError(
            QStringLiteral("แฟ้ม %1 ไม่ใช่ข้อความ UTF-8: โปรดบันทึกแฟ้มเป็น CSV แบบ UTF-8").arg(path));
    return text;
}

// Column of id_hospital and where its value lives in a HospitalRow.
struct HospitalField {
    const char *column;
    QString HospitalRow::*member; // nullptr for BED
};

// Order matters: entries 0 and 1 (CODE, NAME) are the ones HospitalCsv requires, and the order
// matches the VALUES of kInsertHospital, which bindHospital fills by position.
const HospitalField kHospitalFields[] = {
    {"CODE", &HospitalRow::code},         {"NAME", &HospitalRow::name},
    {"TITLE", &HospitalRow::title},       {"MINIS", &HospitalRow::minis},
    {"DEP", &HospitalRow::dep},           {"HTYPE", &HospitalRow::htype},
    {"SPECIFIC", &HospitalRow::specific}, {"BED", nullptr},
    {"AREA", &HospitalRow::area},         {"STATUS", &HospitalRow::status},
    {"ORG_PERFORM", &HospitalRow::orgPerform}, {"ORG_LAB", &HospitalRow::orgLab},
    {"ORG_CW", &HospitalRow::orgCw},      {"ORG_AMP", &HospitalRow::orgAmp},
    {"ORG_CUP", &HospitalRow::orgCup},    {"ORG_VIA", &HospitalRow::orgVia},
};

std::vector<CsvRecord> csvRecords(const QString &text, const QString &source = {})
{
    try {
        return parseCsv(text, source);
    } catch (const CsvError &e) {
        throw ReferenceDataError(e.message());
    }
}

const QRegularExpression &plainCode()
{
    // Letters, digits, '.', '_' and '-' only, at least one of them; built once.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return re;
}

} // namespace

std::vector<AreaRow> parseAreas(const QString &csvText)
{
    std::vector<AreaRow> areas;
    const std::vector<CsvRecord> records = csvRecords(csvText);
    // Records after the header need six fields; extra fields are ignored, fewer reject the file
    // with the record's line.
    for (size_t i = 1; i < records.size(); ++i) { // the first record is the header
        const QStringList &f = records[i].fields;
        if (f.size() < 6)
            throw ReferenceDataError(QStringLiteral("ข้อมูลพื้นที่บรรทัด %1 มีไม่ครบ 6 คอลัมน์").arg(records[i].line));
        areas.push_back({f[0], f[1], f[2], f[3], f[4], f[5]});
    }
    return areas;
}

TableRows readCodeListCsv(const QString &tableName, const QString &csvText, const QString &fileName)
{
    // An unknown table name and an empty file give the same error.
    const Table *table = findTable(tableName);
    const std::vector<CsvRecord> records = csvRecords(csvText, fileName);
    if (!table || records.empty())
        throw ReferenceDataError(QStringLiteral("แฟ้ม %1 ว่างเปล่า").arg(fileName));
    TableRows out{QString::fromLatin1(table->name), {}, {}};
    std::vector<const Column *> columns;
    for (const QString &name : records.front().fields) {
        const Column *c = table->column(name.trimmed());
        // Each header name, trimmed, must name a column of the catalogue table and appear once;
        // the catalogue's spelling is kept for the insert.
        if (!c || out.columns.contains(QLatin1String(c->name)))
            throw ReferenceDataError(QStringLiteral("แฟ้ม %1: คอลัมน์ %2 ไม่ถูกต้อง").arg(fileName, name));
        columns.push_back(c);
        out.columns << QString::fromLatin1(c->name);
    }
    // ID_TYPE and ID_CODE form the key: both must be in the header, non-empty in every row and
    // unique together.
    const int type = int(out.columns.indexOf(QStringLiteral("ID_TYPE")));
    const int code = int(out.columns.indexOf(QStringLiteral("ID_CODE")));
    if (type < 0 || code < 0)
        throw ReferenceDataError(QStringLiteral("แฟ้ม %1 ไม่มีคอลัมน์ ID_TYPE และ ID_CODE").arg(fileName));
    QSet<QString> keys;
    for (size_t r = 1; r < records.size(); ++r) {
        const CsvRecord &rec = records[r];
        const auto bad = [&](const QString &why) {
            return ReferenceDataError(QStringLiteral("แฟ้ม %1 บรรทัด %2: %3").arg(fileName).arg(rec.line).arg(why));
        };
        if (rec.fields.size() != columns.size())
            throw bad(QStringLiteral("จำนวนช่องไม่ตรงกับหัวตาราง"));
        if (rec.fields[type].isEmpty() || rec.fields[code].isEmpty())
            throw bad(QStringLiteral("ไม่มี ID_TYPE หรือ ID_CODE"));
        // A newline joins the two parts so that, for example, type "A" code "BC" and type "AB"
        // code "C" stay different keys.
        const QString key = rec.fields[type] + u'\n' + rec.fields[code];
        if (keys.contains(key))
            throw bad(QStringLiteral("รหัส %1 %2 ซ้ำ").arg(rec.fields[type], rec.fields[code]));
        keys.insert(key);
        QVariantList row;
        for (size_t c = 0; c < columns.size(); ++c) {
            const QString &value = rec.fields[int(c)];
            // A width of 0 or less means no limit is checked here.
            if (columns[c]->width > 0 && value.size() > columns[c]->width)
                throw bad(QStringLiteral("%1 ยาวเกิน %2 ตัวอักษร").arg(out.columns[int(c)]).arg(columns[c]->width));
            // Every row has as many fields as the header, checked above, so each index is in
            // range.
            row << textOrNull(value);
        }
        out.rows.push_back(std::move(row));
    }
    return out;
}

const std::vector<TableRows> &shippedCodeLists()
{
    // Built on first use and kept for the program's life; a bad shipped list throws from that
    // first call.
    static const std::vector<TableRows> lists = [] {
        std::vector<TableRows> out;
        for (const char *table : {"id_setup", "id_pap"}) {
            const QString path = QStringLiteral(":/data/codelists/%1.csv").arg(QLatin1StringView(table));
            out.push_back(readCodeListCsv(QString::fromLatin1(table), readUtf8File(path), path));
        }
        return out;
    }();
    return lists;
}

void insertRows(Database &db, const TableRows &rows)
{
    // Table and column names are the catalogue's, checked when the rows were read.
    QSqlQuery insert = db.prepare(insertSql(rows.table, rows.columns));
    // The statement is prepared before the transaction opens; every row reuses it with its values
    // bound by position.
    Transaction tx(db);
    for (const QVariantList &row : rows.rows) {
        for (int i = 0; i < row.size(); ++i)
            insert.bindValue(i, row[i]);
        Database::run(insert);
    }
    tx.commit();
}

const std::vector<AreaRow> &shippedAreas()
{
    // Parsed once on first use; the first record of the file is taken as its header.
    static const std::vector<AreaRow> areas = parseAreas(readUtf8File(QStringLiteral(":/data/id_area.csv")));
    return areas;
}

std::vector<HospitalRow> sampleHospitals(const std::vector<AreaRow> &areas)
{
    std::vector<HospitalRow> rows;
    int serial = 0;
    const QString yes = QStringLiteral("Y");
    // Returns a reference into rows, used at once to set flags; the next push_back may move the
    // vector, so it is not kept past that.
    auto add = [&](const AreaRow &a, const QString &title, const QString &name) -> HospitalRow & {
        HospitalRow r;
        // Codes count up from S0001, four digits zero-padded.
        r.code = QStringLiteral("S%1").arg(++serial, 4, 10, QLatin1Char('0'));
        r.title = title;
        r.name = name;
        r.area = a.areaCode;
        rows.push_back(r);
        return rows.back();
    };
    for (const AreaRow &a : areas) {
        // Areas with any status are skipped; each remaining area gets facilities by its level: two
        // for a province, two for a district, one otherwise.
        if (!a.status.isEmpty())
            continue;
        if (a.isProvince()) {
            add(a, QStringLiteral("สสจ."), QStringLiteral("สำนักงานสาธารณสุขจังหวัด") + a.changwat).orgCw = yes;
            HospitalRow &h = add(a, QStringLiteral("รพท."), QStringLiteral("โรงพยาบาล") + a.changwat);
            h.orgLab = h.orgPerform = h.orgVia = yes;
        } else if (a.isDistrict()) {
            add(a, QStringLiteral("สสอ."), QStringLiteral("สำนักงานสาธารณสุขอำเภอ") + a.amphor).orgAmp = yes;
            HospitalRow &h = add(a, QStringLiteral("รพช."), QStringLiteral("โรงพยาบาล") + a.amphor);
            h.orgPerform = h.orgVia = yes;
        } else {
            HospitalRow &h =
                add(a, QStringLiteral("รพ.สต."), QStringLiteral("โรงพยาบาลส่งเสริมสุขภาพตำบล") + a.tumbon);
            h.orgPerform = h.orgVia = yes;
        }
    }
    return rows;
}

namespace {

// The rows of a facility list in CSV, read one at a time.
class HospitalCsv {
public:
    // Reads the header at once, so a file without records fails when the reader is made.
    HospitalCsv(QIODevice &device, const QString &path, QStringList *ignoredColumns)
        : m_reader(device, path), m_path(path), m_table(findTable(u"id_hospital"))
    {
        CsvRecord header;
        if (!read(header))
            throw ReferenceDataError(QStringLiteral("แฟ้ม %1 ว่างเปล่า").arg(path));
        // Map the header onto the known columns.
        m_columns = int(header.fields.size());
        // -1 marks a header column read past; its name is reported through ignoredColumns when
        // that is given.
        m_fieldOfColumn.assign(header.fields.size(), -1);
        QSet<int> present;
        for (int c = 0; c < m_columns; ++c) {
            const QString name = header.fields[c].trimmed();
            // Names match case-insensitively after trimming; a known name given twice is rejected,
            // e.g. "Code" and "CODE".
            for (int f = 0; f < int(std::size(kHospitalFields)); ++f)
                if (name.compare(QLatin1StringView(kHospitalFields[f].column), Qt::CaseInsensitive) == 0) {
                    if (present.contains(f))
                        throw ReferenceDataError(QStringLiteral("แฟ้ม %1: คอลัมน์ %2 ซ้ำ").arg(path, name));
                    m_fieldOfColumn[c] = f;
                    present.insert(f);
                }
            if (m_fieldOfColumn[c] < 0 && ignoredColumns)
                ignoredColumns->append(name);
        }
        // CODE and NAME (entries 0 and 1) must be present; other known columns may be absent and
        // stay empty.
        for (int required : {0, 1})
            if (!present.contains(required))
                throw ReferenceDataError(QStringLiteral("แฟ้ม %1 ไม่มีคอลัมน์ %2")
                                             .arg(path, QLatin1StringView(kHospitalFields[required].column)));
    }

    // The next facility and the line where it starts; false at the end.
    bool next(HospitalRow &row, int &line)
    {
        if (!read(m_record))
            return false;
        line = m_record.line;
        // Every record needs exactly the header's field count, so a shifted column is caught
        // instead of read into the wrong field.
        if (qsizetype(m_record.fields.size()) != m_columns)
            throw failure(QStringLiteral("มี %1 คอลัมน์ แต่หัวตารางมี %2").arg(m_record.fields.size()).arg(m_columns));
        row = HospitalRow();
        for (int c = 0; c < m_columns; ++c) {
            const int f = m_fieldOfColumn[c];
            if (f < 0)
                continue;
            const QString value = m_record.fields[c].trimmed();
            const Column *col = m_table->column(QString::fromLatin1(kHospitalFields[f].column));
            // Only Text columns have their width checked; values are trimmed first, so surrounding
            // blanks do not count.
            if (col->type == ColumnType::Text && value.size() > col->width)
                throw failure(QStringLiteral("ค่า %1 ของ %2 ยาวเกิน %3 ตัวอักษร")
                                  .arg(shortQuote(value), QLatin1StringView(col->name))
                                  .arg(col->width));
            // A name is one line: a break inside quotes is a quote out of place.
            if (value.contains(u'\n') || value.contains(u'\r'))
                throw failure(QStringLiteral("ค่า %1 ของ %2 มีการขึ้นบรรทัดใหม่ (ตรวจเครื่องหมายคำพูดของบรรทัดนี้)")
                                  .arg(shortQuote(value), QLatin1StringView(col->name)));
            // BED, the one entry without a member, is parsed as a number; an empty value leaves
            // row.bed at HospitalRow's default.
            if (kHospitalFields[f].member) {
                row.*(kHospitalFields[f].member) = value;
            } else if (!value.isEmpty()) {
                bool ok = false;
                const double bed = value.toDouble(&ok);
                if (!ok)
                    throw failure(QStringLiteral("จำนวนเตียง %1 ไม่ใช่ตัวเลข").arg(shortQuote(value)));
                row.bed = bed;
            }
        }
        // The code is checked after all fields: it must be non-empty and match plainCode().
        if (row.code.isEmpty())
            throw failure(QStringLiteral("ไม่มีรหัสสถานพยาบาล"));
        if (!plainCode().match(row.code).hasMatch())
            throw failure(QStringLiteral("รหัส %1 มีอักขระที่ใช้ไม่ได้ (ใช้ได้เฉพาะตัวอักษร ตัวเลข . _ -)").arg(shortQuote(row.code)));
        if (row.name.isEmpty())
            throw failure(QStringLiteral("ไม่มีชื่อสถานพยาบาล"));
        return true;
    }

    ReferenceDataError failure(const QString &why) const
    {
        // Uses the line of the record last read, so it suits errors raised while or after reading
        // a record.
        return ReferenceDataError(QStringLiteral("แฟ้ม %1 บรรทัด %2: %3").arg(m_path).arg(m_record.line).arg(why));
    }

private:
    bool read(CsvRecord &record)
    {
        try {
            // CSV syntax errors are rethrown as ReferenceDataError so callers catch one type.
            return m_reader.next(record);
        } catch (const CsvError &e) {
            throw ReferenceDataError(e.message());
        }
    }

    CsvReader m_reader;
    QString m_path;
    const Table *m_table;
    qsizetype m_columns = 0;
    std::vector<int> m_fieldOfColumn;
    CsvRecord m_record;
};

void bindHospital(QSqlQuery &q, const HospitalRow &h)
{
    int i = 0;
    // Positions follow kHospitalFields, which match the VALUES list; BED is bound as the double
    // itself.
    for (const HospitalField &f : kHospitalFields)
        q.bindValue(i++, f.member ? textOrNull(h.*(f.member)) : h.bed);
}

const QString kInsertHospital =
    QStringLiteral("INSERT INTO id_hospital (CODE, NAME, TITLE, MINIS, DEP, HTYPE, SPECIFIC, BED, AREA, "
                   "STATUS, ORG_PERFORM, ORG_LAB, ORG_CW, ORG_AMP, ORG_CUP, ORG_VIA) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

} // namespace

qsizetype importHospitalCsv(Database &db, const QString &path, QStringList *ignoredColumns)
{
    try {
        // Checks that the path is a regular file within kMaxCsvSize before opening it.
        files::requireRegularFile(path, kMaxCsvSize);
    } catch (const files::FileError &e) {
        throw ReferenceDataError(e.message());
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReferenceDataError(QStringLiteral("อ่านแฟ้ม %1 ไม่ได้: %2").arg(files::shown(path), file.errorString()));
    HospitalCsv csv(file, path, ignoredColumns);

    // The old list is deleted inside the transaction, so nothing is committed until the whole file
    // has been read and inserted.
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM id_hospital"));
    // The codes read so far, to find one given twice: SQLite's own table, so
    // that memory holds one row whatever the length of the list.
    // (Emptied, not dropped: a table cannot be dropped while another query of
    // the connection is open.)
    db.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS hospital_codes_read (CODE TEXT PRIMARY KEY)"));
    db.exec(QStringLiteral("DELETE FROM temp.hospital_codes_read"));
    // INSERT OR IGNORE affects one row for a new code and none for a code already read, which is
    // how a duplicate is found.
    QSqlQuery seen = db.prepare(QStringLiteral("INSERT OR IGNORE INTO hospital_codes_read (CODE) VALUES (?)"));
    QSqlQuery insert = db.prepare(kInsertHospital);
    qsizetype count = 0;
    HospitalRow row;
    int line = 0;
    while (csv.next(row, line)) {
        seen.bindValue(0, row.code);
        Database::run(seen);
        if (seen.numRowsAffected() != 1)
            throw csv.failure(QStringLiteral("รหัส %1 ซ้ำ").arg(row.code));
        bindHospital(insert, row);
        Database::run(insert);
        ++count;
    }
    // A file with a header but no facility rejects the import rather than committing an empty
    // table.
    if (count == 0)
        throw ReferenceDataError(QStringLiteral("แฟ้ม %1 ไม่มีรายการสถานพยาบาล").arg(path));
    // The temporary table is emptied again so it holds no codes after a successful import.
    db.exec(QStringLiteral("DELETE FROM temp.hospital_codes_read"));
    tx.commit();
    return count;
}

void insertAreas(Database &db, const std::vector<AreaRow> &areas)
{
    Transaction tx(db);
    // AREA_CODE is bound as given; the other columns go through textOrNull.
    QSqlQuery q = db.prepare(QStringLiteral(
        "INSERT INTO id_area (AREA_CODE, CHANGWAT, AMPHOR, TUMBON, TITLE, STATUS) VALUES (?, ?, ?, ?, ?, ?)"));
    for (const AreaRow &a : areas) {
        q.bindValue(0, a.areaCode);
        q.bindValue(1, textOrNull(a.changwat));
        q.bindValue(2, textOrNull(a.amphor));
        q.bindValue(3, textOrNull(a.tumbon));
        q.bindValue(4, textOrNull(a.title));
        q.bindValue(5, textOrNull(a.status));
        Database::run(q);
    }
    tx.commit();
}

void replaceHospitals(Database &db, const std::vector<HospitalRow> &rows)
{
    Transaction tx(db);
    // Replaces the whole list in one transaction; unlike importHospitalCsv it checks no codes
    // itself.
    db.exec(QStringLiteral("DELETE FROM id_hospital"));
    QSqlQuery q = db.prepare(kInsertHospital);
    for (const HospitalRow &h : rows) {
        bindHospital(q, h);
        Database::run(q);
    }
    tx.commit();
}

} // namespace tavek::db
