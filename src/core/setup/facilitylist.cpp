/*
 * Backs the editing of id_hospital_local. It reads provinces and districts from id_area, searches
 * id_hospital for candidates, keeps one tick per candidate, and copies or deletes local rows.
 * setCandidates keeps candidates and ticks in step. After each write, localChanged re-reads
 * m_local and reloads two shared look-ups. Every write runs in its own db::Transaction.
 */
#include "core/setup/facilitylist.h"

#include "core/app/datamod.h"

namespace tavek {

QString FacilityList::notFoundText(const QString &text)
{
    // The country-wide list is not kept in a window: it is loaded whole from
    // the national facility file, so the message names that way.
    return QStringLiteral("ไม่มีชื่อสถานพยาบาล ") + text
           + QStringLiteral(" ในฐานข้อมูล  ลองค้นด้วยชื่อสั้นลง หรือเลือกจังหวัด/อำเภอ  "
                            "ถ้ายังไม่พบ โปรดนำเข้ารายชื่อสถานพยาบาลทั้งประเทศ (คำสั่ง tavek hospitals import)");
}

FacilityList::FacilityList(Tdm &tdm) : m_tdm(tdm) { reloadLocal(); }

std::vector<AreaEntry> FacilityList::provinces() const
{
    // Rows whose AREA_CODE ends in 0000 are taken as provinces, and the first two characters
    // become the code.
    QSqlQuery q = m_tdm.main().exec(QStringLiteral(
        "SELECT substr(AREA_CODE, 1, 2), CHANGWAT FROM id_area WHERE AREA_CODE LIKE '%0000' ORDER BY CHANGWAT COLLATE THAI"));
    std::vector<AreaEntry> out;
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString()});
    return out;
}

std::vector<AreaEntry> FacilityList::districts(const QString &provinceCode) const
{
    // There is one entry per district name: MAX picks a single four-character code when several
    // rows share a name, and rows with any STATUS or without AMPHOR are left out.
    QSqlQuery q = m_tdm.main().exec(QStringLiteral(
        "SELECT MAX(substr(AREA_CODE, 1, 4)), AMPHOR FROM id_area WHERE substr(AREA_CODE, 1, 2) = ?"
        " AND COALESCE(AMPHOR, '') <> '' AND COALESCE(STATUS, '') = '' GROUP BY AMPHOR ORDER BY AMPHOR COLLATE THAI"),
        {provinceCode});
    std::vector<AreaEntry> out;
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString()});
    return out;
}

