/*
 * The main window lays out eight button groups in a two-row grid under a coloured banner. Every
 * button and bracketed letter goes through onButton, which opens the matching window modally,
 * mostly inside guarded. On its first show the window upgrades the schema before it loads the
 * unit's values, the banner and the specialist buttons' state. The failsafe and recall buttons
 * then get today's counts, which are computed asynchronously and tagged with a run number so that
 * only the latest result is shown.
 */
#include "ui/app/fpapmain.h"
#include "ui/followup/factivity.h"
#include "ui/followup/freceiverefer.h"
#include "ui/followup/ffailsafe.h"

#include "ui/app/aboutwindow.h"
#include "ui/import/importaction.h"
#include "ui/import/oramimportaction.h"
#include "ui/shared/messages.h"
#include "ui/pap/fpap.h"
#include "ui/pap/fpapOTH.h"
#include "ui/population/fpoplocal.h"
#include "ui/population/popupgradeaction.h"
#include "ui/cytology/fpaplab.h"
#include "ui/colposcopy/fcolpol.h"
#include "ui/via/fvia.h"
#include "ui/setup/firststartwindow.h"
#include "ui/setup/fsetup.h"
#include "ui/export/fexport.h"
#include "ui/statistics/fquery.h"
#include "ui/indicators/indicatorswindow.h"
#include "ui/statistics/fsetage.h"
#include "ui/statistics/ftarget.h"

#include "core/app/datamod.h"
#include "core/app/version.h"

#include <QShortcut>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tavek::ui {

namespace {

// Joins the UTF-8 pieces with newlines into one caption; addButton takes the button's height from
// the number of newlines.
QString lines(std::initializer_list<const char *> pieces)
{
    QStringList l;
    for (const char *p : pieces)
        l << QString::fromUtf8(p);
    return l.join(u'\n');
}

} // namespace

// Called from the constructor, so the links exist before any button can open a subsystem window.
void linkWindows()
{
    linkFollowupWindows();
    linkCytologyWindows();
}

