/*
 * Defines the Pap smear visit record on top of WomanRecord: a definition of table pap_tran keyed
 * by TR_NO with its detail lists, choice boxes and code-name lookups, and the hooks the record
 * cycle calls for defaults, edit and delete rights, loading, writing and saving. Taking a woman's
 * identity fills the previous smear and VIA answers from her records of the last five calendar
 * years; forgetting the woman puts those answers back. check() runs the save rules in a fixed
 * order and returns the first refusal, carrying its row number and the field to move to.
 */
#include "core/pap/papvisit.h"
#include "core/entry/otherunitreference.h"

#include "core/app/datamod.h"
#include "core/app/version.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/population/idnumber.h"

#include <map>

namespace tavek {

namespace {

// Title of the save refusals that have no title of their own.
const QString kSaveTitle = QStringLiteral("เก็บข้อมูล");
const QString kDeleteTitle = QStringLiteral("ลบข้อมูลพื้นฐานการตรวจ Pap Smear");

// Parses through double and truncates, so "35.7" gives 35; `ok` is false for empty or non-numeric
// text, which then gives 0.
int toInt(const QVariant &v, bool *ok = nullptr)
{
    const QString t = v.toString().trimmed();
    bool good = false;
    const double d = t.toDouble(&good);
    if (ok)
        *ok = good && !t.isEmpty();
    return good ? int(d) : 0;
}

// The order of these entries must match the Box enum: boxItems and choice(box) index this list by
// the box's value (Reason, EarlierVia, Lmp, PrevPap). Each entry pairs shown items with the codes
// stored for them, in the same order.
const std::vector<ChoiceSpec> &papChoices()
{
    static const std::vector<ChoiceSpec> choices = {
        {"CHECKUP_SCR",
         {QStringLiteral("1 : Checkup Screening"), QStringLiteral("2 : เหตุผลอื่น ระบุ")},
         {"S", "O"},
         1,
         QStringLiteral("เหตุผลในการบริการ"),
         QStringLiteral("โปรดเลือก 1 : Checkup Screening หรือ 2 : เหตุผลอื่น เท่านั้น"),
         {{"CHECKUP_OTHER_CODE"}, {}},
         {{{"CHECKUP_OTHER_CODE"}, {0}}}},
        {"VIA_FLAG",
         {QStringLiteral("1 : ไม่เคย"), QStringLiteral("2 : เคย")},
         {"N", "Y"},
         1,
         QStringLiteral("ผู้รับบริการเคยได้รับการคัดกรองด้วยวิธี VIA"),
         QStringLiteral("โปรดเลือก 1 : ไม่เคย หรือ 2 : เคย เท่านั้น"),
         {{"VIA_DATE", "VIA_TREAT", "VIA_TREAT_NAME"}, {}},
         {{{"VIA_DAY", "VIA_MONTH", "VIA_YEAR", "VIA_TREAT"}, {0}}}},
        {"LMP_CODE",
         {QStringLiteral("1 : ระบุวันที่ได้"), QStringLiteral("2 : จำไม่ได้"), QStringLiteral("3 : หมดประจำเดือนแล้ว")},
         {"D", "R", "Y"},
         2,
         QStringLiteral("LMP"),
         QStringLiteral("โปรดเลือก 1 : ระบุวันที่ได้ หรือ 2 : จำไม่ได้ หรือ 3 : หมดประจำเดือนแล้ว เท่านั้น"),
         {{"LMP_YEAR"}, {"LMP", "LMP_YEAR"}, {"LMP"}},
         {{{"LMP"}, {1, 2, -1}}, {{"LMP_YEAR"}, {0, 1, -1}}}},
        {"PREV_PAP_CODE",
         {QStringLiteral("1 : ผลเซลล์วิทยา (Cytological)"), QStringLiteral("2 : ผลชิ้นเนื้อ (Surgical Pathology Report)"),
          QStringLiteral("3 : ไม่มี")},
         {"C", "S", "N"},
         2,
         QStringLiteral("ผลการตรวจ Pap smear ครั้งก่อนใน 5 ปี"),
         QStringLiteral("โปรดเลือก 1 : ผลเซลล์วิทยา หรือ 2 : ผลชิ้นเนื้อ หรือ 3 : ไม่มี เท่านั้น"),
         {{}, {}, {"PREV_PAP_DATE", "PREV_PAP_NO", "PREV_RESULT"}},
         {{{"PREV_PAP_DATE", "PREV_PAP_NO", "PREV_RESULT"}, {2}}}},
    };
    return choices;
}

// The definition is rebuilt for each PapVisit and handed to WomanRecord in the constructor.
EntryDefinition papDefinition()
{
    EntryDefinition d;
    d.table = QStringLiteral("pap_tran");
    d.key = QStringLiteral("TR_NO");
    for (const char *type : {"SPECIMEN", "TREAT", "CTRL_CH"}) {
        DetailSpec spec;
        spec.type = QString::fromLatin1(type);
        // Only the contraception list keeps its stored order; SPECIMEN and TREAT use DetailSpec's
        // default order.
        if (spec.type == QLatin1String("CTRL_CH"))
            spec.order = DetailSpec::Order::Stored;
        d.details.push_back(spec);
    }
    d.choices = papChoices();
    // Most code columns look up their names in id_setup under a type; VIA_TREAT is the exception
    // and reads id_pap instead.
    const auto setup = [](const char *code, const char *type, std::vector<std::pair<QString, QString>> names) {
        return CodeNameSpec{QString::fromLatin1(code), QStringLiteral("id_setup"), QString::fromLatin1(type), std::move(names)};
    };
    d.codeNames = {
        setup("TITLE_CODE", "TITLE", {{"ID_DESC", "TITLE_NAME"}}),
        setup("LAB_SHORT", "CELL", {{"ID_DESC", "LAB_HOSPITAL_NAME"}}),
        setup("USER_UPDATE", "KEYIN", {{"ID_DESC", "USER_UPDATE_NAME"}, {"ID_NO", "USER_ID_NO"}}),
        {"VIA_TREAT", QStringLiteral("id_pap"), QStringLiteral("VIA_TREAT"), {{"ID_DESC", "VIA_TREAT_NAME"}}},
        setup("PATENT_CODE", "PATENT", {{"ID_DESC", "PATENT_NAME"}}),
        setup("METHOD_CODE", "METHOD", {{"ID_DESC", "METHOD_NAME"}}),
        setup("CHECKUP_OTHER_CODE", "PAP_REA", {{"ID_DESC", "CHECKUP_OTHER_DESC"}}),
        hospitalNames("HOSPITAL_CODE", "HOSPITAL_NAME", "HOS_AREA"),
    };
    // Codes the rules answer besides their names: the performer's citizen number.
    d.codeColumns = {"PERFORM_CODE"};
    return d;
}

} // namespace

PapVisit::PapVisit(Tdm &dm, EntryServices &services)
    : WomanRecord(dm, services, papDefinition(),
                  {QStringLiteral("OBTAIN_DATE"), QStringLiteral("วันที่ป้ายเสมียร์"), QStringLiteral("PAP"), QStringLiteral("บันทึกข้อมูลพื้นฐานการตรวจ Pap smear"),
                   QStringLiteral("บันทึกรายการ Papsmear")})
{
}

// at() throws for a Box value past the last choice rather than reading outside the list.
const QStringList &PapVisit::boxItems(Box box) { return papChoices().at(size_t(box)).items; }

// ---------------------------------------------------------------- the cycle

QString PapVisit::newKey(bool final) { return dm().numbers().gen_PAPno(final); }

std::optional<QString> PapVisit::readerReference()
{
    return otherUnitReference(
        services(), dm().numbers(),
        {QStringLiteral("บันทึกการอ่านผลเซลล์เอง  กรณีไม่ได้ Import ข้อมูลเข้า"),
         QStringLiteral("ทราบ Ref.Cyto No.ของหน่วยอ่านเซลล์หรือไม่ \n  กรณีไม่ทราบ เครื่องจะสร้างเลขให้โดยอัตโนมัติ"),
         QStringLiteral("บันทึกการอ่านผลเซลล์เองของ") + fullName(), QStringLiteral("Ref.Cyto No.ของหน่วยอ่าน")});
}

// An unsaved visit with an empty TR_NO counts as unread without querying.
bool PapVisit::isRead()
{
    const QString trNo = text("TR_NO");
    return !trNo.isEmpty() && dm().main().scalar(QStringLiteral("SELECT COUNT(*) FROM pap_lab WHERE TR_NO = ?"), {trNo}).toInt() > 0;
}

// The base defaults go first so the Pap values below replace any of them that share a column.
void PapVisit::setDefaults()
{
    WomanRecord::setDefaults();
    const RunTimeValues &unit = dm().values();
    const QDateTime now = services().now();
    put("PREV_PAP", "N");
    put("CHECKUP_SCR", "S");
    put("PREV_PAP_CODE", "N");
    put("OBTAIN_DATE", db::isoDate(now.date()));
    put("LAST_UPDATE", db::isoDateTime(now));
    put("MACHINE_KEY", unit.machine_key);
    // An embedded visit, as started from a VIA screening, leaves the unit empty here; startFromVia
    // supplies it from the screening.
    if (!embedded()) {
        put("HOSPITAL_CODE", unit.org_code);
        put("HOSPITAL_NAME", unit.org_title + u' ' + unit.org_name);
        put("HOS_AREA", unit.area_code);
    }
    put("CREATE_DATE", db::isoDateTime(now));
    put("CLINICAL_DX", "Checkup Screening");
    put("LMP_CODE", "D");
    // Parity parts start at "0" instead of empty.
    for (const char *para : {"PARA_1", "PARA_2", "PARA_3", "PARA_4"})
        put(QString::fromLatin1(para), "0");
    put("VIA_FLAG", "N");
    put("ID_NO_VALID", "N");
    put("TARGET_FLAG", "N");
    put("METHOD_CODE", "01");
    // Runs the same handling as a changed code, since the default METHOD_CODE is put directly and
    // not typed.
    codeChanged("METHOD_CODE");
}

// A visit may be changed when it belongs to this unit, when this unit's org_cw is "Y", or when the
// visit carries a paper number (MANUAL_NO).
bool PapVisit::mayChangeOtherUnits() const
{
    return text("HOSPITAL_CODE") == dm().values().org_code || dm().values().org_cw == QLatin1String("Y")
           || !text("MANUAL_NO").isEmpty();
}

bool PapVisit::mayEdit()
{
    // Editing also needs a loaded record; either failure gives the same message.
    if (loaded() && mayChangeOtherUnits())
        return true;
    say(QStringLiteral("แก้ไขข้อมูล"), QStringLiteral("ไม่สามารถแก้ไขได้."));
    return false;
}

void PapVisit::editStarted()
{
    for (Box b : {EarlierVia, Lmp, PrevPap})
        applyChoice(b);
}

// The checks run in a fixed order, so the message shown depends on it. An exported visit is always
// refused: without MANUAL_NO it is refused first, and with one it is refused only after the
// reported-reading check has passed.
bool PapVisit::mayDelete()
{
    const QString exported = QStringLiteral("ไม่สามารถลบได้เนื่องจากมีการ Export ข้อมูลออกไปแล้ว  โปรดตรวจสอบ");
    const bool isExported = !text("EXPORT_DATE").isEmpty();
    if (isExported && text("MANUAL_NO").isEmpty()) {
        say(kDeleteTitle, exported);
        return false;
    }
    // Only a reading with a REPORT_DATE blocks deletion; a reading without one is removed by
    // deleteRelated.
    if (!db().scalar(QStringLiteral("SELECT REPORT_DATE FROM pap_lab WHERE TR_NO = ?"), {text("TR_NO")}).toString().isEmpty()) {
        say(kDeleteTitle, QStringLiteral("ไม่สามารถลบได้เนื่องจากมีข้อมูลบันทึกผลทางเซลล์วิทยาแล้ว  โปรดตรวจสอบ"));
        return false;
    }
    if (isExported) {
        say(kDeleteTitle, exported);
        return false;
    }
    // Deleting another unit's visit takes the same right as editing it.
    if (!mayChangeOtherUnits()) {
        say(kDeleteTitle, QStringLiteral("ไม่สามารถลบได้."));
        return false;
    }
    return true;
}

bool PapVisit::confirmDelete()
{
    return services().ask(kDeleteTitle,
                          QStringLiteral("ลบข้อมูลพื้นฐานการตรวจ Pap Smear ของผู้รับบริการชื่อ ") + fullName()
                              + QStringLiteral(" โปรดยืนยันการลบข้อมูลนี้"),
                          QStringLiteral("ลบข้อมูล"), QStringLiteral("ไม่ลบข้อมูล"));
}

// The findings are removed before the reading they belong to.
void PapVisit::deleteRelated(const QString &key)
{
    // A slide received but not reported goes with its visit.
    db().exec(QStringLiteral("DELETE FROM pap_lab_sub WHERE TR_NO = ?"), {key});
    db().exec(QStringLiteral("DELETE FROM pap_lab WHERE TR_NO = ?"), {key});
}

void PapVisit::loadedRecord()
{
    // The base load runs first so that text() below reads the loaded CLINICAL_DX.
    WomanRecord::loadedRecord();
    // A clinical diagnosis kept in an older rich-text form is converted once.
    static const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil MS Sans Serif;}}  \\viewkind4\\uc1\\pard\\lang1054\\f0\\fs20\\par  ");
    const QString dx = text("CLINICAL_DX");
    // Only a value whose first 96 characters match the fixed prefix is converted; other values are
    // left as they are.
    if (dx.left(96) == rtf.left(96) && dx.size() >= 96) {
        // Keeps up to 120 characters after the prefix; the text "Chec" alone is widened to the
        // default diagnosis.
        QString plain = dx.mid(96, 120);
        if (plain == QLatin1String("Chec"))
            plain = QStringLiteral("Checkup Screening");
        put("CLINICAL_DX", plain);
        // The converted text is written back at once, so the conversion runs only on the first
        // load of such a record.
        db().exec(QStringLiteral("UPDATE pap_tran SET CLINICAL_DX = ? WHERE TR_NO = ?"), {plain, text("TR_NO")});
    }
}

