/*
 * Runs the VIA screening entry on top of WomanRecord: a static table of nine choice boxes and an
 * entry definition (table via_tran keyed by TR_NO, problem rows in via_tr, code-to-name lookups)
 * feed the base class, and the overrides here hook its cycle of defaults, load, check, write,
 * save, delete and clear. Photographs are staged in a ViaPictures member, written under the final
 * number in writeRelated, put in place by saved and removed again by saveFailed. Choosing a box or
 * filling a code fills dependent columns: summaries, cryotherapy details, the next appointment and
 * the referral. Deleting collects the photograph paths in deleteRelated and removes the files only
 * in deleted, after the base class has finished.
 */
#include "core/via/viascreening.h"

#include "core/app/datamod.h"
#include "core/app/version.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/db/plainname.h"
#include "core/population/idnumber.h"

#include <QFile>

#include <map>
#include <set>

namespace tavek {

namespace {

// Message titles reused by several checks and prompts; kDeleteTitle serves both the refusal in
// mayDelete and the question in confirmDelete.
const QString kSaveTitle = QStringLiteral("เก็บข้อมูล");
const QString kDeleteTitle = QStringLiteral("ลบข้อมูล VIA");

// Every cryotherapy column, with CRYO_STATE first, so that mid(1) below drops exactly the state.
const QStringList kCryo = {"CRYO_STATE", "APPOINT_CRYO_DATE", "CRYO_DATE", "HOSPITAL_CRYO", "HOSPITAL_CRYO_NAME",
                           "CRYO_PERFORM_CODE", "CRYO_PERFORM_NAME"};
// The cryotherapy's columns but its state.
const QStringList kCryoDone = kCryo.mid(1);
// The day, month and year parts of the earlier smear plus its result flag and code; PAP_OF_VIA
// clears and locks this whole group.
const QStringList kPapEarlier = {"PAP_DAY", "PAP_MONTH", "PAP_YEAR", "PAP_RESULT_FLAG", "PAP_RESULT_CODE"};

// The summaries that set the next appointment, by their description: days after the service.
const std::map<QString, int> kFollowUpDays = {{QStringLiteral("นัด Followup 3 เดือน"), 90},
                                              {QStringLiteral("นัด Followup 1 ปี"), 366},
                                              {QStringLiteral("นัด Followup 5 ปี"), 1826},
                                              {QStringLiteral("นัด Followup 3 ปี"), 1096}};
// The three summary columns; codeFilled and check treat them alike, and a code starting with '4'
// in any of them calls for a referral.
const QStringList kSummaries = {"VIA_SUM", "VIA_SUM_2", "VIA_SUM_3"};

// An examination box: optional until the save, its message made of its items.
ChoiceSpec examBox(const char *column, QStringList items, QStringList codes, const char *title,
                   std::vector<QStringList> clears = {}, std::vector<std::pair<QStringList, QList<int>>> readOnlyWhen = {})
{
    // The message joins the items, so the items {"1 : ปกติ", "2 : ผิดปกติ"} give "โปรดเลือก 1 :
    // ปกติ หรือ 2 : ผิดปกติ เท่านั้น". The -1 passed next is the starting index, where PAP_OF_VIA
    // below gives 0.
    const QString message = QStringLiteral("โปรดเลือก ") + items.join(QStringLiteral(" หรือ ")) + QStringLiteral(" เท่านั้น");
    return {QString::fromLatin1(column), std::move(items),  std::move(codes),        -1, QString::fromUtf8(title),
            message,                     std::move(clears), std::move(readOnlyWhen), true};
}

// Built once, on first call. boxItems and choice index this vector by Box value, so the order of
// the entries must stay in step with the Box enumeration. In each entry the clear lists run
// parallel to the items (the first list goes with item 0), and each read-only pair names columns
// together with the item indexes under which they apply.
const std::vector<ChoiceSpec> &viaChoices()
{
    static const std::vector<ChoiceSpec> choices = {
        {"PAP_OF_VIA",
         {QStringLiteral("1 : ไม่เคย"), QStringLiteral("2 : เคย")},
         {"N", "Y"},
         0,
         QStringLiteral("ผู้รับบริการเคยได้รับการคัดกรองด้วยวิธี Papsmear"),
         QStringLiteral("โปรดเลือก 1 : ไม่เคย หรือ 2 : เคย เท่านั้น"),
         {QStringList{"PAP_DATE", "PAP_RESULT_NAME"} + kPapEarlier, {}},
         {{kPapEarlier, {0, -1}}}},
        examBox("PAP_RESULT_FLAG", {QStringLiteral("1 : ปกติ"), QStringLiteral("2 : ผิดปกติ"), QStringLiteral("3 : ไม่ทราบผล")},
                {"1", "2", "0"}, "ผลการตรวจ Papsmear",
                {{"PAP_RESULT_CODE", "PAP_RESULT_NAME"}, {}, {"PAP_RESULT_CODE", "PAP_RESULT_NAME"}},
                {{{"PAP_RESULT_CODE"}, {0, 2, -1}}}),
        examBox("PV_RESULT", {QStringLiteral("1 : ปกติ"), QStringLiteral("2 : ผิดปกติ")}, {"1", "2"}, "ผลการตรวจภายใน"),
        examBox("DBT_CANCER", {QStringLiteral("1 : ไม่สงสัยมะเร็ง"), QStringLiteral("2 : สงสัยมะเร็ง")}, {"1", "2"}, "สงสัยมะเร็ง"),
        examBox("SCJ_SEEN", {QStringLiteral("1 : เห็นทั้งหมด"), QStringLiteral("2 : เห็นบางส่วน"), QStringLiteral("3 : ไม่เห็น")},
                {"1", "2", "0"}, "การเห็น SCJ",
                {{"PAP_CONT_FLAG"}, QStringList{"LESION_SIZE"} + kCryo, QStringList{"LESION_SIZE"} + kCryo},
                {{QStringList{"VIA_RESULT", "LESION_SIZE"} + kCryo, {1, 2}}, {{"PAP_CONT_FLAG"}, {0, -1}}}),
        examBox("VIA_RESULT",
                {QStringLiteral("1 : VIA ผลลบ (Negative)"), QStringLiteral("2 : VIA ผลบวก (Positive)"), QStringLiteral("3 : ไม่ทำ VIA")},
                {"1", "2", "3"}, "ผลการตรวจ VIA", {kCryo, {}, kCryo}, {{kCryo, {0, 2, -1}}}),
        examBox("LESION_SIZE",
                {QStringLiteral("1 : ไม่เกินขนาดหัวเครื่องจี้เย็น"), QStringLiteral("2 : ใหญ่เกินขนาดหัวเครื่องจี้เย็น")}, {"1", "2"},
                "ขนาดรอยโรค"),
        examBox("CRYO_STATE",
                {QStringLiteral("1 : จี้เย็นทันที"), QStringLiteral("2 : เลื่อนนัดจี้เย็น"), QStringLiteral("3 : ผู้รับบริการปฏิเสธการจี้เย็น"),
                 QStringLiteral("4 : ไม่เหมาะสมจี้เย็น")},
                {"1", "2", "3", "4"}, "การจี้เย็น", {{"APPOINT_CRYO_DATE"}, {}, kCryoDone, kCryoDone},
                {{{"APPOINT_CRYO_DATE"}, {0, 2, 3, -1}}, {kCryoDone, {2, 3, -1}}}),
        examBox("PAP_CONT_FLAG", {QStringLiteral("1 : ทำ"), QStringLiteral("2 : ไม่ทำ")}, {"Y", "N"}, "ทำ Papsmear"),
    };
    return choices;
}

// PERFORM_CODE is a code column here but has no name lookup in codeNames; codeFilled handles it
// through fillPerformer instead.
EntryDefinition viaDefinition()
{
    EntryDefinition d;
    d.table = QStringLiteral("via_tran");
    d.key = QStringLiteral("TR_NO");
    DetailSpec problems;
    problems.type = QStringLiteral("VIA_P");
    problems.table = QStringLiteral("via_tr");
    // The problem rows keep no note column, only the name in TR_NAME.
    problems.noteColumn.clear();
    problems.nameColumn = QStringLiteral("TR_NAME");
    d.details = {problems};
    d.choices = viaChoices();
    // Each entry names a code column, its lookup table and type, and pairs of lookup column →
    // record column. USER_UPDATE, for example, fills USER_UPDATE_NAME from ID_DESC and USER_ID_NO
    // from ID_NO, and the three summaries share the VIA_SUM type.
    const auto list = [](const char *code, const char *table, const char *type, std::vector<std::pair<QString, QString>> names) {
        return CodeNameSpec{QString::fromLatin1(code), QString::fromLatin1(table), QString::fromLatin1(type), std::move(names)};
    };
    d.codeNames = {
        list("TITLE_CODE", "id_setup", "TITLE", {{"ID_DESC", "TITLE_NAME"}}),
        list("PATENT_CODE", "id_setup", "PATENT", {{"ID_DESC", "PATENT_NAME"}}),
        list("VIA_STATUS", "id_pap", "VIA_STATUS", {{"ID_DESC", "VIA_STATUS_NAME"}}),
        list("RISK_CODE", "id_pap", "RISK_V", {{"ID_DESC", "RISK_NAME"}}),
        list("PAP_RESULT_CODE", "id_pap", "PAP_OF_VIA", {{"ID_DESC", "PAP_RESULT_NAME"}}),
        list("VIA_SUM", "id_pap", "VIA_SUM", {{"ID_DESC", "VIA_SUM_NAME"}}),
        list("VIA_SUM_2", "id_pap", "VIA_SUM", {{"ID_DESC", "VIA_SUM_2_NAME"}}),
        list("VIA_SUM_3", "id_pap", "VIA_SUM", {{"ID_DESC", "VIA_SUM_3_NAME"}}),
        list("DIAG_CODE", "id_setup", "ICDV", {{"ID_DESC", "DIAG_NAME"}}),
        list("USER_UPDATE", "id_setup", "KEYIN", {{"ID_DESC", "USER_UPDATE_NAME"}, {"ID_NO", "USER_ID_NO"}}),
        list("CRYO_PERFORM_CODE", "id_setup", "PER_CODE", {{"ID_DESC", "CRYO_PERFORM_NAME"}}),
        hospitalNames("HOSPITAL_CODE", "HOSPITAL_NAME", "HOS_AREA"),
        hospitalNames("HOSPITAL_CRYO", "HOSPITAL_CRYO_NAME"),
        hospitalNames("REFER_TO_HOS", "REFER_TO_HOS_NAME"),
        hospitalNames("DIAG_HOS", "DIAG_HOS_NAME"),
    };
    // Codes the rules answer besides their names: the performers' citizen numbers, the names of the outcome codes.
    d.codeColumns = {"TITLE_CODE", "HOSPITAL_CODE", "PERFORM_CODE", "USER_UPDATE", "PATENT_CODE", "VIA_STATUS", "RISK_CODE",
                     "PAP_RESULT_CODE", "VIA_SUM", "VIA_SUM_2", "VIA_SUM_3", "DIAG_CODE", "HOSPITAL_CRYO", "CRYO_PERFORM_CODE",
                     "REFER_TO_HOS", "DIAG_HOS"};
    return d;
}

} // namespace

// The picture store works in the image folder of the data module's folder, so photographs are read
// and written there.
ViaScreening::ViaScreening(Tdm &dm, EntryServices &services)
    : WomanRecord(dm, services, viaDefinition(),
                  {QStringLiteral("TR_DATE"), QStringLiteral("วันที่ให้บริการ"), QStringLiteral("VIA"), QStringLiteral("บันทึก VIA"), QStringLiteral("บันทึกรายการ VIA"), true}),
      m_pictures(dm.folder().imageFolder())
{
}

// at() throws std::out_of_range for a Box value beyond the nine entries.
const QStringList &ViaScreening::boxItems(Box box) { return viaChoices().at(size_t(box)).items; }

const QStringList &ViaScreening::cryoColumns() { return kCryo; }

// ---------------------------------------------------------------- the cycle

QString ViaScreening::newKey(bool final) { return dm().numbers().gen_trno(final); }

// The base defaults run first so the values put here override them. Staged pictures are dropped so
// a new record never writes the last one's photographs. One `now` serves TR_DATE, CREATE_DATE and
// LAST_UPDATE, so all three agree. codeChanged follows each coded put so the matching name column
// is filled.
void ViaScreening::setDefaults()
{
    WomanRecord::setDefaults();
    m_pictures.forgetAll();
    const RunTimeValues &unit = dm().values();
    const QDateTime now = services().now();
    put("TR_DATE", db::isoDate(now.date()));
    put("HOSPITAL_CODE", unit.org_code);
    put("CREATE_DATE", db::isoDateTime(now));
    put("LAST_UPDATE", db::isoDateTime(now));
    put("HOSPITAL_NAME", unit.org_title + u' ' + unit.org_name);
    put("HOS_AREA", unit.area_code);
    put("AREA_CODE", unit.area_code);
    put("VIA_STATUS", "1");
    codeChanged("VIA_STATUS");
    put("MACHINE_KEY", unit.machine_key);
    put("PAP_CONT_FLAG", "N");
    put("PAP_OF_VIA", "N");
    put("ID_NO_VALID", "N");
    put("TARGET_FLAG", "N");
}

// Only a record loaded from the database may be edited; otherwise a message is shown and editing
// is refused.
bool ViaScreening::mayEdit()
{
    if (loaded())
        return true;
    say(QStringLiteral("แก้ไขข้อมูล"), QStringLiteral("ไม่สามารถแก้ไขได้."));
    return false;
}

// A screening with an EXPORT_DATE has left in an export, so deleting it is refused.
bool ViaScreening::mayDelete()
{
    if (text("EXPORT_DATE").isEmpty())
        return true;
    say(kDeleteTitle, QStringLiteral("ไม่สามารถลบได้เนื่องจากมีการ Export ข้อมูลออกไปแล้ว  โปรดตรวจสอบ"));
    return false;
}

bool ViaScreening::confirmDelete()
{
    return services().ask(kDeleteTitle,
                          QStringLiteral("ลบข้อมูล VIA ของผู้รับบริการชื่อ ") + fullName() + QStringLiteral(" โปรดยืนยันการลบข้อมูลนี้"),
                          QStringLiteral("ลบข้อมูล"), QStringLiteral("ไม่ลบข้อมูล"));
}

// PAP_STRING is rebuilt from the three earlier-smear parts on every write, after the base class
// has done its own preparation.
void ViaScreening::beforeWrite()
{
    WomanRecord::beforeWrite();
    put("PAP_STRING", db::map_birthstring(text("PAP_DAY"), text("PAP_MONTH"), text("PAP_YEAR")));
}

// The flag is unused. writeStaged runs here because TR_NO is final by now, and it returns the
// picture columns with their final file names, which replace the names choosePicture gave under a
// provisional number.
void ViaScreening::writeRelated(bool)
{
    // A screening writes only itself and its problems: the local register is
    // not refreshed from it (WomanRecord's refresh is left out on purpose).
    put("VERSION", versionLabel());
    // The chosen pictures under the final number: written now, in place after the commit.
    for (const auto &[column, name] : m_pictures.writeStaged(text("TR_NO")))
        put(column, name);
}

// The temporary picture files are removed but the staged bytes stay, so a repeated save writes
// them again.
void ViaScreening::saveFailed()
{
    WomanRecord::saveFailed();
    m_pictures.rollback();
}

// A freshly loaded record shows its saved pictures, so nothing staged for the previous one may
// carry over.
void ViaScreening::loadedRecord()
{
    WomanRecord::loadedRecord();
    m_pictures.forgetAll();
}

void ViaScreening::cleared()
{
    WomanRecord::cleared();
    m_pictures.forgetAll();
}

// Outside editing this does nothing. The column gets the file name at once so the form shows a
// picture; the file itself is written only by the save.
void ViaScreening::choosePicture(int n, const QString &path)
{
    if (!editing())
        return;
    m_pictures.choose(n, path);
    // Named after the record's number; a new record's is renamed by the save.
    put(ViaPictures::column(n), ViaPictures::fileName(text("TR_NO"), n));
}

// Only the column is emptied; an earlier saved file is not removed here.
void ViaScreening::clearPicture(int n)
{
    if (!editing())
        return;
    m_pictures.forget(n);
    put(ViaPictures::column(n), QVariant()); // the file stays in the folder
}

// Reads the column's current value, so after choosePicture it names the planned file even though
// that file is not written yet.
QString ViaScreening::picturePath(int n) const { return m_pictures.pathOf(text(ViaPictures::column(n))); }

// Runs while the record's columns are still present, so the names can be read before the row goes.
// Empty names and names that are not plain file names are skipped. The count leaves out this
// screening's own TR_NO and looks at all four picture columns, so a file shared with any other
// screening is kept. The list is cleared first so paths from an earlier delete do not carry over.
void ViaScreening::deleteRelated(const QString &key)
{
    // Her photographs go with the screening, unless another screening names
    // the same file (a name that came in an exchange file may).
    m_picturesOfDeleted.clear();
    for (int n = 1; n <= ViaPictures::kCount; ++n) {
        const QString name = text(ViaPictures::column(n));
        if (name.isEmpty() || !db::isPlainFileName(name))
            continue;
        const bool shared = db().scalar(QStringLiteral("SELECT COUNT(*) FROM via_tran WHERE TR_NO <> ? AND "
                                                       "(IMG1 = ? OR IMG2 = ? OR IMG3 = ? OR IMG4 = ?)"),
                                        {key, name, name, name, name})
                                .toInt() > 0;
        if (!shared)
            m_picturesOfDeleted << m_pictures.pathOf(name);
    }
}

// Files are removed only after the base delete has completed, so a delete that stops earlier
// leaves the photographs in place.
void ViaScreening::deleted()
{
    WomanRecord::deleted();
    for (const QString &path : std::as_const(m_picturesOfDeleted))
        QFile::remove(path);
    m_picturesOfDeleted.clear();
}

// commit runs after the base save, that is after the transaction, so the temporary files take
// their final names only once the record exists. A screening whose VIA_RESULT is "3" (the box's
// third item) is not printed.
void ViaScreening::saved()
{
    WomanRecord::saved();
    m_pictures.commit();
    if (text("VIA_RESULT") != QLatin1String("3"))
        printAfterSave(text("TR_NO"));
}

// ---------------------------------------------------------------- identity and earlier screenings

bool ViaScreening::knownBefore(const QString &idNo)
{
    // A screening that was done counts in any year and at any unit.
    return otherVisitThisYear(idNo)
           || db().scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM via_tran WHERE ID_NO = ? AND TR_NO <> ? AND VIA_RESULT <> '3')"),
                          {idNo, text("TR_NO")})
                  .toBool();
}

