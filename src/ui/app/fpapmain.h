#pragma once
// The main window: the unit's banner, the eight groups of buttons that open
// every function, and the version label.

#include <QMainWindow>

#include <map>

class QLabel;
class QPushButton;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

// Lets the windows of each subsystem open those of the subsystems above it
// (the history, referral and reading windows): once, before any window opens.
void linkWindows();

enum class MainButton {
    Pap, PapElsewhere, Cytology, Via, ReferFollowUp, ReceiveRefer, Colposcopy, Population, UpgradePop,
    TargetGroups, PapTargetAges, ViaTargetAges, Export, Import, ImportOram, Reports, Setup, About, Exit,
    Failsafe, Recall, Indicators
};

class Tfrpapmain final : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfrpapmain(Tdm &dm, QWidget *parent = nullptr);

    QPushButton *button(MainButton which) const { return m_buttons.at(which); }
    QLabel *banner() const { return m_banner; }
    QLabel *version() const { return m_version; }

    // Restores the window and brings it to the front (a second start asked for it).
    void bringToFront();
    // Reloads the unit's identity, the banner and the button rule.
    void refreshUnit();
    // The unit was registered in this run: once shown, the window opens the
    // first-start checklist.
    void openChecklistWhenShown() { m_checklistWhenShown = true; }

signals:
    void firstShown();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *addButton(MainButton which, const QString &caption, QWidget *group);
    void onButton(MainButton which);
    // The failsafe and recall lists' buttons with today's counts; their windows.
    void showListCounts();
    void openList(MainButton which);

    Tdm &m_dm;
    QLabel *m_banner;
    QLabel *m_version;
    std::map<MainButton, QPushButton *> m_buttons;
    bool m_shown = false;
    bool m_checklistWhenShown = false;
};

} // namespace tavek::ui
