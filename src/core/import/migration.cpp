/*
 * Moves the old program's database files into a data folder that holds no records yet.
 * migrateInstallation first checks that the files look like the register, creates the folder's
 * databases when pap.db is absent, and refuses a folder that already has records. It then copies
 * each table the schema knows, with pop_tran into pop.db and the rest into pap.db, each database
 * inside its own transaction. copyTable converts each value with storedValue and refuses rows that
 * have an unconvertible value, an empty key or a repeated key; it counts everything in a
 * TableReconciliation. Along the way it keeps the highest counter part of each record number, and
 * writeCounters raises the counters in pap_init to match. On any exception, MadeFiles removes only
 * what this run created, and the exception is passed on.
 */
#include "core/import/migration.h"

#include "core/import/accessvalues.h"

#include "core/app/datafolder.h"
#include "core/app/datamod.h"
#include "core/app/newdatabase.h"
#include "core/db/catalogue.h"
#include "core/db/database.h"
#include "core/db/mdbreader.h"
#include "core/db/recordnumbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <optional>

namespace tavek::import {

namespace {

// At most this many example lines are kept per table for refused rows.
constexpr int kExamples = 3;
// Progress is reported every this many rows read, and once more at the end of each table.
constexpr qint64 kProgressEvery = 10000;

// The key of each table's rows (Part of the register's conventions); none for
// the settings row and the report's work table.
QStringList keyOf(const QString &table, bool population)
{
    // Code tables have composite keys. A table missing from this map gets no key, so its rows are
    // never refused as duplicate or keyless.
    static const QHash<QString, QStringList> keys = {
        {"id_setup", {"ID_TYPE", "ID_CODE"}}, {"id_pap", {"ID_TYPE", "ID_CODE"}}, {"id_area", {"AREA_CODE"}},
        {"id_hospital", {"CODE"}},           {"id_hospital_local", {"CODE"}},  {"pap_age", {"TR_TYPE", "FROM_AGE"}},
        {"target_tran", {"TG_NO"}},          {"export_tran", {"EXPORT_NO"}},   {"pap_tran", {"TR_NO"}},
        {"pap2_tran", {"TR_NO"}},            {"pap_tr", {"TRAN_NO"}},          {"pap_lab", {"TRAN_NO"}},
        {"pap_lab_sub", {"TRAN_NO"}},        {"pap_activity", {"TR_NO"}},      {"refer_tran", {"TR_NO"}},
        {"pop_tran", {"POP_NO"}},            {"via_tran", {"TR_NO"}},          {"via_tr", {"TRAN_NO"}},
        {"cpl_mas", {"TR_NO"}},              {"cpl_tran", {"TRAN_NO"}}};
    // The provincial register's rows carry no number of ours.
    if (population)
        return {};
    return keys.value(table);
}

// Tables whose rows are records: a folder holding any of them is not taken.
const char *const kRecordTables[] = {"pap_tran", "pap2_tran", "pap_tr",   "pap_lab",  "pap_lab_sub", "pap_activity", "refer_tran",
                                     "pop_tran", "via_tran",  "via_tr",   "cpl_mas",  "cpl_tran",    "export_tran",  "target_tran"};

// Where the numbers of each counter are kept, with the counter's digits.
struct CounterColumn {
    QString table;
    QString column;
    QString counter;
    int digits;
};

// Every probe of a RecordNumbers counter use is taken with 8 digits. The entries added below cover
// columns that those probes do not list.
std::vector<CounterColumn> counterColumns()
{
    std::vector<CounterColumn> out;
    for (const db::RecordNumbers::CounterUse &use : db::RecordNumbers::counterUses())
        for (const db::RecordNumbers::Probe &p : use.probes)
            out.push_back({QString::fromLatin1(p.table), QString::fromLatin1(p.column), QString::fromLatin1(use.counter), 8});
    // Numbers of gen_trno the generator does not probe, and the list codes of gen_SET_CODE.
    out.push_back({"via_tran", "TR_NO", "ACTIVITY_NO", 8});
    out.push_back({"via_tr", "TRAN_NO", "ACTIVITY_NO", 8});
    out.push_back({"cpl_tran", "TRAN_NO", "ACTIVITY_NO", 8});
    out.push_back({"id_setup", "ID_CODE", "SET_CODE", 4});
    out.push_back({"id_pap", "ID_CODE", "SET_CODE", 4});
    return out;
}

// The counter part of a record number "UNIT-NNNNNNNN-STAMP"; nothing for any other text.
std::optional<qulonglong> counterOf(const QString &number, int digits)
{
    // Example with 8 digits: "A01-00001234-XYZ" gives 1234. "A01-1234-XYZ", or a number with more
    // or fewer hyphens, gives nothing.
    const QStringList parts = number.split(u'-');
    if (parts.size() != 3 || parts[1].size() != digits)
        return std::nullopt;
    bool ok = false;
    const qulonglong v = parts[1].toULongLong(&ok);
    return ok ? std::optional(v) : std::nullopt;
}

struct Counters {
    std::map<QString, qulonglong> highest;
    void see(const QString &counter, qulonglong v)
    {
        // A counter seen for the first time starts at 0 from the map's default, so the first value
        // always wins.
        qulonglong &h = highest[counter];
        h = std::max(h, v);
    }
};

// Whether a key was copied already: an indexed probe of the target table for the
// record tables, which may be large, a set in memory for the small ones.
class KeySeen {
public:
    KeySeen(db::Database &target, const QString &table, const QStringList &key)
    {
        // Only single-column record keys get an indexed probe; all other keys fall back to the
        // in-memory set.
        if (key.size() == 1 && (key[0] == QLatin1String("TR_NO") || key[0] == QLatin1String("TRAN_NO")
                                || key[0] == QLatin1String("POP_NO") || key[0] == QLatin1String("EXPORT_NO")))
            m_probe = target.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(table, key[0]));
    }
    // True when the key was seen; remembers it otherwise.
    bool seen(const QVariantList &key)
    {
        // The probe reads the target table that copyTable emptied first, so a hit can only be an
        // earlier row of this same copy.
        if (m_probe) {
            m_probe->bindValue(0, key[0]);
            db::Database::run(*m_probe);
            const bool there = m_probe->next();
            // Finishing releases the result so that the prepared query can be bound and run again
            // for the next row.
            m_probe->finish();
            return there;
        }
        // Parts are joined with a newline separator, so ("A","BC") and ("AB","C") give different
        // texts.
        QString joined;
        for (const QVariant &v : key)
            joined += v.toString() + u'\n';
        if (m_keys.contains(joined))
            return true;
        m_keys.insert(joined);
        return false;
    }

private:
    std::optional<QSqlQuery> m_probe;
    QSet<QString> m_keys;
};

// The copy of one table of the file into the target, which was emptied first.
TableReconciliation copyTable(db::Database &target, const db::Table &table, db::RowSource &source, bool population,
                              const std::vector<CounterColumn> &counterColumns, Counters &counters,
                              const MigrationProgress &progress)
{
    TableReconciliation r;
    r.database = population ? QStringLiteral("pop.db") : QStringLiteral("pap.db");
    r.table = QString::fromLatin1(table.name);
    const QStringList fileColumns = source.columns();
    QStringList columns;
    std::vector<const db::Column *> catalogue;
    for (const db::Column &c : table.columns) {
        const QString name = QString::fromLatin1(c.name);
        if (name == QLatin1String("NAME_SORT"))
            continue; // ours to make
        // Names match without regard to case, but the catalogue's spelling is used for the insert.
        // The catalogue entry is pushed at the same index as the name, so storedValue gets the
        // right column type.
        if (fileColumns.contains(name, Qt::CaseInsensitive)) {
            columns << name;
            catalogue.push_back(&c);
        } else {
            r.missingColumns << name;
        }
    }
    // Columns the schema does not know are reported but not copied.
    for (const QString &c : fileColumns)
        if (!table.column(c))
            r.extraColumns << c;
    const bool nameSort = table.column(u"NAME_SORT") != nullptr;
    const QStringList key = keyOf(r.table, population);
    std::vector<int> keyAt;
    // A key column missing from the file gives -1, which later refuses every row as keyless.
    for (const QString &k : key)
        keyAt.push_back(int(columns.indexOf(k)));
    // Counter columns of this table, by their place among the copied columns.
    std::vector<std::pair<int, const CounterColumn *>> numbered;
    // The population register brings no numbers of ours, so no counters are taken from it.
    for (const CounterColumn &cc : counterColumns)
        if (cc.table == r.table && !population && columns.contains(cc.column))
            numbered.emplace_back(int(columns.indexOf(cc.column)), &cc);

    // Emptying the table first makes the copy replace the table. The caller's open transaction
    // covers this delete as well.
    target.exec(QStringLiteral("DELETE FROM %1").arg(r.table));
    QStringList inserted = columns;
    if (nameSort)
        inserted << QStringLiteral("NAME_SORT");
    // NAME_SORT, when the table has it, is the last parameter, at position columns.size().
    QSqlQuery insert = target.prepare(db::insertSql(r.table, inserted));
    KeySeen seen(target, r.table, key);
    const int firstName = int(columns.indexOf(QStringLiteral("FIRST_NAME")));
    const int lastName = int(columns.indexOf(QStringLiteral("LAST_NAME")));
    // The file's own count serves only as the progress total until the real number of rows read
    // replaces it.
    r.inFile = source.count();
    QVariantList values(columns.size());
    qint64 row = 0;
    // Refusals are counted by reason. An example line carries the row number and the key values,
    // joined by spaces.
    auto refuse = [&](const QString &why, const QString &detail) {
        ++r.refused[why];
        if (r.examples.size() < kExamples) {
            QString keyText;
            for (int k : keyAt)
                if (k >= 0)
                    keyText += (keyText.isEmpty() ? QString() : QStringLiteral(" ")) + values[k].toString();
            r.examples << QStringLiteral("แถวที่ %1%2: %3").arg(row).arg(keyText.isEmpty() ? QString() : QStringLiteral(" (") + keyText + u')', detail);
        }
    };
    while (source.next()) {
        ++row;
        QString refusal;
        QStringList cutHere;
        // Every column is converted even after a refusal, but only the first refusal is kept. Cut
        // columns are counted only when the row is stored.
        for (int c = 0; c < columns.size(); ++c) {
            const StoredValue v = storedValue(*catalogue[size_t(c)], source.value(columns[c]));
            values[c] = v.value;
            if (!v.refusal.isEmpty() && refusal.isEmpty())
                refusal = v.refusal;
            if (v.cut)
                cutHere << columns[c];
        }
        // The reason is the refusal's first word, so different bad values of one column fall under
        // one reason.
        if (!refusal.isEmpty()) {
            // Grouped by column, not by value.
            refuse(refusal.section(u' ', 0, 0) + QStringLiteral(" แปลงค่าไม่ได้"), refusal);
        } else if (std::any_of(keyAt.begin(), keyAt.end(), [&](int k) { return k < 0 || values[k].toString().trimmed().isEmpty(); })) {
            refuse(QStringLiteral("ไม่มี ") + key.join(u'+'), QStringLiteral("ไม่มี ") + key.join(u'+'));
        } else {
            QVariantList keyValues;
            for (int k : keyAt)
                keyValues << values[k];
            // With an empty key, as for population and tables without a key, every convertible row
            // is stored.
            if (!key.isEmpty() && seen.seen(keyValues)) {
                refuse(key.join(u'+') + QStringLiteral(" ซ้ำ"), key.join(u'+') + QStringLiteral(" ซ้ำกับแถวก่อนหน้า"));
            } else {
                for (int c = 0; c < values.size(); ++c)
                    insert.bindValue(c, values[c]);
                if (nameSort)
                    insert.bindValue(int(columns.size()), db::thaiSortKey(firstName < 0 ? QString() : values[firstName].toString(),
                                                                          lastName < 0 ? QString() : values[lastName].toString()));
                db::Database::run(insert);
                ++r.stored;
                for (const QString &c : cutHere)
                    ++r.cut[c];
                // Only stored rows feed the counters, so a refused number cannot raise them.
                for (const auto &[at, cc] : numbered)
                    if (const auto v = counterOf(values[at].toString(), cc->digits))
                        counters.see(cc->counter, *v);
            }
        }
        if (progress && row % kProgressEvery == 0)
            progress(r.table, row, r.inFile);
    }
    r.inFile = row; // what was read, whatever the file's count said
    if (progress)
        progress(r.table, row, r.inFile);
    return r;
}

// The settings row: the folder's unit stays (the file's identity is scrambled by
// the older program); the machine key, marks and counters come from the file.
TableReconciliation mergeSettings(db::Database &target, db::RowSource &source, Counters &counters, QStringList &notes)
{
    TableReconciliation r;
    r.database = QStringLiteral("pap.db");
    r.table = QStringLiteral("pap_init");
    // pap_init must be in the catalogue, because the pointer is used without a check.
    const db::Table *table = db::findTable(u"pap_init");
    const QStringList fileColumns = source.columns();
    for (const db::Column &c : table->columns)
        if (!fileColumns.contains(QLatin1StringView(c.name), Qt::CaseInsensitive))
            r.missingColumns << QString::fromLatin1(c.name);
    for (const QString &c : fileColumns)
        if (!table->column(c))
            r.extraColumns << c;
    qint64 row = 0;
    while (source.next()) {
        // Only the first row is read; each further row is counted as refused.
        if (++row > 1) {
            ++r.refused[QStringLiteral("ค่าตั้งระบบมีได้แถวเดียว")];
            continue;
        }
        // Only these five values come from the file. A refused or null value leaves the folder's
        // own value in place.
        for (const char *name : {"MACHINE_KEY", "UPGRADE_POP", "TARGET_YEAR_FROM", "TARGET_YEAR_TO", "PAP_SIZE"}) {
            const StoredValue v = storedValue(*table->column(QString::fromLatin1(name)), source.value(QString::fromLatin1(name)));
            if (!v.refusal.isEmpty() || v.value.isNull())
                continue;
            // The update has no WHERE, so it sets every row of pap_init.
            target.exec(QStringLiteral("UPDATE pap_init SET %1 = ?").arg(QLatin1StringView(name)), {v.value});
            if (v.cut)
                ++r.cut[QString::fromLatin1(name)];
        }
        // Counters stored in the file's settings row are merged with the numbers found in records,
        // and the higher one wins.
        for (const db::RecordNumbers::CounterUse &use : db::RecordNumbers::counterUses()) {
            bool ok = false;
            const qulonglong v = source.value(QLatin1StringView(use.counter)).trimmed().toULongLong(&ok);
            if (ok)
                counters.see(QString::fromLatin1(use.counter), v);
        }
        bool ok = false;
        const qulonglong setCode = source.value(QStringLiteral("SET_CODE")).trimmed().toULongLong(&ok);
        if (ok)
            counters.see(QStringLiteral("SET_CODE"), setCode);
        ++r.stored;
    }
    r.inFile = row;
    // The note is added only when the file had a settings row.
    if (row > 0)
        notes << QStringLiteral("pap_init: หน่วยบริการ (ORG_CODE, ORG_NAME, ORG_TITLE, AREA_CODE, ORG_PERFORM, ORG_LAB, ORG_CW, ORG_VIA) "
                                "คงตามที่ลงทะเบียนใน folder นี้ ข้อมูลหน่วยบริการในแฟ้มเดิมเข้ารหัสโดยโปรแกรมเดิม");
    return r;
}

QStringList writeCounters(db::Database &target, const Counters &counters)
{
    QStringList out;
    for (const auto &[counter, highest] : counters.highest) {
        // Example: SET_CODE with highest 12 is written as "0012", and another counter with highest
        // 1234 as "00001234".
        const int digits = counter == QLatin1String("SET_CODE") ? 4 : 8;
        bool ok = false;
        const qulonglong now =
            target.scalar(QStringLiteral("SELECT %1 FROM pap_init LIMIT 1").arg(counter)).toString().toULongLong(&ok);
        // A current value that is higher is kept, so counters never go down. A current value that
        // is not a number counts as 0.
        const qulonglong value = std::max(highest, ok ? now : 0);
        const QString text = db::PadLeft(QString::number(value), digits, u'0');
        target.exec(QStringLiteral("UPDATE pap_init SET %1 = ?").arg(counter), {text});
        out << counter + u' ' + text;
    }
    return out;
}

bool holdsRecords(db::Database &database)
{
    // The hasTable check makes a missing table count as holding nothing.
    for (const char *table : kRecordTables)
        if (database.hasTable(QLatin1StringView(table))
            && database.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(QLatin1StringView(table))).toBool())
            return true;
    return false;
}