// The last smear is filled before the visit status is worked out.
void ViaScreening::identityTaken()
{
    lastSmear();
    setVisitStatus();
}

void ViaScreening::repeatConfirmed() { fillFromLatestRecord(); }

// PapEver goes back to its first item and the visit status back to "1", the same status
// setDefaults gives.
void ViaScreening::womanForgotten()
{
    // The former woman's smear and visits are not this one's.
    setBoxText(PapEver, boxItems(PapEver)[0]);
    put("VIA_STATUS", "1");
    codeChanged("VIA_STATUS");
}

// Status "1" when knownBefore finds nothing. Otherwise the latest other screening, by TR_DATE and
// then TR_NO, decides: a non-empty CRYO_DATE there gives "3", anything else, including a row that
// is not found, gives "2".
void ViaScreening::setVisitStatus()
{
    const QString idNo = text("ID_NO");
    if (!knownBefore(idNo)) {
        put("VIA_STATUS", "1"); // her first visit
        codeChanged("VIA_STATUS");
        return;
    }
    // Her latest other screening: a follow-up after cryotherapy, or a repeat.
    QSqlQuery q = db().exec(QStringLiteral("SELECT CRYO_DATE FROM via_tran WHERE ID_NO = ? AND TR_NO <> ? "
                                           "ORDER BY TR_DATE DESC, TR_NO DESC LIMIT 1"),
                            {idNo, text("TR_NO")});
    put("VIA_STATUS", q.next() && !q.value(0).toString().isEmpty() ? "3" : "2");
    codeChanged("VIA_STATUS");
}

