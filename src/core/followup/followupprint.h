#pragma once
// The printed lists of the follow-up windows: a woman's history and the
// receiving unit's list of received women.

#include "core/followup/activityhistory.h"
#include "core/followup/receivinglist.h"
#include "core/reports/layout.h"

#include <QDateTime>

namespace tavek {

struct PrintedList {
    reports::Layout layout;
    reports::ReportData data;
};

// "ประวัติการตรวจ": the woman's line, the unit and the time of printing, then one
// band per event with its date, kind and lines.
PrintedList historyList(const ActivityWoman &woman, const std::vector<HistoryRow> &rows, const QString &unitName,
                        const QDateTime &printed);

// "รายการรับส่งต่อ/รักษาผู้ป่วย" with the date range of the search.
PrintedList receivingPrintList(const std::vector<ReceivingRow> &rows, const ReceivingConditions &conditions);

} // namespace tavek
