#pragma once
// The shared look-up lists: one model per code list (rows of id_setup or id_pap
// of one list type), the area and facility lists and the age bands. Every window
// binds its choices to these models; a change of a list reloads the models
// showing it.

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace tavek::db {
class Database;
}

namespace tavek {

// Which code table a list lives in.
enum class CodeTable { Setup, Pap };

// "id_setup" or "id_pap".
QString codeTableName(CodeTable table);

// Orders the code lists are shown in.
enum class CodeOrder { Stored, Desc, Code, CriteriaDescThenCode };

// The look-up lists held by the data module.
enum class Lookup {
    // id_setup
    qIdTitle, qIDPerform, qidPerPos, qidLab, qidcyto, qidpatho, qidkeyin, qIDDOCtor,
    qidclinic, qIdLablocal, qidpap_reason, qidMethod, qidpatent, qidrefer_reason,
    qidtreat_fu, qidtreat2, qidfu, qidresult, qidresult_grade, qidmorpho, qidicd,
    qidicdall, qidicdv, qidntarget_reason, qidproblem_area, qidgravity, qidcontra,
    qidcolimpression, qidcolhis,
    // id_pap
    qIdSpecimen, qIdTreat, qidctrlch, QIDAdeq, qidPres, qidreject, qidlimit, qidcate,
    qidcate100, qidrecom, qidposneg, qidvia_status, qidvia, qidvia_sum, qidviatreat,
    qidViaProblem, qidpapofvia, qidrisk, qidlesion, qidpv, qidscj, qiddbtcancer, qidcryo,
    qidrefer_a, qidrefer_b, qidcol_adeq, qidcol_imp, qidcol_color, qidcol_vess,
    qidcol_iodine, qidcol_surface, qidcol_lesion, qidcol_margin, qidcol_score,
    qidcol_recom, qidcol_treat, qiddisease_s, qidrisk_s, qidfamcc, qidfamcc_s,
    qidpathocomment,
    // other tables
    qIdArea, qIdhoslocal, qIdPerformlocal, qage, qagevia,
};
inline constexpr int kLookupCount = static_cast<int>(Lookup::qagevia) + 1;

// What a look-up list is drawn from.
struct LookupDefinition {
    Lookup id;
    const char *name;
    enum class Source { Codes, Area, HospitalLocal, PerformLocal, AgeBands } source;
    CodeTable table = CodeTable::Setup;  // Codes only
    QStringList types;                   // Codes: ID_TYPE values; AgeBands: TR_TYPE
    QString parent;                      // Codes: only rows of this ID_PARENT when set
    QString lock;                        // Codes: only rows of this ID_LOCK when set
    CodeOrder order = CodeOrder::Stored;
    bool posDesc = false;                // adds pos_desc, the ID_DESC of the PER_POS row of ID_PARENT

    // True when the list shows rows of this code list: its own rows, or for a list
    // with pos_desc, the position names of PER_POS.
    bool shows(CodeTable codeTable, const QString &listType) const;
};

const LookupDefinition &lookupDefinition(Lookup id);
// The ORDER BY clause of a code-list order; prefix is the table alias with its dot.
QString orderByOf(CodeOrder order, const QString &prefix = {});
const std::vector<LookupDefinition> &lookupDefinitions();

// The rows of one look-up list, held in memory (lists are small; the area list
// has some 8,000 rows). Columns are the table's columns plus computed ones.
class LookupModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    LookupModel(db::Database &db, const LookupDefinition &definition, QObject *parent = nullptr);

    const LookupDefinition &definition() const { return m_definition; }
    // Re-reads the rows; views bound to the model follow.
    void reload();
    // The report year that the age bands' cal_year is computed from.
    void setReportYear(int year) { m_reportYear = year; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QStringList &columns() const { return m_columns; }
    // Index of a column by name (any case), -1 when the list has none.
    int columnOf(const QString &name) const;
    QVariant value(int row, const QString &column) const;
    // First row whose column holds the text, -1 when none.
    int find(const QString &column, const QString &text) const;
    // ID_DESC of the code's row; empty when the list has no such code.
    QString descOf(const QString &code) const;

private:
    db::Database &m_db;
    LookupDefinition m_definition;
    int m_reportYear = 0;
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
};

} // namespace tavek