void PapVisit::beforeWrite()
{
    WomanRecord::beforeWrite();
    // Derives the stored VIA_STRING from the three VIA date parts just before writing, after the
    // base preparation.
    put("VIA_STRING", db::map_birthstring(text("VIA_DAY"), text("VIA_MONTH"), text("VIA_YEAR")));
}

void PapVisit::writeRelated(bool insert)
{
    WomanRecord::writeRelated(insert);
    // VERSION is put after the base related writes.
    put("VERSION", versionLabel());
}

void PapVisit::saved()
{
    WomanRecord::saved();
    // An embedded visit is not printed on its own save.
    if (!embedded())
        printAfterSave(text("TR_NO"));
}

void PapVisit::startFromVia(const QVariantMap &screening)
{
    // Marked embedded before add(), so the record is added as an embedded visit.
    setEmbedded(true);
    add();
    pickWoman(screening.value(QStringLiteral("ID_NO")).toString());
    // Every screening value is put after the woman is picked, so it replaces anything the pick
    // wrote to the same column.
    for (auto it = screening.begin(); it != screening.end(); ++it)
        put(it.key(), it.value());
    codeChanged("HOSPITAL_CODE"); // its name and area
}

// ---------------------------------------------------------------- earlier screenings

void PapVisit::identityTaken()
{
    // Both lookups use the current OBTAIN_DATE, so a visit date changed later is not followed by
    // these answers.
    previousSmear();
    previousVia();
}

