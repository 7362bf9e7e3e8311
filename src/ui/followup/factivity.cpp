#include "ui/followup/factivity.h"
#include "ui/followup/followuplookupwindow.h"
#include "ui/followup/photographswindow.h"

#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/db/plainname.h"
#include "core/followup/followrecord.h"
#include "core/followup/followupprint.h"
#include "core/pap/paplookup.h"
#include "ui/db/lookupgrid.h"
#include "ui/db/thaidateedit.h"
#include "ui/entry/windowservices.h"
#include "ui/followup/ffollow.h"
#include "ui/pap/paplookupwindow.h"
#include "ui/population/namesearchwindow.h"
#include "ui/reports/printpreview.h"
#include "ui/shared/messages.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavek::ui {

namespace {

const QString kAddTitle = QStringLiteral("บันทีกส่งต่อ/ติดตามผู้ป่วย");
const QString kNoWoman = QStringLiteral("โปรดระบุชื่อผู้รับบริการ");
const QString kChoose = QStringLiteral("โปรดเลือกข้อมูลการส่งต่อ-ติดตามผู้ป่วย");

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
    links.screeningHistory = [](Tdm &dm, const QString &idNo, QWidget *parent, const QString &kind, bool onlyWithRows) {
        Tfrhistory history(dm, idNo, kind, parent);
        if (onlyWithRows && !history.hasRows())
            return false;
        runModal(history);
        return true;
    };
    links.serviceHistory = [](Tdm &dm, const QString &idNo, QWidget *parent) {
        Tfractivity activity(dm, parent);
        activity.setLookOnly(false);
        activity.load_name(idNo);
        runModal(activity);
    };
    links.referral = [](Tdm &dm, const ReferralWoman &w, const QString &ownTrNo, QWidget *parent) {
        Tfractivity activity(dm, parent);
        activity.loadWoman({w.idNo, w.titleCode, w.titleName, w.firstName, w.lastName, w.birthDay, w.birthMonth, w.birthYear,
                            w.birthString, w.age},
                           ownTrNo);
        activity.add();
        runModal(activity);
    };
}

// ------------------------------------------------------------------ Tfractivity

Tfractivity::Tfractivity(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("บันทึกส่งต่อ-ติดตามผู้ป่วย "));
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    m_buttons[Add] = twoLine("เพิ่มบันทึกการส่งต่อ", "/ติดตามผู้ป่วย");
    m_buttons[Edit] = twoLine("แก้ไขการส่งต่อ", "/ติดตามผู้ป่วย");
    m_buttons[Delete] = twoLine("ลบการส่งต่อ", "/ติดตามผู้ป่วย");
    m_buttons[Search] = twoLine("ค้นรายการ", "ส่งต่อ");
    m_buttons[Print] = twoLine("พิมพ์ทาง", "เครื่องพิมพ์");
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
    connect(m_buttons[Add], &QPushButton::clicked, this, [this] { guarded(this, [this] { add(); }); });
    connect(m_buttons[Edit], &QPushButton::clicked, this, [this] { guarded(this, [this] { edit(); }); });
    connect(m_buttons[Delete], &QPushButton::clicked, this, [this] { guarded(this, [this] { remove(); }); });
    connect(m_buttons[Print], &QPushButton::clicked, this, [this] { guarded(this, [this] { print(); }); });
    connect(m_buttons[Back], &QPushButton::clicked, this, &QDialog::accept);
    connect(m_buttons[Search], &QPushButton::clicked, this, [this] {
        guarded(this, [this] {
            TFrinqfu search(m_dm, this);
            if (runModal(search) == QDialog::Accepted && !search.chosenTrNo().isEmpty()) {
                const auto w = womanOfActivity(m_dm.main(), search.chosenTrNo(), QDate::currentDate());
                if (w)
                    loadWoman(*w, search.chosenTrNo());
            }
        });
    });
    connect(m_buttons[NameSearch], &QPushButton::clicked, this, [this] { guarded(this, [this] { nameSearch(); }); });
    connect(m_papNo, &QLineEdit::editingFinished, this, [this] { guarded(this, [this] { papNoLeft(); }); });
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        if (!m_name->text().trimmed().isEmpty() && m_name->isModified()) {
            m_name->setModified(false);
            guarded(this, [this] { nameSearch(); });
        }
    });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row) { guarded(this, [this, row] { showPhotographs(row); }); });
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        QAction *photos = menu.addAction(QStringLiteral("แสดงรูปถ่าย"));
        if (menu.exec(m_grid->viewport()->mapToGlobal(at)) == photos)
            guarded(this, [this] { showPhotographs(m_grid->currentRow()); });
    });
    auto *f10 = new QAction(this);
    f10->setShortcut(Qt::Key_F10);
    connect(f10, &QAction::triggered, this, &QDialog::accept);
    addAction(f10);
    setWindowState(Qt::WindowMaximized);
}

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

