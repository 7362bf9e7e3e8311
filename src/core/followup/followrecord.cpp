/*
 * Edits one pap_activity record that follows a woman up, on the sending side (referral "R" or
 * continued follow-up "F") or the receiving side ("G", "T", "H", "N"). Its treatment lines live in
 * pap_tr with TR_TYPE 'FU' and are held in m_lines, split into two grids by SELECT_FLAG. A record
 * is started with the unit in use, then filled with the woman either from her screening history or
 * from a referral being taken up. identityExit fills her from the population register once for
 * each new number. Choosing a follow type or a place clears the columns and lines that no longer
 * apply. When saving, beforeWrite snapshots the lines and the queued removals, writeRelated
 * deletes and writes them, saved reloads them as stored, and saveFailed puts the snapshot back.
 */
#include "core/followup/followrecord.h"

#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/db/persontext.h"
#include "core/population/idnumber.h"
#include "core/population/personqueries.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace tavek {

namespace {

// Dialog titles and the missing-recorder-number message, shared by the checks and prompts below.
const QString kTitle = QStringLiteral("ส่งต่อ-ติดตามผู้ป่วย");
const QString kReferTitle = QStringLiteral("บันทึกรายการส่งต่อ-ติดตามผู้ป่วย");
const QString kReceiveTitle = QStringLiteral("รับส่งต่อ/รักษาผู้ป่วย");
const QString kReceiveIdentityTitle = QStringLiteral("บันทึกรายการรับส่งต่อ/รักษาผู้ป่วย");
const QString kUserTitle = QStringLiteral("ชื่อผู้บันทึก");
const QString kUserNoNumber = QStringLiteral("โปรดระบุเลขประจำตัวประชาชนของผู้บันทึก");

// The referral's columns, which clearFollowType's callers empty when the chosen type no longer
// keeps a referral.
const QStringList kReferralColumns = {"REFER_HOSPITAL_CODE", "REFER_HOSPITAL_NAME", "REFER_DATE", "REASON_CODE",
                                      "REASON_NAME", "PATENT_CODE", "PATENT_NAME"};

// Records are stored in pap_activity under the key TR_NO. Each code-name entry names a code
// column, the table the code is looked up in (with a type filter for id_setup lists), and the
// columns to fill from it. A chosen recorder (FU_USER_UPDATE) fills both the recorder's name and
// FU_USER_ID_NO, which checkUser relies on.
EntryDefinition followDefinition()
{
    EntryDefinition d;
    d.table = QStringLiteral("pap_activity");
    d.key = QStringLiteral("TR_NO");
    d.codeNames = {
        hospitalNames(QStringLiteral("HOSPITAL_CODE"), QStringLiteral("HOSPITAL_NAME")),
        hospitalNames(QStringLiteral("FU_HOSPITAL_CODE"), QStringLiteral("FU_HOSPITAL_NAME")),
        // The destination of a referral: name, then "," and the title when there is one.
        {QStringLiteral("REFER_HOSPITAL_CODE"), QStringLiteral("id_hospital"), {},
         {{QStringLiteral("IFNULL(NAME, '') || CASE WHEN IFNULL(TITLE, '') <> '' THEN ',' || TITLE ELSE '' END"),
           QStringLiteral("REFER_HOSPITAL_NAME")}}},
        {QStringLiteral("REASON_CODE"), QStringLiteral("id_setup"), QStringLiteral("REF_RS"),
         {{QStringLiteral("ID_DESC"), QStringLiteral("REASON_NAME")}}},
        {QStringLiteral("PATENT_CODE"), QStringLiteral("id_setup"), QStringLiteral("PATENT"),
         {{QStringLiteral("ID_DESC"), QStringLiteral("PATENT_NAME")}}},
        {QStringLiteral("TITLE_CODE"), QStringLiteral("id_setup"), QStringLiteral("TITLE"),
         {{QStringLiteral("ID_DESC"), QStringLiteral("TITLE_NAME")}}},
        {QStringLiteral("FU_USER_UPDATE"), QStringLiteral("id_setup"), QStringLiteral("KEYIN"),
         {{QStringLiteral("ID_DESC"), QStringLiteral("FU_USER_UPDATE_NAME")}, {QStringLiteral("ID_NO"), QStringLiteral("FU_USER_ID_NO")}}},
    };
    // Codes the rules answer besides their names: the diagnosis's name from either list.
    d.codeColumns = {"ICD_CODE"};
    return d;
}

// A smear's finding code as a diagnosis code of the follow-up lists.
QString diagnosisCode(const QString &item)
{
    // "234" becomes "233". Any code starting with "26", "27" or "29" becomes that group followed
    // by "0"; for example, "271" becomes "270" and "26" becomes "260". Any other code is returned
    // unchanged.
    if (item == QLatin1String("234"))
        return QStringLiteral("233");
    for (const char *group : {"26", "27", "29"})
        if (item.startsWith(QLatin1String(group)))
            return QLatin1String(group) + QStringLiteral("0");
    return item;
}

CheckMessage refusal(int row, const QString &title, const QString &text, const QString &field = {})
{
    // Every refusal is shown in red, carrying the check's row number and the field named with it.
    return {row, title, text, Colour::Red, field};
}

} // namespace

// The record works on the data module's main database. The side is fixed for the record's whole
// life.
FollowRecord::FollowRecord(Tdm &dm, EntryServices &services, Side side)
    : PersonRecord(dm.main(), services, followDefinition()), m_dm(dm), m_screen(services), m_side(side)
{
}

QStringList FollowRecord::followTypes(Side side)
{
    // Each type's position here matches its text in followTypeTexts, so the two lists can be shown
    // side by side.
    return side == Side::Sending ? QStringList{"R", "F"} : QStringList{"G", "T", "H", "N"};
}

QStringList FollowRecord::followTypeTexts(Side side)
{
    if (side == Side::Sending)
        return {QStringLiteral("ส่งต่อให้สถานพยาบาลอื่น (R)"), QStringLiteral("ติดตามต่อเนื่อง (F)")};
    return {QStringLiteral("รับ Refer จากสถานพยาบาลอื่น (R)"), QStringLiteral("หน่วยป้ายเสมียร์รักษาเอง"),
            QStringLiteral("ติดตามต่อเนื่อง (F)"), QStringLiteral("ผู้ป่วยมารักษาเองโดยไม่ผ่านระบบส่งต่อ")};
}

