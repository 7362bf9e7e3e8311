#include "core/population/popupgrade.h"

#include "core/db/catalogue.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/db/mdbreader.h"
#include "core/db/nativestatement.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace tavek {

namespace {

// The columns the upgrade copies from the older register.
const char *const kUpgradeColumns[] = {"POP_NO", "HOSPITAL_CODE", "ID_NO", "FIRST_NAME", "LAST_NAME", "BIRTH_DAY",
                                       "BIRTH_MONTH", "BIRTH_YEAR", "BIRTH_STRING", "ADDRESS", "MOO_NO", "AREA_CODE",
                                       "TEL_NO", "TITLE_NAME", "TITLE_CODE", "LAW_ADDRESS", "LAW_MOO_NO",
                                       "LAW_AREA_CODE", "PATENT_CODE"};

// The page cache of a walk over a province's register: the new rows land all
// over its six indexes.
constexpr int kBulkCacheMiB = 256;

// The new women of a batch, gathered in a temporary table and written into the
// register in the order of their name key: the name indexes (the key, the
// first name, the area's walk) then take their rows page after page, where
// rows in the file's order would touch a page of each of them at random for
// every row, more pages than the cache holds. The rows wait on disk, not in
// memory, so that a batch can be large: every page a batch changes is copied
// to the journal once per batch and written once at its commit.
class SortedBatch {
public:
    SortedBatch(db::Database &pop, const QStringList &columns) : m_pop(pop)
    {
        // The register's own column types: a value bound here and copied there
        // is stored as bound there.
        const db::Table *table = db::findTable(u"pop_tran");
        QStringList definitions{QStringLiteral("SEQ INTEGER")};
        for (const QString &c : columns)
            definitions << c + u' ' + db::sqlType(table->column(c)->type);
        pop.exec(QStringLiteral("DROP TABLE IF EXISTS pop_upgrade_batch"));
        pop.exec(QStringLiteral("CREATE TEMPORARY TABLE pop_upgrade_batch (%1)").arg(definitions.join(QStringLiteral(", "))));
        m_add.emplace(pop, db::insertSql(QStringLiteral("pop_upgrade_batch"), QStringList{QStringLiteral("SEQ")} + columns));
        m_write.emplace(pop, QStringLiteral("INSERT INTO pop_tran (%1) SELECT %1 FROM pop_upgrade_batch ORDER BY NAME_SORT, SEQ")
                                 .arg(columns.join(QStringLiteral(", "))));
        m_clear.emplace(pop, QStringLiteral("DELETE FROM pop_upgrade_batch"));
    }
    ~SortedBatch()
    {
        m_add.reset();
        m_write.reset();
        m_clear.reset();
        try {
            m_pop.exec(QStringLiteral("DROP TABLE IF EXISTS pop_upgrade_batch"));
        } catch (const Error &) {
            // The connection is failing; the table ends with it.
        }
    }
    SortedBatch(const SortedBatch &) = delete;
    SortedBatch &operator=(const SortedBatch &) = delete;

    bool holds(const QString &idNo) const { return m_idNos.contains(idNo); }
    void add(const QString &idNo, const std::vector<QVariant> &values)
    {
        m_add->bind(0, m_rows);
        for (std::size_t i = 0; i < values.size(); ++i)
            m_add->bind(int(i) + 1, values[i]);
        m_add->run();
        m_idNos.insert(idNo);
        ++m_rows;
    }
    // Writes the rows into the register (inside the caller's transaction): how many.
    qint64 write()
    {
        const qint64 rows = m_rows;
        if (rows > 0) {
            m_write->run();
            m_clear->run();
        }
        m_idNos.clear();
        m_rows = 0;
        return rows;
    }

private:
    db::Database &m_pop;
    std::optional<db::NativeStatement> m_add, m_write, m_clear;
    QSet<QString> m_idNos; // the batch's numbers, not yet in the register
    qint64 m_rows = 0;
};

// A source value as stored: empty text as NULL; dates checked, numbers as numbers.
QVariant stored(const db::Column &column, const QString &text)
{
    if (text.isEmpty())
        return db::textOrNull(text);
    switch (column.type) {
    case db::ColumnType::DateTime: {
        // The reader's own form read without a time zone; anything else as a
        // local time, as before.
        if (const std::optional<QString> exact = db::exactStoredDateTime(text))
            return *exact;
        const QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return t.isValid() ? QVariant(db::isoDateTime(t)) : db::textOrNull({}); // a date the file could not hold
    }
    case db::ColumnType::Integer: {
        bool ok = false;
        const qlonglong v = text.toLongLong(&ok);
        return ok ? QVariant(v) : db::textOrNull({});
    }
    case db::ColumnType::Number: {
        bool ok = false;
        const double v = text.toDouble(&ok);
        return ok ? QVariant(v) : db::textOrNull({});
    }
    case db::ColumnType::Text:
    case db::ColumnType::Memo:
        break;
    }
    return text;
}

} // namespace

