#pragma once
// The rules of the report query window: its kinds and pages, which conditions
// each report shows, and the request it hands over (hidden conditions apply
// nothing).

#include "core/statistics/reportcatalogue.h"

namespace tavek::statistics {

// The kinds of "ประเภทรายงาน", in page order.
QStringList reportKindTexts();
ReportPage pageOfKind(int index);

// What the page shows for one of its reports.
struct QueryFields {
    bool smearDates = true;
    QString dateLabel = QStringLiteral("วันที่ป้าย");
    bool reportDates = true;
    bool target = true;
    QString targetText = QStringLiteral("เฉพาะกลุ่มเป้าหมาย");
    bool unit = true;
    bool lab = true;
    bool people = false; // performer, screener, cytologist, pathologist: hidden on the Pap pages
    bool treatingUnit = false;
    bool referUnit = false;
    bool subUnit = true;
    bool doctor = false;
    bool ageRange = false;
    bool resultKinds = false;
    bool yearPanel = false;
    bool district = false;
};
QueryFields queryFields(ReportPage page, const QString &code);

// The request of the chosen report: the conditions read from the controls,
// those of hidden fields cleared, the year panel's range applied.
ReportConditions queryRequest(ReportConditions read, const QueryFields &fields);

} // namespace tavek::statistics
