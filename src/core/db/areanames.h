#pragma once
// Names of the areas of id_area by code, and the address texts shown from them.

#include <QHash>
#include <QString>

namespace tavek::db {

class Database;

// Names of an area code's subdistrict, district and province.
struct AreaNames {
    QString tumbon, amphor, changwat;
};

using AreaNameMap = QHash<QString, AreaNames>;

// Every area of id_area by its code.
AreaNameMap readAreaNames(Database &db);

// "ต.<tumbon> อ.<amphor> จ.<changwat> ", each part only when named; empty for an
// empty or unknown code.
QString areaText(const AreaNameMap &areas, const QString &code);

} // namespace tavek::db
