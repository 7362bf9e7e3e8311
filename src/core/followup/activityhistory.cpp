/*
 * Gathers one woman's history across Pap smears, smears taken elsewhere, sent and received
 * referrals, follow-up treatments, VIA screenings and colposcopies, and words each record for
 * display. kBranches lists, for each of its seven kinds, SQL expressions for the same 24 columns.
 * historySql joins one SELECT per branch with UNION, keyed by ID number or record number.
 * activityHistory binds that key once per branch, reads each row by position into a HistoryRow,
 * and then lets describe fill trCodeName and the det lines, some of it through further queries.
 * womanOfNumber and womanOfActivity find the woman's name and birth details.
 */
#include "core/followup/activityhistory.h"

#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/db/persontext.h"
#include "core/via/viaform.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace tavek {

namespace {

// Every column passes through IFNULL, so a NULL reads back as an empty string and the wording code
// can test isEmpty alone.
QString e(const char *expression) { return QStringLiteral("IFNULL(%1, '')").arg(QLatin1String(expression)); }

// The columns of every branch, in order.
struct Branch {
    const char *code; // a literal, or an expression for the follow-up kinds
    const char *trNo, *titleName, *titleCode, *firstName, *lastName, *birthString, *idNo;
    const char *trDate, *cate, *cate100, *cate200, *cate220, *cate300, *hospitalCode, *hospitalName;
    const char *terminalHos, *terminalHosName, *refCytoNo, *reasonName, *icdName, *resultName, *trDate2, *lineNo;
    const char *from;  // tables and joins
    const char *where; // the kind's own condition
    const char *woman; // the table alias whose ID_NO / TR_NO limits the branch
};

// Expands to the seven person columns of an alias by joining string literals, for example
// PERSON("t") gives "t.TR_NO", "t.TITLE_NAME" and so on.
#define PERSON(a) a ".TR_NO", a ".TITLE_NAME", a ".TITLE_CODE", a ".FIRST_NAME", a ".LAST_NAME", a ".BIRTH_STRING", a ".ID_NO"

// Columns a kind lacks are "NULL", and a `where` of "1" means no extra condition. In the follow-up
// branch the code is IN_P when HOS_FLAG is 'H' and FOLLOW_TYPE is F or R, IN for any other 'H',
// and OUT otherwise. For example, 'H' with 'G' gives IN with cate 'G'. That branch gives one row
// per FU line of pap_tr, and UNION keeps only rows that differ in some column.
const Branch kBranches[] = {
    {"'P'", PERSON("t"), "t.OBTAIN_DATE", "l.POS_NEG", "l.CATE_100", "l.CATE_200", "l.CATE_220", "l.CATE_300",
     "t.HOSPITAL_CODE", "t.HOSPITAL_NAME", "l.HOSPITAL_LAB_CODE", "l.HOSPITAL_LAB_NAME", "l.TRAN_NO",
     "t.CHECKUP_OTHER_DESC", "t.UNIT_NAME", "NULL", "l.REPORT_DATE", "l.TR_NO",
     "pap_tran t LEFT JOIN pap_lab l ON l.TR_NO = t.TR_NO", "1", "t"},
    // A smear taken elsewhere with the result she reported (cate: RESULT_FLAG).
    {"'P2'", PERSON("o"), "o.OBTAIN_DATE", "o.RESULT_FLAG", "NULL", "NULL", "NULL", "NULL", "o.HOSPITAL_CODE",
     "o.HOSPITAL_NAME", "NULL", "NULL", "NULL", "NULL", "NULL", "o.RESULT_TEXT", "o.OBTAIN_DATE", "NULL", "pap2_tran o", "1",
     "o"},
    {"'R'", PERSON("a"), "a.REFER_DATE", "a.HOS_FLAG", "NULL", "NULL", "NULL", "NULL", "a.HOSPITAL_CODE",
     "a.HOSPITAL_NAME", "a.REFER_HOSPITAL_CODE", "a.REFER_HOSPITAL_NAME", "NULL", "a.REASON_NAME", "a.ICD_NAME",
     "a.PATENT_NAME", "a.REFER_DATE", "NULL", "pap_activity a", "a.FOLLOW_TYPE = 'R'", "a"},
    {"'G'", PERSON("a"), "a.REFER_DATE", "a.HOS_FLAG", "NULL", "NULL", "NULL", "NULL", "a.HOSPITAL_CODE",
     "a.HOSPITAL_NAME", "a.REFER_HOSPITAL_CODE", "a.REFER_HOSPITAL_NAME", "NULL", "a.REASON_NAME", "a.ICD_NAME",
     "a.PATENT_NAME", "a.REFER_DATE", "NULL", "pap_activity a", "a.FOLLOW_TYPE = 'G'", "a"},
    {"CASE WHEN a.HOS_FLAG = 'H' AND a.FOLLOW_TYPE IN ('F', 'R') THEN 'IN_P' WHEN a.HOS_FLAG = 'H' THEN 'IN' ELSE 'OUT' END",
     PERSON("a"), "r.FU_DATE",
     "CASE WHEN a.HOS_FLAG = 'H' AND a.FOLLOW_TYPE IN ('F', 'R') THEN a.HOS_FLAG ELSE a.FOLLOW_TYPE END", "NULL",
     "NULL", "NULL", "NULL", "a.HOSPITAL_CODE", "a.HOSPITAL_NAME", "a.FU_HOSPITAL_CODE", "a.FU_HOSPITAL_NAME",
     "r.RESULT_GRADE_NAME", "r.TR_DETAIL", "a.ICD_NAME", "r.MORPHO_NAME", "r.FU_DATE", "r.TRAN_NO",
     "pap_activity a JOIN pap_tr r ON r.TR_NO = a.TR_NO AND r.TR_TYPE = 'FU'", "1", "a"},
    {"'V'", PERSON("v"), "v.TR_DATE", "v.VIA_RESULT", "NULL", "NULL", "NULL", "NULL", "v.HOSPITAL_CODE",
     "v.HOSPITAL_NAME", "v.REFER_TO_HOS", "v.REFER_TO_HOS_NAME", "NULL", "NULL", "v.UNIT_NAME", "NULL", "v.TR_DATE",
     "v.IMG1", "via_tran v", "1", "v"},
    {"'COL'", PERSON("c"), "c.VISIT_DATE", "c.COL_ADEQ_NAME", "c.COL_IMP_NAME", "c.COL_SCORE_NAME", "NULL", "NULL",
     "c.HOSPITAL_CODE", "c.HOSPITAL_NAME", "c.REFER_HOSPITAL_CODE", "c.REFER_HOSPITAL_NAME", "c.DOCTOR_NAME", "NULL",
     "c.ICD_NAME", "c.TREAT_PLAN", "c.VISIT_DATE", "NULL", "cpl_mas c", "1", "c"},
};
#undef PERSON

// These aliases follow the Branch field order. activityHistory reads the columns by position, and
// ORDER BY uses tr_date and tr_code.
const char *const kNames[] = {"tr_code", "tr_no", "title_name", "title_code", "first_name", "last_name",
                              "birth_string", "id_no", "tr_date", "cate", "cate_100", "cate_200", "cate_220",
                              "cate_300", "hospital_code", "hospital_name", "terminal_hos", "terminal_hos_name",
                              "ref_cyto_no", "reason_name", "icd_name", "result_name", "tr_date2", "line_no"};


// Returns at most three selected CATE_2 sub-items, each as its id_pap description or, failing
// that, its raw code, ordered by code. In SQLite, a unary + before a column keeps an index on it
// from being used, so the TR_NO condition chooses the index.
QString firstDiagnosisItems(db::Database &db, const QString &trNo)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT IFNULL(p.ID_DESC, s.CATE_SUB) FROM pap_lab_sub s LEFT JOIN id_pap p "
                                         "ON p.ID_TYPE = 'CATE_2' AND p.ID_CODE = s.CATE_SUB WHERE s.TR_NO = ? "
                                         "AND +s.CATE_TYPE = 'CATE_2' AND +s.SELECT_FLAG = 'Y' ORDER BY +s.CATE_SUB LIMIT 3"),
                          {trNo});
    QStringList items;
    while (q.next())
        items << q.value(0).toString();
    return items.join(QStringLiteral(", "));
}

