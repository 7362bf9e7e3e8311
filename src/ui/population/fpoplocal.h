/*
 * Declares the register dialog. Its accessors expose m_register, the buttons, the area boxes of
 * each pane, the local filters, the local grid and the footers, and both searches are public.
 */
#pragma once
// The local population register window (Tfrpoplocal): the provincial register
// of an area with its copies into the local register, and the local list with
// its counts, deletes, person entry, printing and spreadsheet.

#include "ui/shared/functionkeys.h"

#include "core/population/localregister.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace tavek::ui {

class Tfrpoplocal final : public QDialog {
    Q_OBJECT
public:
    // Button values index m_buttons. ButtonCount sizes that array, so it must stay last.
    enum Button {
        ProvSearch, SelectAll, SelectNone, CopyOne, CopyShown, CopyPap, CopyVia, // the provincial pane
        LocalSearchButton, DeleteRow, DeleteAll, Update, AddOwn, PrintList, PrintHistory, Excel, Close, ButtonCount
    };
    // Pane values index the two-element m_district, m_subdistrict and m_village arrays.
    enum Pane { Provincial, Local };

    explicit Tfrpoplocal(Tdm &dm, QWidget *parent = nullptr);

    LocalRegister &reg() { return m_register; }
    QPushButton *button(Button b) const { return m_buttons[b]; }
    QComboBox *district(Pane p) const { return m_district[p]; }
    QComboBox *subdistrict(Pane p) const { return m_subdistrict[p]; }
    QLineEdit *village(Pane p) const { return m_village[p]; }
    QComboBox *group() const { return m_group; }
    QSpinBox *targetYear() const { return m_year; }
    QComboBox *screening() const { return m_screening; }
    QTableView *localGrid() const { return m_localGrid; }
    QLabel *provincialFooter() const { return m_provFooter; }
    QStringList localFooters() const;

    void searchProvince();
    void searchLocal();

private:
    RegisterArea area(Pane p) const;
    QString areaName(Pane p) const;
    void fillSubdistricts(Pane p);
    void copy(std::optional<bool> targetVia);
    void deleteRow();
    void deleteAll();
    void openPerson(bool update);
    void print(bool withHistory);

    Tdm &m_dm;
    LocalRegister m_register;
    PopulationLookup m_areas;
    // Sort order of local searches. It starts by name and changes when a mapped local column
    // header is clicked.
    RegisterOrder m_order = RegisterOrder::Name;
    QPushButton *m_buttons[ButtonCount] = {};
    QComboBox *m_district[2] = {};
    QComboBox *m_subdistrict[2] = {};
    QLineEdit *m_village[2] = {};
    QComboBox *m_group;
    QSpinBox *m_year;
    QComboBox *m_screening;
    QTableView *m_provGrid;
    QTableView *m_localGrid;
    QLabel *m_provFooter;
    // The three local footer labels, filled in order from m_register.footers().
    QLabel *m_localFooter[3] = {};
    FunctionKeys m_keys;
};

} // namespace tavek::ui
