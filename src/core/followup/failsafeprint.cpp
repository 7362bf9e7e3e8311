/*
 * Turns failsafe and recall rows into display texts under one fixed set of columns per list, and
 * turns the resulting ShownList into CSV bytes, an A4 landscape printed layout or a spreadsheet
 * table, so every output carries the same columns in the same order. The conditions for each list
 * come from the data module's unit code and the numbers in the folder's settings. FollowListModel
 * runs a list's statement through a scrollable query, keeps each row's stored columns reachable
 * through row(), and makes its display texts only when a view asks for them, using a caller-given
 * function. That function must return one text per column, in the order of the columns given with
 * it, because data() picks texts by column index.
 */
#include "core/followup/failsafeprint.h"

#include "core/app/datafolder.h"
#include "core/app/datamod.h"
#include "core/app/settings.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/db/persontext.h"
#include "core/files/safefile.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace tavek {

using namespace reports;

namespace {

// Reads a column by name as trimmed text; a column the row lacks gives an empty string.
QString text(const QVariantMap &row, const char *column) { return row.value(QLatin1String(column)).toString().trimmed(); }

// "12/3 ม.4 ต.… อ.… จ.…"
QString addressText(const QString &address, const QString &village, const QString &area, const db::AreaNameMap &areas)
{
    // Joins only the non-empty parts with single spaces: the house address, the village number
    // after "ม.", then the area's name from areas. For example, "12/3", "4" and an area with a
    // known name give "12/3 ม.4" followed by that name. When all three parts are empty the result
    // is an empty string.
    QStringList parts;
    if (!address.isEmpty())
        parts << address;
    if (!village.isEmpty())
        parts << QStringLiteral("ม.") + village;
    const QString named = db::areaText(areas, area).trimmed();
    if (!named.isEmpty())
        parts << named;
    return parts.join(u' ');
}

// Day, month name, then the year plus 543 for the Buddhist era; for example, 5 March 2024 gives
// "5", the name of month 3, and "2567".
QString longDate(const QDate &d)
{
    return QStringLiteral("%1 %2 %3").arg(d.day()).arg(db::ThaiMonthName(d.month())).arg(d.year() + 543);
}

QStringList rowKeys(const std::vector<ListColumn> &columns)
{
    QStringList keys;
    for (const ListColumn &c : columns)
        keys << c.key;
    return keys;
}

// Quotes a field only when it holds a quote, comma, CR or LF, doubling any inner quotes. For
// example, a"b becomes "a""b", while plain text goes out unquoted. The result is UTF-8.
QByteArray csvField(const QString &value)
{
    QString v = value;
    if (v.contains(u'"') || v.contains(u',') || v.contains(u'\n') || v.contains(u'\r')) {
        v.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        v = u'"' + v + u'"';
    }
    return v.toUtf8();
}

// Comma-separated fields ending in CRLF; an empty list gives just "\r\n".
QByteArray csvLine(const QStringList &fields)
{
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += csvField(fields[i]);
    }
    return line + "\r\n";
}

} // namespace

// The order here must match the order of texts in failsafeTexts. The widths add up to 277 mm, the
// full printable width used by shownPrintList.
const std::vector<ListColumn> &failsafeColumns()
{
    static const std::vector<ListColumn> columns = {
        {QStringLiteral("ID_NO"), QStringLiteral("เลขประจำตัวประชาชน"), 26},
        {QStringLiteral("REC_NO"), QStringLiteral("เลขที่รายการ"), 30},
        {QStringLiteral("FULL_NAME"), QStringLiteral("ชื่อ-นามสกุล"), 36},
        {QStringLiteral("TEL_NO"), QStringLiteral("โทรศัพท์"), 18},
        {QStringLiteral("ADDRESS"), QStringLiteral("ที่อยู่"), 45},
        {QStringLiteral("KIND"), QStringLiteral("รายการ"), 22},
        {QStringLiteral("RESULT"), QStringLiteral("ผล"), 30},
        {QStringLiteral("RESULT_DATE"), QStringLiteral("วันที่"), 16},
        {QStringLiteral("MISSING"), QStringLiteral("ยังขาด"), 30},
        {QStringLiteral("DAYS_OVERDUE"), QStringLiteral("เกินกำหนด (วัน)"), 10},
        {QStringLiteral("UNIT"), QStringLiteral("หน่วยบริการ"), 14},
    };
    return columns;
}

