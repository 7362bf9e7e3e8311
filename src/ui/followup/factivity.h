#pragma once
// One woman's history and her referral and follow-up records (Tfractivity).

#include "core/followup/activitylist.h"
#include "ui/entry/windowlinks.h"
#include "ui/entry/windowservices.h"
#include "ui/followup/historywindow.h"

#include <QDialog>

#include <map>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

// Sets the links through which lower windows open the history windows and a
// new referral.
void linkFollowupWindows();

class Tfractivity final : public QDialog {
    Q_OBJECT
public:
    enum Button { Add, Edit, Delete, Search, Print, Back, NameSearch };

    explicit Tfractivity(Tdm &dm, QWidget *parent = nullptr);

    // The woman of a number: her first Pap visit, else her other records.
    void load_name(const QString &idNo);
    // The woman as the registers and records know her (the receiving windows).
    void load_common_name(const QString &idNo);
    // A woman given field by field (the VIA window); a record without a number
    // shows only itself.
    void loadWoman(const ActivityWoman &woman, const QString &ownTrNo = {});
    // A woman's history from another window: normal size, only looking and
    // printing; the Pap-number and name boxes stay unless hidden too (the
    // receiving windows).
    void setLookOnly(bool hideFindBoxes = true);

    // "add": a referral for her through the entry window.
    void add();
    void edit();
    void remove();
    void print();
    void showPhotographs(int row);

    const std::optional<ActivityWoman> &woman() const { return m_list.woman(); }
    const std::vector<HistoryRow> &rows() const { return m_list.rows(); }
    QTableWidget *grid() const { return m_grid; }
    QPushButton *button(Button b) const { return m_buttons.at(b); }
    QLineEdit *papNo() const { return m_papNo; }
    QLineEdit *nameBox() const { return m_name; }

private:
    // The woman's lines and her events as the list holds them.
    void showList();
    void papNoLeft();
    void nameSearch();

    Tdm &m_dm;
    WindowServices m_services;
    ActivityList m_list;
    QLabel *m_nameLabel, *m_idLabel, *m_birthLabel, *m_ageLabel;
    QLineEdit *m_papNo, *m_name;
    QTableWidget *m_grid;
    std::map<Button, QPushButton *> m_buttons;
};

} // namespace tavek::ui
