#pragma once
// Answers every modal window of the program with a given result and records
// what it showed.

#include "ui/shared/messages.h"

#include <QLabel>
#include <QStringList>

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

} // namespace tavek::test
