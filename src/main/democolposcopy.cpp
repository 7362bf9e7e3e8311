// Colposcopy visits of the demonstration register, made through the visit's rules:
// women whose smears were sent on, each with an abnormal cytology part.
#include "main/demo.h"

#include "core/db/dates.h"
#include "core/app/datamod.h"
#include "core/colposcopy/colposcopyvisit.h"
#include "core/db/database.h"
#include "core/error.h"

namespace tavek {

namespace {

// A doctor at the colposcopy clinic: every question answered yes, every duplicate not one.
struct ColposcopyClinic : EntryServices {
    // now() hands back this clock, so each visit is stamped with the simulated day and time set in
    // the loop, not with the real time.
    QDateTime clock;
    QDateTime now() const override { return clock; }
    void message(const QString &, const QString &, Colour) override {}
    bool ask(const QString &, const QString &, const QString &, const QString &) override { return true; }
    int duplicates(const QString &, QString *) override { return 2; }
};

using Box = ColposcopyVisit::Box;
using Group = ColposcopyVisit::CytologyGroup;

} // namespace

// Seeds the lookup codes the visits use, picks the women, then for each one fills a visit field by
// field as a user would, saves it, and throws Error at the first refusal. Visits saved before that
// refusal stay saved.
void addColposcopyVisits(Tdm &dm, QTextStream &out)
{
    // Each row goes in only when its (ID_TYPE, ID_CODE) pair is absent, so running the demo again
    // adds no duplicates. DR01, H01, H02 and I01 are the codes used by code() and takeTemplate()
    // below.
    dm.main().exec(QStringLiteral(
        "INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC, ID_NO, TEMPLATE) SELECT * FROM (VALUES "
        "('DOC_CODE', 'DR01', 'พญ.วิไล ส่องกล้อง', '3500100012399', NULL), "
        "('COL_HIS_B', 'H01', 'CIN II', NULL, 'CIN II, margins free'), "
        "('COL_HIS_B', 'H02', 'CIN I', NULL, 'CIN I with koilocytosis'), "
        "('COL_IMP_B', 'I01', 'Low grade', NULL, 'Acetowhite lesion at the transformation zone, low grade')) AS v "
        "WHERE NOT EXISTS (SELECT 1 FROM id_setup s WHERE s.ID_TYPE = v.column1 AND s.ID_CODE = v.column2)"));
    // Every fourth woman with a Pap smear here: those a referral would bring.
    std::vector<std::pair<QString, QDate>> women;
    // One row per woman, latest smear first. With ten women, indices 1, 5 and 9 pass the test, so
    // three visits are made.
    QSqlQuery q = dm.main().exec(QStringLiteral("SELECT ID_NO, MAX(OBTAIN_DATE) FROM pap_tran GROUP BY ID_NO ORDER BY MAX(OBTAIN_DATE) DESC"));
    for (int i = 0; q.next(); ++i)
        if (i % 4 == 1)
            women.emplace_back(q.value(0).toString(), db::storedDate(q.value(1).toString()));
    ColposcopyClinic clinic;
    ColposcopyVisit visit(dm, clinic);
    // Picks the item-th entry of the box's own item list and puts it in as the box text.
    const auto choose = [&visit](Box box, int item) { visit.setBoxText(box, ColposcopyVisit::boxItems(box)[item]); };
    // Setting a code and then calling codeChanged lets the visit run the same handling for that
    // column as after a typed entry.
    const auto code = [&visit](const char *column, const QString &value) {
        visit.set(column, value);
        visit.codeChanged(column);
    };
    // The reason codes repeat in turn: visit 0 gets 221, visit 1 gets 231, and visit 4 gets 221
    // again.
    const char *reasons[] = {"221", "231", "211", "232"};
    int saved = 0;
    for (size_t i = 0; i < women.size(); ++i) {
        // Three weeks after her smear, never in the future.
        const QDate day = std::min(women[i].second.addDays(21), QDate::currentDate());
        // The clock is moved before add(), so the new visit is stamped with this day at 10:30.
        clinic.clock = QDateTime(day, QTime(10, 30));
        // add() opens a blank visit; pickWoman must follow it so that the fields below belong to
        // her.
        visit.add();
        visit.pickWoman(women[i].first);
        // HN numbers run from HN5300 with the visit index, so no two visits of one run share one.
        visit.set("HN_NO", QStringLiteral("HN%1").arg(5300 + i));
        code("DOCTOR_CODE", QStringLiteral("DR01"));
        code("ICD_CODE", QString::fromLatin1(reasons[i % 4]));
        // The last menstrual period falls 10 + i days before the visit; for i = 2 that is 12 days
        // before.
        visit.setDate("LMP", day.addDays(-10 - int(i)));
        // Odd visits are the high-grade cases and take the 08/1/H01/04/07/03 set of codes; even
        // visits take the low-grade set.
        const bool high = i % 2 == 1;
        code("COL_ADEQ", QStringLiteral("01"));
        code("COL_IMP", high ? QStringLiteral("08") : QStringLiteral("07"));
        code("COL_MARGIN", high ? QStringLiteral("1") : QStringLiteral("0"));
        code("COL_COLOR", QStringLiteral("1"));
        code("COL_VESSEL", QStringLiteral("0"));
        code("COL_IODINE", QString());
        code("COL_LESION", QString::number(i % 3));
        code("COL_SURFACE", QStringLiteral("0"));
        visit.takeTemplate("HIS_FIND", high ? QStringLiteral("H01") : QStringLiteral("H02"));
        visit.takeTemplate("PROC_IMP", QStringLiteral("I01"));
        code("PROC_PATHO", high ? QStringLiteral("04") : QStringLiteral("03"));
        code("RECOM_CODE", high ? QStringLiteral("07") : QStringLiteral("04"));
        code("TREAT", high ? QStringLiteral("03") : QStringLiteral("01"));
        // For procedure 04 and then 05, every PROC row with that code is ticked. A code with no
        // row ticks nothing.
        for (const char *procedure : {"04", "05"})
            for (int r = 0; r < int(visit.detailSet("PROC")->rows.size()); ++r)
                if (visit.detailSet("PROC")->rows[size_t(r)].code == QLatin1String(procedure))
                    visit.tick("PROC", r, true);
        visit.addPlanRow();
        // Row 0 is the single plan row just added: two weeks for high-grade visits, six months for
        // the others.
        visit.setPlanRow(0, high ? QStringLiteral("005") : QStringLiteral("012"), high ? QStringLiteral("2 สัปดาห์") : QStringLiteral("6 เดือน"));
        // Visits 0, 3, 6 and so on also get one family-history row.
        if (i % 3 == 0) {
            visit.addFamilyRow();
            visit.setFamilyRow(0, QStringLiteral("มารดา"), QStringLiteral("มะเร็งปากมดลูก"));
        }
        // The smear she was sent with, read abnormal.
        choose(Box::Cytology, 1);
        choose(Box::PosNeg, 1);
        const std::vector<int> squamous = visit.groupRows(Group::Squamous);
        visit.tickItem(squamous.at(high ? 4 : 2), true);
        visit.showCytology();
        // A refusal ends the whole demo with Error, carrying the refusal text when there is one.
        const SaveOutcome outcome = visit.save();
        if (!outcome.saved)
            throw Error(QStringLiteral("ข้อมูลตัวอย่าง Colposcopy บันทึกไม่ได้: %1").arg(outcome.refusal ? outcome.refusal->text : QString()));
        ++saved;
    }
    out << "and " << saved << " colposcopy visits" << Qt::endl;
}

} // namespace tavek
