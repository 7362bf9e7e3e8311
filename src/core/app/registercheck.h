#pragma once
// `tavek check`: the integrity of both databases of a data folder and the
// register's own rules, read only (nothing is changed or repaired).

#include <QString>
#include <QStringList>

namespace tavek {

class DataFolder;

struct CheckReport {
    QStringList lines;    // every check with its result, in order
    QStringList problems; // what is wrong; empty when all is well
    bool ok() const { return problems.isEmpty(); }
};

// SQLite's integrity check of pap.db and pop.db (with the damaged tables named);
// the one settings row of pap_init; detail rows without their record, readings
// without their smear; a record number used by two rows of a table; counters
// of pap_init that are not numbers or trail the numbers of this unit in use;
// pop_tran rows whose name order key is missing or out of date. A table too
// damaged to read is a problem naming its file and table. Throws Error when
// pap.db cannot be opened.
CheckReport checkDataFolder(const DataFolder &folder);

} // namespace tavek
