/*
 * Brings pap.db, and pop.db when given, up to the current structure and reference data by running
 * a fixed, numbered list of steps, each one described as data and carried out by a new Runner.
 * run() applies the steps in order, each inside its own transaction, so a failing step stops the
 * run with its number while earlier steps stay committed. Each step finds nothing to do once its
 * effect is there, which lets every start run the whole list and lets a step be undone and
 * repeated. A file is backed up only before the first step that would change it: that step is
 * rolled back, the untouched file copied, and the step run again.
 */
#include "core/app/upgrade.h"

#include "core/files/safefile.h"

#include <algorithm>

#include "core/app/lookups.h"
#include "core/db/catalogue.h"
#include "core/db/database.h"
#include "core/db/schema.h"
#include "core/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <optional>
#include <vector>

namespace tavek {

namespace {

using db::Database;

// ---------------------------------------------------------------------------
// The steps, as data.

// A seeded code-list row; null members stay empty.
struct Seed {
    // The list type (ID_TYPE), the code (ID_CODE) and the description (ID_DESC); these three are
    // written for every seeded row.
    const char *type;
    const char *code;
    const char *desc;
    // ID_PARENT of the row; a null pointer is passed on as a null QString through db::textOrNull.
    const char *parent = nullptr;
    // Written into ID_LOCK only when the row goes to id_setup, and ignored for id_pap rows.
    const char *lock = nullptr;     // id_setup
    // Written into FULL_DESC only for id_pap rows; viaSum() uses it to mark referral outcomes with
    // Refer.
    const char *fullDesc = nullptr; // id_pap
};

// Inserts its rows when the list has no row of the given code. Each row is
// inserted only when absent, so a partly present list is completed, never doubled.
struct CodeCheck {
    // The check looks for the row of type and code in this table. Only when that row is missing
    // are the rows tried, each one skipped when its own type and code already exist. Example: step
    // 10's ICD 301 check inserts 301 to 308, keeping any of 302 to 308 already there.
    CodeTable table;
    const char *type;
    const char *code;
    std::vector<Seed> rows;
};

// A table and the names under it: columns to add for most kinds, an empty list for CreateTable,
// and index names for DropIndexes.
struct Columns {
    const char *table;
    std::vector<const char *> names;
};

// One fixed statement with bound values; written so that it changes nothing
// when its effect is already there.
struct Statement {
    // Run on pap.db only. The values are bound in order as text, and what names the change in the
    // report together with the affected row count.
    QString sql;
    QStringList values;
    QString what;
};

// What a step does; Runner::apply chooses the action by this and reads only the Step members that
// the kind uses.
enum class Kind {
    AddColumns,      // each missing column added on its own
    AddCounter,      // a counter column, added with its first value
    CreateTable,     // a missing table created with its current columns and indexes
    CodeChecks,
    Statements,
    Recommendations, // list A, or the first three descriptions corrected
    UnusedReason,    // the referral reason "01" removed when no activity uses it
    FamilyCancer,    // the old combined relatives list replaced
    Indexes,
    ImageFolder,
    ViaAgesAbove44,
    TargetAges,
    PopulationColumn,
    NameSortKeys,    // the Thai name order by a stored key instead of a collation of ours
    DropIndexes,     // indexes another one now serves, which only slow every write
    Nothing,         // nothing to do here (explained by `note`)
};

// One numbered upgrade step. number appears in every change line and in failedStep; columns,
// checks, statements and counterValue mean what the kind makes of them, and note only explains a
// Nothing step.
struct Step {
    int number;
    Kind kind;
    std::vector<Columns> columns = {};
    std::vector<CodeCheck> checks = {};
    std::vector<Statement> statements = {};
    const char *counterValue = nullptr; // AddCounter
    const char *note = nullptr;
};

// Short names for the two code tables, to keep the step table readable.
constexpr CodeTable S = CodeTable::Setup;
constexpr CodeTable P = CodeTable::Pap;

// The whole RECOM list of id_pap. It is inserted in full when RECOM 01 is missing; otherwise
// recommendations() only rewrites the descriptions of codes 01 to 03 from the first three entries.
const std::vector<Seed> kRecommendations = {
    {"RECOM", "01", "ผล ASC-US แนะนำ Refer พบแพทย์นรีเวช หรือ FU Pap ในอีก 4-6 เดือน", "211"},
    {"RECOM", "02", "ผล LSIL+HPV change  แนะนำ Refer พบแพทย์นรีเวช หรือ FU Pap ในอีก 4-6 เดือน", "221"},
    {"RECOM", "03", "ผล LSIL,CIN I  แนะนำ Refer พบแพทย์นรีเวช หรือ FU Pap ในอีก 4-6 เดือน", "222"},
    {"RECOM", "04", "ผล ASC-H  แนะนำ Refer พบแพทย์นรีเวชเพื่อการวินิจฉัยเพิ่มเติมและรักษา", "212"},
    {"RECOM", "05", "ผล HSIL,CIN II แนะนำ Refer พบแพทย์นรีเวชเพื่อการวินิจฉัยเพิ่มเติมและรักษา", "231"},
    {"RECOM", "06", "ผล HSIL,CIN III แนะนำ Refer พบแพทย์นรีเวชเพื่อการวินิจฉัยเพิ่มเติมและรักษา", "232"},
    {"RECOM", "07", "ผล HSIL : suspecious for invasion แนะนำ Refer พบแพทย์นรีเวชเพื่อการวินิจฉัยเพิ่มเติมและรักษา", "234"},
    {"RECOM", "08", "ผล Atypical glandular cell แนะนำ Refer พบแพทย์นรีเวชเพื่อการวินิจฉัยเพิ่มเติมและรักษา", "26"},
    {"RECOM", "09", "ผล Atypical glandular cell favor neoplsia แนะนำ Refer พบแพทย์นรีเวชเพื่อการวินิจฉัยเพิ่มเติมและรักษา", "27"},
    {"RECOM", "10", "ผล Endocervical adenocarcinoma insitu แนะนำ Refer พบแพทย์นรีเวชเพื่อการวินิจฉัยเพิ่มเติมและรักษา", "281"},
    {"RECOM", "11", "ผล Squamous cell carcinoma แนะนำ Refer พบแพทย์นรีเวชเพื่อการรักษา", "251"},
    {"RECOM", "12", "ผล Adenocarcinoma แนะนำ Refer พบแพทย์นรีเวชเพื่อการรักษา", "29"},
    {"RECOM", "13", "ผล Other malignant neoplasms แนะนำ Refer พบแพทย์นรีเวชเพื่อการรักษา", "3"},
};
// Seeded by step 12 when RECOM 051 is missing.
const Seed kRecommendation051 = {"RECOM", "051", "ผล SIL แนะนำ Refer พบแพทย์นรีเวชเพื่อการวินิจฉัยเพิ่มเติมและรักษา", "241"};

// Step 6 seeds TREAT_FU 102 with parent 2 and lock Y; step 69 seeds 991 with parent 1 and no lock.
const Seed kTreatFu102 = {"TREAT_FU", "102", "ยาจีน (เปลี่ยนแผนการรักษา)", "2", "Y"};
const Seed kTreatFu991 = {"TREAT_FU", "991", "ไม่มีการรักษา/วินิจฉัยเพิ่มเติม", "1"};

// Checked by both step 9 and step 11; the second finds the row and does nothing, unless the row
// went missing in between.
const Seed kIcd281 = {"ICD", "281", "Endocervical adenocarcinoma in situ"};
// Step 10 inserts these when ICD 301 is missing; any of 302 to 308 already present is skipped.
const std::vector<Seed> kIcd301 = {
    {"ICD", "301", "Adenosquamous carcinoma"},
    {"ICD", "302", "Poorly differentiated squamous carcinoma with small cell"},
    {"ICD", "303", "Small cell undifferentiated carcinoma"},
    {"ICD", "304", "Carcinosarcoma"},
    {"ICD", "305", "Carcinoid tumors"},
    {"ICD", "306", "Malignant melanoma"},
    {"ICD", "307", "Malignant lymphoma"},
    {"ICD", "308", "Extrauterine carcinomas"},
};

// CONTRA 01 to 11, seeded together by step 25 when CONTRA 01 is missing.
const std::vector<Seed> kContraception = {
    {"CONTRA", "01", "None"}, {"CONTRA", "02", "Oral Contraceptives"}, {"CONTRA", "03", "Barrier"},
    {"CONTRA", "04", "Spermicide"}, {"CONTRA", "05", "Barrier/Spermicide"}, {"CONTRA", "06", "Depo-Provera"},
    {"CONTRA", "07", "Sterilization"}, {"CONTRA", "08", "IUD"}, {"CONTRA", "09", "Rhythm Method"},
    {"CONTRA", "10", "TR"}, {"CONTRA", "11", "Vasectomy"},
};

// A question with its answers, each answer's parent being the question.
std::vector<Seed> questions(const char *type, const char *answerType,
                            std::initializer_list<std::pair<Seed, std::vector<std::pair<const char *, const char *>>>> items)
{
    // Each question row is followed by its answers. The question takes type, and each answer takes
    // answerType with the question's code as ID_PARENT; the type member of the question Seed is
    // not read. Example: Chlamydia gives DISEASE 010, then DISEASE_S 011 and 012, both with parent
    // 010.
    std::vector<Seed> rows;
    for (const auto &[question, answers] : items) {
        rows.push_back({type, question.code, question.desc});
        for (const auto &[code, desc] : answers)
            rows.push_back({answerType, code, desc, question.code});
    }
    return rows;
}

// Step 26 seeds these into id_pap when DISEASE 010 is missing; every row is tested on its own type
// and code, so rows already present are kept.
const std::vector<Seed> kDiseases = questions("DISEASE", "DISEASE_S", {
    {{"", "010", "Chlamydia"}, {{"011", "No"}, {"012", "Yes"}}},
    {{"", "020", "Condyloma Acuminata"}, {{"021", "No"}, {"022", "Yes"}}},
    {{"", "030", "Gonorhea"}, {{"031", "No"}, {"032", "Yes"}}},
    {{"", "040", "Herpes"}, {{"041", "No"}, {"042", "Yes"}}},
    {{"", "050", "HIV"}, {{"051", "Unknown"}, {"052", "Non-Reactive"}, {"053", "Positive"}}},
    {{"", "060", "HPV"}, {{"061", "No"}, {"062", "Yes"}}},
    {{"", "070", "Syphillis"}, {{"071", "No"}, {"072", "Yes"}}},
    {{"", "080", "Trichomoiasis"}, {{"081", "No"}, {"082", "Yes"}}},
});

// Step 28, checked on RISK 010. The answer codes stay distinct within RISK_S because each carries
// its question's tens digit, for example 011 and 012 under 010.
const std::vector<Seed> kRisks = questions("RISK", "RISK_S", {
    {{"", "010", "Smokes"}, {{"011", "No"}, {"012", "Yes"}}},
    {{"", "020", "History of gential warts"}, {{"021", "No"}, {"022", "Yes"}}},
    {{"", "030", "Partner(s) with warts"}, {{"031", "No"}, {"032", "Yes"}}},
    {{"", "040", "Visible warts now"}, {{"041", "No"}, {"042", "Yes"}}},
    {{"", "050", "Prior DES fetal exposure"}, {{"051", "Yes"}, {"052", "No"}}},
    {{"", "060", "Sexually active"}, {{"061", "Yes"}, {"062", "No"}}},
    {{"", "070", "New partner in last 3 months"}, {{"071", "No"}, {"072", "Yes"}}},
    {{"", "080", "History of sexual abuse"}, {{"081", "No"}, {"082", "Yes"}}},
});

// The relatives list (FAMCC) and its cancer sites (FAMCC_S). Codes 01 to 04 occur in both lists,
// and both are seeded because hasCode() tests type and code together.
const std::vector<Seed> kFamilyCancer = {
    {"FAMCC", "01", "บิดา"}, {"FAMCC", "02", "มารดา"}, {"FAMCC", "03", "พี่ชาย"}, {"FAMCC", "04", "น้องชาย"},
    {"FAMCC", "05", "พี่สาว"}, {"FAMCC", "06", "น้องสาว"}, {"FAMCC", "07", "ปู่"}, {"FAMCC", "08", "ย่า"},
    {"FAMCC", "09", "ตา"}, {"FAMCC", "10", "ยาย"},
    {"FAMCC_S", "01", "Lung"}, {"FAMCC_S", "02", "Cervix"}, {"FAMCC_S", "03", "Breast"}, {"FAMCC_S", "04", "Chest"},
};

// Step 30 checks each colposcopy list on its own first code, so lists already present are left
// alone and only missing ones are seeded.
const std::vector<CodeCheck> kColposcopyLists = {
    {P, "PROC", "01", {{"PROC", "01", "Pap smear repeated"}, {"PROC", "02", "Entired lesion seen"},
                       {"PROC", "03", "Endocervical curettage done"}, {"PROC", "04", "Entire squamoculumnar junction seen"},
                       {"PROC", "05", "Biopsy taken"}, {"PROC", "06", "HPV Studies"}, {"PROC", "07", "Culture taken"}}},
    {P, "PATHO", "01", {{"PATHO", "01", "Chronic inflammation"}, {"PATHO", "02", "Koilocytosis, HPV"},
                        {"PATHO", "03", "CIN I"}, {"PATHO", "04", "CIN II"}, {"PATHO", "05", "CIN III"},
                        {"PATHO", "06", "MICA"}, {"PATHO", "07", "Squamous Cell Carcinoma"}, {"PATHO", "08", "Adenocarcinoma"}}},
    {P, "COL_ADEQ", "01", {{"COL_ADEQ", "01", "Satisfied"}, {"COL_ADEQ", "02", "Unsatisfied"}}},
    {P, "COL_IMP", "01", {{"COL_IMP", "01", "Normal"}, {"COL_IMP", "02", "Polyp"}, {"COL_IMP", "03", "Cervictis"},
                          {"COL_IMP", "04", "Atrophic"}, {"COL_IMP", "05", "Metalplasia"}, {"COL_IMP", "06", "Condyloma"},
                          {"COL_IMP", "07", "LG"}, {"COL_IMP", "08", "HG"}, {"COL_IMP", "09", "AIS"},
                          {"COL_IMP", "10", "CA-Squamous"}, {"COL_IMP", "11", "CA_Glandular"}}},
    {P, "COL_MARGN", "0", {{"COL_MARGN", "0", "Micropapillary, indistinct margins, feathered margins"},
                           {"COL_MARGN", "1", "Regular-shaped, smooth, striaght outlines"},
                           {"COL_MARGN", "2", "Rolled, peeling adges, internal demarcations"}}},
    {P, "COL_COLR", "0", {{"COL_COLR", "0", "Transparent or translucent acetowhitening"},
                          {"COL_COLR", "1", "Grey-white surface"}, {"COL_COLR", "2", "Dull, Opaque, oysterwhite"}}},
    {P, "COL_VESS", "0", {{"COL_VESS", "0", "Fine"}, {"COL_VESS", "1", "Absent vessels"},
                          {"COL_VESS", "2", "Coarse punction of mosaic, sharply demarcated"}}},
    {P, "COL_IOD", "0", {{"COL_IOD", "0", "Passive uptake giving mahogany brown colour or negative uptake of insignificant lesion"},
                         {"COL_IOD", "1", "Partial iodine uptake"}, {"COL_IOD", "2", "Negative iodine uptake"}}},
    {P, "COL_SURF", "0", {{"COL_SURF", "0", "Smooth"}, {"COL_SURF", "1", "Nodular"}, {"COL_SURF", "2", "Ulcer"}}},
    {P, "COL_LESN", "0", {{"COL_LESN", "0", "Less than 1 cm"}, {"COL_LESN", "1", "1 cm"}, {"COL_LESN", "2", "2 cm"},
                          {"COL_LESN", "3", "3 cm"}, {"COL_LESN", "4", "4 cm or over"}}},
    {P, "COL_SCORE", "0", {{"COL_SCORE", "0", "Likely to be CIN I"},
                           {"COL_SCORE", "1", "Overlapping lesion : likely to be CIN I or CIN II"},
                           {"COL_SCORE", "2", "Overlapping lesion : likely to be CIN II or CIN III"}}},
    {P, "COL_RECOM", "01", {{"COL_RECOM", "01", "Repeat screening"}, {"COL_RECOM", "02", "Cryo Ablation"},
                            {"COL_RECOM", "03", "Laser Conization"}, {"COL_RECOM", "04", "Repeat colposcopy"},
                            {"COL_RECOM", "05", "Knife Conization"}, {"COL_RECOM", "06", "Hysterectomy"},
                            {"COL_RECOM", "07", "LEEP"}, {"COL_RECOM", "08", "Laser Ablation"}}},
};

// A VIA_SUM row of id_pap; refer puts Refer into FULL_DESC, otherwise FULL_DESC stays null.
Seed viaSum(const char *code, const char *desc, bool refer = false)
{
    return {"VIA_SUM", code, desc, nullptr, nullptr, refer ? "Refer" : nullptr};
}

// Sets one column of one code-list row; finds nothing to do when it holds the value.
Statement setText(CodeTable table, const char *column, const char *type, const char *code, const char *value)
{
    // The IS NOT ? test matches NULL as well as a different value, so a NULL column is set, while
    // a row that already holds the value is not counted. A second run therefore affects zero rows
    // and changed() records nothing. Example: setText(S, ID_DESC, REF_RS, 03, x) binds x, REF_RS,
    // 03, x.
    const QString name = codeTableName(table);
    const QString col = QString::fromLatin1(column);
    return {QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID_TYPE = ? AND ID_CODE = ? AND %2 IS NOT ?").arg(name, col),
            {QString::fromUtf8(value), QString::fromUtf8(type), QString::fromUtf8(code), QString::fromUtf8(value)},
            QStringLiteral("%1 %2 %3 %4").arg(name, QString::fromUtf8(type), QString::fromUtf8(code), col)};
}

Statement deleteCode(CodeTable table, const char *type, const char *code)
{
    // Deleting rows that are already gone affects no rows, so the step leaves the file unmarked
    // and asks for no backup.
    const QString name = codeTableName(table);
    return {QStringLiteral("DELETE FROM %1 WHERE ID_TYPE = ? AND ID_CODE = ?").arg(name),
            {QString::fromUtf8(type), QString::fromUtf8(code)},
            QStringLiteral("ลบ %1 %2 %3").arg(name, QString::fromUtf8(type), QString::fromUtf8(code))};
}

// A reading's squamous, glandular and other-malignant flags (pap_lab.CATE_200,
// CATE_220, CATE_300) say whether one of the group's findings is ticked in
// pap_lab_sub, as the cytology window sets them at every save, and its category
// follows from the flags as the save derives it. Readings saved while a flag
// turned "Y" only for exactly one tick and never back to "N" are put right; a
// reading without any finding rows here (taken in without them) keeps its flags.
Statement readingFlagsFollowFindings()
{
    // Builds the Y/N test of one group: Y when the reading has a ticked CATE_2 finding whose
    // TR_PARENT is the group code. The group codes are fixed literals of this file.
    const auto ticked = [](const char *group) {
        return QStringLiteral("(CASE WHEN EXISTS (SELECT 1 FROM pap_lab_sub s WHERE s.TR_NO = pap_lab.TR_NO AND "
                              "s.CATE_TYPE = 'CATE_2' AND s.TR_PARENT = '%1' AND s.SELECT_FLAG = 'Y') THEN 'Y' ELSE 'N' END)")
            .arg(QLatin1String(group));
    };
    // Each test is pasted into the statement several times: for the new flags, for the category
    // and for the comparison with the stored flags.
    const QString t200 = ticked("200"), t220 = ticked("220"), t300 = ticked("300");
    // CATE becomes 100 when CATE_100 is Y, else 200 for a squamous or glandular tick, else 300,
    // and NULL otherwise, since the CASE has no ELSE. coalesce counts a NULL flag as N, and only
    // readings whose flags differ are touched, so a second run updates nothing. Example: a ticked
    // 220 finding with CATE_220 N gives CATE_220 Y and CATE 200, unless CATE_100 is Y.
    return {QStringLiteral("UPDATE pap_lab SET CATE_200 = %1, CATE_220 = %2, CATE_300 = %3, "
                           "CATE = CASE WHEN CATE_100 = 'Y' THEN '100' WHEN %1 = 'Y' OR %2 = 'Y' THEN '200' "
                           "WHEN %3 = 'Y' THEN '300' END "
                           "WHERE EXISTS (SELECT 1 FROM pap_lab_sub s WHERE s.TR_NO = pap_lab.TR_NO AND s.CATE_TYPE = 'CATE_2') "
                           "AND (coalesce(CATE_200, 'N') <> %1 OR coalesce(CATE_220, 'N') <> %2 OR coalesce(CATE_300, 'N') <> %3)")
                .arg(t200, t220, t300),
            {},
            QStringLiteral("pap_lab CATE_200/CATE_220/CATE_300 ตามผลที่เลือก")};
}

// The steps in the order they run, numbered 1 to 83 without gaps. Order matters where steps build
// on each other: step 4 creates pap2_tran before step 5 adds to it, step 49 keeps a VIA band of 45
// only if it matches what step 67 seeds, and step 74 rewrites the VIA_SUM 41 text only while it is
// still the text step 73 seeded.
std::vector<Step> buildSteps()
{
    using K = Kind;
    // Aggregate initialisation fills Step's members in order: number, kind, columns, checks,
    // statements, counterValue, note. Members left out at the end take their defaults.
    return {
        {1, K::Recommendations},
        {2, K::AddCounter, {{"pap_init", {"PAP2_NO"}}}, {}, {}, "00000000"},
        {3, K::AddColumns, {{"pap_tran", {"UNIT_NAME"}}}},
        {4, K::CreateTable, {{"pap2_tran", {}}}},
        {5, K::AddColumns, {{"pap2_tran", {"FIRST_PAP"}}}},
        {6, K::CodeChecks, {}, {{S, "TREAT_FU", "102", {kTreatFu102}}}},
        {7, K::Statements, {}, {},
         {deleteCode(S, "REF_RS", "001"),
          setText(S, "ID_DESC", "REF_RS", "03", "เพื่อการรักษามะเร็งปากมดลูก"),
          setText(S, "ID_DESC", "REF_RS", "02", "เพื่อการตรวจวินิจฉัยโรคเพิ่มเติม")}},
        {8, K::UnusedReason},
        {9, K::CodeChecks, {}, {{S, "ICD", "281", {kIcd281}}}},
        {10, K::CodeChecks, {}, {{S, "ICD", "301", kIcd301}}},
        {11, K::CodeChecks, {}, {{S, "ICD", "281", {kIcd281}}}},
        {12, K::CodeChecks, {}, {{P, "RECOM", "051", {kRecommendation051}}}},
        {13, K::Statements, {}, {},
         {setText(P, "ID_CRITERIA", "ADEQ_LIM", "029", "LockNote"), setText(P, "ID_CRITERIA", "CATE_2", "241", "LockNote"),
          setText(S, "ID_DESC", "PATENT", "01", "สิทธิว่าง")}},
        {14, K::AddColumns, {{"pop_tran", {"DEAD_FLAG", "DEAD_DAY", "DEAD_MONTH", "DEAD_YEAR", "INFO_ADDED"}}}},
        {15, K::CodeChecks, {},
         {{S, "METHOD", "01", {{"METHOD", "01", "Conventional Papsmear (ป้ายเซลล์บนแผ่นสไลด์)"}}},
          {S, "METHOD", "02", {{"METHOD", "02", "Liquid-Based Preparation"}}}}},
        {16, K::AddColumns, {{"pap_tran", {"FIRST_PAP"}}}},
        {17, K::AddColumns, {{"pap_tran", {"PATENT_CODE", "PATENT_NAME", "METHOD_CODE", "METHOD_NAME"}}}},
        {18, K::AddColumns, {{"pap2_tran", {"PATENT_CODE", "PATENT_NAME"}}}},
        {19, K::Statements, {}, {}, {setText(S, "ID_DESC", "ICD", "232", "HSIL+CIN III")}},
        {20, K::CodeChecks, {}, {{S, "REF_RS", "09", {{"REF_RS", "09", "เป็นความต้องการของผู้ป่วย"}}}}},
        {21, K::AddColumns, {{"pop_tran", {"EXIT_FLAG"}}}},
        {22, K::CreateTable, {{"cpl_tran", {}}}},
        {23, K::CreateTable, {{"cpl_mas", {}}}},
        {24, K::AddColumns, {{"cpl_mas", {"PREGNANT_FLAG"}}}},
        {25, K::CodeChecks, {},
         {{S, "PROBLEM_A", "01", {{"PROBLEM_A", "01", "No"}}},
          {S, "GRAVID", "01", {{"GRAVID", "01", "Parity"}, {"GRAVID", "02", "Abortions"}, {"GRAVID", "03", "Cesa"}}},
          {S, "CONTRA", "01", kContraception}}},
        {26, K::CodeChecks, {}, {{P, "DISEASE", "010", kDiseases}}},
        {27, K::AddCounter, {{"pap_init", {"COLPO_NO"}}}, {}, {}, "000000"},
        {28, K::CodeChecks, {}, {{P, "RISK", "010", kRisks}}},
        {29, K::FamilyCancer},
        {30, K::CodeChecks, {}, kColposcopyLists},
        {31, K::AddColumns, {{"id_setup", {"TEMPLATE"}}}},
        {32, K::AddColumns, {{"cpl_mas", {"CYTO_FLAG", "CATE", "CATE_100", "CATE_200", "CATE_220", "CATE_300", "POS_NEG", "RESULT_TEXT"}}}},
        {33, K::AddColumns, {{"cpl_tran", {"TR_PARENT"}}}},
        {34, K::AddColumns, {{"cpl_mas", {"FILE_EXPORT", "EXPORT_HOS_CODE", "EXPORT_HOS_NAME"}}}},
        {35, K::Statements, {}, {}, {{"DELETE FROM id_pap WHERE ID_TYPE = 'COL_IMP' AND ID_DESC = 'Other'", {}, "id_pap COL_IMP Other"}}},
        {36, K::Indexes},
        {37, K::Nothing, {}, {}, {}, nullptr, "empty text is kept as NULL, which every query reads as empty"},
        {38, K::CreateTable, {{"target_tran", {}}}},
        {39, K::AddColumns, {{"via_tran", {"LAW_ADDRESS", "LAW_MOO_NO", "LAW_AREA_CODE", "PATENT_CODE", "PATENT_NAME",
                                           "ID_NO_VALID", "TARGET_FLAG", "TARGET_BUDGET_FLAG", "HN_NO", "PREV_VIA",
                                           "PREV_VIA_NO", "PREV_VIA_RESULT", "VIA_STATUS_NAME", "PREV_VIA_DATE", "HOS_AREA",
                                           "PERFIRM_ID_NO", "USER_UPDATE", "USER_ID_NO", "USER_UPDATE_NAME", "PAP_DAY",
                                           "PAP_MONTH", "PAP_YEAR", "PAP_STRING", "UNIT_NAME"}}}},
        {40, K::AddColumns, {{"via_tran", {"inarea_hos"}}}},
        {41, K::AddColumns, {{"via_tran", {"PAP_RESULT_FLAG"}}}},
        {42, K::CodeChecks, {},
         {{P, "VIA_P", "01", {{"VIA_P", "01", "PID"}, {"VIA_P", "02", "MYOMA"}, {"VIA_P", "03", "ADNEXAL MASS"},
                              {"VIA_P", "04", "ขนาดรอยโรคใหญ่เกิน"}, {"VIA_P", "05", "สงสัยมะเร็ง"}}}}},
        {43, K::AddColumns, {{"via_tran", {"LESION_SIZE", "PAP_RESULT_CODE", "PAP_RESULT_NAME"}}}},
        {44, K::CreateTable, {{"via_tr", {}}}},
        {45, K::AddColumns, {{"via_tr", {"SELECT_FLAG"}}}},
        {46, K::AddColumns, {{"via_tran", {"VIA_SUM_NAME"}}}},
        {47, K::CodeChecks, {},
         {{P, "SCJ_SEEN", "0", {{"SCJ_SEEN", "0", "ไม่เห็น"}}},
          {P, "LESION", "1", {{"LESION", "1", "ไม่เกินขนาดหัวเครื่องจี้เย็น"}, {"LESION", "2", "ใหญ่เกินขนาดหัวเครื่องจี้เย็น"}}},
          {S, "REF_RS", "V01", {{"REF_RS", "V01", "PID"}, {"REF_RS", "V02", "MYOMA"}, {"REF_RS", "V03", "ADNEXAL MASS"},
                                {"REF_RS", "V04", "ขนาดรอยโรคใหญ่เกิน"}, {"REF_RS", "V05", "สงสัยมะเร็ง"}}}}},
        {48, K::Statements, {}, {},
         {setText(P, "ID_DESC", "CRYO_STATE", "1", "จี้เย็นทันที"), setText(P, "FULL_DESC", "CRYO_STATE", "1", "CYRO"),
          setText(P, "ID_DESC", "CRYO_STATE", "2", "เลื่อนนัดจี้เย็น"), setText(P, "FULL_DESC", "CRYO_STATE", "2", "Shift"),
          setText(P, "ID_DESC", "CRYO_STATE", "3", "ผู้รับบริการปฏิเสธการจี้เย็น"), setText(P, "FULL_DESC", "CRYO_STATE", "3", "Deny"),
          setText(P, "ID_DESC", "CRYO_STATE", "4", "ไม่เหมาะสมจี้เย็น"), setText(P, "FULL_DESC", "CRYO_STATE", "4", "Non-suit")}},
        {49, K::ViaAgesAbove44},
        {50, K::AddColumns, {{"via_tran", {"VIA_MEMO", "NEXT_APPOINT_DATE"}}}},
        {51, K::CodeChecks, {}, {{S, "ICDV", "01", {{"ICDV", "01", "no malignant/inflammation"}}}}},
        {52, K::AddColumns, {{"via_tran", {"IMG1", "IMG2", "IMG3", "IMG4"}}}},
        {53, K::ImageFolder},
        {54, K::AddColumns, {{"target_tran", {"TG_NUM_VIA"}}}},
        {55, K::CodeChecks, {},
         {{P, "VIA_SUM", "31", {viaSum("31", "นัด Followup 3 เดือน"), viaSum("32", "นัด Followup 1 ปี"), viaSum("33", "นัด Followup 5 ปี")}}}},
        {56, K::Statements, {}, {},
         {{"DELETE FROM id_setup WHERE ID_TYPE = 'ICDV' AND ID_CODE IN ('03', '04', '05', '06', '07', '08', '09')", {}, "id_setup ICDV 03-09"}}},
        {57, K::CodeChecks, {}, {{S, "ICDV", "02", {{"ICDV", "02", "VIA Positive"}}}}},
        {58, K::AddColumns, {{"via_tran", {"APPOINT_CRYO_DATE"}}}},
        {59, K::Nothing, {}, {}, {}, nullptr, "the width of via_tran.VIA_SUM is the catalogue's"},
        {60, K::CreateTable, {{"via_coverage", {}}}},
        {61, K::AddColumns, {{"via_tran", {"HOSPITAL_CRYO", "HOSPITAL_CRYO_NAME", "CRYO_PERFORM_CODE", "CRYO_PERFORM_NAME"}}}},
        {62, K::AddColumns, {{"pap_tran", {"VIA_TR_NO"}}}},
        {63, K::CodeChecks, {}, {{P, "VIA_RESULT", "3", {{"VIA_RESULT", "3", "ไม่ทำ VIA"}}}}},
        {64, K::AddColumns, {{"via_tran", {"UNIT_NAME", "VERSION"}}}},
        {65, K::Nothing, {}, {}, {}, nullptr, "the width of via_tran.VIA_STATUS is the catalogue's"},
        {66, K::AddColumns, {{"pap_tran", {"VERSION"}}, {"pap_lab", {"VERSION"}}, {"via_tran", {"PAP_CONT_FLAG"}}}},
        {67, K::TargetAges},
        {68, K::PopulationColumn, {{"pop_tran", {"PATENT_CODE"}}}},
        {69, K::CodeChecks, {}, {{S, "TREAT_FU", "991", {kTreatFu991}}}},
        {70, K::Statements, {}, {},
         {setText(P, "ID_DESC", "PAP_OF_VIA", "4", "LSIL"), setText(P, "ID_DESC", "PAP_OF_VIA", "5", "HSIL")}},
        {71, K::AddColumns, {{"via_tran", {"VIA_SUM_2", "VIA_SUM_2_NAME", "VIA_SUM_3", "VIA_SUM_3_NAME", "RISK_CODE", "RISK_NAME"}}}},
        {72, K::AddColumns, {{"via_tran", {"REFER_TO_HOS_DATE"}}, {"pap_init", {"UPGRADE_POP"}}}},
        {73, K::CodeChecks, {},
         {{P, "VIA_SUM", "41", {viaSum("41", "Refer (VIA ผลบวก/รอยโรคใหญ่เกินหัวจี้)", true),
                                viaSum("42", "Refer (จากปัญหาทางนรีเวช/ปัญหาอื่นๆ)", true)}}}},
        {74, K::Statements, {}, {},
         {{"UPDATE id_pap SET ID_DESC = ? WHERE ID_TYPE = 'VIA_SUM' AND ID_CODE = '41' AND ID_DESC = ?",
           {"Refer (รอยโรคใหญ่เกินหัวจี้)", "Refer (VIA ผลบวก/รอยโรคใหญ่เกินหัวจี้)"}, "id_pap VIA_SUM 41 ID_DESC"}}},
        {75, K::CodeChecks, {}, {{P, "VIA_SUM", "40", {viaSum("40", "Refer (VIA ผลบวก)", true)}}}},
        {76, K::Statements, {}, {},
         {{"DELETE FROM id_pap WHERE ID_DESC = ?", {"เสี่ยงต่อ..."}, "id_pap เสี่ยงต่อ..."},
          {"DELETE FROM id_pap WHERE ID_TYPE = 'VIA_SUM' AND ID_CODE = '4'", {}, "id_pap VIA_SUM 4"}}},
        {77, K::Nothing, {}, {}, {}, nullptr, "another program's files are not ours to delete"},
        {78, K::CodeChecks, {},
         {{P, "VIA_SUM", "34", {viaSum("34", "นัด Followup 3 ปี")}},
          {P, "VIA_SUM", "43", {viaSum("43", "Refer ไปโรงพยาบาลเพื่อจี้เย็น (ไม่มีเครื่องจี้เย็น)", true)}}}},
        {79, K::NameSortKeys, {{"pop_tran", {"NAME_SORT"}}}},
        {80, K::AddColumns, {{"pap_activity", {"REFER_TR_NO"}}}},
        {81, K::Statements, {}, {}, {readingFlagsFollowFindings()}},
        {82, K::NameSortKeys, {{"pap_tran", {"NAME_SORT"}}}},
        {83, K::DropIndexes, {{"pap_tran", {"idx_pap_tran_last"}}}}, // served by idx_pap_tran_last_order
    };
}

// Built once, on the first call, and shared afterwards; stepCount() and run() both read this list.
const std::vector<Step> &steps()
{
    static const std::vector<Step> all = buildSteps();
    return all;
}

// ---------------------------------------------------------------------------
// Carrying the steps out.

QString text(const char *utf8) { return utf8 ? QString::fromUtf8(utf8) : QString(); }

// Carries out one step on the open databases. run() makes a new Runner for each attempt, so the
// collected changes and flags belong to that attempt alone and are kept only when it commits.
class Runner {
public:
    Runner(Database &main, Database *pop, QString imageFolder)
        : m_main(main), m_pop(pop), m_imageFolder(std::move(imageFolder))
    {
    }

