/*
 * Shows reports in Qt's print preview. A high-resolution printer is set up from the page setup. On
 * each paint request, the caller's layout function lays the document out on the printer's current
 * paper, measured in millimetres, and each page is painted in turn. PreviewReport covers the
 * single-layout case by passing reports::layOut as that function.
 */
#include "ui/reports/printpreview.h"

#include "ui/shared/messages.h"

#include "core/reports/painting.h"

#include <QAction>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

namespace tavek::ui {

void PreviewReport(const reports::Layout &layout, const reports::ReportData &data, QWidget *parent)
{
    PreviewDocument(layout.title, layout.page, [&](QSizeF paper) { return reports::layOut(layout, data, paper); }, parent);
}

void PreviewDocument(const QString &title, const reports::PageSetup &page, const DocumentOnPaper &layOut, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setFullPage(true);
    // Only A4 is set explicitly; any other paper value leaves the printer's default size.
    if (page.paper == reports::PageSetup::Paper::A4)
        printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);

    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(title);
    // The handler captures layOut by reference. runModal below returns before this function does,
    // so the reference stays valid for every paint request.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter *device) {
        // Laid out again on each request: the user may have changed the paper.
        const reports::Document document = layOut(device->pageLayout().fullRect(QPageLayout::Millimeter).size());
        QPainter painter(device);
        for (size_t i = 0; i < document.pages.size(); ++i) {
            // newPage is called only between pages, so an n-page document gets n−1 page breaks and
            // no blank page at the end.
            if (i > 0)
                device->newPage();
            reports::paintPage(painter, document.pages[i]);
        }
    });
    // The whole screen, the page as wide as it: the text is read at its size.
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    // The dialog's fitWidthAction is tried first, looked up by object name. When it is not found,
    // the preview widget's zoom mode is set to fit width directly.
    if (auto *fitWidth = preview.findChild<QAction *>(QStringLiteral("fitWidthAction")))
        fitWidth->trigger();
    else if (auto *view = preview.findChild<QPrintPreviewWidget *>())
        view->setZoomMode(QPrintPreviewWidget::FitToWidth);
    runModal(preview);
}

} // namespace tavek::ui