// For this branch icdName holds the smear's UNIT_NAME and lineNo holds pap_lab's TR_NO, so an
// empty lineNo means the LEFT JOIN found no reading.
void describePap(db::Database &db, HistoryRow &r)
{
    r.det = QStringLiteral("Pap Smear วันที่ ") + db::thaiStoredDate(r.trDate) + QStringLiteral("  หน่วยป้าย : ") + r.hospitalName;
    if (!r.icdName.isEmpty())
        r.det += QStringLiteral(" (") + r.icdName + u')';
    // A reading (lineNo: its smear's number) shows its result, with or without
    // the name of its laboratory.
    if (!r.lineNo.isEmpty()) {
        // Here cate holds pap_lab's POS_NEG; values other than "1" and "2" add no result word.
        if (r.cate == QLatin1String("1"))
            r.det2 = QStringLiteral("ผลการอ่าน : Negative");
        else if (r.cate == QLatin1String("2"))
            r.det2 = QStringLiteral("ผลการอ่าน : Abnormal");
        const QString items = firstDiagnosisItems(db, r.trNo);
        if (!items.isEmpty())
            r.det2 += QStringLiteral(" [") + items + QStringLiteral(" ]");
        // trDate2 is the laboratory's REPORT_DATE in this branch.
        r.det3 = QStringLiteral("วันที่รายงานผล : ") + db::thaiStoredDate(r.trDate2);
        r.det4 = QStringLiteral("หน่วยอ่านผล : ") + (r.terminalHosName.isEmpty() ? QStringLiteral("ไม่ระบุ") : r.terminalHosName);
    } else {
        r.det2 = QStringLiteral("ผลการอ่าน : ไม่มี");
    }
    r.det5 = QStringLiteral("Ref.Pap No : ") + r.trNo;
    if (!r.refCytoNo.isEmpty())
        r.det5 += QStringLiteral("  Ref.Cyto No : ") + r.refCytoNo;
}

