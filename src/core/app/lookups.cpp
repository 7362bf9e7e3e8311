/*
 * Describes every shared look-up list as a LookupDefinition and serves each one as a read-only
 * table model. buildDefinitions fills a static table sorted by Lookup id, and lookupDefinition
 * indexes it directly. statementOf turns a definition and the report year into one parameterized
 * SELECT. It reads the code tables, the area list, the local facilities or the age bands.
 * LookupModel::reload runs that statement and copies every row and column name. For facility lists
 * it also appends a computed name_cw column. Columns are found by case-insensitive name. Lookups
 * return an empty QVariant or -1 when a row or column is missing.
 */
#include "core/app/lookups.h"

#include "core/db/database.h"

#include <QSqlRecord>

#include <algorithm>

namespace tavek {

namespace {

using Source = LookupDefinition::Source;
using L = Lookup;

// Defaults are stored order, no position description and no parent or lock filter.
LookupDefinition setup(L id, const char *name, QStringList types, CodeOrder order = CodeOrder::Stored,
                       bool posDesc = false, QString parent = {}, QString lock = {})
{
    return {id, name, Source::Codes, CodeTable::Setup, std::move(types), std::move(parent), std::move(lock), order, posDesc};
}

// pap lists read id_pap with exactly one type and never add a position description.
LookupDefinition pap(L id, const char *name, QString type, CodeOrder order = CodeOrder::Stored)
{
    return {id, name, Source::Codes, CodeTable::Pap, {std::move(type)}, {}, {}, order, false};
}

LookupDefinition other(L id, const char *name, Source source, QString type = {})
{
    // An empty type gives no types. The age-band lists carry PAP or VIA as their single type,
    // which statementOf binds as TR_TYPE.
    return {id, name, source, CodeTable::Setup, type.isEmpty() ? QStringList{} : QStringList{type}, {}, {}, CodeOrder::Stored, false};
}

std::vector<LookupDefinition> buildDefinitions()
{
    using O = CodeOrder;
    std::vector<LookupDefinition> d{
        setup(L::qIdTitle, "qIdTitle", {"TITLE"}),
        setup(L::qIDPerform, "qIDPerform", {"PER_CODE"}, O::Stored, true),
        setup(L::qidPerPos, "qidPerPos", {"PER_POS"}, O::Desc),
        setup(L::qidLab, "qidLab", {"LAB_CODE"}, O::Desc, true, {}, "1"),
        setup(L::qidcyto, "qidcyto", {"LAB_CODE"}, O::Desc, true, {}, "2"),
        setup(L::qidpatho, "qidpatho", {"LAB_CODE"}, O::Desc, true, {}, "3"),
        setup(L::qidkeyin, "qidkeyin", {"KEYIN"}),
        setup(L::qIDDOCtor, "qIDDOCtor", {"DOC_CODE"}, O::Stored, true),
        setup(L::qidclinic, "qidclinic", {"Clinic"}, O::Desc),
        setup(L::qIdLablocal, "qIdLablocal", {"CELL"}),
        setup(L::qidpap_reason, "qidpap_reason", {"PAP_REA"}, O::Desc),
        setup(L::qidMethod, "qidMethod", {"METHOD"}, O::Code),
        setup(L::qidpatent, "qidpatent", {"PATENT"}, O::Desc),
        setup(L::qidrefer_reason, "qidrefer_reason", {"REF_RS"}, O::Code),
        setup(L::qidtreat_fu, "qidtreat_fu", {"TREAT_FU"}, O::Desc, false, "1"),
        setup(L::qidtreat2, "qidtreat2", {"TREAT_FU"}, O::Desc, false, "2"),
        setup(L::qidfu, "qidfu", {"TREAT_FU"}, O::Desc),
        setup(L::qidresult, "qidresult", {"RESULT"}, O::Desc),
        setup(L::qidresult_grade, "qidresult_grade", {"RES_GRADE"}, O::Desc),
        setup(L::qidmorpho, "qidmorpho", {"MORPHO"}, O::Desc),
        setup(L::qidicd, "qidicd", {"ICD"}, O::Desc),
        setup(L::qidicdall, "qidicdall", {"ICD", "ICDV"}, O::Code),
        setup(L::qidicdv, "qidicdv", {"ICDV"}, O::Code),
        setup(L::qidntarget_reason, "qidntarget_reason", {"NTARGET_R"}, O::Stored, true),
        setup(L::qidproblem_area, "qidproblem_area", {"PROBLEM_A"}, O::Stored, true),
        setup(L::qidgravity, "qidgravity", {"GRAVID"}),
        setup(L::qidcontra, "qidcontra", {"CONTRA"}),
        setup(L::qidcolimpression, "qidcolimpression", {"COL_IMP_B"}, O::Desc),
        setup(L::qidcolhis, "qidcolhis", {"COL_HIS_B"}, O::Desc),

        pap(L::qIdSpecimen, "qIdSpecimen", "SPECIMEN"),
        pap(L::qIdTreat, "qIdTreat", "TREAT", O::Code),
        pap(L::qidctrlch, "qidctrlch", "CTRL_CH"),
        pap(L::QIDAdeq, "QIDAdeq", "ADEQ"),
        pap(L::qidPres, "qidPres", "ADEQ_PRE"),
        pap(L::qidreject, "qidreject", "ADEQ_REJ"),
        pap(L::qidlimit, "qidlimit", "ADEQ_LIM"),
        pap(L::qidcate, "qidcate", "CATE"),
        pap(L::qidcate100, "qidcate100", "CATE_2"),
        pap(L::qidrecom, "qidrecom", "RECOM", O::CriteriaDescThenCode),
        pap(L::qidposneg, "qidposneg", "PAP_RES"),
        pap(L::qidvia_status, "qidvia_status", "VIA_STATUS"),
        pap(L::qidvia, "qidvia", "VIA_RESULT"),
        pap(L::qidvia_sum, "qidvia_sum", "VIA_SUM", O::Code),
        pap(L::qidviatreat, "qidviatreat", "VIA_TREAT"),
        pap(L::qidViaProblem, "qidViaProblem", "VIA_P"),
        pap(L::qidpapofvia, "qidpapofvia", "PAP_OF_VIA", O::Code),
        pap(L::qidrisk, "qidrisk", "RISK_V", O::Code),
        pap(L::qidlesion, "qidlesion", "LESION"),
        pap(L::qidpv, "qidpv", "PV_RESULT"),
        pap(L::qidscj, "qidscj", "SCJ_SEEN"),
        pap(L::qiddbtcancer, "qiddbtcancer", "DBT_CANCER"),
        pap(L::qidcryo, "qidcryo", "CRYO_STATE"),
        pap(L::qidrefer_a, "qidrefer_a", "REFER_A"),
        pap(L::qidrefer_b, "qidrefer_b", "REFER_B"),
        pap(L::qidcol_adeq, "qidcol_adeq", "COL_ADEQ"),
        pap(L::qidcol_imp, "qidcol_imp", "COL_IMP"),
        pap(L::qidcol_color, "qidcol_color", "COL_COLR"),
        pap(L::qidcol_vess, "qidcol_vess", "COL_VESS"),
        pap(L::qidcol_iodine, "qidcol_iodine", "COL_IOD"),
        pap(L::qidcol_surface, "qidcol_surface", "COL_SURF"),
        pap(L::qidcol_lesion, "qidcol_lesion", "COL_LESN"),
        pap(L::qidcol_margin, "qidcol_margin", "COL_MARGN"),
        pap(L::qidcol_score, "qidcol_score", "COL_SCORE"),
        pap(L::qidcol_recom, "qidcol_recom", "COL_RECOM"),
        pap(L::qidcol_treat, "qidcol_treat", "COL_TREAT"),
        pap(L::qiddisease_s, "qiddisease_s", "DISEASE_S"),
        pap(L::qidrisk_s, "qidrisk_s", "RISK_S"),
        pap(L::qidfamcc, "qidfamcc", "FAMCC"),
        pap(L::qidfamcc_s, "qidfamcc_s", "FAMCC_S"),
        pap(L::qidpathocomment, "qidpathocomment", "PATHO"),

        other(L::qIdArea, "qIdArea", Source::Area),
        other(L::qIdhoslocal, "qIdhoslocal", Source::HospitalLocal),
        other(L::qIdPerformlocal, "qIdPerformlocal", Source::PerformLocal),
        other(L::qage, "qage", Source::AgeBands, "PAP"),
        other(L::qagevia, "qagevia", Source::AgeBands, "VIA"),
    };
    // lookupDefinition indexes this vector by id. It finds the right entry only when the ids run
    // from 0 to the count minus one with no gap or repeat.
    std::sort(d.begin(), d.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
    return d;
}

// The statement and its values of a definition; all SQL text is fixed here.
QString statementOf(const LookupDefinition &d, int reportYear, QVariantList &values)
{
    const QString hospitals = QStringLiteral(
        "SELECT h.*, CASE WHEN h.AREA <> '' THEN (SELECT a.CHANGWAT FROM id_area a WHERE a.AREA_CODE = h.AREA LIMIT 1) END AS area_cw"
        " FROM id_hospital_local h");
    switch (d.source) {
    case Source::Area:
        return QStringLiteral("SELECT * FROM id_area ORDER BY AREA_CODE");
    case Source::HospitalLocal:
        return hospitals + QStringLiteral(" ORDER BY h.NAME COLLATE THAI");
    case Source::PerformLocal:
        return hospitals + QStringLiteral(
            " WHERE EXISTS (SELECT 1 FROM id_hospital o WHERE o.CODE = h.CODE AND o.ORG_PERFORM = 'Y')"
            " ORDER BY h.NAME COLLATE THAI");
    case Source::AgeBands:
        // Values are bound in placeholder order: the year for cal_year, then the type for TR_TYPE.
        // Example: year 2567 and FROM_AGE 30 give cal_year 2537.
        values << reportYear << d.types.value(0);
        return QStringLiteral("SELECT *, CAST(? - FROM_AGE AS INTEGER) AS cal_year FROM pap_age WHERE TR_TYPE = ? ORDER BY FROM_AGE");
    case Source::Codes:
        break;
    }
    QString sql = QStringLiteral("SELECT c.*");
    // pos_desc is the description of the PER_POS row whose code equals the item's ID_PARENT.
    if (d.posDesc)
        sql += QStringLiteral(", (SELECT p.ID_DESC FROM id_setup p WHERE p.ID_TYPE = 'PER_POS' AND p.ID_CODE = c.ID_PARENT LIMIT 1) AS pos_desc");
    sql += QStringLiteral(" FROM ") + codeTableName(d.table) + QStringLiteral(" c WHERE c.ID_TYPE IN (");
    // One placeholder per type; for example, ICD and ICDV give IN (?, ?), with both values bound
    // in that order.
    for (int i = 0; i < d.types.size(); ++i) {
        sql += i ? QStringLiteral(", ?") : QStringLiteral("?");
        values << d.types[i];
    }
    sql += u')';
    // The parent and lock filters follow the types, so values stays in the same order as the
    // placeholders.
    if (!d.parent.isEmpty()) {
        sql += QStringLiteral(" AND c.ID_PARENT = ?");
        values << d.parent;
    }
    if (!d.lock.isEmpty()) {
        sql += QStringLiteral(" AND c.ID_LOCK = ?");
        values << d.lock;
    }
    // prefix "c." matches the alias given to the code table above.
    return sql + orderByOf(d.order, QStringLiteral("c."));
}

} // namespace

QString codeTableName(CodeTable table) { return table == CodeTable::Setup ? QStringLiteral("id_setup") : QStringLiteral("id_pap"); }

QString orderByOf(CodeOrder order, const QString &prefix)
{
    switch (order) {
    // Every order ends in rowid, so rows with equal keys keep a fixed order across reloads.
    case CodeOrder::Stored: return QStringLiteral(" ORDER BY %1rowid").arg(prefix);
    case CodeOrder::Desc: return QStringLiteral(" ORDER BY %1ID_DESC COLLATE THAI, %1rowid").arg(prefix);
    case CodeOrder::Code: return QStringLiteral(" ORDER BY %1ID_CODE, %1rowid").arg(prefix);
    // Highest ID_CRITERIA first, then by code within each criteria value.
    case CodeOrder::CriteriaDescThenCode: return QStringLiteral(" ORDER BY %1ID_CRITERIA DESC, %1ID_CODE, %1rowid").arg(prefix);
    }
    // Reached only for a value outside the enum; the empty string leaves the statement unordered.
    return {};
}

const std::vector<LookupDefinition> &lookupDefinitions()
{
    // Built once on first call; C++ runs a function-local static initializer only once, even
    // across threads.
    static const std::vector<LookupDefinition> definitions = buildDefinitions();
    return definitions;
}

bool LookupDefinition::shows(CodeTable codeTable, const QString &listType) const
{
    if (source != Source::Codes)
        return false;
    if (table == codeTable && types.contains(listType))
        return true;
    // A PER_POS edit also affects lists with posDesc, since their pos_desc column is read from
    // PER_POS rows.
    return posDesc && codeTable == CodeTable::Setup && listType == QLatin1String("PER_POS");
}

// at() throws std::out_of_range for an id beyond the table instead of reading past it.
const LookupDefinition &lookupDefinition(Lookup id) { return lookupDefinitions().at(static_cast<size_t>(id)); }

LookupModel::LookupModel(db::Database &db, const LookupDefinition &definition, QObject *parent)
    : QAbstractTableModel(parent), m_db(db), m_definition(definition)
{
}

void LookupModel::reload()
{
    QVariantList values;
    // statementOf appends the bound values in placeholder order while it builds the text.
    const QString sql = statementOf(m_definition, m_reportYear, values);
    QSqlQuery q = m_db.exec(sql, values);
    QStringList columns;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i);
    const bool hospital = m_definition.source == Source::HospitalLocal || m_definition.source == Source::PerformLocal;
    // name_cw is appended after the query's own columns, so its index equals the record's field
    // count.
    if (hospital)
        columns << QStringLiteral("name_cw");
    std::vector<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int i = 0; i < record.count(); ++i)
            row << q.value(i);
        if (hospital) {
            const QString cw = q.value(QStringLiteral("area_cw")).toString();
            // Example: TITLE A, NAME B and area_cw C give "A B" followed by the province marker
            // and C.
            QString name = q.value(QStringLiteral("TITLE")).toString() + u' ' + q.value(QStringLiteral("NAME")).toString();
            if (!cw.isEmpty())
                name += QStringLiteral(" จ.") + cw;
            row << name;
        }
        rows.push_back(std::move(row));
    }
    // The new rows are built before beginResetModel. Views therefore see either the old rows or
    // the new ones, and a query that throws leaves the old rows in place.
    beginResetModel();
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    endResetModel();
}