// Both the record key and the line numbers come from the same gen_trno counter; line numbers
// always pass true.
QString FollowRecord::newKey(bool final) { return m_dm.numbers().gen_trno(final); }

QString FollowRecord::newDetailNumber() { return m_dm.numbers().gen_trno(true); }

// ------------------------------------------------------------------ starting

void FollowRecord::unitInUse()
{
    const RunTimeValues &unit = m_dm.values();
    put(QStringLiteral("HOSPITAL_CODE"), unit.org_code);
    // When the unit has a title, the name is the title, a space and the name; otherwise it is the
    // name alone.
    put(QStringLiteral("HOSPITAL_NAME"), unit.org_title.isEmpty() ? unit.org_name : unit.org_title + u' ' + unit.org_name);
}

// TR_DATE is stored as today's ISO date, and the creation time and machine key are set alongside
// it.
void FollowRecord::unitValues()
{
    const RunTimeValues &unit = m_dm.values();
    unitInUse();
    put(QStringLiteral("CREATE_DATE"), now());
    put(QStringLiteral("MACHINE_KEY"), unit.machine_key);
    put(QStringLiteral("TR_DATE"), db::isoDate(today()));
}

void FollowRecord::startSending(const ActivityWoman &woman, const std::vector<HistoryRow> &history)
{
    // A new sending record starts as a referral ("R") with place "N", before any treatment or
    // facility is chosen.
    add();
    unitValues();
    put(QStringLiteral("HOS_FLAG"), QStringLiteral("N"));
    put(QStringLiteral("FOLLOW_TYPE"), QStringLiteral("R"));
    const std::pair<const char *, QString> person[] = {
        {"ID_NO", woman.idNo},           {"TITLE_CODE", woman.titleCode},     {"TITLE_NAME", woman.titleName},
        {"FIRST_NAME", woman.firstName}, {"LAST_NAME", woman.lastName},       {"BIRTH_DAY", woman.birthDay},
        {"BIRTH_MONTH", woman.birthMonth}, {"BIRTH_YEAR", woman.birthYear},
        {"BIRTH_STRING", db::map_birthstring(woman.birthDay, woman.birthMonth, woman.birthYear)}};
    for (const auto &[column, value] : person)
        put(QLatin1String(column), value);
    // AGE is set only when the history supplies one, and is stored as an integer.
    if (!woman.age.isEmpty())
        put(QStringLiteral("AGE"), woman.age.toInt());
    // A title code that arrives without its name is looked up, as if the code had been typed.
    if (!woman.titleCode.isEmpty() && woman.titleName.isEmpty())
        codeChanged(QStringLiteral("TITLE_CODE"));
    diagnosisFromHistory(history);
    // Remembering her number here keeps identityExit from overwriting these values from the
    // register while the number stays the same.
    m_filledIdNo = woman.idNo;
}

void FollowRecord::diagnosisFromHistory(const std::vector<HistoryRow> &history)
{
    // The first "P" or "V" row in the history's order decides the diagnosis; later rows are
    // ignored.
    const HistoryRow *screening = nullptr;
    for (const HistoryRow &r : history)
        if (r.trCode == QLatin1String("P") || r.trCode == QLatin1String("V")) {
            screening = &r;
            break;
        }
    if (!screening)
        return;
    // A woman without a number gets no diagnosis, even from a VIA record, which is looked up by
    // its own number.
    const QString idNo = text(QStringLiteral("ID_NO"));
    if (idNo.isEmpty())
        return;
    if (screening->trCode == QLatin1String("P")) {
        // The latest smear's findings, the last of them deciding.
        QSqlQuery q = db().exec(
            QStringLiteral("SELECT t.HOSPITAL_CODE, t.PATENT_CODE, t.PATENT_NAME, s.CATE_SUB, t.HOSPITAL_NAME FROM pap_tran t "
                           "JOIN pap_lab l ON l.TR_NO = t.TR_NO JOIN pap_lab_sub s ON s.TR_NO = l.TR_NO "
                           "WHERE t.ID_NO = ? AND +s.SELECT_FLAG = 'Y' AND +s.CATE_TYPE = 'CATE_2' "
                           "ORDER BY t.OBTAIN_DATE DESC, t.TR_NO DESC, s.rowid DESC LIMIT 1"),
            {idNo});
        if (!q.next())
            return;
        // The finding code is mapped by diagnosisCode, and codeFilled then looks up its name. A
        // VIA record, by contrast, supplies its stored diagnosis name directly.
        put(QStringLiteral("ICD_CODE"), diagnosisCode(q.value(3).toString()));
        put(QStringLiteral("PATENT_CODE"), q.value(1));
        put(QStringLiteral("PATENT_NAME"), q.value(2));
        screeningUnit(q.value(0).toString(), q.value(4).toString());
        codeFilled(QStringLiteral("ICD_CODE"));
        return;
    }
    QSqlQuery q = db().exec(QStringLiteral("SELECT DIAG_CODE, DIAG_NAME, PATENT_CODE, PATENT_NAME, HOSPITAL_CODE, HOSPITAL_NAME "
                                           "FROM via_tran WHERE TR_NO = ?"),
                            {screening->trNo});
    if (!q.next())
        return;
    put(QStringLiteral("ICD_CODE"), q.value(0));
    put(QStringLiteral("ICD_NAME"), q.value(1));
    put(QStringLiteral("PATENT_CODE"), q.value(2));
    put(QStringLiteral("PATENT_NAME"), q.value(3));
    screeningUnit(q.value(4).toString(), q.value(5).toString());
}

void FollowRecord::screeningUnit(const QString &code, const QString &storedName)
{
    // The unit's code and name go together: the name of the facility list, as
    // when the unit is chosen, else the name the screening stored with it.
    put(QStringLiteral("HOSPITAL_CODE"), db::textOrNull(code));
    codeChanged(QStringLiteral("HOSPITAL_CODE"));
    if (!code.isEmpty() && text(QStringLiteral("HOSPITAL_NAME")).trimmed().isEmpty())
        put(QStringLiteral("HOSPITAL_NAME"), db::textOrNull(storedName));
}

