/*
 * Fills a database with a small fixed register for the statistics tests. It holds a test province
 * with three facilities, code lists, age bands, a target, population rows, seven smears with
 * readings and findings, smears done elsewhere, referral and follow-up records, VIA visits and
 * colposcopy visits. The register and code tables are emptied first; id_area and id_hospital are
 * not, so their rows are added to whatever is already there. Each table carries edge cases that
 * queries can be checked against by hand: null against empty values, duplicates, unknown codes,
 * and rows just outside the period.
 */
#include "seededregister.h"

#include <QMap>
#include <QStringList>

namespace tavek::test {

namespace {

// QVariantMap keeps its keys sorted, and keys() and values() come out in that same order, so
// columns and bound values line up. For example, {AREA_CODE, CHANGWAT} gives "INSERT INTO id_area
// (AREA_CODE,CHANGWAT) VALUES (?,?)".
void insert(db::Database &db, const QString &table, const QVariantMap &row)
{
    // One "?" placeholder for each column in the map.
    QStringList marks(row.size(), QStringLiteral("?"));
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, row.keys().join(u','), marks.join(u',')), row.values());
}

// A null QVariant typed as QString, so it binds as SQL NULL; the empty strings used elsewhere stay
// empty strings, and the data relies on telling the two apart.
const QVariant kNull = QVariant(QMetaType::fromType<QString>());

} // namespace

