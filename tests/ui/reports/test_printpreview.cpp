/*
 * Checks that PreviewReport runs its preview dialog maximised, zoomed to page width and titled
 * with the layout's title, by inspecting the dialog inside a replaced modal runner.
 */
#include "ui/reports/printpreview.h"
#include "ui/shared/messages.h"

#include <QPrintPreviewWidget>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::ui;

TEST(PrintPreview, OpensMaximisedAtPageWidth)
{
    reports::Layout layout;
    layout.title = QStringLiteral("แบบรายงานผลการคัดกรองมะเร็งปากมดลูกด้วยวิธี VIA");
    bool seen = false;
    ModalRunner previous = setModalRunner([&](QDialog &d) {
        seen = true;
        d.show();
        EXPECT_TRUE(d.windowState() & Qt::WindowMaximized);
        auto *view = d.findChild<QPrintPreviewWidget *>();
        EXPECT_NE(view, nullptr);
        if (view)
            EXPECT_EQ(view->zoomMode(), QPrintPreviewWidget::FitToWidth);
        EXPECT_EQ(d.windowTitle(), layout.title);
        // Returning Rejected ends the modal run at once.
        return int(QDialog::Rejected);
    });
    // An empty page list is enough to open the preview.
    PreviewReport(layout, {}, nullptr);
    setModalRunner(previous);
    EXPECT_TRUE(seen);
}
