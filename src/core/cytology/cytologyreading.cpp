/*
 * Keeps the cytology reading of one smear: a pap_lab record keyed by the smear's TR_NO, with its
 * limitation and finding rows in pap_lab_sub. The smear's own pap_tran row is read into m_smear
 * before a reading is added or loaded, because the defaults, the names and the checks read it.
 * Each finding row belongs to a group given by its parent code. summarise keeps each abnormal
 * group's CATE_ flag in step with the ticked rows. check validates a save in a fixed order and
 * derives CATE and missing ID numbers, then beforeWrite and writeRelated fill the reading's
 * number, the readers' positions and the result text.
 */
#include "core/cytology/cytologyreading.h"
#include "core/entry/otherunitreference.h"

#include "core/app/datamod.h"
#include "core/app/version.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/db/persontext.h"
#include "core/pap/paptexts.h"

#include <QSqlRecord>

#include <algorithm>
#include <map>

namespace tavek {

namespace {

// Default title of every refusal check returns; a few refusals pass their own title instead.
const QString kSaveTitle = QStringLiteral("เก็บข้อมูล");
// Shared by mayDelete's refusal and confirmDelete's question.
const QString kDeleteTitle = QStringLiteral("ลบข้อมูลการอ่านผลเซลล์วิทยา");
// Title of summarise's warnings, whether shown at once or passed to the save.
const QString kSummaryTitle = QStringLiteral("บันทึกผลเซลล์วิทยา");

// A choice box of the reading: empty until chosen, its message made of its items.
ChoiceSpec labBox(const char *column, QStringList items, QStringList codes, const char *title, std::vector<QStringList> clears = {},
                  std::vector<std::pair<QStringList, QList<int>>> readOnlyWhen = {})
{
    // The message lists exactly the box's own items, joined between a fixed opening and a fixed
    // closing text, so it always names every item the box accepts.
    const QString message = QStringLiteral("โปรดเลือก ") + items.join(QStringLiteral(" หรือ ")) + QStringLiteral(" เท่านั้น");
    // The -1 is the starting item, which leaves the box empty until the user chooses.
    return {QString::fromLatin1(column), std::move(items),  std::move(codes),        -1, QString::fromUtf8(title),
            message,                     std::move(clears), std::move(readOnlyWhen), true};
}

// The Box values index this vector (boxItems uses size_t(box)), so its order is the boxes' order.
// For Adequacy, the clear lists follow item order: item 0 clears ADEQUACY_REJECT, and item 1
// clears ADEQUACY_PRESENCE, CATE and POS_NEG. Its readOnlyWhen pairs tie PRESENCE and POS_NEG to
// items 1 and -1, and REJECT to items 0 and -1.
const std::vector<ChoiceSpec> &labChoices()
{
    // Built once on first use and returned by reference, so the item lists boxItems returns stay
    // valid for the program's life.
    static const std::vector<ChoiceSpec> choices = {
        labBox("ADEQUACY", {QStringLiteral("010 Satisfactory"), QStringLiteral("030 Unsatisfactory for evaluation")}, {"010", "030"},
               "Adequacy of specimen", {{"ADEQUACY_REJECT"}, {"ADEQUACY_PRESENCE", "CATE", "POS_NEG"}},
               {{{"ADEQUACY_PRESENCE", "POS_NEG"}, {1, -1}}, {{"ADEQUACY_REJECT"}, {0, -1}}}),
        labBox("ADEQUACY_PRESENCE",
               {QStringLiteral("011 Presence of endocervical/transformation zone component"),
                QStringLiteral("012 Absence of endocervical/transformation zone component")},
               {"011", "012"}, "Adequacy of specimen"),
        labBox("ADEQUACY_REJECT",
               {QStringLiteral("031 Specimen reject/ not processed "), QStringLiteral("032 Specimen processed and examined ")},
               {"031", "032"}, "Adequacy of specimen"),
        labBox("POS_NEG", {QStringLiteral("Negative"), QStringLiteral("Abnormal")}, {"1", "2"}, "General Categorization"),
    };
    return choices;
}

// Keyed by TR_NO, so a smear has at most one reading. Both detail types live in pap_lab_sub and
// are told apart by CATE_TYPE.
EntryDefinition labDefinition()
{
    EntryDefinition d;
    d.table = QStringLiteral("pap_lab");
    d.key = QStringLiteral("TR_NO");
    for (const QString &type : {CytologyReading::kLimitations, CytologyReading::kFindings}) {
        DetailSpec spec;
        spec.type = type;
        spec.table = QStringLiteral("pap_lab_sub");
        spec.codeColumn = QStringLiteral("CATE_SUB");
        spec.typeColumn = QStringLiteral("CATE_TYPE");
        spec.noteColumn = QStringLiteral("CATE_OTHER");
        // TR_PARENT keeps a row's parent code; groupOf reads it to place the finding in a group.
        spec.subCodeColumn = QStringLiteral("TR_PARENT");
        d.details.push_back(spec);
    }
    d.choices = labChoices();
    // Each entry names a code column, the table and ID_TYPE it is looked up in, and which columns
    // of that row fill which columns of this record. For example, RECOMMEND's ID_DESC fills
    // RECOMMEND_DESC.
    d.codeNames = {
        {"RECOMMEND", "id_pap", "RECOM", {{"ID_DESC", "RECOMMEND_DESC"}}},
        {"LAB_USER_UPDATE", "id_setup", "KEYIN", {{"ID_DESC", "LAB_USER_UPDATE_NAME"}, {"ID_NO", "LAB_USER_ID_NO"}}},
        {"HOSPITAL_LAB_CODE", "id_setup", "CELL", {{"ID_DESC", "HOSPITAL_LAB_NAME"}}},
    };
    // Codes the rules answer besides their names: the readers' citizen numbers and the pathology's recommendation.
    d.codeColumns = {"SCREENER_CODE", "CYTO_CODE", "PATHO_CODE"};
    return d;
}

// The three readers: their code column's prefix, and the title and text of a
// missing citizen number when chosen and at the save.
struct Reader {
    // The prefix builds every column of a reader through col: _CODE, _NAME, _ID_NO, _POS_CODE and
    // _POS_NAME.
    const char *prefix;
    const char *chosenTitle, *chosenText, *saveTitle, *saveText;
};
// The order matters: check numbers its refusals 9, 10 and 11 in this order, screener first.
const Reader kReaders[] = {
    {"SCREENER", "Screener", "โปรดระบุเลขประจำตัวประชาชนของ Screener", "SCREENER", "โปรดระบุเลขประจำตัวประชาชนของ SCREENER"},
    {"CYTO", "Cytotechnologist", "โปรดระบุเลขประจำตัวประชาชนของ Cytotechnologist", "Cytotechnologist",
     "โปรดระบุเลขประจำตัวประชาชนของ Cytotechnologist"},
    {"PATHO", "Pathologist", "โปรดระบุเลขประจำตัวประชาชนของ Pathologist", "Pathologist",
     "โปรดระบุเลขประจำตัวประชาชนของ Pathologist"},
};

// For example, col("CYTO", "_ID_NO") gives "CYTO_ID_NO".
QString col(const char *prefix, const char *suffix) { return QString::fromLatin1(prefix) + QString::fromLatin1(suffix); }

// The guideline: the first rule with a ticked finding gives the recommendation.
struct GuidelineRule {
    CytologyReading::Group group;
    const char *code; // exact, or the first characters when prefix
    bool prefix;
    const char *recommend;
};
// Trace: with Squamous 251 and Glandular 291 ticked, the Glandular "29" prefix rule comes before
// the "251" rule, so "12" is chosen. The Other rule's empty prefix matches any Other finding, so
// any ticked Other finding gives "13" before all else.
const GuidelineRule kGuideline[] = {
    {CytologyReading::Group::Other, "", true, "13"},       {CytologyReading::Group::Glandular, "29", true, "12"},
    {CytologyReading::Group::Squamous, "251", false, "11"}, {CytologyReading::Group::Glandular, "28", true, "10"},
    {CytologyReading::Group::Glandular, "27", true, "09"},  {CytologyReading::Group::Glandular, "26", true, "08"},
    {CytologyReading::Group::Squamous, "234", false, "07"}, {CytologyReading::Group::Squamous, "232", false, "06"},
    {CytologyReading::Group::Squamous, "231", false, "05"}, {CytologyReading::Group::Squamous, "241", false, "051"},
    {CytologyReading::Group::Squamous, "212", false, "04"}, {CytologyReading::Group::Squamous, "222", false, "03"},
    {CytologyReading::Group::Squamous, "221", false, "02"}, {CytologyReading::Group::Squamous, "211", false, "01"},
};

} // namespace

// The definition is built afresh for each reading, and the record works on the main database.
CytologyReading::CytologyReading(Tdm &dm, EntryServices &services) : EntryRecord(dm.main(), services, labDefinition()), m_dm(dm) {}

// Relies on each Box value being its entry's index in labChoices; at() throws for an index past
// the end.
const QStringList &CytologyReading::boxItems(Box box) { return labChoices().at(size_t(box)).items; }

// Only the parents 200, 220 and 300 give abnormal groups. Any other parent, the empty one
// included, counts as Negative.
CytologyReading::Group CytologyReading::groupOf(const QString &parent)
{
    if (parent == QLatin1String("200"))
        return Group::Squamous;
    if (parent == QLatin1String("220"))
        return Group::Glandular;
    if (parent == QLatin1String("300"))
        return Group::Other;
    return Group::Negative;
}

// Other, and any value the switch does not return for, falls through to CATE_300.
QString CytologyReading::flagOf(Group group)
{
    switch (group) {
    case Group::Negative: return QStringLiteral("CATE_100");
    case Group::Squamous: return QStringLiteral("CATE_200");
    case Group::Glandular: return QStringLiteral("CATE_220");
    case Group::Other: break;
    }
    return QStringLiteral("CATE_300");
}

// ---------------------------------------------------------------- the smear

bool CytologyReading::readSmear(const QString &trNo)
{
    // Cleared first, so a failed read never leaves an earlier smear's fields behind.
    m_smear.clear();
    QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM pap_tran WHERE TR_NO = ?"), {trNo});
    // An empty number counts as no smear, whatever the query returns.
    if (trNo.isEmpty() || !q.next())
        return false;
    const QSqlRecord r = q.record();
    // Every pap_tran column is copied by name, so smearText can read any of them.
    for (int i = 0; i < r.count(); ++i)
        m_smear.insert(r.fieldName(i), q.value(i));
    return true;
}

bool CytologyReading::takeSmear(const QString &trNo)
{
    // An edit in progress must first be allowed to close; if it is not, nothing changes and false
    // is returned.
    if (editing() && !mayClose(QStringLiteral("Cytologic Report")))
        return false;
    // On failure, the record and its summary are both emptied, so the form shows no stale reading.
    if (!readSmear(trNo)) {
        say(QStringLiteral("บันทึกผลอ่านเซลล์วิทยา"), QStringLiteral("โปรดเลือกข้อมูลที่ต้องการบันทึก"));
        clearRecord();
        cleared();
        return false;
    }
    // An existing reading for this smear is loaded. Otherwise a new one is added, and its defaults
    // come from the m_smear just read.
    if (!load(trNo))
        add();
    return true;
}

// Used when the reading is entered from the smear-taking unit's window. setEmbedded must come
// before add, so that setDefaults leaves the lab columns to the three puts below.
bool CytologyReading::startEmbedded(const QString &trNo, const QString &labManualNo, const QString &labCode, const QString &labName)
{
    setEmbedded(true);
    if (!readSmear(trNo)) {
        say(QStringLiteral("บันทึกผลอ่านเซลล์วิทยา"), QStringLiteral("โปรดเลือกข้อมูลที่ต้องการบันทึก"));
        return false;
    }
    // Always a new reading here; a stored one is never loaded.
    add();
    put("LAB_MANUAL_NO", labManualNo);
    put("HOSPITAL_LAB_CODE", labCode);
    put("HOSPITAL_LAB_NAME", labName);
    return true;
}

// Refused while editing or when no smear is held. A stored reading is edited; otherwise a new one
// is started.
bool CytologyReading::readOrEdit()
{
    if (editing() || !smearLoaded())
        return false;
    if (loaded())
        return edit();
    add();
    return true;
}

void CytologyReading::forgetSmear()
{
    // The state goes back to Browse before the record is cleared, so no edit survives the smear.
    setState(EditState::Browse);
    m_smear.clear();
    clearRecord();
    cleared();
}

// ---------------------------------------------------------------- the cycle

QString CytologyReading::newKey(bool) { return smearText(QStringLiteral("TR_NO")); }

// Each new detail row takes its number from gen_trno.
QString CytologyReading::newDetailNumber() { return m_dm.numbers().gen_trno(); }

void CytologyReading::setDefaults()
{
    const RunTimeValues &unit = m_dm.values();
    const QString now = this->now();
    // An embedded reading keeps the lab that startEmbedded was given.
    if (!embedded()) {
        put("HOSPITAL_LAB_CODE", unit.org_code);
        put("HOSPITAL_LAB_NAME", unit.org_title + u' ' + unit.org_name);
    }
    // A new reading is created and last updated at the same instant.
    put("CREATE_DATE", now);
    put("LAST_UPDATE", now);
    // Every group starts unflagged; summarise and the Pos/Neg choice set the flags later.
    for (Group g : kGroups)
        put(flagOf(g), "N");
    put("MACHINE_KEY", unit.machine_key);
    // Pairs of the reading's column and the smear's column. For example, PAP_FIRST_NAME takes the
    // smear's FIRST_NAME, and HOSPITAL_PERFORM_CODE takes its HOSPITAL_CODE.
    const std::pair<const char *, const char *> copies[] = {
        {"PAP_ID_NO", "ID_NO"},           {"PAP_TITLE_CODE", "TITLE_CODE"}, {"PAP_TITLE_NAME", "TITLE_NAME"},
        {"PAP_FIRST_NAME", "FIRST_NAME"}, {"PAP_LAST_NAME", "LAST_NAME"},   {"PAP_OBTAIN_DATE", "OBTAIN_DATE"},
        {"HOSPITAL_PERFORM_CODE", "HOSPITAL_CODE"}, {"HOSPITAL_PERFORM_NAME", "HOSPITAL_NAME"}};
    for (const auto &[to, from] : copies)
        put(QString::fromLatin1(to), m_smear.value(QString::fromLatin1(from)));
}

// Finding rows get their group before the stored rows are taken, so a stored TR_PARENT can still
// override the parent from id_pap.
void CytologyReading::started()
{
    // The group of each finding row, and the rows this smear already has.
    std::map<QString, QString> parents;
    QSqlQuery q = db().exec(QStringLiteral("SELECT ID_CODE, ID_PARENT FROM id_pap WHERE ID_TYPE = ?"), {kFindings});
    while (q.next())
        parents[q.value(0).toString()] = q.value(1).toString();
    // A code absent from id_pap gets an empty parent through operator[], and so falls in the
    // Negative group.
    for (DetailRow &r : detailSet(kFindings)->rows)
        r.subCode = parents[r.code];
    takeStoredRows();
    m_summary = summaryText();
}

// Finding rows left stored for the smear (an earlier reading's, or a file's)
// are taken in place of new ones, so a new reading never writes a code twice.
void CytologyReading::takeStoredRows()
{
    // Stored rows come in insertion order. Each one claims the first unclaimed row of its type
    // with the same code, so duplicate stored codes fill successive rows. Rows of a type with no
    // detail set are skipped.
    QSqlQuery q = db().exec(QStringLiteral("SELECT TRAN_NO, CATE_TYPE, CATE_SUB, SELECT_FLAG, CATE_OTHER, TR_PARENT FROM pap_lab_sub "
                                           "WHERE TR_NO = ? ORDER BY rowid"),
                            {text("TR_NO")});
    while (q.next()) {
        DetailSet *set = detailSet(q.value(1).toString());
        if (!set)
            continue;
        for (DetailRow &r : set->rows)
            if (!r.stored && r.code == q.value(2).toString()) {
                r.tranNo = q.value(0).toString();
                r.selected = q.value(3).toString() == QLatin1String("Y");
                r.note = q.value(4).toString();
                // A stored parent replaces id_pap's parent only when it is not empty.
                if (!q.value(5).toString().isEmpty())
                    r.subCode = q.value(5).toString();
                // Marks the row as claimed, so the next stored row with this code goes to another
                // row.
                r.stored = true;
                break;
            }
    }
}

bool CytologyReading::mayDelete()
{
    // A reading that has been exported is never deleted.
    if (!text("EXPORT_DATE").isEmpty()) {
        say(kDeleteTitle, QStringLiteral("ไม่สามารถลบได้เนื่องจากมีการ Export ข้อมูลออกไปแล้ว  โปรดตรวจสอบ"));
        return false;
    }
    return true;
}

bool CytologyReading::confirmDelete()
{
    return services().ask(kDeleteTitle,
                          QStringLiteral("ลบข้อมูลการอ่านผลเซลล์วิทยา Pap Smear ของผู้รับบริการชื่อ ") + fullName()
                              + QStringLiteral(" โปรดยืนยันการลบข้อมูลนี้"),
                          QStringLiteral("ลบข้อมูล"), QStringLiteral("ไม่ลบข้อมูล"));
}

// Returns the first failure, in a fixed order. The choices are stored first so that text() sees
// them, and summarise runs before CATE is derived from the flags. The number given to refuse
// orders the messages, from 0 for a box to 19 for the dates.
std::optional<CheckMessage> CytologyReading::check()
{
    const auto refuse = [](int row, const QString &text, const QString &field, const QString &title = kSaveTitle) {
        return std::optional<CheckMessage>(CheckMessage{row, title, text, Colour::Red, field});
    };
    // A text typed in a choice box that is none of its items.
    for (int b = 0; b < BoxCount; ++b)
        if (!storeChoice(b))
            return refuse(0, choice(b).message, choice(b).column, choice(b).title);

    // The smear must still be there (it may have been deleted meanwhile), and a
    // new reading must not meet one stored meanwhile for the same smear.
    if (text("TR_NO").isEmpty() || !db().scalar(QStringLiteral("SELECT COUNT(*) FROM pap_tran WHERE TR_NO = ?"), {text("TR_NO")}).toInt())
        return refuse(1, QStringLiteral("โปรดระบุ Ref.Pap No "), {});
    // Only a new reading meets this. The message names the other reading's lab by name, then by
    // code, else by nothing.
    if (state() == EditState::Insert) {
        QSqlQuery other = db().exec(QStringLiteral("SELECT COALESCE(HOSPITAL_LAB_NAME, HOSPITAL_LAB_CODE, '') FROM pap_lab WHERE TR_NO = ?"),
                                    {text("TR_NO")});
        if (other.next())
            return refuse(1, QStringLiteral("Smear นี้มีผลการอ่านเซลล์วิทยาของ ") + other.value(0).toString()
                                 + QStringLiteral(" แล้ว  โปรดตรวจสอบ"), {});
    }
    if (text("RECEIVE_DATE").isEmpty())
        return refuse(2, QStringLiteral("กรุณาบันทึก วันที่หน่วยอ่านฯได้รับเซลล์ "), "RECEIVE_DATE");
    // A smear date that cannot be read skips this test. The same day is allowed, since only a
    // later smear date is refused.
    const QDate obtained = db::storedDate(smearText("OBTAIN_DATE"));
    if (obtained.isValid() && obtained > date("RECEIVE_DATE"))
        return refuse(3, QStringLiteral("วันที่หน่วยอ่านฯได้รับเซลล์ ก่อน วันที่ป้ายเสมียร์ ไม่ได้ "), "RECEIVE_DATE");
    const QString adequacy = text("ADEQUACY");
    if (adequacy.isEmpty())
        return refuse(4, QStringLiteral("โปรดระบุ Adequacy of specimen"), "ADEQUACY");
    // 010 needs its detail 011/012, and 030 needs its detail 031/032.
    if (adequacy == QLatin1String("010") && text("ADEQUACY_PRESENCE").isEmpty())
        return refuse(5, QStringLiteral("โปรดระบุรายละเอียดของ Adequacy of specimen (011/012)"), "ADEQUACY_PRESENCE");
    if (adequacy == QLatin1String("030") && text("ADEQUACY_REJECT").isEmpty())
        return refuse(6, QStringLiteral("โปรดระบุรายละเอียดของ Adequacy of specimen (031/032)"), "ADEQUACY_REJECT");

    // While this is set, summarise passes its warnings to warn instead of showing them at once.
    m_summarising = true; // the summary's warnings go with the save
    summarise();
    m_summarising = false;
    // The category follows the flags; with none set it is empty.
    const auto yes = [this](Group g) { return text(flagOf(g)) == QLatin1String("Y"); };
    // Negative wins over everything. For example, with CATE_100 and CATE_200 both Y, CATE is 100.
    // Squamous or Glandular gives 200, Other alone gives 300, and no flag gives an empty CATE.
    put("CATE", yes(Group::Negative)                                ? QStringLiteral("100")
                : yes(Group::Squamous) || yes(Group::Glandular) ? QStringLiteral("200")
                : yes(Group::Other)                             ? QStringLiteral("300")
                                                                : QString());
    // A satisfactory reading needs the reader's own Negative or Abnormal: the
    // statistics count by it, and the category is derived from it, never the
    // reverse.
    if (adequacy == QLatin1String("010") && (text("CATE").isEmpty() || text("POS_NEG").isEmpty()))
        return refuse(7, QStringLiteral("โปรดระบุ General Categorization"), "POS_NEG");

    // At least one of the three readers must be named.
    if (text("SCREENER_CODE").isEmpty() && text("CYTO_CODE").isEmpty() && text("PATHO_CODE").isEmpty())
        return refuse(8, QStringLiteral("โปรดระบุ Screener หรือ Cytotechnologist หรือ Pathologist"), "SCREENER_CODE");
    // A chosen reader without an ID number gets it from the staff list (LAB_CODE). A reader who
    // has none there is refused, numbered 9 to 11 in kReaders order.
    int row = 9;
    for (const Reader &r : kReaders) {
        const QString code = text(col(r.prefix, "_CODE")), idNo = col(r.prefix, "_ID_NO");
        if (!code.isEmpty() && text(idNo).isEmpty()) {
            const QString listed = db().scalar(QStringLiteral("SELECT ID_NO FROM id_setup WHERE ID_TYPE = 'LAB_CODE' AND ID_CODE = ?"),
                                               {code}).toString();
            if (listed.isEmpty())
                return refuse(row, QString::fromUtf8(r.saveText), col(r.prefix, "_CODE"), QString::fromUtf8(r.saveTitle));
            put(idNo, listed);
        }
        ++row;
    }
    const QString userTitle = QStringLiteral("ชื่อผู้บันทึก");
    if (text("LAB_USER_UPDATE").isEmpty())
        return refuse(12, QStringLiteral("โปรดระบุผู้บันทึก "), "LAB_USER_UPDATE", userTitle);
    // The recorder's ID number is filled the same way from the KEYIN list; it is refused when the
    // list has none.
    if (text("LAB_USER_ID_NO").isEmpty()) {
        const QString listed = db().scalar(QStringLiteral("SELECT ID_NO FROM id_setup WHERE ID_TYPE = 'KEYIN' AND ID_CODE = ?"),
                                           {text("LAB_USER_UPDATE")}).toString();
        if (listed.isEmpty())
            return refuse(13, QStringLiteral("โปรดระบุเลขประจำตัวประชาชนของผู้บันทึก"), "LAB_USER_UPDATE", userTitle);
        put("LAB_USER_ID_NO", listed);
    }
    // Only a recommendation whose id_pap criterion is LockNote needs a comment, and a comment of
    // blanks counts as missing.
    if (!text("RECOMMEND").isEmpty() && text("COMMENT_DESC").trimmed().isEmpty()
        && db().scalar(QStringLiteral("SELECT ID_CRITERIA FROM id_pap WHERE ID_TYPE = 'RECOM' AND ID_CODE = ?"), {text("RECOMMEND")})
                   .toString()
               == QLatin1String("LockNote"))
        return refuse(14, QStringLiteral("โปรดระบุ Comment "), "COMMENT_DESC");
    // A ticked row whose code needs a note may not have a blank note; spaces alone count as blank.
    const auto noteMissing = [](const DetailRow &r) { return r.selected && r.lockNote && r.note.trimmed().isEmpty(); };
    for (const DetailRow &r : detailSet(kLimitations)->rows)
        if (noteMissing(r))
            return refuse(15, QStringLiteral("โปรดระบุคำอธิบายของ '") + r.desc + u'\'', kLimitations);
    // Findings are checked group by group in kGroups order, so the first row refused is the first
    // one in that order.
    for (Group g : kGroups)
        for (int i : rowsOf(g))
            if (const DetailRow &r = detailSet(kFindings)->rows[size_t(i)]; noteMissing(r))
                return refuse(16, QStringLiteral("โปรดระบุคำอธิบายของ '") + r.desc + u'\'', kFindings);
    if (text("REPORT_DATE").isEmpty())
        return refuse(17, QStringLiteral("โปรดระบุ วันที่หน่วยอ่านฯอ่านผล ใน Tab ของ Recommendation && ผู้ปฏิบัติ"), "REPORT_DATE");
    // Compared with the machine's date through services, so a report dated tomorrow is refused.
    if (date("REPORT_DATE") > services().now().date())
        return refuse(18,
                      QStringLiteral("ท่านระบุ วันที่หน่วยอ่านฯอ่านผล หลังวันที่เครื่อง  โปรดตรวจสอบ Report Date และวันที่เครื่อง "),
                      "REPORT_DATE");
    // The report must come strictly after receipt: a report dated on the day of receipt is
    // refused.
    if (date("RECEIVE_DATE") >= date("REPORT_DATE"))
        return refuse(19, QStringLiteral("วันที่หน่วยอ่านฯอ่านผล ต้องเป็นวันที่หลัง วันที่หน่วยอ่านฯได้รับเซลล์"), "REPORT_DATE");
    return std::nullopt;
}

// The number is taken only when empty, so editing a saved reading keeps its number.
void CytologyReading::beforeWrite()
{
    // The reading's own number, taken inside the save's transaction.
    if (text("TRAN_NO").isEmpty())
        put("TRAN_NO", m_dm.numbers().gen_CYTOno());
}

// Each reader's position is cleared first, so a reader removed, or with no position in the staff
// list, leaves no old position behind.
void CytologyReading::writeRelated(bool)
{
    // The readers' positions as the staff list has them now.
    for (const Reader &r : kReaders) {
        put(col(r.prefix, "_POS_CODE"), QVariant());
        put(col(r.prefix, "_POS_NAME"), QVariant());
        const QString code = text(col(r.prefix, "_CODE"));
        if (code.isEmpty())
            continue;
        QSqlQuery q = db().exec(QStringLiteral("SELECT b.ID_CODE, b.ID_DESC FROM id_setup a JOIN id_setup b ON a.ID_PARENT = b.ID_CODE "
                                               "WHERE b.ID_TYPE = 'PER_POS' AND a.ID_TYPE = 'LAB_CODE' AND a.ID_CODE = ? LIMIT 1"),
                                {code});
        if (q.next()) {
            put(col(r.prefix, "_POS_CODE"), q.value(0));
            put(col(r.prefix, "_POS_NAME"), q.value(1));
        }
    }
    // Rebuilt at every save from the current Pos/Neg and the ticked findings.
    put("RESULT_TEXT", resultText());
    put("VERSION", versionLabel());
}

void CytologyReading::saved()
{
    // The report is offered after the save; a reading entered for the unit
    // that took the smear goes back to it instead.
    if (!embedded())
        printAfterSave(text("TR_NO"));
}

// Re-reads the smear only when the loaded reading belongs to another smear than the one held.
void CytologyReading::loadedRecord()
{
    if (smearText("TR_NO") != text("TR_NO"))
        readSmear(text("TR_NO"));
    m_summary = summaryText();
}

void CytologyReading::cleared() { m_summary.clear(); }

// ---------------------------------------------------------------- choices

void CytologyReading::choiceMade(int box, int item)
{
    // Only a real item is stored; -1 stores nothing.
    if (item >= 0)
        storeChoice(box);
    // Item 0 (010) fills Pos/Neg with its first item when it is blank. Any other item, or none,
    // clears the satisfactory columns and unticks every group. summarise then brings the flags and
    // the summary up to date.
    if (box == Adequacy) {
        if (item == 0) {
            if (boxText(PosNeg).trimmed().isEmpty())
                setBoxText(PosNeg, boxItems(PosNeg).at(0));
        } else {
            for (const char *c : {"ADEQUACY_PRESENCE", "CATE", "POS_NEG"})
                clearColumn(QString::fromLatin1(c));
            for (Group g : kGroups)
                untick(g);
        }
        summarise();
    } else if (box == PosNeg) {
        // Negative sets CATE_100 and unticks the abnormal groups, which also sets their flags to
        // N. Abnormal only clears CATE_100 and leaves the findings as they are.
        if (item == 0) {
            put("CATE_100", "Y");
            for (Group g : {Group::Squamous, Group::Glandular, Group::Other})
                untick(g);
        } else if (item == 1) {
            put("CATE_100", "N");
        }
        m_summary = summaryText(); // the findings it cleared are gone from it
    }
}

// TRAN_NO is always read-only, because beforeWrite gives it.
bool CytologyReading::readOnlyRule(const QString &column) const
{
    if (column == QLatin1String("TRAN_NO"))
        return true;
    // The reading unit is chosen only by the unit that took the smear.
    if (column == QLatin1String("HOSPITAL_LAB_CODE"))
        return !embedded();
    return false;
}

// For a reader's code, the four dependent columns are cleared first, so a blank or unlisted code
// leaves them empty. The query's columns then fill them in order: the name, the ID number, the
// position code and the position name. The LEFT JOIN keeps a reader who has no position.
void CytologyReading::codeFilled(const QString &column)
{
    for (const Reader &r : kReaders) {
        if (column != col(r.prefix, "_CODE"))
            continue;
        const QStringList columns = {col(r.prefix, "_NAME"), col(r.prefix, "_ID_NO"), col(r.prefix, "_POS_CODE"), col(r.prefix, "_POS_NAME")};
        for (const QString &c : columns)
            put(c, QVariant());
        const QString code = text(column);
        if (code.isEmpty())
            return;
        QSqlQuery q = db().exec(QStringLiteral("SELECT a.ID_DESC, a.ID_NO, a.ID_PARENT, b.ID_DESC FROM id_setup a "
                                               "LEFT JOIN id_setup b ON b.ID_TYPE = 'PER_POS' AND b.ID_CODE = a.ID_PARENT "
                                               "WHERE a.ID_TYPE = 'LAB_CODE' AND a.ID_CODE = ? LIMIT 1"),
                                {code});
        if (!q.next())
            return;
        for (int i = 0; i < columns.size(); ++i)
            put(columns[i], q.value(i));
        if (q.value(1).toString().isEmpty())
            say(QString::fromUtf8(r.chosenTitle), QString::fromUtf8(r.chosenText));
        return;
    }
    // Only a warning here; check fills the recorder's ID number later, or refuses.
    if (column == QLatin1String("LAB_USER_UPDATE") && !text(column).isEmpty() && text("LAB_USER_ID_NO").isEmpty())
        say(QStringLiteral("ผู้บันทึก"), QStringLiteral("โปรดระบุเลขประจำตัวประชาชนของผู้ผู้บันทึก"));
}

// ---------------------------------------------------------------- findings

std::vector<int> CytologyReading::rowsOf(Group group) const
{
    // The indices point into the findings set; if several sets had that type, the last would be
    // used. With no findings set the result is empty.
    std::vector<int> rows;
    const DetailSet *set = nullptr;
    for (const DetailSet &s : details())
        if (s.type == kFindings)
            set = &s;
    for (size_t i = 0; set && i < set->rows.size(); ++i)
        if (groupOf(set->rows[i].subCode) == group)
            rows.push_back(int(i));
    return rows;
}

// The flag goes to N even when the group has no rows.
void CytologyReading::untick(Group group)
{
    DetailSet *set = detailSet(kFindings);
    for (int i : rowsOf(group))
        set->rows[size_t(i)].selected = false;
    put(flagOf(group), "N");
}

void CytologyReading::clearAll(Group group)
{
    // Outside editing, the ticks are left as they are.
    if (!editing())
        return;
    untick(group);
    summarise();
}

// Lines are numbered in group order across all groups. For example, two ticked rows, the second
// with a note, give "1:" and its description, then "2:" with its description, a space and the
// note.
QString CytologyReading::summaryText() const
{
    const DetailSet *set = nullptr;
    for (const DetailSet &s : details())
        if (s.type == kFindings)
            set = &s;
    QStringList lines;
    for (Group g : kGroups)
        for (int i : rowsOf(g))
            if (const DetailRow &r = set->rows[size_t(i)]; r.selected)
                lines << QString::number(lines.size() + 1) + u':' + r.desc + (r.note.isEmpty() ? QString() : u' ' + r.note);
    return lines.join(u'\n');
}

// Outside editing, only the summary is refreshed. The Negative flag is never set here; the Pos/Neg
// choice sets it.
QString CytologyReading::summarise()
{
    if (editing()) {
        const DetailSet *set = detailSet(kFindings);
        const std::pair<Group, const char *> single[] = {
            {Group::Squamous, "ไม่สามารถระบุหมวด 200 Epithelial cells abnormalities : Squamous cell มากกว่าหนึ่งรายการได้"},
            {Group::Glandular, "ไม่สามารถระบุหมวด 200 Epithelial cells abnormalities : Glandular cell มากกว่าหนึ่งรายการได้"}};
        for (const auto &[group, warning] : single) {
            int ticked = 0;
            for (int i : rowsOf(group))
                if (set->rows[size_t(i)].selected && ++ticked > 1) {
                    if (m_summarising)
                        warn(0, kSummaryTitle, QString::fromUtf8(warning));
                    else
                        say(kSummaryTitle, QString::fromUtf8(warning));
                }
        }
        // An abnormal group's flag says whether one of its findings is ticked:
        // the category, the look-ups and the printed report go by the flags.
        for (Group group : {Group::Squamous, Group::Glandular, Group::Other}) {
            const std::vector<int> rows = rowsOf(group);
            const bool any = std::any_of(rows.begin(), rows.end(), [set](int i) { return set->rows[size_t(i)].selected; });
            put(flagOf(group), any ? "Y" : "N");
        }
    }
    m_summary = summaryText();
    return m_summary;
}

// No rule matching, or nothing ticked, gives an empty code.
QString CytologyReading::guidelineCode(const std::vector<std::pair<QString, Group>> &ticked)
{
    for (const GuidelineRule &rule : kGuideline)
        for (const auto &[code, group] : ticked)
            if (group == rule.group
                && (rule.prefix ? code.startsWith(QLatin1String(rule.code)) : code == QLatin1String(rule.code)))
                return QString::fromLatin1(rule.recommend);
    return {};
}

void CytologyReading::recommendByGuideline()
{
    if (!editing())
        return;
    std::vector<std::pair<QString, Group>> ticked;
    for (const DetailRow &r : detailSet(kFindings)->rows)
        if (r.selected)
            ticked.push_back({r.code, groupOf(r.subCode)});
    const QString code = guidelineCode(ticked);
    // Without a match the existing recommendation stays.
    if (code.isEmpty())
        return;
    // The code and its text together.
    put("RECOMMEND", code);
    // Fills the recommendation's name columns from its new code.
    codeChanged("RECOMMEND");
}

// Only findings rows count, never limitations. Codes compare as text, so 211 comes before 232.
// stable_sort keeps rows with the same code in row order. Each row gives its description, then ':'
// and its note when it has one, and the parts are joined by " , ".
QString CytologyReading::resultText() const
{
    const QString posNeg = text("POS_NEG");
    if (posNeg == QLatin1String("1"))
        return kNegativeText;
    if (posNeg != QLatin1String("2"))
        return {}; // no category: no sentence left from an earlier one
    std::vector<const DetailRow *> ticked;
    for (const DetailSet &s : details())
        if (s.type == kFindings)
            for (const DetailRow &r : s.rows)
                if (r.selected)
                    ticked.push_back(&r);
    std::stable_sort(ticked.begin(), ticked.end(), [](const DetailRow *a, const DetailRow *b) { return a->code < b->code; });
    QStringList parts;
    for (const DetailRow *r : ticked)
        parts << r->desc + (r->note.isEmpty() ? QString() : u':' + r->note);
    return parts.join(QStringLiteral(" , "));
}

// ---------------------------------------------------------------- texts

QString CytologyReading::fullPap() const
{
    // Built from the smear's own number and manual number, not from the reading's.
    return numberWithReference(smearText(QStringLiteral("TR_NO")), smearText(QStringLiteral("MANUAL_NO")));
}

QString CytologyReading::fullCyto() const { return numberWithReference(text("TRAN_NO"), text("LAB_MANUAL_NO")); }

QString CytologyReading::fullName() const
{
    return db::fullName(smearText(QStringLiteral("TITLE_NAME")), smearText(QStringLiteral("FIRST_NAME")),
                        smearText(QStringLiteral("LAST_NAME")));
}

// For example, a hospital H with unit U gives "H [U]", and with no unit just "H".
QString CytologyReading::fullHospitalName() const
{
    const QString unit = smearText(QStringLiteral("UNIT_NAME"));
    return smearText(QStringLiteral("HOSPITAL_NAME")) + (unit.isEmpty() ? QString() : QStringLiteral(" [") + unit + u']');
}

QString CytologyReading::hosLabNameCw() const
{
    // The province comes through the lab hospital's area. An unknown area gives no province and no
    // suffix.
    const QString area = m_dm.main()
                             .scalar(QStringLiteral("SELECT AREA FROM id_hospital WHERE CODE = ?"), {text("HOSPITAL_LAB_CODE")})
                             .toString();
    const QString changwat = m_dm.areaNames().value(area).changwat;
    return text("HOSPITAL_LAB_NAME") + (changwat.isEmpty() ? QString() : QStringLiteral(" จ.") + changwat);
}

std::optional<QString> CytologyReading::smearReference()
{
    return otherUnitReference(
        services(), m_dm.numbers(),
        {QStringLiteral("บันทึกการตรวจ Pap Smear เอง  กรณีไม่ได้ Import ข้อมูลเข้า"),
         QStringLiteral("ทราบ Ref.Pap No. ของหน่วยป้ายหรือไม่ \n  กรณีไม่ทราบ เครื่องจะสร้างเลขให้โดยอัตโนมัติ"),
         QStringLiteral("บันทึกการตรวจ Pap Smear เอง"), QStringLiteral("Ref.Pap No.ของหน่วยป้าย")});
}

// Order: Pap number, Cyto number, creation time, last update.
QStringList CytologyReading::statusTexts() const
{
    return {QStringLiteral("Ref.Pap No: ") + fullPap(), QStringLiteral("Ref.Cyto No: ") + fullCyto(),
            QStringLiteral("Create: ") + timeText(QStringLiteral("CREATE_DATE")),
            QStringLiteral("Updated: ") + timeText(QStringLiteral("LAST_UPDATE"))};
}

} // namespace tavek