// The bound is the day after the visit with "<", so a smear taken on the visit day still counts: a
// visit on 2024-03-05 queries OBTAIN_DATE < "2024-03-06". Finding a smear ticks the second PapEver
// item and fills the date parts, with the year stored 543 higher (2024 becomes 2567). The unary
// plus on CATE_TYPE and SELECT_FLAG keeps SQLite from using an index on those columns.
void ViaScreening::lastSmear()
{
    const QDate visit = date("TR_DATE");
    // Smears taken on or before the day of this screening.
    QSqlQuery q = db().exec(QStringLiteral("SELECT t.TR_NO, t.OBTAIN_DATE, l.TR_NO, l.ADEQUACY, l.CATE FROM pap_tran t "
                                           "LEFT JOIN pap_lab l ON l.TR_NO = t.TR_NO WHERE t.ID_NO = ? AND t.OBTAIN_DATE < ? "
                                           "ORDER BY t.OBTAIN_DATE DESC, t.TR_NO DESC LIMIT 1"),
                            {text("ID_NO"), db::isoDate(visit.addDays(1))});
    if (!q.next())
        return;
    const QDate obtained = db::storedDate(q.value(1).toString());
    setBoxText(PapEver, boxItems(PapEver)[1]);
    put("PAP_DAY", QString::number(obtained.day()));
    put("PAP_MONTH", QString::number(obtained.month()));
    put("PAP_YEAR", QString::number(obtained.year() + 543));
    // With LEFT JOIN, a smear that has no pap_lab row yields a null l.TR_NO; only the date is
    // filled then.
    if (q.value(2).isNull())
        return; // not read yet
    QString flag, code;
    // ADEQUACY "030" gives flag "0" and code "1"; failing that, CATE "100" gives flag "1" and code
    // "2"; anything else is worked out from the selected CATE_2 items below.
    if (q.value(3).toString() == QLatin1String("030")) {
        flag = QStringLiteral("0");
        code = QStringLiteral("1");
    } else if (q.value(4).toString() == QLatin1String("100")) {
        flag = QStringLiteral("1");
        code = QStringLiteral("2");
    } else {
        QSqlQuery items = db().exec(QStringLiteral("SELECT CATE_SUB FROM pap_lab_sub WHERE TR_NO = ? AND +CATE_TYPE = 'CATE_2' "
                                                   "AND +SELECT_FLAG = 'Y' ORDER BY rowid"),
                                    {q.value(0).toString()});
        // The last item decides.
        while (items.next()) {
            // Items compare as strings: "225" is at least "221" but below "231", so it grades "4",
            // and any item starting with '3' grades "6". An item below "211" still sets flag "2"
            // but keeps the grade of an earlier item. When there are no items, flag stays empty
            // and the function returns below without setting a result.
            const QString item = items.value(0).toString();
            const QString grade = item.startsWith(u'3')                   ? QStringLiteral("6")
                                  : item >= QLatin1String("231")          ? QStringLiteral("5")
                                  : item >= QLatin1String("221")          ? QStringLiteral("4")
                                  : item >= QLatin1String("211")          ? QStringLiteral("3")
                                                                          : QString();
            flag = QStringLiteral("2");
            if (!grade.isEmpty())
                code = grade;
        }
    }
    if (flag.isEmpty())
        return;
    const ChoiceSpec &result = choice(PapResult);
    // The flag is mapped through the box's codes {"1","2","0"}, so flag "0" picks the third item.
    // For a flag not among the codes, value() returns an empty string.
    setBoxText(PapResult, result.items.value(result.codes.indexOf(flag)));
    put("PAP_RESULT_CODE", code.isEmpty() ? QVariant() : QVariant(code));
    codeChanged("PAP_RESULT_CODE"); // the result's name with its code
}