// cate is RESULT_FLAG: "N" and "A" have their own words and anything else counts as unknown.
// RESULT_TEXT is shown only with "A".
void describePapElsewhere(HistoryRow &r)
{
    r.det = QStringLiteral("Pap Smear วันที่ ") + db::thaiStoredDate(r.trDate) + QStringLiteral("  หน่วยป้าย : ") + r.hospitalName;
    r.det2 = QStringLiteral("ผลการตรวจ : ");
    if (r.cate == QLatin1String("N")) {
        r.det2 += QStringLiteral("ปกติ");
    } else if (r.cate == QLatin1String("A")) {
        r.det2 += QStringLiteral("ผิดปกติ");
        if (!r.resultName.isEmpty())
            r.det2 += QStringLiteral(" : ") + r.resultName;
    } else {
        r.det2 += QStringLiteral("ไม่ทราบผล");
    }
    r.det5 = QStringLiteral("Ref.Pap No : ") + r.trNo;
}

// The VIA form row is read again by record number, and a key missing from it reads as empty. Only
// the history window's wording starts with the screening date. icdName holds the branch's
// UNIT_NAME.
void describeVia(Tdm &dm, HistoryRow &r, HistoryWording wording)
{
    const auto v = viaFormRow(dm, r.trNo);
    const auto t = [&v](const char *c) { return v.value(QLatin1String(c)).toString(); };
    if (wording == HistoryWording::HistoryWindow)
        r.det = QStringLiteral("VIA วันที่ ") + db::thaiStoredDate(r.trDate) + QStringLiteral("  หน่วยทำ VIA : ") + r.hospitalName;
    else
        r.det = QStringLiteral("หน่วยทำ VIA : ") + r.hospitalName;
    if (!r.icdName.isEmpty())
        r.det += QStringLiteral(" [") + r.icdName + u']';
    r.det2 = QStringLiteral("ผลการตรวจภายใน : ") + t("pv_name") + QStringLiteral("    สงสัยมะเร็ง : ") + t("dbt_cancer_name")
             + QStringLiteral("    SCJ : ") + t("scj_name");
    r.det3 = QStringLiteral("ผลการตรวจ VIA : ") + t("via_result_name");
    if (!t("cryo_state_name").isEmpty())
        r.det3 += u' ' + t("cryo_state_name");
    if (!t("CRYO_DATE").isEmpty())
        r.det3 += QStringLiteral(" ได้รับจี้เย็นวันที่ ") + db::thaiStoredDate(t("CRYO_DATE"));
    if (!t("HOSPITAL_CRYO_NAME").isEmpty())
        r.det3 += u' ' + t("HOSPITAL_CRYO_NAME");
    // Only non-empty summary names are kept, so no stray commas appear between them.
    QStringList sums;
    for (const char *c : {"VIA_SUM_NAME", "VIA_SUM_2_NAME", "VIA_SUM_3_NAME"})
        if (!t(c).isEmpty())
            sums << t(c);
    r.det4 = QStringLiteral("สรุป : ") + sums.join(u',');
    if (!t("NEXT_APPOINT_DATE").isEmpty())
        r.det4 += QStringLiteral(" นัดครั้งต่อไปวันที่ ") + db::thaiStoredDate(t("NEXT_APPOINT_DATE"));
    r.det5 = QStringLiteral("Ref.VIA No : ") + r.trNo;
}