// The province of the file's settings row, for a folder made for it.
QString provinceOf(db::TableSource &pap)
{
    if (pap.tables().contains(QStringLiteral("pap_init"), Qt::CaseInsensitive)) {
        std::unique_ptr<db::RowSource> settings = pap.open(QStringLiteral("pap_init"));
        if (settings->next())
            return settings->value(QStringLiteral("AREA_CODE")).trimmed().left(2);
    }
    return {};
}

// What a refused migration removes again: only what it made.
class MadeFiles {
public:
    // Existence is recorded when the object is built, so it must be built before anything is
    // created.
    explicit MadeFiles(const DataFolder &folder)
        : m_folder(folder), m_hadFolder(QFileInfo::exists(folder.path())), m_hadPap(QFileInfo::exists(folder.papDb())),
          m_hadImages(QFileInfo::exists(folder.imageFolder()))
    {
        // A dangling symlink is not recorded as absent, so undo never removes it.
        for (const QString &file : folder.registerFiles())
            if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink())
                m_absent << file;
    }
    bool hadPap() const { return m_hadPap; }
    void undo() const
    {
        // rmdir removes only empty directories, so a folder that gained other content stays.
        for (const QString &file : m_absent)
            QFile::remove(file);
        if (!m_hadImages)
            QDir().rmdir(m_folder.imageFolder());
        if (!m_hadFolder)
            QDir().rmdir(m_folder.path());
    }