// unitValues must run first: the follow-up facility is copied from the HOSPITAL_CODE and
// HOSPITAL_NAME it has just put. A received record starts as type "G" with place "H".
void FollowRecord::startReceived(const QString &clinic)
{
    add();
    unitValues();
    put(QStringLiteral("HOS_FLAG"), QStringLiteral("H"));
    put(QStringLiteral("FU_HOSPITAL_CODE"), text(QStringLiteral("HOSPITAL_CODE")));
    put(QStringLiteral("FU_HOSPITAL_NAME"), text(QStringLiteral("HOSPITAL_NAME")));
    put(QStringLiteral("FU_UNIT_NAME"), clinic);
    put(QStringLiteral("FOLLOW_TYPE"), QStringLiteral("G"));
}

QString FollowRecord::receivedFrom(db::Database &db, const QString &referralTrNo)
{
    // The received record that took the referral up keeps its number, whatever
    // is corrected in it later (the referral date, the type, the woman). A
    // record without that number, made before it was kept or typed by hand,
    // counts when it carries the referral's woman (her number, or her names
    // when the referral has none), sender and date.
    return db
        .scalar(QStringLiteral(
                    "SELECT g.TR_NO FROM pap_activity r JOIN pap_activity g ON g.TR_NO <> r.TR_NO AND "
                    "(g.REFER_TR_NO = r.TR_NO OR (COALESCE(g.REFER_TR_NO, '') = '' AND g.FOLLOW_TYPE = 'G' "
                    "AND g.REFER_HOSPITAL_CODE = r.HOSPITAL_CODE AND g.REFER_DATE = r.REFER_DATE "
                    "AND (g.ID_NO = r.ID_NO OR (COALESCE(r.ID_NO, '') = '' AND g.FIRST_NAME = r.FIRST_NAME "
                    "AND g.LAST_NAME = r.LAST_NAME)))) "
                    "WHERE r.TR_NO = ? ORDER BY CASE WHEN g.REFER_TR_NO = r.TR_NO THEN 0 ELSE 1 END, g.TR_NO LIMIT 1"),
                {referralTrNo})
        .toString();
}

bool FollowRecord::takeReferral(const QString &referralTrNo)
{
    // Works only while editing, and only on a record whose type is "R".
    if (!editing())
        return false;
    QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM pap_activity WHERE TR_NO = ? AND FOLLOW_TYPE = 'R'"), {referralTrNo});
    if (!q.next())
        return false;
    const QString taken = receivedFrom(db(), referralTrNo);
    // A referral already taken by another record is refused. One taken by this same record (same
    // TR_NO) passes, so the record can take it again.
    if (!taken.isEmpty() && taken != text(QStringLiteral("TR_NO"))) {
        say(kReceiveTitle, QStringLiteral("รายการส่งต่อนี้รับ Refer แล้ว (เลขที่ ") + taken
                               + QStringLiteral(")  โปรดใช้ปุ่มบันทึกเพิ่มเติม/แก้ไข"));
        return false;
    }
    // Reads a column of the referral record as text.
    const auto t = [&q](const char *c) { return q.value(QLatin1String(c)).toString(); };
    // The woman, the referral and its diagnosis.
    for (const char *c : {"FIRST_NAME", "LAST_NAME", "TITLE_CODE", "ID_NO", "BIRTH_DAY", "BIRTH_MONTH", "BIRTH_YEAR",
                          "REFER_DATE", "REASON_CODE", "REASON_NAME", "PATENT_CODE", "PATENT_NAME", "ICD_CODE", "ICD_NAME"})
        put(QLatin1String(c), q.value(QLatin1String(c)));
    // The title name is looked up from its code. If the lookup leaves it blank, the name stored
    // with the referral is used instead.
    codeChanged(QStringLiteral("TITLE_CODE"));
    if (text(QStringLiteral("TITLE_NAME")).isEmpty())
        put(QStringLiteral("TITLE_NAME"), t("TITLE_NAME"));
    birthFromParts();
    m_filledIdNo = text(QStringLiteral("ID_NO"));
    // The referral's own sending unit becomes this record's referring hospital, and REFER_TR_NO
    // links the two records so receivedFrom can find it.
    put(QStringLiteral("REFER_HOSPITAL_CODE"), t("HOSPITAL_CODE"));
    put(QStringLiteral("REFER_HOSPITAL_NAME"), t("HOSPITAL_NAME"));
    put(QStringLiteral("REFER_TR_NO"), referralTrNo);
    return true;
}

// BIRTH_STRING always follows the parts. A Buddhist-era year that is numeric and above zero goes
// to birthYearCounted; a missing, zero or non-numeric year clears AGE.
void FollowRecord::birthFromParts()
{
    const auto t = [this](const char *c) { return text(QLatin1String(c)); };
    put(QStringLiteral("BIRTH_STRING"), db::map_birthstring(t("BIRTH_DAY"), t("BIRTH_MONTH"), t("BIRTH_YEAR")));
    bool ok = false;
    const int yearBE = t("BIRTH_YEAR").toInt(&ok);
    if (ok && yearBE > 0)
        birthYearCounted(yearBE);
    else
        put(QStringLiteral("AGE"), QVariant());
}

// Uses TR_DATE, or today when TR_DATE is not a valid date.
QDate FollowRecord::ageDate() const
{
    const QDate d = date(QStringLiteral("TR_DATE"));
    return d.isValid() ? d : today();
}

// ------------------------------------------------------------------ the woman