void seedRegister(db::Database &db)
{
    for (const char *table : {"id_setup", "id_pap", "pap_age", "pap_tran", "pap_lab", "pap_lab_sub", "pap2_tran", "pop_tran",
                              "pap_activity", "via_tran", "cpl_mas", "cpl_tran", "target_tran"})
        db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));

    // The test province: two districts; T1 in the first, T2 in the second, T3
    // without an area; TX is missing from the facility list.
    insert(db, "id_area", {{"AREA_CODE", "990000"}, {"CHANGWAT", "จังหวัดทดสอบ"}});
    insert(db, "id_area", {{"AREA_CODE", "990100"}, {"CHANGWAT", "จังหวัดทดสอบ"}, {"AMPHOR", "อำเภอหนึ่ง"}});
    insert(db, "id_area", {{"AREA_CODE", "990200"}, {"CHANGWAT", "จังหวัดทดสอบ"}, {"AMPHOR", "อำเภอสอง"}});
    insert(db, "id_hospital", {{"CODE", "T1"}, {"NAME", "หน่วยหนึ่ง"}, {"TITLE", "รพ.สต."}, {"AREA", "990101"}});
    insert(db, "id_hospital", {{"CODE", "T2"}, {"NAME", "หน่วยสอง"}, {"TITLE", "รพ.สต."}, {"AREA", "990201"}});
    // T3 has a NULL area, so it matches no district when grouped by area code.
    insert(db, "id_hospital", {{"CODE", "T3"}, {"NAME", "หน่วยสาม"}, {"TITLE", "รพ.สต."}, {"AREA", kNull}});

    // Code lists: reasons, entitlements, a code X1 only in another list,
    // recorders, categories and adequacy.
    insert(db, "id_setup", {{"ID_TYPE", "PAP_REA"}, {"ID_CODE", "01"}, {"ID_DESC", "มีอาการผิดปกติ"}});
    insert(db, "id_setup", {{"ID_TYPE", "PAP_REA"}, {"ID_CODE", "02"}, {"ID_DESC", "ตรวจติดตาม"}});
    // X1 sits only in NTARGET_R, so smear S6, whose reason is X1, finds no PAP_REA description and
    // carries its own text instead.
    insert(db, "id_setup", {{"ID_TYPE", "NTARGET_R"}, {"ID_CODE", "X1"}, {"ID_DESC", "รายการอื่น"}});
    insert(db, "id_setup", {{"ID_TYPE", "PATENT"}, {"ID_CODE", "02"}, {"ID_DESC", "บัตรทอง"}});
    insert(db, "id_setup", {{"ID_TYPE", "PATENT"}, {"ID_CODE", "03"}, {"ID_DESC", "ข้าราชการ"}});
    // K1 and D1 are named by the follow-up and colposcopy rows below.
    insert(db, "id_setup", {{"ID_TYPE", "KEYIN"}, {"ID_CODE", "K1"}, {"ID_DESC", "ผู้บันทึกหนึ่ง"}});
    insert(db, "id_setup", {{"ID_TYPE", "DOC_CODE"}, {"ID_CODE", "D1"}, {"ID_DESC", "แพทย์หนึ่ง"}});
    insert(db, "id_pap", {{"ID_TYPE", "CATE"}, {"ID_CODE", "100"}, {"ID_DESC", "Negative"}});
    insert(db, "id_pap", {{"ID_TYPE", "CATE"}, {"ID_CODE", "200"}, {"ID_DESC", "Epithelial cell abnormalities"}});
    insert(db, "id_pap", {{"ID_TYPE", "CATE"}, {"ID_CODE", "300"}, {"ID_DESC", "Other malignant neoplasms"}});
    // Only 251 has a CATE_2 description, so the S2 findings 221, 231 and 211 have no matching row.
    insert(db, "id_pap", {{"ID_TYPE", "CATE_2"}, {"ID_CODE", "251"}, {"ID_DESC", "Squamous cell carcinoma"}});
    insert(db, "id_pap", {{"ID_TYPE", "ADEQ"}, {"ID_CODE", "010"}, {"ID_DESC", "Satisfactory"}});
    // There is no ADEQ 020 row, although the S7 reading uses that adequacy code.
    insert(db, "id_pap", {{"ID_TYPE", "ADEQ"}, {"ID_CODE", "030"}, {"ID_DESC", "Unsatisfactory"}});

    // Age bands: 30-34, 35 (without its highest age, entered twice), 36-39, 40-60.
    insert(db, "pap_age", {{"TR_TYPE", "PAP"}, {"FROM_AGE", 30}, {"TO_AGE", 34}, {"AGE_DESC", "30-34 ปี"}});
    // The same open-ended band is inserted twice, so a join on pap_age can count a 35-year-old
    // twice unless it guards against that.
    insert(db, "pap_age", {{"TR_TYPE", "PAP"}, {"FROM_AGE", 35}, {"TO_AGE", kNull}, {"AGE_DESC", "อายุ 35 ปี"}});
    insert(db, "pap_age", {{"TR_TYPE", "PAP"}, {"FROM_AGE", 35}, {"TO_AGE", kNull}, {"AGE_DESC", "อายุ 35 ปี"}});
    insert(db, "pap_age", {{"TR_TYPE", "PAP"}, {"FROM_AGE", 36}, {"TO_AGE", 39}, {"AGE_DESC", "36-39 ปี"}});
    insert(db, "pap_age", {{"TR_TYPE", "PAP"}, {"FROM_AGE", 40}, {"TO_AGE", 60}, {"AGE_DESC", "40-60 ปี"}});
    // A VIA band overlaps the PAP bands at age 39, so PAP queries must filter on TR_TYPE.
    insert(db, "pap_age", {{"TR_TYPE", "VIA"}, {"FROM_AGE", 39}, {"TO_AGE", 39}, {"AGE_DESC", "VIA 39"}});
    insert(db, "target_tran", {{"TG_NO", "G1"}, {"TG_YEAR_TYPE", "B"}, {"TG_YEAR", "2553"}, {"TG_NUM", 20}});

    // The register: W1 40 this year, W2 35, W3 35 and dead, a row without an
    // identity number (32), W5 without a birth year.
    insert(db, "pop_tran", {{"POP_NO", "P1"}, {"ID_NO", "1000000000001"}, {"BIRTH_YEAR", "2513"}, {"LAW_AREA_CODE", "990101"}});
    insert(db, "pop_tran", {{"POP_NO", "P2"}, {"ID_NO", "1000000000002"}, {"BIRTH_YEAR", "2518"}, {"LAW_AREA_CODE", "990201"}});
    // P3 is marked dead and P4 has a NULL identity number, so neither matches a smear by ID_NO.
    insert(db, "pop_tran", {{"POP_NO", "P3"}, {"ID_NO", "1000000000003"}, {"BIRTH_YEAR", "2518"}, {"DEAD_FLAG", "Y"}, {"LAW_AREA_CODE", "990101"}});
    insert(db, "pop_tran", {{"POP_NO", "P4"}, {"ID_NO", kNull}, {"BIRTH_YEAR", "2521"}, {"LAW_AREA_CODE", "990101"}});
    // P5 has a NULL birth year but is the woman of the treatment record A4.
    insert(db, "pop_tran", {{"POP_NO", "P5"}, {"ID_NO", "1000000000005"}, {"BIRTH_YEAR", kNull}, {"LAW_AREA_CODE", "990101"}});

    // nullptr fields become SQL NULL through `text`, while "" fields stay empty strings. For
    // example, S4 has an empty identity number but a NULL reason description is not among its
    // fields.
    struct Smear {
        const char *trNo, *papNo, *idNo;
        int age;
        const char *date, *unit, *reason, *reasonDesc, *patent, *inArea, *perform, *lawArea;
    };
    // S5 is the day after the period.
    const Smear smears[] = {
        {"S1", "0001", "1000000000001", 39, "2010-01-01 00:00:00", "T1", "01", "", "02", "Y", "P1", "990101"},
        {"S2", "0002", "1000000000001", 40, "2010-03-31 00:00:00", "T1", "01", "", "02", "Y", "P1", "990101"},
        {"S3", "0003", "1000000000002", 35, "2010-02-10 00:00:00", "T2", nullptr, "", "", "N", "P1", "500101"},
        {"S4", "0004", "", 35, "2010-02-11 00:00:00", "TX", "", "", nullptr, nullptr, nullptr, nullptr},
        {"S5", "0005", "1000000000002", 35, "2010-04-01 00:00:00", "T1", "01", "", "02", "Y", "P1", "990201"},
        {"S6", "0006", "1000000000009", 50, "2010-03-15 00:00:00", "T3", "X1", "เหตุผลอื่น", "03", "N", "P2", ""},
        {"S7", "0007", "1000000000003", 36, "2010-03-01 00:00:00", "T1", "02", "", "02", "Y", "", "990201"},
    };
    // Only the nullable fields go through this; TR_NO, PAP_NO, AGE, OBTAIN_DATE and HOSPITAL_CODE
    // are bound as given.
    auto text = [](const char *value) { return value ? QVariant(QString::fromUtf8(value)) : kNull; };
    // FIRST_NAME is built from TR_NO so each row has its own name. S1 and S2 are the same woman at
    // ages 39 and 40. S3 has a law area outside the province. S4's unit TX is not in id_hospital.
    // S6's identity number is not in pop_tran.
    for (const Smear &s : smears)
        insert(db, "pap_tran", {{"TR_NO", s.trNo}, {"PAP_NO", s.papNo}, {"ID_NO", text(s.idNo)}, {"AGE", s.age},
                                {"OBTAIN_DATE", s.date}, {"HOSPITAL_CODE", s.unit}, {"CHECKUP_OTHER_CODE", text(s.reason)},
                                {"CHECKUP_OTHER_DESC", text(s.reasonDesc)}, {"PATENT_CODE", text(s.patent)},
                                {"INAREA_HOS", text(s.inArea)}, {"PERFORM_CODE", text(s.perform)},
                                {"LAW_AREA_CODE", text(s.lawArea)}, {"FIRST_NAME", QStringLiteral("หญิง") + s.trNo}});

    struct Reading {
        const char *smear, *adequacy, *c100, *c200, *c300, *posNeg, *reportDate, *screener;
    };
    // S3 and S5 have no reading. S4 is inadequate with every category NULL. S7's screener is an
    // empty string where S4's is NULL.
    const Reading readings[] = {
        {"S1", "010", "Y", nullptr, nullptr, "1", "2010-01-05 00:00:00", "SC1"},
        {"S2", "010", nullptr, "Y", nullptr, "2", "2010-04-02 00:00:00", "SC1"},
        {"S4", "030", nullptr, nullptr, nullptr, nullptr, "2010-02-20 00:00:00", nullptr},
        {"S6", "010", nullptr, nullptr, "Y", "2", "2010-03-20 00:00:00", "SC2"},
        {"S7", "020", "Y", nullptr, nullptr, "1", "2010-03-10 00:00:00", ""},
    };
    // TRAN_NO is made from the smear, e.g. "L-S1", so every reading gets a distinct key.
    for (const Reading &r : readings)
        insert(db, "pap_lab", {{"TR_NO", r.smear}, {"TRAN_NO", QStringLiteral("L-") + r.smear}, {"ADEQUACY", r.adequacy},
                               {"CATE_100", text(r.c100)}, {"CATE_200", text(r.c200)}, {"CATE_300", text(r.c300)},
                               {"POS_NEG", text(r.posNeg)}, {"REPORT_DATE", r.reportDate}, {"SCREENER_CODE", text(r.screener)}});
    struct Finding {
        const char *smear, *type, *code, *selected;
    };
    // S2 has two selected findings and one that is not selected; S4's ADEQ_LIM code 021 has no
    // id_pap row.
    const Finding findings[] = {
        {"S2", "CATE_2", "221", "Y"}, {"S2", "CATE_2", "231", "Y"}, {"S2", "CATE_2", "211", "N"},
        {"S6", "CATE_2", "251", "Y"}, {"S4", "ADEQ_LIM", "021", "Y"},
    };
    // Numbers TRAN_NO F1 to F5 in the order of the array.
    int n = 0;
    for (const Finding &f : findings)
        insert(db, "pap_lab_sub", {{"TRAN_NO", QStringLiteral("F%1").arg(++n)}, {"TR_NO", f.smear}, {"CATE_TYPE", f.type},
                                   {"CATE_SUB", f.code}, {"SELECT_FLAG", f.selected}});

    // Smears elsewhere: E3 the day before the period.
    insert(db, "pap2_tran", {{"TR_NO", "E1"}, {"ID_NO", "1000000000002"}, {"AGE", 35}, {"OBTAIN_DATE", "2010-03-20 00:00:00"},
                             {"RESULT_FLAG", "N"}, {"INAREA_HOS", "Y"}});
    // E2 has a NULL INAREA_HOS, where E1 and E3 have 'Y'.
    insert(db, "pap2_tran", {{"TR_NO", "E2"}, {"ID_NO", "1000000000007"}, {"AGE", 45}, {"OBTAIN_DATE", "2010-01-15 00:00:00"},
                             {"RESULT_FLAG", "A"}, {"INAREA_HOS", kNull}});
    insert(db, "pap2_tran", {{"TR_NO", "E3"}, {"ID_NO", "1000000000008"}, {"AGE", 30}, {"OBTAIN_DATE", "2009-12-31 00:00:00"},
                             {"RESULT_FLAG", "U"}, {"INAREA_HOS", "Y"}});

    // Referral and follow-up: W1 referred twice, a follow-up record without an
    // identity number, a treatment received.
    insert(db, "pap_activity", {{"TR_NO", "A1"}, {"ID_NO", "1000000000001"}, {"FOLLOW_TYPE", "R"}, {"AGE", 40},
                                {"TR_DATE", "2010-02-01 00:00:00"}, {"REFER_DATE", "2010-02-01 00:00:00"},
                                {"HOSPITAL_CODE", "T1"}, {"FU_USER_UPDATE", "K1"}});
    // A2's recorder is NULL and A3's is an empty string, set against A1's K1.
    insert(db, "pap_activity", {{"TR_NO", "A2"}, {"ID_NO", "1000000000001"}, {"FOLLOW_TYPE", "R"}, {"AGE", 40},
                                {"TR_DATE", "2010-02-15 00:00:00"}, {"REFER_DATE", "2010-02-15 00:00:00"},
                                {"HOSPITAL_CODE", "T1"}, {"FU_USER_UPDATE", kNull}});
    // A3 is a follow-up with a NULL identity number and no REFER_DATE.
    insert(db, "pap_activity", {{"TR_NO", "A3"}, {"ID_NO", kNull}, {"FOLLOW_TYPE", "F"}, {"AGE", 41},
                                {"TR_DATE", "2010-03-01 00:00:00"}, {"HOSPITAL_CODE", "T1"}, {"FU_USER_UPDATE", ""}});
    insert(db, "pap_activity", {{"TR_NO", "A4"}, {"ID_NO", "1000000000005"}, {"FOLLOW_TYPE", "T"}, {"AGE", 50},
                                {"TR_DATE", "2010-02-20 00:00:00"}, {"HOSPITAL_CODE", "T2"}, {"FU_USER_UPDATE", "K1"}});

    // VIA: W2 twice with a result 2, two women with a result 1 (one aged 50).
    insert(db, "via_tran", {{"TR_NO", "V1"}, {"ID_NO", "1000000000002"}, {"AGE", 35}, {"VIA_RESULT", "2"}, {"DBT_CANCER", "2"},
                            {"HOSPITAL_CODE", "T2"}, {"TR_DATE", "2010-02-02 00:00:00"}});
    // V2 has no DBT_CANCER, unlike V1 for the same woman.
    insert(db, "via_tran", {{"TR_NO", "V2"}, {"ID_NO", "1000000000002"}, {"AGE", 35}, {"VIA_RESULT", "2"},
                            {"HOSPITAL_CODE", "T2"}, {"TR_DATE", "2010-03-02 00:00:00"}});
    insert(db, "via_tran", {{"TR_NO", "V3"}, {"ID_NO", "1000000000010"}, {"AGE", 44}, {"VIA_RESULT", "1"}, {"DIAG_CODE", "02"},
                            {"HOSPITAL_CODE", "T1"}, {"TR_DATE", "2010-03-03 00:00:00"}});
    insert(db, "via_tran", {{"TR_NO", "V4"}, {"ID_NO", "1000000000011"}, {"AGE", 50}, {"VIA_RESULT", "1"},
                            {"HOSPITAL_CODE", "T1"}, {"TR_DATE", "2010-03-04 00:00:00"}});

    // Colposcopy: one visit by D1 with one chosen procedure, two without a doctor.
    insert(db, "cpl_mas", {{"TR_NO", "C1"}, {"DOCTOR_CODE", "D1"}, {"VISIT_DATE", "2010-02-05 00:00:00"}, {"HOSPITAL_CODE", "T1"}});
    // C2's doctor is NULL and C3's is an empty string, so only C1 counts for D1.
    insert(db, "cpl_mas", {{"TR_NO", "C2"}, {"DOCTOR_CODE", kNull}, {"VISIT_DATE", "2010-02-06 00:00:00"}, {"HOSPITAL_CODE", "T1"}});
    insert(db, "cpl_mas", {{"TR_NO", "C3"}, {"DOCTOR_CODE", ""}, {"VISIT_DATE", "2010-02-07 00:00:00"}, {"HOSPITAL_CODE", "T1"}});
    insert(db, "cpl_tran", {{"TRAN_NO", "CT1"}, {"TR_NO", "C1"}, {"TR_TYPE", "PROC"}, {"TR_NAME", "ตัดชิ้นเนื้อ"}, {"SELECT_FLAG", "Y"}});
    // CT2 is not selected, so only CT1 counts as a procedure done.
    insert(db, "cpl_tran", {{"TRAN_NO", "CT2"}, {"TR_NO", "C1"}, {"TR_TYPE", "PROC"}, {"TR_NAME", "LEEP"}, {"SELECT_FLAG", "N"}});
}

} // namespace tavek::test
