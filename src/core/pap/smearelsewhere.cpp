/*
 * Handles a Pap smear record kept in pap2_tran on top of the shared woman record, and lists such
 * records. The entry side gets its table, key, result choice and code-name lookups from
 * elsewhereDefinition and its woman setup from elsewhereWoman. It then overrides keys, defaults,
 * edit and delete rules and the save checks. ElsewhereLookup builds one filter clause in
 * elsewhereFromWhere that both the sorted list query and the count query use, so the two always
 * match. Each result record is turned into a display row with a coloured result text.
 */
#include "core/pap/smearelsewhere.h"

#include <QSqlRecord>

#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/db/pagedquery.h"
#include "core/db/prefixrange.h"
#include "core/db/dates.h"
#include "core/db/lookupdates.h"
#include "core/db/persontext.h"

namespace tavek {

namespace {

const QString kSaveTitle = QStringLiteral("เก็บข้อมูล");
const QString kDeleteTitle = QStringLiteral("ลบข้อมูลพื้นฐานการตรวจ Pap Smear");

const std::vector<ChoiceSpec> &elsewhereChoices()
{
    // The three result codes line up with the three items by position. Index 0, unknown, is the
    // default, which matches the "U" put in setDefaults.
    static const std::vector<ChoiceSpec> choices = {
        {"RESULT_FLAG",
         {QStringLiteral("ไม่ทราบผล"), QStringLiteral("ปกติ"), QStringLiteral("ผิดปกติ")},
         {"U", "N", "A"},
         0,
         QStringLiteral("ผลการตรวจครั้งนี้"),
         QStringLiteral("โปรดเลือก ไม่ทราบผล หรือ ปกติ หรือ ผิดปกติ เท่านั้น"),
         // Only an abnormal result has a text.
         {{"RESULT_TEXT"}, {"RESULT_TEXT"}, {}},
         {{{"RESULT_TEXT"}, {0, 1, -1}}}},
    };
    return choices;
}

EntryDefinition elsewhereDefinition()
{
    EntryDefinition d;
    d.table = QStringLiteral("pap2_tran");
    d.key = QStringLiteral("TR_NO");
    d.choices = elsewhereChoices();
    d.codeNames = {
        {"TITLE_CODE", QStringLiteral("id_setup"), QStringLiteral("TITLE"), {{"ID_DESC", "TITLE_NAME"}}},
        {"PATENT_CODE", QStringLiteral("id_setup"), QStringLiteral("PATENT"), {{"ID_DESC", "PATENT_NAME"}}},
    };
    return d;
}

WomanSetup elsewhereWoman()
{
    // The visit date column is OBTAIN_DATE, and the woman's flow is set up with the "PAP" kind and
    // this window's titles.
    WomanSetup w{QStringLiteral("OBTAIN_DATE"), QStringLiteral("วันที่ป้ายเสมียร์"), QStringLiteral("PAP"), QStringLiteral("บันทึกข้อมูลพื้นฐานการตรวจ Pap smear"),
                 QStringLiteral("บันทึกรายการ Papsmear")};
    // A smear taken here earlier in the year does not stop the entry.
    w.askDuplicates = false;
    w.showsHistory = false;
    return w;
}

} // namespace

SmearElsewhere::SmearElsewhere(Tdm &dm, EntryServices &services)
    : WomanRecord(dm, services, elsewhereDefinition(), elsewhereWoman())
{
}

const QStringList &SmearElsewhere::resultItems() { return elsewhereChoices().front().items; }

QString SmearElsewhere::newKey(bool final)
{
    // The provisional number is the smears-elsewhere counter's; the stored one is
    // taken from the Pap smears' counter.
    return final ? dm().numbers().gen_PAPno(true) : dm().numbers().gen_PAP2no(false);
}

void SmearElsewhere::setDefaults()
{
    // The shared defaults come first; the puts below then override or add to them.
    WomanRecord::setDefaults();
    // One reading of the clock is used throughout, so a new record starts with CREATE_DATE equal
    // to LAST_UPDATE and OBTAIN_DATE on the same day.
    const QDateTime now = services().now();
    put("OBTAIN_DATE", db::isoDate(now.date()));
    put("CREATE_DATE", db::isoDateTime(now));
    put("LAST_UPDATE", db::isoDateTime(now));
    put("ID_NO_VALID", "N");
    put("RESULT_FLAG", "U");
    // The unit that keeps the record: the local register's refresh at the save
    // looks for the woman among this unit's women.
    put("HOSPITAL_CODE", dm().values().org_code);
}

bool SmearElsewhere::mayEdit()
{
    // Only a record that has been loaded can be edited; otherwise a message is shown and editing
    // is refused.
    if (loaded())
        return true;
    say(QStringLiteral("แก้ไขข้อมูล"), QStringLiteral("ไม่สามารถแก้ไขได้."));
    return false;
}

// Applies the current result choice when editing starts.
void SmearElsewhere::editStarted() { applyChoice(Result); }

bool SmearElsewhere::confirmDelete()
{
    // Deleting goes ahead only when the user takes the delete answer in a question that names the
    // woman.
    return services().ask(kDeleteTitle,
                          QStringLiteral("ลบข้อมูลพื้นฐานการตรวจ Pap Smear ของผู้รับบริการชื่อ ") + fullName()
                              + QStringLiteral(" โปรดยืนยันการลบข้อมูลนี้"),
                          QStringLiteral("ลบข้อมูล"), QStringLiteral("ไม่ลบข้อมูล"));
}

bool SmearElsewhere::knownBefore(const QString &idNo)
{
    // A smear of hers taken here in the year of this one.
    const db::DateRange year = db::yearRange(visitDate().isValid() ? visitDate() : services().now().date());
    // The upper bound is exclusive, so a smear dated on the first day of the next year does not
    // count.
    return db().scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pap_tran WHERE ID_NO = ? AND OBTAIN_DATE >= ? AND OBTAIN_DATE < ?)"),
                       {idNo, year.from, year.to})
        .toBool();
}

