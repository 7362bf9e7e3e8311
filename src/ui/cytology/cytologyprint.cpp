/*
 * Asks through the Tfrpaplprint dialog for the report header and stops on anything but OK. The
 * report is built inside guarded, and the preview opens only when guarded returns true.
 */
#include "ui/cytology/cytologyprint.h"

#include "ui/pap/requestformwindow.h"
#include "ui/reports/printpreview.h"
#include "ui/shared/messages.h"

#include "core/cytology/cytologyreport.h"

namespace tavek::ui {

void PrintCytologyReport(Tdm &dm, const QString &trNo, QWidget *parent)
{
    Tfrpapprint choice(parent, QStringLiteral("พิมพ์ Cytologic Report"));
    if (runModal(choice) != kResultOk)
        return;
    CytologyReport report;
    if (guarded(parent, [&] { report = cytologyReport(dm, trNo, choice.header()); }))
        PreviewReport(report.layout, report.data, parent);
}

} // namespace tavek::ui
