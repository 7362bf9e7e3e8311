#pragma once
// The person entry window of the local register (TFRPOP): one woman of the
// local pop_tran added by hand or edited, on the shared entry cycle.

#include "ui/entry/entrywindow.h"
#include "ui/entry/windowservices.h"

#include "core/population/popperson.h"

#include <map>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tavek::ui {

class IdNoEdit;
class RecordBinder;

class TFRPOP final : public EntryWindow {
    Q_OBJECT
public:
    enum Button { Add, Edit, Delete, Save, Cancel, Find, History, Back, AreaPick, LawAreaPick, CopyToLaw, CopyFromLaw, ButtonCount };

    explicit TFRPOP(Tdm &dm, QWidget *parent = nullptr);
    ~TFRPOP() override;

    PopPerson &person() { return m_person; }
    // "Update ข้อมูล": the woman of a register number, already in edit.
    bool openForEdit(const QString &popNo);
    QPushButton *button(Button b) const { return EntryWindow::button(b); }
    IdNoEdit *idNo() const { return m_idNo; }
    QCheckBox *deadBox() const { return m_dead; }
    QStringList headerTexts() const; // name, birth string, current age

protected:
    void showRest() override;
    void columnChanged(const QString &column) override;
    void added() override;

private:
    void identityLeft();
    void pickArea(bool registered);

    Tdm &m_dm;
    WindowServices m_services;
    PopPerson m_person;
    IdNoEdit *m_idNo;
    QCheckBox *m_dead = nullptr;
    QLabel *m_header[3] = {};
    QLabel *m_ageLabel = nullptr;
    QLabel *m_address = nullptr;
    QLabel *m_lawAddress = nullptr;
};

} // namespace tavek::ui