void PapVisit::womanForgotten()
{
    // The former woman's earlier screenings are not this one's.
    setBoxText(PrevPap, boxItems(PrevPap)[2]);
    // Item 2 of PrevPap is "3 : ไม่มี"; item 0 of EarlierVia is "1 : ไม่เคย". The VIA date parts
    // are cleared with the answer.
    setBoxText(EarlierVia, boxItems(EarlierVia)[0]);
    for (const char *c : {"VIA_DAY", "VIA_MONTH", "VIA_YEAR"})
        put(QString::fromLatin1(c), QVariant());
}

void PapVisit::previousSmear()
{
    // The window starts on 1 January five calendar years back and ends the day before the visit: a
    // visit on 10 March 2024 searches from 1 January 2019 to 9 March 2024, and a smear on the same
    // day is not found.
    const QDate visit = date("OBTAIN_DATE");
    // Only smears before this one: a later smear cannot be this visit's previous one.
    QSqlQuery q = db().exec(QStringLiteral("SELECT t.TR_NO, t.PAP_NO, t.OBTAIN_DATE, l.POS_NEG FROM pap_tran t "
                                           "LEFT JOIN pap_lab l ON l.TR_NO = t.TR_NO "
                                           "WHERE t.ID_NO = ? AND t.TR_NO <> ? AND t.OBTAIN_DATE >= ? AND t.OBTAIN_DATE < ? "
                                           "ORDER BY t.OBTAIN_DATE DESC LIMIT 1"),
                            {text("ID_NO"), text("TR_NO"), db::isoDate(QDate(visit.year() - 5, 1, 1)), db::isoDate(visit)});
    // With no earlier smear the current answers are left unchanged.
    if (!q.next())
        return;
    setBoxText(PrevPap, boxItems(PrevPap)[0]);
    put("PREV_PAP_CODE", "C");
    put("PREV_PAP_DATE", q.value(2));
    const QString papNo = q.value(1).toString();
    // TR_NO "P100" with PAP_NO "55" gives "P100 (55)"; an empty PAP_NO gives "P100" alone.
    put("PREV_PAP_NO", q.value(0).toString() + (papNo.isEmpty() ? QString() : QStringLiteral(" (") + papNo + u')'));
    const QString posNeg = q.value(3).toString();
    // POS_NEG "1" and "2" are the only values given a word; any other value, or no reading, leaves
    // the result empty apart from the findings.
    QString result = posNeg == QLatin1String("1")   ? QStringLiteral("Negative ")
                     : posNeg == QLatin1String("2") ? QStringLiteral("Abnormal ")
                                                    : QString();
    // Findings are listed in the order their rows were stored (SQLite rowid), not by code.
    QSqlQuery items = db().exec(QStringLiteral("SELECT d.ID_DESC FROM pap_lab_sub s JOIN id_pap d ON d.ID_TYPE = 'CATE_2' "
                                               "AND d.ID_CODE = s.CATE_SUB WHERE s.TR_NO = ? AND +s.CATE_TYPE = 'CATE_2' "
                                               "AND +s.SELECT_FLAG = 'Y' ORDER BY s.rowid"),
                                {q.value(0).toString()});
    // The first finding follows " : " and the others " and ": "Negative " with findings A and B
    // gives "Negative  : A and B".
    for (bool first = true; items.next(); first = false)
        result += (first ? QStringLiteral(" : ") : QStringLiteral(" and ")) + items.value(0).toString();
    put("PREV_RESULT", result);
}

