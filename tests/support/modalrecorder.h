#pragma once
// Answers every modal window of the program with a given result and records
// what it showed.

#include "ui/shared/messages.h"

#include <QApplication>
#include <QLabel>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QTimer>

namespace tavek::test {

struct ModalRecorder {
    QStringList titles;
    QStringList texts; // the text of message and question windows
    int answer;
    ui::ModalRunner previous;
    explicit ModalRecorder(int result) : answer(result)
    {
        previous = ui::setModalRunner([this](QDialog &d) {
            titles << d.windowTitle();
            if (auto *m = qobject_cast<ui::TFr1button *>(&d))
                texts << m->label()->text();
            return answer;
        });
    }
    ~ModalRecorder() { ui::setModalRunner(previous); }
};

// Presses a key in the next modal window, run for real (not through a recorder),
// as the user would at its focused button; keeps the window's title.
struct KeyInNextModal {
    QString title;
    QObject guard;
    explicit KeyInNextModal(Qt::Key key)
    {
        QTimer::singleShot(0, &guard, [this, key] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            title = modal->windowTitle();
            QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, key);
        });
    }
};

} // namespace tavek::test