bool ViaScreening::papPartsExit(bool yearLeft)
{
    return earlierDateExit({"PAP_DAY", "PAP_MONTH", "PAP_YEAR"}, yearLeft, QStringLiteral("วันเดือนปีที่รับบริการ Papsmear"),
                           QStringLiteral("วันเดือนปีที่รับบริการ Papsmear  ไม่ถูกต้อง  โปรดตรวจสอบ"),
                           QStringLiteral("วันเดือนปีที่รับบริการ Papsmear ไม่ถูกต้อง  โปรดตรวจสอบ"));
}

// ---------------------------------------------------------------- choices and codes

void ViaScreening::choiceMade(int box, int item)
{
    // The box's column is stored before the follow-ups below, which read columns.
    storeChoice(box); // the column follows the box at once
    switch (box) {
    // SCJ item 1 or 2 forces the VIA result to its third item and unticks every problem row. Going
    // back to item 0 empties VIA_RESULT only if the forced item is still shown.
    case Scj:
        if (item == 1 || item == 2) {
            setBoxText(Result, boxItems(Result)[2]);
            for (int r = 0; r < int(detailSet("VIA_P")->rows.size()); ++r)
                tick("VIA_P", r, false);
        } else if (item == 0 && boxItem(Result) == 2) {
            clearColumn("VIA_RESULT");
        }
        break;
    // VIA result items 0 and 2 default the summary to "33", item 1 to "31"; the suspected-cancer
    // box's item 1 defaults it to "41".
    case Result:
        if (item == 0 || item == 2)
            defaultSummary("33");
        else if (item == 1)
            defaultSummary("31");
        break;
    case DbtCancer:
        if (item == 1)
            defaultSummary("41");
        break;
    case Cryo:
        // Immediate cryotherapy (item 0) copies this visit's unit, date and performer into the
        // cryotherapy columns.
        if (item == 0) {
            put("HOSPITAL_CRYO", value("HOSPITAL_CODE"));
            put("HOSPITAL_CRYO_NAME", value("HOSPITAL_NAME"));
            put("CRYO_DATE", value("TR_DATE"));
            put("CRYO_PERFORM_CODE", value("PERFORM_CODE"));
            put("CRYO_PERFORM_NAME", value("PERFORM_NAME"));
        }
        break;
    default:
        break;
    }
}