std::optional<CheckMessage> SmearElsewhere::check()
{
    // A field counts as empty when it is blank after trimming.
    const auto empty = [this](const char *c) { return text(QString::fromLatin1(c)).trimmed().isEmpty(); };
    // Every refusal is red and names the field to focus. The row number identifies which check
    // failed.
    const auto refuse = [](int row, const QString &title, const QString &message, const char *field) {
        return std::optional<CheckMessage>(CheckMessage{row, title, message, Colour::Red, QString::fromLatin1(field)});
    };
    // A birth date that is no date is not stored.
    if (!birthPartsValid())
        return refuse(0, QStringLiteral("วันเดือนปีเกิด"), QStringLiteral("วันเดือนปีเกิดไม่ถูกต้อง  โปรดตรวจสอบ"), "BIRTH_DAY");
    if (empty("HOSPITAL_NAME"))
        return refuse(1, kSaveTitle, QStringLiteral("โปรดระบุหน่วยป้ายเสมียร์"), "HOSPITAL_NAME");
    if (empty("LAW_AREA_CODE"))
        return refuse(2, kSaveTitle, QStringLiteral("โปรดระบุที่อยู่ทะเบียนบ้าน"), "LAW_ADDRESS");
    if (empty("AREA_CODE"))
        return refuse(3, kSaveTitle, QStringLiteral("โปรดระบุที่อยู่ถาวร"), "ADDRESS");
    // The identity number must be exactly 13 characters after trimming, so a 12 digit number or an
    // empty field is refused.
    if (text("ID_NO").trimmed().size() != 13)
        return refuse(4, kSaveTitle, QStringLiteral("โปรดระบุเลขประจำตัวประชาชน"), "ID_NO");
    if (empty("FIRST_NAME"))
        return refuse(5, kSaveTitle, QStringLiteral("โปรดระบุชื่อ"), "FIRST_NAME");
    if (empty("LAST_NAME"))
        return refuse(6, kSaveTitle, QStringLiteral("โปรดระบุนามสกุล"), "LAST_NAME");
    if (empty("AGE"))
        return refuse(7, kSaveTitle, QStringLiteral("โปรดระบุอายุหรือวันเดือนปีเกิด"), "AGE");
    bool number = false;
    // The age must parse as a number from 0 up to, but not including, 201. "45" passes, while
    // "abc", "-1" and "201" are refused.
    const double age = text("AGE").trimmed().toDouble(&number);
    if (!number || age < 0 || age >= 201)
        return refuse(8, kSaveTitle, QStringLiteral("โปรดระบุอายุหรือวันเดือนปีเกิดที่ถูกต้อง"), "AGE");
    // An unstored result choice is refused with the choice's own title and message. A stored "A"
    // result still needs its text, and both checks report row 9.
    if (!storeChoice(Result))
        return refuse(9, choice(Result).title, choice(Result).message, "RESULT_FLAG");
    if (text("RESULT_FLAG") == QLatin1String("A") && empty("RESULT_TEXT"))
        return refuse(9, kSaveTitle, QStringLiteral("โปรดระบุผลผิดปกติ"), "RESULT_TEXT");
    if (empty("BIRTH_YEAR"))
        return refuse(10, kSaveTitle, QStringLiteral("โปรดระบุอายุหรือวันเดือนปีเกิด"), "BIRTH_YEAR");
    return std::nullopt;
}

