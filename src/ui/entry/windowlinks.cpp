/*
 * Reaches the history windows through the shared links, so a link left unset opens nothing.
 */
#include "ui/entry/windowlinks.h"

#include "ui/shared/messages.h"

namespace tavek::ui {

WindowLinks &windowLinks()
{
    // One instance for the whole program, made on first use.
    static WindowLinks links;
    return links;
}

bool ShowScreeningHistory(Tdm &dm, const QString &idNo, QWidget *parent, const QString &kind, bool onlyWithRows)
{
    const auto &open = windowLinks().screeningHistory;
    return open && open(dm, idNo, parent, kind, onlyWithRows);
}

void ShowServiceHistory(Tdm &dm, const QString &idNo, QWidget *parent, const QString &noWoman)
{
    // A blank or all-space number gets the red message instead of a window.
    if (idNo.trimmed().isEmpty()) {
        ShowDlg1Button(kHistoryTitle, noWoman, QStringLiteral("Red"), parent);
        return;
    }
    if (const auto &open = windowLinks().serviceHistory)
        guarded(parent, [&] { open(dm, idNo, parent); });
}

} // namespace tavek::ui
