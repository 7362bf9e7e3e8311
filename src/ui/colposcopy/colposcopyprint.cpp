/*
 * Builds the visit's form under guarded and opens the report preview only when guarded returns
 * true.
 */
#include "ui/colposcopy/colposcopyprint.h"

#include "ui/reports/printpreview.h"
#include "ui/shared/messages.h"

#include "core/colposcopy/colposcopyform.h"

namespace tavek::ui {

void PrintColposcopyForm(Tdm &dm, const QString &trNo, QWidget *parent)
{
    ColposcopyForm form;
    if (guarded(parent, [&] { form = colposcopyForm(dm, trNo); }))
        PreviewReport(form.layout, form.data, parent);
}

} // namespace tavek::ui
