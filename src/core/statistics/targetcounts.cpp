#include "core/statistics/targetcounts.h"

#include "core/db/database.h"
#include "core/statistics/targetages.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace tavek::statistics {

namespace {

bool digitsOnly(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // The pattern needs at least one digit, so an empty text fails.
    return digits.match(text).hasMatch();
}

// A count column as shown: a whole number, empty for none.
QString countText(const QVariant &v)
{
    if (v.isNull() || v.toString().isEmpty())
        return {};
    // The value goes through double and is truncated toward zero: 1500.0 gives "1500" and 12.7
    // gives "12". Non-numeric text converts to 0 and shows "0".
    return QString::number(qint64(v.toDouble()));
}

// A count typed: a whole number (no sign, no decimals) of at most nine digits.
std::optional<qint64> countOf(const QString &typed)
{
    const QString t = typed.trimmed();
    // Nine digits cap a count at 999999999, far inside qint64. "1,000", "-5" and "" are all
    // refused.
    if (!digitsOnly(t) || t.size() > 9)
        return std::nullopt;
    return t.toLongLong();
}

} // namespace

TargetCounts::TargetCounts(db::Database &db, std::function<QString()> newNumber, int currentYearBE)
    : m_db(db), m_newNumber(std::move(newNumber)), m_currentYear(currentYearBE)
{
    reload();
}

QString TargetCounts::yearDesc(const QString &yearType, const QString &year)
{
    return (yearType == QLatin1String("Y") ? QStringLiteral("ปีปฏิทิน ") : QStringLiteral("ปีงบประมาณ ")) + year;
}

void TargetCounts::setYearType(const QString &letter)
{
    if (editing())
        return;
    // Any letter other than "Y" becomes "B". Resetting m_current to -1 lets reload select the
    // first row of the new kind.
    m_kind = letter == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("B");
    m_current = -1;
    reload();
}

void TargetCounts::reload()
{
    m_rows.clear();
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT TG_NO, TG_YEAR_TYPE, TG_YEAR, TG_NUM, TG_NUM_VIA FROM target_tran "
                                           "WHERE TG_YEAR_TYPE = ? ORDER BY TG_YEAR, TG_NO"),
                            {m_kind});
    while (q.next())
        m_rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), countText(q.value(3)),
                          countText(q.value(4))});
    if (m_current >= int(m_rows.size()))
        m_current = int(m_rows.size()) - 1;
    if (m_current < 0 && !m_rows.empty())
        m_current = 0;
}

void TargetCounts::setCurrent(int row)
{
    if (!editing() && row >= -1 && row < int(m_rows.size()))
        m_current = row;
}

TargetCounts::Row TargetCounts::shown() const
{
    if (editing())
        return m_pending;
    return m_current >= 0 ? m_rows[size_t(m_current)] : Row{};
}

void TargetCounts::set(Field field, const QString &text)
{
    if (!editing())
        return;
    switch (field) {
    case Field::YearType:
        m_pending.yearType = text;
        break;
    case Field::Year:
        m_pending.year = text;
        break;
    case Field::Num:
        m_pending.num = text;
        break;
    case Field::NumVia:
        m_pending.numVia = text;
        break;
    }
}

void TargetCounts::add()
{
    // The positional fields are TG_NO empty, the current kind, the current Buddhist-era year, and
    // two empty counts. TG_NO is assigned only by save.
    m_pending = Row{{}, m_kind, QString::number(m_currentYear), {}, {}};
    m_state = State::Insert;
}

bool TargetCounts::edit()
{
    // Rows without a TG_NO cannot be edited, because the update is keyed by TG_NO.
    if (editing() || m_current < 0 || m_rows[size_t(m_current)].tgNo.isEmpty())
        return false;
    m_pending = m_rows[size_t(m_current)];
    m_state = State::Edit;
    return true;
}

void TargetCounts::cancel() { m_state = State::Browse; }

