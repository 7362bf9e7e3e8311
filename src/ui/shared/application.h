#pragma once
// The program's application object, the same for the windows and their tests:
// - a last guard: an error that escapes an event handler is shown in a red
//   message, and the window goes on with its typed work;
// - the mouse wheel turns a choice box or a spin box only while it has the
//   focus (given by a click or a key, never by the wheel); over any other it
//   scrolls the page;
// - one style for every window, in which each focused control shows a mark,
//   choice lists that take no typing, buttons and tick boxes included;
// - Thai captions on the windows Qt makes (file dialogs, standard buttons).

#include <QApplication>

namespace tavek::ui {

class Application final : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

private:
    void reportEscaped();

    bool m_reporting = false; // an error of the message window itself is only logged
};

} // namespace tavek::ui
