/*
 * Builds one dialog that shows either the failsafe list or the recall list, chosen by the List
 * given to the constructor. The constructor lays out the condition boxes (overdue days per kind
 * for failsafe, or kind and years for recall), the grid over a FollowListModel and the buttons
 * with their F-key shortcuts, then runs a first search. search reads the boxes through
 * failsafeConditions or recallConditions, hands the resulting SQL to the model and counts long
 * lists in the background, and m_searches keeps a late count from overwriting a newer one. Opening
 * a row calls the Opener registered for its kind, or her service history on the recall list, and
 * then searches again; print and saveSettings read the same boxes.
 */
#include "ui/followup/ffailsafe.h"

#include "core/app/datafolder.h"
#include "core/app/datamod.h"
#include "core/app/settings.h"
#include "core/followup/activityhistory.h"
#include "ui/db/thaidateedit.h"
#include "ui/followup/factivity.h"
#include "ui/reports/exporttoexcel.h"
#include "ui/reports/printpreview.h"
#include "ui/shared/messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace tavek::ui {

namespace {

// Not auto-default, so a focused button in this QDialog does not become the default button that
// Enter presses; every button of the window gets the same 44-pixel minimum height.
QPushButton *captioned(const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setAutoDefault(false);
    b->setMinimumHeight(44);
    return b;
}

// Allows 0 to 3650 days, so a box may show 0 here even though saveSettings never stores less than
// 1.
QSpinBox *daysBox(int value)
{
    auto *box = new QSpinBox;
    box->setRange(0, 3650);
    box->setValue(value);
    box->setSuffix(QStringLiteral(" วัน"));
    return box;
}

// Pairs each failsafe kind with its caption. The constructor creates a days box only for the kinds
// listed here, in this order along the conditions row.
const std::pair<FailsafeKind, const char *> kDayCaptions[] = {
    {FailsafeKind::PapAbnormal, "ผลเซลล์ผิดปกติ"},
    {FailsafeKind::ViaPositive, "VIA ผิดปกติ"},
    {FailsafeKind::ReferralUnanswered, "ส่งต่อไม่ได้รับผล"},
    {FailsafeKind::SmearUnread, "ป้ายเซลล์ไม่มีผลอ่าน"},
};

// Maps a kind to its field in FailsafeDays so that boxes and settings can be read and written in
// one loop. The return after the switch covers a value outside the four cases by falling back to
// the Pap field.
int *dayOf(FailsafeDays &days, FailsafeKind kind)
{
    switch (kind) {
    case FailsafeKind::PapAbnormal: return &days.pap;
    case FailsafeKind::ViaPositive: return &days.via;
    case FailsafeKind::ReferralUnanswered: return &days.refer;
    case FailsafeKind::SmearUnread: return &days.reading;
    }
    return &days.pap;
}

} // namespace

