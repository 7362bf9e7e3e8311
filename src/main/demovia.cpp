// VIA screenings of the demonstration register, made through the screening's rules.
#include "main/demo.h"

#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/error.h"
#include "core/via/viascreening.h"

namespace tavek {

namespace {

// A nurse at the VIA clinic: every question answered yes, every duplicate not one.
struct ViaClinic : EntryServices {
    // The time the screening reads as now. It is set before each add, so each woman's record gets
    // its own date and time.
    QDateTime clock;
    QDateTime now() const override { return clock; }
    void message(const QString &, const QString &, Colour) override {}
    bool ask(const QString &, const QString &, const QString &, const QString &) override { return true; }
    int duplicates(const QString &, QString *) override { return 2; }
};

using Box = ViaScreening::Box;

} // namespace

void addViaScreenings(Tdm &dm, QTextStream &out)
{
    QStringList women;
    // The 24 most recently added living women of the unit's hospital code. Fewer women give fewer
    // screenings.
    QSqlQuery q = dm.main().exec(QStringLiteral("SELECT ID_NO FROM pop_tran WHERE DEAD_FLAG IS NULL AND HOSPITAL_CODE = ? "
                                                "ORDER BY rowid DESC LIMIT 24"),
                                 {dm.values().org_code});
    while (q.next())
        women << q.value(0).toString();
    ViaClinic clinic;
    ViaScreening via(dm, clinic);
    const QDate today = QDate::currentDate();
    // item is an index into the box's own list, so it must be below that list's length.
    const auto choose = [&via](Box box, int item) { via.setBoxText(box, ViaScreening::boxItems(box)[item]); };
    int positive = 0, referred = 0;
    for (int i = 0; i < women.size(); ++i) {
        // i = 0 gives yesterday at 13:10 and i = 2 gives nine days ago at 13:12. With at most 24
        // women, the minute stays at or below 33.
        clinic.clock = QDateTime(today.addDays(-4 * i - 1), QTime(13, 10 + i));
        via.add();
        // Padded to three digits: i = 0 gives V001 and i = 23 gives V024.
        via.set("VIA_NO", QStringLiteral("V%1").arg(i + 1, 3, 10, QChar(u'0')));
        via.pickWoman(women[i]);
        // Each code is followed by codeChanged, so the screening reacts as it would to a typed
        // code.
        for (const auto &[column, value] : {std::pair{"PERFORM_CODE", "N01"}, std::pair{"USER_UPDATE", "K01"}}) {
            via.set(column, value);
            via.codeChanged(column);
        }
        // Item 1 for i = 3, 10 and 17.
        choose(Box::Pv, i % 7 == 3 ? 1 : 0);
        const bool suspicious = i % 11 == 5;
        // Suspicious for i = 5 and 16.
        choose(Box::DbtCancer, suspicious ? 1 : 0);
        const bool junctionHidden = i % 9 == 8;
        // A hidden junction, i = 8 or 17, takes item 2, gets no result and gets PapCont item 1
        // instead.
        choose(Box::Scj, junctionHidden ? 2 : 0);
        // One in four positive: cryotherapy at once, postponed or refused in turn.
        const bool isPositive = !junctionHidden && i % 4 == 2;
        if (!junctionHidden)
            choose(Box::Result, isPositive ? 1 : 0);
        if (junctionHidden)
            choose(Box::PapCont, 1);
        if (isPositive) {
            ++positive;
            choose(Box::Lesion, 0);
            // The positives are i = 2, 6, 10, 14, 18 and 22, which give cryo items 0, 1, 2, 0, 1
            // and 2.
            const int cryo = (i / 4) % 3;
            choose(Box::Cryo, cryo);
            if (cryo == 1)
                via.setDate("APPOINT_CRYO_DATE", clinic.clock.date().addDays(14));
        }
        if (suspicious) {
            ++referred;
            via.set("REFER_TO_HOS", "S5063");
            via.codeChanged("REFER_TO_HOS");
            via.setDate("REFER_TO_HOS_DATE", clinic.clock.date().addDays(1));
        }
        // The first screening that does not save throws and ends the loop; the text is empty when
        // no refusal is given.
        const SaveOutcome outcome = via.save();
        if (!outcome.saved)
            throw Error(QStringLiteral("ข้อมูลตัวอย่าง VIA บันทึกไม่ได้: %1").arg(outcome.refusal ? outcome.refusal->text : QString()));
    }
    out << "and " << women.size() << " VIA screenings (" << positive << " positive, " << referred << " referred)" << Qt::endl;
}

} // namespace tavek