void PapVisit::previousVia()
{
    const QDate visit = date("OBTAIN_DATE");
    // VIA results of '3' are skipped. Unlike the smear lookup, the window reaches the visit day
    // itself through addDays(1).
    QSqlQuery q = db().exec(QStringLiteral("SELECT TR_DATE, CRYO_DATE FROM via_tran WHERE ID_NO = ? "
                                           "AND VIA_RESULT <> '3' AND TR_DATE >= ? AND TR_DATE < ? ORDER BY TR_DATE DESC LIMIT 1"),
                            {text("ID_NO"), db::isoDate(QDate(visit.year() - 5, 1, 1)), db::isoDate(visit.addDays(1))});
    if (!q.next())
        return;
    setBoxText(EarlierVia, boxItems(EarlierVia)[1]);
    const QDate via = db::storedDate(q.value(0).toString());
    put("VIA_DAY", QString::number(via.day()));
    put("VIA_MONTH", QString::number(via.month()));
    // The year is stored in the Buddhist era, 543 years ahead: 2024 is put as "2567".
    put("VIA_YEAR", QString::number(via.year() + 543));
    // A stored CRYO_DATE marks the VIA as treated ("1"); without one VIA_TREAT is "0".
    put("VIA_TREAT", q.value(1).toString().isEmpty() ? "0" : "1");
    codeChanged("VIA_TREAT"); // the treatment's name with its code
}

