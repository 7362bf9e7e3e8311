#pragma once
// The sections of an exchange file (one per database table), their columns,
// the eight data sets and how their files and picture folders are named.

#include "core/exchange/largeblocks.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace tavek::exchange {

enum class FieldType { Text, DateTime, Date, Number, Integer };

struct Field {
    const char *name;
    FieldType type;
    int width;    // characters, for Text
    bool derived; // display text with no database column: written in its place, not imported
};

enum class Section {
    PapTran, PapTr, PapTrFu, PapLab, PapLabSub, PapActivity, PopTran, ViaTran, ViaTr, CplMas, CplTran
};

struct SectionLayout {
    Section section;
    const char *name;  // as in the file: "PAP_TR_FU"
    const char *table; // the database table of its rows: "pap_tr"
    const std::vector<Field> *fields;

    int fieldIndex(QStringView fieldName) const; // case-insensitive; -1 when absent
};

const std::vector<SectionLayout> &sectionLayouts();
const SectionLayout &sectionLayout(Section section);
const SectionLayout *findSectionLayout(QStringView name); // exact name; nullptr when unknown

enum class DataSet { Pap, Cytology, Referral, FollowUp, Treatment, Via, Population, Colposcopy };

struct DataSetInfo {
    DataSet set;
    char letter;     // first letter of the file name
    int number;      // number in the export window
    QString caption; // caption in the export window
    std::vector<Section> sections; // in the order written
};

const std::vector<DataSetInfo> &dataSets();
const DataSetInfo &dataSetInfo(DataSet set);
// The data set a file carries, told by the first letter of its name.
const DataSetInfo *dataSetOfFile(QStringView fileName);

inline constexpr QLatin1StringView kExchangeExtension{".Tavek10"};

// Letter, unit codes, "-" and the export time "yyMMddHHmm", ".Tavek10". `source`
// is the HOSPITAL_CODE shared by all exported records (for C: of their Pap
// smears), nothing when they have several; only P, C and L use it. Codes must
// be plain names (letters, digits, '.', '_', '-'); throws Error otherwise.
QString exchangeFileName(DataSet set, const QString &localUnit, const std::optional<QString> &source,
                         const QDateTime &when);

// The folder of VIA pictures beside an exchange file: "PIC-" and the file
// name without its last four characters.
QString pictureFolderName(QStringView exchangeFileName);
// The picture folder of the exchange file at filePath, found whatever the case
// of its name; empty when there is none.
QString findPictureFolder(const QString &filePath);

// An in-memory table with exactly the columns of one section. Values are held
// in their column's type: QString, QDateTime, QDate, double or qlonglong; a
// null QVariant for null.
class TransferTable {
public:
    explicit TransferTable(Section section);
    explicit TransferTable(const SectionLayout &layout);

    const SectionLayout &layout() const { return *m_layout; }
    const std::vector<Field> &fields() const { return *m_layout->fields; }
    int columnCount() const { return int(m_layout->fields->size()); }
    qsizetype rowCount() const { return m_rows; }
    int column(QStringView name) const { return m_layout->fieldIndex(name); }

    // Appends a row of nulls and returns its index.
    qsizetype appendRow();
    // Room for `rows` more rows without moving the cells again.
    void reserveRows(qsizetype rows);
    // Stores the value in the column's type (see fieldValue); throws Error when
    // the value does not fit the type or the column is unknown.
    void setValue(qsizetype row, int column, const QVariant &value);
    void setValue(qsizetype row, QStringView column, const QVariant &value);
    const QVariant &value(qsizetype row, int column) const;
    QVariant value(qsizetype row, QStringView column) const;

private:
    int checkedColumn(QStringView name) const;

    const SectionLayout *m_layout;
    std::vector<QVariant, LargeBlockAllocator<QVariant>> m_cells; // row after row
    qsizetype m_rows = 0;
};

} // namespace tavek::exchange