Tfrfailsafe::Tfrfailsafe(Tdm &dm, List list, QWidget *parent) : QDialog(parent), m_dm(dm), m_list(list)
{
    const bool failsafe = list == List::Failsafe;
    setWindowTitle(failsafe ? kFailsafeTitle : kRecallTitle);
    auto *layout = new QVBoxLayout(this);

    auto *conditions = new QHBoxLayout;
    m_asOf = new ThaiDateEdit;
    m_asOf->setDate(QDate::currentDate());
    conditions->addWidget(new QLabel(QStringLiteral("ณ วันที่")));
    conditions->addWidget(m_asOf);
    if (failsafe) {
        // The boxes start from the conditions loaded for today; later searches take the days from
        // the boxes and the date from m_asOf.
        const FailsafeConditions c = tavek::failsafeConditions(dm, QDate::currentDate());
        FailsafeDays days = c.days;
        conditions->addWidget(new QLabel(QStringLiteral("เกินกำหนด:")));
        for (const auto &[kind, caption] : kDayCaptions) {
            m_days[kind] = daysBox(*dayOf(days, kind));
            conditions->addWidget(new QLabel(QString::fromUtf8(caption)));
            conditions->addWidget(m_days[kind]);
        }
    } else {
        const RecallConditions c = tavek::recallConditions(dm, QDate::currentDate());
        m_kind = new QComboBox;
        // The item order matters: recallConditions maps index 1 to Pap, index 2 to VIA and any
        // other index to Any.
        m_kind->addItems({QStringLiteral("กลุ่มเป้าหมาย Pap หรือ VIA"), QStringLiteral("กลุ่มเป้าหมาย Pap"), QStringLiteral("กลุ่มเป้าหมาย VIA")});
        m_years = new QSpinBox;
        m_years->setRange(1, 20);
        m_years->setValue(c.years);
        m_years->setSuffix(QStringLiteral(" ปี"));
        conditions->addWidget(m_kind);
        conditions->addWidget(new QLabel(QStringLiteral("ไม่ได้ตรวจคัดกรองภายใน")));
        conditions->addWidget(m_years);
    }
    // Search and SaveSettings sit in the conditions row; the other buttons go below the grid.
    m_buttons[Search] = captioned(QStringLiteral("F5:แสดงรายชื่อ"));
    m_buttons[SaveSettings] = captioned(QStringLiteral("เก็บเป็นค่าของหน่วย"));
    conditions->addWidget(m_buttons[Search]);
    conditions->addWidget(m_buttons[SaveSettings]);
    conditions->addStretch();
    layout->addLayout(conditions);

    auto *title = new QLabel(windowTitle());
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() + 3);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    m_subtitle = new QLabel;
    m_subtitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_subtitle);

    m_model = new FollowListModel(this);
    m_grid = new QTableView;
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed row height of the font height plus 10 pixels, so a 16-pixel font gives 26-pixel
    // rows.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 10);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid, 1);
    m_footer = new QLabel;
    layout->addWidget(m_footer);

    auto *buttons = new QHBoxLayout;
    m_buttons[Open] = captioned(failsafe ? QStringLiteral("Enter:เปิดรายการเพื่อบันทึก") : QStringLiteral("Enter:ประวัติการตรวจ"));
    m_buttons[Print] = captioned(QStringLiteral("F7:พิมพ์"));
    m_buttons[Excel] = captioned(QStringLiteral("F8:Excel"));
    m_buttons[Back] = captioned(QStringLiteral("F10:กลับหน้าจอหลัก"));
    for (Button b : {Open, Print, Excel})
        buttons->addWidget(m_buttons[b]);
    buttons->addStretch();
    buttons->addWidget(m_buttons[Back]);
    layout->addLayout(buttons);

    // Each handler runs inside guarded with this window, like the first search at the end of the
    // constructor.
    connect(m_buttons[Search], &QPushButton::clicked, this, [this] { guarded(this, [this] { search(); }); });
    connect(m_buttons[Open], &QPushButton::clicked, this, [this] { guarded(this, [this] { openCurrent(); }); });
    connect(m_buttons[SaveSettings], &QPushButton::clicked, this, [this] { guarded(this, [this] { saveSettings(); }); });
    connect(m_buttons[Print], &QPushButton::clicked, this, [this] { guarded(this, [this] { print(); }); });
    connect(m_buttons[Excel], &QPushButton::clicked, this, [this] {
        guarded(this, [this] { ExportToExcel(this, windowTitle(), *m_model); });
    });
    connect(m_buttons[Back], &QPushButton::clicked, this, &QDialog::reject);
    // Activating a grid row does the same as the Open button; Open has no shortcut of its own, and
    // the grid's activation takes its place.
    connect(m_grid, &QTableView::activated, this, [this] { guarded(this, [this] { openCurrent(); }); });
    // Each shortcut clicks its button, so the key and the click run the same connected handler.
    const std::pair<Qt::Key, Button> keys[] = {{Qt::Key_F5, Search}, {Qt::Key_F7, Print}, {Qt::Key_F8, Excel}, {Qt::Key_F10, Back}};
    for (const auto &[key, b] : keys) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        QPushButton *button = m_buttons[b];
        connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    }

    // The referral entry of the woman closes an abnormal reading and a referral.
    const Opener referral = [this](const QVariantMap &row) {
        // The window lives on the stack and is shown modally, so it is destroyed when the opener
        // returns.
        Tfractivity window(m_dm, this);
        const QString idNo = row.value(QStringLiteral("ID_NO")).toString().trimmed();
        // With an ID number she is found by load_name. Without one she is built from the row's
        // names, and REC_NO is passed as her own record number.
        if (!idNo.isEmpty()) {
            window.load_name(idNo);
        } else {
            ActivityWoman woman;
            woman.titleName = row.value(QStringLiteral("TITLE_NAME")).toString();
            woman.firstName = row.value(QStringLiteral("FIRST_NAME")).toString();
            woman.lastName = row.value(QStringLiteral("LAST_NAME")).toString();
            window.loadWoman(woman, row.value(QStringLiteral("REC_NO")).toString());
        }
        runModal(window);
    };
    // One opener serves both kinds. ViaPositive and SmearUnread rows open nothing unless setOpener
    // gives them an opener.
    m_openers[FailsafeKind::PapAbnormal] = referral;
    m_openers[FailsafeKind::ReferralUnanswered] = referral;

    resize(1340, 700);
    // The window opens with its list already filled from the starting conditions.
    guarded(this, [this] { search(); });
}

