/*
 * Reads pap_activity for the receiving list, for referrals still to be taken and for follow-up
 * searches. receivingWhere is shared by the list, its count and the paged model, so the three
 * agree on which records match. Treatment lines are packed by SQL into one text, with a tab
 * between method and date and a newline between lines, and linesText unpacks that text.
 * makeComputed adds the display columns to each row, and the model fetches a row's lines only when
 * that row is read. closeVisit marks a record closed.
 */
#include "core/followup/receivinglist.h"

#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/db/persontext.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <map>

namespace tavek {

namespace {

// The treatment lines of each row in one column: method and date pairs.
const QString kLines = QStringLiteral(
    "(SELECT group_concat(IFNULL(p.TR_DETAIL, '') || char(9) || IFNULL(p.FU_DATE, ''), char(10)) FROM "
    "(SELECT TR_DETAIL, FU_DATE FROM pap_tr WHERE TR_NO = a.TR_NO AND TR_TYPE = 'FU' ORDER BY rowid) p) AS treat_lines");

// Unpacks kLines' text: each newline-separated line is split at its tab into method and stored
// date and printed as the method followed by the short Thai date in parentheses. The parts are
// joined with a comma and no space, and empty input gives an empty string.
QString linesText(const QString &packed)
{
    if (packed.isEmpty())
        return {};
    QStringList parts;
    for (const QString &line : packed.split(u'\n')) {
        const QStringList f = line.split(u'\t');
        parts << f.value(0) + QStringLiteral(" (วันที่ ") + db::thaiShortDate(db::storedDate(f.value(1))) + u')';
    }
    return parts.join(u',');
}

// The treatment lines of one record as kLines packs them.
QString packedLines(db::Database &db, const QString &trNo)
{
    // kLines refers to the record through the alias a, hence that alias here. An unknown TR_NO
    // returns no row and gives an empty string.
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM pap_activity a WHERE a.TR_NO = ?").arg(kLines), {trNo});
    return q.next() ? q.value(0).toString() : QString();
}

// Copies every column under its field name; if two columns share a name, the later one replaces
// the earlier.
QVariantMap rowOf(const QSqlQuery &q)
{
    QVariantMap row;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        row.insert(r.fieldName(i), q.value(i));
    return row;
}

// The columns the list shows and computes from.
const QString kListColumns = QStringLiteral(
    "a.TR_NO, a.TR_DATE, a.ID_NO, a.TITLE_CODE, a.TITLE_NAME, a.FIRST_NAME, a.LAST_NAME, a.BIRTH_DAY, a.BIRTH_MONTH, "
    "a.BIRTH_YEAR, a.BIRTH_STRING, a.AGE, a.HOSPITAL_CODE, a.HOSPITAL_NAME, a.FOLLOW_TYPE, a.HOS_FLAG, a.FU_HOSPITAL_NAME, "
    "a.FU_UNIT_NAME, a.REFER_DATE, a.REFER_HOSPITAL_CODE, a.REFER_HOSPITAL_NAME, a.REASON_NAME, a.PATENT_NAME, "
    "a.ICD_NAME, a.CLOSE_VISIT");

// Maps a shown column key to its ORDER BY text; only these strings ever reach the ORDER BY clause,
// and only these keys are sortable.
const std::map<QString, QString> kOrders = {
    {"TR_DATE", "a.TR_DATE, a.TR_NO"},
    {"full_name", "a.FIRST_NAME, a.LAST_NAME"},
    {"BIRTH_STRING", "a.BIRTH_STRING"},
    {"AGE", "a.AGE"},
    {"refer_hos_name2", "a.REFER_HOSPITAL_NAME"},
    {"PATENT_NAME", "a.PATENT_NAME"},
    {"reason_name2", "a.REASON_NAME"},
};

// Half-open range: the bound end is the day after `to`, so the whole last day is included even
// when stored values carry a time (a `to` of 2024-03-31 binds < 2024-04-01). It appends two values
// in the order of its two placeholders.
void dateRange(QString &where, QVariantList &values, const char *column, const QDate &from, const QDate &to)
{
    where += QStringLiteral(" AND a.%1 >= ? AND a.%1 < ?").arg(QLatin1String(column));
    values << db::SqlDate(from) << db::SqlDate(to.addDays(1));
}

} // namespace

// Closed is "Y" alone; any other mark (none, blanks, "N") leaves a record open.
// The list's condition and isOpen() say the same.
const QString kOpenRecord = QStringLiteral(" AND UPPER(TRIM(COALESCE(a.CLOSE_VISIT, ''))) <> 'Y'");

// Trimming and upper-casing make " y " closed, while null, blank and "N" all stay open.
bool isOpen(const QVariant &closeVisit) { return closeVisit.toString().trimmed().toUpper() != QLatin1String("Y"); }

// An unknown or empty code gives an empty name.
QString followTypeName(const QString &type)
{
    static const std::map<QString, QString> names = {
        {"R", "Refer ไปสถานพยาบาลอื่น"},       {"F", "หน่วยป้ายติดตามต่อเนื่อง"},
        {"G", "รับ Refer จากสถานพยาบาลอื่น"},  {"T", "หน่วยป้ายเสมียร์รับรักษาเอง"},
        {"H", "หน่วยรับ Refer ติดตามต่อเนื่อง"}, {"N", "รับผู้ป่วยรักษาโดยไม่ผ่านระบบ Refer"}};
    const auto it = names.find(type);
    return it == names.end() ? QString() : it->second;
}

bool receivingSortable(const QString &column) { return kOrders.count(column) > 0; }

// "N" wins whatever the date; "R" and "G" need a non-empty refer date, and any other combination
// gives an empty string.
QString referralText(const QString &followType, const QString &referDate, const QString &referHospitalName)
{
    if (followType == QLatin1String("N"))
        return QStringLiteral("ผู้ป่วยไปรักษาเองโดยไม่ผ่านระบบส่งต่อ");
    if (!referDate.isEmpty() && followType == QLatin1String("R"))
        return QStringLiteral("ส่งต่อไปที่ ") + referHospitalName;
    if (!referDate.isEmpty() && followType == QLatin1String("G"))
        return QStringLiteral("รับส่งต่อจาก ") + referHospitalName;
    return {};
}

namespace {

// Keeps only the receiving types G, T, H and N. Each condition appends its value right after
// adding its placeholder, so the order stays matched, and values must point to a list.
QString receivingWhere(const ReceivingConditions &c, QVariantList *values)
{
    QString where = QStringLiteral("a.FOLLOW_TYPE IN ('G', 'T', 'H', 'N')");
    if (!c.clinic.isEmpty()) {
        where += QStringLiteral(" AND a.FU_UNIT_NAME = ?");
        *values << c.clinic;
    }
    if (!c.unit.isEmpty()) {
        where += QStringLiteral(" AND a.HOSPITAL_CODE = ?");
        *values << c.unit;
    }
    if (!c.allDates)
        dateRange(where, *values, "TR_DATE", c.from, c.to);
    // The name goes through db::likeEscaped for the ESCAPE clause and is wrapped in % so it
    // matches anywhere in the field.
    if (!c.firstName.isEmpty()) {
        where += QStringLiteral(" AND a.FIRST_NAME LIKE ? ESCAPE '\\'");
        *values << u'%' + db::likeEscaped(c.firstName) + u'%';
    }
    if (!c.lastName.isEmpty()) {
        where += QStringLiteral(" AND a.LAST_NAME LIKE ? ESCAPE '\\'");
        *values << u'%' + db::likeEscaped(c.lastName) + u'%';
    }
    // NOT EXISTS: a line without a record number must not hide every record.
    if (c.treated == ReceivingConditions::Treated::WithTreatment)
        where += QStringLiteral(" AND EXISTS (SELECT 1 FROM pap_tr t WHERE t.TR_NO = a.TR_NO AND t.TR_TYPE = 'FU')");
    else if (c.treated == ReceivingConditions::Treated::WithoutTreatment)
        where += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM pap_tr t WHERE t.TR_NO = a.TR_NO AND t.TR_TYPE = 'FU')");
    if (!c.withClosed)
        where += kOpenRecord;
    return where;
}

// The computed columns of a row read with receivingSql's columns.
void makeComputed(ReceivingRow &row)
{
    // A missing column reads as an empty string, so every computed key is set even on sparse rows.
    const auto t = [&row](const char *c) { return row.value(QLatin1String(c)).toString(); };
    const QString type = t("FOLLOW_TYPE");
    // The packed column is replaced by its readable text, so rows from the list and from the model
    // carry the same keys.
    row.insert(QStringLiteral("treat"), linesText(t("treat_lines")));
    row.remove(QStringLiteral("treat_lines"));
    const QString place = t("HOS_FLAG");
    // H shows the follow-up hospital's name, O shows a fixed text for another method, and any
    // other mark leaves the place empty.
    row.insert(QStringLiteral("place"), place == QLatin1String("H")   ? t("FU_HOSPITAL_NAME")
                                        : place == QLatin1String("O") ? QStringLiteral("ตรวจรักษาด้วยวิธีอื่น")
                                                                      : QString());
    row.insert(QStringLiteral("refer_full"), referralText(type, t("REFER_DATE"), t("REFER_HOSPITAL_NAME")));
    row.insert(QStringLiteral("follow_name"), followTypeName(type));
    // A self-referred patient ("N") has no referring hospital or reason, so fixed texts fill those
    // two printed columns.
    const bool self = type == QLatin1String("N");
    row.insert(QStringLiteral("refer_hos_name2"), self ? QStringLiteral("ผู้ป่วยไปรักษาเองโดยไม่ผ่านระบบส่งต่อ") : t("REFER_HOSPITAL_NAME"));
    row.insert(QStringLiteral("reason_name2"), self ? QStringLiteral("เพื่อการรักษา") : t("REASON_NAME"));
}

} // namespace

