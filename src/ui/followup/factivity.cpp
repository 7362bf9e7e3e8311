/*
 * Builds the referral and follow-up window Tfractivity, and registers the ways other windows open
 * it and Tfrhistory in windowLinks. The window keeps an ActivityList that loads a woman by ID
 * number, Pap number, a chosen referral or a woman handed over by the caller. Every action works
 * through that list and then calls showList, which redraws the labels and the grid from it. Adding
 * and editing open Tfrfollow on a FollowRecord that the list prepares, and afterwards the list is
 * told the saved number or refreshed.
 */
#include "ui/followup/factivity.h"
#include "ui/followup/followuplookupwindow.h"
#include "ui/followup/photographswindow.h"

#include "core/app/datamod.h"
#include "core/followup/followrecord.h"
#include "ui/followup/ffollow.h"
#include "ui/pap/paplookupwindow.h"
#include "ui/population/namesearchwindow.h"
#include "ui/reports/printpreview.h"
#include "ui/shared/messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavek::ui {

namespace {

// Builds a two-line button from UTF-8 Thai literals; the height leaves room for both lines.
QPushButton *twoLine(const char *first, const char *second)
{
    auto *b = new QPushButton(QString::fromUtf8(first) + u'\n' + QString::fromUtf8(second));
    b->setAutoDefault(false);
    b->setMinimumHeight(44);
    return b;
}

} // namespace

void linkFollowupWindows()
{
    WindowLinks &links = windowLinks();
    // Returns false without showing anything when onlyWithRows is set and the history is empty,
    // and returns true once the window has been shown.
    links.screeningHistory = [](Tdm &dm, const QString &idNo, QWidget *parent, const QString &kind, bool onlyWithRows) {
        Tfrhistory history(dm, idNo, kind, parent);
        if (onlyWithRows && !history.hasRows())
            return false;
        runModal(history);
        return true;
    };
    links.serviceHistory = [](Tdm &dm, const QString &idNo, QWidget *parent) {
        Tfractivity activity(dm, parent);
        // Passing false hides the edit buttons but keeps the Pap number and name boxes.
        activity.setLookOnly(false);
        activity.load_name(idNo);
        runModal(activity);
    };
    links.referral = [](Tdm &dm, const ReferralWoman &w, const QString &ownTrNo, QWidget *parent) {
        Tfractivity activity(dm, parent);
        // Loads the woman from the referral's fields, then starts a new referral at once, before
        // the window is shown.
        activity.loadWoman({w.idNo, w.titleCode, w.titleName, w.firstName, w.lastName, w.birthDay, w.birthMonth, w.birthYear,
                            w.birthString, w.age},
                           ownTrNo);
        activity.add();
        runModal(activity);
    };
}

// ------------------------------------------------------------------ Tfractivity

