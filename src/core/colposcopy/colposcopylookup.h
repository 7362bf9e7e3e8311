#pragma once
// The look-up of colposcopy visits: dates, names, numbers, clinic, unit and
// physician, every condition a bound value; its rows with the texts of the grid.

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

struct ColposcopyLookupConditions {
    QDate from, to;        // visit dates, both included
    bool allDates = false; // "ทุกวันที่"
    bool datesChosen = false; // set by the user: they apply with a name or number too
    QString firstName, lastName; // prefixes
    QString idNo, hnNo, unitName, hospitalCode, doctorCode; // whole values
    enum class Order { Name, Date, Doctor, Number };
    Order order = Order::Name;

    // Whether the dates narrow the search (db::dateRangeApplies).
    bool datesApply() const;
};

struct ColposcopyLookupRow {
    QString trNo, idNo;
    QString fullName;
    QString visitDate; // "dd mmm eeee"
    QString age;       // "Y Y M M D D" as age_str
    QString doctorName, icdName;
    QString hisFind;
    QString procedures; // the ticked procedures, joined by ", "
};

class ColposcopyLookup {
public:
    static QStringList columnTitles();
    // "35 Y 2 M 10 D"; an unknown part as 0.
    static QString ageText(const QVariant &years, const QVariant &months, const QVariant &days);

    explicit ColposcopyLookup(Tdm &dm) : m_dm(dm) {}

    // Both dates today, the texts empty.
    static ColposcopyLookupConditions opening(const QDate &today);
    // Every row at once.
    std::vector<ColposcopyLookupRow> search(const ColposcopyLookupConditions &conditions);
    // The statement of the rows, its count, and a row read from it.
    db::Statement statement(const ColposcopyLookupConditions &conditions) const;
    db::Statement countStatement(const ColposcopyLookupConditions &conditions) const;
    static ColposcopyLookupRow rowOf(const QSqlRecord &record);

private:
    Tdm &m_dm;
};

} // namespace tavek
