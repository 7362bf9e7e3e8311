/*
 * Builds the screening's form inside guarded, and previews it only when building succeeded.
 */
#include "ui/via/viaprint.h"

#include "core/via/viaform.h"
#include "ui/reports/printpreview.h"
#include "ui/shared/messages.h"

namespace tavek::ui {

void PrintViaForm(Tdm &dm, const QString &trNo, QWidget *parent)
{
    ViaForm form;
    if (guarded(parent, [&] { form = viaForm(dm, trNo); }))
        PreviewReport(form.layout, form.data, parent);
}

} // namespace tavek::ui
