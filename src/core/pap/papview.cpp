/*
 * Assembles the read-only pages of one Pap visit. The request page takes its texts from
 * requestFormRow, so the viewer shows the same computed fields the request form prints. The result
 * page reads the pap_lab row of the visit into an upper-cased column map, resolves its codes
 * through id_pap, and lists the ticked pap_lab_sub findings as indented lines. When there is no
 * pap_lab row, every result value is empty and no code lookup runs.
 */
#include "core/pap/papview.h"

#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/pap/paptexts.h"
#include "core/pap/requestform.h"

#include <QSqlRecord>

namespace tavek {

namespace {

using Kind = ViewField::Kind;

// Prefix of each line in a memo field, so the lines sit under the memo's caption.
const QString kIndent = QStringLiteral("     ");

// The description of a code of the Pap code lists; empty for no code.
QString codeText(Tdm &dm, const QString &type, const QString &code)
{
    // An empty code skips the query, which is what makes a visit without a reading cost no lookups
    // here.
    if (code.isEmpty())
        return {};
    return dm.main()
        .scalar(QStringLiteral("SELECT ID_DESC FROM id_pap WHERE ID_TYPE = ? AND ID_CODE = ?"), {type, code})
        .toString();
}

// The ticked findings of a kind, each as one indented line: its group's name
// (for the Bethesda items), its long text or else its short one, the free text.
QStringList findingLines(Tdm &dm, const QString &trNo, const QString &kind)
{
    // The unary + on CATE_TYPE, SELECT_FLAG and CATE_SUB keeps SQLite from using an index on those
    // terms, so the lookup by TR_NO leads. The LEFT JOIN keeps a finding whose code has no id_pap
    // row, which then shows only its free text.
    QSqlQuery q = dm.main().exec(
        QStringLiteral("SELECT id_pap.ID_DESC, id_pap.FULL_DESC, pap_lab_sub.CATE_OTHER, "
                       "(SELECT g.ID_DESC FROM id_pap g WHERE g.ID_TYPE = 'CATE_1' AND g.ID_CODE = id_pap.ID_PARENT) "
                       "FROM pap_lab_sub LEFT JOIN id_pap ON pap_lab_sub.CATE_TYPE = id_pap.ID_TYPE "
                       "AND pap_lab_sub.CATE_SUB = id_pap.ID_CODE "
                       "WHERE pap_lab_sub.TR_NO = ? AND +pap_lab_sub.CATE_TYPE = ? AND +pap_lab_sub.SELECT_FLAG = 'Y' "
                       "ORDER BY +pap_lab_sub.CATE_SUB"),
        {trNo, kind});
    QStringList lines;
    while (q.next()) {
        // Only CATE_2 items carry their CATE_1 group name; the subquery column is ignored for the
        // other kinds.
        const QString group = kind == QLatin1String("CATE_2") ? q.value(3).toString() : QString();
        const QString full = q.value(1).toString();
        const QString other = q.value(2).toString();
        // A finding with group "G", no long text, short text "S" and free text "x" becomes five
        // spaces + "G : S : x" followed by three spaces.
        lines << kIndent + (group.isEmpty() ? QString() : group + QStringLiteral(" : "))
                     + (full.isEmpty() ? q.value(0).toString() : full)
                     + (other.isEmpty() ? QString() : QStringLiteral(" : ") + other) + QStringLiteral("   ");
    }
    return lines;
}

} // namespace

PapView papView(Tdm &dm, const QString &trNo)
{
    // requestFormRow fails for a visit that no longer exists, so nothing below runs for a deleted
    // visit.
    const reports::Row visit = requestFormRow(dm, trNo); // the form's computed fields, or the error of a missing visit
    // Every value is trimmed, so a stored value of blanks shows as empty.
    auto v = [&visit](const char *column) { return visit.value(QString::fromLatin1(column)).toString().trimmed(); };
    auto date = [](const QString &stored) { return reports::formatValue(stored, reports::Format::ThaiDate); };

    PapView view;
    view.trNo = trNo;
    const QVariant storedAge = visit.value(QStringLiteral("AGE"));
    // A null AGE shows as empty rather than "0".
    const QString age = storedAge.isNull() ? QString() : QString::number(storedAge.toInt());
    view.request = {
        {{QStringLiteral("Ref Pap No."), numberWithReference(v("TR_NO"), v("MANUAL_NO"))},
         {QStringLiteral("Pap No."), v("PAP_NO")},
         {QStringLiteral("วันที่ป้ายเสมียร์"), date(v("OBTAIN_DATE"))},
         {QStringLiteral("หน่วยป้าย"), v("HOSPITAL_NAME")}},
        {{QStringLiteral("ชื่อ-นามสกุล"), v("full_name")},
         {QStringLiteral("วดป.เกิด"), v("BIRTH_STRING")},
         {QStringLiteral("อายุ"), age},
         {QStringLiteral("เลขประจำตัวประชาชน"), v("ID_NO")},
         {QStringLiteral("HN"), v("HN_NO")},
         {QStringLiteral("ที่อยู่ถาวร"), v("full_addr")},
         {QStringLiteral("ที่อยู่ทะเบียนบ้าน"), v("full_law_addr")},
         {QStringLiteral("เหตุผลที่มารับบริการ"),
          v("CHECKUP_SCR") == QLatin1String("S") ? QStringLiteral("Checkup Screening") : v("CHECKUP_OTHER_DESC")}},
        {{QStringLiteral("ชนิดตัวอย่างที่ป้าย"), v("specimen")},
         {QStringLiteral("Clinical Dx"), v("CLINICAL_DX")},
         {QStringLiteral("Pertinent Clinical History"), v("PERTINEN_HIS"), Kind::Memo},
         {QStringLiteral("Para"), v("para")},
         {QStringLiteral("ตั้งครรภ์ครั้งสุดท้าย"), v("LAST_CHILD_YR")},
         {QStringLiteral("ปี LMP"), v("lmp_name")},
         {QStringLiteral("การคุมกำเนิด"), v("ctrl_ch")},
         {QStringLiteral("Previous Treatment"), v("treatment")},
         {QStringLiteral("Clinical Findings"), v("CLINICAL_FINDING"), Kind::Memo},
         {QStringLiteral("Last Pap Smear in 5 ปี"),
          previousPapText(v("PREV_PAP_CODE"), v("PREV_PAP_DATE"), v("PREV_PAP_NO"), PreviousPapWording::Viewer)}},
        {{QStringLiteral("ผู้ป้ายเสมียร์"), v("PERFORM_NAME")}, {QStringLiteral("ตำแหน่ง"), v("PERFORM_POS_OTHER")}},
    };

    // At most one reading is expected per visit; only the first row returned is used.
    QSqlQuery q = dm.main().exec(QStringLiteral("SELECT * FROM pap_lab WHERE TR_NO = ?"), {trNo});
    reports::Row reading;
    if (q.next()) {
        view.read = true;
        const QSqlRecord record = q.record();
        // Field names are upper-cased so the lookups below, written in capitals, match whatever
        // case the columns are stored in.
        for (int i = 0; i < record.count(); ++i)
            reading.insert(record.fieldName(i).toUpper(), q.value(i));
    }
    // Without a reading the map is empty and every r() call gives an empty string.
    auto r = [&reading](const char *column) { return reading.value(QString::fromLatin1(column)).toString().trimmed(); };

    QStringList adequacy;
    if (view.read) {
        // A rejection code takes the place of the presence code: the reject list is looked up when
        // ADEQUACY_REJECT is set, the presence list only when it is empty.
        const QString detail = r("ADEQUACY_REJECT").isEmpty() ? codeText(dm, QStringLiteral("ADEQ_PRE"), r("ADEQUACY_PRESENCE"))
                                                               : codeText(dm, QStringLiteral("ADEQ_REJ"), r("ADEQUACY_REJECT"));
        if (!detail.isEmpty())
            adequacy << kIndent + detail;
        // The limiting findings follow the presence or rejection text, each on its own indented
        // line.
        adequacy << findingLines(dm, trNo, QStringLiteral("ADEQ_LIM"));
    }
    const QStringList findings = view.read ? findingLines(dm, trNo, QStringLiteral("CATE_2")) : QStringList();
    // A tick is "Y" only for a stored "Y"; any other value, including an empty one, shows
    // unticked.
    auto tick = [&](const char *caption, const char *column) {
        return ViewField{QString::fromUtf8(caption), r(column) == QLatin1String("Y") ? QStringLiteral("Y") : QString(), Kind::Tick};
    };
    view.result = {
        {{QStringLiteral("Ref Cytologic No."), numberWithReference(r("TRAN_NO"), r("LAB_MANUAL_NO"))},
         {QStringLiteral("Cytologic No."), r("CYTO_NO")},
         {QStringLiteral("Receive Date"), date(r("RECEIVE_DATE"))},
         {QStringLiteral("Report Date"), date(r("REPORT_DATE"))},
         {QStringLiteral("หน่วยอ่านผล"), r("HOSPITAL_LAB_NAME")}},
        {{QStringLiteral("Adequacy of Specimen"), codeText(dm, QStringLiteral("ADEQ"), r("ADEQUACY"))},
         {QStringLiteral("รายละเอียด Adequacy"), adequacy.join(u'\n'), Kind::Memo}},
        {{QStringLiteral("General Categorization"), codeText(dm, QStringLiteral("CATE"), r("CATE"))},
         tick("Negative for Intraepithelial Lesion or Malignancy", "CATE_100"),
         tick("Epithelial cells abnormalities : Squamous cell", "CATE_200"),
         tick("Epithelial cells abnormalities : Glandular cell", "CATE_220"),
         tick("Other malignant neoplasm", "CATE_300"),
         {QStringLiteral("รายละเอียด General Categorization"), findings.join(u'\n'), Kind::Memo}},
        {{QStringLiteral("Recommendation"), codeText(dm, QStringLiteral("RECOM"), r("RECOMMEND")), Kind::Memo}, // long texts
         {QStringLiteral("Comment"), r("COMMENT_DESC"), Kind::Memo}},
        {{QStringLiteral("Screener"), r("SCREENER_NAME")},
         {QStringLiteral("Cytotechnologist"), r("CYTO_NAME")},
         {QStringLiteral("Pathologist"), r("PATHO_NAME")}},
    };
    return view;
}

} // namespace tavek