// An empty or unknown order falls back to the date order. With withLines each row also carries the
// packed treatment lines. The arguments fill %1 to %5 in order, so the column list goes into %5 at
// the front of the select.
QString receivingSql(const ReceivingConditions &c, QVariantList *values, bool withLines)
{
    const QString where = receivingWhere(c, values);
    const auto order = kOrders.find(c.order.isEmpty() ? QStringLiteral("TR_DATE") : c.order);
    return QStringLiteral("SELECT %5, %1 AS full_name%2 FROM pap_activity a WHERE %3 ORDER BY %4")
        .arg(db::fullNameSql(QStringLiteral("a")), withLines ? QStringLiteral(", ") + kLines : QString(), where,
             order == kOrders.end() ? kOrders.at(QStringLiteral("TR_DATE")) : order->second, kListColumns);
}

std::vector<ReceivingRow> receivingList(db::Database &db, const ReceivingConditions &conditions)
{
    QVariantList values;
    // Field names are read once from the result's record and reused for every row.
    QSqlQuery q = db.exec(receivingSql(conditions, &values), values);
    std::vector<ReceivingRow> rows;
    const QSqlRecord record = q.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    while (q.next()) {
        ReceivingRow row;
        for (int i = 0; i < names.size(); ++i)
            row.insert(names[i], q.value(i));
        makeComputed(row);
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

// Builds the count from the same filter as the list, so the paged model's total agrees with its
// rows.
db::Statement receivingCountStatement(const ReceivingConditions &conditions)
{
    db::Statement count;
    count.sql = QStringLiteral("SELECT COUNT(*) FROM pap_activity a WHERE ") + receivingWhere(conditions, &count.values);
    return count;
}

} // namespace

qint64 receivingCount(db::Database &db, const ReceivingConditions &conditions)
{
    const db::Statement count = receivingCountStatement(conditions);
    return db.scalar(count.sql, count.values).toLongLong();
}

ReceivingListModel::ReceivingListModel(QObject *parent) : PagedQueryModel(parent) {}

// Each pair is a row key and its header caption; the reset makes views re-read the column count
// and headers.
void ReceivingListModel::setShownColumns(const std::vector<std::pair<QString, QString>> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

// The database is kept by pointer for fetching lines in row(), so it must stay alive while the
// model's rows are read.
void ReceivingListModel::search(db::Database &db, const ReceivingConditions &conditions)
{
    // Without the treatment lines: a sorted statement would read them for every
    // row found before the first one; they are read for the rows shown.
    m_db = &db;
    db::Statement rows;
    rows.sql = receivingSql(conditions, &rows.values, false);
    setStatements(db, rows, receivingCountStatement(conditions));
}

// An out-of-range index gives an empty map. The builder reads the stored record, fetches that
// record's lines by TR_NO through the kept database (empty without one) and runs makeComputed. The
// row then has the same keys as a receivingList row.
ReceivingRow ReceivingListModel::row(int r) const
{
    if (r < 0 || r >= rowCount())
        return {};
    return m_shown.get(r, [&] {
        const QSqlRecord stored = storedRecord(r);
        ReceivingRow made;
        for (int i = 0; i < stored.count(); ++i)
            made.insert(stored.fieldName(i), stored.value(i));
        made.insert(QStringLiteral("treat_lines"), m_db ? packedLines(*m_db, made.value(QStringLiteral("TR_NO")).toString()) : QString());
        makeComputed(made);
        return made;
    });
}

// An out-of-range column gives an empty key.
QString ReceivingListModel::shownColumn(int column) const
{
    return column >= 0 && column < int(m_columns.size()) ? m_columns[size_t(column)].first : QString();
}

// A flat table: an index with a valid parent has no columns.
int ReceivingListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// Answers only the display, edit and tooltip roles. TR_DATE is turned into Thai date text; every
// other value is returned as read.
QVariant ReceivingListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= int(m_columns.size()) || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole))
        return {};
    const QString &column = m_columns[size_t(index.column())].first;
    const QVariant v = row(index.row()).value(column);
    if (column == QLatin1String("TR_DATE"))
        return db::thaiStoredDate(v.toString());
    return v;
}

