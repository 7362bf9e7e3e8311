#pragma once
// The unit's own list of facilities in its area or in contact
// (id_hospital_local), filled by searching the country-wide list by province,
// district or name, ticking facilities and copying them across. Every copy and
// delete is written at once, in one transaction, and the shared facility lists
// are re-read.

#include <QString>

#include <optional>
#include <vector>

namespace tavek {

class Tdm;

struct AreaEntry {
    QString code; // two-digit province or four-digit district
    QString name;
};

struct Facility {
    qint64 rowid = 0; // of the local list's row; 0 for a candidate
    QString code;
    QString name;
    QString title;
    QString area;
};

class FacilityList {
public:
    enum class Order { Name, Title, Code };

    static inline const QString kSearchTitle = QStringLiteral("ค้นหาชื่อสถานพยาบาล");
    static inline const QString kDeleteTitle = QStringLiteral("ลบข้อมูล");
    static inline const QString kOwnUnitText = QStringLiteral("ไม่สามารถลบหน่วยงานของท่านได้  หน่วยงานของท่านต้องอยู่ในรายชื่อเสมอ");
    static inline const QString kDeleteAllQuestion =
        QStringLiteral("ยืนยันการลบรายชื่อสถานบริการทั้งหมด  ยกเว้นหน่วยงานของท่าน");
    // The message of a name search that found nothing.
    static QString notFoundText(const QString &text);

    explicit FacilityList(Tdm &tdm);

    // Provinces by name; the districts of a province by name (retired ones left out).
    std::vector<AreaEntry> provinces() const;
    std::vector<AreaEntry> districts(const QString &provinceCode) const;

    // Facilities of the country-wide list, by name: of an area (a province or
    // district code prefix), with one code, or whose name holds a text
    // (nothing for an empty text).
    std::vector<Facility> inArea(const QString &areaPrefix) const;
    std::vector<Facility> withCode(const QString &code) const;
    std::vector<Facility> named(const QString &text) const;

    // The candidates shown for ticking; a new set clears every tick.
    const std::vector<Facility> &candidates() const { return m_candidates; }
    void setCandidates(std::vector<Facility> candidates);
    bool ticked(int row) const;
    void setTicked(int row, bool ticked);
    void tickAll(bool ticked);
    // Adds the ticked candidates missing from the local list (one transaction),
    // clears the ticks and returns how many were added.
    int copyTicked();

    // The local list in the chosen order.
    const std::vector<Facility> &local() const { return m_local; }
    void setOrder(Order order);
    Order order() const { return m_order; }
    void reloadLocal();
    bool isOwnUnit(int row) const;
    // The unit's own row cannot be deleted.
    std::optional<QString> deleteRefusal(int row) const;
    void remove(int row);
    // Deletes every row except the unit's own; returns how many went.
    int removeAllButOwnUnit();

private:
    std::vector<Facility> hospitals(const QString &where, const QVariantList &values) const;
    void localChanged();

    Tdm &m_tdm;
    std::vector<Facility> m_candidates;
    std::vector<bool> m_ticks;
    std::vector<Facility> m_local;
    Order m_order = Order::Name;
};

} // namespace tavek