// Loads the unit's conditions for the as-of date, or for today when the box holds no valid date,
// then overwrites each day field from its box. In the recall window m_days is empty, so the loaded
// days stay as they are.
FailsafeConditions Tfrfailsafe::failsafeConditions() const
{
    FailsafeConditions c = tavek::failsafeConditions(m_dm, m_asOf->holdsDate() && m_asOf->date().isValid() ? m_asOf->date()
                                                                                                           : QDate::currentDate());
    for (const auto &[kind, box] : m_days)
        *dayOf(c.days, kind) = box->value();
    return c;
}

// m_kind and m_years are null in the failsafe window, so there the loaded kind and years stay as
// they are.
RecallConditions Tfrfailsafe::recallConditions() const
{
    RecallConditions c = tavek::recallConditions(m_dm, m_asOf->holdsDate() && m_asOf->date().isValid() ? m_asOf->date()
                                                                                                        : QDate::currentDate());
    if (m_kind)
        c.kind = m_kind->currentIndex() == 1 ? RecallKind::Pap : m_kind->currentIndex() == 2 ? RecallKind::Via : RecallKind::Any;
    if (m_years)
        c.years = m_years->value();
    return c;
}

void Tfrfailsafe::search()
{
    QVariantList values;
    const db::AreaNameMap &areas = m_dm.areaNames();
    // At most one of these is set. countListsInBackground receives both, so only the list this
    // window shows is counted.
    std::optional<FailsafeConditions> failsafe;
    std::optional<RecallConditions> recall;
    if (m_list == List::Failsafe) {
        const FailsafeConditions c = failsafeConditions();
        const QString sql = failsafeSql(c, &values);
        // The formatter captures the conditions by value and the area map by reference, so rows
        // formatted later still use this search's conditions.
        m_model->setList(m_dm.main(), sql, values, failsafeColumns(),
                         [c, &areas](const QVariantMap &row) { return failsafeTexts(row, c, areas); });
        m_subtitle->setText(failsafeSubtitle(c));
        failsafe = c;
    } else {
        const RecallConditions c = recallConditions();
        const QString sql = recallSql(c, &values);
        m_model->setList(m_dm.main(), sql, values, recallColumns(),
                         [c, &areas](const QVariantMap &row) { return recallTexts(row, c, areas); });
        m_subtitle->setText(recallSubtitle(c));
        recall = c;
    }
    // The grid reads rows as it scrolls: a list longer than its first read is
    // counted in the background, and only the latest search's count is shown.
    const int search = ++m_searches;
    if (m_model->canFetchMore()) {
        m_footer->setText(QStringLiteral("กำลังนับจำนวน..."));
        countListsInBackground(m_dm.main().path(), failsafe, recall, this, [this, search](ListCounts counts) {
            if (search != m_searches)
                return;
            const qint64 count = m_list == List::Failsafe ? counts.failsafe : counts.recall;
            // A negative count clears the footer instead of showing a number.
            m_footer->setText(count < 0 ? QString() : QStringLiteral("จำนวน %L1 ราย").arg(count));
        });
    } else {
        // Everything is already fetched here, so the model's row count is the whole list.
        m_footer->setText(QStringLiteral("จำนวน %L1 ราย").arg(m_model->rowCount()));
    }
    m_grid->resizeColumnsToContents();
    // Caps each column at 260 pixels after fitting it to its contents: a 400-pixel column becomes
    // 260, and a 120-pixel column stays 120.
    for (int column = 0; column < m_model->columnCount(); ++column)
        m_grid->setColumnWidth(column, std::min(m_grid->columnWidth(column), 260));
    // Selecting the first row gives Open and Enter a row to act on straight away.
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
}