    // Report lines of the changes made, each prefixed with the step number by line().
    QStringList changes;
    // Problems that do not stop the upgrade; only the picture folder step adds any.
    QStringList failures;
    // Set whenever a change to that file is noted, or by backupFirst() before a long change; run()
    // reads these flags to decide whether a backup is needed.
    bool mainChanged = false;
    bool popChanged = false;
    // Whether the file was copied before this step: a long change asks for the
    // copy before it starts (BackupFirst) rather than being done twice.
    bool mainSaved = false;
    bool popSaved = false;
    // Thrown by backupFirst() to cut a step short, so that run() can copy the file and start the
    // step again.
    struct BackupFirst {};

    // Records the step number for line(), then carries out the step's kind; an Error thrown here
    // ends the whole upgrade in run().
    void apply(const Step &step)
    {
        m_step = step.number;
        switch (step.kind) {
        case Kind::AddColumns:
            for (const Columns &c : step.columns)
                addColumns(m_main, c);
            break;
        // The counter's first value is written only when the column was added in this run, so an
        // existing counter keeps its value. Example: step 2 adds pap_init.PAP2_NO and sets it to
        // 00000000 in every pap_init row.
        case Kind::AddCounter: {
            const Columns &c = step.columns.front();
            if (addColumns(m_main, c))
                changed(QStringLiteral("pap.db: %1.%2 = '%3'").arg(text(c.table), text(c.names.front()), text(step.counterValue)),
                        m_main.exec(QStringLiteral("UPDATE pap_init SET %1 = ?").arg(text(c.names.front())),
                                    {text(step.counterValue)}).numRowsAffected());
            break;
        }
        // Only the first Columns entry is read, and only for its table name.
        case Kind::CreateTable:
            createTable(text(step.columns.front().table));
            break;
        case Kind::CodeChecks:
            for (const CodeCheck &check : step.checks)
                codeCheck(check);
            break;
        case Kind::Statements:
            for (const Statement &s : step.statements)
                statement(s);
            break;
        case Kind::Recommendations:
            recommendations();
            break;
        // REF_RS 01 is deleted only when no pap_activity row still uses reason 01; otherwise it
        // stays, and each later start tests again.
        case Kind::UnusedReason:
            if (!m_main.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pap_activity WHERE REASON_CODE = '01')")).toBool())
                statement(deleteCode(S, "REF_RS", "01"));
            break;
        // The old combined list is recognised by FAMCC 01 holding the combined text. All FAMCC
        // rows are then deleted, and the code check finds no FAMCC 01 and inserts the new list.
        // Where the old list is absent, the delete matches nothing and the check leaves an
        // existing FAMCC 01 alone.
        case Kind::FamilyCancer:
            statement({"DELETE FROM id_pap WHERE ID_TYPE = 'FAMCC' AND EXISTS "
                       "(SELECT 1 FROM id_pap WHERE ID_TYPE = 'FAMCC' AND ID_CODE = '01' AND ID_DESC = ?)",
                       {"บิดา-มารดา"}, "id_pap FAMCC บิดา-มารดา"});
            codeCheck({P, "FAMCC", "01", kFamilyCancer});
            break;
        case Kind::Indexes:
            // A table whose creation stopped half-way gets the columns the view and the
            // indexes read before they are made, else every start would stop here.
            if (!exists(m_main, QStringLiteral("view"), QStringLiteral("v_all_pt"))) {
                for (const QString &table : db::allPatientsViewTables())
                    if (exists(m_main, QStringLiteral("table"), table))
                        addColumns(m_main, table, db::allPatientsViewColumns());
                m_main.exec(db::allPatientsViewSql());
                noteMain(QStringLiteral("pap.db: สร้าง view v_all_pt"));
            }
            // Indexes of tables this file lacks are skipped; createTable() makes a table's indexes
            // when that table is created later.
            for (const db::Index &index : db::indexes()) {
                if (!exists(m_main, QStringLiteral("table"), index.table))
                    continue;
                createIndex(m_main, index);
            }
            break;
        case Kind::ImageFolder:
            // A folder that cannot be made is a failure line, not an Error: the upgrade goes on,
            // and this step marks no database as changed.
            if (!QFileInfo(m_imageFolder).isDir()) {
                if (QDir().mkpath(m_imageFolder))
                    changes << line(QStringLiteral("สร้าง Folder %1").arg(m_imageFolder));
                else
                    failures << line(QStringLiteral("สร้าง Folder %1 ไม่ได้").arg(m_imageFolder));
            }
            break;
        case Kind::ViaAgesAbove44:
            viaAgesAbove44();
            break;
        case Kind::TargetAges:
            // One-year bands, PAP for ages 30 to 60 and VIA for 30 to 45, each added only when its
            // type and starting age are missing.
            for (int age = 30; age <= 60; ++age)
                targetAge(QStringLiteral("PAP"), age);
            for (int age = 30; age <= 45; ++age)
                targetAge(QStringLiteral("VIA"), age);
            break;
        // The column goes into pop_tran of both files; pop.db, when open, also gets the
        // catalogue's pop_tran indexes.
        case Kind::PopulationColumn:
            addColumns(m_main, step.columns.front());
            if (m_pop) {
                addColumns(*m_pop, step.columns.front());
                // The look-up indexes of the provincial register, too.
                for (const db::Index &index : db::indexes())
                    if (index.table == QLatin1String("pop_tran"))
                        createIndex(*m_pop, index);
            }
            break;
        case Kind::NameSortKeys:
            // pop.db, when open, gets the same key column and index; run() opens a pop.db
            // transaction for this kind.
            nameSortKeys(m_main, text(step.columns.front().table));
            if (m_pop)
                nameSortKeys(*m_pop, text(step.columns.front().table));
            break;
        case Kind::DropIndexes:
            // Indexes are dropped in pap.db only.
            for (const auto &table : step.columns)
                for (const char *index : table.names)
                    dropIndex(text(table.table), text(index));
            break;
        case Kind::Nothing:
            break;
        }
    }

private:
    // Prefixes a report line with the number of the step in progress.
    QString line(const QString &what) const { return QStringLiteral("ขั้นที่ %1: %2").arg(m_step).arg(what); }

