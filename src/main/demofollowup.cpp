// Referrals, follow-ups and treatment lines of the demonstration register, made
// through the follow-up rules for the women with an abnormal reading: some
// referred and still open, some followed up with treatment here, some taken up
// by the receiving clinic and treated, a few of those closed.
#include "main/demo.h"

#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/error.h"
#include "core/followup/activityhistory.h"
#include "core/followup/followrecord.h"
#include "core/followup/receivinglist.h"

#include <QSqlQuery>

namespace tavek {

namespace {

struct Clinic : EntryServices {
    // Follow-up records take their time from this clock, which the loop moves to the referral day
    // and then to the day the referral is taken up.
    QDateTime clock;
    QDateTime now() const override { return clock; }
    void message(const QString &, const QString &, Colour) override {}
    bool ask(const QString &, const QString &, const QString &, const QString &) override { return true; }
    int duplicates(const QString &, QString *) override { return 2; }
};

// Returns the lowest code of the type, limited to the parent when one is given. A null parent
// makes the `? IS NULL` test true, so there is no filter. With no match, the result is an empty
// string.
QString firstCode(Tdm &dm, const char *type, const char *parent = nullptr)
{
    return dm.main()
        .scalar(QStringLiteral("SELECT ID_CODE FROM id_setup WHERE ID_TYPE = ? AND (? IS NULL OR ID_PARENT = ?) ORDER BY ID_CODE LIMIT 1"),
                {QLatin1String(type), parent ? QVariant(QLatin1String(parent)) : QVariant(), parent ? QVariant(QLatin1String(parent)) : QVariant()})
        .toString();
}

// Saves the record and throws Error with the refusal text when the save is refused.
void saveOrThrow(FollowRecord &record)
{
    const SaveOutcome outcome = record.save();
    if (!outcome.saved)
        throw Error(QStringLiteral("ข้อมูลตัวอย่างบันทึกไม่ได้: %1").arg(outcome.refusal ? outcome.refusal->text : QString()));
}

void addLine(FollowRecord &record, const QString &code, const QDate &day)
{
    // Writes the code and date onto the index addLine returns, so each call adds exactly one
    // treatment line.
    const int line = record.addLine(FollowRecord::Treatment);
    record.setLineCode(line, code);
    record.setLineDate(line, day);
}

} // namespace

// Reads the codes it needs, lists the women with an abnormal reading, and for each one either
// holds the referral back, follows her up here, or refers her elsewhere. Some referrals are then
// taken up, treated and closed on the receiving side. All saving goes through FollowRecord.
void addFollowUps(Tdm &dm, QTextStream &out)
{
    const QString unit = dm.values().org_code;
    const QString elsewhere =
        dm.main().scalar(QStringLiteral("SELECT CODE FROM id_hospital_local WHERE CODE <> ? ORDER BY CODE LIMIT 1"), {unit}).toString();
    // `second` is the fourth TREAT_FU code under parent 1 and is empty when there are fewer than
    // four. `clinic` may also be empty, since only the first three codes are checked.
    const QString reason = firstCode(dm, "REF_RS"), right = firstCode(dm, "PATENT"), treatment = firstCode(dm, "TREAT_FU", "1"),
                  second = dm.main()
                               .scalar(QStringLiteral("SELECT ID_CODE FROM id_setup WHERE ID_TYPE = 'TREAT_FU' AND ID_PARENT = '1' "
                                                      "ORDER BY ID_CODE LIMIT 1 OFFSET 3"))
                               .toString(),
                  clinic = dm.main().scalar(QStringLiteral("SELECT ID_DESC FROM id_setup WHERE ID_TYPE = 'Clinic' ORDER BY ID_CODE LIMIT 1")).toString();
    if (reason.isEmpty() || right.isEmpty() || treatment.isEmpty())
        throw Error(QStringLiteral("the code lists lack referral reasons, rights or treatments"));

    // The women with an abnormal reading, each once, by the day of the report.
    std::vector<std::pair<QString, QDate>> women;
    // One row per woman with her latest report date, ordered by that date and then by ID number.
    QSqlQuery q = dm.main().exec(QStringLiteral("SELECT t.ID_NO, MAX(l.REPORT_DATE) FROM pap_tran t JOIN pap_lab l ON l.TR_NO = t.TR_NO "
                                                "WHERE l.POS_NEG = '2' AND IFNULL(t.ID_NO, '') <> '' GROUP BY t.ID_NO ORDER BY 2, 1"));
    while (q.next())
        women.push_back({q.value(0).toString(), db::storedDate(q.value(1).toString())});

    Clinic screen;
    const QDate today = QDate::currentDate();
    int referred = 0, followed = 0, received = 0, closed = 0, waiting = 0;
    for (size_t i = 0; i < women.size(); ++i) {
        const auto &[idNo, reported] = women[i];
        // The earliest abnormal reading waits for its referral (the failsafe list shows it).
        if (i == 0 && women.size() > 1) {
            ++waiting;
            continue;
        }
        // Referral one week after the report, but not later than today.
        const QDate referDay = std::min(reported.addDays(7), today);
        screen.clock = QDateTime(referDay, QTime(10, 0));
        const auto woman = womanOfNumber(dm.main(), idNo, referDay);
        // A number with no woman on that day is skipped and counted nowhere.
        if (!woman)
            continue;
        FollowRecord sending(dm, screen, FollowRecord::Side::Sending);
        sending.startSending(*woman, activityHistory(dm, idNo));
        // A missing ICD code falls back to the lowest ICD code. codeChanged runs in either case.
        if (sending.text("ICD_CODE").isEmpty())
            sending.set("ICD_CODE", dm.main().scalar(QStringLiteral("SELECT ID_CODE FROM id_setup WHERE ID_TYPE = 'ICD' ORDER BY ID_CODE LIMIT 1")));
        sending.codeChanged("ICD_CODE");
        sending.set("FU_USER_UPDATE", "K01");
        sending.codeChanged("FU_USER_UPDATE");
        // From i = 1: i = 1, 4, 7 are followed up here; i = 3, 6 are referred and left open; i =
        // 2, 5, 8 are referred and taken up; and of those, i = 5, 11 are closed.
        if (i % 3 == 1 || elsewhere.isEmpty()) {
            // Followed up here: treated in this hospital.
            sending.chooseFollowType("F");
            sending.chooseHosFlag("H");
            sending.set("FU_HOSPITAL_CODE", unit);
            sending.codeChanged("FU_HOSPITAL_CODE");
            addLine(sending, treatment, referDay);
            // A second treatment line is added only for even i among those followed up here (4,
            // 10, …) and only when a fourth code exists.
            if (i % 2 == 0 && !second.isEmpty())
                addLine(sending, second, referDay);
            saveOrThrow(sending);
            ++followed;
            continue;
        }
        sending.set("REFER_HOSPITAL_CODE", elsewhere);
        sending.codeChanged("REFER_HOSPITAL_CODE");
        sending.setDate("REFER_DATE", referDay);
        sending.set("REASON_CODE", reason);
        sending.codeChanged("REASON_CODE");
        sending.set("PATENT_CODE", right);
        sending.codeChanged("PATENT_CODE");
        saveOrThrow(sending);
        ++referred;
        if (i % 3 == 0)
            continue; // still open: not yet taken up

        // Taken up by the receiving clinic and treated there.
        const QDate takenDay = std::min(referDay.addDays(5), today);
        screen.clock = QDateTime(takenDay, QTime(9, 30));
        FollowRecord receiving(dm, screen, FollowRecord::Side::Receiving);
        receiving.startReceived(clinic);
        // The referral is found by the TR_NO the sending save produced. If it is not found, the
        // woman stays counted as referred only.
        if (!receiving.takeReferral(sending.text("TR_NO")))
            continue;
        receiving.set("FU_USER_UPDATE", "K01");
        receiving.codeChanged("FU_USER_UPDATE");
        if (receiving.text("TITLE_CODE").isEmpty())
            receiving.set("TITLE_CODE", "01");
        // Without a birth year the received record is not saved.
        if (receiving.text("BIRTH_YEAR").isEmpty())
            continue;
        addLine(receiving, treatment, takenDay);
        saveOrThrow(receiving);
        ++received;
        // Only received referrals are closed, stamped with the receiving clock.
        if (i % 6 == 5) {
            closeVisit(dm.main(), receiving.text("TR_NO"), db::isoDateTime(screen.clock));
            ++closed;
        }
    }
    out << "Added " << referred << " referrals, " << followed << " follow-ups treated here and " << received
        << " received referrals (" << closed << " closed); " << waiting << " abnormal readings wait for their referral"
        << Qt::endl;
}

} // namespace tavek