Tfractivity::Tfractivity(Tdm &dm, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_services(this, [](const QString &, QString *) { return 2; }), m_list(dm, m_services)
{
    setWindowTitle(QStringLiteral("บันทึกส่งต่อ-ติดตามผู้ป่วย "));
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    m_buttons[Add] = twoLine("เพิ่มบันทึกการส่งต่อ", "/ติดตามผู้ป่วย");
    m_buttons[Edit] = twoLine("แก้ไขการส่งต่อ", "/ติดตามผู้ป่วย");
    m_buttons[Delete] = twoLine("ลบการส่งต่อ", "/ติดตามผู้ป่วย");
    m_buttons[Search] = twoLine("ค้นรายการ", "ส่งต่อ");
    m_buttons[Print] = twoLine("พิมพ์ทาง", "เครื่องพิมพ์");
    // Back and the F10 action both accept the dialog.
    m_buttons[Back] = twoLine("F10:กลับ", "หน้าจอหลัก"); // F10 closes too
    for (Button b : {Add, Edit, Delete, Search, Print})
        buttons->addWidget(m_buttons[b]);
    buttons->addStretch();
    buttons->addWidget(m_buttons[Back]);
    layout->addLayout(buttons);

    auto *who = new QGridLayout;
    m_papNo = new QLineEdit;
    m_name = new QLineEdit;
    m_buttons[NameSearch] = new QPushButton(QStringLiteral("ค้นหาชื่อ"));
    m_buttons[NameSearch]->setAutoDefault(false);
    who->addWidget(new QLabel(QStringLiteral("Ref.Pap No")), 0, 0);
    who->addWidget(m_papNo, 0, 1);
    who->addWidget(new QLabel(QStringLiteral("ชื่อ")), 0, 2);
    who->addWidget(m_name, 0, 3);
    who->addWidget(m_buttons[NameSearch], 0, 4);
    m_nameLabel = new QLabel;
    m_idLabel = new QLabel;
    m_birthLabel = new QLabel;
    m_ageLabel = new QLabel;
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() + 2);
    for (QLabel *l : {m_nameLabel, m_idLabel, m_birthLabel, m_ageLabel}) {
        l->setFont(bold);
        l->setStyleSheet(QStringLiteral("color: navy"));
    }
    who->addWidget(new QLabel(QStringLiteral("ชื่อ-นามสกุล")), 1, 0);
    who->addWidget(m_nameLabel, 1, 1);
    who->addWidget(new QLabel(QStringLiteral("เลขประจำตัวประชาชน")), 1, 2);
    who->addWidget(m_idLabel, 1, 3);
    who->addWidget(new QLabel(QStringLiteral("วันเดือนปีเกิด")), 2, 0);
    who->addWidget(m_birthLabel, 2, 1);
    who->addWidget(new QLabel(QStringLiteral("อายุ")), 2, 2);
    who->addWidget(m_ageLabel, 2, 3);
    who->setColumnStretch(1, 1);
    who->setColumnStretch(3, 1);
    layout->addLayout(who);

    m_grid = historyGrid();
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_grid, 1);

    for (QPushButton *b : {m_buttons[Add], m_buttons[Edit], m_buttons[Delete], m_buttons[Search], m_buttons[Print], m_buttons[Back]})
        b->setAutoDefault(false);
    // Each action runs inside guarded, so a failure in one action is caught inside that click's
    // handler.
    connect(m_buttons[Add], &QPushButton::clicked, this, [this] { guarded(this, [this] { add(); }); });
    connect(m_buttons[Edit], &QPushButton::clicked, this, [this] { guarded(this, [this] { edit(); }); });
    connect(m_buttons[Delete], &QPushButton::clicked, this, [this] { guarded(this, [this] { remove(); }); });
    connect(m_buttons[Print], &QPushButton::clicked, this, [this] { guarded(this, [this] { print(); }); });
    connect(m_buttons[Back], &QPushButton::clicked, this, &QDialog::accept);
    connect(m_buttons[Search], &QPushButton::clicked, this, [this] {
        guarded(this, [this] {
            TFrinqfu search(m_dm, this);
            // The list is reloaded only when the search is accepted, a referral number was chosen
            // and loading it succeeds; otherwise the grid is left unchanged.
            if (runModal(search) == QDialog::Accepted && !search.chosenTrNo().isEmpty() && m_list.loadActivity(search.chosenTrNo()))
                showList();
        });
    });
    connect(m_buttons[NameSearch], &QPushButton::clicked, this, [this] { guarded(this, [this] { nameSearch(); }); });
    connect(m_papNo, &QLineEdit::editingFinished, this, [this] { guarded(this, [this] { papNoLeft(); }); });
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        // editingFinished fires on Enter and again when focus leaves. Clearing the modified flag
        // first means the second signal does not search again.
        if (!m_name->text().trimmed().isEmpty() && m_name->isModified()) {
            m_name->setModified(false);
            guarded(this, [this] { nameSearch(); });
        }
    });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row) { guarded(this, [this, row] { showPhotographs(row); }); });
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        QAction *photos = menu.addAction(QStringLiteral("แสดงรูปถ่าย"));
        // The photographs are those of the current row, not of the point that was clicked.
        if (menu.exec(m_grid->viewport()->mapToGlobal(at)) == photos)
            guarded(this, [this] { showPhotographs(m_grid->currentRow()); });
    });
    auto *f10 = new QAction(this);
    f10->setShortcut(Qt::Key_F10);
    connect(f10, &QAction::triggered, this, &QDialog::accept);
    addAction(f10);
    // The window opens maximised; setLookOnly returns it to normal size.
    setWindowState(Qt::WindowMaximized);
}

// Hides the four editing buttons; with hideFindBoxes it also hides the Pap number and name search
// boxes, leaving the window only for viewing.
void Tfractivity::setLookOnly(bool hideFindBoxes)
{
    setWindowTitle(QStringLiteral("ประวัติการตรวจของผู้มารับบริการ"));
    for (Button b : {Add, Edit, Delete, Search})
        m_buttons[b]->hide();
    if (hideFindBoxes) {
        m_buttons[NameSearch]->hide();
        m_papNo->hide();
        m_name->hide();
    }
    setWindowState(Qt::WindowNoState);
    resize(1200, 700);
}

