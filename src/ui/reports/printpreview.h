#pragma once
// The print preview of a report: laid out on the printer's paper and shown in
// the preview window, from which the user prints.

#include "core/reports/pagination.h"

#include <functional>

class QWidget;

namespace tavek::ui {

// Modal (through runModal), maximised, at page width; returns when the preview is closed.
void PreviewReport(const reports::Layout &layout, const reports::ReportData &data, QWidget *parent);
// The same for pages laid out by the caller on a paper (millimetres), for a
// document made of several layouts.
using DocumentOnPaper = std::function<reports::Document(QSizeF paper)>;
void PreviewDocument(const QString &title, const reports::PageSetup &page, const DocumentOnPaper &document, QWidget *parent);

} // namespace tavek::ui