// In the follow-up branch reasonName is pap_tr's TR_DETAIL, resultName its MORPHO_NAME and
// refCytoNo its RESULT_GRADE_NAME, so the Grade line shows the grade name.
void describeTreatment(HistoryRow &r)
{
    if (r.trCode == QLatin1String("OUT"))
        r.det = QStringLiteral("ตรวจรักษาด้วยวิธีอื่น");
    else
        r.det = QStringLiteral("รักษาที่ : ") + r.terminalHosName;
    r.det2 = QStringLiteral("การวินิจฉัยโรค/ผลผิดปกติ : ") + (r.icdName.isEmpty() ? QStringLiteral("ไม่ระบุ") : r.icdName + u' ');
    r.det3 = QStringLiteral("วิธีการรักษา : ") + r.reasonName;
    if (!r.resultName.isEmpty())
        r.det4 = QStringLiteral("Morphology : ") + r.resultName;
    if (!r.refCytoNo.isEmpty())
        r.det5 = QStringLiteral("Grade : ") + r.refCytoNo + u' ';
}

// The history window's wording of a follow-up row: the record's methods,
// diagnosis and result.
void describeTreatmentBrief(db::Database &db, HistoryRow &r)
{
    r.trCodeName = QStringLiteral("รักษา/ส่งต่อ-ติดตาม");
    // IN and IN_P rows always show their place of treatment. An OUT row does so only when its
    // cate, which holds FOLLOW_TYPE, is "H".
    r.det = r.cate != QLatin1String("H") && r.trCode != QLatin1String("IN_P") && r.trCode != QLatin1String("IN")
                ? QStringLiteral("ตรวจรักษาด้วยวิธีอื่น")
                : QStringLiteral("รักษาที่ : ") + r.terminalHosName;
    // Every FU line of the record is listed in stored order, so each of the record's rows shows
    // the same joined methods.
    QSqlQuery lines = db.exec(QStringLiteral("SELECT TR_DETAIL FROM pap_tr WHERE TR_NO = ? AND TR_TYPE = 'FU' ORDER BY rowid"),
                              {r.trNo});
    QStringList methods;
    while (lines.next())
        methods << lines.value(0).toString();
    r.det2 = QStringLiteral(" วิธีการรักษา : ") + methods.join(QStringLiteral(" and "));
    // Only the first activity row is used; with none, det3 and det4 stay empty.
    QSqlQuery record = db.exec(QStringLiteral("SELECT ICD_NAME, RESULT_CODE_NAME FROM pap_activity WHERE TR_NO = ?"), {r.trNo});
    if (record.next()) {
        r.det3 = QStringLiteral("การวินิจฉัยโรค : ") + record.value(0).toString();
        r.det4 = QStringLiteral("ผลการรักษา : ") + record.value(1).toString();
    }
}