void FollowRecord::identityExit()
{
    // Nothing happens for an empty number or outside editing.
    const QString idNo = text(QStringLiteral("ID_NO"));
    if (idNo.isEmpty() || !editing())
        return;
    // A failed check digit only warns; the register lookup still goes on.
    if (!check_id_no(idNo))
        say(idno::kFieldTitle, idno::kCheckDigitWarning);
    // A number already filled, whether by starting, loading or taking a referral, is not looked up
    // again, so edits made since then stay.
    if (idNo == m_filledIdNo)
        return;
    const QSqlRecord person = registerPerson(db(), m_dm.pop(), idNo);
    // m_filledIdNo is left unchanged here, so the same number is looked up again on the next exit.
    if (person.isEmpty())
        return; // not registered: what was typed stays
    m_filledIdNo = idNo;
    // A corrected number of a stored record keeps what the register lacks.
    for (const char *c : {"TITLE_CODE", "TITLE_NAME", "FIRST_NAME", "LAST_NAME", "BIRTH_YEAR"})
        putDerived(QLatin1String(c), person.value(QLatin1String(c)));
    // The register keeps an unknown day or month as 0.
    for (const char *c : {"BIRTH_DAY", "BIRTH_MONTH"}) {
        const QVariant v = person.value(QLatin1String(c));
        putDerived(QLatin1String(c), v.toString().trimmed().toInt() > 0 ? v : QVariant());
    }
    // Only a non-empty title code is looked up. If the title name is still blank, the register's
    // own name stands in.
    if (!text(QStringLiteral("TITLE_CODE")).isEmpty())
        codeChanged(QStringLiteral("TITLE_CODE"));
    if (text(QStringLiteral("TITLE_NAME")).isEmpty())
        put(QStringLiteral("TITLE_NAME"), person.value(QStringLiteral("TITLE_NAME")));
    birthFromParts();
}

void FollowRecord::pickWoman(const QString &idNo)
{
    // Runs the same steps as leaving the number field, so a woman picked from a list fills the
    // record exactly as a typed number would.
    if (!editing() || idNo.isEmpty())
        return;
    set(QStringLiteral("ID_NO"), idNo);
    identityExit();
}

// ------------------------------------------------------------------ choices

bool FollowRecord::referralShown() const
{
    const QString type = text(QStringLiteral("FOLLOW_TYPE"));
    // On the sending side only "R" shows the referral; on the receiving side "G" and "T" do.
    return m_side == Side::Sending ? type == QLatin1String("R") : type == QLatin1String("G") || type == QLatin1String("T");
}

bool FollowRecord::followDateShown() const
{
    // The receiving side always shows the follow-up date; the sending side shows it only for "F".
    return m_side == Side::Receiving || text(QStringLiteral("FOLLOW_TYPE")) == QLatin1String("F");
}

void FollowRecord::clearReferral()
{
    for (const QString &c : kReferralColumns)
        put(c, QVariant());
}

void FollowRecord::chooseFollowType(const QString &type)
{
    // A type that does not belong to this side is ignored.
    if (!editing() || !followTypes(m_side).contains(type))
        return;
    put(QStringLiteral("FOLLOW_TYPE"), type);
    // Only "R" on the sending side, or "G" on the receiving side, keeps the referral columns. Any
    // other type clears them; for example, choosing "F" on the sending side empties the referring
    // hospital and date.
    const bool keepsReferral = type == QLatin1String(m_side == Side::Sending ? "R" : "G");
    if (!keepsReferral)
        clearReferral();
}

void FollowRecord::dropLines(LineKind kind)
{
    // The grid's kind number, as text, is what SELECT_FLAG holds.
    const QString flag = QString::number(kind);
    for (auto it = m_lines.begin(); it != m_lines.end();) {
        if (it->selectFlag == flag) {
            // A stored line is queued in m_removed so writeRelated deletes its row; a line never
            // saved simply disappears.
            if (!it->tranNo.isEmpty())
                m_removed << it->tranNo;
            it = m_lines.erase(it);
        } else {
            ++it;
        }
    }
}

void FollowRecord::chooseHosFlag(const QString &flag)
{
    if (!editing())
        return;
    // With "H", the sending side copies the referral's hospital into the follow-up facility. The
    // receiving side puts the unit in use there, but only when no facility has been named yet. In
    // both cases other-method lines are dropped.
    put(QStringLiteral("HOS_FLAG"), flag);
    if (flag == QLatin1String("H")) {
        if (m_side == Side::Sending) {
            put(QStringLiteral("FU_HOSPITAL_CODE"), value(QStringLiteral("REFER_HOSPITAL_CODE")));
            put(QStringLiteral("FU_HOSPITAL_NAME"), value(QStringLiteral("REFER_HOSPITAL_NAME")));
        } else if (text(QStringLiteral("FU_HOSPITAL_CODE")).isEmpty()) {
            // The receiving unit treats her itself unless another facility is named.
            put(QStringLiteral("FU_HOSPITAL_CODE"), m_dm.values().org_code);
            codeChanged(QStringLiteral("FU_HOSPITAL_CODE"));
        }
        dropLines(Other);
        return;
    }
    // Any place other than "H" clears the facility and drops the treatment lines. Other-method
    // lines are kept only for "O", so "N", for example, drops both grids.
    put(QStringLiteral("FU_HOSPITAL_CODE"), QVariant());
    put(QStringLiteral("FU_HOSPITAL_NAME"), QVariant());
    dropLines(Treatment);
    if (flag != QLatin1String("O"))
        dropLines(Other);
}

// The follow-up facility is read-only on the sending side while the treatment grid is hidden, and
// on the receiving side while the other-method grid is shown.
bool FollowRecord::readOnlyRule(const QString &column) const
{
    // A received record belongs to the unit in use: the list of received women
    // is the unit's own.
    if (column == QLatin1String("HOSPITAL_CODE") || column == QLatin1String("HOSPITAL_NAME"))
        return m_side == Side::Receiving;
    if (column == QLatin1String("FU_HOSPITAL_CODE") || column == QLatin1String("FU_HOSPITAL_NAME"))
        return m_side == Side::Sending ? !treatmentGridShown() : otherGridShown();
    return false;
}

// ------------------------------------------------------------------ lines

std::vector<int> FollowRecord::linesOf(LineKind kind) const
{
    // Returns the indices into m_lines of one grid's lines, in their order in m_lines.
    std::vector<int> result;
    const QString flag = QString::number(kind);
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].selectFlag == flag)
            result.push_back(int(i));
    return result;
}

int FollowRecord::addLine(LineKind kind)
{
    // Returns -1 when not editing, otherwise the new line's index. The line stays blank until its
    // code or other values are set.
    if (!editing())
        return -1;
    TreatmentLine line;
    line.selectFlag = QString::number(kind);
    m_lines.push_back(line);
    return int(m_lines.size()) - 1;
}