// A flat table: a valid parent has no child rows or columns.
int LookupModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int LookupModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant LookupModel::data(const QModelIndex &index, int role) const
{
    // Out-of-range indexes return an invalid QVariant instead of reading past the vectors.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    // Only display and edit roles carry data; every other role gets an empty QVariant.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return m_rows[size_t(index.row())].value(index.column());
}

QVariant LookupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Query column names serve as horizontal headers; everything else goes to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

int LookupModel::columnOf(const QString &name) const
{
    // Case-insensitive, so "id_code" finds ID_CODE.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant LookupModel::value(int row, const QString &column) const
{
    const int c = columnOf(column);
    // A row or column that is not found gives an invalid QVariant.
    if (row < 0 || row >= rowCount() || c < 0)
        return {};
    return m_rows[size_t(row)].value(c);
}

int LookupModel::find(const QString &column, const QString &text) const
{
    const int c = columnOf(column);
    if (c < 0)
        return -1;
    // A linear scan comparing strings; the first match wins, so a repeated value returns the
    // earliest row in the list's order.
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].value(c).toString() == text)
            return int(r);
    return -1;
}

QString LookupModel::descOf(const QString &code) const
{
    // A missing code makes find return -1, which value rejects, so descOf gives an empty string.
    return value(find(QStringLiteral("ID_CODE"), code), QStringLiteral("ID_DESC")).toString();
}

} // namespace tavek
