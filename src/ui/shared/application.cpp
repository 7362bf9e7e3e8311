#include "ui/shared/application.h"

#include "ui/shared/messages.h"
#include "ui/shared/standardcaptions.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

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

// The program's style: the platform's own, plus a frame in the highlight colour
// around the focused control where the platform marks it faintly or only after
// a Tab (a choice list that takes no typing, a button, a tick box).
class FocusMarkStyle final : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (control == CC_ComboBox) {
            const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
            if (combo && !combo->editable) // a typed-in one has its line's focus frame
                drawMark(option, painter);
        }
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton || element == CE_CheckBox || element == CE_RadioButton)
            drawMark(option, painter);
    }

private:
    static void drawMark(const QStyleOption *option, QPainter *painter)
    {
        if (!(option->state & State_HasFocus) || !(option->state & State_Enabled))
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(option->palette.color(QPalette::Active, QPalette::Highlight), 1));
        const QRect outer = option->rect.adjusted(0, 0, -1, -1);
        painter->drawRect(outer);
        painter->drawRect(outer.adjusted(1, 1, -1, -1));
        painter->restore();
    }
};

} // namespace

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setStyle(new FocusMarkStyle);
    // Qt's own dialogs, with their Thai captions, wherever the program runs.
    setAttribute(Qt::AA_DontUseNativeDialogs);
    installTranslator(new StandardCaptions(this));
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