QString FollowRecord::listDesc(const QString &type, const QString &code, const QString &parent)
{
    // An empty code gives an empty text without a query. An empty parent accepts any ID_PARENT.
    // When several rows match, the first by rowid wins.
    if (code.isEmpty())
        return {};
    return db()
        .scalar(QStringLiteral("SELECT ID_DESC FROM id_setup WHERE ID_TYPE = ? AND ID_CODE = ? AND (IFNULL(?, '') = '' OR IFNULL(ID_PARENT, '') = ?) "
                               "ORDER BY rowid LIMIT 1"),
                {type, code, parent, parent})
        .toString();
}

void FollowRecord::setLineCode(int line, const QString &code)
{
    // An index outside the lines is ignored. The detail is looked up from TREAT_FU at once, so the
    // grid shows it before saving.
    if (!editing() || line < 0 || line >= int(m_lines.size()))
        return;
    m_lines[size_t(line)].code = code;
    m_lines[size_t(line)].detail = listDesc(QStringLiteral("TREAT_FU"), code);
}

void FollowRecord::setLineDate(int line, const QDate &date)
{
    if (editing() && line >= 0 && line < int(m_lines.size()))
        m_lines[size_t(line)].fuDate = date;
}

// The morphology name is looked up from the MORPHO list as soon as the code is set.
void FollowRecord::setLineMorpho(int line, const QString &code)
{
    if (!editing() || line < 0 || line >= int(m_lines.size()))
        return;
    m_lines[size_t(line)].morpho = code;
    m_lines[size_t(line)].morphoName = listDesc(QStringLiteral("MORPHO"), code);
}

// The grade name is looked up from the RES_GRADE list as soon as the code is set.
void FollowRecord::setLineGrade(int line, const QString &code)
{
    if (!editing() || line < 0 || line >= int(m_lines.size()))
        return;
    m_lines[size_t(line)].grade = code;
    m_lines[size_t(line)].gradeName = listDesc(QStringLiteral("RES_GRADE"), code);
}

void FollowRecord::setLineNote(int line, const QString &note)
{
    if (editing() && line >= 0 && line < int(m_lines.size()))
        m_lines[size_t(line)].note = note;
}

// A line with no code that still holds some other value is not removed. A line with a code is
// removed only after confirmation. A blank line goes without asking.
bool FollowRecord::removeLine(int line)
{
    if (!editing() || line < 0 || line >= int(m_lines.size()))
        return false;
    const TreatmentLine &l = m_lines[size_t(line)];
    if (l.code.isEmpty() && !l.blank())
        return false;
    if (!l.code.isEmpty()
        && !m_screen.ask(QStringLiteral("ลบข้อมูลการตรวจรักษา"),
                         QStringLiteral("ลบข้อมูลการตรวจรักษา ") + l.detail + QStringLiteral(" โปรดยืนยันการลบข้อมูลนี้"),
                         QStringLiteral("ตกลง"), QStringLiteral("ยกเลิก")))
        return false;
    if (!l.tranNo.isEmpty())
        m_removed << l.tranNo;
    m_lines.erase(m_lines.begin() + line);
    return true;
}

bool FollowRecord::cancelTreatment()
{
    // After confirmation, both grids are dropped, their stored lines queued for deletion, the
    // facility is cleared and the place returns to "N".
    if (!editing()
        || !m_screen.ask(QStringLiteral("ยกเลิกข้อมูลการตรวจรักษา"),
                         QStringLiteral("ปุ่มนี้จะยกเลิกรายการทั้งหมดที่ท่านพิมพ์ \n ถ้าต้องการลบเพียงรายการเดียว  "
                                        "ให้ใช้ปุ่มลบบรรทัด \nโปรดยืนยันการยกเลิกข้อมูลการรักษา"),
                         QStringLiteral("ตกลง"), QStringLiteral("ยกเลิก")))
        return false;
    dropLines(Treatment);
    dropLines(Other);
    put(QStringLiteral("FU_HOSPITAL_CODE"), QVariant());
    put(QStringLiteral("FU_HOSPITAL_NAME"), QVariant());
    put(QStringLiteral("HOS_FLAG"), QStringLiteral("N"));
    return true;
}

bool FollowRecord::userChosen()
{
    // Fills the recorder's name and number from the KEYIN list. A recorder without a number is
    // reported and gives false, so the caller can keep the choice from standing.
    codeChanged(QStringLiteral("FU_USER_UPDATE"));
    if (!text(QStringLiteral("FU_USER_UPDATE")).isEmpty() && text(QStringLiteral("FU_USER_ID_NO")).isEmpty()) {
        say(kUserTitle, kUserNoNumber);
        return false;
    }
    return true;
}

void FollowRecord::codeFilled(const QString &column)
{
    // The name comes from the ICD or ICDV list; ordering by ID_TYPE prefers 'ICD' when both lists
    // hold the code. An empty code clears the name. Other columns are left alone.
    if (column == QLatin1String("ICD_CODE")) {
        const QString code = text(column);
        put(QStringLiteral("ICD_NAME"),
            code.isEmpty() ? QVariant()
                           : db().scalar(QStringLiteral("SELECT ID_DESC FROM id_setup WHERE ID_TYPE IN ('ICD', 'ICDV') "
                                                        "AND ID_CODE = ? ORDER BY ID_TYPE LIMIT 1"),
                                         {code}));
    }
}

void FollowRecord::loadedRecord()
{
    // Showing a record changes nothing: the lines as stored, both grids.
    m_lines.clear();
    m_removed.clear();
    // Any SELECT_FLAG other than "2" is read as "1", so each stored line lands in one of the two
    // grids.
    QSqlQuery q = db().exec(QStringLiteral("SELECT TRAN_NO, SELECT_FLAG, TR_CODE, TR_DETAIL, FU_DATE, MORPHO, MORPHO_NAME, "
                                           "RESULT_GRADE, RESULT_GRADE_NAME, TR_NOTE FROM pap_tr WHERE TR_NO = ? "
                                           "AND TR_TYPE = 'FU' ORDER BY SELECT_FLAG, rowid"),
                            {text(QStringLiteral("TR_NO"))});
    while (q.next()) {
        TreatmentLine l;
        l.tranNo = q.value(0).toString();
        l.selectFlag = q.value(1).toString() == QLatin1String("2") ? QStringLiteral("2") : QStringLiteral("1");
        l.code = q.value(2).toString();
        l.detail = q.value(3).toString();
        l.fuDate = db::storedDate(q.value(4).toString());
        l.morpho = q.value(5).toString();
        l.morphoName = q.value(6).toString();
        l.grade = q.value(7).toString();
        l.gradeName = q.value(8).toString();
        l.note = q.value(9).toString();
        m_lines.push_back(l);
    }
    // The stored number counts as already filled, so leaving the number field unchanged does not
    // refill the woman from the register.
    m_filledIdNo = text(QStringLiteral("ID_NO"));
}

