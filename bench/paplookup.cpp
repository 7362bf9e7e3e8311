// The Pap look-up on VISITS (default 1,000,000) stored visits, 60% of them read:
// the search time and row count of each condition alone (every date unless the
// condition is the dates), median of 3. bench_paplookup [VISITS]

#include "registeredfolder.h"
#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/pap/paplookup.h"

#include <QElapsedTimer>
#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace tavek;
using Conditions = PapLookupConditions;

// Fills the main database with VISITS Pap visits, reads 60% of them, and times PapLookup::search
// on each condition alone. The fill spreads dates over 1825 days back from today and rotates
// names, units and sub-units by the visit index, so every condition matches a known share of the
// rows. ANALYZE runs before the searches so the planner has statistics. Each case starts from
// conditions covering every date and changes one thing; it is searched three times, and the middle
// time and the row count are printed.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int visits = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    const auto unit = bench::registeredUnit(dir.path());
    tavek::Tdm &dm = *unit;
    const QDate today = QDate::currentDate();
    const char *const first[] = {"สมศรี", "มาลี", "บุญมา", "จันทร์เพ็ญ", "สุดา", "พรทิพย์", "วันดี", "ศรีนวล"};
    const char *const last[] = {"ใจดี", "สุขใจ", "แก้วมา", "ทองคำ", "ศรีสุข", "บุญเรือง"};
    // S5063 fills three of the five slots, so 60% of visits fall in that unit and 20% each in the
    // other two.
    const char *const units[] = {"S5063", "S5063", "S5063", "S5065", "S5067"};
    {
        db::Transaction tx(dm.main());
        QSqlQuery visit = dm.main().prepare(QStringLiteral(
            "INSERT INTO pap_tran (TR_NO, PAP_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, AGE, OBTAIN_DATE, HOSPITAL_CODE, "
            "HOSPITAL_NAME, UNIT_NAME, AREA_CODE) VALUES (?, ?, ?, 'นาง', ?, ?, ?, ?, ?, ?, ?, '500101')"));
        QSqlQuery lab = dm.main().prepare(
            QStringLiteral("INSERT INTO pap_lab (TR_NO, TRAN_NO, ADEQUACY, CATE_100, CATE_200, REPORT_DATE) VALUES (?, ?, '010', ?, ?, ?)"));
        for (int i = 0; i < visits; ++i) {
            const QString trNo = QStringLiteral("S5063-%1-abcdefghi").arg(i, 8, 10, QChar(u'0'));
            // Visit i falls i % 1825 days before today, so one month covers roughly 30 of every
            // 1825 visits.
            const QDate date = today.addDays(-(i % 1825));
            // ID_NO repeats every 400,000 visits, so with 1,000,000 visits one identity has two or
            // three visits.
            const QVariantList values = {trNo, QString::number(i), QStringLiteral("3500100%1").arg(i % 400000, 6, 10, QChar(u'0')),
                                         QString::fromUtf8(first[i % 8]) + QString::number(i % 997), QString::fromUtf8(last[i % 6]),
                                         30 + i % 31, date.toString(Qt::ISODate) + QStringLiteral(" 09:00:00"),
                                         QString::fromLatin1(units[i % 5]), QString::fromLatin1(units[i % 5]),
                                         i % 7 == 0 ? QVariant(QStringLiteral("คลินิกนรีเวช")) : QVariant()};
            for (int v = 0; v < values.size(); ++v)
                visit.bindValue(v, values[v]);
            db::Database::run(visit);
            // Indexes 0 to 2 of every 5 get a reading, which is the 60% read.
            if (i % 5 < 3) {
                // Every multiple of 20 is also 0 mod 5, so each abnormal visit has a reading, and
                // abnormal readings are 1 in 20 visits.
                const bool abnormal = i % 20 == 0;
                const QVariantList labValues = {trNo, QStringLiteral("L%1").arg(i), abnormal ? QVariant() : QVariant(QStringLiteral("Y")),
                                                abnormal ? QVariant(QStringLiteral("Y")) : QVariant(),
                                                date.addDays(7).toString(Qt::ISODate) + QStringLiteral(" 00:00:00")};
                for (int v = 0; v < labValues.size(); ++v)
                    lab.bindValue(v, labValues[v]);
                db::Database::run(lab);
            }
        }
        tx.commit();
    }
    // Run after the commit, so the statistics describe the full register.
    dm.main().exec(QStringLiteral("ANALYZE"));
    PapLookup lookup(dm);
    Conditions every;
    every.allDates = true;
    const std::vector<std::pair<const char *, std::function<void(Conditions &)>>> cases = {
        {"today, this unit (opening)", [&](Conditions &c) { c = lookup.opening(today); }},
        {"one month", [&](Conditions &c) { c.allDates = false; c.from = today.addMonths(-1); c.to = today; }},
        {"Pap No prefix 12345", [](Conditions &c) { c.papNo = QStringLiteral("12345"); }},
        {"first name prefix สมศรี12", [](Conditions &c) { c.firstName = QStringLiteral("สมศรี12"); }},
        {"last name prefix แก้ว", [](Conditions &c) { c.lastName = QStringLiteral("แก้ว"); }},
        {"unit S5065", [](Conditions &c) { c.unitCode = QStringLiteral("S5065"); }},
        {"sub-unit", [](Conditions &c) { c.subUnit = QStringLiteral("คลินิกนรีเวช"); }},
        {"reported", [](Conditions &c) { c.setReading(Conditions::Reading::Reported); }},
        {"not reported", [](Conditions &c) { c.setReading(Conditions::Reading::NotReported); }},
        {"target ages", [](Conditions &c) { c.target = Conditions::Target::TargetOnly; }},
        {"normal", [](Conditions &c) { c.result = Conditions::Result::Normal; }},
        {"abnormal", [](Conditions &c) { c.result = Conditions::Result::Abnormal; }},
    };
    out << visits << " visits\n";
    for (const auto &[name, set] : cases) {
        Conditions c = every;
        set(c);
        std::vector<double> times;
        size_t found = 0;
        for (int r = 0; r < 3; ++r) {
            QElapsedTimer t;
            t.start();
            // The count kept is from the last run; all three runs search the same conditions.
            found = lookup.search(c).size();
            times.push_back(t.nsecsElapsed() / 1e6);
        }
        std::sort(times.begin(), times.end());
        // With three sorted times, index 1 is the median.
        out << name << ": " << found << " rows, " << times[1] << " ms\n";
        out.flush();
    }
    return 0;
}
