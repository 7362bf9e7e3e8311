// The population look-ups and the provincial upgrade on a province-sized
// register: bench_population [ROWS]
//   - fills pop.db with ROWS generated women (default 1,300,000)
//   - look-up by identity number and by a first-name prefix (median of 50), the
//     prefix's floor (its first page read bare from the name index) and plan
//   - the whole province listed in name order: time to the first rows, and the count
//   - the provincial upgrade of ROWS * 10 / 13 new women: rows per second, peak memory

#include "registeredfolder.h"
#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/db/mdbreader.h"
#include "core/population/poplookup.h"
#include "core/population/popupgrade.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <algorithm>
#include <vector>

namespace {

// Generates a province of women as a RowSource, loads it into pop.db, then times identity and
// first-name look-ups, a bare read of the name index as their floor, the whole province in name
// order and a provincial upgrade. Generated derives every value from the row number plus an
// offset, so the upgrade's source, whose offset equals ROWS, produces numbers that follow on from
// those already loaded. The look-up is built once and reused for every search, and count() reports
// on whichever search ran last. Peak memory is read at the end from getrusage. kFirst and kSecond
// are the two name halves that name combines.
const QStringList kFirst = {"สม", "ศรี", "มาลี", "บุญ", "ประ", "วัน", "จันทร์", "แสง", "ทอง", "นวล", "เพ็ญ", "อรุณ",
                            "กาญ", "พร", "สุ", "ละ", "ดวง", "เอื้อ", "ปราณี", "อำไพ"};
const QStringList kSecond = {"ใจ", "ศรี", "พร", "จันทร์", "ทิพย์", "นา", "รัตน์", "วดี", "ลักษณ์", "ดา"};

// Name n is kFirst[n % 20] + kSecond[n / 20 % 10] + n % 997; n = 45 takes kFirst[5], kSecond[2]
// and the suffix 45.
QString name(quint32 n) { return kFirst[int(n % 20)] + kSecond[int(n / 20 % 10)] + QString::number(n % 997); }

// Because % binds tighter than +, n = 2 gives 3000000000000 + 15838 = 3000000015838, padded to 13
// digits.
QString idNo(quint64 n) { return QStringLiteral("%1").arg(3000000000000ull + n * 7919ull % 999999999999ull, 13, 10, QChar(u'0')); }

// Generated women, read like a table of an Access file.
class Generated final : public tavek::db::RowSource {
public:
    Generated(qint64 rows, quint64 offset) : m_rows(rows), m_offset(offset) {}
    qint64 count() const override { return m_rows; }
    // The cursor starts at -1, so the first next() moves onto row 0, and next() returns false once
    // every row has been read.
    bool next() override { return ++m_row < m_rows; }
    QString value(const QString &c) const override
    {
        const quint64 n = m_offset + quint64(m_row);
        if (c == QLatin1String("ID_NO")) return idNo(n);
        if (c == QLatin1String("FIRST_NAME")) return name(quint32(n));
        // The last name uses a different index from the first name, cut to 32 bits.
        if (c == QLatin1String("LAST_NAME")) return name(quint32(n * 31 + 7));
        if (c == QLatin1String("BIRTH_YEAR")) return QString::number(2490 + n % 40);
        if (c == QLatin1String("LAW_AREA_CODE")) return QStringLiteral("50%1%2").arg(1 + n % 25, 2, 10, QChar(u'0')).arg(1 + n % 12, 2, 10, QChar(u'0'));
        if (c == QLatin1String("POP_NO")) return QStringLiteral("P%1").arg(n);
        // Any other column comes back empty, even though hasColumn answers true for every name.
        return {};
    }
    bool hasColumn(const QString &) const override { return true; }

private:
    qint64 m_rows;
    quint64 m_offset;
    qint64 m_row = -1;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // The sort works on the copy; for an even size it takes the upper middle, index 25 of 50.
    return v[v.size() / 2];
}

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // On Linux ru_maxrss is in kilobytes and is the peak over the whole process, not only the last
    // step.
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const qint64 rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1300000;
    QTemporaryDir dir;
    try {
        const auto unit = bench::registeredUnit(dir.path());
        tavek::Tdm &dm = *unit;
        QElapsedTimer t;
        t.start();
        Generated register_(rows, 0);
        const tavek::PopCopyReport load = tavek::importPopulation(register_, dm.pop());
        // The max with 1 keeps the rate finite when the load takes under a millisecond.
        out << "load of " << load.copied << " rows into pop.db (indexes included): " << t.elapsed() << " ms, "
            << qint64(load.copied * 1000.0 / std::max<qint64>(1, t.elapsed())) << " rows/s\n";
        out.flush();

        tavek::PopulationLookup lookup(dm.main(), dm.pop(), dm.values().area_code, dm.areaNames(), tavek::PopSource::Provincial);
        const QDate today = QDate::currentDate();
        std::vector<double> byId, byName;
        for (int i = 0; i < 50; ++i) {
            QElapsedTimer q;
            q.start();
            // i * 9973 % rows always stays below rows, so each identity searched was loaded.
            lookup.search({.idNo = idNo(quint64(i) * 9973 % quint64(rows))}, tavek::PopOrder::Name, today);
            // rowCount is called inside the timing, so the first page the model reads is counted
            // in the time.
            lookup.model()->rowCount();
            byId.push_back(q.nsecsElapsed() / 1e6);
            q.restart();
            lookup.search({.firstName = kFirst[i % 20] + kSecond[i % 10]}, tavek::PopOrder::Name, today);
            lookup.model()->rowCount();
            byName.push_back(q.nsecsElapsed() / 1e6);
        }
        out << "look-up by identity number: median " << median(byId) << " ms\n";
        // count() here reports on the last prefix searched in the loop.
        out << "look-up by first-name prefix (~" << lookup.count() << " rows found, first page read): median " << median(byName) << " ms\n";
        // The floor: the first page's women of one prefix read bare from the
        // name order's index (the stored key's range, no sort), in the same run.
        std::vector<double> floor;
        for (int i = 0; i < 50; ++i) {
            const QString prefix = kFirst[i % 20] + kSecond[i % 10];
            // The prefix becomes the stored sort key, and rows from key up to key with 'g'
            // appended form the range searched.
            const QString key = tavek::db::thaiSortKeyPrefix(prefix);
            QElapsedTimer q;
            q.start();
            QSqlQuery bare = dm.pop().exec(QStringLiteral("SELECT * FROM pop_tran WHERE NAME_SORT >= ? AND NAME_SORT < ? "
                                                          "ORDER BY NAME_SORT LIMIT 256"),
                                           {key, key + u'g'});
            while (bare.next())
                ;
            floor.push_back(q.nsecsElapsed() / 1e6);
        }
        out << "floor: the same prefixes' first 256 rows of the name index, bare: median " << median(floor) << " ms\n";
        // The plan uses the same WHERE clause and values that lookup builds for a search.
        const tavek::PopCondition c = lookup.condition({.firstName = kFirst[0] + kSecond[0]}, today);
        QSqlQuery plan = dm.pop().exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM pop_tran WHERE ") + c.where
                                           + QStringLiteral(" ORDER BY NAME_SORT"),
                                       c.values);
        out << "query plan of the first-name prefix:\n";
        while (plan.next())
            out << "    " << plan.value(3).toString() << "\n";
        QElapsedTimer whole;
        whole.start();
        // Empty conditions list every woman; only the first page is read before the count.
        lookup.search({}, tavek::PopOrder::Name, today);
        const int first = lookup.model()->rowCount();
        const qint64 firstMs = whole.elapsed();
        whole.restart();
        const qint64 counted = lookup.count();
        out << "whole province in name order: first " << first << " rows in " << firstMs << " ms; " << counted
            << " rows counted apart in " << whole.elapsed() << " ms\n";
        out.flush();

        // With the default 1,300,000 rows this is 1,000,000 new women, numbered from rows upward.
        const qint64 newRows = rows * 10 / 13;
        Generated older(newRows, quint64(rows));
        t.restart();
        const tavek::PopCopyReport upgrade = tavek::upgradePopulation(older, dm.pop(), dm.main(), today);
        out << "provincial upgrade of " << upgrade.copied << " new rows: " << t.elapsed() << " ms, "
            << qint64(upgrade.copied * 1000.0 / std::max<qint64>(1, t.elapsed())) << " rows/s; peak memory "
            << peakKb() / 1024 << " MiB\n";
    } catch (const tavek::Error &e) {
        QTextStream(stderr) << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
