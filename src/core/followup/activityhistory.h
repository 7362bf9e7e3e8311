#pragma once
// One woman's events from every table, joined by her identity number into one
// list in time order: Pap smears with their readings, VIA screenings,
// colposcopy visits, referrals and follow-ups with one row per treatment line.

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tavek::db {
class Database;
}

namespace tavek {

class Tdm;

// The woman an activity list shows.
struct ActivityWoman {
    QString idNo, titleCode, titleName, firstName, lastName;
    QString birthDay, birthMonth, birthYear, birthString;
    QString age; // years as text, empty without a birth year
    QString fullName() const;
    bool known() const { return !fullName().trimmed().isEmpty(); }
};

// Her identity: the first Pap visit of the number, else any other record that
// carries it (other Pap smears, VIA, colposcopy, follow-ups, the registers).
// The age counts from the birth year to `today`. Nothing for an empty number or
// a number no table knows.
std::optional<ActivityWoman> womanOfNumber(db::Database &db, const QString &idNo, const QDate &today);
// The woman copied into one pap_activity record.
std::optional<ActivityWoman> womanOfActivity(db::Database &db, const QString &trNo, const QDate &today);

struct HistoryRow {
    // As queried.
    QString trCode, trNo, titleName, titleCode, firstName, lastName, birthString, idNo;
    QString trDate, cate, cate100, cate200, cate220, cate300, hospitalCode, hospitalName;
    QString terminalHos, terminalHosName, refCytoNo, reasonName, icdName, resultName, trDate2;
    QString lineNo; // the treatment line of a follow-up row; a VIA row's first photograph; a read smear's number
    // Computed.
    QString fullName, trCodeName, det, det2, det3, det4, det5, imageFlag;
    QString details() const; // the non-empty lines stacked
    // Rows of a referral and of a follow-up treatment on light cyan, colposcopy
    // on light violet; invalid for the default.
    QColor background() const;
    // Rows that are the woman's referral and follow-up records ("R" and "F",
    // treated in a facility or by another method): edit, delete.
    bool isFollowUp() const;
};

enum class HistoryWording { Activity, HistoryWindow };

// Her events, latest first (then by kind). An empty number matches no other
// record: only `ownTrNo`, the record the list was opened from, is shown then.
// `kind` limits the list to one kind ("P", "V", ...); "P" takes the smears
// taken elsewhere ("P2") with the smears taken here.
std::vector<HistoryRow> activityHistory(Tdm &dm, const QString &idNo, const QString &ownTrNo = {},
                                        const QString &kind = {}, HistoryWording wording = HistoryWording::Activity);

// The statement of the list (for the query plan): each of its values is the
// number (or the record's number), then the kinds when one is given.
QString historySql(bool byNumber, const QString &kind);
// The kinds of events a kind asked for stands for.
QStringList historyKinds(const QString &kind);

// The kind's caption in the activity list.
QString historyKindName(const QString &trCode, const QString &cate);

} // namespace tavek
