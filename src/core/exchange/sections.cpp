/*
 * Holds the fixed column layouts of every exchange section and the data sets that group them, and
 * builds and reads exchange file names. Each section pairs its name in the file with a database
 * table name and a column list in file order; each data set pairs an enum value with a file-name
 * letter, a number, a Thai description and the sections it includes. The lookups index both tables
 * directly by enum value, so the vector order must follow the enum order. TransferTable keeps the
 * rows of one section in a single row-major vector, passing each value through fieldValue for its
 * column's Field.
 */
#include "core/exchange/sections.h"

#include "core/db/plainname.h"

#include "core/exchange/values.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tavek::exchange {

namespace {

// Shorthands for the column lists: the last member is true only for X and IX, which mark derived
// display columns with no database column, and the non-text kinds all carry width 0.
constexpr Field T(const char *name, int width) { return {name, FieldType::Text, width, false}; }
constexpr Field X(const char *name, int width) { return {name, FieldType::Text, width, true}; }
constexpr Field DT(const char *name) { return {name, FieldType::DateTime, 0, false}; }
constexpr Field D(const char *name) { return {name, FieldType::Date, 0, false}; }
constexpr Field N(const char *name) { return {name, FieldType::Number, 0, false}; }
constexpr Field I(const char *name) { return {name, FieldType::Integer, 0, false}; }
constexpr Field IX(const char *name) { return {name, FieldType::Integer, 0, true}; }

// Columns in file order. X: derived, a display value with no database column.
const std::vector<Field> kPapTran = {
    T("TR_NO", 30), T("PAP_NO", 20), T("HOSPITAL_CODE", 20), DT("OBTAIN_DATE"), DT("LAST_UPDATE"),
    T("POP_NO", 21), T("FIRST_NAME", 40), T("LAST_NAME", 40), T("HN_NO", 20), T("ID_NO", 21),
    DT("BIRTH_DATE"), N("AGE"), T("ADDRESS", 60), T("MOO_NO", 20), T("AREA_CODE", 20),
    T("TEL_NO", 30), T("PREV_PAP", 1), T("PREV_PAP_NO", 50), T("PREV_RESULT", 250),
    T("PERFORM_POS", 20), T("PERFORM_NAME", 40), T("INAREA_HOS", 20), T("POP_HOSPITAL_INPUT", 20),
    T("PAP_HOS_NO", 20), T("TITLE_NAME", 20), T("DOC_CONFIRM", 20), T("TITLE_CODE", 20),
    T("PERFORM_POS_OTHER", 50), T("CHECKUP_SCR", 20), T("CHECKUP_OTHER", 50), T("CLINICAL_DX", 100),
    T("PARA_1", 20), T("PARA_2", 20), T("PARA_3", 20), T("PARA_4", 20), T("LAST_CHILD_YR", 20),
    T("LMP", 20), T("PERTINEN_HIS", 20), T("CLINICAL_FINDING", 20), T("PREV_PAP_DATE", 20),
    T("PREV_PAP_CODE", 20), T("CREATE_DATE", 20), T("PERFORM_CODE", 20),
    T("CHECKUP_OTHER_CODE", 20), T("CHECKUP_OTHER_DESC", 100), T("EXPORT_DATE", 20),
    T("SELECT_FLAG", 20), T("HOS_AREA", 20), T("BIRTH_DAY", 2), T("BIRTH_MONTH", 2),
    T("BIRTH_YEAR", 4), T("BIRTH_STRING", 20), T("LMP_CODE", 1), I("LMP_YEAR"),
    T("LAW_ADDRESS", 60), T("LAW_MOO_NO", 2), T("LAW_AREA_CODE", 8), T("VIA_FLAG", 1),
    DT("VIA_DATE"), T("LAB_SHORT", 50), T("HOSPITAL_NAME", 100), X("full_name", 80),
    X("full_addr", 100), T("MACHINE_KEY", 20), T("MANUAL_NO", 30), T("LAB_HOSPITAL_NAME", 100),
    T("ID_NO_VALID", 20), T("TARGET_FLAG", 1), T("TARGET_BUDGET_FLAG", 1), T("PERFORM_ID_NO", 20),
    T("EXPORT_HOS_CODE", 10), T("EXPORT_HOS_NAME", 100), T("FILE_EXPORT", 30), T("USER_UPDATE", 20),
    T("USER_UPDATE_NAME", 80), T("USER_ID_NO", 20), T("VIA_DAY", 2), T("VIA_MONTH", 2),
    T("VIA_YEAR", 4), T("VIA_STRING", 20), T("VIA_TREAT", 10), T("VIA_TREAT_NAME", 80),
    X("import_flag", 20), DT("PAP_IMPORT_DATE"), X("age_desc", 20), X("tumbon", 50),
    X("amphor", 50), X("law_tumbon", 50), X("law_amphor", 50), X("law_changwat", 50),
    X("full_law_addr", 100), X("changwat", 50), T("PATENT_CODE", 10), T("PATENT_NAME", 80),
    T("METHOD_CODE", 10), T("METHOD_NAME", 80), T("FIRST_PAP", 1), T("UNIT_NAME", 50),
    T("VIA_TR_NO", 30), T("VERSION", 20)
};

// Shared by two sections, PAP_TR and PAP_TR_FU, which read and write the same pap_tr table.
const std::vector<Field> kPapTr = {
    T("TRAN_NO", 30), T("TR_NO", 30), T("TR_CODE", 20), T("TR_TYPE", 20), T("TR_NOTE", 200),
    T("SELECT_FLAG", 20), T("TR_DETAIL", 50), D("FU_DATE"), T("RESULT_GRADE", 10),
    T("RESULT_GRADE_NAME", 50), T("MORPHO", 10), T("MORPHO_NAME", 80)
};

// Derived X columns are interleaved with real ones here, so a column's position in the file is not
// its position among database columns.
const std::vector<Field> kPapLab = {
    T("TR_NO", 30), T("HOSPITAL_LAB_CODE", 20), DT("RECEIVE_DATE"), DT("REPORT_DATE"),
    DT("CREATE_DATE"), DT("LAST_UPDATE"), T("ADEQUACY", 20), T("ADEQUACY_PRESENCE", 20),
    T("ADEQUACY_LIMIT", 20), T("ADEQUACY_REJECT", 20), T("CATE", 20), T("RECOMMEND", 20),
    T("SCREENER_CODE", 20), T("CYTO_CODE", 20), T("PATHO_CODE", 20), T("CATE_100", 20),
    T("CATE_200", 20), T("CATE_220", 20), T("CYTO_NO", 20), T("TRAN_NO", 30), DT("EXPORT_DATE"),
    T("SELECT_FLAG", 20), T("CATE_DESC", 250), T("RECOMMEND_DESC", 200), T("SCREENER_NAME", 80),
    T("CYTO_NAME", 80), T("PATHO_NAME", 80), T("HOSPITAL_LAB_NAME", 100), T("COMMENT_DESC", 200),
    X("adeq_name", 80), X("presence_name", 80), X("reject_name", 80), X("cate_name", 80),
    T("SCREENER_POS_CODE", 10), T("SCREENER_POS_NAME", 50), T("CYTO_POS_CODE", 10),
    T("CYTO_POS_NAME", 50), T("PATHO_POS_CODE", 10), T("PATHO_POS_NAME", 50), T("MACHINE_KEY", 20),
    X("full_name", 80), T("PAP_ID_NO", 20), T("PAP_TITLE_CODE", 2), T("PAP_TITLE_NAME", 20),
    T("PAP_FIRST_NAME", 40), T("PAP_LAST_NAME", 40), T("HOSPITAL_PERFORM_CODE", 10),
    T("HOSPITAL_PERFORM_NAME", 100), T("SCREENER_ID_NO", 20), T("CYTO_ID_NO", 20),
    T("PATHO_ID_NO", 20), T("LAB_MANUAL_NO", 30), T("CATE_300", 1), T("LAB_USER_UPDATE", 20),
    T("LAB_USER_UPDATE_NAME", 80), T("LAB_USER_ID_NO", 20), T("LAB_EXPORT_HOS_CODE", 10),
    T("LAB_EXPORT_HOS_NAME", 100), T("LAB_FILE_EXPORT", 30), X("import_flag", 20), T("POS_NEG", 5),
    DT("LAB_IMPORT_DATE"), X("result", 100), DT("PAP_OBTAIN_DATE"), T("RESULT_TEXT", 200),
    X("result_text_name", 100), T("VERSION", 20)
};

// Seven text columns, the first two being the same kind of keys that head kPapTr.
const std::vector<Field> kPapLabSub = {
    T("TRAN_NO", 30), T("TR_NO", 30), T("CATE_SUB", 20), T("CATE_TYPE", 20), T("SELECT_FLAG", 20),
    T("CATE_OTHER", 250), T("TR_PARENT", 10)
};

// Begins with six derived columns, including the integer cal_age made with IX, before the first
// real column.
const std::vector<Field> kPopTran = {
    X("full_addr", 100), X("tumbon", 80), X("amphor", 80), X("changwat", 80), X("full_name", 80),
    IX("cal_age"), T("POP_NO", 30), T("HOSPITAL_CODE", 10), T("FIRST_NAME", 40), T("LAST_NAME", 40),
    DT("BIRTH_DATE"), T("BIRTH_DAY", 2), T("BIRTH_MONTH", 2), T("BIRTH_YEAR", 4),
    T("BIRTH_STRING", 20), T("ADDRESS", 60), T("MOO_NO", 20), T("AREA_CODE", 8), T("TEL_NO", 30),
    T("TITLE_NAME", 20), T("TITLE_CODE", 20), T("LAW_ADDRESS", 60), T("LAW_MOO_NO", 20),
    T("LAW_AREA_CODE", 8), DT("CREATE_DATE"), DT("LAST_UPDATE"), I("AGE"), T("ID_NO", 20),
    DT("EXPORT_DATE"), T("SELECT_FLAG", 1), T("MACHINE_KEY", 20), T("PATENT_CODE", 20)
};

// Only the first five columns and some later ones are derived; the dates use both DateTime and
// Date kinds.
const std::vector<Field> kPapActivity = {
    X("full_name", 100), DT("EXPORT_DATE"), X("treat", 100), X("place", 100), X("sum_note", 200),
    T("SELECT_FLAG", 1), T("MACHINE_KEY", 20), T("ICD_CODE", 10), T("ICD_NAME", 100),
    T("RESULT_CODE", 10), T("RESULT_CODE_NAME", 80), T("FU_HOSPITAL_CODE", 10),
    T("FU_HOSPITAL_NAME", 80), T("HOS_FLAG", 1), T("TR_NO", 30), T("HOSPITAL_CODE", 10),
    T("HOSPITAL_NAME", 80), DT("TR_DATE"), T("HN_NO", 10), T("FIRST_NAME", 50), T("LAST_NAME", 50),
    T("TITLE_CODE", 10), T("TITLE_NAME", 50), T("ID_NO", 20), DT("BIRTH_DATE"), DT("CREATE_DATE"),
    DT("LAST_UPDATE"), T("TR_NOTE", 100), T("BIRTH_DAY", 2), T("BIRTH_MONTH", 2),
    T("BIRTH_YEAR", 4), T("BIRTH_STRING", 20), I("AGE"), T("FU_USER_UPDATE", 20),
    T("FU_USER_ID_NO", 20), T("FU_USER_UPDATE_NAME", 80), T("PATENT_CODE", 20),
    T("PATENT_NAME", 50), D("REFER_DATE"), T("REASON_CODE", 20), T("REASON_NAME", 80),
    T("EXPORT_HOS_CODE", 10), T("EXPORT_HOS_NAME", 100), T("FILE_EXPORT", 30), T("FOLLOW_TYPE", 1),
    T("REFER_HOSPITAL_CODE", 10), T("REFER_HOSPITAL_NAME", 100), X("refer_full", 80),
    T("FU_UNIT_NAME", 50), DT("FU_IMPORT_DATE"), X("diag_treat", 200), T("CLOSE_VISIT", 1)
};

// The widest layout; it holds lowercase inarea_hos as a real column, which is found by name only
// because fieldIndex ignores case.
const std::vector<Field> kViaTran = {
    T("TR_NO", 20), T("HOSPITAL_CODE", 10), DT("TR_DATE"), DT("LAST_UPDATE"), T("FIRST_NAME", 50),
    T("LAST_NAME", 50), T("TITLE_NAME", 20), T("TITLE_CODE", 2), T("ID_NO", 20), DT("BIRTH_DATE"),
    I("AGE"), T("ADDRESS", 60), T("MOO_NO", 2), T("AREA_CODE", 8), T("TEL_NO", 30),
    T("PV_RESULT", 1), T("DBT_CANCER", 1), T("SCJ_SEEN", 1), DT("PAP_DATE"), T("PAP_TR_NO", 20),
    T("VIA_NO", 20), T("VIA_STATUS", 20), T("VIA_RESULT", 1), T("CRYO_STATE", 1), DT("CRYO_DATE"),
    T("PERFORM_POS", 1), T("PERFORM_NAME", 50), T("PERFORM_POS_OTHER", 50), T("HOSPITAL_NAME", 100),
    T("REMARK", 200), T("VIA_SUM", 20), T("REFER_TO_HOS", 10), T("REFER_TO_HOS_NAME", 100),
    T("REFER_REASON_A", 2), T("REFER_OTH_GYN", 100), T("REFER_REASON_B", 2),
    T("REFER_OTH_NON_GYN", 100), DT("PAP_REPORT_DATE"), T("PAP_OF_VIA", 2), DT("CREATE_DATE"),
    N("IMG_L_SCJ"), N("IMG_H_SCJ"), N("IMG_T_SCJ"), N("IMG_W_SCJ"), N("IMG_L_HOLE"),
    N("IMG_H_HOLE"), N("IMG_T_HOLE"), N("IMG_W_HOLE"), N("IMG_L_CANCER"), N("IMG_H_CANCER"),
    N("IMG_T_CANCER"), N("IMG_W_CANCER"), T("PERFORM_CODE", 10), DT("DIAG_DATE"), N("IMG_L_WHITE"),
    N("IMG_H_WHITE"), N("IMG_T_WHITE"), N("IMG_W_WHITE"), T("DIAG_CODE", 10), T("DIAG_NAME", 200),
    T("DIAG_HOS", 10), T("DIAG_HOS_NAME", 100), T("SELECT_FLAG", 1), DT("EXPORT_DATE"),
    T("BIRTH_DAY", 2), T("BIRTH_MONTH", 2), T("BIRTH_YEAR", 4), T("BIRTH_STRING", 20),
    T("MACHINE_KEY", 20), T("EXPORT_HOS_CODE", 20), T("EXPORT_HOS_NAME", 100), T("FILE_EXPORT", 40),
    T("LAW_ADDRESS", 50), T("LAW_MOO_NO", 20), T("LAW_AREA_CODE", 20), T("PATENT_CODE", 30),
    T("PATENT_NAME", 80), T("ID_NO_VALID", 20), T("TARGET_FLAG", 20), T("TARGET_BUDGET_FLAG", 20),
    T("HN_NO", 20), T("PREV_VIA", 20), T("PREV_VIA_NO", 20), T("PREV_VIA_RESULT", 80),
    T("VIA_STATUS_NAME", 80), DT("PREV_VIA_DATE"), T("HOS_AREA", 20), T("PERFIRM_ID_NO", 20),
    T("USER_UPDATE", 30), T("USER_ID_NO", 30), T("USER_UPDATE_NAME", 80), T("PAP_DAY", 20),
    T("PAP_MONTH", 20), T("PAP_YEAR", 20), T("PAP_STRING", 20), T("UNIT_NAME", 80),
    T("inarea_hos", 20), X("import_flag", 20), T("PAP_RESULT_FLAG", 20), T("LESION_SIZE", 20),
    T("PAP_RESULT_CODE", 30), T("PAP_RESULT_NAME", 80), T("VIA_SUM_NAME", 80), T("VIA_MEMO", 200),
    T("NEXT_APPOINT_DATE", 20), T("IMG1", 80), T("IMG2", 80), T("IMG3", 80), T("IMG4", 80),
    X("full_addr", 100), X("law_tumbon", 50), X("law_amphor", 50), X("law_changwat", 50),
    X("full_law_addr", 100), X("age_desc", 20), X("changwat", 80), X("amphor", 80), X("tumbon", 80),
    X("full_name", 100), X("image_flag", 20), T("APPOINT_CRYO_DATE", 20), T("HOSPITAL_CRYO", 20),
    T("HOSPITAL_CRYO_NAME", 80), T("CRYO_PERFORM_CODE", 20), T("CRYO_PERFORM_NAME", 80),
    T("PAP_CONT_FLAG", 20), T("VERSION", 20), T("VIA_SUM_2", 20), T("VIA_SUM_2_NAME", 80),
    T("VIA_SUM_3", 20), T("VIA_SUM_3_NAME", 80), T("RISK_CODE", 20), T("RISK_NAME", 80),
    T("REFER_TO_HOS_DATE", 20)
};

// Six text columns keyed by TRAN_NO and TR_NO, each 20 wide rather than the 30 of kPapTr.
const std::vector<Field> kViaTr = {
    T("TRAN_NO", 20), T("TR_NO", 20), T("TR_TYPE", 20), T("TR_CODE", 20), T("TR_NAME", 200),
    T("SELECT_FLAG", 20)
};

// Every real column here is Text, dates and ages included, so fieldValue applies no date or number
// handling to them; the derived names are uppercase, unlike the other layouts.
const std::vector<Field> kCplMas = {
    T("TR_NO", 30), T("HOSPITAL_CODE", 10), T("HOSPITAL_NAME", 80), T("VISIT_DATE", 20),
    T("HN_NO", 10), T("TITLE_CODE", 10), T("TITLE_NAME", 50), T("FIRST_NAME", 50),
    T("LAST_NAME", 50), T("ID_NO", 20), T("ID_NO_VALID", 1), T("AGE", 20), T("BIRTH_DAY", 2),
    T("BIRTH_MONTH", 2), T("BIRTH_YEAR", 4), T("BIRTH_STRING", 20), T("SELECT_FLAG", 1),
    T("EXPORT_DATE", 20), T("LAST_UPDATE", 20), T("DOCTOR_CODE", 20), T("DOCTOR_NAME", 80),
    T("DOCTOR_ID_NO", 20), T("REFER_HOSPITAL_CODE", 10), T("REFER_HOSPITAL_NAME", 100),
    T("REFER_BY_DOCTOR", 20), T("REFER_BY_DOCTOR_NAME", 80), T("ICD_CODE", 10), T("ICD_NAME", 100),
    T("PROBLEM_AREA", 10), T("PROBLEM_AREA_NAME", 80), T("UNIT_NAME", 50), T("AGE_MONTH", 20),
    T("AGE_DAY", 20), T("LMP_DATE", 20), T("LMP_CODE", 1), T("LMP_YEAR", 20), T("LAST_CHILD", 20),
    T("GRAVIDITY", 10), T("GRAVIDITY_NAME", 80), T("GRAVIDITY_TIME", 20), T("CONTRA", 10),
    T("CONTRA_NAME", 80), T("OTHER_STD", 80), T("SEX_PART", 20), T("SEX_FIRST_AGE", 20),
    T("RISK_NOTE", 200), T("PROC_IMP", 20), T("PROC_PATHO", 10), T("PROC_PATHO_NAME", 80),
    T("HIS_FIND", 250), T("RECOM_CODE", 10), T("RECOM_NAME", 80), T("TREAT_PLAN", 250),
    T("TREAT", 10), T("TREAT_NAME", 80), T("MEDIC", 250), T("TREAT_NOTE", 250), T("COL_ADEQ", 10),
    T("COL_ADEQ_NAME", 80), T("COL_IMP", 10), T("COL_IMP_NAME", 80), T("COL_MARGIN", 10),
    T("COL_MARGIN_NAME", 80), T("COL_SCORE", 20), T("COL_SCORE_NAME", 80), T("COL_COLOR", 10),
    T("COL_COLOR_NAME", 80), T("COL_VESSEL", 10), T("COL_VESSEL_NAME", 80), T("COL_IODINE", 10),
    T("COL_IODINE_NAME", 80), T("COL_SURFACE", 10), T("COL_SURFACE_NAME", 80), T("COL_LESION", 10),
    T("COL_LESION_NAME", 80), T("COL_NOTE", 250), T("LMP", 20), T("PREGNANT_FLAG", 1),
    T("CYTO_FLAG", 1), T("CATE", 10), T("CATE_100", 20), T("CATE_200", 1), T("CATE_220", 1),
    T("CATE_300", 1), T("POS_NEG", 5), T("RESULT_TEXT", 200), T("FILE_EXPORT", 30),
    T("EXPORT_HOS_CODE", 10), T("EXPORT_HOS_NAME", 100), X("AGE_DESC", 20), X("FULL_NAME", 80),
    X("import_flag", 20), T("CREATE_DATE", 20)
};

// Ten text columns, with the same TRAN_NO and TR_NO keys and TR_PARENT as kPapLabSub.
const std::vector<Field> kCplTran = {
    T("TRAN_NO", 30), T("TR_NO", 30), T("TR_TYPE", 10), T("TR_CODE", 10), T("TR_NAME", 80),
    T("TR_NOTE", 80), T("TR_SUB", 10), T("TR_SUB_NAME", 80), T("SELECT_FLAG", 1),
    T("TR_PARENT", 10)
};

using S = Section;

// sectionLayout reads this by Section value, so entry i must describe enum value i; there are
// eleven entries. PAP_TR_FU reuses pap_tr and kPapTr but has its own file name, so
// findSectionLayout tells the two apart.
const std::vector<SectionLayout> kSections = {
    {S::PapTran, "PAP_TRAN", "pap_tran", &kPapTran},
    {S::PapTr, "PAP_TR", "pap_tr", &kPapTr},
    // The pap_tr rows of the activity records in the file.
    {S::PapTrFu, "PAP_TR_FU", "pap_tr", &kPapTr},
    {S::PapLab, "PAP_LAB", "pap_lab", &kPapLab},
    {S::PapLabSub, "PAP_LAB_SUB", "pap_lab_sub", &kPapLabSub},
    {S::PapActivity, "PAP_ACTIVITY", "pap_activity", &kPapActivity},
    {S::PopTran, "POP_TRAN", "pop_tran", &kPopTran},
    {S::ViaTran, "VIA_TRAN", "via_tran", &kViaTran},
    {S::ViaTr, "VIA_TR", "via_tr", &kViaTr},
    {S::CplMas, "CPL_MAS", "cpl_mas", &kCplMas},
    {S::CplTran, "CPL_TRAN", "cpl_tran", &kCplTran},
};

// dataSetInfo reads this by DataSet value, so the order must follow the enum. dataSetOfFile picks
// a set by file-name letter and returns the first match, so the letters must stay distinct for
// every set to be reachable.
const std::vector<DataSetInfo> kDataSets = {
    {DataSet::Pap, 'P', 1, QStringLiteral("ข้อมูลพื้นฐานการตรวจ Pap smear"),
     {S::PapTran, S::PapTr, S::PapLab, S::PapLabSub}},
    {DataSet::Cytology, 'C', 2, QStringLiteral("การอ่านผลเซลล์วิทยา"),
     {S::PapLab, S::PapLabSub, S::PapTran, S::PapTr}},
    {DataSet::Referral, 'R', 3, QStringLiteral("ส่งต่อผู้ป่วย"),
     {S::PapActivity, S::PapTrFu, S::PapTran, S::PapTr, S::PapLab, S::PapLabSub, S::ViaTran, S::ViaTr}},
    {DataSet::FollowUp, 'F', 4, QStringLiteral("ติดตามผู้ป่วย"),
     {S::PapActivity, S::PapTrFu, S::PapTran, S::PapTr, S::PapLab, S::PapLabSub}},
    {DataSet::Treatment, 'T', 5, QStringLiteral("รับส่งต่อ-รักษาผู้ป่วย"),
     {S::PapActivity, S::PapTrFu, S::PapTran, S::PapTr, S::PapLab, S::PapLabSub}},
    {DataSet::Via, 'V', 6, QStringLiteral("การคัดกรองด้วย VIA"), {S::ViaTran, S::ViaTr}},
    {DataSet::Population, 'O', 7, QStringLiteral("ประชากรในพื้นที่"), {S::PopTran}},
    {DataSet::Colposcopy, 'L', 8, QStringLiteral("ข้อมูล Colposcopy"), {S::CplMas, S::CplTran}},
};


// Returns the code unchanged when db::isPlainFileName accepts it and otherwise throws Error,
// naming `what` in the message so the caller can tell which code was refused.
QString plainCode(const QString &code, const char *what)
{
    if (!db::isPlainFileName(code))
        throw Error(QStringLiteral("The %1 \"%2\" cannot be part of a file name").arg(QLatin1StringView(what), code));
    return code;
}

} // namespace

