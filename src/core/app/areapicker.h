#pragma once
// Choosing a subdistrict through four linked lists: health-region group,
// province, district, subdistrict. Parent rows (a province among its districts,
// a district among its subdistricts) and retired rows are not offered.

#include <QString>

#include <optional>
#include <vector>

namespace tavek::db {
class Database;
}

namespace tavek {

struct AreaItem {
    QString code; // AREA_CODE; the group's title for a group
    QString name;
};

struct AreaChoice {
    QString areaCode; // the subdistrict's AREA_CODE
    QString changwat; // the province's name
    QString amphor;   // the district's name
};

class AreaPicker {
public:
    enum Level { Group, Province, District, Subdistrict, LevelCount };

    explicit AreaPicker(db::Database &db);

    // Fills the lists, each positioned on the row of the initial code (or on its
    // first row when the code does not name one).
    void start(const QString &initialCode);
    // "แสดงรหัส : " + group + "-" + province + "-" + district + "-" + subdistrict code.
    const QString &caption() const { return m_caption; }

    const std::vector<AreaItem> &items(Level level) const { return m_items[level]; }
    int current(Level level) const { return m_current[level]; }
    // Chooses a row of one list; the lists after it are refilled on their first rows.
    void choose(Level level, int row);

    // The chosen subdistrict, when there is one.
    std::optional<AreaChoice> choice() const;

private:
    void fill(Level level, const QString &positionOn);

    db::Database &m_db;
    QString m_caption;
    std::vector<AreaItem> m_items[LevelCount];
    int m_current[LevelCount] = {-1, -1, -1, -1};
};

} // namespace tavek
