/*
 * Runs the read-only checks of a data folder and gathers them into one CheckReport: each check
 * appends a line to lines, and anything wrong also goes to problems. checkDataFolder opens pap.db,
 * and pop.db when it is a file, then runs the checks in a fixed order: SQLite integrity, the
 * settings row, orphaned detail rows, duplicate record numbers, the record counters, and the
 * stored name keys. Most queries run inside reading(), so a table that throws a DbError becomes
 * one problem line and the remaining checks still run. The counters need the unit code, which is
 * read scrambled from pap_init and unscrambled with the key from tavek.conf.
 */
#include "core/app/registercheck.h"

#include "core/app/datafolder.h"
#include "core/app/scramble.h"
#include "core/app/settings.h"
#include "core/db/database.h"
#include "core/db/recordnumbers.h"

#include <QFileInfo>
#include <QSqlQuery>

#include <memory>
#include <optional>

namespace tavek {

namespace {

using db::Database;

// One orphan check: rows of table whose column holds a number found in none of the owner tables.
// what is the description shown in the report.
struct Orphans {
    const char *what;
    const char *table;      // the rows checked
    const char *column;     // their link
    QStringList owners;     // "table" whose TR_NO the link must be found in
};

// A pap_tr row may belong to either pap_tran or pap_activity; it counts as orphaned only when its
// number is in neither.
const Orphans kOrphans[] = {
    {"รายการของการตรวจ Pap smear / การติดตาม", "pap_tr", "TR_NO", {"pap_tran", "pap_activity"}},
    {"ผลการอ่านที่ไม่มี smear", "pap_lab", "TR_NO", {"pap_tran"}},
    {"รายการผลการอ่านที่ไม่มีผลการอ่าน", "pap_lab_sub", "TR_NO", {"pap_lab"}},
    {"รายการของการตรวจ VIA", "via_tr", "TR_NO", {"via_tran"}},
    {"รายการของการตรวจ Colposcopy", "cpl_tran", "TR_NO", {"cpl_mas"}},
};

// The file's name, for the lines of a report.
QString fileName(const Database &db) { return QFileInfo(db.path()).fileName(); }

// One check that reads a table: a table too damaged to read is a problem
// naming the file and the table, and the other checks go on.
template <typename Check>
void reading(Database &db, const QString &table, CheckReport &report, Check check)
{
    // Only a DbError is turned into a report line; any other exception still leaves the whole
    // check.
    try {
        check();
    } catch (const db::DbError &e) {
        const QString line = QStringLiteral("%1: ตาราง %2 อ่านไม่ได้: %3").arg(fileName(db), table, e.message());
        report.lines << line;
        report.problems << line;
    }
}

void integrity(Database &db, CheckReport &report)
{
    const QString name = fileName(db);
    QStringList found;
    // A query that throws counts as one fault with its message, so a file that cannot even be
    // checked is still reported.
    try {
        QSqlQuery q = db.exec(QStringLiteral("PRAGMA integrity_check"));
        while (q.next())
            found << q.value(0).toString();
    } catch (const db::DbError &e) {
        found << e.message();
    }
    // Only exactly one row reading ok passes; any other answer, including no rows at all, is
    // treated as a list of faults.
    if (found == QStringList{QStringLiteral("ok")}) {
        report.lines << QStringLiteral("%1: integrity_check ok").arg(name);
        return;
    }
    for (const QString &f : found)
        report.problems << QStringLiteral("%1: %2").arg(name, f);
    report.lines << QStringLiteral("%1: integrity_check found %2 faults").arg(name).arg(found.size());
    // The faults name pages: each table checked alone names the damaged ones.
    QStringList tables;
    try {
        QSqlQuery q = db.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        while (q.next())
            tables << q.value(0).toString();
    } catch (const db::DbError &) {
        return; // the list of tables itself is damaged: said above
    }
    // A table is reported only when its own check is not a single ok, with its messages joined by
    // semicolons.
    for (const QString &table : tables) {
        QStringList faults;
        try {
            QSqlQuery q = db.exec(QStringLiteral("PRAGMA integrity_check(\"%1\")").arg(table));
            while (q.next())
                faults << q.value(0).toString();
        } catch (const db::DbError &e) {
            faults << e.message();
        }
        if (faults != QStringList{QStringLiteral("ok")})
            report.problems << QStringLiteral("%1: ตาราง %2 เสียหาย: %3").arg(name, table, faults.join(QStringLiteral("; ")));
    }
}

// For each orphan check, counts the rows whose link is set but found in none of the owner tables
// present in the file; a checked table missing from the file is skipped.
void orphans(Database &db, CheckReport &report)
{
    for (const Orphans &o : kOrphans) {
        const QString table = QString::fromLatin1(o.table);
        if (!db.hasTable(table))
            continue;
        QStringList owners;
        // NOT IN reads only non-null owner numbers, because one NULL in the subquery would make
        // NOT IN unknown for every row and hide every orphan. The tests are joined with AND, so a
        // row found in any owner is kept.
        for (const QString &owner : o.owners)
            if (db.hasTable(owner))
                owners << QStringLiteral("x.%1 NOT IN (SELECT TR_NO FROM %2 WHERE TR_NO IS NOT NULL)")
                              .arg(QLatin1StringView(o.column), owner);
        if (owners.isEmpty())
            continue;
        reading(db, table, report, [&] {
            const qint64 n = db.scalar(QStringLiteral("SELECT count(*) FROM %1 x WHERE x.%2 IS NOT NULL AND %3")
                                           .arg(table, QLatin1StringView(o.column), owners.join(QStringLiteral(" AND "))))
                                 .toLongLong();
            // The line names every listed owner, and a count of zero is still reported as a line,
            // though not as a problem.
            const QString line = QStringLiteral("%1 (%2) ไม่มีระเบียนหลักใน %3: %4 แถว")
                                     .arg(QString::fromUtf8(o.what), table, o.owners.join(QStringLiteral("/")))
                                     .arg(n);
            report.lines << line;
            if (n > 0)
                report.problems << line;
        });
    }
}

// The settings row: exactly one, which every verb and window reads.
void settingsRow(Database &db, CheckReport &report)
{
    // Exactly one row passes; no rows and several rows get different messages, and both count as
    // problems.
    reading(db, QStringLiteral("pap_init"), report, [&] {
        const qint64 rows = db.scalar(QStringLiteral("SELECT count(*) FROM pap_init")).toLongLong();
        if (rows == 1) {
            report.lines << QStringLiteral("%1: pap_init มีแถวค่าตั้งระบบหนึ่งแถว: ok").arg(fileName(db));
            return;
        }
        const QString line = rows == 0 ? QStringLiteral("%1: ตาราง pap_init ไม่มีแถวค่าตั้งระบบ (โปรแกรมเปิดแฟ้มนี้ไม่ได้)").arg(fileName(db))
                                       : QStringLiteral("%1: ตาราง pap_init มีแถวค่าตั้งระบบ %2 แถว (ควรมีแถวเดียว)").arg(fileName(db)).arg(rows);
        report.lines << line;
        report.problems << line;
    });
}

// Compares each advanced counter of pap_init with the highest number of this unit found in the
// tables it numbers. An empty unit code skips the whole check, with a line saying so.
void counters(Database &db, const QString &orgCode, CheckReport &report)
{
    if (orgCode.isEmpty()) {
        report.lines << QStringLiteral("ตัวนับเลขที่: ยังไม่ได้ลงทะเบียนหน่วยงาน ไม่ได้ตรวจ");
        return;
    }
    const QStringList present = db.columnNames(QStringLiteral("pap_init"));
    for (const db::RecordNumbers::CounterUse &use : db::RecordNumbers::counterUses()) {
        const QString counter = QString::fromLatin1(use.counter);
        // A counter that record numbering does not advance, or one that is not yet a column of
        // pap_init, is not checked.
        if (!use.advanced || !present.contains(counter, Qt::CaseInsensitive))
            continue;
        // Empty is a counter never used; anything but digits is no counter.
        std::optional<qlonglong> stored;
        reading(db, QStringLiteral("pap_init"), report, [&] {
            const QString text = db.scalar(QStringLiteral("SELECT %1 FROM pap_init LIMIT 1").arg(counter)).toString().trimmed();
            // Empty text is taken as 0; anything else must read as a whole number without a sign.
            // Example: 00000042 gives 42, while -3, +3 and 12a are problems, and such a counter is
            // not compared.
            bool number = text.isEmpty();
            const qlonglong value = number ? 0 : text.toLongLong(&number);
            if (number && value >= 0 && !text.startsWith(u'+')) {
                stored = value;
                return;
            }
            const QString line = QStringLiteral("%1: ตัวนับ pap_init.%2 = %3 ไม่ใช่ตัวเลข").arg(fileName(db), counter, shortQuote(text));
            report.lines << line;
            report.problems << line;
        });
        if (!stored)
            continue;
        qlonglong inUse = 0;
        QString highest;
        for (const db::RecordNumbers::Probe &p : use.probes) {
            const QString table = QString::fromLatin1(p.table);
            if (!db.hasTable(table))
                continue;
            // Numbers of this unit: "CODE-NNNNNNNN-stamp".
            reading(db, table, report, [&] {
                // A number of this unit is the code, a dash, eight characters, a dash and more, so
                // the eight start at position size+2. Example: for unit 12345, the number
                // 12345-00000042-x gives substr from position 7, length 8, which is 42.
                // likeEscaped keeps any _ or % in the code literal.
                QSqlQuery q = db.exec(QStringLiteral("SELECT %1, CAST(substr(%1, ?, 8) AS INTEGER) AS n FROM %2 "
                                                     "WHERE %1 LIKE ? ESCAPE '\\' ORDER BY n DESC LIMIT 1")
                                          .arg(QLatin1StringView(p.column), table),
                                      {int(orgCode.size()) + 2, db::likeEscaped(orgCode + u'-') + QStringLiteral("________-%")});
                // The highest number across all probed tables is kept, together with its text for
                // the report.
                if (q.next() && q.value(1).toLongLong() > inUse) {
                    inUse = q.value(1).toLongLong();
                    highest = q.value(0).toString();
                }
            });
        }
        // A counter equal to the highest number in use is ok; only a counter below it is a
        // problem.
        if (inUse > *stored) {
            const QString line = QStringLiteral("ตัวนับ pap_init.%1 = %2 ตามหลังเลขที่ใช้แล้ว %3").arg(counter).arg(*stored).arg(highest);
            report.lines << line;
            report.problems << line;
        } else {
            report.lines << QStringLiteral("ตัวนับ pap_init.%1 = %2: ok").arg(counter).arg(*stored);
        }
    }
}

// Record numbers are each record's key: one row per number.
struct KeyColumn {
    const char *table;
    const char *column;
};

// A table appears twice when it carries both TR_NO and TRAN_NO; a key column the file lacks is
// skipped.
const KeyColumn kKeys[] = {
    {"pap_tran", "TR_NO"},     {"pap2_tran", "TR_NO"},      {"pap_lab", "TR_NO"},  {"pap_lab", "TRAN_NO"},
    {"via_tran", "TR_NO"},     {"cpl_mas", "TR_NO"},        {"pap_activity", "TR_NO"}, {"pap_tr", "TRAN_NO"},
    {"pap_lab_sub", "TRAN_NO"}, {"via_tr", "TRAN_NO"},      {"cpl_tran", "TRAN_NO"}, {"pop_tran", "POP_NO"},
    {"export_tran", "EXPORT_NO"},
};

void duplicateNumbers(Database &db, CheckReport &report)
{
    for (const KeyColumn &k : kKeys) {
        const QString table = QString::fromLatin1(k.table);
        if (!db.hasTable(table) || !db.columnNames(table).contains(QLatin1StringView(k.column), Qt::CaseInsensitive))
            continue;
        reading(db, table, report, [&] {
            QSqlQuery q = db.exec(QStringLiteral("SELECT %1, count(*) FROM %2 WHERE %1 IS NOT NULL GROUP BY %1 HAVING count(*) > 1 "
                                                 "ORDER BY %1")
                                      .arg(QLatin1StringView(k.column), table));
            QStringList numbers;
            while (q.next())
                numbers << QStringLiteral("%1 (%2 แถว)").arg(q.value(0).toString()).arg(q.value(1).toLongLong());
            const QString where = QStringLiteral("%1: %2.%3").arg(fileName(db), table, QLatin1StringView(k.column));
            if (numbers.isEmpty()) {
                report.lines << QStringLiteral("%1 เลขที่ไม่ซ้ำ: ok").arg(where);
                return;
            }
            // Gives how many numbers are duplicated and, in number order, at most the first five
            // with their row counts. Example: seven duplicated numbers show the count 7, five of
            // them and an ellipsis.
            const QString line = QStringLiteral("%1 มีเลขที่ซ้ำ %2 เลข: %3")
                                     .arg(where)
                                     .arg(numbers.size())
                                     .arg(numbers.mid(0, 5).join(QStringLiteral(", ")) + (numbers.size() > 5 ? QStringLiteral(", …") : QString()));
            report.lines << line;
            report.problems << line;
        });
    }
}

// Counts rows with no NAME_SORT, and rows whose key differs from thai_sort_key of the names with
// NULL names read as empty. A NULL key compares as unknown, so such a row counts as missing, not
// as stale.
void nameKeyCounts(Database &db, const QString &table, CheckReport &report)
{
    const QString name = fileName(db);
    const qint64 missing = db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE NAME_SORT IS NULL").arg(table)).toLongLong();
    const qint64 stale = db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE NAME_SORT <> "
                                                  "thai_sort_key(IFNULL(FIRST_NAME, ''), IFNULL(LAST_NAME, ''))")
                                       .arg(table))
                             .toLongLong();
    const QString line = QStringLiteral("%1: %2 แถวที่ไม่มีคีย์ลำดับชื่อ (NAME_SORT): %3 แถว, คีย์ไม่ตรงกับชื่อ: %4 แถว")
                             .arg(name, table)
                             .arg(missing)
                             .arg(stale);
    report.lines << line;
    if (missing > 0)
        report.problems << QStringLiteral("%1: %2 %3 แถวไม่มีคีย์ลำดับชื่อ (NAME_SORT): โปรแกรมเติมให้เมื่อเปิดครั้งถัดไป")
                               .arg(name, table)
                               .arg(missing);
    if (stale > 0)
        report.problems << QStringLiteral("%1: %2 %3 แถวมีคีย์ลำดับชื่อ (NAME_SORT) ไม่ตรงกับชื่อ (แก้ชื่อด้วยโปรแกรมอื่น): "
                                          "ล้างค่า NAME_SORT ของแถวเหล่านั้น (ให้เป็น NULL) แล้วโปรแกรมจะเติมให้เมื่อเปิดครั้งถัดไป")
                               .arg(name, table)
                               .arg(stale);
}

