#pragma once
// The printed VIA form: one screening on one A4 page, with its cervix diagram
// drawn on paper by the same placement as on screen.

#include "core/reports/layout.h"
#include "core/via/cervixplate.h"

namespace tavek {

class Tdm;

// The screening's columns with the form's computed texts: full_name, full_addr,
// problem, cryo_full, via_sum_det, refer_desc, full_hospital_name and the
// descriptions of its codes (pv_name, dbt_cancer_name, scj_name,
// via_result_name, cryo_state_name, lesion_name). A screening that is not there
// (deleted meanwhile) is an Error naming it.
reports::Row viaFormRow(Tdm &dm, const QString &trNo);

// The plate in its frame as a picture: the plate inset by 5 plate units on
// every side, drawn at `scale` pixels per unit.
QImage cervixPlatePicture(const CervixDiagram &diagram, int scale = 4);

// The form as a layout; the diagram is part of it, as a picture.
reports::Layout viaFormLayout(const CervixDiagram &diagram);

struct ViaForm {
    reports::Layout layout;
    reports::ReportData data;
};
ViaForm viaForm(Tdm &dm, const QString &trNo);

} // namespace tavek
