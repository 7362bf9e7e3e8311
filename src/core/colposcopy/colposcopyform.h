#pragma once
// The printed colposcopy record: one visit on one A4 page.

#include "core/reports/layout.h"

namespace tavek {

class Tdm;

// The visit's columns with the form's computed texts: full_name, unit_line,
// lmp_name, smoke_str, hpv_str, hiv_str, margin_str, colour_str, vessel_str,
// iodine_str, score_str (each code then its name) and treat_plan_lines. A visit
// that is not there (deleted meanwhile) is an Error naming it.
reports::Row colposcopyFormRow(Tdm &dm, const QString &trNo);

reports::Layout colposcopyFormLayout();

struct ColposcopyForm {
    reports::Layout layout;
    reports::ReportData data;
};
ColposcopyForm colposcopyForm(Tdm &dm, const QString &trNo);

} // namespace tavek