void describe(Tdm &dm, HistoryRow &r, HistoryWording wording)
{
    // The name and kind name are set for every row before the branch. Received referrals (G) and
    // colposcopies in the history window then get an empty kind name and no detail lines.
    r.fullName = db::fullName(r.titleName, r.firstName, r.lastName);
    r.trCodeName = historyKindName(r.trCode, r.cate);
    const bool history = wording == HistoryWording::HistoryWindow;
    if (r.trCode == QLatin1String("P")) {
        describePap(dm.main(), r);
    } else if (r.trCode == QLatin1String("P2")) {
        describePapElsewhere(r);
    } else if (r.trCode == QLatin1String("R")) {
        r.det = QStringLiteral("ส่งจากหน่วยป้ายเสมียร์ : ") + r.hospitalName;
        r.det2 = QStringLiteral("ส่งต่อไปที่ : ") + r.terminalHosName;
        r.det3 = QStringLiteral("เหตุผลในการส่งต่อ : ") + r.reasonName;
    } else if (r.trCode == QLatin1String("G")) {
        if (history) {
            r.trCodeName.clear();
            return;
        }
        r.det = QStringLiteral("สถานพยาบาลรับส่งต่อ : ") + r.hospitalName;
        r.det2 = QStringLiteral("ส่งจาก : ") + r.terminalHosName;
        r.det3 = QStringLiteral("เหตุผลในการส่งต่อ : ") + r.reasonName;
    } else if (r.trCode == QLatin1String("V")) {
        describeVia(dm, r, wording);
        if (!r.lineNo.isEmpty()) // IMG1 of the screening
            r.imageFlag = QStringLiteral("มี Image Double-Click แสดงรูปถ่าย");
    } else if (r.trCode == QLatin1String("COL")) {
        if (history) {
            r.trCodeName.clear();
            return;
        }
        r.det = QStringLiteral("สถานพยาบาลตรวจรักษา : ") + r.hospitalName + QStringLiteral(" แพทย์ : ") + r.refCytoNo;
        r.det2 = QStringLiteral("ส่งต่อจาก : ")
                 + (r.terminalHosName.isEmpty() ? QString() : r.terminalHosName + u' ')
                 + QStringLiteral("การวินิจฉัยโรค/ผลผิดปกติ : ") + r.icdName;
        r.det3 = QStringLiteral("Colposcopy Adequaty : ") + r.cate + QStringLiteral(" Coloposcopic Impression : ") + r.cate100;
        r.det4 = QStringLiteral("Score : ") + r.cate200;
        r.det5 = QStringLiteral("Treat Plan : ") + r.resultName;
    } else if (history) {
        describeTreatmentBrief(dm.main(), r);
    } else {
        describeTreatment(r);
    }
}

} // namespace

QString ActivityWoman::fullName() const { return db::fullName(titleName, firstName, lastName); }

namespace {

// Only the row the query is positioned on next is read. The age is left empty unless BIRTH_YEAR is
// a positive number, which db::age_to_year turns into an age at `today`.
std::optional<ActivityWoman> womanFrom(QSqlQuery &q, const QDate &today)
{
    if (!q.next())
        return std::nullopt;
    const auto t = [&q](const char *c) { return q.value(QLatin1String(c)).toString(); };
    ActivityWoman w{t("ID_NO"), t("TITLE_CODE"), t("TITLE_NAME"), t("FIRST_NAME"), t("LAST_NAME"),
                    t("BIRTH_DAY"), t("BIRTH_MONTH"), t("BIRTH_YEAR"), t("BIRTH_STRING"), {}};
    bool ok = false;
    const int yearBE = w.birthYear.toInt(&ok);
    if (ok && yearBE > 0)
        w.age = QString::number(db::age_to_year(yearBE, today));
    return w;
}

} // namespace

