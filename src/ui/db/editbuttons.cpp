/*
 * Builds the function-key bar of a list editor, switches its buttons between browsing and editing,
 * and decides whether the editor may close; captions, keys and buttons line up by EditButton
 * index.
 */
#include "ui/db/editbuttons.h"

#include "ui/shared/messages.h"

#include "core/entry/entryrecord.h"

#include "ui/shared/functionkeys.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace tavek::ui {

QHBoxLayout *createEditButtons(EditButtonArray &buttons, FunctionKeys &keys)
{
    // Indexed by EditButton, so this order must match the enum: add, edit, delete, save, cancel,
    // close.
    const std::pair<const char16_t *, int> captions[EditButtonCount] = {
        {u"F1:เพิ่มข้อมูล", Qt::Key_F1}, {u"F2:แก้ไขข้อมูล", Qt::Key_F2}, {u"F3:ลบข้อมูล", Qt::Key_F3},
        {u"F4:Save", Qt::Key_F4}, {u"F5:Cancel", Qt::Key_F5}, {u"F10:ไปหน้าจอหลัก", Qt::Key_F10}};
    auto *bar = new QHBoxLayout;
    for (int b = 0; b < EditButtonCount; ++b) {
        buttons[b] = new QPushButton(QString::fromUtf16(captions[b].first));
        // Focusing a button then does not make it the default that Enter presses.
        buttons[b]->setAutoDefault(false);
        keys.bind(captions[b].second, buttons[b]);
        bar->addWidget(buttons[b]);
    }
    return bar;
}

void showEditButtons(const EditButtonArray &buttons, bool editing, bool hasRow)
{
    buttons[EditAdd]->setEnabled(!editing);
    buttons[EditEdit]->setEnabled(!editing && hasRow);
    buttons[EditDelete]->setEnabled(!editing && hasRow);
    buttons[EditClose]->setEnabled(!editing);
    buttons[EditSave]->setEnabled(editing);
    buttons[EditCancel]->setEnabled(editing);
}

bool mayCloseEditor(QWidget *window, bool editing)
{
    // When not editing, the window closes at once; otherwise it closes only when the answer is
    // something other than kResultOk.
    return !editing
           || ShowDlg2ButtonCaption(window->windowTitle(), kLeaveQuestion, QStringLiteral("Blue"), kLeaveStay, kLeaveGo, window,
                                    SafeAnswer::First)
                  != kResultOk;
}

} // namespace tavek::ui