void Tfractivity::load_name(const QString &idNo)
{
    m_list.loadNumber(idNo);
    showList();
}

void Tfractivity::load_common_name(const QString &idNo) { load_name(idNo); }

void Tfractivity::loadWoman(const ActivityWoman &woman, const QString &ownTrNo)
{
    m_list.loadWoman(woman, ownTrNo);
    showList();
}

// With no woman loaded, all four labels are emptied. The first row is selected whenever the list
// has any rows.
void Tfractivity::showList()
{
    const std::optional<ActivityWoman> &woman = m_list.woman();
    m_nameLabel->setText(woman ? woman->fullName().trimmed() : QString());
    m_idLabel->setText(woman ? woman->idNo : QString());
    m_birthLabel->setText(woman ? woman->birthString : QString());
    m_ageLabel->setText(woman ? woman->age : QString());
    fillHistoryTable(m_grid, m_list.rows());
    if (!m_list.rows().empty())
        m_grid->selectRow(0);
}

// When the list refuses to start a referral, no window opens and nothing is redrawn. After an
// accepted save (result 1), the list is told the new TR_NO; otherwise it is refreshed.
void Tfractivity::add()
{
    FollowRecord record(m_dm, m_services, FollowRecord::Side::Sending);
    if (!m_list.startReferral(record))
        return;
    Tfrfollow window(m_dm, record, this);
    window.setWindowTitle(QStringLiteral("เพิ่มรายการส่งต่อ-ติดตาม"));
    if (runModal(window) == 1)
        m_list.referralSaved(record.text("TR_NO"));
    else
        m_list.refresh();
    showList();
}

// The list is refreshed and redrawn whether the edit window opened, saved or was closed.
void Tfractivity::edit()
{
    FollowRecord record(m_dm, m_services, FollowRecord::Side::Sending);
    if (m_list.editRow(m_grid->currentRow(), record)) {
        Tfrfollow window(m_dm, record, this);
        window.setWindowTitle(QStringLiteral("แก้ไขรายการส่งต่อ-ติดตาม"));
        runModal(window);
    }
    m_list.refresh();
    showList();
}

// The list decides what removing the current row does; the grid is redrawn afterwards in every
// case.
void Tfractivity::remove()
{
    FollowRecord record(m_dm, m_services, FollowRecord::Side::Sending);
    m_list.removeRow(m_grid->currentRow(), record);
    showList();
}

void Tfractivity::print()
{
    // When printedHistory gives nothing, no preview opens.
    if (const auto list = m_list.printedHistory(QDateTime::currentDateTime()))
        PreviewReport(list->layout, list->data, this);
}

void Tfractivity::showPhotographs(int row)
{
    // No photograph list for the row means no viewer opens.
    const std::optional<QStringList> paths = m_list.photographs(row);
    if (!paths)
        return;
    TfrshowImage viewer(*paths, this);
    runModal(viewer);
}

void Tfractivity::papNoLeft()
{
    const QString number = m_papNo->text().trimmed();
    // Empty text or text unchanged since the last check is ignored. Clearing the modified flag
    // stops a second editingFinished from loading again.
    if (number.isEmpty() || !m_papNo->isModified())
        return;
    m_papNo->setModified(false);
    // One reported abnormal smear of that number is taken at once; otherwise the
    // Pap look-up offers them.
    const bool loaded = m_list.takePapNumber(number, [this](const PapLookupConditions &preset) -> ActivityList::PickedSmear {
        TFrinqpaptran window(m_dm, this);
        window.setConditions(preset);
        window.search();
        // A cancelled look-up returns an empty choice to the list.
        if (runModal(window) != 1)
            return {};
        return {window.selectedTrNo(), window.selectedIdNo()};
    });
    if (loaded)
        showList();
}

void Tfractivity::nameSearch()
{
    // The typed name fills the first-name box and the search runs before the window shows, so the
    // matches are already listed.
    TFrinqname search(m_dm.main(), this);
    search.firstName()->setText(m_name->text().trimmed());
    search.search();
    if (runModal(search) != QDialog::Accepted)
        return;
    const PersonChoice chosen = search.chosen();
    // A cancelled search or a choice without an ID number leaves the current list as it was.
    if (chosen.idNo.isEmpty())
        return;
    load_common_name(chosen.idNo);
    // On to her events: the keys choose a row for the buttons.
    if (m_grid->rowCount() > 0) {
        m_grid->setFocus();
        m_grid->selectRow(0);
    }
}

} // namespace tavek::ui