std::optional<ActivityWoman> womanOfNumber(db::Database &db, const QString &idNo, const QDate &today)
{
    // A blank number returns nothing without querying.
    if (idNo.trimmed().isEmpty())
        return std::nullopt;
    // The first Pap visit first, then the other records, then the registers.
    for (const char *table : {"pap_tran", "pap2_tran", "via_tran", "cpl_mas", "pap_activity", "pop_tran"}) {
        // Rows without a first name are skipped, and the earliest row by rowid wins. The table
        // name only ever comes from the fixed list above.
        QSqlQuery q = db.exec(QStringLiteral("SELECT ID_NO, TITLE_CODE, TITLE_NAME, FIRST_NAME, LAST_NAME, BIRTH_DAY, "
                                             "BIRTH_MONTH, BIRTH_YEAR, BIRTH_STRING FROM %1 WHERE ID_NO = ? "
                                             "AND IFNULL(FIRST_NAME, '') <> '' ORDER BY rowid LIMIT 1")
                                  .arg(QLatin1String(table)),
                              {idNo});
        if (auto w = womanFrom(q, today))
            return w;
    }
    return std::nullopt;
}

std::optional<ActivityWoman> womanOfActivity(db::Database &db, const QString &trNo, const QDate &today)
{
    // womanFrom reads its columns by name, so SELECT * serves; an unknown number gives nullopt.
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM pap_activity WHERE TR_NO = ?"), {trNo});
    return womanFrom(q, today);
}

// Each branch adds exactly one '?' for the key, and the kind placeholders follow all of them,
// which is the order activityHistory binds. For example, kind "P" adds "IN (?,?)", later bound to
// P and P2.
QString historySql(bool byNumber, const QString &kind)
{
    QStringList selects;
    for (const Branch &b : kBranches) {
        const char *const columns[] = {b.code,         b.trNo,          b.titleName,   b.titleCode,  b.firstName,
                                       b.lastName,     b.birthString,   b.idNo,        b.trDate,     b.cate,
                                       b.cate100,      b.cate200,       b.cate220,     b.cate300,    b.hospitalCode,
                                       b.hospitalName, b.terminalHos,   b.terminalHosName, b.refCytoNo, b.reasonName,
                                       b.icdName,      b.resultName,    b.trDate2,     b.lineNo};
        QStringList list;
        for (size_t i = 0; i < std::size(columns); ++i)
            list << e(columns[i]) + QStringLiteral(" AS ") + QLatin1String(kNames[i]);
        selects << QStringLiteral("SELECT %1 FROM %2 WHERE %3.%4 = ? AND %5")
                       .arg(list.join(QStringLiteral(", ")), QLatin1String(b.from), QLatin1String(b.woman),
                            byNumber ? QStringLiteral("ID_NO") : QStringLiteral("TR_NO"), QLatin1String(b.where));
    }
    // The union is wrapped so that the kind filter and the ordering can use its column aliases.
    // Rows are newest date first, and dates are compared as stored text.
    QString sql = QStringLiteral("SELECT * FROM (") + selects.join(QStringLiteral(" UNION ")) + u')';
    if (!kind.isEmpty())
        sql += QStringLiteral(" WHERE tr_code IN (%1)").arg(QStringList(historyKinds(kind).size(), QStringLiteral("?")).join(u','));
    return sql + QStringLiteral(" ORDER BY tr_date DESC, tr_code");
}

std::vector<HistoryRow> activityHistory(Tdm &dm, const QString &idNo, const QString &ownTrNo, const QString &kind,
                                        HistoryWording wording)
{
    std::vector<HistoryRow> rows;
    // The ID number takes precedence; the record number is used only when the ID number is blank.
    const bool byNumber = !idNo.trimmed().isEmpty();
    const QString key = byNumber ? idNo : ownTrNo;
    if (key.trimmed().isEmpty())
        return rows;
    QVariantList values;
    // The key is bound once for each of the seven branches, then each kind value, matching the
    // placeholder order of historySql.
    for (size_t i = 0; i < std::size(kBranches); ++i)
        values << key;
    for (const QString &k : kind.isEmpty() ? QStringList() : historyKinds(kind))
        values << k;
    QSqlQuery q = dm.main().exec(historySql(byNumber, kind), values);
    while (q.next()) {
        HistoryRow r;
        QString *const fields[] = {&r.trCode, &r.trNo, &r.titleName, &r.titleCode, &r.firstName, &r.lastName,
                                   &r.birthString, &r.idNo, &r.trDate, &r.cate, &r.cate100, &r.cate200,
                                   &r.cate220, &r.cate300, &r.hospitalCode, &r.hospitalName, &r.terminalHos,
                                   &r.terminalHosName, &r.refCytoNo, &r.reasonName, &r.icdName, &r.resultName,
                                   &r.trDate2, &r.lineNo};
        // Columns are read by position, so this array must keep the order of kNames.
        for (int i = 0; i < int(std::size(fields)); ++i)
            *fields[i] = q.value(i).toString();
        rows.push_back(std::move(r));
    }
    // Wording runs only after every row has been read, so its own queries never run while q is
    // still being stepped.
    for (HistoryRow &r : rows)
        describe(dm, r, wording);
    return rows;
}

