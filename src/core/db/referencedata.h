#pragma once
// The reference tables shipped with a new database: the areas of the country
// (id_area), a generated sample list of health facilities (id_hospital) until the
// real national list is loaded, and the loader of that national list.

#include <QString>
#include <QVariant>

#include "core/error.h"
#include <vector>

namespace tavek::db {

class Database;

struct AreaRow {
    QString areaCode; // six digits: province, district, subdistrict
    QString changwat;
    QString amphor;
    QString tumbon;
    QString title;  // health region
    QString status; // empty for a current area

    bool isProvince() const { return areaCode.endsWith(QLatin1String("0000")); }
    bool isDistrict() const { return !isProvince() && areaCode.endsWith(QLatin1String("00")); }
};

struct HospitalRow {
    QString code, name, title, minis, dep, htype, specific;
    QVariant bed;
    QString area, status;
    QString orgPerform, orgLab, orgCw, orgAmp, orgCup, orgVia;
};

class ReferenceDataError : public Error {
public:
    using Error::Error;
};

// The areas shipped with the program, in code order.
const std::vector<AreaRow> &shippedAreas();
std::vector<AreaRow> parseAreas(const QString &csvText);

// Sample facilities generated from the areas. Their codes start with "S" so that
// they are never mistaken for codes of the national list.
std::vector<HospitalRow> sampleHospitals(const std::vector<AreaRow> &areas);

// Replaces id_hospital by a facility list in CSV (UTF-8, header row with the
// id_hospital column names; CODE and NAME required, other known columns
// optional; each value on one line), read and stored row by row in one
// transaction: memory holds one row whatever the file's length. Returns the
// number of facilities. Throws ReferenceDataError naming the line of the first
// bad row; the table is then as it was. Names the columns it does not know.
qsizetype importHospitalCsv(Database &db, const QString &path, QStringList *ignoredColumns = nullptr);

void insertAreas(Database &db, const std::vector<AreaRow> &areas);

// Rows of one table read from a CSV text whose header names its columns.
struct TableRows {
    QString table;
    QStringList columns;
    std::vector<QVariantList> rows;
};
// Reads rows for a code table (id_setup or id_pap): every header column must be a
// column of the table, ID_TYPE and ID_CODE present in every row, no pair twice, no
// text wider than its column. Throws ReferenceDataError naming the line.
TableRows readCodeListCsv(const QString &table, const QString &csvText, const QString &fileName);
// The code lists shipped with a new database.
const std::vector<TableRows> &shippedCodeLists();
void insertRows(Database &db, const TableRows &rows);
// Replaces every id_hospital row, in one transaction.
void replaceHospitals(Database &db, const std::vector<HospitalRow> &rows);

} // namespace tavek::db
