#pragma once
// The first-start checklist: what the unit must list before its first visit,
// a button per step that opens the list's editor, and whether it is ready.

#include "core/setup/firststart.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

class Tfrfirststart final : public QDialog {
    Q_OBJECT
public:
    Tfrfirststart(Tdm &tdm, QWidget *parent = nullptr);

    const FirstStartChecklist &checklist() const { return m_checklist; }
    // The button that opens the editor of a step, and its state line.
    QPushButton *stepButton(FirstStartItem item) const;
    QLabel *stepState(FirstStartItem item) const;
    QLabel *verdict() const { return m_verdict; }
    QPushButton *closeButton() const { return m_close; }

private:
    void open(const FirstStartStep &step);
    void showState();

    Tdm &m_tdm;
    FirstStartChecklist m_checklist;
    std::vector<QPushButton *> m_buttons;
    std::vector<QLabel *> m_states;
    QLabel *m_verdict;
    QPushButton *m_close;
};

// Shows the checklist modally.
void ShowFirstStartChecklist(Tdm &tdm, QWidget *parent = nullptr);

} // namespace tavek::ui
