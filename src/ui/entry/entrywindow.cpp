/*
 * Forms the base of the entry dialogs. It holds an EntryRecord and a RecordBinder tying fields to
 * its columns, and sends each user command through act, which runs the record's step under guarded
 * and then redraws with showRecord. Buttons made by the helpers are stored in m_buttons and,
 * unless always enabled, in m_enabledWhen, so showButtons can enable each from the record's
 * Buttons flags. A subclass builds its page and calls setShell. Field changes come from the binder
 * to changed, and closing first asks the record's mayClose.
 */
#include "ui/entry/entrywindow.h"

#include "ui/entry/recordbinder.h"
#include "ui/shared/messages.h"

#include "core/entry/entryrecord.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>

namespace tavek::ui {

EntryWindow::EntryWindow(EntryRecord &record, QWidget *parent)
    : QDialog(parent), m_record(record), m_binder(new RecordBinder(record, this))
{
    // The whole screen: an entry page is long; on a small screen it scrolls.
    setWindowState(windowState() | Qt::WindowMaximized);
    setSizeGripEnabled(true);
    m_keys.install(this);
    m_binder->onChanged([this](const QString &column) { changed(column); });
}

EntryWindow::~EntryWindow() = default;

void EntryWindow::changed(const QString &column)
{
    // A code column's change is the record's to handle and is redrawn through act; any other
    // column goes to the subclass's columnChanged.
    if (m_record.isCode(column))
        act([this, column] { m_record.codeChanged(column); });
    else
        columnChanged(column);
}

void EntryWindow::showRecord()
{
    // A call made while a showing is under way returns at once, so the refresh is never restarted
    // from within itself.
    if (m_showing)
        return;
    m_showing = true;
    m_binder->refresh();
    // The order matters: field values first, then their state, then buttons, then the subclass's
    // own parts.
    m_binder->applyState();
    showButtons();
    showRest();
    const QStringList status = shownStatus();
    // Status texts fill the labels in order. A label without a text gets an empty one, and texts
    // beyond the labels are dropped.
    for (size_t i = 0; i < m_status.size(); ++i)
        m_status[i]->setText(status.value(qsizetype(i)));
    m_showing = false;
}

void EntryWindow::showButtons()
{
    const EntryRecord::Buttons on = m_record.buttons();
    // addButton never stores Always buttons, so that case only completes the switch.
    for (const auto &[b, when] : m_enabledWhen) {
        switch (when) {
        case When::Always: break;
        case When::Add: b->setEnabled(on.add); break;
        case When::Edit: b->setEnabled(on.edit); break;
        case When::Remove: b->setEnabled(on.remove); break;
        case When::Save: b->setEnabled(on.save); break;
        case When::Cancel: b->setEnabled(on.cancel); break;
        case When::Browsing: b->setEnabled(on.browsing); break;
        case When::Editing: b->setEnabled(on.editing); break;
        }
    }
}

QStringList EntryWindow::shownStatus() const { return m_record.statusTexts(); }

QStringList EntryWindow::statusTexts() const
{
    QStringList texts;
    for (const QLabel *l : m_status)
        texts << l->text();
    return texts;
}

QWidget *EntryWindow::fieldWidget(const QString &column) const
{
    const auto it = m_fields.find(column);
    // A field registered in m_fields takes the place of the binder's widget for the same column.
    return it != m_fields.end() ? it->second : m_binder->widgetOf(column);
}

// Gives null when the column's widget is not a QLineEdit.
QLineEdit *EntryWindow::field(const QString &column) const { return qobject_cast<QLineEdit *>(fieldWidget(column)); }

void EntryWindow::setShell(QLayout *buttons, QWidget *body, int statusCount)
{
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(scrolling(body), 1);
    // With a count of zero no status row is made; m_status stays empty and showRecord writes no
    // status.
    if (statusCount == 0)
        return;
    auto *status = new QHBoxLayout;
    for (int i = 0; i < statusCount; ++i) {
        m_status.push_back(new QLabel);
        status->addWidget(m_status.back());
    }
    layout->addLayout(status);
}

void EntryWindow::cancel() { act([this] { m_record.cancel(); }); }

QPushButton *EntryWindow::cycleButton(When step, int id, const QString &caption, int key)
{
    QPushButton *b = makeButton(id, caption, key, step);
    switch (step) {
    case When::Add:
        connect(b, &QPushButton::clicked, this, [this] {
            act([this] { m_record.add(); });
            added();
        });
        break;
    case When::Edit: connect(b, &QPushButton::clicked, this, [this] { act([this] { m_record.edit(); }); }); break;
    case When::Remove: connect(b, &QPushButton::clicked, this, [this] { act([this] { m_record.remove(); }); }); break;
    case When::Save: connect(b, &QPushButton::clicked, this, [this] { save(); }); break;
    case When::Cancel: connect(b, &QPushButton::clicked, this, [this] { cancel(); }); break;
    default: break;
    }
    return b;
}

QPushButton *EntryWindow::historyButton(int id, const QString &caption, std::function<QString()> idNo,
                                        std::function<void(const QString &)> open, const QString &noWoman, When when)
{
    QPushButton *b = makeButton(id, caption, 0, when);
    connect(b, &QPushButton::clicked, this, [this, idNo = std::move(idNo), open = std::move(open), noWoman] {
        const QString number = idNo();
        // A blank number opens nothing; a message is shown only when a noWoman text was given.
        if (number.trimmed().isEmpty()) {
            if (!noWoman.isEmpty())
                ShowDlg1Button(kHistoryTitle, noWoman, QStringLiteral("Red"), this);
            return;
        }
        // Errors from open are shown by guarded, but the record is not redrawn, since this does
        // not go through act.
        guarded(this, [&] { open(number); });
    });
    return b;
}

QPushButton *EntryWindow::findButton(int id, const QString &caption, std::function<Picked()> pick)
{
    QPushButton *b = makeButton(id, caption, 0, When::Browsing);
    connect(b, &QPushButton::clicked, this, [this, pick = std::move(pick)] {
        // An empty number, such as from a look-up that found or chose nothing, loads nothing.
        const QString trNo = pick().trNo;
        if (!trNo.isEmpty())
            act([&] { m_record.load(trNo); });
    });
    return b;
}

QPushButton *EntryWindow::repeatButton(int id, const QString &caption, std::function<Picked()> pick,
                                       std::function<void(const QString &)> addRepeat)
{
    QPushButton *b = makeButton(id, caption, 0, When::Browsing);
    connect(b, &QPushButton::clicked, this, [this, pick = std::move(pick), addRepeat = std::move(addRepeat)] {
        // Without a loaded woman, she is the woman of a record picked in the look-up.
        QString idNo = m_record.text(QStringLiteral("ID_NO"));
        // The loaded record's own ID_NO wins; the look-up opens only when the record has none.
        if (idNo.isEmpty())
            idNo = pick().idNo;
        if (!idNo.isEmpty())
            act([&] { addRepeat(idNo); });
    });
    return b;
}

void EntryWindow::act(const std::function<void()> &action)
{
    guarded(this, action);
    showRecord();
}

void EntryWindow::done(int result)
{
    bool mayClose = false;
    // If mayClose throws, mayClose stays false, so the window stays open and is redrawn.
    guarded(this, [&] { mayClose = m_record.mayClose(windowTitle()); });
    if (!mayClose) {
        showRecord();
        return;
    }
    QDialog::done(result);
}

QPushButton *EntryWindow::makeButton(int id, const QString &caption, int key, When when)
{
    auto *b = new QPushButton(caption);
    b->setAutoDefault(false);
    addButton(id, b, when);
    // A key of 0 binds no function key.
    if (key)
        m_keys.bind(key, b);
    return b;
}

void EntryWindow::addButton(int id, QPushButton *button, When when)
{
    // A second button with the same id replaces the first in m_buttons, but both stay in
    // m_enabledWhen.
    m_buttons[id] = button;
    if (when != When::Always)
        m_enabledWhen.emplace_back(button, when);
}

bool EntryWindow::saveRecord()
{
    if (focusWidget())
        focusWidget()->clearFocus(); // the field being typed in is taken first
    act([this] { m_record.save(); });
    // After a save, the record may name a column to correct; that field is then brought into view
    // and focused.
    const QString column = m_record.fieldToCorrect();
    if (!column.isEmpty()) {
        const auto known = m_fields.find(column);
        showField(known != m_fields.end() ? known->second : m_binder->widgetOf(column));
    }
    // True only when the save ended editing; a refused save leaves the record editing and gives
    // false.
    return !m_record.editing();
}

void EntryWindow::showField(QWidget *field)
{
    if (!field)
        return;
    // Walks up from the field toward the window. Any ancestor that is a page of a QTabWidget two
    // levels up, where Qt keeps its pages in an inner stack, is made current, so nested tabs all
    // open to the field.
    for (QWidget *w = field; w && w != this; w = w->parentWidget())
        if (auto *pages = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
            pages && pages->indexOf(w) >= 0)
            pages->setCurrentWidget(w);
    field->setFocus(Qt::OtherFocusReason);
    // Uses the first scroll area found, the one that scrolling() made for the body.
    if (auto *area = findChild<QScrollArea *>())
        area->ensureWidgetVisible(field);
}

void EntryWindow::keepEveryTabInSight(QTabWidget *pages)
{
    // Without scroll buttons every tab stays visible; long captions are cut with an ellipsis, and
    // the full caption is kept in the tip.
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
        // Each list is at least six characters wide and otherwise takes the width the layout gives
        // it.
        list->setMinimumContentsLength(6);
    }
    auto *area = new QScrollArea;
    area->setWidget(body);
    // A resizable widget fills the area's width and scrolls only when the body needs more than the
    // window gives.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

void EntryWindow::keyPressEvent(QKeyEvent *event)
{
    // Bound function keys are handled first; any other key goes to QDialog.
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
