#pragma once
// The shell every entry window shares: the cycle's buttons and function keys,
// actions that end on an error with its message and show the record again, a
// body that scrolls when the screen is small, and no closing away from typed
// work without a question.

#include "ui/shared/functionkeys.h"

#include <QDialog>

#include <functional>
#include <map>

#include <QString>

class QPushButton;
class QScrollArea;
class QTabWidget;

namespace tavek {
class EntryRecord;
}

namespace tavek::ui {

class EntryWindow : public QDialog {
    Q_OBJECT
public:
    EntryWindow(EntryRecord &record, QWidget *parent = nullptr);

    QPushButton *button(int id) const { return m_buttons.at(id); }
    // Shows the record and the state of every control.
    virtual void showRecord() = 0;
    // Runs an action of the user: an error ends it with its message; the record
    // is shown again afterwards.
    void act(const std::function<void()> &action);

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
    // A button of the window; a key works it while it is enabled.
    QPushButton *makeButton(int id, const QString &caption, int key = 0);
    // Registers a button made elsewhere (a panel's).
    void addButton(int id, QPushButton *button) { m_buttons[id] = button; }
    FunctionKeys &keys() { return m_keys; }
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
    EntryRecord &m_record;
    FunctionKeys m_keys;
    std::map<int, QPushButton *> m_buttons;
    std::map<QString, QWidget *> m_fields;
};

} // namespace tavek::ui
