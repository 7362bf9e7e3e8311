#pragma once
// The reference tables shipped with a new database: the areas of the country
// (id_area), a generated sample list of health facilities (id_hospital) until the
// real national list is loaded, and the loader of that national list.

#include <QString>
#include <QVariant>

#include "../error.h"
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

// Reads a facility list in CSV (UTF-8, header row with the id_hospital column
// names; CODE and NAME required, other known columns optional). Throws
// ReferenceDataError naming the line of the first bad row.
std::vector<HospitalRow> readHospitalCsv(const QString &path, QStringList *ignoredColumns = nullptr);

void insertAreas(Database &db, const std::vector<AreaRow> &areas);
// Replaces every id_hospital row, in one transaction.
void replaceHospitals(Database &db, const std::vector<HospitalRow> &rows);

} // namespace tavek::db