// Only an empty VIA_SUM gets the default, so a summary already chosen is never overwritten.
void ViaScreening::defaultSummary(const char *code)
{
    if (!text("VIA_SUM").isEmpty())
        return;
    put("VIA_SUM", code);
    codeChanged("VIA_SUM");
}

// Summaries go to summaryChosen; for the performer and the recorder, a missing citizen number
// brings up a message but is not refused here.
void ViaScreening::codeFilled(const QString &column)
{
    if (kSummaries.contains(column)) {
        summaryChosen(column);
    } else if (column == QLatin1String("PERFORM_CODE")) {
        if (!fillPerformer("PERFIRM_ID_NO"))
            say(QStringLiteral("ผู้ให้บริการ"), QStringLiteral("โปรดระบุเลขประจำตัวประชาชนของผู้ให้บริการ"));
    } else if (column == QLatin1String("USER_UPDATE")) {
        if (!text("USER_UPDATE_NAME").isEmpty() && text("USER_ID_NO").isEmpty())
            say(QStringLiteral("ผู้บันทึก"), QStringLiteral("โปรดระบุเลขประจำตัวประชาชนของผู้ผู้บันทึก"));
    }
}

// A code starting with '4' opens the referral when none is recorded yet. The follow-up interval is
// found by the summary's name column (VIA_SUM_2 looks at VIA_SUM_2_NAME), so with TR_DATE
// 2024-01-10 and a 90-day entry NEXT_APPOINT_DATE becomes 2024-04-09. An invalid service date or
// an unlisted name leaves the appointment as it was.
void ViaScreening::summaryChosen(const QString &column)
{
    const QString code = text(column);
    if (code.isEmpty())
        return;
    if (code.startsWith(u'4') && text("REFER_TO_HOS").isEmpty())
        refer();
    const QDate served = date("TR_DATE");
    const auto days = kFollowUpDays.find(text(column + QStringLiteral("_NAME")));
    if (served.isValid() && days != kFollowUpDays.end())
        put("NEXT_APPOINT_DATE", db::isoDate(served.addDays(days->second)));
}

