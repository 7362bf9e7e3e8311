// A woman's history and the receiving list on a large register:
// bench_followup [EVENTS]. EVENTS (default 1,000,000) rows across the event
// tables — 40% Pap smears (60% of them read), 25% VIA screenings, 10%
// colposcopy visits, 15% referral and follow-up records (two thirds of them
// received), 10% treatment lines — for EVENTS/5 women. Prints the query plan of
// the history, the median time to open the history of one woman (50 women),
// and the receiving list's search time (median of 3).

#include "registeredfolder.h"
#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/followup/activityhistory.h"
#include "core/followup/receivinglist.h"

#include "ui/followup/freceiverefer.h"

#include <QApplication>
#include <QRadioButton>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace tavek;

namespace {

// Builds the identity number as "3500" followed by the woman's index padded with zeros to nine
// digits, so woman 42 becomes "3500000000042".
QString idOf(int woman) { return QStringLiteral("3500%1").arg(woman, 9, 10, QChar(u'0')); }

// Binds by position, so the values must come in the same order as the ? marks of the prepared
// statement.
void insert(QSqlQuery &q, const QVariantList &values)
{
    for (int v = 0; v < values.size(); ++v)
        q.bindValue(v, values[v]);
    db::Database::run(q);
}

// Takes the times by value so that sorting leaves the caller's vector alone. With an even count it
// returns the upper middle value: of 50 times, the 26th smallest. An empty vector would index past
// the end, but the callers here pass 50, 3 or 5 times.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    // std::atoi gives 0 for an argument that is not a number, and the next line still keeps at
    // least one woman.
    const int events = argc > 1 ? std::atoi(argv[1]) : 1000000;
    // At least one woman, so that the "% women" below never divides by zero: with EVENTS 3, events
    // / 5 is 0 and women becomes 1.
    const int women = std::max(1, events / 5);
    QTemporaryDir dir;
    const auto unit = bench::registeredUnit(dir.path());
    tavek::Tdm &dm = *unit;
    const QDate today = QDate::currentDate();
    // Dates step back one day per index and wrap every 1825 days, so i = 1826 gives yesterday;
    // every row is stamped 09:00:00.
    const auto day = [&today](int i) { return today.addDays(-(i % 1825)).toString(Qt::ISODate) + QStringLiteral(" 09:00:00"); };
    // Integer shares of EVENTS: 1,000,000 gives 400,000 smears, 250,000 VIA, 100,000 colposcopy
    // visits, 150,000 activity records and 100,000 treatment lines.
    int paps = events * 40 / 100, vias = events * 25 / 100, cols = events / 10, acts = events * 15 / 100, lines = events / 10;
    int received = 0;
    {
        // One transaction around every insert below, committed at the end of the block; the
        // prepared statements are reused for each row.
        db::Transaction tx(dm.main());
        QSqlQuery pap = dm.main().prepare(QStringLiteral("INSERT INTO pap_tran (TR_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, OBTAIN_DATE, "
                                                         "HOSPITAL_CODE, HOSPITAL_NAME) VALUES (?, ?, 'นาง', 'สมศรี', 'ใจดี', ?, 'S5063', 'รพ.')"));
        QSqlQuery lab = dm.main().prepare(QStringLiteral("INSERT INTO pap_lab (TR_NO, TRAN_NO, POS_NEG, HOSPITAL_LAB_NAME, REPORT_DATE) "
                                                         "VALUES (?, ?, ?, 'รพ.', ?)"));
        for (int i = 0; i < paps; ++i) {
            const QString trNo = QStringLiteral("P-%1").arg(i);
            insert(pap, {trNo, idOf(i % women), day(i)});
            // Three smears in five get a lab reading. Every twentieth smear has i % 5 == 0, so it
            // always gets a reading, and that reading is abnormal ("2").
            if (i % 5 < 3)
                insert(lab, {trNo, QStringLiteral("C-%1").arg(i), i % 20 == 0 ? QStringLiteral("2") : QStringLiteral("1"), day(i)});
        }
        QSqlQuery via = dm.main().prepare(QStringLiteral("INSERT INTO via_tran (TR_NO, ID_NO, FIRST_NAME, TR_DATE, HOSPITAL_NAME, VIA_RESULT) "
                                                         "VALUES (?, ?, 'สมศรี', ?, 'รพ.', '1')"));
        for (int i = 0; i < vias; ++i)
            insert(via, {QStringLiteral("V-%1").arg(i), idOf((i * 7) % women), day(i * 3)});
        QSqlQuery col = dm.main().prepare(QStringLiteral("INSERT INTO cpl_mas (TR_NO, ID_NO, FIRST_NAME, VISIT_DATE, HOSPITAL_NAME) "
                                                         "VALUES (?, ?, 'สมศรี', ?, 'รพ.')"));
        for (int i = 0; i < cols; ++i)
            insert(col, {QStringLiteral("L-%1").arg(i), idOf((i * 13) % women), day(i * 5)});
        QSqlQuery act = dm.main().prepare(QStringLiteral("INSERT INTO pap_activity (TR_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, FOLLOW_TYPE, "
                                                         "HOS_FLAG, TR_DATE, REFER_DATE, HOSPITAL_CODE, HOSPITAL_NAME, REFER_HOSPITAL_NAME, "
                                                         "FU_HOSPITAL_NAME, CLOSE_VISIT) VALUES (?, ?, 'นาง', 'สมศรี', 'ใจดี', ?, ?, ?, ?, 'S5063', "
                                                         "'รพ.', 'รพ.สต.', 'รพ.', ?)"));
        // The six follow types cycle by index. received counts indexes 2 to 5 (G, T, H, N): four
        // of every six, or two thirds.
        const char *const types[] = {"R", "F", "G", "T", "H", "N"};
        for (int i = 0; i < acts; ++i) {
            const QString type = QLatin1String(types[i % 6]);
            received += i % 6 >= 2;
            // Every third record gets HOS_FLAG "N" and the rest "H". Every tenth gets CLOSE_VISIT
            // "Y", and the others bind an empty QVariant, which leaves the column null.
            insert(act, {QStringLiteral("A-%1").arg(i), idOf((i * 3) % women), type, i % 3 == 0 ? QStringLiteral("N") : QStringLiteral("H"),
                         day(i * 2), day(i * 2), i % 10 == 0 ? QVariant(QStringLiteral("Y")) : QVariant()});
        }
        QSqlQuery line = dm.main().prepare(QStringLiteral("INSERT INTO pap_tr (TRAN_NO, TR_NO, TR_TYPE, SELECT_FLAG, TR_CODE, TR_DETAIL, FU_DATE) "
                                                          "VALUES (?, ?, 'FU', '1', '001', 'Colposcopy', ?)"));
        // Each line points at an activity number (i * 11) % acts, so the lines fall on records
        // spread over the whole activity table.
        for (int i = 0; i < lines; ++i)
            insert(line, {QStringLiteral("T-%1").arg(i), QStringLiteral("A-%1").arg((i * 11) % acts), day(i)});
        tx.commit();
    }
    // Gathers statistics after the commit, so that the plan and the timings below use the
    // planner's knowledge of the filled tables.
    dm.main().exec(QStringLiteral("ANALYZE"));
    out << events << " events: " << paps << " Pap smears, " << vias << " VIA, " << cols << " colposcopy, " << acts
        << " referral/follow-up records (" << received << " received), " << lines << " treatment lines; " << women << " women"
        << Qt::endl;

