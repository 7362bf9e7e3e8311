// The local register on a province-sized provincial register:
// bench_localregister [ROWS]
//   - fills pop.db with ROWS generated women (default 1,300,000), their birth
//     years spread evenly over 39 years, so that the Pap target group of a year
//     (ages 35, 40 and 45) holds ROWS × 3 / 39 women (100,000 by default)
//   - the copy of that target group from the whole province into the local
//     register: rows examined and copied, rows per second, peak memory
//   - the local list of those women: time to the first screen (the search with
//     its counts, then the first 30 rows with all seven columns, histories
//     included), median of 5, in name order, by age, and for the target group
//     not yet screened

#include "registeredfolder.h"
#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/db/mdbreader.h"
#include "core/population/localregister.h"
#include "core/population/popupgrade.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <algorithm>
#include <vector>

namespace {

const QStringList kFirst = {"สม", "ศรี", "มาลี", "บุญ", "ประ", "วัน", "จันทร์", "แสง", "ทอง", "นวล", "เพ็ญ", "อรุณ",
                            "กาญ", "พร", "สุ", "ละ", "ดวง", "เอื้อ", "ปราณี", "อำไพ"};
const QStringList kSecond = {"ใจ", "ศรี", "พร", "จันทร์", "ทิพย์", "นา", "รัตน์", "วดี", "ลักษณ์", "ดา"};

QString name(quint32 n) { return kFirst[int(n % 20)] + kSecond[int(n / 20 % 10)] + QString::number(n % 997); }

QString idNo(quint64 n) { return QStringLiteral("%1").arg(3000000000000ull + n * 7919ull % 999999999999ull, 13, 10, QChar(u'0')); }

// Generated women, read like a table of an Access file.
class Generated final : public tavek::db::RowSource {
public:
    Generated(qint64 rows, int thisYear) : m_rows(rows), m_year(thisYear) {}
    qint64 count() const override { return m_rows; }
    bool next() override { return ++m_row < m_rows; }
    QString value(const QString &c) const override
    {
        const quint64 n = quint64(m_row);
        if (c == QLatin1String("ID_NO")) return idNo(n);
        if (c == QLatin1String("FIRST_NAME")) return name(quint32(n));
        if (c == QLatin1String("LAST_NAME")) return name(quint32(n * 31 + 7));
        if (c == QLatin1String("TITLE_NAME")) return QStringLiteral("นาง");
        if (c == QLatin1String("BIRTH_YEAR")) return QString::number(m_year - 30 - int(n % 39));
        if (c == QLatin1String("LAW_AREA_CODE") || c == QLatin1String("AREA_CODE"))
            return QStringLiteral("50%1%2").arg(1 + n % 25, 2, 10, QChar(u'0')).arg(1 + n % 12, 2, 10, QChar(u'0'));
        if (c == QLatin1String("LAW_MOO_NO")) return QString::number(1 + n % 15);
        if (c == QLatin1String("LAW_ADDRESS")) return QString::number(1 + n % 300);
        if (c == QLatin1String("POP_NO")) return QStringLiteral("P%1").arg(n);
        return {};
    }
    bool hasColumn(const QString &) const override { return true; }

private:
    qint64 m_rows;
    int m_year;
    qint64 m_row = -1;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const qint64 rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1300000;
    const int year = QDate::currentDate().year() + 543;
    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("TAVEK_BENCH_KEEP")); // kept to look into
    if (!dir.autoRemove())
        out << "folder kept: " << dir.path() << "\n";
    try {
        const auto unit = bench::registeredUnit(dir.path());
        tavek::Tdm &dm = *unit;
        dm.ExecSql(QStringLiteral("DELETE FROM pap_age WHERE TR_TYPE = 'PAP'"));
        dm.ExecSql(QStringLiteral("INSERT INTO pap_age (TR_TYPE, FROM_AGE, TO_AGE) VALUES ('PAP', 35, 39), ('PAP', 40, 44), ('PAP', 45, 49)"));
        QElapsedTimer t;
        t.start();
        Generated province(rows, year);
        const tavek::PopCopyReport load = tavek::importPopulation(province, dm.pop());
        out << "provincial register: " << load.copied << " rows loaded in " << t.elapsed() << " ms\n";
        out.flush();

        // The whole province is searched (too many to list) and its target group copied.
        tavek::LocalRegister reg(dm);
        t.restart();
        reg.searchProvince({});
        const qint64 searched = t.elapsed();
        t.restart();
        const tavek::RegisterCopyReport copy = reg.copyListed(year, false, [](qint64, qint64) { return true; });
        const qint64 copied = t.elapsed();
        out << "province counted (" << reg.provincialCount() << " rows) in " << searched << " ms\n";
        out << "copy of the Pap target group of " << year << ": " << copy.copied << " of " << copy.examined << " rows examined in "
            << copied << " ms, " << qint64(copy.copied * 1000.0 / std::max<qint64>(1, copied)) << " rows/s; peak memory "
            << peakKb() / 1024 << " MiB\n";
        out.flush();

        // A third of them with a Pap smear here, so that the list reads histories.
        dm.ExecSql(QStringLiteral("INSERT INTO pap_tran (TR_NO, ID_NO, HOSPITAL_NAME, OBTAIN_DATE) SELECT 'T' || rowid, ID_NO, "
                                  "'รพ.สต.บ้านใหม่', '2025-06-01 00:00:00' FROM pop_tran WHERE rowid % 3 = 0"));
        qint64 listed = 0;
        const auto firstScreen = [&](const tavek::LocalSearch &search, tavek::RegisterOrder order) {
            std::vector<double> times;
            for (int run = 0; run < 5; ++run) {
                tavek::LocalRegister fresh(dm);
                QElapsedTimer s;
                s.start();
                fresh.searchLocal(search, order);
                tavek::LocalListModel *m = fresh.localModel();
                const int shown = std::min(30, m->rowCount());
                for (int r = 0; r < shown; ++r)
                    for (int c = 0; c < tavek::LocalListModel::ColumnCount; ++c)
                        m->index(r, c).data();
                times.push_back(s.nsecsElapsed() / 1e6);
                listed = fresh.counts().listed;
            }
            return median(times);
        };
        out << "local list, first screen (median of 5):\n";
        const std::pair<const char *, std::pair<tavek::LocalSearch, tavek::RegisterOrder>> cases[] = {
            {"all, name order", {{}, tavek::RegisterOrder::Name}},
            {"all, by age", {{}, tavek::RegisterOrder::Age}},
            {"the year's Pap target group not screened by Pap, name order",
             {{{}, tavek::RegisterGroup::Pap, year, tavek::ScreeningFilter::NoPap}, tavek::RegisterOrder::Name}}};
        for (const auto &[caption, search] : cases) {
            const double ms = firstScreen(search.first, search.second);
            out << "  " << caption << ": " << listed << " women listed, " << ms << " ms\n";
            out.flush();
        }
    } catch (const tavek::Error &e) {
        QTextStream(stderr) << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