// The stored keys of the Thai name order, in every table that keeps them.
void nameKeys(Database &db, CheckReport &report)
{
    const QString name = QFileInfo(db.path()).fileName();
    // A table from db::nameSortedTables() that the file lacks is skipped. A table without the
    // NAME_SORT column is a problem in itself, and its keys are not counted.
    for (const QString &table : db::nameSortedTables()) {
        if (!db.hasTable(table))
            continue;
        if (!db.columnNames(table).contains(QStringLiteral("NAME_SORT"), Qt::CaseInsensitive)) {
            const QString line = QStringLiteral("%1: %2 ยังไม่มีคอลัมน์ NAME_SORT (เปิดโปรแกรมหรือ tavek upgrade เพื่อปรับโครงสร้าง)").arg(name, table);
            report.lines << line;
            report.problems << line;
            continue;
        }
        reading(db, table, report, [&] { nameKeyCounts(db, table, report); });
    }
}

} // namespace

// pap.db must exist and have pap_init, else this throws. pop.db is optional, and a failure to open
// it is a problem that skips its checks.
CheckReport checkDataFolder(const DataFolder &folder)
{
    CheckReport report;
    Database main(folder.papDb(), Database::Mode::OpenExisting);
    if (!main.hasTable(QStringLiteral("pap_init")))
        throw Error(QStringLiteral("แฟ้ม %1 ไม่ใช่ฐานข้อมูลของโปรแกรมนี้ (ไม่มีตาราง pap_init)").arg(folder.papDb()));
    integrity(main, report);
    std::unique_ptr<Database> pop;
    if (QFileInfo(folder.popDb()).isFile()) {
        try {
            pop = std::make_unique<Database>(folder.popDb(), Database::Mode::OpenExisting);
        } catch (const db::DbError &e) {
            report.lines << e.message();
            report.problems << e.message();
        }
        if (pop)
            integrity(*pop, report);
    } else {
        report.lines << QStringLiteral("%1: ไม่มีแฟ้ม").arg(folder.popDb());
    }
    settingsRow(main, report);
    orphans(main, report);
    duplicateNumbers(main, report);
    // The unit code is stored scrambled with the key from tavek.conf. A NULL or unreadable
    // ORG_CODE leaves the code empty, and counters() then skips its check.
    const quint32 key = AppSettings(folder.path()).scrambleKey();
    QString orgCode;
    reading(main, QStringLiteral("pap_init"), report, [&] {
        const QVariant stored = main.scalar(QStringLiteral("SELECT ORG_CODE FROM pap_init LIMIT 1"));
        orgCode = stored.isNull() ? QString() : QString::fromUtf8(UnscrambleText(stored.toByteArray(), key));
    });
    counters(main, orgCode, report);
    nameKeys(main, report);
    if (pop)
        nameKeys(*pop, report);
    return report;
}

} // namespace tavek
