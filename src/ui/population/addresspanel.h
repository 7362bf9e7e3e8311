#pragma once
// The woman's two addresses in an entry window: the current address and the
// registered one, each with its area picker, and the copies between them.

#include <QGroupBox>

#include <map>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavek {
class Tdm;
class WomanRecord;
}

namespace tavek::ui {

class EntryWindow;
class RecordBinder;

class AddressPanel final : public QGroupBox {
    Q_OBJECT
public:
    enum Button { AreaPick, LawAreaPick, CopyToLaw, CopyFromLaw };

    AddressPanel(Tdm &dm, WomanRecord &record, RecordBinder &binder, EntryWindow &window);

    QPushButton *button(Button b) const { return m_buttons.at(b); }
    QLineEdit *field(const QString &column) const;
    void showRecord();

private:
    void pickArea(bool registered);

    Tdm &m_dm;
    WomanRecord &m_record;
    EntryWindow &m_window;
    QLabel *m_address;
    QLabel *m_lawAddress;
    std::map<QString, QLineEdit *> m_fields;
    std::map<Button, QPushButton *> m_buttons;
};

} // namespace tavek::ui