// ---------------------------------------------------------------- referral

void ViaScreening::refer()
{
    // A referral needs a chosen woman, so an empty FIRST_NAME stops here with a message.
    if (text("FIRST_NAME").isEmpty()) {
        say(QStringLiteral("บันทึกส่งต่อ"), QStringLiteral("โปรดเลือกผู้รับบริการที่ต้องการบันทึกส่งต่อ"));
        return;
    }
    // After the referral service has run, the earliest 'R' activity dated on or after the service
    // day supplies the hospital. If REFER_TO_HOS was filled in the meantime it is kept as is.
    services().referral(text("ID_NO"));
    QSqlQuery q = db().exec(QStringLiteral("SELECT REFER_HOSPITAL_CODE, REFER_HOSPITAL_NAME, REFER_DATE FROM pap_activity "
                                           "WHERE ID_NO = ? AND FOLLOW_TYPE = 'R' AND REFER_DATE >= ? ORDER BY REFER_DATE, rowid LIMIT 1"),
                            {text("ID_NO"), db::isoDate(date("TR_DATE"))});
    if (!q.next() || !text("REFER_TO_HOS").isEmpty())
        return;
    const QVariantMap referral{{QStringLiteral("REFER_TO_HOS"), q.value(0)},
                               {QStringLiteral("REFER_TO_HOS_NAME"), q.value(1)},
                               {QStringLiteral("REFER_TO_HOS_DATE"), q.value(2)}};
    // While editing, the values go into the record for the coming save; a shown record has them
    // written at once with writeAtOnce.
    if (editing()) {
        for (auto it = referral.begin(); it != referral.end(); ++it)
            put(it.key(), it.value());
        return;
    }
    writeAtOnce(referral);
}

QString ViaScreening::referDesc() const { return referText(text("REFER_TO_HOS_NAME"), date("REFER_TO_HOS_DATE")); }

// The date part is added only for a valid day; an invalid day leaves just the hospital name.
QString ViaScreening::referText(const QString &hospitalName, const QDate &day)
{
    return QStringLiteral("ส่งต่อไปที่") + hospitalName + (day.isValid() ? QStringLiteral(" วันที่ ") + db::thaiDate(day) : QString());
}

// Cryotherapy is shown only while the VIA result is on its second item, the positive one.
bool ViaScreening::cryoShown() const { return boxItem(Result) == 1; }

bool ViaScreening::papChoiceShown() const { return boxItem(Scj) == 1 || boxItem(Scj) == 2; }

// ---------------------------------------------------------------- save

