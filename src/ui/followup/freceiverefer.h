#pragma once
// The receiving unit's list of received and treated women (Tfrreceiverefer).

#include "core/followup/receivinglist.h"

#include <QDialog>

#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTableWidget;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

class ThaiDateEdit;

class Tfrreceiverefer final : public QDialog {
    Q_OBJECT
public:
    enum Button { AddImport, AddNew, Edit, Delete, History, Print, Back, Search, Clinics };

    explicit Tfrreceiverefer(Tdm &dm, QWidget *parent = nullptr);

    ReceivingConditions conditions() const;
    void search();
    void addRecord(bool fromImport);
    void edit();
    void remove();
    void closeRecord();
    void history();
    void print();

    QPushButton *button(Button b) const { return m_buttons.at(b); }
    QTableView *grid() const { return m_grid; }
    QCheckBox *withClosed() const { return m_withClosed; }
    QRadioButton *range() const { return m_range; }
    QLineEdit *firstName() const { return m_first; }
    ThaiDateEdit *from() const { return m_from; }
    // The rows found, read as the list is scrolled; count() is all of them.
    const ReceivingListModel &list() const { return *m_list; }

private:
    QString currentTrNo() const;
    // Back on the record it was on after a search, else on the same place.
    void selectAgain(const QString &trNo, int row);

    Tdm &m_dm;
    QComboBox *m_clinic, *m_treated;
    QLineEdit *m_unit, *m_first, *m_last;
    QRadioButton *m_all, *m_range;
    ThaiDateEdit *m_from, *m_to;
    QCheckBox *m_withClosed;
    QTableView *m_grid;
    ReceivingListModel *m_list;
    QLabel *m_footer;
    QString m_order;
    std::map<Button, QPushButton *> m_buttons;
};

} // namespace tavek::ui
