// The colposcopy entry on a large register: bench_colposcopysave [VISITS]
//   - fills cpl_mas with VISITS visits (default 100,000) and their list rows (one
//     per disease, earlier treatment, risk factor and procedure code, a plan row)
//   - 50 new visits as a doctor makes them (add, her identity left — half of them
//     women seen before —, findings chosen, a procedure ticked, save): median and
//     worst time of the add, of the save and of the whole, and the durable commits
//   - opens the window 10 times: median time from creation to a shown, ready window

#include "registeredfolder.h"
#include "core/app/datamod.h"
#include "core/colposcopy/colposcopyvisit.h"
#include "entrybench.h"
#include "ui/colposcopy/fcolpol.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

using namespace bench;

// Runs three stages in order: the register fill, 50 timed visits on one ColposcopyVisit, then 10
// timed window openings. Any tavek::Error thrown along the way ends the run with its message and
// exit code 1.
int main(int argc, char *argv[])
{
    // Set before the QApplication is built, since the platform plugin is chosen then. The
    // offscreen platform lets the window be shown and painted with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    // A VISITS argument that is not a number gives 0 from toLongLong, so nothing is filled.
    const qint64 visits = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 100000;
    QTemporaryDir dir;
    try {
        const auto unit = bench::registeredUnit(dir.path());
        tavek::Tdm &dm = *unit;
        // The doctor code D1 goes into the code table so that the 'D1' written into every filled
        // visit, and the DOCTOR_CODE chosen later, name an entry there.
        dm.ExecSql("INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC, ID_NO) VALUES ('DOC_CODE', 'D1', 'แพทย์', '3500100012345')");
        std::vector<std::pair<QString, QString>> codes; // list type, code
        // Each code of the four lists becomes one list row of every filled visit. So a visit gets
        // codes.size() rows here, plus the plan row written after the loop.
        QSqlQuery lists = dm.main().exec("SELECT ID_TYPE, ID_CODE FROM id_pap WHERE ID_TYPE IN ('DISEASE', 'TREAT', 'RISK', 'PROC')");
        while (lists.next())
            codes.emplace_back(lists.value(0).toString(), lists.value(1).toString());
        QElapsedTimer fill;
        fill.start();
        {
            // The whole fill is one write transaction, committed once at the end, rather than one
            // commit per insert.
            tavek::db::Transaction tx(dm.main());
            QSqlQuery visit = dm.main().prepare("INSERT INTO cpl_mas (TR_NO, ID_NO, FIRST_NAME, LAST_NAME, VISIT_DATE, HOSPITAL_CODE, "
                                                "DOCTOR_CODE, ICD_CODE, HIS_FIND, COL_IMP) VALUES (?, ?, ?, ?, ?, ?, 'D1', '231', 'CIN', '07')");
            QSqlQuery row = dm.main().prepare("INSERT INTO cpl_tran (TRAN_NO, TR_NO, TR_TYPE, TR_CODE, SELECT_FLAG) VALUES (?, ?, ?, ?, ?)");
            for (qint64 i = 0; i < visits; ++i) {
                // The visit number is unique per i through the zero-padded index. For example, i =
                // 1234 gives "H34-00001234-abcdefghi", since 1234 % 300 = 34.
                const QString trNo = QStringLiteral("H%1-%2-abcdefghi").arg(i % 300).arg(i, 8, 10, QChar(u'0'));
                visit.bindValue(0, trNo);
                visit.bindValue(1, idNo(i));
                visit.bindValue(2, QStringLiteral("ชื่อ%1").arg(i % 5000));
                visit.bindValue(3, QStringLiteral("สกุล%1").arg(i % 7000));
                // Visit years run 2005 to 2009 and months 1 to 12. For example, i = 13 gives 5 + 3
                // = 8 and 1 + 1 = 2, so "2008-02-15 00:00:00".
                visit.bindValue(4, QStringLiteral("20%1-%2-15 00:00:00").arg(5 + i % 5, 2, 10, QChar(u'0')).arg(1 + i % 12, 2, 10, QChar(u'0')));
                // Two visits in three (i % 3 nonzero) are at S5063, and the rest at H0001.
                visit.bindValue(5, i % 3 ? QStringLiteral("S5063") : QStringLiteral("H0001"));
                tavek::db::Database::run(visit);
                int n = 0;
                for (const auto &[type, code] : codes) {
                    // The row number is the visit number with a running index, so rows of one
                    // visit never clash. The index carries on to the plan row below.
                    row.bindValue(0, trNo + QString::number(n++));
                    row.bindValue(1, trNo);
                    row.bindValue(2, type);
                    row.bindValue(3, code);
                    // Only the PROC row with code 05 is marked selected; all other rows keep
                    // SELECT_FLAG NULL.
                    row.bindValue(4, type == QLatin1String("PROC") && code == QLatin1String("05") ? QVariant("Y") : QVariant());
                    tavek::db::Database::run(row);
                }
                // The plan row takes index codes.size(), the value n has after the loop.
                row.bindValue(0, trNo + QString::number(n));
                row.bindValue(1, trNo);
                row.bindValue(2, QStringLiteral("TREAT_P"));
                row.bindValue(3, QStringLiteral("005"));
                row.bindValue(4, QVariant());
                tavek::db::Database::run(row);
            }
            tx.commit();
        }
        // The row count is worked out from the loop: codes.size() + 1 rows per visit.
        out << "filled " << visits << " visits and " << visits * qint64(codes.size() + 1) << " list rows in " << fill.elapsed() << " ms\n";
        out.flush();

        // These services drop messages and answer every question with false. The duplicate check
        // always returns 2.
        Quiet quiet;
        tavek::ColposcopyVisit visit(dm, quiet);
        // The hook is installed after the fill, so the fill's commit is not counted. g_commits is
        // zeroed before each measured step.
        countCommits(dm.main().handle());
        std::vector<double> adds, saves, wholes;
        int addCommits = 0, saveCommits = 0;
        const int made = 50;
        for (int i = 0; i < made; ++i) {
            // Half of them women seen before: their earlier visits are looked for.
            const QString woman = idNo(i % 2 ? i * 3 : visits + i);
            QElapsedTimer whole;
            whole.start();
            g_commits = 0;
            // The add time is read from the whole-visit timer right after add(), so it covers
            // add() alone.
            visit.add();
            adds.push_back(whole.nsecsElapsed() / 1e6);
            addCommits += g_commits;
            visit.set("ID_NO", woman);
            visit.identityExit();
            // Each field is set, then codeChanged is called with its column, in that order, as
            // each field is left in turn.
            for (const auto &[c, v] : std::initializer_list<std::pair<const char *, QVariant>>{
                     {"TITLE_CODE", "01"}, {"FIRST_NAME", "สมศรี"}, {"LAST_NAME", "ใจดี"}, {"DOCTOR_CODE", "D1"}, {"ICD_CODE", "231"},
                     {"COL_IMP", "07"}, {"COL_MARGIN", "1"}, {"COL_COLOR", "0"}, {"COL_VESSEL", "1"}}) {
                visit.set(QString::fromLatin1(c), v);
                visit.codeChanged(QString::fromLatin1(c));
            }
            visit.set("BIRTH_DAY", "12");
            visit.set("BIRTH_MONTH", "6");
            visit.set("BIRTH_YEAR", "2518");
            // Called only after all three birth fields are set.
            visit.birthYearExit();
            visit.set("LMP", "2010-02-20 00:00:00");
            visit.set("HIS_FIND", "CIN II");
            // Ticks row index 4 of the PROC list.
            visit.tick("PROC", 4, true);
            visit.addPlanRow();
            // setPlanRow addresses row 0, so the addPlanRow above must come first.
            visit.setPlanRow(0, "005", "2 weeks");
            QElapsedTimer t;
            t.start();
            g_commits = 0;
            // The save is timed on its own. The whole timer still runs from before add().
            const tavek::SaveOutcome outcome = visit.save();
            saves.push_back(t.nsecsElapsed() / 1e6);
            saveCommits += g_commits;
            wholes.push_back(whole.nsecsElapsed() / 1e6);
            // The times are recorded before the outcome is checked. A refusal ends the run with
            // its text, or with "not saved" when there is no refusal.
            if (!outcome.saved)
                throw tavek::Error(outcome.refusal ? outcome.refusal->text : QStringLiteral("not saved"));
        }
        // Only the last visit's detail sets are counted.
        int rows = 0;
        for (const tavek::DetailSet &set : visit.details())
            rows += int(set.rows.size());
        out << "one visit with " << rows << " list rows, made as a doctor does (median / worst):\n"
            << "  add:  " << median(adds) << " / " << worst(adds) << " ms, " << double(addCommits) / made << " durable commits\n"
            << "  save: " << median(saves) << " / " << worst(saves) << " ms, " << double(saveCommits) / made << " durable commits\n"
            << "  add + identity + fill + save: " << median(wholes) << " / " << worst(wholes) << " ms\n";

        std::vector<double> opens;
        for (int i = 0; i < 10; ++i) {
            QElapsedTimer t;
            t.start();
            // Each window is built and destroyed within one iteration. The time covers
            // construction, show and one pass of the event loop.
            tavek::ui::Tfrcolpol window(dm);
            window.show();
            app.processEvents();
            opens.push_back(t.nsecsElapsed() / 1e6);
        }
        out << "window open to ready: median " << median(opens) << " ms\n";
    } catch (const tavek::Error &e) {
        QTextStream(stderr) << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