// Forgets lines, queued removals and the filled number, so the next record starts with none of
// them.
void FollowRecord::cleared()
{
    m_lines.clear();
    m_removed.clear();
    m_filledIdNo.clear();
}

// ------------------------------------------------------------------ delete

void FollowRecord::setDeleteContext(const QString &dateText, const QString &kindName)
{
    m_deleteDate = dateText;
    m_deleteKind = kindName;
}

bool FollowRecord::confirmDelete()
{
    // The receiving side always asks with the woman's full name.
    if (m_side == Side::Receiving)
        return m_screen.ask(QStringLiteral("ลบข้อมูลการรับส่งต่อ"),
                            QStringLiteral("ลบข้อมูลการรับส่งต่อของผู้รับบริการชื่อ ")
                                + db::fullName(text("TITLE_NAME"), text("FIRST_NAME"), text("LAST_NAME"))
                                + QStringLiteral(" โปรดยืนยันการลบข้อมูลนี้"),
                            QStringLiteral("ตกลง"), QStringLiteral("ยกเลิก"));
    const bool referred = !text(QStringLiteral("REFER_DATE")).isEmpty();
    const int n = int(m_lines.size());
    // The itemised warning appears when a referral comes with any line, or when there is more than
    // one line. For example, a referral with one line gets the list, while one line and no
    // referral gets the simple question.
    if ((referred && n > 0) || n > 1) {
        const QString quote = QStringLiteral("   \"");
        QString memo = QStringLiteral("ขณะนี้ท่านต้องการลบข้อมูล\n");
        if (referred)
            memo += quote + QStringLiteral("การส่งต่อผู้ป่วยไปที่ ") + text(QStringLiteral("REFER_HOSPITAL_NAME")) + QStringLiteral("\"\n");
        for (const TreatmentLine &l : m_lines)
            memo += quote + QStringLiteral("การติดตามการรักษาด้วยวิธี ") + l.detail + QStringLiteral("\"\n");
        memo += QStringLiteral("ถ้าท่านต้องการลบเพียง 1 รายการ โปรดใช้ปุ่มแก้ไขการส่งต่อ/ติดตามผู้ป่วย\n")
                + QStringLiteral("\tแล้วเข้าไปใช้ปุ่มลบบรรทัด ในหน้าการตรวจรักษา");
        return m_screen.ask(QStringLiteral("ลบข้อมูลการรักษา/ส่งต่อ-ติดตามผู้ป่วย"), memo,
                            QStringLiteral("ต้องการลบทั้งหมด"), QStringLiteral("ยกเลิก"));
    }
    return m_screen.ask(QStringLiteral("ลบข้อมูลการส่งต่อ-ติดตาม"),
                        QStringLiteral("โปรดยืนยันการลบข้อมูลการติดตามผู้ป่วย  รายการวันที่ ") + m_deleteDate
                            + QStringLiteral(" ประเภทรายการ ") + m_deleteKind + u'?',
                        QStringLiteral("Yes"), QStringLiteral("No"));
}

// Deletes only pap_tr rows with type 'FU'; rows of other types under the same TR_NO stay.
void FollowRecord::deleteRelated(const QString &key)
{
    // Every treatment line of the record, of both grids, with the record.
    db().exec(QStringLiteral("DELETE FROM pap_tr WHERE TR_NO = ? AND TR_TYPE = 'FU'"), {key});
}

// ------------------------------------------------------------------ save

std::optional<CheckMessage> FollowRecord::check()
{
    // A birth date that is no date is not stored.
    if (!birthPartsValid())
        return refusal(0, kBirthTitle, kBirthWrong, QStringLiteral("BIRTH_DAY"));
    // The first failing check stops the save. Its row number and field go with the refusal.
    return m_side == Side::Sending ? checkSending() : checkReceiving();
}

// An empty recorder is refused at row. A missing recorder number is looked up in the KEYIN list
// and stored. If none is found, the refusal is reported at row plus 2.
std::optional<CheckMessage> FollowRecord::checkUser(int row)
{
    if (text(QStringLiteral("FU_USER_UPDATE")).isEmpty())
        return refusal(row, kUserTitle, QStringLiteral("โปรดระบุผู้บันทึก "), QStringLiteral("FU_USER_UPDATE"));
    if (text(QStringLiteral("FU_USER_ID_NO")).isEmpty()) {
        const QString number = db().scalar(QStringLiteral("SELECT ID_NO FROM id_setup WHERE ID_TYPE = 'KEYIN' AND ID_CODE = ? "
                                                          "ORDER BY rowid LIMIT 1"),
                                           {text(QStringLiteral("FU_USER_UPDATE"))})
                                   .toString();
        if (number.isEmpty())
            return refusal(row + 2, kUserTitle, kUserNoNumber, QStringLiteral("FU_USER_UPDATE"));
        put(QStringLiteral("FU_USER_ID_NO"), number);
    }
    return std::nullopt;
}

std::optional<CheckMessage> FollowRecord::checkLines(int row, bool receiving)
{
    // Treatment lines first, then the other methods, each in its grid's order.
    for (LineKind kind : {Treatment, Other})
        for (int i : linesOf(kind)) {
            const TreatmentLine &l = m_lines[size_t(i)];
            // Blank lines and lines already stored are not checked again; only new lines need a
            // valid date.
            if (l.blank() || !l.tranNo.isEmpty())
                continue;
            // Future dates are refused on the sending side and for other-method lines on either
            // side. On the receiving side a treatment line may carry a future date.
            const bool futureRefused = !receiving || kind == Other;
            if (!l.fuDate.isValid() || (futureRefused && l.fuDate > today()))
                return refusal(row, QStringLiteral("เก็บข้อมูล"), QStringLiteral("โปรดระบุวันที่รักษาที่ถูกต้อง "),
                               kind == Treatment ? QStringLiteral("treatment") : QStringLiteral("other"));
        }
    return std::nullopt;
}

