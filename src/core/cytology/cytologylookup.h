#pragma once
// The cytology look-up: the smears taken here with their readings, by smear
// and report dates, numbers, names, smear-taking unit, reading state, target
// ages and result, every condition a bound value; its rows with their computed
// texts and colours.

#include "core/pap/paplookup.h"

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

struct CytologyLookupConditions {
    using Reading = PapLookupConditions::Reading;
    using Target = PapLookupConditions::Target;
    using Result = PapLookupConditions::Result;

    QString unitCode;                     // HOSPITAL_CODE of the smear; empty for all
    QString firstName, lastName;          // prefixes
    QString papNo, cytoNo;                // prefixes
    QString trNo;                         // a smear's whole number (the cytology window's find)
    QDate from, to;                       // smear dates, both included
    bool allDates = false;                // its "ทุกวันที่"
    bool datesChosen = false;             // set by the user: they apply with a name or number too
    QDate reportFrom, reportTo;           // report dates, both included
    bool allReportDates = false;          // its "ทุกวันที่"
    bool reportDatesChosen = false;       // the same for the report dates
    Reading reading = Reading::All;
    Target target = Target::All;
    Result result = Result::All;

    // As in the Pap look-up: a smear without a reading has no result.
    void setReading(Reading chosen);
    // Whether each pair of dates narrows the search (db::dateRangeApplies).
    bool datesApply() const;
    bool reportDatesApply() const;
};

struct CytologyLookupRow {
    QString trNo, tranNo;
    QString fullCyto;   // "Ref.Cyto No"
    QString fullPap;    // "Ref.Pap No"
    QString fullName;
    QString ageDesc;
    QString reportDate; // "dd mmm eeee"
    QString result;
    QString obtainDate;
    QString hospitalName, labName;
    PapLookupRow::Colour colour = PapLookupRow::Colour::Default;
};

class CytologyLookup {
public:
    // The grid's columns, in order; a title click sorts by its column.
    enum class Column { RefCytoNo, RefPapNo, Name, Age, ReportDate, Result, ObtainDate, Unit, LabUnit, Count };

    static QStringList columnTitles();

    explicit CytologyLookup(Tdm &dm) : m_dm(dm) {}

    // The laboratory's worklist: every smear still unread, of any date (the four
    // dates today with both "ทุกวันที่" ticked).
    static CytologyLookupConditions opening(const QDate &today);
    // The find by a smear's number or by a first name: every date, read or not.
    static CytologyLookupConditions forSmear(const QString &trNo);
    static CytologyLookupConditions forFirstName(const QString &firstName);

    // Every row at once.
    std::vector<CytologyLookupRow> search(const CytologyLookupConditions &conditions, Column order = Column::RefCytoNo);
    // The statement of the rows, its count, and a row read from it.
    db::Statement statement(const CytologyLookupConditions &conditions, Column order = Column::RefCytoNo) const;
    db::Statement countStatement(const CytologyLookupConditions &conditions) const;
    static CytologyLookupRow rowOf(const QSqlRecord &record);

private:
    Tdm &m_dm;
};

} // namespace tavek
