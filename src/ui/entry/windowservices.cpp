/*
 * Answers the rules' messages, questions and typed texts with the shared dialogs, each parented to
 * the window given at construction; a colour becomes the name those dialogs take.
 */
#include "ui/entry/windowservices.h"

#include <QInputDialog>
#include <QLineEdit>

#include "ui/shared/messages.h"

namespace tavek::ui {

QString colourName(Colour colour)
{
    switch (colour) {
    case Colour::Red: return QStringLiteral("Red");
    case Colour::Blue: return QStringLiteral("Blue");
    case Colour::Maroon: return QStringLiteral("Maroon");
    // Plain falls through to an empty name.
    case Colour::Plain: break;
    }
    return {};
}

void WindowServices::message(const QString &title, const QString &text, Colour colour)
{
    ShowDlg1Button(title, text, colourName(colour), m_window);
}

bool WindowServices::ask(const QString &title, const QString &text, const QString &first, const QString &second)
{
    return ShowDlg2ButtonCaption(title, text, QStringLiteral("Blue"), first, second, m_window) == kResultOk;
}

bool WindowServices::askSafeFirst(const QString &title, const QString &text, const QString &first, const QString &second)
{
    // Differs from ask only in passing SafeAnswer::First to the dialog.
    return ShowDlg2ButtonCaption(title, text, QStringLiteral("Blue"), first, second, m_window, SafeAnswer::First)
           == kResultOk;
}

std::optional<QString> WindowServices::typeText(const QString &title, const QString &label)
{
    QInputDialog input(m_window);
    input.setWindowTitle(title);
    input.setLabelText(label);
    input.setTextEchoMode(QLineEdit::Normal);
    // A cancelled input gives no value; an accepted one gives its text, which may be empty.
    if (runModal(input) != QDialog::Accepted)
        return std::nullopt;
    return input.textValue();
}

} // namespace tavek::ui