std::optional<CheckMessage> ViaScreening::check()
{
    // empty trims first, so a column holding only spaces counts as empty.
    const auto empty = [this](const char *c) { return text(QString::fromLatin1(c)).trimmed().isEmpty(); };
    // Maps each message row to the field to focus. Row 12 has no entry because those refusals pass
    // their field explicitly.
    static const std::map<int, const char *> fieldOfRow = {
        {1, "PAP_OF_VIA"},     {2, "PV_RESULT"},  {3, "DBT_CANCER"},   {4, "SCJ_SEEN"},     {5, "VIA_RESULT"},
        {6, "ID_NO"},          {7, "APPOINT_CRYO_DATE"}, {8, "NEXT_APPOINT_DATE"}, {9, "PATENT_CODE"}, {10, "AGE"},
        {11, "PERFORM_CODE"},  {13, "TR_DATE"},   {14, "CRYO_DATE"},   {15, "DIAG_DATE"},   {16, "CRYO_STATE"},
        {17, "REFER_TO_HOS"}};
    // An explicit field wins; otherwise the row's mapped field is used, or an empty one when the
    // row is unmapped.
    const auto refuse = [](int row, const QString &title, const QString &text, const QString &field = {}) {
        const auto f = fieldOfRow.find(row);
        return std::optional<CheckMessage>(
            CheckMessage{row, title, text, Colour::Red, !field.isEmpty() ? field : f == fieldOfRow.end() ? QString() : QString::fromLatin1(f->second)});
    };
    if (!storeChoice(PapEver))
        return refuse(1, QStringLiteral("ผู้รับบริการเคยได้รับการคัดกรองด้วยวิธี papsmear"), QStringLiteral("โปรดเลือก 1 : ไม่เคย หรือ 2 : เคย เท่านั้น"));
    const std::pair<Box, const char *> required[] = {{Pv, "โปรดระบุผลการตรวจภายใน "},
                                                     {DbtCancer, "โปรดระบุข้อมูลสงสัยมะเร็ง "},
                                                     {Scj, "โปรดระบุข้อมูลการเห็น SCJ "},
                                                     {Result, "โปรดระบุข้อมูลผลการตรวจ VIA"}};
    // Rows run 2 to 5 in the order of the list, matching fieldOfRow. A false storeChoice means the
    // box holds a text that is no item, which gets the box's own message; an empty column means
    // nothing was chosen.
    for (int row = 2; const auto &[box, message] : required) {
        if (!storeChoice(box))
            return refuse(row, choice(box).title, choice(box).message);
        if (text(choice(box).column).isEmpty())
            return refuse(row, kSaveTitle, QString::fromUtf8(message));
        ++row;
    }
    const QString idNo = text("ID_NO");
    if (!idNoIsPlausible(idNo))
        return refuse(6, kSaveTitle, idno::kNotSavable);
    const QDate served = date("TR_DATE");
    const QDate appointCryo = date("APPOINT_CRYO_DATE");
    // An appointment on the service day itself is refused; it must fall later. A set appointment
    // without CRYO_DATE only warns, and the check goes on.
    if (appointCryo.isValid() && served >= appointCryo)
        return refuse(7, QStringLiteral("วันที่เลื่อนนัด"), QStringLiteral("โปรดระบุวันที่เลื่อนนัดหลังวันที่ให้บริการ "));
    if (appointCryo.isValid() && empty("CRYO_DATE"))
        warn(7, kSaveTitle, QStringLiteral("เมื่อผู้รับบริการได้รับการจี้เย็น  ต้องดึงข้อมูลนี้มาระบุวันที่ได้รับการจี้เย็นจริง "));
    const QDate next = date("NEXT_APPOINT_DATE");
    if (next.isValid() && served >= next)
        return refuse(8, QStringLiteral("วันที่นัดครั้งต่อไป"), QStringLiteral("โปรดระบุวันที่นัดครั้งต่อไปหลังวันที่ให้บริการ "));
    // ID_NO_VALID is written here even when a later check refuses the save.
    put("ID_NO_VALID", idNoValidFlag(idNo));
    if (empty("PATENT_CODE"))
        return refuse(9, kSaveTitle, QStringLiteral("โปรดระบุสิทธิการรักษา"));
    // A non-numeric AGE converts to 0 and so is refused like any age below 1.
    if (value("AGE").toString().trimmed().toDouble() < 1)
        return refuse(10, kSaveTitle, QStringLiteral("โปรดระบุวันเดือนปีเกิด/อายุที่ถูกต้อง"));
    if (empty("PERFORM_CODE"))
        return refuse(11, QStringLiteral("ชื่อผู้ให้บริการ"), QStringLiteral("โปรดระบุชื่อผู้ให้บริการ "));
    // Beyond the checks above: a text left in a box that is no item, dates that
    // cannot be, cryotherapy and referral left half told.
    for (Box box : {PapResult, Lesion, Cryo, PapCont})
        if (!storeChoice(box))
            return refuse(12, choice(box).title, choice(box).message, choice(box).column);
    const QDate today = services().now().date();
    // An invalid service date is refused along with a future one, so the date checks after this
    // can compare against a valid served.
    if (!served.isValid() || served > today)
        return refuse(13, QStringLiteral("วันที่ให้บริการ"), QStringLiteral("โปรดระบุวันที่ให้บริการที่ไม่เกินวันนี้"));
    const QDate cryoDone = date("CRYO_DATE");
    // The cryotherapy date must fall between the service day and today, both included.
    if (cryoDone.isValid() && (cryoDone < served || cryoDone > today))
        return refuse(14, QStringLiteral("วันที่จี้เย็น"), QStringLiteral("โปรดระบุวันที่จี้เย็นตั้งแต่วันที่ให้บริการ และไม่เกินวันนี้"));
    if (date("DIAG_DATE").isValid() && date("DIAG_DATE") > today)
        return refuse(15, QStringLiteral("วันที่วินิจฉัย"), QStringLiteral("โปรดระบุวันที่วินิจฉัยที่ไม่เกินวันนี้"));
    if (text("VIA_RESULT") == QLatin1String("2") && empty("CRYO_STATE"))
        return refuse(16, QStringLiteral("การจี้เย็น"), QStringLiteral("โปรดระบุการจี้เย็นของผู้ที่มีผล VIA บวก"));
    // A code starting with '4' in any of the three summaries requires a referral hospital.
    const bool referred = std::any_of(kSummaries.begin(), kSummaries.end(), [this](const QString &c) { return text(c).startsWith(u'4'); });
    if (referred && empty("REFER_TO_HOS"))
        return refuse(17, QStringLiteral("ส่งต่อ"), QStringLiteral("โปรดระบุโรงพยาบาลที่ส่งต่อ"));
    return std::nullopt;
}

