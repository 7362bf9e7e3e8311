// Cytology readings of the demonstration register's smears, made through the
// reading's rules: most negative, some ASC-US or LSIL, few HSIL or worse, some
// unsatisfactory, the latest smears not yet read.
#include "main/demo.h"

#include "core/app/datamod.h"
#include "core/cytology/cytologyreading.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/error.h"

namespace tavek {

namespace {

// The laboratory at work: questions answered yes, nothing printed.
struct Laboratory : EntryServices {
    QDateTime clock;
    // Readings take their time from this clock, which is set to each smear's report day before the
    // smear is taken.
    QDateTime now() const override { return clock; }
    void message(const QString &, const QString &, Colour) override {}
    bool ask(const QString &, const QString &, const QString &, const QString &) override { return true; }
    int duplicates(const QString &, QString *) override { return 2; }
};

using Box = CytologyReading::Box;

// The finding of the n-th smear read (empty: negative; "030": unsatisfactory).
const char *findingOf(int n)
{
    // Cycles through 40 readings. Of each 40, two are unsatisfactory, four are 211, and one each
    // is 221, 222 and 231. The 40th alternates between 232 and 263: n = 39 gives 232, n = 79 gives
    // 263, n = 119 gives 232. The other 31 are negative.
    switch (n % 40) {
    case 0: case 20: return "030";
    case 1: case 11: case 21: case 31: return "211";
    case 5: return "221";
    case 25: return "222";
    case 35: return "231";
    case 39: return n % 80 == 39 ? "232" : "263";
    default: return "";
    }
}

} // namespace

// Adds the laboratory staff codes, then walks every smear from the oldest. It skips the ones lost
// or not yet due, fills and saves each remaining reading, and prints the counts.
void addCytologyReadings(Tdm &dm, QTextStream &out)
{
    {
        // The staff codes are committed before reloadLookups(), so that L01–L03 can be found when
        // the readings look them up. The NOT EXISTS keeps reruns from adding them twice.
        db::Transaction tx(dm.main());
        dm.ExecSql(QStringLiteral(
            "INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC, ID_PARENT, ID_NO, ID_LOCK) SELECT * FROM (VALUES "
            "('LAB_CODE', 'L01', 'ศรีสุดา ส่องกล้อง', '5', '3500100045677', '1'), "
            "('LAB_CODE', 'L02', 'ปรีชา เซลล์ดี', '5', '3500100056781', '2'), "
            "('LAB_CODE', 'L03', 'นพ.วิชัย พยาธิกุล', '1', '3500100067895', '3')) AS v "
            "WHERE NOT EXISTS (SELECT 1 FROM id_setup s WHERE s.ID_TYPE = v.column1 AND s.ID_CODE = v.column2)"));
        tx.commit();
    }
    dm.reloadLookups();

    std::vector<std::pair<QString, QDate>> smears;
    // Ordered by date taken and then by number, so the reading counter follows the smears' age.
    QSqlQuery q = dm.main().exec(QStringLiteral("SELECT TR_NO, OBTAIN_DATE FROM pap_tran ORDER BY OBTAIN_DATE, TR_NO"));
    while (q.next())
        smears.push_back({q.value(0).toString(), db::storedDate(q.value(1).toString())});
    Laboratory lab;
    CytologyReading reading(dm, lab);
    const QDate today = QDate::currentDate();
    int read = 0, abnormal = 0, unsatisfactory = 0;
    for (size_t i = 0; i < smears.size(); ++i) {
        const auto &[trNo, obtained] = smears[i];
        // Received 1–3 days after the smear was taken, reported 1–4 days after that. For i = 5,
        // received is 3 days later and reported 2 days after that, 5 days after the smear.
        const QDate received = obtained.addDays(1 + int(i % 3));
        const QDate reported = received.addDays(1 + int(i % 4));
        // Every twelfth smear (i = 11, 23, …) and every smear whose report day is after today get
        // no reading.
        if (i % 12 == 11 || reported > today)
            continue; // lost on the way, or not read yet
        lab.clock = QDateTime(reported, QTime(13, 30));
        // Only smears that open as a new reading go on; smears that already have a reading are
        // left as they are.
        if (!reading.takeSmear(trNo) || reading.state() != EditState::Insert)
            continue;
        // CYTO_NO and the finding both follow `read`, the count of saved readings, not the smear
        // index, so the numbers have no gaps.
        reading.set("CYTO_NO", QString::number(5301 + read));
        reading.setDate("RECEIVE_DATE", received);
        reading.setDate("REPORT_DATE", reported);
        const QString finding = QString::fromLatin1(findingOf(read));
        // leaveBox runs the box's leaving handling after the text is set, as when the user moves
        // on.
        const auto choose = [&reading](Box box, int item) {
            reading.setBoxText(box, CytologyReading::boxItems(box).at(item));
            reading.leaveBox(box);
        };
        const auto tick = [&reading](const QString &type, const QString &code) {
            const auto &rows = reading.detailSet(type)->rows;
            for (size_t r = 0; r < rows.size(); ++r)
                if (rows[r].code == code)
                    reading.tick(type, int(r), true);
        };
        QString recommend;
        // Unsatisfactory smears set adequacy item 1, alternate the reject reason by parity, and
        // are given recommendation 16.
        if (finding == QLatin1String("030")) {
            choose(Box::Adequacy, 1);
            choose(Box::Reject, read % 2);
            recommend = QStringLiteral("16");
            ++unsatisfactory;
        } else {
            choose(Box::Adequacy, 0);
            // Every fifth reading takes presence item 1.
            choose(Box::Presence, read % 5 == 4 ? 1 : 0);
            if (read % 7 == 3)
                tick(CytologyReading::kFindings, QStringLiteral("102"));
            if (read % 9 == 4)
                tick(CytologyReading::kFindings, QStringLiteral("121"));
            if (finding.isEmpty()) {
                // Negative readings with finding 102 ticked (the same read % 7 == 3 test) get 15,
                // the others get 14.
                recommend = read % 7 == 3 ? QStringLiteral("15") : QStringLiteral("14");
            } else {
                choose(Box::PosNeg, 1);
                tick(CytologyReading::kFindings, finding);
                reading.summarise();
                reading.recommendByGuideline();
                reading.set("PATHO_CODE", "L03");
                reading.codeChanged("PATHO_CODE");
                ++abnormal;
            }
        }
        if (!recommend.isEmpty()) {
            reading.set("RECOMMEND", recommend);
            reading.codeChanged("RECOMMEND");
        }
        // The same three staff codes are set and change-handled on every reading.
        for (const auto &[column, code] : {std::pair{"SCREENER_CODE", "L01"}, std::pair{"CYTO_CODE", "L02"}, std::pair{"LAB_USER_UPDATE", "K01"}}) {
            reading.set(QString::fromLatin1(column), QString::fromLatin1(code));
            reading.codeChanged(QString::fromLatin1(column));
        }
        const SaveOutcome outcome = reading.save();
        if (!outcome.saved)
            throw Error(QStringLiteral("ผลการอ่านตัวอย่างบันทึกไม่ได้: %1").arg(outcome.refusal ? outcome.refusal->text : QString()));
        // `read` grows only after a successful save, because a refusal has already thrown.
        ++read;
    }
    out << read << " cytology readings of " << smears.size() << " smears (" << abnormal << " abnormal, " << unsatisfactory
        << " unsatisfactory)" << Qt::endl;
}

} // namespace tavek