private:
    DataFolder m_folder;
    bool m_hadFolder, m_hadPap, m_hadImages;
    QStringList m_absent;
};

} // namespace

qint64 TableReconciliation::refusedTotal() const
{
    qint64 n = 0;
    for (qint64 v : refused)
        n += v;
    return n;
}

MigrationReport migrateInstallation(db::TableSource &pap, db::TableSource *pop, const QString &dataFolder,
                                    const MigrationProgress &progress)
{
    MigrationReport report;
    const DataFolder folder(dataFolder);
    // This is built before any check or creation, so undo knows what was there before.
    const MadeFiles made(folder);
    // Every table of the files this schema does not know is named.
    for (const QString &t : pap.tables())
        if (!db::findTable(t))
            report.leftOutTables << QFileInfo(pap.name()).fileName() + QStringLiteral(": ") + t;
    // Every table of the population file except pop_tran is listed as left out.
    if (pop)
        for (const QString &t : pop->tables())
            if (t.compare(QLatin1String("pop_tran"), Qt::CaseInsensitive) != 0)
                report.leftOutTables << QFileInfo(pop->name()).fileName() + QStringLiteral(": ") + t;
    const QStringList papTables = pap.tables();
    bool anyTable = false;
    for (const db::Table &t : db::tables())
        anyTable = anyTable || papTables.contains(QLatin1StringView(t.name), Qt::CaseInsensitive);
    // These checks throw before the try block, so nothing has been created and undo does not run.
    if (!anyTable)
        throw Error(QStringLiteral("แฟ้ม %1 ไม่ใช่ฐานข้อมูลของโปรแกรมเดิม: ไม่มีตารางของระบบ (เช่น pap_init, pap_tran, via_tran)")
                        .arg(pap.name()));
    if (pop && !pop->tables().contains(QStringLiteral("pop_tran"), Qt::CaseInsensitive))
        throw Error(QStringLiteral("แฟ้ม %1 ไม่ใช่ฐานข้อมูลประชากร: ไม่มีตาราง pop_tran").arg(pop->name()));

    try {
        // Databases are created only for a folder without pap.db, using the province read from the
        // file's settings row.
        if (!made.hadPap()) {
            const QString province = provinceOf(pap);
            if (province.isEmpty())
                throw Error(QStringLiteral("ค่าตั้งระบบ (pap_init) ของแฟ้ม %1 ไม่บอกจังหวัด: สร้าง folder ก่อนด้วย tavek init --province NN")
                                .arg(pap.name()));
            createDatabases(folder, province);
            report.createdDatabases = true;
        }
        Tdm dm(folder.path());
        // The check runs after creation, so newly made databases pass it; a folder that already
        // existed must have no records.
        if (holdsRecords(dm.main()))
            throw Error(QStringLiteral("folder %1 มีข้อมูลบันทึกอยู่แล้ว: ย้ายข้อมูลเข้าได้เฉพาะ folder ที่ยังไม่มีข้อมูล").arg(folder.path()));
        if (pop && holdsRecords(dm.pop()))
            throw Error(QStringLiteral("ฐานข้อมูลประชากร %1 มีข้อมูลอยู่แล้ว: ย้ายข้อมูลเข้าได้เฉพาะ folder ที่ยังไม่มีข้อมูล").arg(folder.popDb()));
        if (made.hadPap()) {
            // An older pap.db gets the current tables and columns first.
            const UpgradeReport before = dm.upgradeSchema();
            if (!before.completed)
                throw Error(before.error);
        }

        const std::vector<CounterColumn> numberColumns = counterColumns();
        Counters counters;
        // copyTable gives every row its name key; the guards outlive the transactions.
        const db::NameSortInsertTriggerAside womenKeys(dm.pop(), QStringLiteral("pop_tran"));
        const db::NameSortInsertTriggerAside localWomenKeys(dm.main(), QStringLiteral("pop_tran"));
        const db::NameSortInsertTriggerAside smearKeys(dm.main(), QStringLiteral("pap_tran"));
        // The population transaction opens before the main one and commits after it.
        std::optional<db::Transaction> popTransaction;
        if (pop) {
            popTransaction.emplace(dm.pop());
            std::unique_ptr<db::RowSource> source = pop->open(QStringLiteral("pop_tran"));
            report.tables.push_back(copyTable(dm.pop(), *db::findTable(u"pop_tran"), *source, true, numberColumns, counters, progress));
        }
        db::Transaction mainTransaction(dm.main());
        // Tables are copied in the schema's order, not the file's, and tables the file lacks are
        // skipped.
        for (const db::Table &table : db::tables()) {
            const QString name = QString::fromLatin1(table.name);
            if (!papTables.contains(name, Qt::CaseInsensitive))
                continue;
            std::unique_ptr<db::RowSource> source = pap.open(name);
            // pap_init is merged rather than copied, because the folder's unit must stay.
            if (name == QLatin1String("pap_init"))
                report.tables.push_back(mergeSettings(dm.main(), *source, counters, report.notes));
            else
                report.tables.push_back(copyTable(dm.main(), table, *source, false, numberColumns, counters, progress));
        }
        // Counters are written inside the main transaction, so they commit together with the
        // copied rows.
        report.counters = writeCounters(dm.main(), counters);
        mainTransaction.commit();
        if (popTransaction)
            popTransaction->commit();
        // As at every start: lists the file lacks, later columns' values, indexes.
        report.upgrade = dm.upgradeSchema();
    } catch (...) {
        // The try block's locals, the databases and transactions included, are destroyed before
        // this handler runs; only then are the created files removed.
        made.undo();
        throw;
    }
    return report;
}

} // namespace tavek::import
