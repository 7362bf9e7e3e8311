#pragma once
// The window for Pap smears taken elsewhere (TfrpapOTH): shows a SmearElsewhere
// and forwards the user's actions to it. The woman's part is the Pap smear
// window's person and address panels.

#include "ui/entry/entrywindow.h"
#include "ui/entry/windowservices.h"

#include "core/pap/smearelsewhere.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace tavek::ui {

class AddressPanel;
class IdNoEdit;
class PersonPanel;
class RecordBinder;

class TfrpapOTH final : public EntryWindow {
    Q_OBJECT
public:
    enum Button {
        Add, Edit, Delete, Save, Cancel, Find, Back, SetPop, PopLocal, PopProvince, ClearName, CopyToLaw, CopyFromLaw,
        AreaPick, LawAreaPick, PatentList, ButtonCount
    };

    explicit TfrpapOTH(Tdm &dm, QWidget *parent = nullptr);
    ~TfrpapOTH() override;

    SmearElsewhere &smear() { return m_smear; }
    QPushButton *button(Button b) const { return EntryWindow::button(b); }
    IdNoEdit *idNo() const;
    QComboBox *result() const { return m_result; }
    QLabel *inAreaLabel() const;

protected:
    void showRest() override;
    void columnChanged(const QString &column) override;
    void added() override;

private:

    Tdm &m_dm;
    WindowServices m_services;
    SmearElsewhere m_smear;
    PersonPanel *m_person = nullptr;
    AddressPanel *m_address = nullptr;
    QLineEdit *m_resultText = nullptr;
    QComboBox *m_result = nullptr;
};

} // namespace tavek::ui