// On the recall list every row opens her service history by ID_NO; on the failsafe list the opener
// is chosen by the kind of the row.
void Tfrfailsafe::openRow(const QVariantMap &row)
{
    if (m_list == List::Recall) {
        ShowServiceHistory(m_dm, row.value(QStringLiteral("ID_NO")).toString().trimmed(), this);
        return;
    }
    const auto opener = m_openers.find(failsafeKind(row));
    // Without an opener for the kind, or with an empty one, nothing opens and the list is not
    // searched again.
    if (opener == m_openers.end() || !opener->second)
        return;
    opener->second(row);
    search(); // the item may be closed now
}

// Takes the first selected row, else the current index; when neither is valid nothing happens.
void Tfrfailsafe::openCurrent()
{
    const QModelIndexList selected = m_grid->selectionModel()->selectedRows();
    const QModelIndex current = selected.isEmpty() ? m_grid->currentIndex() : selected.first();
    if (!current.isValid())
        return;
    openRow(m_model->row(current.row()));
}

// Stores the boxes as the unit's settings under the data folder. Days below 1 are stored as 1 (0
// becomes 1, 30 stays 30); recall years are stored as shown, since their box already keeps them
// between 1 and 20.
void Tfrfailsafe::saveSettings()
{
    AppSettings settings(m_dm.folder().path());
    if (m_list == List::Failsafe) {
        const std::pair<FailsafeKind, const Setting<int> *> keys[] = {{FailsafeKind::PapAbnormal, &kFailsafeDaysPap},
                                                                       {FailsafeKind::ViaPositive, &kFailsafeDaysVia},
                                                                       {FailsafeKind::ReferralUnanswered, &kFailsafeDaysRefer},
                                                                       {FailsafeKind::SmearUnread, &kFailsafeDaysReading}};
        for (const auto &[kind, key] : keys)
            settings.setNumber(*key, std::max(1, m_days.at(kind)->value()));
    } else {
        settings.setNumber(kRecallYears, m_years->value());
    }
    ShowDlg1Button(windowTitle(), QStringLiteral("เก็บเป็นค่าของหน่วยเรียบร้อยแล้ว"), QStringLiteral("Blue"), this);
}

// Reads the whole list again from the database with the current boxes, rather than the rows the
// grid has fetched so far, so the printout is complete even for a long list.
void Tfrfailsafe::print()
{
    const db::AreaNameMap &areas = m_dm.areaNames();
    const ShownList shown = m_list == List::Failsafe
                                ? failsafeShown(failsafeList(m_dm.main(), failsafeConditions()), failsafeConditions(), areas)
                                : recallShown(recallList(m_dm.main(), recallConditions()), recallConditions(), areas);
    const PrintedList printed = shownPrintList(shown);
    PreviewReport(printed.layout, printed.data, this);
}

// Counts both lists with the conditions loaded for today, independent of any open window's boxes.
void countListsToday(Tdm &dm, QObject *context, std::function<void(ListCounts)> done)
{
    const QDate today = QDate::currentDate();
    countListsInBackground(dm.main().path(), tavek::failsafeConditions(dm, today), tavek::recallConditions(dm, today), context,
                           std::move(done));
}

} // namespace tavek::ui