QString findPopUpgradeSource(const QString &dataFolder)
{
    const QDir dir(dataFolder);
    for (const QString &name : dir.entryList(QDir::Files))
        if (name.compare(kPopUpgradeSourceName, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return {};
}

PopCopyReport upgradePopulation(db::RowSource &source, db::Database &pop, db::Database &main, const QDate &today,
                                const PopProgress &progress, int batch)
{
    PopCopyReport report;
    const db::Table *table = db::findTable(u"pop_tran");
    QStringList columns;
    std::vector<const db::Column *> catalogue;
    for (const char *name : kUpgradeColumns) {
        columns << QString::fromLatin1(name);
        catalogue.push_back(table->column(columns.back()));
    }
    const qint64 total = source.count();
    qint64 committed = 0; // rows of finished batches
    try {
        const db::NameSortInsertTriggerAside keysMadeHere(pop);
        const db::BulkWriteCache cache(pop, kBulkCacheMiB);
        db::NativeStatement probe(pop, QStringLiteral("SELECT 1 FROM pop_tran WHERE ID_NO = ? LIMIT 1"));
        // The name order key is made here, not by the connection's trigger: one write per row.
        SortedBatch pending(pop, columns + QStringList{QStringLiteral("NAME_SORT")});
        std::optional<db::Transaction> transaction;
        std::vector<QVariant> values(std::size_t(columns.size()) + 1);
        qint64 inBatch = 0;
        while (source.next()) {
            ++report.read;
            if (!transaction)
                transaction.emplace(pop);
            const QString idNo = source.value(QStringLiteral("ID_NO")).trimmed();
            if (idNo.isEmpty()) {
                ++report.withoutIdNo;
            } else {
                probe.bind(0, idNo);
                if (pending.holds(idNo) || probe.exists()) {
                    ++report.alreadyThere;
                } else {
                    for (int c = 0; c < columns.size(); ++c)
                        values[std::size_t(c)] = c == 2 ? QVariant(idNo) : stored(*catalogue[size_t(c)], source.value(columns[c]));
                    values.back() = db::thaiSortKey(values[3].toString(), values[4].toString());
                    pending.add(idNo, values);
                }
            }
            const bool goOn = !progress || progress(report.read, total);
            if (++inBatch >= batch || !goOn) {
                const qint64 written = pending.write();
                transaction->commit();
                transaction.reset();
                report.copied += written;
                committed = report.copied;
                inBatch = 0;
            }
            if (!goOn) {
                report.stopped = true;
                return report;
            }
        }
        if (transaction) {
            const qint64 written = pending.write();
            transaction->commit();
            report.copied += written;
        }
    } catch (const Error &e) {
        report.error = e.message();
        report.copied = committed; // the failed batch was undone
        return report;
    }
    main.exec(QStringLiteral("UPDATE pap_init SET UPGRADE_POP = ?"), {QStringLiteral("Upgrade POP เมื่อ ") + db::thaiDate(today)});
    return report;
}

PopCopyReport importPopulation(db::RowSource &source, db::Database &pop, const PopProgress &progress)
{
    PopCopyReport report;
    const db::Table *table = db::findTable(u"pop_tran");
    QStringList columns;
    for (const db::Column &c : table->columns)
        columns << QString::fromLatin1(c.name);
    const qint64 total = source.count();
    // A table that is not a register, or an empty one, must not replace the register.
    for (const char *required : {"ID_NO", "FIRST_NAME", "LAST_NAME"})
        if (!source.hasColumn(QString::fromLatin1(required))) {
            report.error = QStringLiteral("ตาราง pop_tran ของแฟ้มไม่มีคอลัมน์ %1").arg(QLatin1StringView(required));
            return report;
        }
    if (total == 0) {
        report.error = QStringLiteral("แฟ้มไม่มีข้อมูลประชากร");
        return report;
    }
    try {
        const db::NameSortInsertTriggerAside keysMadeHere(pop);
        const db::BulkWriteCache cache(pop, kBulkCacheMiB);
        db::Transaction transaction(pop);
        pop.exec(QStringLiteral("DELETE FROM pop_tran"));
        QSqlQuery insert = pop.prepare(db::insertSql(QStringLiteral("pop_tran"), columns));
        const int nameSort = int(columns.indexOf(QStringLiteral("NAME_SORT")));
        const int firstName = int(columns.indexOf(QStringLiteral("FIRST_NAME")));
        const int lastName = int(columns.indexOf(QStringLiteral("LAST_NAME")));
        while (source.next()) {
            ++report.read;
            for (int c = 0; c < columns.size(); ++c)
                if (c != nameSort)
                    insert.bindValue(c, stored(table->columns[size_t(c)], source.value(columns[c]).trimmed()));
            // The key is ours to make, whatever the file holds.
            insert.bindValue(nameSort, db::thaiSortKey(insert.boundValue(firstName).toString(),
                                                       insert.boundValue(lastName).toString()));
            db::Database::run(insert);
            ++report.copied;
            if (progress && !progress(report.read, total)) {
                report.stopped = true;
                report.copied = 0;
                return report; // rolled back: the register as it was
            }
        }
        transaction.commit();
    } catch (const Error &e) {
        report.error = e.message();
        report.copied = 0;
    }
    return report;
}

} // namespace tavek
