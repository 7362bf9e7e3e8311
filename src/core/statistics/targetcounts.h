#pragma once
// The yearly number of target women (target_tran): one row per year kind ("B"
// fiscal, "Y" calendar) and Buddhist-era year, with the Pap and the VIA count.
// The checks of a save, the count from the local register and the writes.

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tavek::db {
class Database;
}

namespace tavek::statistics {

class TargetCounts {
public:
    enum class State { Browse, Insert, Edit };
    enum class Field { YearType, Year, Num, NumVia };

    struct Row {
        QString tgNo;
        QString yearType; // "B" or "Y"
        QString year;
        QString num;      // as shown, a whole number or empty
        QString numVia;
    };

    // A refused save or count: the message window's title, text and colour, and
    // the field to correct.
    struct Message {
        QString title;
        QString text;
        bool red = false;
        Field field = Field::Year;
    };

    static inline const QString kSaveTitle = QStringLiteral("เก็บข้อมูล");
    static inline const QString kBadYear = QStringLiteral("โปรดระบุปีที่ถูกต้อง");
    static inline const QString kBadCount = QStringLiteral("โปรดระบุจำนวนประชากรกลุ่มเป้าหมายที่ถูกต้อง");
    static inline const QString kDuplicate = QStringLiteral("ข้อมูลซ้ำ โปรดตรวจสอบ");
    static inline const QString kCountTitle = QStringLiteral("นับจำนวนกลุ่มเป้าหมายจากฐานประชากรในพื้นที่");
    static inline const QString kCountNoYear = QStringLiteral("โปรดระบุปี พ.ศ.");
    static inline const QString kCountNoTarget = QStringLiteral("ยังไม่มีการเลือกกลุ่มเป้าหมายประชากรในพื้นที่");

    // newNumber hands out TG_NO (gen_exportno), called inside the save's transaction;
    // currentYearBE is the calendar year in the Buddhist era that a new row starts with.
    TargetCounts(db::Database &db, std::function<QString()> newNumber, int currentYearBE);

    // "ปีงบประมาณ 2553" / "ปีปฏิทิน 2553".
    static QString yearDesc(const QString &yearType, const QString &year);

    QString yearType() const { return m_kind; }
    void setYearType(const QString &letter); // "B" or "Y"; the list follows

    const std::vector<Row> &rows() const { return m_rows; }
    int current() const { return m_current; }
    void setCurrent(int row);
    State state() const { return m_state; }
    bool editing() const { return m_state != State::Browse; }

    // The row being typed (the current row while browsing).
    Row shown() const;
    void set(Field field, const QString &text);

    void add();
    bool edit(); // false without a current stored row
    // The checks in order (year, Pap count, VIA count, a second row of the same
    // kind and year); nothing when the row was written.
    std::optional<Message> save();
    void cancel();
    QString deleteQuestion() const; // "ต้องการลบข้อมูลประจำปี " + year + " ?"
    void remove();
    void reload();

    // Fills the counts from the local register (women of the target ages in the
    // row's year, neither dead nor moved away); a message when the year is
    // missing or the Pap count comes out 0 (the counts are set all the same).
    std::optional<Message> countFromRegister();
    // The count of one kind ("PAP" or "VIA") for a Buddhist-era year.
    qint64 registerCount(int yearBE, const QString &type) const;

private:
    db::Database &m_db;
    std::function<QString()> m_newNumber;
    int m_currentYear;
    QString m_kind = QStringLiteral("B");
    std::vector<Row> m_rows;
    int m_current = -1;
    State m_state = State::Browse;
    Row m_pending;
};

} // namespace tavek::statistics