// Checks run in row order 1 to 15. A referral adds rows 6 to 9, the recorder uses rows 10 and 12,
// and the lines use row 13.
std::optional<CheckMessage> FollowRecord::checkSending()
{
    const auto empty = [this](const char *c) { return text(QLatin1String(c)).trimmed().isEmpty(); };
    const auto after = [this](const char *c) {
        const QDate d = date(QLatin1String(c));
        return d.isValid() && d > today();
    };
    const QString type = text(QStringLiteral("FOLLOW_TYPE"));
    const QString place = text(QStringLiteral("HOS_FLAG"));
    if (empty("HOSPITAL_CODE"))
        return refusal(1, kTitle, QStringLiteral("โปรดระบุหน่วยป้าย/VIA"), QStringLiteral("HOSPITAL_CODE"));
    if (empty("ICD_CODE"))
        return refusal(2, kTitle, QStringLiteral("โปรดระบุการวินิจฉัยโรค"), QStringLiteral("ICD_CODE"));
    if (after("REFER_DATE"))
        return refusal(3, kTitle, QStringLiteral("โปรดระบุวันที่ส่งต่อที่ถูกต้อง"), QStringLiteral("REFER_DATE"));
    if (after("TR_DATE"))
        return refusal(4, kTitle, QStringLiteral("โปรดระบุวันที่ติดตามการรักษาที่ถูกต้อง"), QStringLiteral("TR_DATE"));
    if (place == QLatin1String("H") && empty("FU_HOSPITAL_CODE"))
        return refusal(5, kTitle, QStringLiteral("โปรดระบุสถานพยาบาล"), QStringLiteral("FU_HOSPITAL_CODE"));
    if (type == QLatin1String("R"))
        if (auto r = checkReferral(6, kReferTitle))
            return r;
    if (empty("FU_USER_UPDATE"))
        return refusal(10, kUserTitle, QStringLiteral("โปรดระบุผู้บันทึก "), QStringLiteral("FU_USER_UPDATE"));
    if (empty("TR_DATE"))
        return refusal(11, kTitle, QStringLiteral("โปรดระบุวันที่ติดตามการรักษา "), QStringLiteral("TR_DATE"));
    if (auto r = checkUser(10))
        return r;
    if (auto r = checkLines(13, false))
        return r;
    // all counts every non-blank line; others counts those in the other-method grid (flag "2").
    int others = 0, all = 0;
    for (const TreatmentLine &l : m_lines)
        if (!l.blank()) {
            ++all;
            others += l.selectFlag == QLatin1String("2");
        }
    // Place "O" needs at least one other-method line. Type "F" needs at least one line of either
    // grid.
    if (place == QLatin1String("O") && others == 0)
        return refusal(14, kTitle, QStringLiteral("โปรดระบุวิธีการรักษาอื่น"), QStringLiteral("other"));
    if (type == QLatin1String("F") && all == 0)
        return refusal(15, QStringLiteral("ติดตามต่อเนื่อง"), QStringLiteral("โปรดระบุวิธีการรักษา"), QStringLiteral("treatment"));
    return std::nullopt;
}

// The four columns a referral needs, checked in order from check `row` on.
std::optional<CheckMessage> FollowRecord::checkReferral(int row, const QString &title)
{
    // row rises by one for each column that passes, so starting at 6 reports rows 6, 7, 8 and 9 in
    // turn.
    const std::pair<const char *, const char *> needed[] = {{"REFER_HOSPITAL_CODE", "โปรดระบุโรงพยาบาลที่ต้องการส่งต่อ"},
                                                            {"REFER_DATE", "โปรดระบุวันที่ส่งต่อ"},
                                                            {"REASON_CODE", "โปรดระบุเหตุผลในการส่งต่อ"},
                                                            {"PATENT_CODE", "โปรดระบุสิทธิการรักษา"}};
    for (const auto &[column, message] : needed) {
        if (text(QLatin1String(column)).trimmed().isEmpty())
            return refusal(row, title, QString::fromUtf8(message), QLatin1String(column));
        ++row;
    }
    return std::nullopt;
}

// Checks run in row order 1 to 19. The identity fields take rows 3 to 7, a "G" referral rows 9 to
// 12, the recorder rows 14 and 16, and the lines row 17.
std::optional<CheckMessage> FollowRecord::checkReceiving()
{
    const auto empty = [this](const char *c) { return text(QLatin1String(c)).trimmed().isEmpty(); };
    // A birth string needs at least the year: ages count from it.
    put(QStringLiteral("BIRTH_STRING"), text(QStringLiteral("BIRTH_YEAR")).trimmed().isEmpty()
                                            ? QString()
                                            : db::map_birthstring(text("BIRTH_DAY"), text("BIRTH_MONTH"), text("BIRTH_YEAR")));
    const QString type = text(QStringLiteral("FOLLOW_TYPE"));
    const QDate referDate = date(QStringLiteral("REFER_DATE"));
    if (empty("ICD_CODE"))
        return refusal(1, kReceiveTitle, QStringLiteral("โปรดระบุการวินิจฉัยโรค"), QStringLiteral("ICD_CODE"));
    if (referDate.isValid() && referDate > today())
        return refusal(2, kReceiveTitle, QStringLiteral("โปรดระบุวันที่ส่งต่อที่ถูกต้อง"), QStringLiteral("REFER_DATE"));
    const std::pair<const char *, const char *> identity[] = {
        {"FIRST_NAME", "โปรดระบุชื่อผู้ป่วย"},          {"LAST_NAME", "โปรดระบุนามสกุลผู้ป่วย"},
        {"ID_NO", "โปรดระบุเลขประจำตัวประชาชนผู้ป่วย"}, {"TITLE_CODE", "โปรดระบุคำนำหน้าชื่อผู้ป่วย"},
        {"BIRTH_STRING", "โปรดระบุวันเดือนปีเกิดผู้ป่วย"}};
    int row = 3;
    for (const auto &[column, message] : identity) {
        if (empty(column))
            return refusal(row, kReceiveIdentityTitle, QString::fromUtf8(message), QLatin1String(column));
        ++row;
    }
    // A named follow-up facility also needs its clinic.
    if (!empty("FU_HOSPITAL_CODE") && empty("FU_UNIT_NAME"))
        return refusal(8, kReceiveIdentityTitle, QStringLiteral("โปรดระบุคลีนิก"), QStringLiteral("FU_UNIT_NAME"));
    if (type == QLatin1String("G"))
        if (auto r = checkReferral(9, kReceiveIdentityTitle))
            return r;
    if (empty("TR_DATE"))
        return refusal(13, kReceiveTitle,
                       type == QLatin1String("G") ? QStringLiteral("โปรดระบุวันที่รับส่งต่อ ") : QStringLiteral("โปรดระบุวันที่รับเข้า"),
                       QStringLiteral("TR_DATE"));
    if (auto r = checkUser(14))
        return r;
    if (auto r = checkLines(17, true))
        return r;
    int others = 0, all = 0;
    for (const TreatmentLine &l : m_lines)
        if (!l.blank()) {
            ++all;
            others += l.selectFlag == QLatin1String("2");
        }
    // The other-method check reads the place as chosen, before the save sets it.
    if (text(QStringLiteral("HOS_FLAG")) == QLatin1String("O") && others == 0)
        return refusal(18, kReceiveTitle, QStringLiteral("โปรดระบุวิธีการรักษาอื่น"), QStringLiteral("other"));
    // Unlike the sending side, every received record needs at least one line.
    if (all == 0)
        return refusal(19, kReceiveTitle, QStringLiteral("โปรดระบุวิธีการรักษา"), QStringLiteral("treatment"));
    // Unless the place is "O", it is set from the facility: "H" when one is named, "N" otherwise.
    // A refusal above leaves the place unchanged.
    if (text(QStringLiteral("HOS_FLAG")) != QLatin1String("O"))
        put(QStringLiteral("HOS_FLAG"), empty("FU_HOSPITAL_CODE") ? QStringLiteral("N") : QStringLiteral("H"));
    return std::nullopt;
}

