// The cytology reading on a large register: bench_cytologysave [SMEARS] [ROWS]
//   - fills pap_tran with SMEARS smears (default 1,000,000), all but the last 50
//     read (pap_lab), each reading with ROWS finding rows (default 4) in pap_lab_sub
//   - 50 new readings of the unread smears as a user makes them (take the smear,
//     fill, tick, save), each with every limitation and finding row of the code
//     lists: median and worst time of the start, of the save and of the whole,
//     and the durable commits (each a disk sync) of the save
//   - the look-up's search time (median of 3) for the window's searches

#include "registeredfolder.h"
#include "core/app/datamod.h"
#include "core/cytology/cytologylookup.h"
#include "core/cytology/cytologyreading.h"
#include "core/db/database.h"
#include "entrybench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

using namespace bench;
using namespace tavek;

// Runs three stages in order: the register fill, 50 timed readings of the smears left unread, then
// six look-up searches. Any tavek::Error ends the run with its message and exit code 1.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const qint64 smears = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1000000;
    // ROWS finding rows per filled reading. Above 8 the codes repeat within a reading, since the
    // finding codes are cycled modulo 8.
    const int rowsPerReading = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 4;
    // The last `made` smears get no reading in the fill. They are the ones read later.
    const int made = 50;
    QTemporaryDir dir;
    try {
        const auto unit = bench::registeredUnit(dir.path());
        tavek::Tdm &dm = *unit;
        // Two LAB_CODE entries and one KEYIN entry, so that L1, L3 and K1 set later as screener,
        // pathologist and keying user name existing codes.
        dm.ExecSql("INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC, ID_PARENT, ID_NO, ID_LOCK) VALUES "
                   "('LAB_CODE', 'L1', 'นักเซลล์', '5', '3500100012345', '1'), ('LAB_CODE', 'L3', 'พยาธิแพทย์', '1', '3500100012347', '3'), "
                   "('KEYIN', 'K1', 'ผู้บันทึก', NULL, '3500100012346', NULL)");
        const QDate today = QDate::currentDate();
        const char *const first[] = {"สมศรี", "มาลี", "บุญมา", "จันทร์เพ็ญ", "สุดา", "พรทิพย์", "วันดี", "ศรีนวล"};
        const char *const findings[] = {"102", "121", "211", "221", "263", "301", "103", "122"};
        QElapsedTimer fill;
        fill.start();
        {
            db::Transaction tx(dm.main());
            QSqlQuery smear = dm.main().prepare(
                "INSERT INTO pap_tran (TR_NO, PAP_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, AGE, OBTAIN_DATE, HOSPITAL_CODE, "
                "HOSPITAL_NAME) VALUES (?, ?, ?, 'นาง', ?, 'ใจดี', ?, ?, 'S5063', 'โรงพยาบาล')");
            QSqlQuery lab = dm.main().prepare(
                "INSERT INTO pap_lab (TR_NO, TRAN_NO, CYTO_NO, ADEQUACY, ADEQUACY_PRESENCE, POS_NEG, CATE, CATE_100, CATE_200, CATE_220, "
                "CATE_300, RECEIVE_DATE, REPORT_DATE, HOSPITAL_LAB_CODE, HOSPITAL_LAB_NAME) "
                "VALUES (?, ?, ?, '010', '011', ?, ?, ?, ?, 'N', 'N', ?, ?, 'S5063', 'โรงพยาบาล')");
            QSqlQuery sub = dm.main().prepare(
                "INSERT INTO pap_lab_sub (TRAN_NO, TR_NO, CATE_TYPE, CATE_SUB, TR_PARENT, SELECT_FLAG) VALUES (?, ?, 'CATE_2', ?, ?, ?)");
            for (qint64 i = 0; i < smears; ++i) {
                const QString trNo = QStringLiteral("H%1-%2-abcdefghi").arg(i % 300).arg(i, 8, 10, QChar(u'0'));
                // Smears are obtained 10 to 1834 days before today. For example, i = 1830 gives
                // 1830 % 1825 = 5, so today minus 15 days.
                const QDate obtained = today.addDays(-int(i % 1825) - 10);
                // Bound by position to the six placeholders: TR_NO, PAP_NO, ID_NO, FIRST_NAME, AGE
                // and OBTAIN_DATE. AGE runs 30 to 60, and a first name such as i = 1000 becomes
                // the first name in the list followed by "3".
                const QVariantList values = {trNo, QString::number(i), idNo(i), QString::fromUtf8(first[i % 8]) + QString::number(i % 997),
                                             30 + int(i % 31), obtained.toString(Qt::ISODate) + QStringLiteral(" 09:00:00")};
                for (int v = 0; v < values.size(); ++v)
                    smear.bindValue(v, values[v]);
                db::Database::run(smear);
                if (i >= smears - made)
                    continue; // left for the readings made below
                // One reading in 20 (i % 20 == 0) is abnormal: POS_NEG 2, CATE 200, CATE_100 N,
                // CATE_200 Y. The others get 1, 100, Y and N.
                const bool abnormal = i % 20 == 0;
                // The reading's values, in placeholder order. CYTO_NO is i % 100000, so the
                // numbers repeat every 100,000 smears. Received is 2 days and reported 5 days
                // after the smear was obtained.
                const QVariantList labValues = {trNo,
                                                QStringLiteral("C%1-%2-abcdefghi").arg(i % 300).arg(i, 8, 10, QChar(u'0')),
                                                QString::number(i % 100000),
                                                abnormal ? "2" : "1",
                                                abnormal ? "200" : "100",
                                                abnormal ? "N" : "Y",
                                                abnormal ? "Y" : "N",
                                                obtained.addDays(2).toString(Qt::ISODate) + QStringLiteral(" 00:00:00"),
                                                obtained.addDays(5).toString(Qt::ISODate) + QStringLiteral(" 00:00:00")};
                for (int v = 0; v < labValues.size(); ++v)
                    lab.bindValue(v, labValues[v]);
                db::Database::run(lab);
                for (int r = 0; r < rowsPerReading; ++r) {
                    // Codes start at (i + r) % 8, so consecutive readings begin at a different
                    // finding.
                    const QString code = QString::fromLatin1(findings[(i + r) % 8]);
                    sub.bindValue(0, trNo + QString::number(r));
                    sub.bindValue(1, trNo);
                    sub.bindValue(2, code);
                    // The parent is worked out from the code. One starting with 1 keeps two digits
                    // and adds 0 (121 → 120, 102 → 100). One starting with 26 gets 220 (263 →
                    // 220). Any other keeps its first digit and adds 00 (211 → 200, 301 → 300).
                    sub.bindValue(3, code.left(1) == u'1' ? code.left(2) + u'0' : code.left(2) == QLatin1String("26") ? "220" : code.left(1) + "00");
                    // Only each reading's first finding row is marked selected.
                    sub.bindValue(4, r == 0 ? QVariant(QStringLiteral("Y")) : QVariant());
                    db::Database::run(sub);
                }
            }
            tx.commit();
        }
        // ANALYZE gives SQLite's query planner statistics of the filled tables before the readings
        // and searches are timed.
        dm.main().exec(QStringLiteral("ANALYZE"));
        // The fill time is shown in whole seconds (integer division of milliseconds).
        out << "filled " << smears << " smears, " << smears - made << " readings and " << (smears - made) * rowsPerReading
            << " finding rows in " << fill.elapsed() / 1000 << " s\n";
        out.flush();

        Quiet quiet;
        // One reading object serves all 50 readings; each takeSmear starts the next.
        CytologyReading reading(dm, quiet);
        // Installed after the fill and ANALYZE, so only commits from here on count.
        countCommits(dm.main().handle());
        std::vector<double> starts, saves, wholes;
        int saveCommits = 0;
        size_t rows = 0;
        for (int i = 0; i < made; ++i) {
            // Built the same way as in the fill, for index smears - made + i, so it names one of
            // the unread smears.
            const QString trNo = QStringLiteral("H%1-%2-abcdefghi").arg((smears - made + i) % 300).arg(smears - made + i, 8, 10, QChar(u'0'));
            QElapsedTimer whole;
            whole.start();
            // Taking the smear must succeed and leave a new reading in Insert state. Anything else
            // stops the run.
            if (!reading.takeSmear(trNo) || reading.state() != EditState::Insert)
                throw Error(QStringLiteral("no new reading of %1").arg(trNo));
            starts.push_back(whole.nsecsElapsed() / 1e6);
            // The first 10 characters of OBTAIN_DATE are its YYYY-MM-DD date, the form the fill
            // wrote.
            const QDate obtained = QDate::fromString(reading.smearText(QStringLiteral("OBTAIN_DATE")).left(10), Qt::ISODate);
            reading.setDate("RECEIVE_DATE", obtained.addDays(1));
            reading.setDate("REPORT_DATE", obtained.addDays(3));
            // Each box is set to one of its own listed items: the first for adequacy and presence,
            // the second for positive or negative.
            reading.setBoxText(CytologyReading::Adequacy, CytologyReading::boxItems(CytologyReading::Adequacy)[0]);
            reading.setBoxText(CytologyReading::Presence, CytologyReading::boxItems(CytologyReading::Presence)[0]);
            reading.setBoxText(CytologyReading::PosNeg, CytologyReading::boxItems(CytologyReading::PosNeg)[1]);
            // The reference gives row indexes for tick and the row count after the ticks.
            const auto &set = reading.detailSet(CytologyReading::kFindings)->rows;
            // Ticks every row whose code is 221 or 102, by its index in the findings set.
            for (size_t r = 0; r < set.size(); ++r)
                if (set[r].code == QLatin1String("221") || set[r].code == QLatin1String("102"))
                    reading.tick(CytologyReading::kFindings, int(r), true);
            // The summary and the guideline recommendation run after the ticks, so both see the
            // chosen findings.
            reading.summarise();
            reading.recommendByGuideline();
            // Each code is set, then codeChanged is called for its column, one column at a time.
            for (const auto &[column, code] : {std::pair{"SCREENER_CODE", "L1"}, std::pair{"PATHO_CODE", "L3"}, std::pair{"LAB_USER_UPDATE", "K1"}}) {
                reading.set(QString::fromLatin1(column), QString::fromLatin1(code));
                reading.codeChanged(QString::fromLatin1(column));
            }
            // Overwritten on each pass, so the printout gives the last reading's findings plus
            // limitation rows.
            rows = set.size() + reading.detailSet(CytologyReading::kLimitations)->rows.size();
            QElapsedTimer t;
            t.start();
            g_commits = 0;
            // Only the save is in this timer, and only its commits are counted.
            const SaveOutcome outcome = reading.save();
            saves.push_back(t.nsecsElapsed() / 1e6);
            saveCommits += g_commits;
            wholes.push_back(whole.nsecsElapsed() / 1e6);
            if (!outcome.saved)
                throw Error(outcome.refusal ? outcome.refusal->text : QStringLiteral("not saved"));
        }
        out << "one reading with " << rows << " finding rows, made as a user does (median / worst):\n"
            << "  take the smear (new reading): " << median(starts) << " / " << worst(starts) << " ms\n"
            << "  save: " << median(saves) << " / " << worst(saves) << " ms, " << double(saveCommits) / made << " durable commits\n"
            << "  take + fill + save: " << median(wholes) << " / " << worst(wholes) << " ms\n";
        out.flush();

        using Conditions = CytologyLookupConditions;
        CytologyLookup lookup(dm);
        // Index 123456 gives "H156-00123456-abcdefghi", since 123456 % 300 = 156. It exists only
        // when SMEARS is above 123456.
        const QString someSmear = QStringLiteral("H%1-%2-abcdefghi").arg(123456 % 300).arg(123456, 8, 10, QChar(u'0'));
        // Each case builds its conditions through a function, so every run starts from freshly
        // made conditions.
        const std::vector<std::pair<const char *, std::function<Conditions()>>> cases = {
            {"opening (today, both dates)", [&] { return CytologyLookup::opening(today); }},
            {"find by smear number", [&] { return CytologyLookup::forSmear(someSmear); }},
            {"find by first name สมศรี12", [] { return CytologyLookup::forFirstName(QStringLiteral("สมศรี12")); }},
            {"Cyto No prefix 1234", [] { Conditions c = CytologyLookup::forFirstName({}); c.cytoNo = QStringLiteral("1234"); return c; }},
            {"report dates, one month",
             [&] { Conditions c = CytologyLookup::forFirstName({}); c.allReportDates = false; c.reportFrom = today.addMonths(-1); c.reportTo = today; return c; }},
            {"smear dates, one month, abnormal",
             [&] { Conditions c = CytologyLookup::forFirstName({}); c.allDates = false; c.from = today.addMonths(-1); c.to = today;
                   c.result = Conditions::Result::Abnormal; return c; }},
        };
        for (const auto &[name, make] : cases) {
            std::vector<double> times;
            size_t found = 0;
            // Three runs per case. The row count printed is that of the last run, the time the
            // median.
            for (int r = 0; r < 3; ++r) {
                QElapsedTimer t;
                t.start();
                found = lookup.search(make()).size();
                times.push_back(t.nsecsElapsed() / 1e6);
            }
            out << "look-up, " << name << ": " << found << " rows, " << median(times) << " ms\n";
            out.flush();
        }
    } catch (const Error &e) {
        QTextStream(stderr) << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