void SmearElsewhere::beforeWrite()
{
    // The shared preparation runs before the hospital code is filled in.
    WomanRecord::beforeWrite();
    // Records kept before the unit's code was written take it at their next save.
    if (text("HOSPITAL_CODE").isEmpty())
        put("HOSPITAL_CODE", dm().values().org_code);
}

QStringList SmearElsewhere::statusTexts() const
{
    return {QStringLiteral("Ref Pap No: ") + text("TR_NO"), QStringLiteral("Create Date: ") + timeText("CREATE_DATE"),
            QStringLiteral("Last Updated: ") + timeText("LAST_UPDATE")};
}

// ---------------------------------------------------------------- look-up

QStringList ElsewhereLookup::columnTitles()
{
    // The seven titles follow the order of the sort keys in statement, one for each column.
    return {QStringLiteral("Ref.Pap No"), QStringLiteral("ชื่อ-นามสกุล"), QStringLiteral("Pop"),      QStringLiteral("อายุ"),
            QStringLiteral("วันที่ป้าย"),   QStringLiteral("หน่วยป้าย"),     QStringLiteral("ผลการอ่านเซลล์")};
}

QColor ElsewhereLookup::colour(ElsewhereRow::Colour colour)
{
    switch (colour) {
    case ElsewhereRow::Colour::Maroon: return QColor(128, 0, 0);
    case ElsewhereRow::Colour::Blue: return QColor(0, 0, 255);
    case ElsewhereRow::Colour::Default: break;
    }
    // Default gives an invalid QColor, which leaves the row in the view's usual colour.
    return {};
}

QString ElsewhereLookup::resultText(const QString &flag, const QString &text)
{
    // "N" and "A" have their own texts; any other flag, empty included, reads as unknown. A note
    // is added after " : " when present.
    QString result = flag == QLatin1String("N")   ? QStringLiteral("ผลปกติ")
                     : flag == QLatin1String("A") ? QStringLiteral("ผลผิดปกติ")
                                                  : QStringLiteral("ไม่ทราบผล");
    if (!text.isEmpty())
        result += QStringLiteral(" : ") + text;
    return result;
}

bool ElsewhereConditions::datesApply() const { return db::dateRangeApplies(allDates, datesChosen, {firstName, lastName}); }

