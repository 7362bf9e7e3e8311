/*
 * Turns a window's key presses into clicks of its bound buttons, and turns Enter into a move to
 * the next control that Tab would reach.
 */
#include "ui/entry/functionkeys.h"

#include <QPushButton>
#include <QWidget>

namespace tavek::ui {

bool FunctionKeys::handle(QWidget *window, QKeyEvent *event) const
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    for (const auto &[key, button] : m_keys) {
        if (event->key() != key)
            continue;
        if (button->isEnabled() && button->isVisible())
            button->click();
        // A bound key counts as taken even when its button is disabled or hidden.
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget *from = window->focusWidget();
        if (!from)
            return false;
        // The focus chain is walked at most once round, passing over controls of other windows and
        // controls without Tab focus.
        for (QWidget *next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain()) {
            if (next->window() == window && (next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisible()) {
                next->setFocus(Qt::TabFocusReason);
                break;
            }
        }
        return true;
    }
    return false;
}

} // namespace tavek::ui
