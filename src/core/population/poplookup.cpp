/*
 * Serves the population look-up lists. PopulationLookup turns a PopSearch into a WHERE condition
 * with bound values over pop_tran. It adds the computed full_name and cal_age columns and hands
 * the row statement and a count statement to PopulationListModel, which reads rows as they are
 * shown. The system-wide source instead runs the person-union query and fetches all its rows at
 * once. The model adds one column after the query's own, full_law_addr, built per row from the
 * area-name map, and can colour dead women red; districts() and subdistricts() fill the provincial
 * filter lists from id_area.
 */
#include "core/population/poplookup.h"

#include "core/db/persontext.h"
#include "core/population/personqueries.h"
#include "core/db/database.h"
#include "core/db/prefixrange.h"

#include <QColor>
#include <QSqlRecord>

namespace tavek {

namespace {

// Maps a list order onto the person union's orders; Name, InfoAdded and Address all fall through
// to PersonOrder::Name, so the system-wide search sorts those by name.
PersonOrder personOrder(PopOrder order)
{
    switch (order) {
    case PopOrder::IdNo: return PersonOrder::IdNo;
    case PopOrder::Age: return PersonOrder::Birth;
    case PopOrder::BirthString: return PersonOrder::BirthString;
    case PopOrder::Name:
    case PopOrder::InfoAdded: // columns the person union does not have
    case PopOrder::Address:
        break;
    }
    return PersonOrder::Name;
}

// The ORDER BY text over pop_tran: Name, InfoAdded and Address use pop_tran's own columns, while
// Age, BirthString and IdNo go through personOrder to the shared personOrderSql, e.g. Age becomes
// the SQL of PersonOrder::Birth.
QString orderSql(PopOrder order)
{
    switch (order) {
    case PopOrder::Name: return QStringLiteral("NAME_SORT"); // the key of the Thai name order, indexed
    case PopOrder::InfoAdded: return QStringLiteral("INFO_ADDED");
    case PopOrder::Address: return QStringLiteral("LAW_AREA_CODE, LAW_ADDRESS");
    case PopOrder::Age:
    case PopOrder::BirthString:
    case PopOrder::IdNo:
        break;
    }
    return personOrderSql(personOrder(order));
}

// A first-name prefix in the local or provincial register: the range of the
// Thai name order's keys (NAME_SORT, indexed) that holds every name beginning
// with it, so that the rows come in name order straight from that index; the
// prefix condition itself keeps the true matches.
void firstNameCondition(QString &where, QVariantList &values, const QString &prefix)
{
    db::nameSortRange(where, values, QLatin1StringView("NAME_SORT"), prefix);
    db::prefixCondition(where, values, QLatin1StringView("FIRST_NAME"), prefix);
}

} // namespace

PopulationListModel::PopulationListModel(const db::AreaNameMap *areas, QObject *parent)
    : PagedQueryModel(parent), m_areas(areas)
{
}

int PopulationListModel::columnCount(const QModelIndex &parent) const
{
    // One column more than the query returns: full_law_addr sits at index
    // QSqlQueryModel::columnCount(), and child indexes have no columns because the list is flat.
    return parent.isValid() ? 0 : QSqlQueryModel::columnCount() + 1;
}

int PopulationListModel::fieldIndex(const QString &name) const
{
    // full_law_addr is not in the query's record, so its name resolves to the extra column after
    // the last query column; other names match the record ignoring case, e.g. "first_name" finds
    // FIRST_NAME.
    if (name.compare(QLatin1String("full_law_addr"), Qt::CaseInsensitive) == 0)
        return QSqlQueryModel::columnCount();
    const QSqlRecord r = record();
    for (int i = 0; i < r.count(); ++i)
        if (r.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString PopulationListModel::text(int row, const QString &name) const
{
    const int c = fieldIndex(name);
    // A name the rows do not have gives empty text instead of reading an invalid index.
    return c < 0 ? QString() : data(index(row, c)).toString();
}

QString PopulationListModel::fullLawAddress(int row) const
{
    const int c = fieldIndex(QStringLiteral("LAW_AREA_CODE"));
    // Reads the base model, not this class's data(); without an area code no address is built at
    // all, even when LAW_ADDRESS has text.
    const QString code = c < 0 ? QString() : QSqlQueryModel::data(index(row, c)).toString();
    if (code.isEmpty())
        return {};
    // A missing map or an unknown code gives empty area names, leaving the address and moo parts
    // followed by bare spaces.
    const db::AreaNames names = m_areas ? m_areas->value(code) : db::AreaNames{};
    QString out = text(row, QStringLiteral("LAW_ADDRESS")) + u' ';
    const QString moo = text(row, QStringLiteral("LAW_MOO_NO"));
    if (!moo.isEmpty())
        out += QStringLiteral("หมู่ที่ ") + moo + u' ';
    return out + names.tumbon + u' ' + names.amphor + u' ' + names.changwat;
}

void PopulationListModel::setDeadInRed(bool red) { m_deadInRed = red; }

// Only the exact value "Y" counts as dead; empty or any other text does not.
bool PopulationListModel::isDead(int row) const { return text(row, QStringLiteral("DEAD_FLAG")) == QLatin1String("Y"); }

QVariant PopulationListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // The foreground role is answered before the column check, so the whole row, the address
    // column included, turns red.
    if (role == Qt::ForegroundRole)
        return m_deadInRed && isDead(index.row()) ? QVariant(QColor(Qt::red)) : QVariant();
    if (index.column() == QSqlQueryModel::columnCount()) {
        // The extra column answers only the display and edit roles, and computes the address again
        // on every call.
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        return fullLawAddress(index.row());
    }
    return QSqlQueryModel::data(index, role);
}

QVariant PopulationListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == QSqlQueryModel::columnCount()) {
        // Qt::UserRole always gives the column's name, so callers can find it whatever caption is
        // set; the display role falls back to that name until a caption is given.
        if (role == Qt::UserRole || (role == Qt::DisplayRole && m_addressCaption.isEmpty()))
            return QStringLiteral("full_law_addr");
        return role == Qt::DisplayRole ? QVariant(m_addressCaption) : QVariant();
    }
    return QSqlQueryModel::headerData(section, orientation, role);
}

