// The Pap smear registration on a large register: bench_papsave [VISITS]
//   - fills pap_tran with VISITS visits (default 1,000,000) and three detail rows each
//   - 50 new visits as a user makes them (add, fill, save): median and worst time
//     of the add, of the save and of the whole, and the durable commits (each a
//     disk sync) made by the add and by the save
//   - opens the window 10 times: median time from creation to a shown, ready window

#include "registeredfolder.h"
#include "core/app/datamod.h"
#include "ui/pap/fpap.h"
#include "core/pap/papvisit.h"
#include "entrybench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>


using namespace bench;

// Fills a large register, then times 50 Pap visits made through PapVisit exactly as the entry
// window drives it: add, set each field with its change hook, leave the identity field, tick a
// specimen, then save. g_commits is zeroed before add and again before save, so each step's
// durable commits are counted separately. A visit that is refused ends the run with its refusal
// text and exit code 1. Last, the Tfrpap window is built, shown and has its events processed ten
// times, and the median of those times is reported.
int main(int argc, char *argv[])
{
    // Must be set before QApplication is built, so windows can be shown with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const qint64 visits = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1000000;
    QTemporaryDir dir;
    try {
        const auto unit = bench::registeredUnit(dir.path());
        tavek::Tdm &dm = *unit;
        // These id_setup rows define the codes N1, K1 and C1 that the visits later put in
        // PERFORM_CODE, USER_UPDATE and LAB_SHORT.
        dm.ExecSql("INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC, ID_PARENT, ID_NO) VALUES "
                   "('PER_CODE', 'N1', 'พยาบาล', '1', '3500100012345'), ('KEYIN', 'K1', 'ผู้บันทึก', NULL, '3500100012346'), "
                   "('CELL', 'C1', 'หน่วยเซลล์วิทยา', NULL, NULL)");
        QElapsedTimer fill;
        fill.start();
        {
            tavek::db::Transaction tx(dm.main());
            QSqlQuery visit = dm.main().prepare("INSERT INTO pap_tran (TR_NO, ID_NO, FIRST_NAME, LAST_NAME, OBTAIN_DATE, HOSPITAL_CODE) "
                                                "VALUES (?, ?, ?, ?, ?, 'S5063')");
            QSqlQuery detail = dm.main().prepare("INSERT INTO pap_tr (TRAN_NO, TR_NO, TR_CODE, TR_TYPE) VALUES (?, ?, ?, ?)");
            for (qint64 i = 0; i < visits; ++i) {
                // The prefix is not padded, so i = 301 gives "H1-00000301-abcdefghi".
                const QString trNo = QStringLiteral("H%1-%2-abcdefghi").arg(i % 300).arg(i, 8, 10, QChar(u'0'));
                visit.bindValue(0, trNo);
                visit.bindValue(1, idNo(i));
                visit.bindValue(2, QStringLiteral("ชื่อ%1").arg(i % 5000));
                visit.bindValue(3, QStringLiteral("สกุล%1").arg(i % 7000));
                visit.bindValue(4, QStringLiteral("20%1-%2-15 00:00:00").arg(5 + i % 5, 2, 10, QChar(u'0')).arg(1 + i % 12, 2, 10, QChar(u'0')));
                tavek::db::Database::run(visit);
                for (const char *type : {"SPECIMEN", "TREAT", "CTRL_CH"}) {
                    // Each detail's TRAN_NO is the visit number plus its type, which keeps the
                    // three rows of a visit distinct.
                    detail.bindValue(0, trNo + QLatin1String(type));
                    detail.bindValue(1, trNo);
                    detail.bindValue(2, QStringLiteral("01"));
                    detail.bindValue(3, QLatin1String(type));
                    tavek::db::Database::run(detail);
                }
            }
            tx.commit();
        }
        out << "filled " << visits << " visits and " << visits * 3 << " detail rows in " << fill.elapsed() << " ms\n";
        out.flush();

        // Quiet is handed to PapVisit for its messages.
        Quiet quiet;
        tavek::PapVisit visit(dm, quiet);
        countCommits(dm.main().handle());
        std::vector<double> adds, saves, wholes;
        int addCommits = 0, saveCommits = 0;
        const int made = 50;
        for (int i = 0; i < made; ++i) {
            QElapsedTimer whole;
            whole.start();
            // Reset before add so this figure counts only the commits the add made.
            g_commits = 0;
            visit.add();
            adds.push_back(whole.nsecsElapsed() / 1e6);
            addCommits += g_commits;
            for (const auto &[c, v] : std::initializer_list<std::pair<const char *, QVariant>>{
                     {"LAW_AREA_CODE", "500101"}, {"AREA_CODE", "500101"}, {"TITLE_CODE", "01"}, {"FIRST_NAME", "สมศรี"},
                     {"LAST_NAME", "ใจดี"}, {"BIRTH_YEAR", "2518"}, {"AGE", 35}, {"PATENT_CODE", "01"},
                     {"PERFORM_CODE", "N1"}, {"USER_UPDATE", "K1"}, {"LMP", "2010-02-20"}, {"LAB_SHORT", "C1"}}) {
                visit.set(QString::fromLatin1(c), v);
                // codeChanged follows each set, the way a field change reaches the visit from the
                // window.
                visit.codeChanged(QString::fromLatin1(c));
            }
            // Uses indexes past those of the filled visits for the new identity number.
            visit.set("ID_NO", idNo(visits + i));
            visit.identityExit();
            visit.tick("SPECIMEN", 0, true);
            QElapsedTimer t;
            t.start();
            g_commits = 0;
            const tavek::SaveOutcome outcome = visit.save();
            saves.push_back(t.nsecsElapsed() / 1e6);
            saveCommits += g_commits;
            // The whole time runs from before add to after save, so it includes the filling of the
            // fields.
            wholes.push_back(whole.nsecsElapsed() / 1e6);
            if (!outcome.saved)
                throw tavek::Error(outcome.refusal ? outcome.refusal->text : QStringLiteral("not saved"));
        }
        // Counts the detail rows of the last visit saved.
        out << "one visit with " << visit.detailSet("SPECIMEN")->rows.size() + visit.detailSet("TREAT")->rows.size()
                   + visit.detailSet("CTRL_CH")->rows.size()
            << " detail rows, made as a user does (median / worst):\n"
            << "  add:  " << median(adds) << " / " << worst(adds) << " ms, " << double(addCommits) / made << " durable commits\n"
            << "  save: " << median(saves) << " / " << worst(saves) << " ms, " << double(saveCommits) / made
            << " durable commits\n"
            << "  add + fill + save: " << median(wholes) << " / " << worst(wholes) << " ms\n";

        std::vector<double> opens;
        for (int i = 0; i < 10; ++i) {
            QElapsedTimer t;
            t.start();
            tavek::ui::Tfrpap window(dm);
            window.show();
            // Processing events once lets the shown window finish its queued work before the time
            // is taken.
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