    // A change of pap.db.
    void noteMain(const QString &what)
    {
        changes << line(what);
        mainChanged = true;
    }

    // Only an index of the table named: a user's own index of that name on
    // another table stays.
    void dropIndex(const QString &table, const QString &index)
    {
        // The index name and the table name are both compared without regard to case, as SQLite
        // does with identifiers.
        if (!m_main.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE "
                                          "AND tbl_name = ? COLLATE NOCASE)"),
                           {index, table}).toBool())
            return;
        m_main.exec(QStringLiteral("DROP INDEX %1").arg(index)); // a name of ours, never data
        noteMain(QStringLiteral("pap.db: ลบดัชนี %1").arg(index));
    }

    // A statement that affected no rows is not noted, so a step with nothing left to do leaves
    // mainChanged false and causes no backup.
    void changed(const QString &what, int rows)
    {
        if (rows > 0)
            noteMain(QStringLiteral("%1 (%2 แถว)").arg(what).arg(rows));
    }

    // Looks the name up in sqlite_master without regard to case; type is table, index or view.
    static bool exists(Database &db, const QString &type, const QString &name)
    {
        return db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE type = ? AND name = ? COLLATE NOCASE)"),
                         {type, name}).toBool();
    }

    // Adds each missing column on its own; true when one was added.
    bool addColumns(Database &db, const Columns &c)
    {
        QStringList names;
        for (const char *name : c.names)
            names << text(name);
        return addColumns(db, text(c.table), names);
    }

    bool addColumns(Database &db, const QString &table, const QStringList &names)
    {
        // A table or column missing from the catalogue is an Error that stops the upgrade, and so
        // is a table missing from the file. Each column is added under the catalogue's spelling,
        // with its SQL type.
        const db::Table *current = db::findTable(table);
        if (!current)
            throw Error(QStringLiteral("ตาราง %1 ไม่อยู่ในโครงสร้างฐานข้อมูล").arg(table));
        if (!exists(db, QStringLiteral("table"), table))
            throw Error(QStringLiteral("ฐานข้อมูล %1 ไม่มีตาราง %2").arg(QFileInfo(db.path()).fileName(), table));
        // The file's columns are read once and compared without regard to case, so a column
        // present in another case is not added again.
        const QStringList present = db.columnNames(table);
        bool added = false;
        for (const QString &name : names) {
            const db::Column *column = current->column(name);
            if (!column)
                throw Error(QStringLiteral("คอลัมน์ %1.%2 ไม่อยู่ในโครงสร้างฐานข้อมูล").arg(table, name));
            const QString columnName = QString::fromLatin1(column->name);
            if (present.contains(columnName, Qt::CaseInsensitive))
                continue;
            db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, columnName, db::sqlType(column->type)));
            noteChange(db, QStringLiteral("เพิ่มคอลัมน์ %1.%2").arg(table, columnName));
            added = true;
        }
        return added;
    }

    // A missing index, made after the columns it needs.
    void createIndex(Database &db, const db::Index &index)
    {
        // The index's columns are added first, so an index on a table whose creation stopped
        // half-way can still be made.
        if (exists(db, QStringLiteral("index"), index.name))
            return;
        addColumns(db, index.table, db::indexColumns(index));
        db.exec(db::createIndexSql(index));
        noteChange(db, QStringLiteral("สร้างดัชนี %1").arg(index.name));
    }

    // A table's name index on the stored key: the column, the index made
    // again when it still uses the THAI collation, and the keys of every row
    // (rows without one only, so a step cut short is finished by the next run).
    // Many keys are written into the table without the index, made after them.
    void nameSortKeys(Database &db, const QString &table)
    {
        if (!exists(db, QStringLiteral("table"), table))
            return;
        const std::vector<db::Index> all = db::indexes();
        // Takes the catalogue index whose first column is NAME_SORT.
        const db::Index index = *std::find_if(all.begin(), all.end(), [&](const db::Index &i) {
            return i.table == table && db::indexColumns(i).value(0) == QLatin1String("NAME_SORT");
        });
        const QString sql = db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?"),
                                      {index.name})
                                .toString();
        // An index still built with the THAI collation is dropped, and createIndex() below makes
        // it again on the stored key.
        if (sql.contains(QLatin1String("THAI"), Qt::CaseInsensitive)) {
            db.exec(QStringLiteral("DROP INDEX %1").arg(index.name));
            noteChange(db, QStringLiteral("ลบดัชนี %1 (ลำดับชื่อภาษาไทยแบบเดิม)").arg(index.name));
        }
        addColumns(db, table, {QStringLiteral("NAME_SORT")});
        // missingNameSortKeys is given this limit. At or above it, the index is dropped while the
        // keys are written and made again afterwards.
        constexpr qint64 kManyKeys = 20000;
        const qint64 missing = db::missingNameSortKeys(db, table, kManyKeys);
        // With no key missing, only the index is ensured. A drop or an added column above still
        // marks the file as changed, so run() backs it up first.
        if (missing == 0) {
            createIndex(db, index);
            return;
        }
        // Writing the keys can take long, so on a file not yet copied this throws: run() rolls
        // back the column and index changes above, makes the copy and runs the step again.
        backupFirst(db);
        if (missing >= kManyKeys && exists(db, QStringLiteral("index"), index.name))
            db.exec(QStringLiteral("DROP INDEX %1").arg(index.name)); // made again below
        const qint64 filled = db::fillNameSortKeys(db, table);
        noteChange(db, QStringLiteral("เติม %1.NAME_SORT (%2 แถว)").arg(table).arg(filled));
        createIndex(db, index);
    }

    // Before a change that takes long: the file is copied first (the step is
    // undone and run again after the copy) instead of after the whole change.
    void backupFirst(Database &db)
    {
        // Marks the file as changed before anything is written, so that run() sees it needs a
        // copy; once the file is saved, the step simply goes on.
        const bool isMain = &db == &m_main;
        (isMain ? mainChanged : popChanged) = true;
        if (!(isMain ? mainSaved : popSaved))
            throw BackupFirst{};
    }

    // Tells the file by its address: m_main, or otherwise pop.db.
    void noteChange(Database &db, const QString &what)
    {
        changes << line(QStringLiteral("%1: %2").arg(QFileInfo(db.path()).fileName(), what));
        (&db == &m_main ? mainChanged : popChanged) = true;
    }

    // A table already in the file is left as it is; a new one gets the catalogue's current columns
    // and its indexes.
    void createTable(const QString &name)
    {
        if (exists(m_main, QStringLiteral("table"), name))
            return;
        const db::Table *table = db::findTable(name);
        m_main.exec(db::createTableSql(*table));
        db::createIndexesOf(m_main, QString::fromLatin1(table->name));
        noteMain(QStringLiteral("pap.db: สร้างตาราง %1").arg(name));
    }

    bool hasCode(CodeTable table, const QString &type, const QString &code)
    {
        return m_main.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE ID_TYPE = ? AND ID_CODE = ?)").arg(codeTableName(table)),
                             {type, code}).toBool();
    }

    // Each row is inserted only when its own type and code are missing. id_setup rows carry
    // ID_LOCK and id_pap rows carry FULL_DESC; the other member is ignored.
    void insertSeeds(CodeTable table, const std::vector<Seed> &rows)
    {
        for (const Seed &seed : rows) {
            if (hasCode(table, text(seed.type), text(seed.code)))
                continue;
            if (table == S)
                m_main.exec(QStringLiteral("INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC, ID_PARENT, ID_LOCK) VALUES (?, ?, ?, ?, ?)"),
                            {text(seed.type), text(seed.code), text(seed.desc), db::textOrNull(text(seed.parent)),
                             db::textOrNull(text(seed.lock))});
            else
                m_main.exec(QStringLiteral("INSERT INTO id_pap (ID_TYPE, ID_CODE, ID_DESC, ID_PARENT, FULL_DESC) VALUES (?, ?, ?, ?, ?)"),
                            {text(seed.type), text(seed.code), text(seed.desc), db::textOrNull(text(seed.parent)),
                             db::textOrNull(text(seed.fullDesc))});
            noteMain(QStringLiteral("pap.db: เพิ่ม %1 %2 %3").arg(codeTableName(table), text(seed.type), text(seed.code)));
        }
    }

    // The trigger row decides: when the list already has it, nothing is inserted, even if other
    // rows of the list are missing.
    void codeCheck(const CodeCheck &check)
    {
        if (!hasCode(check.table, text(check.type), text(check.code)))
            insertSeeds(check.table, check.rows);
    }

    // Every value is bound as text, and the affected row count decides whether the change is
    // reported.
    void statement(const Statement &s)
    {
        QVariantList values;
        for (const QString &v : s.values)
            values << v;
        changed(QStringLiteral("pap.db: %1").arg(s.what), m_main.exec(s.sql, values).numRowsAffected());
    }

    // A missing RECOM 01 means the list is absent, so it is seeded whole. Otherwise codes 01 to 03
    // get their current descriptions, and rows that are already right are not counted.
    void recommendations()
    {
        if (!hasCode(P, QStringLiteral("RECOM"), QStringLiteral("01"))) {
            insertSeeds(P, kRecommendations);
            return;
        }
        for (int i = 0; i < 3; ++i)
            statement(setText(P, "ID_DESC", "RECOM", kRecommendations[size_t(i)].code, kRecommendations[size_t(i)].desc));
    }

    // VIA bands above 44 go, except a band of 45 exactly as the target ages seed
    // it: deleting it only for the next step to insert it again would change
    // nothing but make every start look like an upgrade.
    void viaAgesAbove44()
    {
        // Builds an IS NULL test for every pap_age column other than the four that targetAge()
        // writes, so only a 45 band exactly as seeded, with all other columns empty, is kept.
        // Example: VIA 45 to 45 with the seeded description stays, while VIA 45 to 49 and VIA 50
        // to 50 are deleted.
        QString untouched;
        for (const db::Column &c : db::findTable(u"pap_age")->columns) {
            const QString name = QString::fromLatin1(c.name);
            if (name != QLatin1String("TR_TYPE") && name != QLatin1String("FROM_AGE") && name != QLatin1String("TO_AGE")
                && name != QLatin1String("AGE_DESC"))
                untouched += QStringLiteral(" AND %1 IS NULL").arg(name);
        }
        changed(QStringLiteral("pap.db: pap_age VIA > 44"),
                m_main.exec(QStringLiteral("DELETE FROM pap_age WHERE TR_TYPE = 'VIA' AND FROM_AGE > 44 AND NOT "
                                           "(FROM_AGE = 45 AND TO_AGE = 45 AND AGE_DESC = ?%1)").arg(untouched),
                            {QStringLiteral("อายุ 45 ปี")}).numRowsAffected());
    }

    // Presence is tested on type and starting age only, so an existing band of another width that
    // starts at this age keeps the band from being seeded.
    void targetAge(const QString &type, int age)
    {
        if (m_main.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pap_age WHERE TR_TYPE = ? AND FROM_AGE = ?)"), {type, age}).toBool())
            return;
        m_main.exec(QStringLiteral("INSERT INTO pap_age (TR_TYPE, FROM_AGE, TO_AGE, AGE_DESC) VALUES (?, ?, ?, ?)"),
                    {type, age, age, QStringLiteral("อายุ %1 ปี").arg(age)});
        noteMain(QStringLiteral("pap.db: เพิ่ม pap_age %1 %2").arg(type).arg(age));
    }

    Database &m_main;
    Database *m_pop;
    QString m_imageFolder;
    int m_step = 0;
};