// ---------------------------------------------------------------- field exits

bool PapVisit::viaPartsExit(bool yearLeft)
{
    // The shared earlier-date check receives the three VIA part columns and the caption and
    // messages for this date.
    return earlierDateExit({"VIA_DAY", "VIA_MONTH", "VIA_YEAR"}, yearLeft, QStringLiteral("วันเดือนปีที่รับบริการ VIA"),
                           QStringLiteral("วันเดือนปีที่รับบริการ VIA  ไม่ถูกต้อง  โปรดตรวจสอบ"),
                           QStringLiteral("วันเดือนปีที่รับบริการ VIA ไม่ถูกต้อง  โปรดตรวจสอบ"));
}

void PapVisit::dateExit(const QString &column)
{
    // Only a valid date later than today is refused; an empty or past date passes silently, and
    // columns other than the two named below are never reported.
    if (!date(column).isValid() || date(column) <= services().now().date())
        return;
    if (column == QLatin1String("LMP"))
        say(QStringLiteral("วันที่ LMP"), QStringLiteral("โปรดระบุวันที่ LMP ที่ถูกต้อง"));
    else if (column == QLatin1String("PREV_PAP_DATE"))
        say(QStringLiteral("วันที่ตรวจ Pap Smear ครั้งสุดท้ายใน 5 ปี"),
            QStringLiteral("โปรดระบุวันที่ตรวจ Pap Smear ครั้งสุดท้ายใน 5 ปี ที่ถูกต้อง"));
}

// ---------------------------------------------------------------- codes and choices

