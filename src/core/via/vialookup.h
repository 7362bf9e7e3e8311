#pragma once
// The VIA look-up: screenings by date of service, document number and name
// prefixes, every condition a bound value; its rows with the texts of the grid.

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

class QSqlRecord;

namespace tavek {
namespace db {
struct Statement;
}

class Tdm;

struct ViaLookupConditions {
    QDate from, to;        // dates of service, both included
    bool allDates = false; // "ทุกวันที่"
    bool datesChosen = false; // set by the user: they apply with a name or number too
    QString viaNo;         // the document number, whole
    QString firstName, lastName; // prefixes

    // Whether the dates narrow the search (db::dateRangeApplies).
    bool datesApply() const;
};

struct ViaLookupRow {
    QString trNo, idNo;
    QString viaNo;
    QString fullName;
    QString age;
    QString trDate;   // "dd mmm eeee"
    QString changwat; // the province of her address
    QString status;   // VIA_STATUS_NAME
    QString result;   // the description of VIA_RESULT
    QString summary;  // via_sum_det
};

class ViaLookup {
public:
    static QStringList columnTitles();
    // The summary as the grid shows it: the first, then each further one after " , ".
    static QString summaryText(const QString &first, const QString &second, const QString &third);

    explicit ViaLookup(Tdm &dm) : m_dm(dm) {}

    // Both dates today, the texts empty.
    static ViaLookupConditions opening(const QDate &today);
    // By date of service, then number: every row at once.
    std::vector<ViaLookupRow> search(const ViaLookupConditions &conditions);
    // The statement of the rows, its count, and a row read from it.
    db::Statement statement(const ViaLookupConditions &conditions) const;
    db::Statement countStatement(const ViaLookupConditions &conditions) const;
    ViaLookupRow rowOf(const QSqlRecord &record) const;

private:
    Tdm &m_dm;
};

} // namespace tavek
