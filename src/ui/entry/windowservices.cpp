#include "ui/entry/windowservices.h"

#include "ui/shared/messages.h"

namespace tavek::ui {

void WindowServices::message(const QString &title, const QString &text, const QString &colour)
{
    ShowDlg1Button(title, text, colour, m_window);
}

bool WindowServices::ask(const QString &title, const QString &text, const QString &first, const QString &second)
{
    return ShowDlg2ButtonCaption(title, text, QStringLiteral("Blue"), first, second, m_window) == kResultOk;
}

} // namespace tavek::ui