void PapVisit::codeFilled(const QString &column)
{
    if (column == QLatin1String("PERFORM_CODE")) {
        // fillPerformer returns false when it cannot fill PERFORM_ID_NO, and the user is then
        // asked for the citizen number and position.
        if (!fillPerformer("PERFORM_ID_NO"))
            say(QStringLiteral("ผู้ป้ายเสมียร์"), QStringLiteral("โปรดระบุเลขประจำตัวประชาชนและตำแหน่งของผู้ป้ายเสมียร์"));
    } else if (column == QLatin1String("USER_UPDATE")) {
        // Warns only when a keyer name was found but no citizen number came with it.
        if (!text("USER_UPDATE_NAME").isEmpty() && text("USER_ID_NO").isEmpty())
            say(QStringLiteral("ผู้บันทึก"), QStringLiteral("โปรดระบุเลขประจำตัวประชาชนของผู้ผู้บันทึก"));
    } else if (column == QLatin1String("CHECKUP_OTHER_CODE")) {
        // Choosing another reason copies its description into the clinical diagnosis, replacing
        // the "Checkup Screening" default.
        put("CLINICAL_DX", value("CHECKUP_OTHER_DESC"));
    }
}

void PapVisit::choiceMade(int box, int item)
{
    // Picking item 0 of the reason box, Checkup Screening, puts the matching diagnosis back.
    if (box == Reason && item == 0)
        put("CLINICAL_DX", "Checkup Screening");
}

// ---------------------------------------------------------------- save