Tfrpapmain::Tfrpapmain(Tdm &dm, QWidget *parent)
    : QMainWindow(parent), m_dm(dm), m_banner(new QLabel), m_version(new QLabel(tavek::versionLabel()))
{
    // Runs first, ahead of any widget, so every window opened from the buttons is already linked.
    linkWindows();
    setWindowTitle(QStringLiteral("Tavek 2010"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);

    m_banner->setAlignment(Qt::AlignCenter);
    m_banner->setAutoFillBackground(true);
    QPalette bp = m_banner->palette();
    // The banner is white text on dark blue, and its font is 1.8 times the default size; 10 pt
    // becomes 18 pt.
    bp.setColor(QPalette::Window, QColor(0x00, 0x33, 0x66));
    bp.setColor(QPalette::WindowText, QColor(Qt::white));
    m_banner->setPalette(bp);
    QFont bf = m_banner->font();
    bf.setPointSizeF(bf.pointSizeF() * 1.8);
    bf.setBold(true);
    m_banner->setFont(bf);
    m_banner->setMargin(12);
    layout->addWidget(m_banner);

    auto *grid = new QGridLayout;
    // Each group box gets its own vertical layout and sits in the given grid cell; addButton
    // appends to that layout.
    auto group = [&](const char *title, int row, int column) {
        auto *box = new QGroupBox(QString::fromUtf8(title), central);
        box->setLayout(new QVBoxLayout);
        grid->addWidget(box, row, column);
        return box;
    };
    QGroupBox *pap = group("Pap Smear", 0, 0);
    QGroupBox *cyto = group("Cytology", 0, 1);
    QGroupBox *via = group("VIA", 0, 2);
    QGroupBox *refer = group("Refer / Treatment / FollowUp", 0, 3);
    QGroupBox *colpo = group("Colposcopy", 1, 0);
    QGroupBox *pop = group("Population", 1, 1);
    QGroupBox *exchange = group("Import/Export", 1, 2);
    QGroupBox *report = group("Report/Setup", 1, 3);

    // Within a group, buttons stack in the order of these calls, and each one is stored in
    // m_buttons under its MainButton key for the shortcuts and the enabling rules.
    addButton(MainButton::Pap, lines({" บันทึก Pap Smear  [P]"}), pap);
    addButton(MainButton::PapElsewhere, lines({"บันทึก Pap Smear  ตรวจที่อื่น"}), pap);
    addButton(MainButton::Cytology, lines({"บันทึกผล Cytology ", "[C]"}), cyto);
    addButton(MainButton::Via, lines({"บันทึกผลการคัดกรอง", "ด้วยวิธี VIA [V]"}), via);
    addButton(MainButton::ReferFollowUp, lines({"  บันทึกส่งต่อ [R] - ติดตามผู้ป่วย [F] "}), refer);
    addButton(MainButton::ReceiveRefer, lines({"  บันทึกรับส่งต่อ/การรักษาผู้ป่วย (เฉพาะหน่วยรับ Refer)  [T]"}), refer);
    addButton(MainButton::Colposcopy, lines({"บันทึก Colposcopy", "[L]"}), colpo);
    // The lists of whom to call: in the column with room, so the window keeps its height.
    addButton(MainButton::Failsafe, QStringLiteral("ติดตามผลผิดปกติ"), colpo);
    addButton(MainButton::Recall, QStringLiteral("ผู้ถึงกำหนดตรวจคัดกรอง"), colpo);
    // The indicators caption is shared with the indicators window.
    addButton(MainButton::Indicators, indicators::kIndicatorsTitle, colpo);
    addButton(MainButton::Population, lines({"ฐานข้อมูลประชากรในพื้นที่", "/ ฐานข้อมูลประชากรจังหวัด"}), pop);
    addButton(MainButton::UpgradePop, lines({"UpGrade POP ", "ฐานประชากรจังหวัด", "[เฉพาะ Upgrade ครั้งแรก]"}), pop);
    addButton(MainButton::Export, lines({"Export ข้อมูล"}), exchange);
    addButton(MainButton::Import, lines({"Import ข้อมูล"}), exchange);
    addButton(MainButton::ImportOram, lines({"Import ORAM"}), exchange);
    addButton(MainButton::TargetGroups, lines({" บันทึกจำนวนกลุ่มเป้าหมาย "}), report);
    addButton(MainButton::PapTargetAges, lines({"อายุกลุ่มเป้าหมาย PAP"}), report);
    addButton(MainButton::ViaTargetAges, lines({"อายุกลุ่มเป้าหมาย VIA"}), report);
    addButton(MainButton::Reports, lines({"วิเคราะห์ข้อมูล/", "รายงาน"}), report);
    addButton(MainButton::Setup, lines({"  กำหนดรายการ"}), report);
    addButton(MainButton::About, lines({"  About ..."}), report);
    addButton(MainButton::Exit, lines({"ออกจากระบบ"}), report);
    // The cast holds because group gave every box a QVBoxLayout; the stretch keeps the buttons at
    // the top of each box.
    for (QGroupBox *box : {pap, cyto, via, refer, colpo, pop, exchange, report})
        static_cast<QVBoxLayout *>(box->layout())->addStretch();

    // The letter in brackets of a caption opens its window, as a click does.
    const std::pair<Qt::Key, MainButton> letters[] = {
        {Qt::Key_P, MainButton::Pap},           {Qt::Key_C, MainButton::Cytology},
        {Qt::Key_V, MainButton::Via},           {Qt::Key_R, MainButton::ReferFollowUp},
        {Qt::Key_F, MainButton::ReferFollowUp}, {Qt::Key_T, MainButton::ReceiveRefer},
        {Qt::Key_L, MainButton::Colposcopy}};
    // Both R and F open the referral and follow-up window; each key works without a modifier
    // anywhere in the window.
    for (const auto &[key, which] : letters) {
        auto *letter = new QShortcut(QKeySequence(key), this);
        // m_buttons is read with operator[], so every listed MainButton must already have been
        // added above, or a null entry would be inserted.
        QPushButton *b = m_buttons[which];
        // A hidden button is never clicked; QAbstractButton::click does nothing on a disabled one,
        // so the specialist rule in refreshUnit also holds for C, T and L.
        connect(letter, &QShortcut::activated, b, [b] {
            if (b->isVisible())
                b->click(); // a disabled button opens nothing
        });
    }

    // The grid has stretch factor 1, so the extra height goes to the buttons rather than to the
    // banner or the version label.
    layout->addLayout(grid, 1);
    m_version->setAlignment(Qt::AlignRight);
    layout->addWidget(m_version);
    setCentralWidget(central);
}

QPushButton *Tfrpapmain::addButton(MainButton which, const QString &caption, QWidget *group)
{
    auto *b = new QPushButton(caption, group);
    // Height is 44 pixels plus 20 per newline; the three-line UpgradePop caption has two newlines
    // and gets 84.
    b->setMinimumHeight(caption.count(u'\n') * 20 + 44);
    b->setAutoDefault(false);
    group->layout()->addWidget(b);
    // which is captured by value, so each button keeps its own key for onButton.
    connect(b, &QPushButton::clicked, this, [this, which] { onButton(which); });
    m_buttons[which] = b;
    return b;
}

// Every window here is a local object run modally, so it is destroyed when the user closes it.
void Tfrpapmain::onButton(MainButton which)
{
    // The buttons of functions not built yet do nothing.
    switch (which) {
    // About and Setup run outside guarded, unlike most of the windows below.
    case MainButton::About: {
        TfrAbout about(m_dm, this);
        runModal(about);
        break;
    }
    case MainButton::Pap:
        guarded(this, [this] {
            Tfrpap window(m_dm, this);
            runModal(window);
        });
        break;
    case MainButton::Cytology:
        guarded(this, [this] {
            Tfrpaplab window(m_dm, this);
            // The lab window calls this to register a smear for a manual number. The result is the
            // new smear's TR_NO, or an empty string.
            window.setSmearRegistration([this, &window](const QString &manualNo) {
                // A smear registered here in the Pap window's embedded mode.
                Tfrpap pap(m_dm, &window);
                pap.setEmbedded(true);
                // A new record is started and its MANUAL_NO preset to the lab's number before the
                // record is shown.
                pap.visit().add();
                pap.visit().set("MANUAL_NO", manualNo);
                pap.showRecord();
                runModal(pap);
                // A TR_NO is returned only when the Pap window closed with a record loaded and no
                // edit pending; a cancelled or unsaved entry gives an empty string.
                return pap.visit().loaded() && !pap.visit().editing() ? pap.visit().text("TR_NO") : QString();
            });
            runModal(window);
        });
        break;
    case MainButton::PapElsewhere:
        guarded(this, [this] {
            TfrpapOTH window(m_dm, this);
            runModal(window);
        });
        break;
    case MainButton::Via:
        guarded(this, [this] {
            Tfrvia window(m_dm, this);
            runModal(window);
        });
        break;
    case MainButton::ReferFollowUp:
        guarded(this, [this] {
            Tfractivity window(m_dm, this);
            runModal(window);
        });
        break;
    case MainButton::ReceiveRefer:
        guarded(this, [this] {
            Tfrreceiverefer window(m_dm, this);
            runModal(window);
        });
        break;
    case MainButton::Colposcopy:
        guarded(this, [this] {
            Tfrcolpol window(m_dm, this);
            runModal(window);
        });
        break;
    case MainButton::Setup: {
        Tfrsetup setup(m_dm, this);
        runModal(setup);
        break;
    }
    case MainButton::Population:
        guarded(this, [this] {
            Tfrpoplocal window(m_dm, this);
            runModal(window);
        });
        break;
    case MainButton::Import:
        // Import, ImportOram and UpgradePop go through their own functions, which receive the data
        // module and this window.
        tbtImportClick(m_dm, this);
        break;
    case MainButton::ImportOram:
        tbtImportOramClick(m_dm, this);
        break;
    case MainButton::Export:
        guarded(this, [this] {
            Tfrexport window(m_dm, this);
            runModal(window);
        });
        break;
    case MainButton::TargetGroups:
        guarded(this, [this] { TFRtarget window(m_dm, this); runModal(window); });
        break;
    case MainButton::PapTargetAges:
        guarded(this, [this] { Tfrsetage window(m_dm, this); runModal(window); });
        break;
    case MainButton::ViaTargetAges:
        guarded(this, [this] { TfrsetageVia window(m_dm, this); runModal(window); });
        break;
    case MainButton::UpgradePop:
        tbtUpgradePopClick(m_dm, this);
        break;
    case MainButton::Reports:
        guarded(this, [this] {
            Tfrquery window(m_dm, this);
            runModal(window);
        });
        break;
    case MainButton::Indicators:
        guarded(this, [this] {
            Tfrindicators window(m_dm, this);
            runModal(window);
        });
        break;
    case MainButton::Exit:
        close();
        break;
    case MainButton::Failsafe:
    case MainButton::Recall:
        // Both list buttons share openList, which picks the list from which.
        openList(which);
        break;
    default:
        break;
    }
}

void Tfrpapmain::showListCounts()
{
    // at() requires that both buttons exist; the constructor adds them before anything calls this.
    QPushButton *failsafe = m_buttons.at(MainButton::Failsafe);
    QPushButton *recall = m_buttons.at(MainButton::Recall);
    // The captions are reset to plain text first, so an unregistered unit or a count that never
    // arrives leaves no stale number.
    failsafe->setText(QStringLiteral("ติดตามผลผิดปกติ"));
    recall->setText(QStringLiteral("ผู้ถึงกำหนดตรวจคัดกรอง"));
    if (!m_dm.isRegistered())
        return;
    // Counted off the window's thread: on a province's register they take seconds.
    // Only the latest run's counts are shown.
    const int run = failsafe->property("countRun").toInt() + 1;
    failsafe->setProperty("countRun", run);
    guarded(this, [&] {
        // The callback captures the button pointers and the run, not this. A result whose run has
        // been superseded is dropped, and a negative count leaves that button's plain caption.
        countListsToday(m_dm, this, [failsafe, recall, run](ListCounts counts) {
            if (failsafe->property("countRun").toInt() != run)
                return;
            if (counts.failsafe >= 0)
                failsafe->setText(QStringLiteral("ติดตามผลผิดปกติ (%L1)").arg(counts.failsafe));
            if (counts.recall >= 0)
                recall->setText(QStringLiteral("ผู้ถึงกำหนดตรวจคัดกรอง (%L1)").arg(counts.recall));
        });
    });
}

void Tfrpapmain::openList(MainButton which)
{
    guarded(this, [this, which] {
        // One window serves both lists; the clicked button chooses which.
        Tfrfailsafe window(m_dm, which == MainButton::Failsafe ? Tfrfailsafe::List::Failsafe : Tfrfailsafe::List::Recall, this);
        // The windows that close a VIA item and an unread smear.
        window.setOpener(FailsafeKind::ViaPositive, [this, &window](const QVariantMap &row) {
            Tfrvia via(m_dm, &window);
            via.screening().load(row.value(QStringLiteral("REC_NO")).toString());
            via.showRecord();
            runModal(via);
        });
        window.setOpener(FailsafeKind::SmearUnread, [this, &window](const QVariantMap &row) {
            Tfrpaplab reading(m_dm, &window);
            reading.openSmear(row.value(QStringLiteral("REC_NO")).toString());
            runModal(reading);
        });
        runModal(window);
    });
    // The counts are recomputed after the list window closes, since items may have been closed
    // from it.
    showListCounts();
}

void Tfrpapmain::refreshUnit()
{
    // If loading the unit's values fails, the banner and buttons are still updated from whatever
    // m_dm then holds.
    guarded(this, [this] { m_dm.loadUnitValues(); });
    m_banner->setText(m_dm.banner());
    const bool specialist = m_dm.specialistButtonsEnabled();
    // Cytology, ReceiveRefer and Colposcopy follow the specialist rule; the other buttons keep
    // their state.
    for (MainButton b : {MainButton::Cytology, MainButton::ReceiveRefer, MainButton::Colposcopy})
        m_buttons.at(b)->setEnabled(specialist);
    // Counted once the window is on screen: on a large register the counts take a while.
    QTimer::singleShot(0, this, [this] { showListCounts(); });
}

void Tfrpapmain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first show upgrades and loads; later shows, such as a restore from minimized,
    // return here.
    if (m_shown)
        return;
    m_shown = true;
    // The schema upgrade comes before anything else; when it fails, the unit's
    // values, banner and buttons are not loaded.
    UpgradeReport report;
    // upgraded is false when guarded reports a failure; an upgrade that returns without completing
    // is reported with its error and then also counts as failed.
    bool upgraded = guarded(this, [&] { report = m_dm.upgradeSchema(); });
    if (upgraded && !report.completed) {
        ShowDlg1Button(QStringLiteral("ข้อผิดพลาด"), report.error, QStringLiteral("Red"), this);
        upgraded = false;
    }
    // What could not be done without stopping the upgrade (the Image folder) is said too.
    if (upgraded && !report.failures.isEmpty())
        ShowDlg1Button(QStringLiteral("ข้อผิดพลาด"), report.failures.join(u'\n'), QStringLiteral("Red"), this);
    // Without a successful upgrade the unit is never loaded, so the banner stays empty and the
    // list counts are not started.
    if (upgraded)
        refreshUnit();
    // firstShown is emitted whether or not the upgrade succeeded.
    emit firstShown();
    // After the window is on screen, so the checklist stands over it.
    if (upgraded && m_checklistWhenShown)
        QTimer::singleShot(0, this, [this] { ShowFirstStartChecklist(m_dm, this); });
}

// Raising alone does not restore a minimized window, so showNormal comes first, then raise and
// activateWindow.
void Tfrpapmain::bringToFront()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

} // namespace tavek::ui
