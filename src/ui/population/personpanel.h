#pragma once
// The woman of an entry window: identity number, names, birth, age and target,
// entitlement, with the register look-ups, "clear" and enrolment. Placed by the
// Pap smear, VIA and colposcopy windows.

#include <QGroupBox>

#include <map>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavek {
class PersonRecord;
class Tdm;
class WomanRecord;
}

namespace tavek::ui {

class EntryWindow;
class IdNoEdit;
class RecordBinder;

// The registers' look-up on the names typed while no identity number is given:
// the local register's, then for a first name the provincial one; a last name
// with one match in the local register is taken without asking. The number
// chosen, or empty.
QString lookUpWomanByNames(Tdm &dm, const QString &firstName, const QString &lastName, bool firstNameLeft,
                           QWidget *parent);

// The birth day, month and year and the age of a woman's record, bound to it:
// a part left is checked (the cursor goes back to a wrong one), the year left
// counts the age, and a typed age counts when its box is left with another
// number than it held.
struct BirthBoxes {
    QLineEdit *day, *month, *year, *age;
};
BirthBoxes bindBirthBoxes(PersonRecord &record, RecordBinder &binder, EntryWindow &window);

class PersonPanel final : public QGroupBox {
    Q_OBJECT
public:
    enum Button { PopLocal, PopProvince, ClearName, SetPop };

    PersonPanel(Tdm &dm, WomanRecord &record, RecordBinder &binder, EntryWindow &window);

    QPushButton *button(Button b) const { return m_buttons.at(b); }
    QLineEdit *field(const QString &column) const;
    IdNoEdit *idNo() const { return m_idNo; }
    QLabel *inAreaLabel() const { return m_inArea; }
    // Rows of the window's own below the panel's.
    QGridLayout *grid() const { return m_grid; }
    void showRecord();

private:
    void identityLeft();
    void nameLeft(bool first);
    void pickPopulation(bool provincial);

    Tdm &m_dm;
    WomanRecord &m_record;
    EntryWindow &m_window;
    QGridLayout *m_grid;
    IdNoEdit *m_idNo;
    QLabel *m_target;
    QLabel *m_inArea;
    QLabel *m_hnLabel = nullptr;
    bool m_showsTarget = true;
    std::map<QString, QLineEdit *> m_fields;
    std::map<Button, QPushButton *> m_buttons;
    bool m_register = true; // the record keeps the local register's columns
};

} // namespace tavek::ui