namespace {

QString elsewhereFromWhere(const ElsewhereConditions &c, QVariantList &values)
{
    // Starts with an always-true term so that each later condition can be added with " AND ".
    QString where = QStringLiteral("1 = 1");
    if (c.datesApply()) {
        where += QStringLiteral(" AND t.OBTAIN_DATE >= ? AND t.OBTAIN_DATE < ?");
        // The end bound is the day after the chosen last day and is exclusive. A range from 1 to
        // 31 March therefore keeps every smear of 31 March and none of 1 April. The values are
        // appended in the order of their placeholders.
        values << db::SqlDate(c.from) << db::SqlDate(c.to.addDays(1));
    }
    // Each name filter adds its condition and value only as prefixCondition decides for the given
    // text.
    db::prefixCondition(where, values, QLatin1StringView("t.FIRST_NAME"), c.firstName);
    db::prefixCondition(where, values, QLatin1StringView("t.LAST_NAME"), c.lastName);
    return QStringLiteral("FROM pap2_tran t WHERE ") + where;
}

} // namespace

db::Statement ElsewhereLookup::statement(const ElsewhereConditions &c, Column order) const
{
    // One sort key for each column, in the order of columnTitles, chosen by int(order). The Pop
    // key sorts on the computed IN_POP, with register members first.
    static const char *const orders[] = {"t.TR_NO", "t.FIRST_NAME, t.LAST_NAME", "IN_POP DESC", "t.AGE", "t.OBTAIN_DATE",
                                         "t.HOSPITAL_NAME", "t.RESULT_FLAG"};
    db::Statement s;
    // IN_POP is computed for each row from whether pop_tran has the same identity number.
    s.sql = QStringLiteral("SELECT t.TR_NO, t.ID_NO, ") + db::fullNameSql(QStringLiteral("t"))
            + QStringLiteral(", t.INAREA_HOS, t.AGE, t.OBTAIN_DATE, t.HOSPITAL_NAME, t.RESULT_FLAG, t.RESULT_TEXT, "
                             "EXISTS (SELECT 1 FROM pop_tran p WHERE p.ID_NO = t.ID_NO) AS IN_POP ")
            + elsewhereFromWhere(c, s.values) + QStringLiteral(" ORDER BY ");
    // TR_NO is always the last sort key, so rows that tie on the chosen column keep a stable order
    // across pages.
    const QString byTitle = QLatin1StringView(orders[int(order)]) + QStringLiteral(", t.TR_NO");
    // The register's mark is a column of the result: no index serves it.
    s.sql += order == Column::Pop ? byTitle : db::orderBesidePrefixes(byTitle, {c.firstName, c.lastName});
    return s;
}

db::Statement ElsewhereLookup::countStatement(const ElsewhereConditions &c) const
{
    db::Statement s;
    // Uses the same filter and values as the list, so the count and the rows agree.
    s.sql = QStringLiteral("SELECT COUNT(*) ") + elsewhereFromWhere(c, s.values);
    return s;
}

// The value indexes follow the order of the select list in statement.
ElsewhereRow ElsewhereLookup::rowOf(const QSqlRecord &q)
{
    ElsewhereRow r;
    r.trNo = q.value(0).toString();
    r.idNo = q.value(1).toString();
    r.fullName = q.value(2).toString();
    r.isPop = q.value(3).toString() == QLatin1String("Y") ? QStringLiteral("Pop") : QString();
    // A null age becomes an empty text; any other age is shown as a whole number.
    r.age = q.value(4).isNull() ? QString() : QString::number(q.value(4).toInt());
    r.obtainDate = db::thaiStoredDate(q.value(5).toString());
    r.hospitalName = q.value(6).toString();
    const QString flag = q.value(7).toString();
    r.result = resultText(flag, q.value(8).toString());
    // An abnormal result is shown in maroon and a normal one in blue; unknown results keep the
    // default colour.
    r.colour = flag == QLatin1String("A")   ? ElsewhereRow::Colour::Maroon
               : flag == QLatin1String("N") ? ElsewhereRow::Colour::Blue
                                            : ElsewhereRow::Colour::Default;
    return r;
}

std::vector<ElsewhereRow> ElsewhereLookup::search(const ElsewhereConditions &c, Column order)
{
    // Runs the sorted statement and turns each record into a row with rowOf.
    return db::readAll(m_dm.main(), statement(c, order), [this](const QSqlRecord &r) { return rowOf(r); });
}

} // namespace tavek