bool PopulationListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation == Qt::Horizontal && section == QSqlQueryModel::columnCount()) {
        // Only the display or edit role stores the caption, but a call with any role on this
        // section signals a change and returns true.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            m_addressCaption = value.toString();
        emit headerDataChanged(orientation, section, section);
        return true;
    }
    return QSqlQueryModel::setHeaderData(section, orientation, value, role);
}

PopulationLookup::PopulationLookup(db::Database &main, db::Database &pop, QString areaCode, const db::AreaNameMap &areas,
                                   PopSource source)
    : m_main(main), m_pop(pop), m_areaCode(std::move(areaCode)), m_source(source), m_model(&areas)
{
    m_model.setDeadInRed(source == PopSource::Local);
}

QList<int> PopulationLookup::provincialTargetAges(bool via)
{
    if (via)
        return {30, 31, 32, 33, 55, 34, 36, 37, 38, 39, 41, 42, 43, 44};
    return {35, 40, 45, 50, 55, 60};
}

PopCondition PopulationLookup::condition(const PopSearch &s, const QDate &today) const
{
    // Ages count in Buddhist-era years, the Gregorian year plus 543, to compare with BIRTH_YEAR.
    const int be = today.year() + 543;
    PopCondition c{QStringLiteral("1 = 1"), {}};
    if (m_source == PopSource::Provincial) {
        // The provincial register is narrowed by an area-code prefix: the subdistrict when one is
        // given, else the district.
        const QString area = !s.subdistrict.isEmpty() ? s.subdistrict : s.district;
        db::prefixCondition(c.where, c.values, QLatin1StringView("LAW_AREA_CODE"), area);
    }
    if (!s.idNo.isEmpty()) {
        c.where += QStringLiteral(" AND ID_NO = ?");
        c.values << s.idNo;
    }
    firstNameCondition(c.where, c.values, s.firstName);
    db::prefixCondition(c.where, c.values, QLatin1StringView("LAST_NAME"), s.lastName);
    if (s.targetOnly) {
        // Rows without a birth year are left out, since the age expression needs a number.
        c.where += QStringLiteral(" AND IFNULL(BIRTH_YEAR, '') <> ''");
        if (m_source == PopSource::Local) {
            c.where += QStringLiteral(" AND ") + targetAgeSql(QStringLiteral("? - CAST(BIRTH_YEAR AS INTEGER)"));
            // The values follow the order of the placeholders: the year for the age expression
            // first, then "VIA" or "PAP" for targetAgeSql's fragment.
            c.values << be << (s.via ? QStringLiteral("VIA") : QStringLiteral("PAP"));
        } else {
            QStringList marks;
            // The year is bound before the ages because its placeholder comes first; with via
            // false, a birth year B is kept when the current year minus B is one of 35, 40, 45,
            // 50, 55 or 60.
            c.values << be;
            for (int age : provincialTargetAges(s.via)) {
                marks << QStringLiteral("?");
                c.values << age;
            }
            c.where += QStringLiteral(" AND ? - CAST(BIRTH_YEAR AS INTEGER) IN (%1)").arg(marks.join(u','));
        }
    }
    return c;
}