// Horizontal captions come from the shown columns; anything else falls back to QSqlQueryModel's
// headers.
QVariant ReceivingListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(m_columns.size()))
        return m_columns[size_t(section)].second;
    return QSqlQueryModel::headerData(section, orientation, role);
}

QString treatmentText(db::Database &db, const QString &trNo) { return linesText(packedLines(db, trNo)); }

// Sets the close mark and the update time and clears the export date and selection flag in one
// transaction. An unknown TR_NO updates nothing but still commits.
void closeVisit(db::Database &db, const QString &trNo, const QString &now)
{
    db::Transaction transaction(db);
    db.exec(QStringLiteral("UPDATE pap_activity SET CLOSE_VISIT = 'Y', LAST_UPDATE = ?, EXPORT_DATE = NULL, "
                           "SELECT_FLAG = NULL WHERE TR_NO = ?"),
            {now, trNo});
    transaction.commit();
}

// Lists outgoing referrals ("R") that match anywhere in the names, the refer-date range and the
// referring unit, oldest referral first.
std::vector<QVariantMap> referralsToTake(db::Database &db, const ReferralPickConditions &c)
{
    QString where = QStringLiteral("a.FOLLOW_TYPE = 'R'");
    QVariantList values;
    if (!c.firstName.isEmpty()) {
        where += QStringLiteral(" AND a.FIRST_NAME LIKE ? ESCAPE '\\'");
        values << u'%' + db::likeEscaped(c.firstName) + u'%';
    }
    if (!c.lastName.isEmpty()) {
        where += QStringLiteral(" AND a.LAST_NAME LIKE ? ESCAPE '\\'");
        values << u'%' + db::likeEscaped(c.lastName) + u'%';
    }
    if (!c.allDates)
        dateRange(where, values, "REFER_DATE", c.from, c.to);
    if (!c.referringUnit.isEmpty()) {
        where += QStringLiteral(" AND a.HOSPITAL_CODE = ?");
        values << c.referringUnit;
    }
    QSqlQuery q = db.exec(QStringLiteral("SELECT a.*, %1 AS full_name FROM pap_activity a WHERE %2 ORDER BY a.REFER_DATE, a.TR_NO")
                              .arg(db::fullNameSql(QStringLiteral("a")), where),
                          values);
    std::vector<QVariantMap> rows;
    while (q.next())
        rows.push_back(rowOf(q));
    return rows;
}