// A Pap enquiry also covers smears taken elsewhere (P2); every other kind matches only itself.
QStringList historyKinds(const QString &kind)
{
    if (kind == QLatin1String("P"))
        return {kind, QStringLiteral("P2")};
    return {kind};
}

// Follow-up codes need cate, which holds FOLLOW_TYPE for IN and OUT rows; a combination not listed
// gets an empty name.
QString historyKindName(const QString &trCode, const QString &cate)
{
    if (trCode == QLatin1String("P"))
        return QStringLiteral("ตรวจคัดกรอง Pap smear");
    if (trCode == QLatin1String("P2"))
        return QStringLiteral("ตรวจคัดกรอง Pap smear ที่อื่น");
    if (trCode == QLatin1String("R"))
        return QStringLiteral("ส่งต่อผู้ป่วยไปสถานพยาบาลอื่น");
    if (trCode == QLatin1String("G"))
        return QStringLiteral("รับส่งต่อผู้ป่วยจากสถานพยาบาลอื่น");
    if (trCode == QLatin1String("V"))
        return QStringLiteral("ตรวจคัดกรอง VIA");
    if (trCode == QLatin1String("COL"))
        return QStringLiteral("Colposcopy");
    // A treatment of the sending side's records (IN_P, or OUT of an "R" or "F"
    // record: another method) is their follow-up.
    if (trCode == QLatin1String("IN_P")
        || (trCode == QLatin1String("OUT") && (cate == QLatin1String("R") || cate == QLatin1String("F"))))
        return QStringLiteral("ติดตามการรักษาต่อเนื่อง");
    // For IN and OUT, cate values G, T, H and N each have their own name; any other value falls
    // through to an empty string.
    if (trCode == QLatin1String("IN") || trCode == QLatin1String("OUT")) {
        if (cate == QLatin1String("G"))
            return QStringLiteral("รักษาผู้ป่วยจากการส่งต่อ");
        if (cate == QLatin1String("T"))
            return QStringLiteral("หน่วยป้ายเสมียร์รักษาเอง");
        if (cate == QLatin1String("H"))
            return QStringLiteral("รักษาต่อเนื่อง");
        if (cate == QLatin1String("N"))
            return QStringLiteral("ผู้ป่วยไปรักษาเองโดยไม่ผ่านระบบส่งต่อ");
    }
    return {};
}

// Only non-empty detail lines are kept, in order from det to det5, joined by newlines.
QString HistoryRow::details() const
{
    QStringList lines;
    for (const QString *l : {&det, &det2, &det3, &det4, &det5})
        if (!l->isEmpty())
            lines << *l;
    return lines.join(u'\n');
}

// Sent referrals and IN_P rows share one colour and colposcopies have another; any other row gets
// a default, invalid QColor.
QColor HistoryRow::background() const
{
    if (trCode == QLatin1String("R") || trCode == QLatin1String("IN_P"))
        return QColor(227, 251, 251);
    if (trCode == QLatin1String("COL"))
        return QColor(242, 224, 248);
    return {};
}

// Uses the same follow-up rule as historyKindName, and sent referrals (R) count as follow-ups too.
bool HistoryRow::isFollowUp() const
{
    // A treatment row carries its record's type in `cate` unless it is IN_P.
    return trCode == QLatin1String("IN_P") || trCode == QLatin1String("R")
           || (trCode == QLatin1String("OUT") && (cate == QLatin1String("R") || cate == QLatin1String("F")));
}

} // namespace tavek
