#pragma once
// The shell every entry window shares: a row of buttons above a body that
// scrolls when the screen is small and a status row below; the cycle's buttons
// wired to the record and enabled by its state; the function keys; the record's
// controls through one binder, a changed code handed to the rules; the History,
// Find and Repeat buttons; actions that end on an error with its message and
// show the record again; no closing away from typed work without a question.
// A window adds its layout and the wires of its own.

#include "ui/entry/windowlinks.h"
#include "ui/shared/functionkeys.h"
#include "ui/shared/messages.h"

#include <QDialog>

#include <functional>
#include <map>
#include <vector>

#include <QString>
#include <QStringList>

class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;

namespace tavek {
class EntryRecord;
class Tdm;
}

namespace tavek::ui {

class RecordBinder;

// A record chosen in a look-up window: its number and its woman's.
struct Picked {
    QString trNo;
    QString idNo;
};

// The look-up window `Lookup` shown for a choice; nothing picked when it is
// closed without one.
template <class Lookup> Picked pickIn(Tdm &dm, QWidget *parent)
{
    Lookup lookup(dm, parent);
    if (runModal(lookup) != kResultOk)
        return {};
    return {lookup.selectedTrNo(), lookup.selectedIdNo()};
}

class EntryWindow : public QDialog {
    Q_OBJECT
public:
    EntryWindow(EntryRecord &record, QWidget *parent = nullptr);
    ~EntryWindow() override;

    QPushButton *button(int id) const { return m_buttons.at(id); }
    // Shows the record and the state of every control. Asked again while the
    // record is being shown (a control's signal), it does nothing.
    void showRecord();
    // Runs an action of the user: an error ends it with its message; the record
    // is shown again afterwards.
    void act(const std::function<void()> &action);
    // The texts of the status row.
    QStringList statusTexts() const;
    // The line edit showing a column; nullptr when none does.
    QLineEdit *field(const QString &column) const;
    // The control showing a column: one added by addField, else the binder's.
    QWidget *fieldWidget(const QString &column) const;

    // Closing (the back button, Esc, the window's close button) while a record
    // is typed asks first.
    void done(int result) override;

    // The save (F4): the field being typed in is taken first; a refusal brings
    // the field to correct into sight. True when the record was saved.
    bool saveRecord();
    // A control the record's binder does not know (the identity field, a detail
    // grid) that a refused save may send the user to.
    void addField(const QString &column, QWidget *field) { m_fields[column] = field; }

protected:
    // When a button is enabled: always (the window decides), or by the
    // record's state (EntryRecord::Buttons).
    enum class When { Always, Add, Edit, Remove, Save, Cancel, Browsing, Editing };
    // A button of the window; a key works it while it is enabled.
    QPushButton *makeButton(int id, const QString &caption, int key = 0, When when = When::Always);
    // A button of the cycle: Add, Edit, Remove, Save or Cancel, wired to the
    // record and enabled by its state.
    QPushButton *cycleButton(When step, int id, const QString &caption, int key = 0);
    // Registers a button made elsewhere (a panel's).
    void addButton(int id, QPushButton *button, When when = When::Always);
    // "ประวัติ...": the woman's history opened by `open`; without a woman the
    // red message `noWoman` (none when empty).
    QPushButton *historyButton(int id, const QString &caption, std::function<QString()> idNo,
                               std::function<void(const QString &idNo)> open, const QString &noWoman = kChooseWoman,
                               When when = When::Browsing);
    // "ค้นรายการ": a record picked by `pick` is loaded. Enabled while browsing.
    QPushButton *findButton(int id, const QString &caption, std::function<Picked()> pick);
    // "เพิ่ม Repeat": a new record for the loaded woman, or without one the
    // woman of a record picked by `pick`. Enabled while browsing.
    QPushButton *repeatButton(int id, const QString &caption, std::function<Picked()> pick,
                              std::function<void(const QString &idNo)> addRepeat);
    FunctionKeys &keys() { return m_keys; }
    RecordBinder &binder() const { return *m_binder; }
    // Lays out the window: the buttons, the body (scrolling), and a status row
    // of `statusCount` texts.
    void setShell(QLayout *buttons, QWidget *body, int statusCount = 0);
    // True while the record is being shown: controls' signals are not the user's.
    bool showing() const { return m_showing; }

    // --- what a window adds
    // Its own part of showing the record (panels, grids, what the rules hide),
    // after the binder showed the values and the buttons took their state.
    virtual void showRest() {}
    // The status row's texts.
    virtual QStringList shownStatus() const;
    // The user changed a column that is not a code (a code's change goes to
    // the rules first, and the record is shown again).
    virtual void columnChanged(const QString &column) { Q_UNUSED(column); }
    // After Add made a new record: where typing starts.
    virtual void added() {}
    // The Save and Cancel buttons.
    virtual void save() { saveRecord(); }
    virtual void cancel();

    // Brings a control into sight (its page of a tab widget, the scrolled body)
    // and gives it the focus: where a refused save sends the user.
    void showField(QWidget *field);
    // The body in a scroll area, so the window fits small screens.
    static QScrollArea *scrolling(QWidget *body);
    // Every page's tab in sight, a long caption shortened (whole in its tip)
    // rather than pushed off behind scroll arrows; called once the pages are added.
    static void keepEveryTabInSight(QTabWidget *pages);
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void changed(const QString &column);
    void showButtons();

    EntryRecord &m_record;
    RecordBinder *m_binder;
    FunctionKeys m_keys;
    std::map<int, QPushButton *> m_buttons;
    std::vector<std::pair<QPushButton *, When>> m_enabledWhen;
    std::map<QString, QWidget *> m_fields;
    std::vector<QLabel *> m_status;
    bool m_showing = false;
};

} // namespace tavek::ui
