// The move of an older installation: bench_migration make SMEARS FILE writes an
// SQLite file shaped like its main Access database (SMEARS Pap smears with
// every column filled, two specimen rows, a cytology reading and three finding
// rows each); bench_migration migrate FILE DIR moves it into a new data folder
// and prints the rows per second. bench/migration.sh runs both under
// /usr/bin/time -v for their peak memory.

#include "core/db/catalogue.h"
#include "core/db/database.h"
#include "core/db/sqlitetables.h"
#include "core/import/migration.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

using namespace tavek;

// Builds an SQLite file shaped like the older installation's database and then times moving that
// file into a new data folder. makeTable creates one table from the catalogue's column list and
// fills it in a single transaction. A caller's lambda fixes the key and link columns, and filler
// supplies every other column. Each linking key is built by number from a kind and a row index, so
// a child row can find its parent's number by integer division alone. QString::arg fills the
// lowest placeholder first, so number("papsmear0", 7) gives "S5063-00000007-papsmear0".
QString number(const char *kind, qint64 n) { return QStringLiteral("S5063-%1-%2").arg(n, 8, 10, QChar(u'0')).arg(QLatin1StringView(kind)); }

// A value of a column for row n: keys and links by the caller, the rest by type.
QString filler(const db::Column &c, qint64 n)
{
    // The value depends only on the column type and n, so a run with the same SMEARS rebuilds
    // identical rows.
    switch (c.type) {
    case db::ColumnType::DateTime:
        // The year runs 2005 to 2009 and the day only 1 to 28, so every date is valid in every
        // month; n = 7 gives "2007-08-08 00:00:00".
        return QStringLiteral("20%1-%2-%3 00:00:00").arg(5 + n % 5, 2, 10, QChar(u'0')).arg(1 + n % 12, 2, 10, QChar(u'0')).arg(1 + n % 28, 2, 10, QChar(u'0'));
    case db::ColumnType::Integer:
    case db::ColumnType::Number:
        return QString::number(n % 60);
    case db::ColumnType::Text:
        // Cut to the catalogue width so no generated text is longer than its column allows.
        return (QStringLiteral("ข้อความ") + QString::number(n % 1000)).left(c.width);
    case db::ColumnType::Memo:
        return QStringLiteral("บันทึกยาว ") + QString::number(n);
    }
    // Reached only if the type matches no case; the column is then stored empty.
    return {};
}

// Returns the row count it wrote, so the caller can add up the total without querying the file.
qint64 makeTable(db::Database &file, const char *name, qint64 rows, const std::function<void(QHash<QString, QString> &, qint64)> &keys)
{
    // The table and each column looked up later are dereferenced unchecked, so both must exist in
    // the catalogue.
    const db::Table *table = db::findTable(QString::fromLatin1(name));
    QStringList columns, defs, marks;
    for (const db::Column &c : table->columns) {
        // NAME_SORT is left out, so the generated tables have no such column at all.
        if (QLatin1StringView(c.name) == QLatin1String("NAME_SORT"))
            continue;
        columns << QString::fromLatin1(c.name);
        // Every column is declared TEXT, whatever its catalogue type.
        defs << columns.back() + QStringLiteral(" TEXT");
        marks << QStringLiteral("?");
    }
    file.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1StringView(name), defs.join(u',')));
    // One transaction holds every insert of the table; committing row by row would turn each row
    // into its own disk sync.
    db::Transaction tx(file);
    QSqlQuery insert = file.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(QLatin1StringView(name), marks.join(u',')));
    QHash<QString, QString> fixed;
    for (qint64 n = 0; n < rows; ++n) {
        // Cleared for each row so one row's keys never carry into the next.
        fixed.clear();
        keys(fixed, n);
        for (int c = 0; c < columns.size(); ++c)
            insert.bindValue(c, fixed.contains(columns[c]) ? fixed.value(columns[c]) : filler(*table->column(columns[c]), n));
        db::Database::run(insert);
    }
    tx.commit();
    return rows;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString step = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    try {
        if (step == QLatin1String("make") && argc == 4) {
            const qint64 smears = QString::fromLocal8Bit(argv[2]).toLongLong();
            db::Database file(QString::fromLocal8Bit(argv[3]), db::Database::Mode::Create);
            // With the journal off, the inserts skip the rollback journal; the file is test data
            // and is built in a single pass.
            file.exec(QStringLiteral("PRAGMA journal_mode = OFF"));
            file.exec(QStringLiteral("CREATE TABLE pap_init (AREA_CODE TEXT, MACHINE_KEY TEXT, ACTIVITY_NO TEXT, PAP_NO TEXT)"));
            // The migration reads a single settings row from pap_init.
            file.exec(QStringLiteral("INSERT INTO pap_init VALUES ('500101', 'OLDMACHINEKEY0000001', '00000001', '00000001')"));
            QElapsedTimer t;
            t.start();
            qint64 rows = makeTable(file, "pap_tran", smears, [](auto &k, qint64 n) {
                k["TR_NO"] = number("papsmear0", n);
                // Each smear gets its own ID_NO, offset from a fixed base by n.
                k["ID_NO"] = QString::number(3500100000000 + n);
            });
            rows += makeTable(file, "pap_tr", smears * 2, [](auto &k, qint64 n) {
                k["TRAN_NO"] = number("specimen0", n);
                // Specimens 2k and 2k+1 both link to smear k; specimen 5 links to papsmear0 number
                // 2.
                k["TR_NO"] = number("papsmear0", n / 2);
            });
            rows += makeTable(file, "pap_lab", smears, [](auto &k, qint64 n) {
                k["TRAN_NO"] = number("reading00", n);
                // Reading n belongs to smear n, so every smear has exactly one reading.
                k["TR_NO"] = number("papsmear0", n);
            });
            rows += makeTable(file, "pap_lab_sub", smears * 3, [](auto &k, qint64 n) {
                k["TRAN_NO"] = number("finding00", n);
                // Findings 3k to 3k+2 link to reading k, which gives three findings per reading.
                k["TR_NO"] = number("reading00", n / 3);
            });
            out << "wrote " << rows << " rows (" << smears << " smears) in " << t.elapsed() / 1000.0 << " s\n";
            return 0;
        }
        if (step == QLatin1String("migrate") && argc == 4) {
            db::Database file(QString::fromLocal8Bit(argv[2]), db::Database::Mode::OpenExisting);
            db::SqliteTables source(file);
            QElapsedTimer t;
            t.start();
            // The timer covers only the migration itself, not the opening of the source file.
            const import::MigrationReport report = import::migrateInstallation(source, nullptr, QString::fromLocal8Bit(argv[3]));
            const double seconds = t.elapsed() / 1000.0;
            qint64 rows = 0;
            for (const import::TableReconciliation &r : report.tables) {
                out << r.table << ": " << r.inFile << " in the file, " << r.stored << " stored, " << r.refusedTotal() << " refused\n";
                // The rate counts stored rows only; rows that were refused are printed but do not
                // add to it.
                rows += r.stored;
            }
            out << "moved " << rows << " rows in " << seconds << " s: " << qint64(rows / seconds) << " rows/s (upgrade included)\n";
            out << "counters: " << report.counters.join(QStringLiteral(", ")) << "\n";
            return 0;
        }
    } catch (const tavek::Error &e) {
        out << e.message() << "\n";
        // Exit code 1 means a tavek::Error was raised; exit code 2 below means neither command
        // matched its argument count.
        return 1;
    }
    out << "usage: bench_migration make SMEARS FILE | bench_migration migrate FILE DIR\n";
    return 2;
}
