#pragma once
// The cytologic report of one reading on A4 (a second page under the repeated
// header when the findings and comment are long): the smear's request data,
// the Bethesda 2001 result with its findings, the readers, the turnaround and
// the fixed advice.

#include "core/pap/requestform.h"
#include "core/reports/layout.h"

namespace tavek {

class Tdm;

// The smear of a reading number (pap_lab.TRAN_NO); an Error naming it when
// there is no such reading.
QString smearOfReading(Tdm &dm, const QString &tranNo);

// The smear's columns and the request form's computed fields, the reading's
// columns, and the report's own texts: smear_unit, lmp_str, last_pap (the
// viewer's wording), adequacy_text, adequacy_lines, cate_text, category_lines,
// recommend_text, days. A smear that is not there is an Error naming it; a
// smear without a reading prints with an empty result.
reports::Row cytologyReportRow(Tdm &dm, const QString &trNo);

reports::Layout cytologyReportLayout(FormHeader header);

struct CytologyReport {
    reports::Layout layout;
    reports::ReportData data;
};
CytologyReport cytologyReport(Tdm &dm, const QString &trNo, FormHeader header);

// The advice printed on every report, line by line.
const QStringList &cytologyAdvice();

} // namespace tavek
