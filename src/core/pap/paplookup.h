#pragma once
// The Pap look-up: a search over the smears taken here with their cytology
// readings, by number, names, smear dates, units, reading state, target ages and
// result, every condition a bound value; its rows with their computed texts and
// colours.

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

class QSqlRecord;

namespace tavek {

class Tdm;
namespace db {
class Database;
struct Statement;
}

// The column FINDINGS of a smear's look-up row: the chosen category-2 findings of
// its reading, one a line (shared by the Pap and cytology look-ups).
QString papFindingsColumn();

struct PapLookupConditions {
    // "การออกผลเซลล์วิทยา", "กลุ่มเป้าหมาย", "ผลการอ่านเซลล์วิทยา": each starts at its first item.
    enum class Reading { All, Reported, NotReported };
    enum class Target { All, TargetOnly };
    enum class Result { All, Normal, Abnormal };

    QString papNo, firstName, lastName; // prefixes
    QDate from, to;                     // smear dates, both included
    bool allDates = false;              // "ทุกวันที่"
    bool datesChosen = false;           // set by the user: they apply with a name or number too
    QString subUnit;                    // UNIT_NAME as stored; empty for "<ทั้งหมด>"
    QString unitCode;                   // HOSPITAL_CODE; empty for "<ทั้งหมด>"
    Reading reading = Reading::All;
    Target target = Target::All;
    Result result = Result::All;

    // Choosing "เฉพาะที่ยังไม่ออกผล" puts the result choice back to "ทั้งหมด":
    // a smear without a reading has no result.
    void setReading(Reading chosen);
    // Whether the dates narrow the search (db::dateRangeApplies).
    bool datesApply() const;
};

struct PapLookupRow {
    enum class Colour { Default, Maroon, Red, Blue };
    QString trNo, idNo;
    QString fullPap;    // "Ref.Pap No"
    QString papNo;
    QString fullName;
    QString isPop;      // "Pop" for a woman of the local register
    QString ageDesc;
    QString obtainDate; // "dd mmm eeee"
    QString changwat;
    QString unitName, hospitalName;
    QString reportDate;
    QString labName;
    QString result;
    Colour colour = Colour::Default;
};

// The smears with their readings ("FROM ... WHERE " and `where` with the
// reading's state and result, fixed texts) of the Pap and cytology look-ups.
// The join is inner when the conditions (or `readingNeeded`, a condition of
// the caller's on the reading) leave no smear without a reading — the same
// rows —, so that the reading's indexes may lead.
QString smearsWithReadings(QString where, PapLookupConditions::Reading reading, PapLookupConditions::Result result,
                           bool readingNeeded);
// Its two halves: the reading's state and result added to `where`, true when
// they leave no smear without a reading; and "FROM ... WHERE " joined so.
bool addReadingConditions(QString &where, PapLookupConditions::Reading reading, PapLookupConditions::Result result);
QString smearsJoinedToReadings(const QString &where, bool innerJoin);

// The statement of a smear look-up: `columns` (of pap_tran and pap_lab, the
// computed ones among them) of the smears of `fromWhere` (smearsWithReadings)
// in `order`. Only the smears' keys are sorted; the columns are made for the
// rows read, as the grid reaches them.
QString sortedSmears(const QString &columns, const QString &fromWhere, const QString &order);
// The same from the smears' sorted keys: a whole SELECT of SMEAR_ROW and
// READING_ROW (db::rowKey of pap_tran and pap_lab) in the list's order; or,
// without `keysHoldReading`, of SMEAR_ROW alone, each smear's reading joined
// by its number.
QString sortedSmearsOf(const QString &columns, const QString &sortedKeys, bool keysHoldReading = true);

// The smears' Thai name order (the stored key, then the smear number) for the
// search `fromWhere` with its `values`. A search that finds many smears reads
// the name index in its order, its first screen before the last smear is
// found; the few smears of a narrow search (a day, a prefix) are found by
// their own index and sorted, where the name index would pass over most of the
// register to find them.
QString smearsByName(db::Database &db, const QString &fromWhere, const QVariantList &values);

class PapLookup {
public:
    // The grid's columns, in order; a title click sorts by its column.
    enum class Column { RefPapNo, PapNo, Name, Pop, Age, ObtainDate, Address, SubUnit, Unit, ReportDate, LabUnit, Result, Count };

    static QStringList columnTitles();
    static const QStringList &readingItems();
    static const QStringList &targetItems();
    static const QStringList &resultItems();

    explicit PapLookup(Tdm &dm) : m_dm(dm) {}

    // Both dates today, the local unit preset, every choice at its first item.
    PapLookupConditions opening(const QDate &today) const;
    // The activity window's preset: a Pap number, every date, reported and abnormal.
    PapLookupConditions abnormalReadingsOf(const QString &papNo) const;

    // Every row at once.
    std::vector<PapLookupRow> search(const PapLookupConditions &conditions, Column order = Column::RefPapNo);
    // The statement of the rows, its count, and a row read from it.
    db::Statement statement(const PapLookupConditions &conditions, Column order = Column::RefPapNo) const;
    db::Statement countStatement(const PapLookupConditions &conditions) const;
    PapLookupRow rowOf(const QSqlRecord &record) const;

    // The colour of a row from its reading.
    static PapLookupRow::Colour colourOf(const QString &adequacy, bool cate100, bool cate200, bool cate220, bool cate300);
    static QColor colour(PapLookupRow::Colour colour);
    // The reading's text: "Negative for Intraepithelial Lesion or Malignancy", the
    // separators of the other categories, then " : " and the ticked findings.
    static QString resultText(bool cate100, bool cate200, bool cate220, bool cate300, const QStringList &findings);

private:
    Tdm &m_dm;
};

} // namespace tavek