std::vector<Facility> FacilityList::hospitals(const QString &where, const QVariantList &values) const
{
    // where is one of the fixed conditions below, its values bound.
    QSqlQuery q = m_tdm.main().exec(
        QStringLiteral("SELECT CODE, NAME, TITLE, AREA FROM id_hospital WHERE ") + where + QStringLiteral(" ORDER BY NAME COLLATE THAI, CODE"),
        values);
    std::vector<Facility> out;
    while (q.next())
        out.push_back({0, q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return out;
}

std::vector<Facility> FacilityList::inArea(const QString &areaPrefix) const
{
    // An empty prefix would bind length 0, and substr(AREA, 1, 0) = '' is true for every row, so
    // nothing is returned instead.
    if (areaPrefix.isEmpty())
        return {};
    // Example: prefix "1234" binds 4 and "1234", matching every AREA that starts with those four
    // characters.
    return hospitals(QStringLiteral("substr(AREA, 1, ?) = ?"), {areaPrefix.size(), areaPrefix});
}

std::vector<Facility> FacilityList::withCode(const QString &code) const { return hospitals(QStringLiteral("CODE = ?"), {code}); }

std::vector<Facility> FacilityList::named(const QString &text) const
{
    if (text.trimmed().isEmpty())
        return {};
    // The trimmed text is escaped for LIKE with backslash as the escape character and wrapped in %
    // so it matches anywhere in the name.
    return hospitals(QStringLiteral("NAME LIKE ? ESCAPE '\\'"),
                     {QStringLiteral("%") + db::likeEscaped(text.trimmed()) + QStringLiteral("%")});
}

void FacilityList::setCandidates(std::vector<Facility> candidates)
{
    m_candidates = std::move(candidates);
    // Ticks are resized to the new candidate count and all cleared, so a row index means the same
    // in both vectors.
    m_ticks.assign(m_candidates.size(), false);
}

bool FacilityList::ticked(int row) const { return row >= 0 && row < int(m_ticks.size()) && m_ticks[size_t(row)]; }

void FacilityList::setTicked(int row, bool ticked)
{
    if (row >= 0 && row < int(m_ticks.size()))
        m_ticks[size_t(row)] = ticked;
}

void FacilityList::tickAll(bool ticked) { m_ticks.assign(m_candidates.size(), ticked); }

int FacilityList::copyTicked()
{
    int added = 0;
    {
        db::Transaction transaction(m_tdm.main());
        for (size_t i = 0; i < m_candidates.size(); ++i) {
            const Facility &f = m_candidates[i];
            // Codes already in the local list are skipped. A code that appears twice among the
            // ticked candidates is inserted once, because the count sees the first insert within
            // the same transaction.
            if (!m_ticks[i]
                || m_tdm.main().scalar(QStringLiteral("SELECT COUNT(*) FROM id_hospital_local WHERE CODE = ?"), {f.code}).toInt())
                continue;
            m_tdm.main().exec(QStringLiteral("INSERT INTO id_hospital_local (CODE, NAME, TITLE, AREA) VALUES (?, ?, ?, ?)"),
                              {f.code, db::textOrNull(f.name), db::textOrNull(f.title), db::textOrNull(f.area)});
            ++added;
        }
        // The commit and the end of the transaction's scope come before the ticks are cleared and
        // the lists re-read.
        transaction.commit();
    }
    tickAll(false);
    localChanged();
    return added;
}

void FacilityList::setOrder(Order order)
{
    m_order = order;
    reloadLocal();
}

void FacilityList::reloadLocal()
{
    static const QString orders[] = {QStringLiteral("NAME COLLATE THAI"), QStringLiteral("TITLE COLLATE THAI"),
                                     QStringLiteral("CODE")};
    QSqlQuery q = m_tdm.main().exec(QStringLiteral("SELECT rowid, CODE, NAME, TITLE, AREA FROM id_hospital_local ORDER BY ")
                                    + orders[static_cast<int>(m_order)] + QStringLiteral(", rowid"));
    std::vector<Facility> rows;
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString()});
    m_local = std::move(rows);
}

bool FacilityList::isOwnUnit(int row) const
{
    // An empty org_code matches no row, so no row is protected until the unit's code is set.
    return row >= 0 && row < int(m_local.size()) && !m_tdm.values().org_code.isEmpty()
           && m_local[size_t(row)].code == m_tdm.values().org_code;
}

std::optional<QString> FacilityList::deleteRefusal(int row) const
{
    if (isOwnUnit(row))
        return kOwnUnitText;
    return std::nullopt;
}

void FacilityList::remove(int row)
{
    // Out-of-range rows and the unit's own row are ignored without any write.
    if (row < 0 || row >= int(m_local.size()) || deleteRefusal(row))
        return;
    db::Transaction transaction(m_tdm.main());
    m_tdm.main().exec(QStringLiteral("DELETE FROM id_hospital_local WHERE rowid = ?"), {m_local[size_t(row)].rowid});
    transaction.commit();
    localChanged();
}

int FacilityList::removeAllButOwnUnit()
{
    db::Transaction transaction(m_tdm.main());
    // CODE IS NULL is needed because CODE <> ? is not true for a NULL code, and such rows would
    // otherwise stay.
    const int removed = m_tdm.main()
                            .exec(QStringLiteral("DELETE FROM id_hospital_local WHERE CODE IS NULL OR CODE <> ?"),
                                  {m_tdm.values().org_code})
                            .numRowsAffected();
    transaction.commit();
    localChanged();
    return removed;
}

void FacilityList::localChanged()
{
    reloadLocal();
    // qIdhoslocal and qIdPerformlocal are reloaded as well, so readers of those look-ups see the
    // change.
    m_tdm.reloadLookup(Lookup::qIdhoslocal);
    m_tdm.reloadLookup(Lookup::qIdPerformlocal);
}

} // namespace tavek