    out << "History query plan:" << Qt::endl;
    QVariantList values;
    // Binds the same woman once for each ? in the history statement, however many it holds; column
    // 3 of EXPLAIN QUERY PLAN is the text of each plan step.
    for (qsizetype i = 0; i < historySql(true, {}).count(u'?'); ++i)
        values << idOf(1);
    QSqlQuery plan = dm.main().exec(QStringLiteral("EXPLAIN QUERY PLAN ") + historySql(true, {}), values);
    while (plan.next())
        out << "  " << plan.value(3).toString() << Qt::endl;

    std::vector<double> times;
    size_t rows = 0;
    // The stride 3989 spreads the 50 women over the register instead of taking the first 50.
    for (int w = 0; w < 50; ++w) {
        QElapsedTimer t;
        t.start();
        // Rows are summed over the 50 women to print their average.
        rows += activityHistory(dm, idOf((w * 3989) % women)).size();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    out << "History of one woman: median " << median(times) << " ms, worst " << *std::max_element(times.begin(), times.end())
        << " ms (" << double(rows) / 50 << " rows on average)" << Qt::endl;

    // Each case changes only the fields that differ from a default ReceivingConditions.
    const std::vector<std::pair<const char *, std::function<void(ReceivingConditions &)>>> cases = {
        {"opening (this unit, today, open)", [&](ReceivingConditions &c) { c.unit = QStringLiteral("S5063"); c.allDates = false; c.from = c.to = today; }},
        {"every date, open", [](ReceivingConditions &c) { c.unit = QStringLiteral("S5063"); }},
        {"every date with closed", [](ReceivingConditions &c) { c.unit = QStringLiteral("S5063"); c.withClosed = true; }},
        {"not yet treated", [](ReceivingConditions &c) { c.treated = ReceivingConditions::Treated::WithoutTreatment; }},
        {"name inside (ศรี)", [](ReceivingConditions &c) { c.firstName = QStringLiteral("ศรี"); }},
    };
    for (const auto &[name, set] : cases) {
        ReceivingConditions c;
        set(c);
        std::vector<double> t3;
        size_t found = 0;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer t;
            t.start();
            // found keeps the count of the last run; the three runs return the same rows.
            found = receivingList(dm.main(), c).size();
            t3.push_back(t.nsecsElapsed() / 1e6);
        }
        out << "Receiving list, " << name << ": " << found << " rows, median " << median(t3) << " ms" << Qt::endl;
    }

    // The window: opened on its default list (this unit, today, open), then
    // every date with the closed ones; each until the list is on screen.
    const auto ready = [&app](QWidget &w) {
        w.show();
        app.processEvents();
    };
    std::vector<double> opening, everything;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        // The window is built inside the timed span, so the opening time includes its
        // construction.
        ui::Tfrreceiverefer window(dm);
        window.resize(1366, 728);
        ready(window);
        opening.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        // Checks every radio button except range() and unchecks range() itself.
        for (QRadioButton *r : window.findChildren<QRadioButton *>())
            r->setChecked(r != window.range());
        window.withClosed()->setChecked(true);
        window.search();
        // Lets the search's results reach the screen before the time is taken.
        app.processEvents();
        everything.push_back(t.nsecsElapsed() / 1e6);
    }
    out << "Receiving window, opening to ready: median " << median(opening) << " ms; every date with closed, search to ready: median "
        << median(everything) << " ms" << Qt::endl;
    return 0;
}
