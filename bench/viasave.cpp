// The VIA screening entry on a large register: bench_viasave [SCREENINGS]
//   - fills via_tran with SCREENINGS screenings (default 1,000,000) and one row per
//     problem code each, and the local register with the women of the new ones
//   - 50 new screenings as a user makes them (add, her identity left, the
//     examination chosen, save): median and worst time of the add, of the save
//     and of the whole, and the durable commits of each
//   - opens the window 10 times: median time from creation to a shown, ready window

#include "registeredfolder.h"
#include "core/app/datamod.h"
#include "core/via/viascreening.h"
#include "entrybench.h"
#include "ui/via/fvia.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

using namespace bench;
using Box = tavek::ViaScreening::Box;

int main(int argc, char *argv[])
{
    // Set before QApplication is built, so the window can be shown without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    // An unparsable argument gives 0 screenings.
    const qint64 screenings = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1000000;
    QTemporaryDir dir;
    try {
        const auto unit = bench::registeredUnit(dir.path());
        tavek::Tdm &dm = *unit;
        // The codes N1 and K1 are the PERFORM_CODE and USER_UPDATE chosen for each new screening
        // below.
        dm.ExecSql("INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC, ID_PARENT, ID_NO) VALUES "
                   "('PER_CODE', 'N1', 'พยาบาล', '1', '3500100012345'), ('KEYIN', 'K1', 'ผู้บันทึก', NULL, '3500100012346')");
        // The number of VIA_P problem codes. Each filled screening gets one via_tr row per code.
        const int problems = dm.main().scalar("SELECT COUNT(*) FROM id_pap WHERE ID_TYPE = 'VIA_P'").toInt();
        QElapsedTimer fill;
        fill.start();
        {
            tavek::db::Transaction tx(dm.main());
            QSqlQuery screening = dm.main().prepare("INSERT INTO via_tran (TR_NO, ID_NO, FIRST_NAME, LAST_NAME, TR_DATE, HOSPITAL_CODE, "
                                                    "VIA_RESULT, CRYO_DATE) VALUES (?, ?, ?, ?, ?, 'S5063', ?, ?)");
            QSqlQuery problem = dm.main().prepare("INSERT INTO via_tr (TRAN_NO, TR_NO, TR_CODE, TR_TYPE) VALUES (?, ?, ?, 'VIA_P')");
            for (qint64 i = 0; i < screenings; ++i) {
                // i = 1234 gives "H34-00001234-abcdefghi", because 1234 % 300 is 34.
                const QString trNo = QStringLiteral("H%1-%2-abcdefghi").arg(i % 300).arg(i, 8, 10, QChar(u'0'));
                // The year runs from 2005 to 2009 and the month from 1 to 12, always on the 15th:
                // i = 7 gives "2007-08-15 00:00:00".
                const QString day = QStringLiteral("20%1-%2-15 00:00:00").arg(5 + i % 5, 2, 10, QChar(u'0')).arg(1 + i % 12, 2, 10, QChar(u'0'));
                screening.bindValue(0, trNo);
                screening.bindValue(1, idNo(i));
                screening.bindValue(2, QStringLiteral("ชื่อ%1").arg(i % 5000));
                screening.bindValue(3, QStringLiteral("สกุล%1").arg(i % 7000));
                screening.bindValue(4, day);
                // Rows with i % 10 == 3 get result "2" and a CRYO_DATE equal to their day; all
                // others get null.
                screening.bindValue(5, i % 10 == 3 ? QStringLiteral("2") : QStringLiteral("1"));
                screening.bindValue(6, i % 10 == 3 ? QVariant(day) : QVariant());
                tavek::db::Database::run(screening);
                for (int p = 0; p < problems; ++p) {
                    // TRAN_NO is trNo plus the problem index, and TR_CODE is "0" followed by p +
                    // 1.
                    problem.bindValue(0, trNo + QString::number(p));
                    problem.bindValue(1, trNo);
                    problem.bindValue(2, QStringLiteral("0%1").arg(p + 1));
                    tavek::db::Database::run(problem);
                }
            }
            tx.commit();
        }
        out << "filled " << screenings << " screenings and " << screenings * problems << " problem rows in " << fill.elapsed() << " ms\n";
        out.flush();

        Quiet quiet;
        tavek::ViaScreening via(dm, quiet);
        // g_commits is zeroed before add and before save and read after each, so the averages
        // printed are per step.
        countCommits(dm.main().handle());
        std::vector<double> adds, saves, wholes;
        int addCommits = 0, saveCommits = 0;
        const int made = 50;
        for (int i = 0; i < made; ++i) {
            // Half of them women screened before: their duplicate check and status run.
            const QString woman = idNo(i % 2 ? i : screenings + i);
            QElapsedTimer whole;
            whole.start();
            g_commits = 0;
            via.add();
            // The whole timer keeps running through identity, fill and save, so the add time is
            // read from it here.
            adds.push_back(whole.nsecsElapsed() / 1e6);
            addCommits += g_commits;
            via.set("ID_NO", woman);
            via.identityExit();
            for (const auto &[c, v] : std::initializer_list<std::pair<const char *, QVariant>>{
                     {"TITLE_CODE", "01"}, {"FIRST_NAME", "สมศรี"}, {"LAST_NAME", "ใจดี"}, {"BIRTH_YEAR", "2518"}, {"AGE", 35},
                     {"PATENT_CODE", "01"}, {"PERFORM_CODE", "N1"}, {"USER_UPDATE", "K1"}}) {
                via.set(QString::fromLatin1(c), v);
                // codeChanged follows each set, as it does when a user picks a code.
                via.codeChanged(QString::fromLatin1(c));
            }
            for (Box box : {Box::Pv, Box::DbtCancer, Box::Scj, Box::Result})
                via.setBoxText(box, tavek::ViaScreening::boxItems(box)[0]);
            via.tick("VIA_P", 0, true);
            QElapsedTimer t;
            t.start();
            g_commits = 0;
            const tavek::SaveOutcome outcome = via.save();
            saves.push_back(t.nsecsElapsed() / 1e6);
            saveCommits += g_commits;
            wholes.push_back(whole.nsecsElapsed() / 1e6);
            // A refused save throws with the refusal text, after its times are already recorded.
            if (!outcome.saved)
                throw tavek::Error(outcome.refusal ? outcome.refusal->text : QStringLiteral("not saved"));
        }
        // The problem-row count is taken from the last screening made.
        out << "one screening with " << via.detailSet("VIA_P")->rows.size() << " problem rows, made as a user does (median / worst):\n"
            << "  add:  " << median(adds) << " / " << worst(adds) << " ms, " << double(addCommits) / made << " durable commits\n"
            << "  save: " << median(saves) << " / " << worst(saves) << " ms, " << double(saveCommits) / made << " durable commits\n"
            << "  add + identity + fill + save: " << median(wholes) << " / " << worst(wholes) << " ms\n";

        std::vector<double> opens;
        for (int i = 0; i < 10; ++i) {
            QElapsedTimer t;
            t.start();
            // Each window is created, shown, given one event pass and destroyed at the end of the
            // iteration, so every open starts fresh.
            tavek::ui::Tfrvia window(dm);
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
