#pragma once
// The user-kept lists of staff and colposcopy texts: one row of a table per
// list says what its editor shows, requires and checks.

#include "core/app/lookups.h"

#include <QString>

#include <vector>

namespace tavek {

enum class StaffList {
    Providers,    // who take smears or screen
    Recorders,    // data-entry users
    Screeners,    // laboratory staff, three modes of one list
    Cytologists,
    Pathologists,
    Doctors,      // colposcopy doctors
    Impressions,  // colposcopy impression texts
    Histologies,  // histology texts
};

struct StaffListConfig {
    StaffList list;
    const char *windowName;   // the editor's name as the other windows know it
    Lookup lookup;            // the shared list edited: its table, type, lab role and order
    QString caption;
    QString nameCaption;      // heading of the name column and caption of its box
    QString positionTitle;    // title of the position editor; empty: no position
    bool idNo = false;        // a 13-character identity number is required
    bool textEntry = false;   // the user may type the code; a standard text is kept
    // The record table and column whose use of a code forbids deleting it.
    QString usedInTable;
    QString usedInColumn;
    QString inUseText;
    bool confirmByName = false; // the delete question names the row, else its type and code
};

const std::vector<StaffListConfig> &staffListConfigs();
const StaffListConfig &staffListConfig(StaffList list);

} // namespace tavek
