/*
 * Builds the first-start checklist dialog with one grid row per FirstStartChecklist step. Each row
 * holds the step's caption and purpose, a state label, and a button that opens the step's editor.
 * m_states and m_buttons are filled in step order, so index i of each matches steps()[i].
 * stepButton and stepState rely on that order to find a step by item. After an editor closes, the
 * checklist is refreshed and showState recolours every row and the verdict.
 */
#include "ui/setup/firststartwindow.h"

#include "ui/pickers/codelisteditorwindow.h"
#include "ui/setup/setuplisteditorwindow.h"
#include "ui/shared/messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavek::ui {

Tfrfirststart::Tfrfirststart(Tdm &tdm, QWidget *parent) : QDialog(parent), m_tdm(tdm), m_checklist(tdm)
{
    setWindowTitle(QStringLiteral("เตรียมหน่วยงานก่อนเริ่มใช้งาน"));
    auto *intro = new QLabel(QStringLiteral("ก่อนบันทึกการตรวจครั้งแรก โปรดกำหนดรายการต่อไปนี้ "
                                            "กดปุ่ม \"กำหนด\" ของแต่ละรายการเพื่อเพิ่มรายชื่อ"));
    intro->setWordWrap(true);
    auto *grid = new QGridLayout;
    int row = 0;
    for (const FirstStartStep &step : m_checklist.steps()) {
        // The caption and purpose are HTML-escaped because the label renders "<b>" and "<br>" as
        // rich text. A "<" inside a caption therefore shows as itself.
        auto *caption = new QLabel(QStringLiteral("<b>%1</b><br>%2").arg(step.caption.toHtmlEscaped(), step.purpose.toHtmlEscaped()));
        auto *state = new QLabel;
        auto *button = new QPushButton(QStringLiteral("กำหนด"));
        button->setAutoDefault(false);
        button->setMinimumWidth(110);
        // The lambda keeps only the item and finds the step again at click time, so it opens the
        // step as steps() holds it then.
        const FirstStartItem item = step.item;
        connect(button, &QPushButton::clicked, this, [this, item] {
            for (const FirstStartStep &s : m_checklist.steps())
                if (s.item == item)
                    open(s);
        });
        // Setting the button as buddy lets a mnemonic in the label, if there is one, move focus to
        // the button.
        caption->setBuddy(button);
        grid->addWidget(caption, row, 0);
        grid->addWidget(state, row, 1);
        grid->addWidget(button, row, 2);
        m_states.push_back(state);
        m_buttons.push_back(button);
        ++row;
    }
    grid->setColumnStretch(0, 1);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    m_verdict = new QLabel;
    m_verdict->setWordWrap(true);
    m_verdict->setMargin(6);
    m_close = new QPushButton(QStringLiteral("กลับหน้าจอหลัก"));
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(grid);
    layout->addWidget(m_verdict);
    layout->addWidget(m_close, 0, Qt::AlignRight);
    setMinimumWidth(620);
    showState();
    // Focus starts on the first step's button whenever the checklist has at least one step.
    if (!m_buttons.empty())
        m_buttons.front()->setFocus();
}

QPushButton *Tfrfirststart::stepButton(FirstStartItem item) const
{
    const auto &steps = m_checklist.steps();
    // A linear search by item, relying on the matching order of steps and m_buttons. It returns
    // nullptr for an item the checklist does not hold.
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].item == item)
            return m_buttons[i];
    return nullptr;
}

QLabel *Tfrfirststart::stepState(FirstStartItem item) const
{
    const auto &steps = m_checklist.steps();
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].item == item)
            return m_states[i];
    return nullptr;
}

void Tfrfirststart::open(const FirstStartStep &step)
{
    // A step with staff opens the staff editor. Any other step opens the code-list editor on
    // step.codes, and only that call is wrapped in guarded.
    if (step.staff)
        ShowStaffEditor(m_tdm, *step.staff, this);
    else
        guarded(this, [&] { ShowCodeListEditor(m_tdm, step.codes, this); });
    // The checklist is refreshed after the editor closes, so states and the verdict reflect what
    // was just added. showState then redraws them.
    guarded(this, [this] { m_checklist.refresh(); });
    showState();
}

void Tfrfirststart::showState()
{
    const auto &steps = m_checklist.steps();
    for (size_t i = 0; i < steps.size(); ++i) {
        m_states[i]->setText(FirstStartChecklist::stateText(steps[i]));
        // A step is shown in bold red only when it is needed and not yet done. Done steps and
        // steps that are not needed are shown in green.
        const bool wanting = steps[i].needed && !steps[i].done();
        m_states[i]->setStyleSheet(wanting ? QStringLiteral("color: #b00000; font-weight: bold;")
                                           : QStringLiteral("color: #006000;"));
    }
    const bool ready = m_checklist.ready();
    m_verdict->setText(m_checklist.verdict());
    m_verdict->setStyleSheet(ready ? QStringLiteral("background: #d8f0d8; color: #004000; font-weight: bold;")
                                   : QStringLiteral("background: #f8e0e0; color: #800000; font-weight: bold;"));
    // Once ready, the next thing to do is to leave for the first visit: Enter does it.
    m_close->setDefault(ready);
    // Focus moves to the close button only once the checklist is ready; otherwise it stays where
    // it was.
    if (ready)
        m_close->setFocus();
}

// Follows the same pattern as ShowFacilityList: the window is built on the stack and run modally
// inside guarded.
void ShowFirstStartChecklist(Tdm &tdm, QWidget *parent)
{
    guarded(parent, [&] {
        Tfrfirststart window(tdm, parent);
        runModal(window);
    });
}

} // namespace tavek::ui
