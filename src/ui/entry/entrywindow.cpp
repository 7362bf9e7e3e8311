#include "ui/entry/entrywindow.h"

#include "ui/entry/recordbinder.h"
#include "ui/shared/messages.h"

#include "core/entry/entryrecord.h"

#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>

namespace tavek::ui {

EntryWindow::EntryWindow(EntryRecord &record, QWidget *parent) : QDialog(parent), m_record(record)
{
    // The whole screen: an entry page is long; on a small screen it scrolls.
    setWindowState(windowState() | Qt::WindowMaximized);
    setSizeGripEnabled(true);
    m_keys.install(this);
}

void EntryWindow::act(const std::function<void()> &action)
{
    guarded(this, action);
    showRecord();
}

void EntryWindow::done(int result)
{
    bool mayClose = false;
    guarded(this, [&] { mayClose = m_record.mayClose(windowTitle()); });
    if (!mayClose) {
        showRecord();
        return;
    }
    QDialog::done(result);
}

QPushButton *EntryWindow::makeButton(int id, const QString &caption, int key)
{
    auto *b = new QPushButton(caption);
    b->setAutoDefault(false);
    m_buttons[id] = b;
    if (key)
        m_keys.bind(key, b);
    return b;
}

bool EntryWindow::saveRecord()
{
    if (focusWidget())
        focusWidget()->clearFocus(); // the field being typed in is taken first
    act([this] { m_record.save(); });
    const QString column = m_record.fieldToCorrect();
    if (!column.isEmpty()) {
        const auto known = m_fields.find(column);
        const RecordBinder *binder = findChild<RecordBinder *>();
        showField(known != m_fields.end() ? known->second : binder ? binder->widgetOf(column) : nullptr);
    }
    return !m_record.editing();
}

void EntryWindow::showField(QWidget *field)
{
    if (!field)
        return;
    for (QWidget *w = field; w && w != this; w = w->parentWidget())
        if (auto *pages = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
            pages && pages->indexOf(w) >= 0)
            pages->setCurrentWidget(w);
    field->setFocus(Qt::OtherFocusReason);
    if (auto *area = findChild<QScrollArea *>())
        area->ensureWidgetVisible(field);
}

void EntryWindow::keepEveryTabInSight(QTabWidget *pages)
{
    pages->setUsesScrollButtons(false);
    pages->setElideMode(Qt::ElideRight);
    for (int i = 0; i < pages->count(); ++i)
        pages->setTabToolTip(i, pages->tabText(i));
}

QScrollArea *EntryWindow::scrolling(QWidget *body)
{
    // Lists as wide as their longest item would push the page off a small
    // screen: they take the room the layout gives them instead.
    for (QComboBox *list : body->findChildren<QComboBox *>()) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(6);
    }
    auto *area = new QScrollArea;
    area->setWidget(body);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

void EntryWindow::keyPressEvent(QKeyEvent *event)
{
    if (!m_keys.handle(this, event))
        QDialog::keyPressEvent(event);
}

void EntryWindow::showEvent(QShowEvent *event)
{
    // Enter moves on: no button of an entry window is pressed by it.
    for (QPushButton *b : findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    QDialog::showEvent(event);
}

} // namespace tavek::ui