// An unknown date (daysOverdue returning -1) is shown as "?". When the row has no unit name, the
// unit code is shown instead.
QStringList failsafeTexts(const FailsafeRow &row, const FailsafeConditions &conditions, const db::AreaNameMap &areas)
{
    const FailsafeKind kind = failsafeKind(row);
    const int overdue = daysOverdue(row, conditions);
    const QString unitName = text(row, "UNIT_NAME");
    return {text(row, "ID_NO"),
            text(row, "REC_NO"),
            db::fullName(text(row, "TITLE_NAME"), text(row, "FIRST_NAME"), text(row, "LAST_NAME")),
            text(row, "TEL_NO"),
            addressText(text(row, "ADDRESS"), text(row, "MOO_NO"), text(row, "AREA_CODE"), areas),
            failsafeKindName(kind),
            text(row, "RESULT"),
            db::thaiShortDate(db::storedDate(row.value(QStringLiteral("RESULT_DATE")))),
            failsafeMissing(kind),
            overdue < 0 ? QStringLiteral("?") : QString::number(overdue),
            unitName.isEmpty() ? text(row, "UNIT_CODE") : unitName};
}

// Shows the list's day as a long Buddhist-era date, followed by the four day limits in the order
// pap, VIA, referral and reading.
QString failsafeSubtitle(const FailsafeConditions &c)
{
    return QStringLiteral("ณ วันที่ %1  (ผลเซลล์ผิดปกติ %2 วัน, VIA %3 วัน, ส่งต่อ %4 วัน, รอผลอ่าน %5 วัน)")
        .arg(longDate(c.asOf))
        .arg(c.days.pap)
        .arg(c.days.via)
        .arg(c.days.refer)
        .arg(c.days.reading);
}

ShownList failsafeShown(const std::vector<FailsafeRow> &rows, const FailsafeConditions &conditions, const db::AreaNameMap &areas)
{
    // An empty rows vector still gives a list with its title, subtitle and columns, which prints
    // with a count of zero.
    ShownList list{kFailsafeTitle, failsafeSubtitle(conditions), failsafeColumns(), {}};
    for (const FailsafeRow &r : rows)
        list.rows.push_back(failsafeTexts(r, conditions, areas));
    return list;
}

const std::vector<ListColumn> &recallColumns()
{
    static const std::vector<ListColumn> columns = {
        {QStringLiteral("ID_NO"), QStringLiteral("เลขประจำตัวประชาชน"), 26},
        {QStringLiteral("POP_NO"), QStringLiteral("เลขที่ทะเบียน"), 30},
        {QStringLiteral("VILLAGE"), QStringLiteral("หมู่บ้าน"), 40},
        {QStringLiteral("FULL_NAME"), QStringLiteral("ชื่อ-นามสกุล"), 38},
        {QStringLiteral("AGE"), QStringLiteral("อายุ"), 9},
        {QStringLiteral("ADDRESS"), QStringLiteral("ที่อยู่"), 40},
        {QStringLiteral("TEL_NO"), QStringLiteral("โทรศัพท์"), 20},
        {QStringLiteral("LAST_DATE"), QStringLiteral("ตรวจครั้งล่าสุด"), 18},
        {QStringLiteral("LAST_KIND"), QStringLiteral("วิธี"), 18},
        {QStringLiteral("LAST_PLACE"), QStringLiteral("สถานที่ตรวจ"), 38},
    };
    return columns;
}

