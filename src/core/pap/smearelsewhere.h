#pragma once
// The rules of the window for Pap smears taken elsewhere: one row of pap2_tran
// saying that a woman had a smear at another unit (its date, the unit as typed,
// whether it was her first, the result she reports), so that the coverage of
// the local population counts it. A reduced Pap smear registration: the same
// woman, birth, address and enrolment rules, no detail rows and no printout.

#include "core/population/woman.h"

#include <QColor>
#include <QDate>
#include <QStringList>

#include <vector>

class QSqlRecord;

namespace tavek {
namespace db {
struct Statement;
}

class SmearElsewhere final : public WomanRecord {
public:
    // The one coded choice: "ผลการตรวจครั้งนี้".
    enum Box { Result, BoxCount };

    SmearElsewhere(Tdm &dm, EntryServices &services);

    static const QStringList &resultItems();
    QStringList statusTexts() const override;

protected:
    QString newKey(bool final) override;
    void setDefaults() override;
    bool mayEdit() override;
    void editStarted() override;
    bool confirmDelete() override;
    std::optional<CheckMessage> check() override;
    void beforeWrite() override;
    bool knownBefore(const QString &idNo) override;
};

// The look-up of smears taken elsewhere (TFrinqpaptran2): names and smear dates,
// every condition a bound value.
struct ElsewhereConditions {
    QString firstName, lastName; // prefixes
    QDate from, to;              // smear dates, both included
    bool allDates = false;       // "ทุกวันที่"
    bool datesChosen = false;    // set by the user: they apply with a name too

    // Whether the dates narrow the search (db::dateRangeApplies).
    bool datesApply() const;
};

struct ElsewhereRow {
    enum class Colour { Default, Maroon, Blue };
    QString trNo, idNo, fullName, isPop, age, obtainDate, hospitalName, result;
    Colour colour = Colour::Default;
};

class ElsewhereLookup {
public:
    // The grid's columns, in order; a title click sorts by its column.
    enum class Column { TrNo, Name, Pop, Age, ObtainDate, HospitalName, Result, Count };
    static QStringList columnTitles();
    static QColor colour(ElsewhereRow::Colour colour);
    // "ไม่ทราบผล", "ผลปกติ", "ผลผิดปกติ" with the text of an abnormal result.
    static QString resultText(const QString &flag, const QString &text);

    explicit ElsewhereLookup(Tdm &dm) : m_dm(dm) {}
    // Every row at once.
    std::vector<ElsewhereRow> search(const ElsewhereConditions &conditions, Column order = Column::TrNo);
    // The statement of the rows, its count, and a row read from it.
    db::Statement statement(const ElsewhereConditions &conditions, Column order = Column::TrNo) const;
    db::Statement countStatement(const ElsewhereConditions &conditions) const;
    static ElsewhereRow rowOf(const QSqlRecord &record);

private:
    Tdm &m_dm;
};

} // namespace tavek
