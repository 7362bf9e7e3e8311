#pragma once
// The print preview of a report: laid out on the printer's paper and shown in
// the preview window, from which the user prints.

#include "core/reports/layout.h"

class QWidget;

namespace tavek::ui {

// Modal (through runModal), maximised, at page width; returns when the preview is closed.
void PreviewReport(const reports::Layout &layout, const reports::ReportData &data, QWidget *parent);

} // namespace tavek::ui