std::optional<TargetCounts::Message> TargetCounts::save()
{
    if (!editing())
        return std::nullopt;
    // The year as a whole four-digit number (a text compared as text would let
    // "254x" through).
    const QString year = m_pending.year.trimmed();
    // The text bounds only order correctly for four digits, hence the size test. "25400" lies
    // between "2540" and "2600" as text but fails the size test; "2539" fails the bound.
    if (!digitsOnly(year) || year < QLatin1String("2540") || year > QLatin1String("2600") || year.size() != 4)
        return Message{kSaveTitle, kBadYear, true, Field::Year};
    // Counts are whole numbers: a negative or non-numeric text is refused (as text
    // "abc" would sort above "0").
    const std::optional<qint64> num = countOf(m_pending.num);
    // TG_NUM must be at least 1. TG_NUM_VIA is optional and may be 0.
    if (!num || *num <= 0)
        return Message{kSaveTitle, kBadCount, false, Field::Num};
    std::optional<qint64> numVia;
    if (!m_pending.numVia.trimmed().isEmpty()) {
        numVia = countOf(m_pending.numVia);
        if (!numVia)
            return Message{kSaveTitle, kBadCount, false, Field::NumVia};
    }
    const QString kind = m_pending.yearType == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("B");
    // A second row of the same kind and year is refused on an edit as on an add.
    const QVariant others = m_state == State::Edit
                                ? m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM target_tran WHERE TG_YEAR_TYPE = ? "
                                                             "AND TG_YEAR = ? AND COALESCE(TG_NO, '') <> ?"),
                                              {kind, year, m_pending.tgNo})
                                : m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM target_tran WHERE TG_YEAR_TYPE = ? "
                                                             "AND TG_YEAR = ?"),
                                              {kind, year});
    if (others.toInt() > 0)
        return Message{kSaveTitle, kDuplicate, true, Field::Year};

    db::Transaction t(m_db);
    QString tgNo = m_pending.tgNo;
    // An empty VIA count is written as a null QVariant.
    const QVariant via = numVia ? QVariant(*numVia) : QVariant();
    if (m_state == State::Insert) {
        // A new number is drawn only for an insert, inside the transaction.
        tgNo = m_newNumber();
        m_db.exec(db::insertSql(QStringLiteral("target_tran"),
                                {QStringLiteral("TG_NO"), QStringLiteral("TG_YEAR_TYPE"), QStringLiteral("TG_YEAR"),
                                 QStringLiteral("TG_NUM"), QStringLiteral("TG_NUM_VIA")}),
                  {tgNo, kind, year, *num, via});
    } else {
        m_db.exec(db::updateSql(QStringLiteral("target_tran"),
                                {QStringLiteral("TG_YEAR_TYPE"), QStringLiteral("TG_YEAR"), QStringLiteral("TG_NUM"),
                                 QStringLiteral("TG_NUM_VIA")},
                                QStringLiteral("TG_NO")),
                  {kind, year, *num, via, tgNo});
    }
    t.commit();
    m_state = State::Browse;
    // The list shows the kind of the row just written.
    m_kind = kind;
    reload();
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (m_rows[size_t(i)].tgNo == tgNo)
            m_current = i;
    return std::nullopt;
}

QString TargetCounts::deleteQuestion() const
{
    // Without a current row, the question is only its prefix and " ?".
    return QStringLiteral("ต้องการลบข้อมูลประจำปี ") + (m_current >= 0 ? m_rows[size_t(m_current)].year : QString())
           + QStringLiteral(" ?");
}

void TargetCounts::remove()
{
    if (editing() || m_current < 0)
        return;
    db::Transaction t(m_db);
    m_db.exec(QStringLiteral("DELETE FROM target_tran WHERE TG_NO = ?"), {m_rows[size_t(m_current)].tgNo});
    t.commit();
    reload();
}

qint64 TargetCounts::registerCount(int yearBE, const QString &type) const
{
    // The age is yearBE minus BIRTH_YEAR. With yearBE 2567 and a birth year of 2537 the age is 30,
    // which is counted when a band of the type covers 30. Values bind as type, then yearBE for
    // each of the two age copies.
    return m_db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM pop_tran p "
                               "WHERE COALESCE(p.DEAD_FLAG, '') = '' AND COALESCE(p.EXIT_FLAG, '') = '' "
                               "AND COALESCE(p.BIRTH_YEAR, '') <> '' AND ")
                    + inTargetAgesSql(QStringLiteral("(? - CAST(p.BIRTH_YEAR AS INTEGER))")),
                {type, yearBE, yearBE})
        .toLongLong();
}

std::optional<TargetCounts::Message> TargetCounts::countFromRegister()
{
    if (!editing())
        return std::nullopt;
    const QString year = m_pending.year.trimmed();
    // Only digits are required here, with no range test as in save.
    if (year.isEmpty() || !digitsOnly(year))
        return Message{kCountTitle, kCountNoYear, true, Field::Year};
    const qint64 pap = registerCount(year.toInt(), QStringLiteral("PAP"));
    const qint64 via = registerCount(year.toInt(), QStringLiteral("VIA"));
    // Both counts overwrite the pending fields even when they are zero. A PAP count of 0 also
    // returns kCountNoTarget, and save would refuse that 0.
    m_pending.num = QString::number(pap);
    m_pending.numVia = QString::number(via);
    if (pap == 0)
        return Message{kCountTitle, kCountNoTarget, false, Field::Num};
    return std::nullopt;
}

} // namespace tavek::statistics
