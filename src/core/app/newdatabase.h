#pragma once
// Preparing a new data folder: pap.db for one province with the reference data
// and an unregistered settings row, and an empty pop.db.

#include "core/error.h"

#include <QString>

#include <vector>

namespace tavek {

class DataFolder;

struct Province {
    QString code; // two digits
    QString name;
};

// Provinces of the shipped areas, in code order.
std::vector<Province> provinces();

// Twenty letters and digits from the system's random source.
QString generateMachineKey();

// Creates pap.db for the province (and pop.db when absent). Refuses, changing
// nothing, when pap.db exists or the province is unknown. A failure half-way
// leaves no database behind.
void createDatabases(const DataFolder &folder, const QString &provinceCode);

// Creates an empty pop.db when the folder has none.
void ensurePopulationDb(const DataFolder &folder);

} // namespace tavek