// Returns texts in the order of recallColumns. A negative age is shown as an empty cell, and a
// woman with no valid last screening date gets the "never screened" text.
QStringList recallTexts(const RecallRow &row, const RecallConditions &conditions, const db::AreaNameMap &areas)
{
    const LastScreening last = lastScreening(row);
    const int age = recallAge(row, conditions);
    // The village she is registered in (the register's own areas).
    const QString village = addressText({}, text(row, "LAW_MOO_NO"), text(row, "LAW_AREA_CODE"), areas);
    // Her own address is used unless both ADDRESS and AREA_CODE are empty; only then does the
    // register's address (the LAW_ columns) stand in.
    const QString address = text(row, "ADDRESS").isEmpty() && text(row, "AREA_CODE").isEmpty()
                                ? addressText(text(row, "LAW_ADDRESS"), text(row, "LAW_MOO_NO"), text(row, "LAW_AREA_CODE"), areas)
                                : addressText(text(row, "ADDRESS"), text(row, "MOO_NO"), text(row, "AREA_CODE"), areas);
    return {text(row, "ID_NO"),
            text(row, "POP_NO"),
            village,
            db::fullName(text(row, "TITLE_NAME"), text(row, "FIRST_NAME"), text(row, "LAST_NAME")),
            age < 0 ? QString() : QString::number(age),
            address,
            text(row, "TEL_NO"),
            last.date.isValid() ? db::thaiShortDate(last.date) : QStringLiteral("ไม่เคยตรวจ"),
            last.kind,
            last.place};
}

QString recallSubtitle(const RecallConditions &c)
{
    // Any kind other than Pap or Via is described as the Pap-or-VIA target group.
    const QString kind = c.kind == RecallKind::Pap ? QStringLiteral("กลุ่มเป้าหมาย Pap")
                         : c.kind == RecallKind::Via ? QStringLiteral("กลุ่มเป้าหมาย VIA")
                                                     : QStringLiteral("กลุ่มเป้าหมาย Pap หรือ VIA");
    return QStringLiteral("%1 ปี พ.ศ. %2  ไม่ได้ตรวจคัดกรองภายใน %3 ปี  ณ วันที่ %4")
        .arg(kind)
        .arg(c.asOf.year() + 543)
        .arg(c.years)
        .arg(longDate(c.asOf));
}

ShownList recallShown(const std::vector<RecallRow> &rows, const RecallConditions &conditions, const db::AreaNameMap &areas)
{
    ShownList list{kRecallTitle, recallSubtitle(conditions), recallColumns(), {}};
    for (const RecallRow &r : rows)
        list.rows.push_back(recallTexts(r, conditions, areas));
    return list;
}

// The heading line uses the column keys rather than the captions, so the CSV headings stay the
// same whatever language the captions use.
QByteArray csvText(const ShownList &list)
{
    QByteArray out = csvLine(rowKeys(list.columns));
    for (const QStringList &row : list.rows)
        out += csvLine(row);
    return out;
}

void writeCsv(const QString &path, const ShownList &list) { files::writeFile(path, csvText(list)); }

// The page header is 26 mm high. It holds the title, the subtitle bound to the "subtitle" value, a
// page number on the right and a rule at 25.5 mm. Column headings sit at 16 mm, each bound to a
// value named "h_" plus its key. Each detail row is 6 mm high.
PrintedList shownPrintList(const ShownList &shown)
{
    PrintedList list;
    Layout &l = list.layout;
    l.title = shown.title;
    l.page.landscape = true;
    Band header{Band::Kind::PageHeader, 26, {}};
    header.items = {
        reports::text({0, 0, 277, 8}, shown.title, style(14, true, Qt::AlignCenter)),
        field({0, 9, 237, 6}, QStringLiteral("subtitle"), Format::Plain, style(10, false, Qt::AlignCenter)),
        pageNumber({237, 9, 40, 5}, QStringLiteral("หน้า "), style(9, false, Qt::AlignRight | Qt::AlignVCenter)),
        line({0, 25.5}, {277, 25.5}),
    };
    Band detail{Band::Kind::Detail, 6, {}};
    // x runs through the column widths. Each cell is 1 mm narrower than its column, which leaves a
    // gap between cells. With widths adding up to 277, the last column ends exactly at the page
    // width.
    double x = 0;
    for (const ListColumn &c : shown.columns) {
        header.items.push_back(memo({x, 16, c.width - 1, 9}, QStringLiteral("h_") + c.key, style(8, true)));
        detail.items.push_back(memo({x, 0.5, c.width - 1, 5}, c.key, style(8)));
        list.data.values.insert(QStringLiteral("h_") + c.key, c.caption);
        x += c.width;
    }
    Band summary{Band::Kind::Summary, 8, {line({0, 0.5}, {277, 0.5}), reports::text({0, 1.5, 30, 5}, QStringLiteral("จำนวน"), style(10, true)),
                                          count({30, 1.5, 30, 5}, Format::Integer, style(10, true))}};
    l.bands = {header, detail, summary};
    list.data.values.insert(QStringLiteral("subtitle"), shown.subtitle);
    // Each row's texts are bound to the column keys by position. A row with fewer texts than
    // columns leaves the remaining cells empty, because QStringList::value returns an empty string
    // past the end.
    for (const QStringList &texts : shown.rows) {
        Row row;
        for (size_t i = 0; i < shown.columns.size(); ++i)
            row.insert(shown.columns[i].key, texts.value(qsizetype(i)));
        list.data.rows.push_back(row);
    }
    return list;
}