// ---------------------------------------------------------------- Pap smear of this visit

std::optional<ViaScreening::PapHandOver> ViaScreening::papHandOver()
{
    // Offered only for a shown, saved screening whose PAP_CONT_FLAG is "Y". An existing smear
    // dated on or after the service day is offered for viewing, and declining returns nothing.
    // Otherwise the values for a new smear are collected, with VIA_TR_NO linking it back to this
    // screening.
    if (editing() || !loaded() || text("PAP_CONT_FLAG") != QLatin1String("Y"))
        return std::nullopt;
    QSqlQuery q = db().exec(QStringLiteral("SELECT TR_NO FROM pap_tran WHERE ID_NO = ? AND OBTAIN_DATE >= ? "
                                           "ORDER BY OBTAIN_DATE, TR_NO LIMIT 1"),
                            {text("ID_NO"), db::isoDate(date("TR_DATE"))});
    if (q.next()) {
        if (!services().ask(kSaveTitle,
                            QStringLiteral("ท่านได้บันทึกการตรวจ Papsmear ของผู้รับบริการนี้เรียบร้อยแล้ว  ท่านต้องการดูข้อมูลการตรวจ Papsmear หรือไม่?"),
                            QStringLiteral("ดูข้อมูล Pap"), QStringLiteral("ไม่ดู")))
            return std::nullopt;
        return PapHandOver{q.value(0).toString(), {}};
    }
    PapHandOver handOver;
    handOver.values.insert(QStringLiteral("VIA_TR_NO"), text("TR_NO"));
    for (const char *c : {"ID_NO", "PATENT_CODE", "PATENT_NAME", "HOSPITAL_CODE", "UNIT_NAME", "LAW_ADDRESS", "LAW_MOO_NO",
                          "LAW_AREA_CODE", "ADDRESS", "MOO_NO", "AREA_CODE", "TEL_NO"})
        handOver.values.insert(QString::fromLatin1(c), value(QString::fromLatin1(c)));
    return handOver;
}

// ---------------------------------------------------------------- shown texts

int ViaScreening::addMissingProblems()
{
    // Adds a row for each VIA_P code missing from the set and returns how many were added; rows
    // already present are never duplicated. An ID_CRITERIA of "LockNote" marks the row's note
    // locked. A record that is neither edited nor loaded gets nothing.
    DetailSet *set = detailSet(QStringLiteral("VIA_P"));
    if (!set || (!editing() && !loaded()))
        return 0;
    std::set<QString> present;
    for (const DetailRow &r : set->rows)
        present.insert(r.code);
    std::vector<DetailRow> added;
    QSqlQuery q = db().exec(QStringLiteral("SELECT ID_CODE, ID_DESC, ID_CRITERIA FROM id_pap WHERE ID_TYPE = 'VIA_P' ORDER BY ID_CODE"));
    while (q.next()) {
        if (present.count(q.value(0).toString()))
            continue;
        DetailRow row;
        row.code = q.value(0).toString();
        row.desc = q.value(1).toString();
        row.lockNote = q.value(2).toString() == QLatin1String("LockNote");
        added.push_back(row);
    }
    // The inserts run in one transaction with fresh detail numbers, and each row is marked stored;
    // while editing, the rows are only appended and stay unstored.
    if (!editing() && !added.empty()) {
        // A shown screening gets its rows now; an edited one with its save.
        db::Transaction transaction(db());
        for (DetailRow &r : added) {
            r.tranNo = newDetailNumber();
            db().exec(QStringLiteral("INSERT INTO via_tr (TRAN_NO, TR_NO, TR_TYPE, TR_CODE, TR_NAME) VALUES (?, ?, 'VIA_P', ?, ?)"),
                      {r.tranNo, text("TR_NO"), r.code, db::textOrNull(r.desc)});
            r.stored = true;
        }
        transaction.commit();
    }
    set->rows.insert(set->rows.end(), added.begin(), added.end());
    return int(added.size());
}

// Both times are shown through timeText, which gives the text the status bar shows.
QStringList ViaScreening::statusTexts() const
{
    return {QStringLiteral("Create Date: ") + timeText("CREATE_DATE"), QStringLiteral("Last Updated: ") + timeText("LAST_UPDATE")};
}

} // namespace tavek