// The backup sits beside the file: the file name, a dash, the time in yyyyMMdd-HHmmss form, and
// .bak.
QString backupPath(const QString &path, const QDateTime &when)
{
    const QFileInfo info(path);
    return info.dir().filePath(QStringLiteral("%1-%2.bak").arg(info.fileName(), when.toString(QStringLiteral("yyyyMMdd-HHmmss"))));
}

} // namespace

int SchemaUpgrade::stepCount() { return int(steps().size()); }

// clock supplies the time stamped into backup names.
SchemaUpgrade::SchemaUpgrade(db::Database &main, db::Database *pop, QString imageFolder, std::function<QDateTime()> clock)
    : m_main(main), m_pop(pop), m_imageFolder(std::move(imageFolder)), m_clock(std::move(clock))
{
}

UpgradeReport SchemaUpgrade::run()
{
    UpgradeReport report;
    // With backups off, or with no pop.db open, the file counts as already saved, so no copy of it
    // is ever asked for.
    bool mainSaved = !m_backups;
    bool popSaved = !m_backups || !m_pop;
    const auto backup = [&](Database &db) {
        // A backup is never replaced: a second one in the same second takes
        // the next free name.
        const QString target = files::unusedName(backupPath(db.path(), m_clock()));
        try {
            // The copy is made under a temporary name and only then takes the backup's name.
            // QFile::copy does not overwrite an existing file, hence the remove of the partial
            // name first.
            files::writeThroughTemporary(
                target,
                [&](const QString &partial) {
                    QFile::remove(partial);
                    if (!QFile::copy(db.path(), partial))
                        throw Error(QStringLiteral("สำรองฐานข้อมูล %1 ไปที่ %2 ไม่ได้").arg(db.path(), target));
                },
                files::Target::NewName);
        } catch (const files::FileError &e) {
            // A file error becomes an Error, so the step loop below stops the upgrade at this
            // step.
            throw Error(QStringLiteral("สำรองฐานข้อมูล %1 ไม่ได้: %2").arg(db.path(), e.message()));
        }
        report.backups << target;
    };
    for (const Step &step : steps()) {
        try {
            // At most two attempts: the first may end by asking for a backup, and the second runs
            // with that copy made.
            for (int attempt = 0; attempt < 2; ++attempt) {
                Runner runner(m_main, m_pop, m_imageFolder);
                runner.mainSaved = mainSaved;
                runner.popSaved = popSaved;
                std::optional<db::Transaction> popTransaction;
                // A transaction on pop.db is opened only for the kinds that write it.
                if (m_pop && (step.kind == Kind::PopulationColumn || step.kind == Kind::NameSortKeys))
                    popTransaction.emplace(*m_pop);
                db::Transaction transaction(m_main);
                try {
                    // BackupFirst is caught so that the changed flags can still be examined below.
                    runner.apply(step);
                } catch (const Runner::BackupFirst &) {
                    // The changed flag tells which file to copy.
                }
                // A file that this step changed and that is not yet copied must be copied before
                // the change is kept.
                const bool needMain = runner.mainChanged && !mainSaved;
                const bool needPop = runner.popChanged && !popSaved;
                if (needMain || needPop) {
                    // Undo the step, copy the untouched file(s), and do the step again.
                    transaction.rollback();
                    if (popTransaction)
                        popTransaction->rollback();
                    if (needMain) {
                        backup(m_main);
                        mainSaved = true;
                    }
                    if (needPop) {
                        backup(*m_pop);
                        popSaved = true;
                    }
                    continue;
                }
                // pop.db is committed before pap.db, and only the committing attempt's changes and
                // failures reach the report.
                if (popTransaction)
                    popTransaction->commit();
                transaction.commit();
                report.changes << runner.changes;
                report.failures << runner.failures;
                break;
            }
        } catch (const Error &e) {
            // Steps already committed stay as they are; the report carries the failing step's
            // number and message.
            report.completed = false;
            report.failedStep = step.number;
            report.error = QStringLiteral("ปรับปรุงฐานข้อมูลไม่สำเร็จ (ขั้นที่ %1): %2").arg(step.number).arg(e.message());
            return report;
        }
    }
    return report;
}

} // namespace tavek
