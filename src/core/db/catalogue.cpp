/*
 * Describes the database in code: each table with its columns' types and text widths, one patient
 * view, the named indexes, and a rule that adds a plain index on every link column of the record
 * tables. Lookups by table or column name ignore case. maxLength gives a text column's declared
 * width, and sqlType maps a column type to an SQLite type. indexes() merges the named indexes with
 * the generated ones. All of it is constant data built once; the returned pointers and references
 * point into it and stay valid while the program runs.
 */
#include "core/db/catalogue.h"

namespace tavek::db {

namespace {

using T = ColumnType;

// Codes of the code lists: a code made for a new list row (unit code, "-", four
// digits, "-", nine-character stamp) is kept whole, so the code columns of the
// two code tables take it (a unit code of up to 10 characters gives 25).
constexpr int kListCodeWidth = 30;

// Each table lists its name, the database file it belongs to, and its columns in order as name,
// type and width. Only Text widths are read, through maxLength; numbers, dates and memos carry 0.
// Table::column returns the first case-insensitive match, so column names must differ in more than
// case within a table. Any table here that has TR_NO, TRAN_NO, POP_NO or ID_NO gets a generated
// index on it unless it is pap_init or a named index already covers it. pop_tran alone belongs to
// DbFile::MainAndPopulation.
const std::vector<Table> kTables = {
    {"pap_init", DbFile::Main, {
        {"ORG_CODE", T::Text, 6}, {"ORG_NAME", T::Text, 80}, {"ORG_TITLE", T::Text, 50},
        {"AREA_CODE", T::Text, 8}, {"ORG_PERFORM", T::Text, 1}, {"ORG_LAB", T::Text, 1},
        {"ORG_CW", T::Text, 1}, {"ORG_VIA", T::Text, 1}, {"MACHINE_NO", T::Text, 1},
        {"MACHINE_KEY", T::Text, 20}, {"ACTIVITY_NO", T::Text, 10}, {"PAP_NO", T::Text, 10},
        {"PAP2_NO", T::Text, 10}, {"COLPO_NO", T::Text, 10}, {"POP_NO", T::Text, 10},
        {"CYTO_NO", T::Text, 10}, {"EXPORT_NO", T::Text, 10}, {"SET_CODE", T::Text, 10},
        {"UPGRADE_POP", T::Text, 80}, {"TARGET_YEAR_FROM", T::Number, 0},
        {"TARGET_YEAR_TO", T::Number, 0}, {"PAP_SIZE", T::Number, 0}
    }},
    {"id_setup", DbFile::Main, {
        {"ID_TYPE", T::Text, 10}, {"ID_CODE", T::Text, kListCodeWidth}, {"ID_DESC", T::Text, 100},
        {"ID_PARENT", T::Text, kListCodeWidth}, {"ID_OTHER_DESC", T::Text, 100}, {"ID_LOCK", T::Text, 1},
        {"ID_NO", T::Text, 20}, {"TEMPLATE", T::Memo, 0}
    }},
    {"id_pap", DbFile::Main, {
        {"ID_TYPE", T::Text, 10}, {"ID_CODE", T::Text, kListCodeWidth}, {"ID_DESC", T::Text, 100},
        {"ID_PARENT", T::Text, kListCodeWidth}, {"FULL_DESC", T::Text, 100}, {"ID_CRITERIA", T::Text, 10}
    }},
    {"id_area", DbFile::Main, {
        {"AREA_CODE", T::Text, 10}, {"CHANGWAT", T::Text, 50}, {"AMPHOR", T::Text, 50},
        {"TUMBON", T::Text, 50}, {"TITLE", T::Text, 50}, {"STATUS", T::Text, 10}
    }},
    {"id_hospital", DbFile::Main, {
        {"CODE", T::Text, 10}, {"NAME", T::Text, 80}, {"TITLE", T::Text, 50},
        {"MINIS", T::Text, 4}, {"DEP", T::Text, 4}, {"HTYPE", T::Text, 4},
        {"SPECIFIC", T::Text, 4}, {"BED", T::Number, 0}, {"AREA", T::Text, 10},
        {"STATUS", T::Text, 4}, {"SELECT_FLAG", T::Text, 1}, {"ORG_PERFORM", T::Text, 1},
        {"ORG_LAB", T::Text, 1}, {"ORG_CW", T::Text, 1}, {"ORG_AMP", T::Text, 1},
        {"ORG_CUP", T::Text, 1}, {"ORG_VIA", T::Text, 1}
    }},
    {"id_hospital_local", DbFile::Main, {
        {"CODE", T::Text, 10}, {"NAME", T::Text, 80}, {"TITLE", T::Text, 50},
        {"AREA", T::Text, 10}
    }},
    {"pap_age", DbFile::Main, {
        {"TR_TYPE", T::Text, 10}, {"FROM_AGE", T::Number, 0}, {"TO_AGE", T::Number, 0},
        {"AGE_DESC", T::Text, 20}, {"MCOUNT", T::Number, 0}, {"NUM_1", T::Integer, 0},
        {"NUM_2", T::Integer, 0}, {"NUM_3", T::Integer, 0}, {"NUM_4", T::Integer, 0},
        {"NUM_5", T::Integer, 0}, {"NUM_6", T::Integer, 0}, {"NUM_7", T::Integer, 0},
        {"NUM_8", T::Integer, 0}, {"NUM_9", T::Integer, 0}, {"NUM_10", T::Integer, 0},
        {"NUM_11", T::Integer, 0}, {"NUM_12", T::Integer, 0}, {"PERC_1", T::Number, 0},
        {"PERC_2", T::Number, 0}, {"PERC_3", T::Number, 0}, {"PERC_4", T::Number, 0},
        {"PERC_5", T::Number, 0}, {"PERC_6", T::Number, 0}, {"PERC_7", T::Number, 0},
        {"PERC_8", T::Number, 0}, {"PERC_9", T::Number, 0}, {"PERC_10", T::Number, 0},
        {"PERC_11", T::Number, 0}, {"PERC_12", T::Number, 0}, {"NUM_ALL", T::Integer, 0}
    }},
    {"target_tran", DbFile::Main, {
        {"TG_NO", T::Text, 30}, {"TG_YEAR_TYPE", T::Text, 30}, {"TG_YEAR", T::Text, 4},
        {"TG_NUM", T::Number, 0}, {"TG_NUM_VIA", T::Number, 0}
    }},
    {"via_coverage", DbFile::Main, {
        {"ORDER_NO", T::Number, 0}, {"ITEM", T::Text, 80}, {"CNT", T::Number, 0},
        {"COVERA", T::Number, 0}
    }},
    {"export_tran", DbFile::Main, {
        {"EXPORT_NO", T::Text, 30}, {"EXPORT_DATE", T::DateTime, 0}, {"FILE_EXPORT", T::Text, 50},
        {"TR_NO", T::Text, 30}, {"TRAN_NO", T::Text, 30}, {"HOSPITAL_CODE", T::Text, 10},
        {"HOSPITAL_NAME", T::Text, 100}, {"ID_NO", T::Text, 20}, {"FULL_NAME", T::Text, 100},
        {"FULL_ADDR", T::Text, 100}, {"FULL_LAW_ADDR", T::Text, 100},
        {"BIRTH_STRING", T::Text, 20}, {"AGE_DESC", T::Text, 10}, {"TR_DATE", T::DateTime, 0},
        {"TR_DETAIL", T::Text, 200}, {"TR_DETAIL2", T::Text, 200}, {"OTHER_TR_NO", T::Text, 10},
        {"OTHER_HOSPITAL_NAME", T::Text, 100}, {"TR_DOC_NO", T::Text, 10},
        {"OTHER_TR_DATE", T::DateTime, 0}
    }},
    {"pap_tran", DbFile::Main, {
        {"TR_NO", T::Text, 30}, {"PAP_NO", T::Text, 10}, {"HOSPITAL_CODE", T::Text, 10},
        {"OBTAIN_DATE", T::DateTime, 0}, {"LAST_UPDATE", T::DateTime, 0}, {"POP_NO", T::Text, 21},
        {"FIRST_NAME", T::Text, 40}, {"LAST_NAME", T::Text, 40}, {"HN_NO", T::Text, 20},
        {"ID_NO", T::Text, 21}, {"BIRTH_DATE", T::DateTime, 0}, {"AGE", T::Number, 0},
        {"ADDRESS", T::Text, 60}, {"MOO_NO", T::Text, 2}, {"AREA_CODE", T::Text, 8},
        {"TEL_NO", T::Text, 30}, {"PREV_PAP", T::Text, 1}, {"PREV_PAP_NO", T::Text, 50},
        {"PREV_RESULT", T::Text, 250}, {"PERFORM_POS", T::Text, 1}, {"PERFORM_NAME", T::Text, 40},
        {"INAREA_HOS", T::Text, 10}, {"POP_HOSPITAL_INPUT", T::Text, 10},
        {"PAP_HOS_NO", T::Text, 20}, {"TITLE_NAME", T::Text, 20}, {"DOC_CONFIRM", T::Text, 1},
        {"TITLE_CODE", T::Text, 2}, {"PERFORM_POS_OTHER", T::Text, 50},
        {"CHECKUP_SCR", T::Text, 1}, {"CHECKUP_OTHER", T::Text, 50}, {"CLINICAL_DX", T::Memo, 0},
        {"PARA_1", T::Text, 2}, {"PARA_2", T::Text, 2}, {"PARA_3", T::Text, 2},
        {"PARA_4", T::Text, 2}, {"LAST_CHILD_YR", T::Text, 3}, {"LMP", T::DateTime, 0},
        {"PERTINEN_HIS", T::Memo, 0}, {"CLINICAL_FINDING", T::Memo, 0},
        {"PREV_PAP_DATE", T::DateTime, 0}, {"PREV_PAP_CODE", T::Text, 2},
        {"CREATE_DATE", T::DateTime, 0}, {"PERFORM_CODE", T::Text, 10},
        {"HOSPITAL_NAME", T::Text, 100}, {"CHECKUP_OTHER_CODE", T::Text, 10},
        {"CHECKUP_OTHER_DESC", T::Text, 100}, {"EXPORT_DATE", T::DateTime, 0},
        {"SELECT_FLAG", T::Text, 1}, {"HOS_AREA", T::Text, 10}, {"BIRTH_DAY", T::Text, 2},
        {"BIRTH_MONTH", T::Text, 2}, {"BIRTH_YEAR", T::Text, 4}, {"BIRTH_STRING", T::Text, 20},
        {"LMP_CODE", T::Text, 1}, {"LMP_YEAR", T::Integer, 0}, {"LAW_ADDRESS", T::Text, 100},
        {"LAW_MOO_NO", T::Text, 2}, {"LAW_AREA_CODE", T::Text, 8}, {"VIA_FLAG", T::Text, 1},
        {"VIA_DATE", T::DateTime, 0}, {"LAB_SHORT", T::Text, 50}, {"MACHINE_KEY", T::Text, 20},
        {"MANUAL_NO", T::Text, 30}, {"LAB_HOSPITAL_NAME", T::Text, 100},
        {"ID_NO_VALID", T::Text, 1}, {"TARGET_FLAG", T::Text, 1},
        {"TARGET_BUDGET_FLAG", T::Text, 1}, {"PERFORM_ID_NO", T::Text, 20},
        {"EXPORT_HOS_CODE", T::Text, 10}, {"EXPORT_HOS_NAME", T::Text, 100},
        {"FILE_EXPORT", T::Text, 30}, {"USER_UPDATE", T::Text, 20}, {"USER_ID_NO", T::Text, 20},
        {"USER_UPDATE_NAME", T::Text, 80}, {"VIA_DAY", T::Text, 2}, {"VIA_MONTH", T::Text, 2},
        {"VIA_YEAR", T::Text, 4}, {"VIA_STRING", T::Text, 20}, {"VIA_TREAT", T::Text, 10},
        {"VIA_TREAT_NAME", T::Text, 80}, {"PAP_IMPORT_DATE", T::DateTime, 0},
        {"PATENT_CODE", T::Text, 10}, {"PATENT_NAME", T::Text, 80}, {"METHOD_CODE", T::Text, 10},
        {"METHOD_NAME", T::Text, 80}, {"FIRST_PAP", T::Text, 1}, {"UNIT_NAME", T::Text, 50},
        {"VIA_TR_NO", T::Text, 30}, {"VERSION", T::Text, 20},
        // The key of the Thai name order, kept by the program (db::thaiSortKey).
        {"NAME_SORT", T::Text, 1000}
    }},
    {"pap_tr", DbFile::Main, {
        {"TRAN_NO", T::Text, 30}, {"TR_NO", T::Text, 30}, {"TR_CODE", T::Text, 10},
        {"TR_TYPE", T::Text, 10}, {"TR_NOTE", T::Text, 200}, {"SELECT_FLAG", T::Text, 1},
        {"TR_DETAIL", T::Text, 50}, {"FU_DATE", T::DateTime, 0}, {"MORPHO", T::Text, 10},
        {"MORPHO_NAME", T::Text, 80}, {"RESULT_GRADE", T::Text, 10},
        {"RESULT_GRADE_NAME", T::Text, 50}
    }},
    {"pap2_tran", DbFile::Main, {
        {"TR_NO", T::Text, 30}, {"HOSPITAL_CODE", T::Text, 10}, {"OBTAIN_DATE", T::DateTime, 0},
        {"LAST_UPDATE", T::DateTime, 0}, {"FIRST_NAME", T::Text, 100}, {"LAST_NAME", T::Text, 100},
        {"ID_NO", T::Text, 21}, {"BIRTH_DATE", T::DateTime, 0}, {"AGE", T::Number, 0},
        {"ADDRESS", T::Text, 100}, {"MOO_NO", T::Text, 20}, {"AREA_CODE", T::Text, 8},
        {"TEL_NO", T::Text, 30}, {"TITLE_NAME", T::Text, 50}, {"TITLE_CODE", T::Text, 20},
        {"CREATE_DATE", T::DateTime, 0}, {"HOSPITAL_NAME", T::Text, 100},
        {"BIRTH_DAY", T::Text, 2}, {"BIRTH_MONTH", T::Text, 2}, {"BIRTH_YEAR", T::Text, 4},
        {"BIRTH_STRING", T::Text, 20}, {"LAW_ADDRESS", T::Text, 100}, {"LAW_MOO_NO", T::Text, 20},
        {"ID_NO_VALID", T::Text, 1}, {"ID_NO_FLAG", T::Text, 1}, {"RESULT_FLAG", T::Text, 1},
        {"RESULT_TEXT", T::Text, 100}, {"LAW_AREA_CODE", T::Text, 8}, {"INAREA_HOS", T::Text, 10},
        {"FIRST_PAP", T::Text, 1}, {"PATENT_CODE", T::Text, 10}, {"PATENT_NAME", T::Text, 80}
    }},
    {"pap_lab", DbFile::Main, {
        {"TR_NO", T::Text, 30}, {"HOSPITAL_LAB_CODE", T::Text, 10},
        {"RECEIVE_DATE", T::DateTime, 0}, {"REPORT_DATE", T::DateTime, 0},
        {"CREATE_DATE", T::DateTime, 0}, {"LAST_UPDATE", T::DateTime, 0},
        {"ADEQUACY", T::Text, 10}, {"ADEQUACY_PRESENCE", T::Text, 10},
        {"ADEQUACY_LIMIT", T::Text, 10}, {"ADEQUACY_REJECT", T::Text, 10}, {"CATE", T::Text, 10},
        {"CATE_DESC", T::Text, 250}, {"RECOMMEND", T::Text, 10}, {"RECOMMEND_DESC", T::Text, 200},
        {"COMMENT_DESC", T::Text, 250}, {"SCREENER_CODE", T::Text, 10},
        {"SCREENER_NAME", T::Text, 80}, {"CYTO_CODE", T::Text, 10}, {"CYTO_NAME", T::Text, 80},
        {"PATHO_CODE", T::Text, 10}, {"PATHO_NAME", T::Text, 80}, {"CATE_100", T::Text, 20},
        {"HOSPITAL_LAB_NAME", T::Text, 100}, {"CATE_200", T::Text, 1}, {"CATE_220", T::Text, 1},
        {"CYTO_NO", T::Text, 10}, {"TRAN_NO", T::Text, 30}, {"EXPORT_DATE", T::DateTime, 0},
        {"SELECT_FLAG", T::Text, 1}, {"SCREENER_POS_CODE", T::Text, 10},
        {"SCREENER_POS_NAME", T::Text, 50}, {"CYTO_POS_CODE", T::Text, 10},
        {"CYTO_POS_NAME", T::Text, 50}, {"PATHO_POS_CODE", T::Text, 10},
        {"PATHO_POS_NAME", T::Text, 50}, {"MACHINE_KEY", T::Text, 20}, {"PAP_ID_NO", T::Text, 20},
        {"PAP_TITLE_CODE", T::Text, 2}, {"PAP_TITLE_NAME", T::Text, 20},
        {"PAP_FIRST_NAME", T::Text, 40}, {"PAP_LAST_NAME", T::Text, 40},
        {"HOSPITAL_PERFORM_CODE", T::Text, 10}, {"HOSPITAL_PERFORM_NAME", T::Text, 100},
        {"SCREENER_ID_NO", T::Text, 20}, {"CYTO_ID_NO", T::Text, 20}, {"PATHO_ID_NO", T::Text, 20},
        {"LAB_MANUAL_NO", T::Text, 30}, {"CATE_300", T::Text, 1}, {"LAB_USER_UPDATE", T::Text, 20},
        {"LAB_USER_ID_NO", T::Text, 20}, {"LAB_USER_UPDATE_NAME", T::Text, 80},
        {"LAB_EXPORT_HOS_CODE", T::Text, 10}, {"LAB_EXPORT_HOS_NAME", T::Text, 100},
        {"LAB_FILE_EXPORT", T::Text, 30}, {"POS_NEG", T::Text, 5},
        {"LAB_IMPORT_DATE", T::DateTime, 0}, {"PAP_OBTAIN_DATE", T::DateTime, 0},
        {"RESULT_TEXT", T::Text, 200}, {"VERSION", T::Text, 20}
    }},
    {"pap_lab_sub", DbFile::Main, {
        {"TRAN_NO", T::Text, 30}, {"TR_NO", T::Text, 30}, {"CATE_SUB", T::Text, 10},
        {"CATE_TYPE", T::Text, 10}, {"SELECT_FLAG", T::Text, 1}, {"CATE_OTHER", T::Text, 250},
        {"TR_PARENT", T::Text, 10}
    }},
    {"pap_activity", DbFile::Main, {
        {"TR_NO", T::Text, 30}, {"HOSPITAL_CODE", T::Text, 10}, {"HOSPITAL_NAME", T::Text, 80},
        {"TR_DATE", T::DateTime, 0}, {"ICD_CODE", T::Text, 10}, {"ICD_NAME", T::Text, 100},
        {"TR_NOTE", T::Text, 250}, {"FIRST_NAME", T::Text, 50}, {"LAST_NAME", T::Text, 50},
        {"TITLE_CODE", T::Text, 10}, {"TITLE_NAME", T::Text, 50}, {"ID_NO", T::Text, 20},
        {"RESULT_CODE", T::Text, 10}, {"RESULT_CODE_NAME", T::Text, 80}, {"HN_NO", T::Text, 10},
        {"BIRTH_DATE", T::DateTime, 0}, {"AGE", T::Integer, 0}, {"CREATE_DATE", T::DateTime, 0},
        {"LAST_UPDATE", T::DateTime, 0}, {"BIRTH_DAY", T::Text, 2}, {"BIRTH_MONTH", T::Text, 2},
        {"BIRTH_YEAR", T::Text, 4}, {"BIRTH_STRING", T::Text, 20},
        {"FU_HOSPITAL_CODE", T::Text, 10}, {"FU_HOSPITAL_NAME", T::Text, 80},
        {"HOS_FLAG", T::Text, 1}, {"SELECT_FLAG", T::Text, 1}, {"EXPORT_DATE", T::DateTime, 0},
        {"MACHINE_KEY", T::Text, 20}, {"FU_USER_UPDATE", T::Text, 20},
        {"FU_USER_ID_NO", T::Text, 20}, {"FU_USER_UPDATE_NAME", T::Text, 80},
        {"PATENT_CODE", T::Text, 20}, {"PATENT_NAME", T::Text, 50}, {"REFER_DATE", T::DateTime, 0},
        {"REASON_CODE", T::Text, 20}, {"REASON_NAME", T::Text, 80},
        {"EXPORT_HOS_CODE", T::Text, 10}, {"EXPORT_HOS_NAME", T::Text, 100},
        {"FILE_EXPORT", T::Text, 30}, {"FOLLOW_TYPE", T::Text, 1},
        {"REFER_HOSPITAL_CODE", T::Text, 10}, {"REFER_HOSPITAL_NAME", T::Text, 100},
        {"FU_UNIT_NAME", T::Text, 50}, {"FU_IMPORT_DATE", T::DateTime, 0},
        {"CLOSE_VISIT", T::Text, 1},
        // The referral ("R" record) a received record took up, kept by the
        // program so that a referral is taken once; not in the exchange files.
        {"REFER_TR_NO", T::Text, 30}
    }},
    {"refer_tran", DbFile::Main, {
        {"TR_NO", T::Text, 30}, {"HOSPITAL_CODE", T::Text, 10}, {"HOSPITAL_NAME", T::Text, 80},
        {"TR_DATE", T::DateTime, 0}, {"HN_NO", T::Text, 10}, {"FIRST_NAME", T::Text, 50},
        {"LAST_NAME", T::Text, 50}, {"TITLE_CODE", T::Text, 5}, {"TITLE_NAME", T::Text, 50},
        {"ID_NO", T::Text, 20}, {"BIRTH_DATE", T::DateTime, 0}, {"CREATE_DATE", T::DateTime, 0},
        {"LAST_UPDATE", T::DateTime, 0}, {"REFER_TO_HOS", T::Text, 10},
        {"REFER_TO_HOS_NAME", T::Text, 80}, {"REASON_CODE", T::Text, 10},
        {"REASON_NAME", T::Text, 50}, {"TR_NOTE", T::Text, 100}, {"BIRTH_DAY", T::Text, 2},
        {"BIRTH_MONTH", T::Text, 2}, {"BIRTH_YEAR", T::Text, 4}, {"BIRTH_STRING", T::Text, 20},
        {"AGE", T::Integer, 0}, {"PATENT_CODE", T::Text, 5}, {"PATENT_NAME", T::Text, 50},
        {"SELECT_FLAG", T::Text, 1}, {"EXPORT_DATE", T::DateTime, 0}, {"MACHINE_KEY", T::Text, 20}
    }},
    {"pop_tran", DbFile::MainAndPopulation, {
        {"POP_NO", T::Text, 30}, {"HOSPITAL_CODE", T::Text, 10}, {"ID_NO", T::Text, 21},
        {"FIRST_NAME", T::Text, 40}, {"LAST_NAME", T::Text, 40}, {"BIRTH_DATE", T::DateTime, 0},
        {"BIRTH_DAY", T::Text, 2}, {"BIRTH_MONTH", T::Text, 2}, {"BIRTH_YEAR", T::Text, 4},
        {"BIRTH_STRING", T::Text, 20}, {"ADDRESS", T::Text, 100}, {"MOO_NO", T::Text, 2},
        {"AREA_CODE", T::Text, 8}, {"TEL_NO", T::Text, 30}, {"TITLE_NAME", T::Text, 20},
        {"TITLE_CODE", T::Text, 3}, {"LAW_ADDRESS", T::Text, 100}, {"LAW_MOO_NO", T::Text, 2},
        {"LAW_AREA_CODE", T::Text, 8}, {"CREATE_DATE", T::DateTime, 0},
        {"LAST_UPDATE", T::DateTime, 0}, {"AGE", T::Integer, 0}, {"EXPORT_DATE", T::DateTime, 0},
        {"SELECT_FLAG", T::Text, 1}, {"MACHINE_KEY", T::Text, 20}, {"OLD_TITLE", T::Text, 3},
        {"PATENT_CODE", T::Text, 10}, {"DEAD_DAY", T::Text, 2}, {"DEAD_MONTH", T::Text, 2},
        {"DEAD_YEAR", T::Text, 4}, {"INFO_ADDED", T::Text, 200}, {"DEAD_FLAG", T::Text, 1},
        {"EXIT_FLAG", T::Text, 1},
        // The key of the Thai name order, kept by the program (db::thaiSortKey).
        {"NAME_SORT", T::Text, 1000}
    }},
    {"via_tran", DbFile::Main, {
        {"TR_NO", T::Text, 30}, {"HOSPITAL_CODE", T::Text, 10}, {"TR_DATE", T::DateTime, 0},
        {"LAST_UPDATE", T::DateTime, 0}, {"FIRST_NAME", T::Text, 50}, {"LAST_NAME", T::Text, 50},
        {"TITLE_NAME", T::Text, 20}, {"TITLE_CODE", T::Text, 2}, {"ID_NO", T::Text, 20},
        {"BIRTH_DATE", T::DateTime, 0}, {"AGE", T::Integer, 0}, {"ADDRESS", T::Text, 60},
        {"MOO_NO", T::Text, 2}, {"AREA_CODE", T::Text, 8}, {"TEL_NO", T::Text, 30},
        {"PV_RESULT", T::Text, 1}, {"DBT_CANCER", T::Text, 1}, {"SCJ_SEEN", T::Text, 1},
        {"PAP_DATE", T::DateTime, 0}, {"PAP_TR_NO", T::Text, 30}, {"VIA_NO", T::Text, 20},
        {"VIA_STATUS", T::Text, 20}, {"VIA_RESULT", T::Text, 1}, {"CRYO_STATE", T::Text, 1},
        {"CRYO_DATE", T::DateTime, 0}, {"PERFORM_POS", T::Text, 1}, {"PERFORM_NAME", T::Text, 50},
        {"PERFORM_POS_OTHER", T::Text, 50}, {"HOSPITAL_NAME", T::Text, 100},
        {"REMARK", T::Text, 200}, {"VIA_SUM", T::Text, 20}, {"REFER_TO_HOS", T::Text, 10},
        {"REFER_TO_HOS_NAME", T::Text, 100}, {"REFER_REASON_A", T::Text, 2},
        {"REFER_OTH_GYN", T::Text, 100}, {"REFER_REASON_B", T::Text, 2},
        {"REFER_OTH_NON_GYN", T::Text, 100}, {"PAP_REPORT_DATE", T::DateTime, 0},
        {"PAP_OF_VIA", T::Text, 2}, {"CREATE_DATE", T::DateTime, 0}, {"PERFORM_CODE", T::Text, 10},
        {"DIAG_DATE", T::DateTime, 0}, {"DIAG_CODE", T::Text, 10}, {"DIAG_NAME", T::Text, 200},
        {"DIAG_HOS", T::Text, 10}, {"DIAG_HOS_NAME", T::Text, 100}, {"IMG_L_SCJ", T::Number, 0},
        {"IMG_H_SCJ", T::Number, 0}, {"IMG_T_SCJ", T::Number, 0}, {"IMG_W_SCJ", T::Number, 0},
        {"IMG_L_WHITE", T::Number, 0}, {"IMG_H_WHITE", T::Number, 0},
        {"IMG_T_WHITE", T::Number, 0}, {"IMG_W_WHITE", T::Number, 0}, {"IMG_L_HOLE", T::Number, 0},
        {"IMG_H_HOLE", T::Number, 0}, {"IMG_T_HOLE", T::Number, 0}, {"IMG_W_HOLE", T::Number, 0},
        {"IMG_L_CANCER", T::Number, 0}, {"IMG_H_CANCER", T::Number, 0},
        {"IMG_T_CANCER", T::Number, 0}, {"IMG_W_CANCER", T::Number, 0},
        {"SELECT_FLAG", T::Text, 1}, {"EXPORT_DATE", T::DateTime, 0}, {"BIRTH_DAY", T::Text, 2},
        {"BIRTH_MONTH", T::Text, 2}, {"BIRTH_YEAR", T::Text, 4}, {"BIRTH_STRING", T::Text, 20},
        {"MACHINE_KEY", T::Text, 20}, {"NEXT_APPOINT_DATE", T::DateTime, 0},
        {"EXPORT_HOS_CODE", T::Text, 10}, {"EXPORT_HOS_NAME", T::Text, 100},
        {"FILE_EXPORT", T::Text, 30}, {"LAW_ADDRESS", T::Text, 100}, {"LAW_MOO_NO", T::Text, 2},
        {"LAW_AREA_CODE", T::Text, 8}, {"PATENT_CODE", T::Text, 10}, {"PATENT_NAME", T::Text, 80},
        {"ID_NO_VALID", T::Text, 1}, {"TARGET_FLAG", T::Text, 1},
        {"TARGET_BUDGET_FLAG", T::Text, 1}, {"HN_NO", T::Text, 20}, {"PREV_VIA", T::Text, 1},
        {"PREV_VIA_NO", T::Text, 50}, {"PREV_VIA_RESULT", T::Text, 250},
        {"PREV_VIA_DATE", T::DateTime, 0}, {"HOS_AREA", T::Text, 10},
        {"PERFIRM_ID_NO", T::Text, 20}, {"USER_UPDATE", T::Text, 20}, {"USER_ID_NO", T::Text, 20},
        {"USER_UPDATE_NAME", T::Text, 80}, {"PAP_DAY", T::Text, 2}, {"PAP_MONTH", T::Text, 2},
        {"PAP_YEAR", T::Text, 4}, {"PAP_STRING", T::Text, 20}, {"UNIT_NAME", T::Text, 50},
        {"INAREA_HOS", T::Text, 1}, {"PAP_RESULT_FLAG", T::Text, 1}, {"LESION_SIZE", T::Text, 1},
        {"PAP_RESULT_CODE", T::Text, 30}, {"PAP_RESULT_NAME", T::Text, 80},
        {"VIA_MEMO", T::Text, 200}, {"IMG1", T::Text, 80}, {"IMG2", T::Text, 80},
        {"IMG3", T::Text, 80}, {"IMG4", T::Text, 80}, {"APPOINT_CRYO_DATE", T::DateTime, 0},
        {"HOSPITAL_CRYO", T::Text, 10}, {"HOSPITAL_CRYO_NAME", T::Text, 100},
        {"CRYO_PERFORM_CODE", T::Text, 10}, {"CRYO_PERFORM_NAME", T::Text, 50},
        {"VERSION", T::Text, 20}, {"PAP_CONT_FLAG", T::Text, 1}, {"VIA_SUM_2", T::Text, 20},
        {"VIA_SUM_2_NAME", T::Text, 80}, {"VIA_SUM_3", T::Text, 20},
        {"VIA_SUM_3_NAME", T::Text, 80}, {"RISK_CODE", T::Text, 20}, {"RISK_NAME", T::Text, 80},
        {"REFER_TO_HOS_DATE", T::DateTime, 0}, {"VIA_STATUS_NAME", T::Text, 80},
        {"VIA_SUM_NAME", T::Text, 80}
    }},
    {"via_tr", DbFile::Main, {
        {"TRAN_NO", T::Text, 30}, {"TR_NO", T::Text, 30}, {"TR_TYPE", T::Text, 10},
        {"TR_CODE", T::Text, 30}, {"TR_NAME", T::Text, 80}, {"SELECT_FLAG", T::Text, 1}
    }},
    {"cpl_mas", DbFile::Main, {
        {"TR_NO", T::Text, 30}, {"HOSPITAL_CODE", T::Text, 10}, {"HOSPITAL_NAME", T::Text, 80},
        {"VISIT_DATE", T::DateTime, 0}, {"HN_NO", T::Text, 10}, {"TITLE_CODE", T::Text, 10},
        {"TITLE_NAME", T::Text, 50}, {"FIRST_NAME", T::Text, 50}, {"LAST_NAME", T::Text, 50},
        {"ID_NO", T::Text, 20}, {"AGE", T::Number, 0}, {"BIRTH_DAY", T::Text, 2},
        {"BIRTH_MONTH", T::Text, 2}, {"BIRTH_YEAR", T::Text, 4}, {"BIRTH_STRING", T::Text, 20},
        {"SELECT_FLAG", T::Text, 1}, {"EXPORT_DATE", T::DateTime, 0},
        {"CREATE_DATE", T::DateTime, 0}, {"LAST_UPDATE", T::DateTime, 0},
        {"DOCTOR_CODE", T::Text, 20}, {"DOCTOR_NAME", T::Text, 80},
        {"REFER_HOSPITAL_CODE", T::Text, 10}, {"REFER_HOSPITAL_NAME", T::Text, 100},
        {"REFER_BY_DOCTOR", T::Text, 20}, {"REFER_BY_DOCTOR_NAME", T::Text, 80},
        {"ICD_CODE", T::Text, 10}, {"ICD_NAME", T::Text, 100}, {"PROBLEM_AREA", T::Text, 10},
        {"PROBLEM_AREA_NAME", T::Text, 80}, {"UNIT_NAME", T::Text, 50},
        {"AGE_MONTH", T::Number, 0}, {"AGE_DAY", T::Number, 0}, {"LMP_DATE", T::DateTime, 0},
        {"LMP_CODE", T::Text, 1}, {"LMP_YEAR", T::Number, 0}, {"LAST_CHILD", T::Number, 0},
        {"GRAVIDITY", T::Text, 10}, {"GRAVIDITY_NAME", T::Text, 80},
        {"GRAVIDITY_TIME", T::Number, 0}, {"CONTRA", T::Text, 10}, {"CONTRA_NAME", T::Text, 80},
        {"OTHER_STD", T::Text, 80}, {"SEX_PART", T::Number, 0}, {"SEX_FIRST_AGE", T::Number, 0},
        {"RISK_NOTE", T::Text, 200}, {"PROC_IMP", T::Memo, 0}, {"PROC_PATHO", T::Text, 10},
        {"PROC_PATHO_NAME", T::Text, 80}, {"HIS_FIND", T::Text, 250}, {"RECOM_CODE", T::Text, 10},
        {"RECOM_NAME", T::Text, 80}, {"TREAT_PLAN", T::Text, 250}, {"TREAT", T::Text, 10},
        {"TREAT_NAME", T::Text, 80}, {"MEDIC", T::Text, 250}, {"TREAT_NOTE", T::Text, 250},
        {"COL_ADEQ", T::Text, 10}, {"COL_ADEQ_NAME", T::Text, 80}, {"COL_IMP", T::Text, 10},
        {"COL_IMP_NAME", T::Text, 80}, {"COL_COLOR", T::Text, 10}, {"COL_COLOR_NAME", T::Text, 80},
        {"COL_VESSEL", T::Text, 10}, {"COL_VESSEL_NAME", T::Text, 80}, {"COL_IODINE", T::Text, 10},
        {"COL_IODINE_NAME", T::Text, 80}, {"COL_SURFACE", T::Text, 10},
        {"COL_SURFACE_NAME", T::Text, 80}, {"COL_LESION", T::Text, 10},
        {"COL_LESION_NAME", T::Text, 80}, {"COL_NOTE", T::Text, 250}, {"ID_NO_VALID", T::Text, 1},
        {"DOCTOR_ID_NO", T::Text, 20}, {"COL_MARGIN", T::Text, 10},
        {"COL_MARGIN_NAME", T::Text, 80}, {"COL_SCORE", T::Number, 0},
        {"COL_SCORE_NAME", T::Text, 80}, {"LMP", T::DateTime, 0}, {"PREGNANT_FLAG", T::Text, 1},
        {"CYTO_FLAG", T::Text, 1}, {"CATE", T::Text, 10}, {"CATE_100", T::Text, 20},
        {"CATE_200", T::Text, 1}, {"CATE_220", T::Text, 1}, {"CATE_300", T::Text, 1},
        {"POS_NEG", T::Text, 5}, {"RESULT_TEXT", T::Text, 200}, {"FILE_EXPORT", T::Text, 30},
        {"EXPORT_HOS_CODE", T::Text, 10}, {"EXPORT_HOS_NAME", T::Text, 100}
    }},
    {"cpl_tran", DbFile::Main, {
        {"TRAN_NO", T::Text, 30}, {"TR_NO", T::Text, 30}, {"TR_CODE", T::Text, 10},
        {"TR_TYPE", T::Text, 10}, {"TR_NOTE", T::Text, 80}, {"TR_NAME", T::Text, 80},
        {"TR_SUB", T::Text, 10}, {"TR_SUB_NAME", T::Text, 80}, {"SELECT_FLAG", T::Text, 1},
        {"TR_PARENT", T::Text, 10}
    }},
};

// The patient view is found by findTable and allPatientsView, but it is not in tables(). The index
// rule never visits it, and it has none of the link columns.
const Table kAllPatientsView = {"v_all_pt", DbFile::Main, {
    {"FIRST_NAME", T::Text, 40}, {"LAST_NAME", T::Text, 40}, {"ID_NO", T::Text, 21},
    {"TITLE_CODE", T::Text, 2}, {"TITLE_NAME", T::Text, 20}, {"BIRTH_STRING", T::Text, 20},
    {"BIRTH_DAY", T::Text, 2}, {"BIRTH_MONTH", T::Text, 2}, {"BIRTH_YEAR", T::Text, 4}
}};

// Each index is a name, a table and the indexed column list as one text, with several columns
// separated by ", ". indexes() compares that text with a single link column exactly. So idx_pap_tr
// (pap_tr, "TR_NO") replaces the generated index on that column. A list that only begins with a
// link column, such as idx_pap_tran_id_obtain ("ID_NO, OBTAIN_DATE"), does not, and pap_tran still
// gets ix_pap_tran_id_no.
const std::vector<Index> kNamedIndexes = {
    {"idx_pap_tran_first", "pap_tran", "FIRST_NAME"},
    // Population look-ups: name prefixes, the list in Thai name order, areas.
    {"idx_pop_tran_first", "pop_tran", "FIRST_NAME"},
    {"idx_pop_tran_last", "pop_tran", "LAST_NAME"},
    // Thai name order through the stored key (db::thaiSortKey): no collation
    // of ours in the schema, so any SQLite tool can check and write the file.
    {"idx_pop_tran_name", "pop_tran", "NAME_SORT"},
    {"idx_pop_tran_law_area", "pop_tran", "LAW_AREA_CODE"},
    // A last-name prefix's smears read from the index alone in the Pap
    // look-up's order of numbers (their keys sorted without the table).
    {"idx_pap_tran_last_order", "pap_tran", "LAST_NAME, TR_NO, MANUAL_NO"},
    // The Pap and cytology look-ups in Thai name order, ties by smear number.
    {"idx_pap_tran_name", "pap_tran", "NAME_SORT, TR_NO"},
    {"idx_pap_tr", "pap_tr", "TR_NO"},
    {"idx_pap_tr_type", "pap_tr", "TR_TYPE"},
    {"idx_pap_lab_perform", "pap_lab", "HOSPITAL_PERFORM_CODE"},
    {"idx_pap_lab_report", "pap_lab", "REPORT_DATE"},
    {"idx_pap_lab_sub_tr", "pap_lab_sub", "TR_NO"},
    {"idx_pap_lab_sub_type", "pap_lab_sub", "CATE_TYPE"},
    {"idx_pap_lab_sub_sub", "pap_lab_sub", "CATE_SUB"},
    {"idx_pap_lab_sub_select", "pap_lab_sub", "SELECT_FLAG"},
    // A woman's readings by her number (the history an export gathers).
    {"idx_pap_lab_id", "pap_lab", "PAP_ID_NO"},
    // The export page's list of what is not yet sent, in its order: a range of
    // the index however few rows of a large register are left.
    {"idx_pap_tran_unsent", "pap_tran", "EXPORT_DATE, TR_NO"},
    {"idx_pap_lab_unsent", "pap_lab", "EXPORT_DATE, CREATE_DATE, TR_NO"},
    // The export log: each new number is probed, each file's rows are listed.
    {"idx_export_tran_no", "export_tran", "EXPORT_NO"},
    {"idx_export_tran_file", "export_tran", "FILE_EXPORT"},
    // Lists in date order and date ranges: the receiving list, smears of a period.
    {"idx_pap_activity_date", "pap_activity", "TR_DATE"},
    {"idx_pap_tran_obtain", "pap_tran", "OBTAIN_DATE"},
    // The answer that names a referral (a referral taken once; the failsafe list).
    {"idx_pap_activity_refer_tr", "pap_activity", "REFER_TR_NO"},
    // The record look-ups: number and name prefixes as index ranges, and
    // the default orders read from an index (the first screen at once).
    {"idx_pap_tran_pap_no", "pap_tran", "PAP_NO"},
    {"idx_pap_lab_cyto_no", "pap_lab", "CYTO_NO"},
    {"idx_pap_lab_order", "pap_lab", "TRAN_NO, CATE_100, TR_NO"},
    {"idx_pap2_tran_first", "pap2_tran", "FIRST_NAME"},
    {"idx_pap2_tran_last", "pap2_tran", "LAST_NAME"},
    {"idx_pap2_tran_obtain", "pap2_tran", "OBTAIN_DATE"},
    {"idx_via_tran_date", "via_tran", "TR_DATE"},
    {"idx_via_tran_via_no", "via_tran", "VIA_NO"},
    {"idx_via_tran_first", "via_tran", "FIRST_NAME"},
    {"idx_via_tran_last", "via_tran", "LAST_NAME"},
    {"idx_cpl_mas_first", "cpl_mas", "FIRST_NAME"},
    {"idx_cpl_mas_last", "cpl_mas", "LAST_NAME"},
    {"idx_cpl_mas_visit", "cpl_mas", "VISIT_DATE"},
    // The failsafe list reads each kind of item oldest first in its date's order.
    {"idx_pap_activity_refer_date", "pap_activity", "REFER_DATE"},
    // The recall list in walking order: village, then name.
    {"idx_pop_tran_walk", "pop_tran", "LAW_AREA_CODE, LAW_MOO_NO, NAME_SORT"},
    // Programme coverage: the women of the register read in the order it
    // counts them (area, unit, birth year) from the index alone, and each
    // woman's first screening of a period as one probe per kind of screening.
    {"idx_pop_tran_coverage", "pop_tran", "LAW_AREA_CODE, HOSPITAL_CODE, BIRTH_YEAR, DEAD_FLAG, EXIT_FLAG, ID_NO"},
    {"idx_pap_tran_id_obtain", "pap_tran", "ID_NO, OBTAIN_DATE"},
    {"idx_pap2_tran_id_obtain", "pap2_tran", "ID_NO, OBTAIN_DATE"},
    {"idx_via_tran_id_date", "via_tran", "ID_NO, TR_DATE"},
    // The unit of a record, looked up by the district reports for every row.
    {"idx_id_hospital_code", "id_hospital", "CODE"},
    // Code and area names looked up for every listed row.
    {"idx_id_area_code", "id_area", "AREA_CODE"},
    {"idx_id_pap_code", "id_pap", "ID_TYPE, ID_CODE"},
    {"idx_id_setup_code", "id_setup", "ID_TYPE, ID_CODE"},
    // The statistics of a year's smears read from the indexes alone: the
    // smears of a date range with the columns the reports count by, and a
    // smear's reading with its result flags.
    {"idx_pap_tran_year", "pap_tran", "OBTAIN_DATE, AGE, ID_NO, TR_NO, HOSPITAL_CODE, INAREA_HOS"},
    {"idx_pap_lab_reading", "pap_lab", "TR_NO, TRAN_NO, ADEQUACY, CATE_100, CATE_200, CATE_220, CATE_300, POS_NEG, REPORT_DATE"},
    // The register's women by birth year (their age in a year), alive or not,
    // and their district: the coverage tables' denominators from the index alone.
    {"idx_pop_tran_birth", "pop_tran", "BIRTH_YEAR, DEAD_FLAG, LAW_AREA_CODE"},
};

// Columns that link records; each gets a plain index in every record table.
const char *const kLinkColumns[] = {"TR_NO", "TRAN_NO", "POP_NO", "ID_NO"};

// Tables whose link-named columns are not record links (pap_init holds counters).
bool isRecordTable(const Table &t) { return QLatin1StringView(t.name) != "pap_init"; }

} // namespace

// A linear search of the columns in declared order, comparing case-insensitively, so "tr_no" finds
// TR_NO. It returns the first match, or nullptr when no column has that name.
const Column *Table::column(QStringView columnName) const
{
    for (const Column &c : columns)
        if (columnName.compare(QLatin1StringView(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// The table list, without the patient view.
const std::vector<Table> &tables() { return kTables; }

const Table &allPatientsView() { return kAllPatientsView; }

// Searches the tables first and the view last, each by case-insensitive name. "PAP_LAB" finds
// pap_lab; a name matching neither gives nullptr.
const Table *findTable(QStringView name)
{
    for (const Table &t : kTables)
        if (name.compare(QLatin1StringView(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    if (name.compare(QLatin1StringView(kAllPatientsView.name), Qt::CaseInsensitive) == 0)
        return &kAllPatientsView;
    return nullptr;
}

// Returns 0 for an unknown table, an unknown column, or any column that is not Text (Memo
// included). For example, ("pap_lab", "CATE_DESC") gives 250 and ("pap_tran", "AGE") gives 0.
int maxLength(QStringView table, QStringView column)
{
    const Table *t = findTable(table);
    const Column *c = t ? t->column(column) : nullptr;
    return c && c->type == ColumnType::Text ? c->width : 0;
}

// Number maps to REAL and Integer to INTEGER; text, dates and memos are stored as TEXT. The switch
// names every enumerator and has no default, so compilers that check switches warn when a new type
// is left out.
QString sqlType(ColumnType type)
{
    switch (type) {
    case ColumnType::Number:
        return QStringLiteral("REAL");
    case ColumnType::Integer:
        return QStringLiteral("INTEGER");
    case ColumnType::Text:
    case ColumnType::DateTime: // 'yyyy-MM-dd HH:mm:ss'
    case ColumnType::Memo:
        break;
    }
    // Reached by Text, DateTime and Memo through their break.
    return QStringLiteral("TEXT");
}

// Starts from a copy of the named indexes, then visits each record table and each link column in
// kLinkColumns order. A link column the table has gets "ix_<table>_<column in lower case>" unless
// the list already holds an index on exactly that table and column. The named indexes come first
// in declared order, the generated ones after in table order.
std::vector<Index> indexes()
{
    std::vector<Index> result = kNamedIndexes;
    // A linear check over the growing result. It matches the table and column texts exactly, so
    // only a single-column entry whose column text equals the link name counts. "TR_NO, TRAN_NO"
    // does not cover TR_NO.
    auto covered = [&result](const QString &table, const QString &column) {
        for (const Index &i : result)
            if (i.table == table && i.column == column)
                return true;
        return false;
    };
    for (const Table &t : kTables) {
        // pap_init holds counters. It has a POP_NO column, and skipping it keeps
        // ix_pap_init_pop_no from being made.
        if (!isRecordTable(t))
            continue;
        for (const char *link : kLinkColumns) {
            const QString table = QString::fromLatin1(t.name);
            const QString column = QString::fromLatin1(link);
            // The column check ignores case, while the index name uses the table name as written
            // and the column in lower case. pap_lab, for example, gets ix_pap_lab_tr_no and
            // ix_pap_lab_tran_no. pap_lab_sub gets only ix_pap_lab_sub_tran_no, since
            // idx_pap_lab_sub_tr covers TR_NO.
            if (t.column(column) && !covered(table, column))
                result.push_back({QStringLiteral("ix_%1_%2").arg(table, column.toLower()), table, column});
        }
    }
    // Returned by value, so each call builds the list again from the constant data.
    return result;
}

} // namespace tavek::db
