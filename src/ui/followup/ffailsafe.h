#pragma once
// The failsafe list ("ติดตามผลผิดปกติ") and the recall list ("ผู้ถึงกำหนดตรวจ
// คัดกรอง"): one window for both, with the unit's days or interval, the list,
// printing and "Excel". A row opens the window that closes it.

#include "core/followup/failsafeprint.h"
#include "core/followup/listcounts.h"

#include <QDialog>

#include <functional>
#include <map>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

class ThaiDateEdit;

class Tfrfailsafe final : public QDialog {
    Q_OBJECT
public:
    enum class List { Failsafe, Recall };
    enum Button { Search, Open, SaveSettings, Print, Excel, Back };

    Tfrfailsafe(Tdm &dm, List list, QWidget *parent = nullptr);

    // Opens a row's item where it is closed. The referral entry (abnormal
    // readings and referrals) and her history (the recall list) are this
    // subsystem's own; the reading of a smear and the VIA screening are given
    // by the window that opens this one.
    using Opener = std::function<void(const QVariantMap &row)>;
    void setOpener(FailsafeKind kind, Opener opener) { m_openers[kind] = std::move(opener); }

    void search();
    void openCurrent();
    void saveSettings();
    void print();

    FailsafeConditions failsafeConditions() const;
    RecallConditions recallConditions() const;
    QPushButton *button(Button b) const { return m_buttons.at(b); }
    QTableView *grid() const { return m_grid; }
    const FollowListModel &model() const { return *m_model; }
    QLabel *footer() const { return m_footer; }
    QSpinBox *days(FailsafeKind kind) const { return m_days.at(kind); }
    QSpinBox *years() const { return m_years; }
    QComboBox *kind() const { return m_kind; }
    ThaiDateEdit *asOf() const { return m_asOf; }

private:
    void openRow(const QVariantMap &row);

    Tdm &m_dm;
    List m_list;
    std::map<FailsafeKind, QSpinBox *> m_days;
    QSpinBox *m_years = nullptr;
    QComboBox *m_kind = nullptr;
    ThaiDateEdit *m_asOf;
    QLabel *m_subtitle, *m_footer;
    QTableView *m_grid;
    FollowListModel *m_model;
    std::map<Button, QPushButton *> m_buttons;
    std::map<FailsafeKind, Opener> m_openers;
    int m_searches = 0;
};

// The counts on the main window's buttons: the lists of today with the unit's
// settings, counted in the background; `done` runs on `context`'s thread.
void countListsToday(Tdm &dm, QObject *context, std::function<void(ListCounts)> done);

} // namespace tavek::ui