void PopulationLookup::search(const PopSearch &s, PopOrder order, const QDate &today)
{
    if (m_source == PopSource::SystemWide) {
        // Only the number and the two name prefixes reach the person-union query; the area and
        // target fields of the search are not used here. Every row is fetched now, so the count
        // needs no statement of its own.
        m_model.setQuery(query_qpopall(m_main, {s.idNo, s.firstName, s.lastName}, personOrder(order), today));
        while (m_model.canFetchMore())
            m_model.fetchMore();
        return;
    }
    // Local searches read pop_tran of the main database, provincial ones that of the pop database.
    db::Database &db = m_source == PopSource::Local ? m_main : m_pop;
    const PopCondition c = condition(s, today);
    db::Statement rows;
    // cal_age is 0 for rows without a birth year, else the current Buddhist-era year minus
    // BIRTH_YEAR.
    rows.sql = QStringLiteral("SELECT *, ") + db::fullNameSql() + QStringLiteral(" AS full_name, "
                            "CASE WHEN IFNULL(BIRTH_YEAR, '') = '' THEN 0 ELSE ? - CAST(BIRTH_YEAR AS INTEGER) END AS cal_age "
                            "FROM pop_tran WHERE ")
               + c.where + QStringLiteral(" ORDER BY ") + orderSql(order);
    // The placeholder of cal_age comes before those of the WHERE, so the year is bound first and
    // the condition's values after it.
    rows.values << today.year() + 543 << c.values;
    // The count statement reuses the same WHERE and values without the leading year, because it
    // has no cal_age column.
    m_model.setStatements(db, rows, {QStringLiteral("SELECT COUNT(*) FROM pop_tran WHERE ") + c.where, c.values});
}

QList<std::pair<QString, QString>> PopulationLookup::districts() const
{
    QList<std::pair<QString, QString>> out;
    // Districts are id_area codes ending in 00 but not 0000 within the first two digits of the
    // unit's area, with empty STATUS; their first four digits are returned as the code, sorted
    // with the THAI collation.
    QSqlQuery q = m_main.exec(
        QStringLiteral("SELECT substr(AREA_CODE, 1, 4), AMPHOR FROM id_area WHERE AREA_CODE LIKE '%00' "
                       "AND AREA_CODE NOT LIKE '%0000' AND substr(AREA_CODE, 1, 2) = ? AND IFNULL(STATUS, '') = '' "
                       "ORDER BY AMPHOR COLLATE THAI"),
        {m_areaCode.left(2)});
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

QList<std::pair<QString, QString>> PopulationLookup::subdistricts(const QString &district) const
{
    QList<std::pair<QString, QString>> out;
    // Without a district, the prefix is just the two leading digits, so every subdistrict under
    // them is listed.
    const QString within = district.isEmpty() ? m_areaCode.left(2) : district;
    // Subdistricts are codes that do not end in 00; the prefix's length is bound too, so substr
    // compares exactly as many digits as the prefix has, e.g. four for a district.
    QSqlQuery q = m_main.exec(
        QStringLiteral("SELECT AREA_CODE, TUMBON FROM id_area WHERE AREA_CODE NOT LIKE '%00' "
                       "AND IFNULL(STATUS, '') = '' AND substr(AREA_CODE, 1, 2) = ? AND substr(AREA_CODE, 1, ?) = ? "
                       "ORDER BY TUMBON COLLATE THAI"),
        {m_areaCode.left(2), within.size(), within});
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

} // namespace tavek