// Searches outgoing and continued follow-ups ("R", "F"). Unlike the other searches the names match
// only at the start, so "So" finds "Somchai" but not "Aso".
std::vector<QVariantMap> searchFollowUps(db::Database &db, const FollowSearchConditions &c)
{
    QString where = QStringLiteral("a.FOLLOW_TYPE IN ('R', 'F')");
    QVariantList values;
    if (!c.unit.isEmpty()) {
        where += QStringLiteral(" AND a.HOSPITAL_CODE = ?");
        values << c.unit;
    }
    if (!c.allDates)
        dateRange(where, values, "TR_DATE", c.from, c.to);
    if (!c.firstName.isEmpty()) {
        where += QStringLiteral(" AND a.FIRST_NAME LIKE ? ESCAPE '\\'");
        values << db::likeEscaped(c.firstName) + u'%';
    }
    if (!c.lastName.isEmpty()) {
        where += QStringLiteral(" AND a.LAST_NAME LIKE ? ESCAPE '\\'");
        values << db::likeEscaped(c.lastName) + u'%';
    }
    QSqlQuery q = db.exec(QStringLiteral("SELECT a.*, %1 AS full_name FROM pap_activity a WHERE %2 ORDER BY a.TR_DATE, a.TR_NO")
                              .arg(db::fullNameSql(QStringLiteral("a")), where),
                          values);
    std::vector<QVariantMap> rows;
    while (q.next())
        rows.push_back(rowOf(q));
    return rows;
}

} // namespace tavek
