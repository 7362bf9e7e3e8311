/*
 * Keeps four dependent lists of id_area rows (group, province, district, subdistrict) and one
 * current row in each. start splits an area code into its prefixes and fills the lists top-down,
 * placing each on the row of its prefix. choose moves one list and refills every list below it
 * from the new parent, each on its first row. Each list is filled from the code of the current row
 * in the list above, so fills must run in level order. choice reads the current rows once a
 * subdistrict is current.
 */
#include "core/app/areapicker.h"

#include "core/db/database.h"

namespace tavek {

AreaPicker::AreaPicker(db::Database &db) : m_db(db) {}

void AreaPicker::start(const QString &initialCode)
{
    // Padding keeps every left() defined for short or empty codes: "5001" becomes "500100000000",
    // giving subdistrict "500100", district "5001" and province "50".
    const QString padded = initialCode.trimmed() + QStringLiteral("00000000");
    const QString subdistrict = padded.left(6);
    const QString district = padded.left(4);
    const QString province = padded.left(2);
    // The group title comes from the province row (its code plus "0000"). When there is no such
    // row the title is empty and the group list stays on its first row.
    const QString group = m_db.scalar(QStringLiteral("SELECT TITLE FROM id_area WHERE AREA_CODE = ?"),
                                      {province + QStringLiteral("0000")}).toString();
    m_caption = QStringLiteral("แสดงรหัส : ") + group + u'-' + province + u'-' + district + u'-' + subdistrict;

    fill(Group, group);
    fill(Province, province + QStringLiteral("0000"));
    fill(District, district + QStringLiteral("00"));
    fill(Subdistrict, subdistrict);
}

void AreaPicker::choose(Level level, int row)
{
    if (row < 0 || row >= int(m_items[level].size()))
        return;
    m_current[level] = row;
    // Passing an empty positionOn leaves every later list on row 0, or on -1 when it comes back
    // empty.
    for (int next = level + 1; next < LevelCount; ++next)
        fill(Level(next), {});
}

void AreaPicker::fill(Level level, const QString &positionOn)
{
    auto &items = m_items[level];
    items.clear();
    const int parent = level == Group ? -1 : m_current[level - 1];
    // An empty list above leaves this list at -1, and the lists below it then empty out the same
    // way.
    if (level != Group && parent < 0) { // nothing chosen above: this list stays empty
        m_current[level] = -1;
        return;
    }
    const QString parentCode = parent >= 0 ? m_items[level - 1][size_t(parent)].code : QString();
    QSqlQuery q;
    switch (level) {
    case Group:
        q = m_db.exec(QStringLiteral(
            "SELECT DISTINCT TITLE, TITLE FROM id_area WHERE TITLE <> '' ORDER BY TITLE COLLATE THAI"));
        break;
    case Province:
        q = m_db.exec(QStringLiteral(
            "SELECT AREA_CODE, CHANGWAT FROM id_area WHERE TITLE = ? AND AREA_CODE LIKE '%0000'"
            " ORDER BY CHANGWAT COLLATE THAI, AREA_CODE"), {parentCode});
        break;
    case District:
        q = m_db.exec(QStringLiteral(
            "SELECT AREA_CODE, AMPHOR FROM id_area WHERE substr(AREA_CODE, 1, 2) = ?"
            " AND AREA_CODE LIKE '%00' AND AREA_CODE NOT LIKE '%0000' AND COALESCE(STATUS, '') = ''"
            " ORDER BY AMPHOR COLLATE THAI, AREA_CODE"), {parentCode.left(2)});
        break;
    case Subdistrict:
        q = m_db.exec(QStringLiteral(
            "SELECT AREA_CODE, TUMBON FROM id_area WHERE substr(AREA_CODE, 1, 4) = ?"
            " AND AREA_CODE NOT LIKE '%00' AND COALESCE(STATUS, '') = ''"
            " ORDER BY TUMBON COLLATE THAI, AREA_CODE"), {parentCode.left(4)});
        break;
    case LevelCount:
        return;
    }
    int position = -1;
    while (q.next()) {
        items.push_back({q.value(0).toString(), q.value(1).toString()});
        // The first matching code wins. An empty positionOn never matches, so the list stays on
        // row 0.
        if (position < 0 && !positionOn.isEmpty() && items.back().code == positionOn)
            position = int(items.size()) - 1;
    }
    // Either the matched row or row 0; the current row is -1 only for an empty list.
    m_current[level] = items.empty() ? -1 : std::max(position, 0);
}

std::optional<AreaChoice> AreaPicker::choice() const
{
    // A current subdistrict implies a current province and district, because fill leaves every
    // list below an unchosen one at -1.
    if (m_current[Subdistrict] < 0)
        return std::nullopt;
    const auto &item = [this](Level l) -> const AreaItem & { return m_items[l][size_t(m_current[l])]; };
    return AreaChoice{item(Subdistrict).code, item(Province).name, item(District).name};
}

} // namespace tavek
