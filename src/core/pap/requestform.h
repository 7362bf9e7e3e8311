#pragma once
// The Bethesda 2001 request form of a Pap smear visit on one A4 page: filled with
// the visit's data, or blank for writing by hand; the laboratory's checklist fills
// the lower half of both.

#include "core/reports/layout.h"

#include <QImage>

namespace tavek {

class Tdm;

// The choice "ข้อความหัวกระดาษ": the screening programme's title with its two
// logos, or the name of this facility without them.
enum class FormHeader { Programme, Unit };

// The programme's title line, and the first header choice that names it.
QString programmeTitle();
QString programmeHeaderChoice();

// The two logos, drawn here.
QImage programmeLogo();
QImage laboratoryLogo();

// The visit's columns with the form's computed fields (full_name, full_addr,
// lmp_name, last_pap, hos_cw, specimen, para, treatment, ctrl_ch, ...). A visit
// that is not there (deleted meanwhile) is an Error naming it.
reports::Row requestFormRow(Tdm &dm, const QString &trNo);

// The form as a layout: filled (one row of requestFormRow) or blank.
reports::Layout requestFormLayout(bool filled, FormHeader header);

// The whole form, ready to lay out: the visit's (filled) or, for an empty
// number, the blank form.
struct RequestForm {
    reports::Layout layout;
    reports::ReportData data;
};
RequestForm requestForm(Tdm &dm, const QString &trNo, FormHeader header);

} // namespace tavek
