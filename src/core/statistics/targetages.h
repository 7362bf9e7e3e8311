#pragma once
// The target ages of one screening kind (pap_age rows of TR_TYPE "PAP" or "VIA"):
// the rows with the birth year of each age in the chosen year, and their
// add / edit / delete. A woman is in the target group when her age equals a
// row's FROM_AGE (or lies in its band up to TO_AGE).

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace tavek::db {
class Database;
}

namespace tavek::statistics {

// The condition that an age lies in a target band of one kind (the kind bound
// to the one "?" it holds): from FROM_AGE up to TO_AGE, a band without TO_AGE
// (as the age windows write them) being its FROM_AGE alone.
QString inTargetAgesSql(const QString &ageExpression);

class TargetAges {
public:
    enum class State { Browse, Insert, Edit };
    enum class SaveOutcome { Saved, NoAge, AgeTaken };

    struct Row {
        int age = 0;
        QString desc;
        int birthYear = 0; // the Buddhist-era year in which a woman of this age was born
    };

    static inline const QString kSaveTitle = QStringLiteral("เก็บข้อมูล");
    static inline const QString kNoAge = QStringLiteral("กรุณาระบุอายุ  โปรดตรวจสอบ");
    static inline const QString kAgeTaken = QStringLiteral("มีอายุนี้อยู่แล้ว  โปรดตรวจสอบ");

    // type is "PAP" or "VIA".
    TargetAges(db::Database &db, const QString &type);

    QString type() const { return m_type; }
    QString caption() const;              // "อายุกลุ่มเป้าหมาย Pap" / "... VIA"
    QString birthYearCaption() const;     // "เกิดปี พ.ศ." / "ปี พ.ศ.เกิด"

    // The Buddhist-era fiscal year of a day, where the window opens.
    static int openingYear(const QDate &today);
    // A typed year box: the year once it is a whole Buddhist-era year (four
    // digits from 2400 to 2799), nothing while it is partial or not a number.
    static std::optional<int> wholeYear(const QString &typed);

    int year() const { return m_year; }
    void setYear(int year); // the birth years follow

    const std::vector<Row> &rows() const { return m_rows; }
    int current() const { return m_current; }
    void setCurrent(int row);
    State state() const { return m_state; }
    bool editing() const { return m_state != State::Browse; }

    // The typed fields (the current row's while browsing).
    QString ageText() const;
    QString descText() const;
    void setAgeText(const QString &text) { m_ageText = text; }
    void setDescText(const QString &text) { m_descText = text; }

    void add();
    bool edit(); // false without a current row
    // Refuses an empty or not whole age (kNoAge) and an age the kind already has;
    // otherwise writes the row in one transaction and shows it as current.
    SaveOutcome save();
    void cancel();
    QString deleteQuestion() const; // "ยืนยันการลบข้อมูล " + age
    void remove();
    void reload();

private:
    db::Database &m_db;
    QString m_type;
    int m_year = 0;
    std::vector<Row> m_rows;
    int m_current = -1;
    State m_state = State::Browse;
    QString m_ageText;
    QString m_descText;
};

} // namespace tavek::statistics