void Tfractivity::load_name(const QString &idNo) { loadWoman(womanOfNumber(m_dm.main(), idNo, QDate::currentDate()).value_or(ActivityWoman{idNo})); }

void Tfractivity::load_common_name(const QString &idNo) { load_name(idNo); }

void Tfractivity::loadWoman(const ActivityWoman &woman, const QString &ownTrNo)
{
    m_woman = woman;
    m_ownTrNo = ownTrNo;
    m_nameLabel->setText(woman.fullName().trimmed());
    m_idLabel->setText(woman.idNo);
    m_birthLabel->setText(woman.birthString);
    m_ageLabel->setText(woman.age);
    query_his();
}

void Tfractivity::query_his()
{
    m_rows = m_woman ? activityHistory(m_dm, m_woman->idNo, m_ownTrNo) : std::vector<HistoryRow>{};
    fillHistoryTable(m_grid, m_rows);
    if (!m_rows.empty())
        m_grid->selectRow(0);
}

bool Tfractivity::requireWoman()
{
    if (m_woman && !m_nameLabel->text().isEmpty())
        return true;
    ShowDlg1Button(kAddTitle, kNoWoman, QStringLiteral("Red"), this);
    return false;
}

const HistoryRow *Tfractivity::currentRow() const
{
    const int row = m_grid->currentRow();
    return row >= 0 && row < int(m_rows.size()) ? &m_rows[size_t(row)] : nullptr;
}

void Tfractivity::add()
{
    if (!requireWoman())
        return;
    WindowServices services(this, [](const QString &, QString *) { return 2; });
    FollowRecord record(m_dm, services, FollowRecord::Side::Sending);
    record.startSending(*m_woman, m_rows);
    Tfrfollow window(m_dm, record, this);
    window.setWindowTitle(QStringLiteral("เพิ่มรายการส่งต่อ-ติดตาม"));
    if (runModal(window) == 1) {
        if (auto w = womanOfActivity(m_dm.main(), record.text("TR_NO"), QDate::currentDate()))
            loadWoman(*w, m_woman->idNo.isEmpty() ? record.text("TR_NO") : m_ownTrNo);
    }
    query_his();
}

void Tfractivity::edit()
{
    if (!requireWoman())
        return;
    const HistoryRow *row = currentRow();
    if (!row || !row->isFollowUp()) {
        ShowDlg1Button(QStringLiteral("แก้ไขข้อมูลการส่งต่อ-ติดตาม"), kChoose, QStringLiteral("Red"), this);
        return;
    }
    WindowServices services(this, [](const QString &, QString *) { return 2; });
    FollowRecord record(m_dm, services, FollowRecord::Side::Sending);
    if (record.load(row->trNo) && record.edit()) {
        Tfrfollow window(m_dm, record, this);
        window.setWindowTitle(QStringLiteral("แก้ไขรายการส่งต่อ-ติดตาม"));
        runModal(window);
    }
    query_his();
}