void FollowRecord::beforeWrite()
{
    // The birth string follows the parts as typed (the receiving side's checks
    // set it already).
    const auto t = [this](const char *c) { return text(QLatin1String(c)); };
    // A received record is written with the unit in use (one stored without a
    // unit gets it too); a stored unit of another installation stays.
    if (m_side == Side::Receiving && (state() == EditState::Insert || t("HOSPITAL_CODE").trimmed().isEmpty()))
        unitInUse();
    // On the sending side, a record with all three birth parts empty stores an empty birth string.
    if (m_side == Side::Sending)
        put(QStringLiteral("BIRTH_STRING"), (t("BIRTH_DAY") + t("BIRTH_MONTH") + t("BIRTH_YEAR")).trimmed().isEmpty()
                                                ? QString()
                                                : db::map_birthstring(t("BIRTH_DAY"), t("BIRTH_MONTH"), t("BIRTH_YEAR")));
    // The lines and removals are snapshotted before writeRelated changes them (numbering new
    // lines, erasing blank ones), so saveFailed can restore them as they were.
    m_linesBefore = m_lines;
    m_removedBefore = m_removed;
}

void FollowRecord::writeRelated(bool)
{
    const QString trNo = text(QStringLiteral("TR_NO"));
    // Queued removals are deleted first. The queue is kept until saved clears it, so a failed save
    // still holds it.
    for (const QString &tranNo : std::as_const(m_removed))
        db().exec(QStringLiteral("DELETE FROM pap_tr WHERE TRAN_NO = ? AND TR_TYPE = 'FU'"), {tranNo});
    // Blank lines (nothing chosen or typed) are not kept.
    std::erase_if(m_lines, [](const TreatmentLine &l) { return l.blank(); });
    const QStringList columns = {"TRAN_NO",  "TR_NO",       "TR_TYPE",      "SELECT_FLAG",       "TR_CODE", "TR_DETAIL",
                                 "FU_DATE", "MORPHO", "MORPHO_NAME", "RESULT_GRADE", "RESULT_GRADE_NAME", "TR_NOTE"};
    // Indices come from linesOf after the blank lines are erased, so they point at the lines that
    // remain. Treatment lines are written before other-method lines.
    for (LineKind kind : {Treatment, Other})
        for (int i : linesOf(kind)) {
            TreatmentLine &l = m_lines[size_t(i)];
            const bool insert = l.tranNo.isEmpty();
            if (insert)
                l.tranNo = newDetailNumber();
            // TR_DETAIL is looked up again from the code at write time. Morphology and grade names
            // are kept only for treatment lines; other-method lines store NULL for them.
            QVariantList values = {l.tranNo,
                                   trNo,
                                   QStringLiteral("FU"),
                                   l.selectFlag,
                                   db::textOrNull(l.code),
                                   db::textOrNull(listDesc(QStringLiteral("TREAT_FU"), l.code)),
                                   l.fuDate.isValid() ? QVariant(db::isoDate(l.fuDate)) : QVariant(),
                                   db::textOrNull(l.morpho),
                                   db::textOrNull(kind == Treatment ? listDesc(QStringLiteral("MORPHO"), l.morpho) : QString()),
                                   db::textOrNull(l.grade),
                                   db::textOrNull(kind == Treatment ? listDesc(QStringLiteral("RES_GRADE"), l.grade) : QString()),
                                   db::textOrNull(l.note)};
            if (insert) {
                db().exec(db::insertSql(QStringLiteral("pap_tr"), columns), values);
            } else {
                // The line's own number is appended last, for the WHERE clause of the update.
                values << l.tranNo;
                db().exec(db::updateSql(QStringLiteral("pap_tr"), columns, QStringLiteral("TRAN_NO")), values);
            }
        }
}

void FollowRecord::saved()
{
    // After a save the lines are read back as stored, with their new numbers, and TR_DATE is
    // remembered as the last saved date.
    m_removed.clear();
    m_lastSavedDate = date(QStringLiteral("TR_DATE"));
    loadedRecord();
}

void FollowRecord::saveFailed()
{
    // New lines lose the numbers given to them during the failed write, and removed lines go back
    // into the queue for the next try.
    m_lines = m_linesBefore;
    m_removed = m_removedBefore;
}

} // namespace tavek
