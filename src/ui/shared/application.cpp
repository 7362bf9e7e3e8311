#include "ui/shared/application.h"

#include "ui/shared/messages.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>

namespace tavek::ui {

namespace {

bool changesByWheel(QObject *object)
{
    return qobject_cast<QComboBox *>(object) || qobject_cast<QAbstractSpinBox *>(object);
}

bool hasFocusWithin(const QWidget *w)
{
    const QWidget *focused = QApplication::focusWidget();
    return w->hasFocus() || (focused && w->isAncestorOf(focused));
}

// Seen by every widget on the way of each wheel event: a choice or a number
// without the focus passes the wheel on to what holds it (the page's scroll area).
class WheelRule final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish && changesByWheel(watched)) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->focusPolicy() == Qt::WheelFocus)
                w->setFocusPolicy(Qt::StrongFocus);
        } else if (event->type() == QEvent::Wheel && changesByWheel(watched)
                   && !hasFocusWithin(static_cast<QWidget *>(watched))) {
            event->ignore(); // not taken here: the application hands it to the parent
            return true;
        }
        return false;
    }
};

} // namespace

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    installEventFilter(new WheelRule(this));
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportEscaped();
    }
    return false;
}

void Application::reportEscaped()
{
    const QString text = caughtErrorText();
    if (m_reporting) {
        qWarning("%s", qPrintable(text));
        return;
    }
    m_reporting = true;
    try {
        ShowDlg1Button(QStringLiteral("ข้อผิดพลาด"), text, QStringLiteral("Red"), activeWindow());
    } catch (...) {
        qWarning("%s", qPrintable(text));
    }
    m_reporting = false;
}

} // namespace tavek::ui