// Linear, case-insensitive scan; the first matching column wins and -1 means the name is absent.
int SectionLayout::fieldIndex(QStringView fieldName) const
{
    for (std::size_t i = 0; i < fields->size(); ++i)
        if (fieldName.compare(QLatin1StringView((*fields)[i].name), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// The full table, in Section enum order.
const std::vector<SectionLayout> &sectionLayouts() { return kSections; }

// No range check: `section` must be one of the eleven values listed in kSections.
const SectionLayout &sectionLayout(Section section) { return kSections[std::size_t(section)]; }

// Unlike fieldIndex, this compares exactly and case-sensitively, so "pap_tr" finds nothing while
// "PAP_TR" finds the pap_tr layout; nullptr when no section matches.
const SectionLayout *findSectionLayout(QStringView name)
{
    for (const SectionLayout &l : kSections)
        if (name == QLatin1StringView(l.name))
            return &l;
    return nullptr;
}

// The full table, in DataSet enum order.
const std::vector<DataSetInfo> &dataSets() { return kDataSets; }

// No range check: `set` must be one of the eight values listed in kDataSets.
const DataSetInfo &dataSetInfo(DataSet set) { return kDataSets[std::size_t(set)]; }

// Only the first character decides, and it is upper-cased first: both "v..." and "V..." give the
// VIA set.
const DataSetInfo *dataSetOfFile(QStringView fileName)
{
    // An empty name has no first character to test, so it matches no set.
    if (fileName.isEmpty())
        return nullptr;
    const QChar first = fileName.front().toUpper();
    for (const DataSetInfo &d : kDataSets)
        if (first == QLatin1Char(d.letter))
            return &d;
    return nullptr;
}

// Builds the letter, one or two unit codes, a dash, a ten-digit yyMMddHHmm stamp and
// kExchangeExtension. Example: Cytology with local unit "111" and source "222" gives "C111-222-",
// then the stamp and the extension; Pap with no source gives "PXXXXX-", then the stamp and the
// extension.
QString exchangeFileName(DataSet set, const QString &localUnit, const std::optional<QString> &source,
                         const QDateTime &when)
{
    const DataSetInfo &info = dataSetInfo(set);
    // Two-digit year, then month, day, hour and minute, giving ten digits.
    const QString stamp = when.toString(QStringLiteral("yyMMddHHmm"));
    const QString letter(QLatin1Char(info.letter));
    // Placeholder for the source unit when no single source is given.
    const QString several = QStringLiteral("XXXXX");
    // A given source is checked even for sets that never use it, so an unusable source throws for
    // every set.
    const QString from = source ? plainCode(*source, "unit code") : several;
    QString name;
    switch (set) {
    // Pap and Colposcopy names carry only the source and ignore localUnit, so localUnit is not
    // checked for them.
    case DataSet::Pap:
    case DataSet::Colposcopy:
        name = letter + from + QLatin1Char('-');
        break;
    // Cytology carries both units, local first.
    case DataSet::Cytology:
        name = letter + plainCode(localUnit, "unit code") + QLatin1Char('-') + from + QLatin1Char('-');
        break;
    // The remaining sets carry only the local unit, and any source is dropped after the check
    // above.
    default:
        name = letter + plainCode(localUnit, "unit code") + QLatin1Char('-');
        break;
    }
    return name + stamp + kExchangeExtension;
}

// Drops the last four characters, an extension with its dot, and adds "PIC-": "ABC.ZIP" gives
// "PIC-ABC", while a name of four characters or fewer gives just "PIC-".
QString pictureFolderName(QStringView exchangeFileName)
{
    return QStringLiteral("PIC-") +
           exchangeFileName.chopped(std::min<qsizetype>(4, exchangeFileName.size())).toString();
}

// Looks for the picture folder only among the direct subfolders of the file's own directory,
// ignoring case.
QString findPictureFolder(const QString &filePath)
{
    const QFileInfo file(filePath);
    const QString wanted = pictureFolderName(file.fileName()).toUpper();
    const QDir dir = file.absoluteDir();
    for (const QString &entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    // An empty string means there is no picture folder.
    return {};
}

// The layout comes from kSections, so it lives as long as the program.
TransferTable::TransferTable(Section section) : TransferTable(sectionLayout(section)) {}

// Only a pointer is kept: a layout passed in must outlive the table.
TransferTable::TransferTable(const SectionLayout &layout) : m_layout(&layout) {}

// Adds one row of default-constructed QVariants, one per column, and returns its index. With 12
// columns, the first call grows the cells from 0 to 12 and returns 0.
qsizetype TransferTable::appendRow()
{
    m_cells.resize(m_cells.size() + m_layout->fields->size());
    return m_rows++;
}

// Only reserves capacity; negative counts count as zero, and no rows are added.
void TransferTable::reserveRows(qsizetype rows)
{
    m_cells.reserve(m_cells.size() + std::size_t(std::max<qsizetype>(rows, 0)) * m_layout->fields->size());
}

// Cells are row-major: in a 12-column table, row 2 column 3 is cell 2×12+3 = 27. The bounds hold
// only as assertions, and fieldValue shapes the value for that column's Field before it is stored.
void TransferTable::setValue(qsizetype row, int column, const QVariant &value)
{
    Q_ASSERT(row >= 0 && row < m_rows && column >= 0 && column < columnCount());
    m_cells[std::size_t(row * columnCount() + column)] = fieldValue((*m_layout->fields)[std::size_t(column)], value);
}

// An unknown name throws Error through checkedColumn before anything is stored.
void TransferTable::setValue(qsizetype row, QStringView column, const QVariant &value)
{
    setValue(row, checkedColumn(column), value);
}

// The reference points into m_cells, so a later appendRow that grows the vector can leave it
// dangling.
const QVariant &TransferTable::value(qsizetype row, int column) const
{
    Q_ASSERT(row >= 0 && row < m_rows && column >= 0 && column < columnCount());
    return m_cells[std::size_t(row * columnCount() + column)];
}

// Returns a copy, so it stays valid however the table changes later.
QVariant TransferTable::value(qsizetype row, QStringView column) const
{
    return value(row, checkedColumn(column));
}

// column() gives a negative index for an unknown name; this turns that into an Error naming the
// section's file name and the column asked for.
int TransferTable::checkedColumn(QStringView name) const
{
    const int c = column(name);
    if (c < 0)
        throw Error(QStringLiteral("Section %1 has no column %2").arg(QLatin1StringView(m_layout->name), name));
    return c;
}

} // namespace tavek::exchange