SheetTable sheetOf(const ShownList &list)
{
    SheetTable sheet;
    for (const ListColumn &c : list.columns)
        sheet.captions << c.caption;
    sheet.rows = list.rows;
    return sheet;
}

// The unit is the data module's organisation code. The four day limits are read in the same order
// as the fields of FailsafeDays: pap, via, refer, reading.
FailsafeConditions failsafeConditions(Tdm &dm, const QDate &day)
{
    const AppSettings settings(dm.folder().path());
    FailsafeConditions c;
    c.unit = dm.values().org_code;
    c.asOf = day;
    c.days = {settings.number(kFailsafeDaysPap), settings.number(kFailsafeDaysVia), settings.number(kFailsafeDaysRefer),
              settings.number(kFailsafeDaysReading)};
    return c;
}

RecallConditions recallConditions(Tdm &dm, const QDate &day)
{
    RecallConditions c;
    c.asOf = day;
    c.years = AppSettings(dm.folder().path()).number(kRecallYears);
    return c;
}

// ---------------------------------------------------------------- the model

FollowListModel::FollowListModel(QObject *parent) : QSqlQueryModel(parent) {}

// The cache is cleared and the texts function replaced before the new query is set, so no texts
// made for the old list outlive it. Values are bound by position in the order given, the statement
// runs, and only then does the model take the query.
void FollowListModel::setList(db::Database &db, const QString &sql, const QVariantList &values, std::vector<ListColumn> columns,
                              Texts texts)
{
    m_made.clear();
    m_columns = std::move(columns);
    m_texts = std::move(texts);
    QSqlQuery q = db.prepareScrollable(sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    db::Database::run(q);
    setQuery(std::move(q));
}

// An index outside the rows gives an empty map. Values are read in EditRole, so they are stored
// values rather than the made texts.
QVariantMap FollowListModel::row(int row) const
{
    QVariantMap map;
    if (row < 0 || row >= rowCount())
        return map;
    // The stored columns through the base class (record(row) would come back
    // to this data()).
    const QSqlRecord names = record();
    for (int i = 0; i < names.count(); ++i)
        map.insert(names.fieldName(i), QSqlQueryModel::data(createIndex(row, i), Qt::EditRole));
    return map;
}

QStringList FollowListModel::texts(int row) const
{
    // On a miss, if more than 512 rows are already cached, the whole cache is emptied before the
    // new row is made. For example, after 513 cached rows, asking for row 600 leaves only row 600
    // in the cache. A hit never clears the cache.
    auto it = m_made.find(row);
    if (it == m_made.end() && m_made.size() > 512) // a long scroll keeps a page's worth
        m_made.clear();
    if (it == m_made.end())
        it = m_made.emplace(row, m_texts(this->row(row))).first;
    return it->second;
}

// Counts the list's columns rather than the query's, so the view shows the made texts instead of
// the raw result columns.
int FollowListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

// Only display and tooltip roles are answered, both with the same text. A column beyond the row's
// texts shows as an empty string.
QVariant FollowListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return texts(index.row()).value(index.column());
}

QVariant FollowListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Horizontal headings come from the list's captions; any other section, orientation or role
    // falls back to the base model.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(m_columns.size()))
        return m_columns[size_t(section)].caption;
    return QSqlQueryModel::headerData(section, orientation, role);
}

} // namespace tavek
