#include "ui/shared/functionkeys.h"

#include <QApplication>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QWidget>

namespace tavek::ui {

namespace {

bool isEnter(const QKeyEvent *event) { return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter; }

// Sees the key presses of one window's controls ahead of them (an application
// filter: a focused control gets its keys before any filter on the window).
class KeyFilter final : public QObject {
public:
    KeyFilter(const FunctionKeys &keys, QWidget *window) : QObject(window), m_keys(keys), m_window(window) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *target = static_cast<QWidget *>(watched);
        if (target->window() != m_window)
            return false; // another window, or a drop-down list open over this one
        auto *key = static_cast<QKeyEvent *>(event);
        if (isEnter(key)
            && (qobject_cast<QPlainTextEdit *>(target) || qobject_cast<QTextEdit *>(target) || target->property(kKeepsEnter).toBool()))
            return false;
        return m_keys.handle(m_window, key);
    }

private:
    const FunctionKeys &m_keys;
    QWidget *m_window;
};

} // namespace

FunctionKeys::~FunctionKeys() { delete m_filter; }

void FunctionKeys::bind(int key, QPushButton *button)
{
    m_keys.emplace_back(key, button);
    if (key < Qt::Key_F1 || key > Qt::Key_F35)
        return;
    const QString name = QKeySequence(key).toString(QKeySequence::PortableText);
    const QRegularExpression named(QStringLiteral("\\b%1\\b").arg(name));
    if (!button->text().contains(named))
        button->setText(name + u':' + button->text());
}

void FunctionKeys::install(QWidget *window)
{
    delete m_filter;
    m_filter = new KeyFilter(*this, window);
    qApp->installEventFilter(m_filter);
}

bool FunctionKeys::handle(QWidget *window, QKeyEvent *event) const
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    for (const auto &[key, button] : m_keys) {
        if (event->key() != key)
            continue;
        if (button->isEnabled() && button->isVisible())
            button->click();
        return true;
    }
    if (isEnter(event)) {
        // On to the next field: buttons are pressed by their keys, not passed through.
        QWidget *from = window->focusWidget();
        if (!from)
            return false;
        // The field the focus is in on behalf of (an editable list's text field).
        const auto owner = [](QWidget *w) {
            while (w->focusProxy())
                w = w->focusProxy();
            return w;
        };
        for (QWidget *next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain()) {
            if (owner(next) == from || next->isAncestorOf(from) || from->isAncestorOf(next))
                continue; // the same field again
            if (next->window() == window && (next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisible()
                && !qobject_cast<QPushButton *>(next)) {
                next->setFocus(Qt::TabFocusReason);
                break;
            }
        }
        return true;
    }
    return false;
}

} // namespace tavek::ui
