/*
 * Loads and edits the target ages of one screening kind held in pap_age, and builds the SQL test
 * for an age lying in a target band. The object runs as a small state machine: add enters Insert,
 * edit enters Edit, and save or cancel returns to Browse. While editing, the typed texts stand in
 * for the current row's values. reload re-reads the rows in age order and keeps m_current inside
 * them; save and remove write in one transaction and then reload. setYear and reload both derive
 * each row's birth year from m_year through db::qageCalcFields.
 */
#include "core/statistics/targetages.h"

#include "core/db/database.h"
#include "core/db/dates.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace tavek::statistics {

namespace {

// A whole number of years typed, or nothing.
std::optional<int> wholeAge(const QString &typed)
{
    const QString t = typed.trimmed();
    // After trimming, one to three digits are accepted: " 45 " gives 45. "4.5", "-3", "1000" and
    // an empty text give nothing, which save reports as NoAge.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    return t.toInt();
}

} // namespace

QString inTargetAgesSql(const QString &ageExpression)
{
    // The age expression appears twice in the text, so its own values bind after the kind's one.
    // registerCount binds {type, yearBE, yearBE} this way. A band of 30 to 60 covers ages 30
    // through 60; a band of 30 with a null TO_AGE covers 30 alone.
    return QStringLiteral("EXISTS (SELECT 1 FROM pap_age b WHERE b.TR_TYPE = ? AND %1 >= b.FROM_AGE "
                          "AND %1 <= COALESCE(b.TO_AGE, b.FROM_AGE))")
        .arg(ageExpression);
}

// reload runs before any setYear, so birth years are first computed for year 0.
TargetAges::TargetAges(db::Database &db, const QString &type) : m_db(db), m_type(type) { reload(); }

QString TargetAges::caption() const
{
    return m_type == QLatin1String("VIA") ? QStringLiteral("อายุกลุ่มเป้าหมาย VIA") : QStringLiteral("อายุกลุ่มเป้าหมาย Pap");
}

QString TargetAges::birthYearCaption() const
{
    return m_type == QLatin1String("VIA") ? QStringLiteral("ปี พ.ศ.เกิด") : QStringLiteral("เกิดปี พ.ศ.");
}

int TargetAges::openingYear(const QDate &today) { return db::fiscalYearBE(today); }

std::optional<int> TargetAges::wholeYear(const QString &typed)
{
    const QString t = typed.trimmed();
    // Four digits starting with 2 and then 4 to 7, that is 2400 to 2799. "256" gives nothing,
    // "2567" gives 2567.
    static const QRegularExpression year(QStringLiteral("^2[4-7][0-9]{2}$"));
    if (!year.match(t).hasMatch())
        return std::nullopt;
    return t.toInt();
}

void TargetAges::setYear(int year)
{
    m_year = year;
    for (Row &r : m_rows)
        r.birthYear = db::qageCalcFields(m_year, r.age);
}

void TargetAges::reload()
{
    m_rows.clear();
    // Rows with a null FROM_AGE are skipped. The ascending order means row indices follow age
    // order.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT FROM_AGE, AGE_DESC FROM pap_age WHERE TR_TYPE = ? AND FROM_AGE IS NOT NULL "
                                           "ORDER BY FROM_AGE"),
                            {m_type});
    while (q.next())
        m_rows.push_back({q.value(0).toInt(), q.value(1).toString(), db::qageCalcFields(m_year, q.value(0).toInt())});
    // This keeps the current row valid. Current 4 with three rows moves to 2; no rows gives -1; -1
    // becomes 0 once rows exist.
    if (m_current >= int(m_rows.size()))
        m_current = int(m_rows.size()) - 1;
    if (m_current < 0 && !m_rows.empty())
        m_current = 0;
}

void TargetAges::setCurrent(int row)
{
    // A row can be chosen only while browsing; -1 means no row.
    if (m_state == State::Browse && row >= -1 && row < int(m_rows.size()))
        m_current = row;
}

QString TargetAges::ageText() const
{
    if (editing())
        return m_ageText;
    return m_current >= 0 ? QString::number(m_rows[size_t(m_current)].age) : QString();
}

QString TargetAges::descText() const
{
    if (editing())
        return m_descText;
    return m_current >= 0 ? m_rows[size_t(m_current)].desc : QString();
}

void TargetAges::add()
{
    m_state = State::Insert;
    m_ageText.clear();
    m_descText.clear();
}

bool TargetAges::edit()
{
    if (m_current < 0)
        return false;
    m_ageText = QString::number(m_rows[size_t(m_current)].age);
    m_descText = m_rows[size_t(m_current)].desc;
    m_state = State::Edit;
    return true;
}

TargetAges::SaveOutcome TargetAges::save()
{
    if (!editing())
        return SaveOutcome::Saved;
    const std::optional<int> age = wholeAge(m_ageText);
    if (!age)
        return SaveOutcome::NoAge;
    // On Insert, old is empty and an int never equals an empty optional, so the duplicate check
    // always runs. On Edit, keeping the same age skips it. Example: editing 40 to 45 while 45
    // exists returns AgeTaken.
    const std::optional<int> old = m_state == State::Edit ? std::optional<int>(m_rows[size_t(m_current)].age) : std::nullopt;
    if (*age != old
        && m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM pap_age WHERE TR_TYPE = ? AND FROM_AGE = ?"), {m_type, *age}).toInt() > 0)
        return SaveOutcome::AgeTaken;
    db::Transaction t(m_db);
    if (old)
        m_db.exec(QStringLiteral("UPDATE pap_age SET FROM_AGE = ?, AGE_DESC = ? WHERE TR_TYPE = ? AND FROM_AGE = ?"),
                  {*age, db::textOrNull(m_descText.trimmed()), m_type, *old});
    else
        m_db.exec(QStringLiteral("INSERT INTO pap_age (TR_TYPE, FROM_AGE, AGE_DESC) VALUES (?, ?, ?)"),
                  {m_type, *age, db::textOrNull(m_descText.trimmed())});
    t.commit();
    m_state = State::Browse;
    reload();
    // Ages are unique per kind after the check, so at most one row matches and becomes current.
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (m_rows[size_t(i)].age == *age)
            m_current = i;
    return SaveOutcome::Saved;
}

void TargetAges::cancel() { m_state = State::Browse; }

QString TargetAges::deleteQuestion() const
{
    return QStringLiteral("ยืนยันการลบข้อมูล ") + (m_current >= 0 ? QString::number(m_rows[size_t(m_current)].age) : QString());
}

void TargetAges::remove()
{
    if (editing() || m_current < 0)
        return;
    db::Transaction t(m_db);
    m_db.exec(QStringLiteral("DELETE FROM pap_age WHERE TR_TYPE = ? AND FROM_AGE = ?"), {m_type, m_rows[size_t(m_current)].age});
    t.commit();
    reload();
}

} // namespace tavek::statistics