void Tfractivity::remove()
{
    if (!requireWoman())
        return;
    const HistoryRow *row = currentRow();
    if (!row || !row->isFollowUp()) {
        ShowDlg1Button(QStringLiteral("ลบข้อมูลการส่งต่อ-ติดตาม"), kChoose, QStringLiteral("Red"), this);
        return;
    }
    WindowServices services(this, [](const QString &, QString *) { return 2; });
    FollowRecord record(m_dm, services, FollowRecord::Side::Sending);
    if (record.load(row->trNo)) {
        record.setDeleteContext(db::thaiStoredDate(row->trDate), row->trCodeName);
        record.remove();
    }
    query_his();
}

void Tfractivity::print()
{
    if (!requireWoman() || m_rows.empty())
        return;
    const RunTimeValues &unit = m_dm.values();
    const auto list = historyList(*m_woman, m_rows, unit.org_title.isEmpty() ? unit.org_name : unit.org_title + u' ' + unit.org_name,
                                  QDateTime::currentDateTime());
    PreviewReport(list.layout, list.data, this);
}

void Tfractivity::showPhotographs(int row)
{
    if (row < 0 || row >= int(m_rows.size()) || m_rows[size_t(row)].trCode != QLatin1String("V"))
        return;
    if (m_rows[size_t(row)].imageFlag.isEmpty()) {
        ShowDlg1Button(QStringLiteral("แสดงภาพถ่าย"), QStringLiteral("ไม่มีภาพถ่าย  โปรดตรวจสอบ"), QStringLiteral("Red"), this);
        return;
    }
    QSqlQuery q = m_dm.main().exec(QStringLiteral("SELECT IMG1, IMG2, IMG3, IMG4 FROM via_tran WHERE TR_NO = ?"), {m_rows[size_t(row)].trNo});
    QStringList paths;
    if (q.next())
        for (int i = 0; i < 4; ++i) {
            const QString name = q.value(i).toString();
            // Empty names are no picture; names must be plain file names of the Image folder.
            if (!name.isEmpty() && db::isPlainFileName(name))
                paths << QDir(m_dm.folder().imageFolder()).filePath(name);
        }
    TfrshowImage viewer(paths, this);
    runModal(viewer);
}

void Tfractivity::papNoLeft()
{
    const QString number = m_papNo->text().trimmed();
    if (number.isEmpty() || !m_papNo->isModified())
        return;
    m_papNo->setModified(false);
    // The Pap look-up's reported abnormal smears of that number on every date:
    // one is taken at once, otherwise the look-up window offers them.
    PapLookup lookup(m_dm);
    const PapLookupConditions preset = lookup.abnormalReadingsOf(number);
    const std::vector<PapLookupRow> rows = lookup.search(preset);
    QString trNo, idNo;
    if (rows.size() == 1) {
        trNo = rows.front().trNo;
        idNo = rows.front().idNo;
    } else {
        TFrinqpaptran window(m_dm, this);
        window.setConditions(preset);
        window.search();
        if (runModal(window) != 1 || window.selectedTrNo().isEmpty())
            return;
        trNo = window.selectedTrNo();
        idNo = window.selectedIdNo();
    }
    if (idNo.isEmpty()) {
        QSqlQuery w = m_dm.main().exec(QStringLiteral("SELECT * FROM pap_tran WHERE TR_NO = ?"), {trNo});
        if (w.next())
            loadWoman({QString(), w.value("TITLE_CODE").toString(), w.value("TITLE_NAME").toString(), w.value("FIRST_NAME").toString(),
                       w.value("LAST_NAME").toString(), w.value("BIRTH_DAY").toString(), w.value("BIRTH_MONTH").toString(),
                       w.value("BIRTH_YEAR").toString(), w.value("BIRTH_STRING").toString(), {}},
                      trNo);
        return;
    }
    load_name(idNo);
}

void Tfractivity::nameSearch()
{
    TFrinqname search(m_dm.main(), this);
    search.firstName()->setText(m_name->text().trimmed());
    search.search();
    if (runModal(search) != QDialog::Accepted)
        return;
    const PersonChoice chosen = search.chosen();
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