std::optional<CheckMessage> PapVisit::check()
{
    const auto empty = [this](const char *c) { return text(QString::fromLatin1(c)).trimmed().isEmpty(); };
    // The field each refusal sends the user to.
    static const std::map<int, const char *> fieldOfRow = {
        {0, "BIRTH_DAY"},    {1, "HOSPITAL_CODE"}, {2, "LAW_ADDRESS"},   {3, "TITLE_CODE"},  {4, "ADDRESS"},
        {5, "ID_NO"},        {6, "FIRST_NAME"},    {7, "LAST_NAME"},     {8, "AGE"},         {9, "AGE"},
        {10, "BIRTH_YEAR"},  {11, "AGE"},          {12, "PATENT_CODE"},  {13, "ID_NO"},      {14, "CHECKUP_OTHER_CODE"},
        {15, "CHECKUP_SCR"}, {16, "VIA_FLAG"},     {19, "VIA_YEAR"},     {20, "VIA_TREAT"},  {21, "PERFORM_CODE"},
        {22, "PERFORM_CODE"}, {23, "USER_UPDATE"}, {24, "USER_UPDATE"},  {25, "LMP"},        {26, "LMP_YEAR"},
        {27, "LMP"},         {28, "PREV_PAP_DATE"}, {29, "PREV_PAP_DATE"}, {30, "LAB_SHORT"}, {31, "SPECIMEN"},
        {32, "SPECIMEN"},    {33, "TREAT"}};
    const auto refuse = [](int row, const QString &title, const QString &text, Colour colour = Colour::Red) {
        const auto field = fieldOfRow.find(row);
        return std::optional<CheckMessage>(
            CheckMessage{row, title, text, colour, field == fieldOfRow.end() ? QString() : QString::fromLatin1(field->second)});
    };
    // Checks run top to bottom and the first failure is returned, so the row number shows which
    // rule failed.
    if (!birthPartsValid())
        return refuse(0, QStringLiteral("วันเดือนปีเกิด"), QStringLiteral("วันเดือนปีเกิดไม่ถูกต้อง  โปรดตรวจสอบ"));
    const QString idNo = text("ID_NO");
    bool ageKnown = false;
    // AGE "0" passes rows 8 and 9, then fails row 10 when BIRTH_YEAR is empty, or row 11
    // otherwise.
    const int age = toInt(value("AGE"), &ageKnown);
    if (empty("HOSPITAL_CODE"))
        return refuse(1, kSaveTitle, QStringLiteral("โปรดระบุหน่วยป้ายเสมียร์"));
    if (empty("LAW_AREA_CODE"))
        return refuse(2, kSaveTitle, QStringLiteral("โปรดระบุที่อยู่ทะเบียนบ้าน"));
    if (empty("TITLE_CODE"))
        return refuse(3, kSaveTitle, QStringLiteral("โปรดระบุคำนำหน้าชื่อ"));
    if (empty("AREA_CODE"))
        return refuse(4, kSaveTitle, QStringLiteral("โปรดระบุที่อยู่ถาวร"));
    // Any length other than 13 characters is refused here, before the plausibility check at row
    // 13.
    if (idNo.size() != 13)
        return refuse(5, kSaveTitle, QStringLiteral("โปรดระบุเลขประจำตัวประชาชน"));
    if (empty("FIRST_NAME"))
        return refuse(6, kSaveTitle, QStringLiteral("โปรดระบุชื่อ"));
    if (empty("LAST_NAME"))
        return refuse(7, kSaveTitle, QStringLiteral("โปรดระบุนามสกุล"));
    if (!ageKnown)
        return refuse(8, kSaveTitle, QStringLiteral("โปรดระบุอายุหรือวันเดือนปีเกิด"));
    if (age < 0 || age > 200)
        return refuse(9, kSaveTitle, QStringLiteral("โปรดระบุอายุหรือวันเดือนปีเกิดที่ถูกต้อง"));
    if (empty("BIRTH_YEAR"))
        return refuse(10, kSaveTitle, QStringLiteral("โปรดระบุอายุหรือวันเดือนปีเกิด"));
    if (age <= 0)
        return refuse(11, kSaveTitle, QStringLiteral("โปรดระบุวันเดือนปีเกิด/อายุที่ถูกต้อง"));
    if (empty("PATENT_CODE"))
        return refuse(12, kSaveTitle, QStringLiteral("โปรดระบุสิทธิการรักษา"));
    if (!idNoIsPlausible(idNo))
        return refuse(13, kSaveTitle, idno::kNotSavable);
    if (boxText(Reason).startsWith(u'2') && empty("CHECKUP_OTHER_CODE"))
        return refuse(14, kSaveTitle, QStringLiteral("โปรดระบุรหัสเหตุผลที่ผู้ป่วยมาตรวจ Pap smear"));
    // Rows 15 to 18: the boxes' own messages; the last two warn and go on.
    for (const auto &[box, row] : {std::pair{Reason, 15}, std::pair{EarlierVia, 16}})
        if (!storeChoice(box))
            return refuse(row, choice(box).title, choice(box).message);
    // Reason and EarlierVia must store a valid choice (rows 15 and 16); a failed Lmp or PrevPap
    // choice only warns and checking goes on.
    for (const auto &[box, row] : {std::pair{Lmp, 17}, std::pair{PrevPap, 18}})
        if (!storeChoice(box))
            warn(row, choice(box).title, choice(box).message);
    // An answer of "2 : เคย" makes the VIA year and treatment required.
    if (boxText(EarlierVia).startsWith(u'2') && empty("VIA_YEAR"))
        return refuse(19, kSaveTitle, QStringLiteral("โปรดระบุวันที่รับบริการคัดกรองด้วย VIA"));
    if (boxText(EarlierVia).startsWith(u'2') && empty("VIA_TREAT"))
        return refuse(20, kSaveTitle, QStringLiteral("โปรดระบุการรักษาจากการคัดกรองด้วย VIA"));
    // The validity flag is written while checking, before the rules below run.
    put("ID_NO_VALID", idNoValidFlag(idNo));
    if (empty("PERFORM_CODE"))
        return refuse(21, QStringLiteral("ชื่อผู้ทำสเมียร์"), QStringLiteral("โปรดระบุผู้ทำสเมียร์ "));
    {
        // The performer's citizen number comes from the id_setup entry whose parent is a PER_POS
        // position. A listed number replaces the typed one, and the check refuses only when
        // neither is present.
        QSqlQuery q = db().exec(QStringLiteral("SELECT a.ID_NO FROM id_setup a JOIN id_setup b ON a.ID_PARENT = b.ID_CODE "
                                               "WHERE b.ID_TYPE = 'PER_POS' AND a.ID_TYPE = 'PER_CODE' AND a.ID_CODE = ? LIMIT 1"),
                                {text("PERFORM_CODE")});
        const QString listed = q.next() ? q.value(0).toString() : QString();
        if (empty("PERFORM_ID_NO") && listed.isEmpty())
            return refuse(22, QStringLiteral("ผู้ป้ายเสมียร์"), QStringLiteral("โปรดระบุเลขประจำตัวประชาชนและตำแหน่งของผู้ป้ายเสมียร์"));
        if (!listed.isEmpty())
            put("PERFORM_ID_NO", listed);
    }
    if (empty("USER_UPDATE"))
        return refuse(23, QStringLiteral("ชื่อผู้บันทึก"), QStringLiteral("โปรดระบุผู้บันทึก "));
    {
        // Same rule for the keyer: a KEYIN entry's ID_NO replaces USER_ID_NO, and the check
        // refuses only when both are empty.
        const QString listed = db().scalar(QStringLiteral("SELECT ID_NO FROM id_setup WHERE ID_TYPE = 'KEYIN' AND ID_CODE = ? LIMIT 1"),
                                           {text("USER_UPDATE")}).toString();
        if (empty("USER_ID_NO") && listed.isEmpty())
            return refuse(24, QStringLiteral("ชื่อผู้บันทึก"), QStringLiteral("โปรดระบุเลขประจำตัวประชาชนของผู้บันทึก"));
        if (!listed.isEmpty())
            put("USER_ID_NO", listed);
    }
    // LMP_CODE "D" needs the LMP date and "Y" needs the years since menopause; "R" needs neither.
    if (text("LMP_CODE") == QLatin1String("D") && empty("LMP"))
        return refuse(25, QStringLiteral("LMP"), QStringLiteral("โปรดระบุ LMP Date"));
    if (text("LMP_CODE") == QLatin1String("Y") && empty("LMP_YEAR"))
        return refuse(26, QStringLiteral("LMP"), QStringLiteral("โปรดระบุจำนวนปีที่หมดประจำเดือนแล้ว"));
    const QDate obtained = date("OBTAIN_DATE");
    // An LMP later than the smear date is refused.
    if (date("LMP").isValid() && obtained < date("LMP"))
        return refuse(27, QStringLiteral("วันที่ LMP"), QStringLiteral("วันที่ LMP ไม่สอดคล้องกับวันป้ายเสมียร์"));
    const QString prevTitle = QStringLiteral("วันที่ตรวจ Pap Smear ครั้งสุดท้ายใน 5 ปี");
    const QString prevText = QStringLiteral("โปรดระบุวันที่ตรวจ Pap Smear ครั้งสุดท้ายใน 5 ปี ที่ถูกต้อง");
    // Refusals 28 and 29 use Colour::Plain instead of the default Red.
    if (date("PREV_PAP_DATE").isValid() && obtained < date("PREV_PAP_DATE"))
        return refuse(28, prevTitle, prevText, Colour::Plain);
    // Compares calendar years only: a smear in 2024 refuses a previous date in 2017 (7 > 6) but
    // accepts one on 1 January 2018.
    if (date("PREV_PAP_DATE").isValid() && obtained.year() - date("PREV_PAP_DATE").year() > 6)
        return refuse(29, prevTitle, prevText, Colour::Plain);
    if (empty("LAB_SHORT"))
        return refuse(30, QStringLiteral("หน่วยเซลล์ฯที่ต้องการส่ง"), QStringLiteral("โปรดระบุหน่วยเซลล์ฯที่ต้องการส่ง "));
    // A selected row whose note is required (lockNote) refuses when the note is blank or only
    // spaces.
    const auto lockedWithoutNote = [](const DetailSet *set) {
        for (const DetailRow &r : set->rows)
            if (r.selected && r.lockNote && r.note.trimmed().isEmpty())
                return true;
        return false;
    };
    DetailSet *specimens = detailSet("SPECIMEN");
    if (lockedWithoutNote(specimens))
        return refuse(31, kSaveTitle, QStringLiteral("โปรดระบุหมายเหตุของชนิดตัวอย่างที่ป้าย"));
    // At least one specimen must be selected; the treatment list has no such rule.
    if (std::none_of(specimens->rows.begin(), specimens->rows.end(), [](const DetailRow &r) { return r.selected; }))
        return refuse(32, QStringLiteral("ชนิดตัวอย่างที่ป้าย"), QStringLiteral("โปรดระบุชนิดตัวอย่างที่ป้ายอย้างน้อยหนึ่งตัวอย่าง"));
    if (lockedWithoutNote(detailSet("TREAT")))
        return refuse(33, kSaveTitle, QStringLiteral("โปรดระบุหมายเหตุของ Treatment"));
    return std::nullopt;
}

// ---------------------------------------------------------------- shown texts

QString PapVisit::hosNameCw() const
{
    // An area missing from areas() gives an empty changwat, and then only the name is shown.
    const QString cw = areas().value(text("HOS_AREA")).changwat;
    return text("HOSPITAL_NAME") + (cw.isEmpty() ? QString() : QStringLiteral(" จ.") + cw);
}

QStringList PapVisit::statusTexts() const
{
    const QString manual = text("MANUAL_NO");
    // The Ref Pap line uses the same "number <paper number>" form as numberWithReference.
    return {QStringLiteral("Ref Pap No: ") + text("TR_NO") + (manual.isEmpty() ? QString() : QStringLiteral(" <") + manual + u'>'),
            QStringLiteral("Create Date: ") + timeText("CREATE_DATE"), QStringLiteral("Last Updated: ") + timeText("LAST_UPDATE")};
}

} // namespace tavek
