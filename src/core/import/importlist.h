#pragma once
// The printed list of the records one import merged, per record kind.

#include "core/import/exchangeimport.h"
#include "core/reports/layout.h"

#include <QDateTime>

namespace tavek::import {

struct ImportList {
    reports::Layout layout;
    reports::ReportData data;
};

// "รายงานการ Import ..." of the kind: the file's name in capitals, the count and the
// time of printing, one line per merged record, "รวม" n "คน".
ImportList importList(const ImportResult &result, RecordKind kind, const QDateTime &printed);

// The title of the list of a kind (the activity list's follows the file: R, F or T).
QString importListTitle(RecordKind kind, char letter);

} // namespace tavek::import
