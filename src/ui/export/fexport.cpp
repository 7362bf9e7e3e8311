/*
 * Builds the export window: Tfrexport stacks a blank page and then one ExportPage per data set,
 * with a button on the left that brings each page forward. Each page builds its conditions from
 * widgets, some of which exist only for certain data sets, so the methods test those pointers for
 * null rather than the set. The page lists candidates into a CandidateListModel, ticks rows
 * through it, and sends the ticked rows to the core export. After an export it prints a summary,
 * offers a copy to a folder and lists again. Each step that can fail runs inside guarded, and a
 * false result ends that step.
 */
#include "ui/export/fexport.h"

#include "ui/db/lookupgrid.h"
#include "ui/db/thaidateedit.h"
#include "ui/export/exportlogwindow.h"
#include "ui/reports/printpreview.h"
#include "ui/setup/facilitylistwindow.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"
#include "core/app/lookups.h"
#include "core/db/dates.h"
#include "core/export/exportsummary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QShortcut>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace tavek::ui {

using exchange::DataSet;
using exporting::ExportConditions;

namespace {

const QString kCaption = QStringLiteral("Export ข้อมูล");

// Only Pap and Cytology pages get the age and treatment-right rows; conditions() tests m_ages,
// which stays null for every other set.
bool hasAges(DataSet set) { return set == DataSet::Pap || set == DataSet::Cytology; }
// The tick-target button is shown for these four sets and hidden for the rest.
bool hasTarget(DataSet set)
{
    return set == DataSet::Pap || set == DataSet::Cytology || set == DataSet::Via || set == DataSet::Colposcopy;
}

// Pap and Cytology share one caption; every set not named here gets the general service-unit
// caption.
QString unitCaption(DataSet set)
{
    switch (set) {
    case DataSet::Pap:
    case DataSet::Cytology: return QStringLiteral("หน่วยป้ายเสมียร์");
    case DataSet::Via: return QStringLiteral("หน่วยงานที่ทำ VIA");
    case DataSet::Colposcopy: return QStringLiteral("หน่วยที่ทำ Colposcopy");
    default: return QStringLiteral("หน่วยบริการ");
    }
}

// Population never shows this caption, because its page has no date row and conditionsText skips
// the range for it.
QString dateCaption(DataSet set)
{
    switch (set) {
    case DataSet::Pap: return QStringLiteral("วันที่ป้ายเสมียร์");
    case DataSet::Cytology: return QStringLiteral("วันที่ออกผล");
    case DataSet::Referral: return QStringLiteral("วันที่ส่งต่อ");
    case DataSet::Via: return QStringLiteral("วันที่รับบริการ");
    case DataSet::Colposcopy: return QStringLiteral("วันที่ตรวจ");
    default: return QStringLiteral("วันที่บันทึก");
    }
}

} // namespace

// The age, right, unit and VIA widgets are created only for the sets that use them, and otherwise
// stay null. The period and date edits always exist, so conditions() can read them for every set.
ExportPage::ExportPage(Tdm &dm, DataSet set, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_set(set), m_period(new QComboBox), m_from(new ThaiDateEdit), m_to(new ThaiDateEdit),
      m_grid(new QTableView), m_model(new exporting::CandidateListModel(set, this)), m_footer(new QLabel)
{
    const exchange::DataSetInfo &info = exchange::dataSetInfo(set);
    auto *title = new QLabel(QStringLiteral("%1. %2").arg(info.number).arg(info.caption));
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    title->setFont(f);

    // No group title: the style clips the Thai marks above a title.
    auto *conditions = new QGroupBox;
    auto *g = new QGridLayout(conditions);
    // For Population the second period item means all data rather than a date range. Its date
    // edits are still created but hidden.
    const bool population = set == DataSet::Population;
    m_period->addItem(QStringLiteral("ข้อมูลที่ยังไม่เคย Export และข้อมูลที่มีการแก้ไข"));
    m_period->addItem(population ? QStringLiteral("ข้อมูลทั้งหมด") : QStringLiteral("กำหนดช่วงวันที่ต้องการข้อมูล"));
    g->addWidget(new QLabel(QStringLiteral("ข้อมูล")), 0, 0);
    g->addWidget(m_period, 0, 1, 1, 3);
    int row = 1;
    if (!population) {
        g->addWidget(new QLabel(dateCaption(set)), row, 0);
        g->addWidget(m_from, row, 1);
        g->addWidget(new QLabel(QStringLiteral("ถึงวันที่")), row, 2);
        g->addWidget(m_to, row, 3);
        ++row;
        m_from->setDate(QDate::currentDate());
        m_to->setDate(QDate::currentDate());
        // The dates can be edited only while the second item (a range) is chosen. Calling this
        // with 0 first matches the combo's starting item.
        auto dates = [this](int item) {
            m_from->setEnabled(item == 1);
            m_to->setEnabled(item == 1);
        };
        dates(0);
        connect(m_period, &QComboBox::currentIndexChanged, this, dates);
    } else {
        m_from->hide();
        m_to->hide();
    }
    if (hasAges(set)) {
        m_ages = new QComboBox;
        m_ages->addItems({QStringLiteral("ทุกกลุ่มอายุ"), QStringLiteral("กลุ่มเป้าหมาย"), QStringLiteral("ระบุช่วงอายุ")});
        m_ageFrom = new QSpinBox;
        m_ageTo = new QSpinBox;
        // Ages run from 0 to 130; 30 to 60 is the preset range, editable only when the third item
        // is chosen.
        for (QSpinBox *s : {m_ageFrom, m_ageTo})
            s->setRange(0, 130);
        m_ageFrom->setValue(30);
        m_ageTo->setValue(60);
        g->addWidget(new QLabel(QStringLiteral("อายุ")), row, 0);
        g->addWidget(m_ages, row, 1);
        auto *ages = new QHBoxLayout;
        ages->addWidget(m_ageFrom);
        ages->addWidget(new QLabel(QStringLiteral("ถึง")));
        ages->addWidget(m_ageTo);
        ages->addStretch();
        g->addLayout(ages, row, 2, 1, 2);
        ++row;
        auto range = [this](int item) {
            m_ageFrom->setEnabled(item == 2);
            m_ageTo->setEnabled(item == 2);
        };
        range(0);
        connect(m_ages, &QComboBox::currentIndexChanged, this, range);

        m_rights = new QComboBox;
        m_rights->addItems({QStringLiteral("ทุกสิทธิฯ"), QStringLiteral("เลือกสิทธิฯ")});
        m_right = new QComboBox;
        LookupModel &rights = dm.lookup(Lookup::qidpatent);
        // Each right is shown by its description and carries its code as item data, which
        // conditions() sends.
        for (int r = 0; r < rights.rowCount(); ++r)
            m_right->addItem(rights.value(r, QStringLiteral("ID_DESC")).toString(), rights.value(r, QStringLiteral("ID_CODE")));
        // No right is chosen at first, so conditions() sends an empty code until one is picked.
        // The list stays hidden until the second item of m_rights is chosen.
        m_right->setCurrentIndex(-1);
        m_right->setVisible(false);
        connect(m_rights, &QComboBox::currentIndexChanged, this, [this](int item) { m_right->setVisible(item == 1); });
        g->addWidget(new QLabel(QStringLiteral("สิทธิการรักษา")), row, 0);
        g->addWidget(m_rights, row, 1);
        g->addWidget(m_right, row, 2, 1, 2);
        ++row;
    }
    if (!population) {
        m_unit = new QComboBox;
        // reloadUnits returns at once while m_unit is null, so m_unit must be created before this
        // call.
        reloadUnits();
        g->addWidget(new QLabel(unitCaption(set)), row, 0);
        g->addWidget(m_unit, row, 1, 1, 3);
        ++row;
    }
    if (set == DataSet::Via) {
        m_viaTarget = new QCheckBox(QStringLiteral("เฉพาะกลุ่มเป้าหมาย"));
        m_pictures = new QCheckBox(QStringLiteral("Export รูป VIA ด้วย"));
        m_pictures->setChecked(true);
        g->addWidget(m_viaTarget, row, 1);
        g->addWidget(m_pictures, row, 2, 1, 2);
        ++row;
    }
    // Column 4 is empty, so its stretch takes the spare width and the four condition columns keep
    // their natural size.
    g->setColumnStretch(4, 1);

    // The order must follow the Button enum (List, TickAll, UntickAll, TickTarget, Export,
    // Facilities), because the loop pairs captions[b] with index b for all six buttons.
    const char *captions[] = {"แสดงข้อมูลตามเงื่อนไข", "เลือกทั้งหมด", "ไม่เลือกทั้งหมด", "เลือกเฉพาะกลุ่มเป้าหมาย", "Export ข้อมูล",
                              "กำหนดสถานพยาบาลที่ติดต่อ"};
    auto *buttons = new QHBoxLayout;
    for (int b = 0; b < ButtonCount; ++b) {
        m_buttons[b] = new QPushButton(QString::fromUtf8(captions[b]));
        // With auto-default off, pressing Enter in a condition field inside the dialog does not
        // press one of these buttons.
        m_buttons[b]->setAutoDefault(false);
        buttons->addWidget(m_buttons[b]);
    }
    buttons->addStretch();
    m_buttons[TickTarget]->setVisible(hasTarget(set));
    m_buttons[Facilities]->setVisible(!population);

    m_footer->setObjectName(QStringLiteral("footer"));
    m_model->setListedBackground(palette().brush(QPalette::Button));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Space ticks the current row wherever in the row the cursor stands.
    auto *space = new QShortcut(QKeySequence(Qt::Key_Space), m_grid);
    // WidgetShortcut makes Space act only while the grid itself has focus.
    space->setContext(Qt::WidgetShortcut);
    connect(space, &QShortcut::activated, this, [this] {
        // The row is -1 when there is no current cell, and then nothing is ticked. Otherwise the
        // row's tick is flipped.
        const int row = m_grid->currentIndex().row();
        if (row >= 0)
            guarded(this, [&] { m_model->tick(row, !m_model->candidate(row).ticked); });
    });
    // Each change of ticks rewrites the counts in the footer.
    connect(m_model, &exporting::CandidateListModel::ticksChanged, this, [this] { showCounts(); });
    connect(m_model, &exporting::CandidateListModel::tickFailed, this,
            [this](const QString &message) { ShowDlg1Button(kCaption, message, QStringLiteral("Red"), this); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addWidget(conditions);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_footer);

    connect(m_buttons[List], &QPushButton::clicked, this, [this] { list(); });
    connect(m_buttons[TickAll], &QPushButton::clicked, this, [this] { tickListed(true, false); });
    connect(m_buttons[UntickAll], &QPushButton::clicked, this, [this] { tickListed(false, false); });
    connect(m_buttons[TickTarget], &QPushButton::clicked, this, [this] { tickListed(true, true); });
    connect(m_buttons[Export], &QPushButton::clicked, this, [this] { exportTicked(); });
    connect(m_buttons[Facilities], &QPushButton::clicked, this, [this] {
        ShowFacilityList(m_dm, this);
        reloadUnits();
    });
    // This is the default folder chooser; tests may replace it after construction. A cancelled
    // dialog returns an empty path, which means no copy is made.
    chooseFolder = [](QWidget *parent) {
        return QFileDialog::getExistingDirectory(parent, QStringLiteral("เลือก Folder ที่จะเก็บสำเนาข้อมูล Export"));
    };
    // At this point nothing is listed yet, so showCounts writes zero counts.
    presetUnit();
    showCounts();
}

// Keeps the chosen unit code while the list is rebuilt. findData returns -1 when that code is
// gone, and std::max turns this into item 0, the all-units item whose code is empty. For example,
// if the chosen code was removed in the facility list, the choice falls back to all units.
void ExportPage::reloadUnits()
{
    if (!m_unit)
        return;
    const QString chosen = m_unit->currentData().toString();
    m_unit->clear();
    m_unit->addItem(QStringLiteral("ทุกหน่วยบริการ"), QString());
    // The lookup is read again so that units added or changed in the facility window appear here.
    m_dm.reloadLookup(Lookup::qIdhoslocal);
    LookupModel &units = m_dm.lookup(Lookup::qIdhoslocal);
    for (int r = 0; r < units.rowCount(); ++r)
        m_unit->addItem(units.value(r, QStringLiteral("TITLE")).toString() + u' ' + units.value(r, QStringLiteral("NAME")).toString()
                            + QStringLiteral("  [") + units.value(r, QStringLiteral("CODE")).toString() + u']',
                        units.value(r, QStringLiteral("CODE")));
    m_unit->setCurrentIndex(std::max(0, m_unit->findData(chosen)));
}

// At construction the unit starts on item 0 (the current data of the empty combo finds the empty
// code). Cytology and Colposcopy keep that start, while other sets move to the local org_code, or
// to item 0 if that code is not listed.
void ExportPage::presetUnit()
{
    if (m_unit && m_set != DataSet::Cytology && m_set != DataSet::Colposcopy)
        m_unit->setCurrentIndex(std::max(0, m_unit->findData(m_dm.values().org_code)));
}

ExportConditions ExportPage::conditions() const
{
    ExportConditions c;
    // Dates are read only for a range, so for the first period item c.from and c.to stay default
    // and invalid.
    c.period = m_period->currentIndex() == 1 ? ExportConditions::Period::Range : ExportConditions::Period::Unsent;
    if (c.period == ExportConditions::Period::Range) {
        c.from = m_from->date();
        c.to = m_to->date();
    }
    if (m_ages) {
        // The Ages value is the combo index, so the items' order (all, target, chosen range) must
        // match the enum. The spin box values are read even when they are not used.
        c.ages = ExportConditions::Ages(m_ages->currentIndex());
        c.ageFrom = m_ageFrom->value();
        c.ageTo = m_ageTo->value();
        c.rightChosen = m_rights->currentIndex() == 1;
        c.right = m_right->currentIndex() >= 0 ? m_right->currentData().toString() : QString();
    }
    if (m_unit)
        c.unit = m_unit->currentData().toString();
    if (m_viaTarget)
        c.viaTargetOnly = m_viaTarget->isChecked();
    return c;
}

// Builds the condition line printed on the export summary: the date range, the ages and the right,
// joined by two spaces. It is empty when none of these applies, and the unit and VIA choices are
// not included.
QString ExportPage::conditionsText() const
{
    const ExportConditions c = conditions();
    QStringList parts;
    if (c.period == ExportConditions::Period::Range && m_set != DataSet::Population)
        parts << dateCaption(m_set) + u' ' + db::thaiDate(c.from) + QStringLiteral(" ถึงวันที่ ") + db::thaiDate(c.to);
    if (m_ages && c.ages != ExportConditions::Ages::All)
        parts << (c.ages == ExportConditions::Ages::Target ? QStringLiteral("กลุ่มเป้าหมาย")
                                                           : QStringLiteral("อายุ %1 ถึง %2 ปี").arg(c.ageFrom).arg(c.ageTo));
    if (m_rights && c.rightChosen)
        parts << QStringLiteral("สิทธิการรักษา ") + (m_right->currentIndex() >= 0 ? m_right->currentText() : QStringLiteral("ไม่ระบุ"));
    return parts.join(QStringLiteral("  "));
}

void ExportPage::list()
{
    ExportConditions c;
    if (!guarded(this, [&] { c = conditions(); }))
        return; // a date that is not one, said
    // An invalid date stops the listing before the old list is closed, so the previous rows stay
    // on screen.
    if (c.period == ExportConditions::Period::Range && m_set != DataSet::Population
        && (!c.from.isValid() || !c.to.isValid())) {
        ShowDlg1Button(kCaption, QStringLiteral("วันที่ไม่ถูกต้อง  โปรดตรวจสอบ"), QStringLiteral("Red"), this);
        return;
    }
    // The old list is closed before the new query. If listing fails, the grid is left scrolled to
    // the top with an empty footer.
    m_model->close();
    const bool listed = guarded(this, [&] { m_model->list(m_dm.main(), c); });
    m_grid->scrollToTop();
    fitLookupColumns(m_grid);
    m_footer->clear();
    if (!listed)
        return;
    // With no rows, the footer is set to the zero counts before the message shows.
    if (m_model->rowCount() == 0) {
        showCounts();
        ShowDlg1Button(kCaption, exporting::kNothingListed, QStringLiteral("Red"), this);
        return;
    }
    // The counts are read only once the first screen is shown, so a long list appears before it is
    // counted. The callback ignores the count it is given and reads both counts again.
    showCountAfterFirstScreen(m_grid, m_model, [this](qint64) { showCounts(); });
}

void ExportPage::closeList()
{
    m_model->close();
    showCounts();
}

// Does nothing without a list. Ticking makes the model read its rows again, so the scroll position
// and the current cell are saved first and restored afterwards by row and column.
void ExportPage::tickListed(bool ticked, bool targetOnly)
{
    if (!m_model->listed())
        return;
    const int top = m_grid->verticalScrollBar()->value();
    const QModelIndex current = m_grid->currentIndex();
    if (!guarded(this, [&] { m_model->tickListed(ticked, targetOnly); }))
        return;
    // The rows read again: the grid stays where it was.
    if (current.isValid())
        m_grid->setCurrentIndex(m_model->index(current.row(), current.column()));
    m_grid->verticalScrollBar()->setValue(top);
}

// The counts under the grid: once its first screen shows, read apart.
void ExportPage::showCounts()
{
    // Without a list both counts read 0; with a list the counts come from the model, inside
    // guarded because reading them can fail.
    if (!m_model->listed()) {
        m_footer->setText(QStringLiteral("จำนวน 0 รายการ  เลือก 0 รายการ"));
        return;
    }
    guarded(this, [&] {
        m_footer->setText(QStringLiteral("จำนวน %1 รายการ  เลือก %2 รายการ").arg(m_model->count()).arg(m_model->tickedCount()));
    });
}

void ExportPage::exportTicked()
{
    std::vector<exporting::Candidate> ticked;
    // Without a list, ticked stays empty and the nothing-ticked message shows.
    if (m_model->listed() && !guarded(this, [&] { ticked = m_model->ticked(); }))
        return;
    if (ticked.empty()) {
        ShowDlg1Button(kCaption, exporting::kNothingTicked, QStringLiteral("Red"), this);
        return;
    }
    // Only the OK result goes on; closing the confirmation cancels the export.
    if (ShowDlg2ButtonCaption(kCaption, exporting::confirmationText(m_set, int(ticked.size())), QStringLiteral("Blue"),
                              QStringLiteral("Export"), QStringLiteral("ไม่ Export"), this)
        != kResultOk)
        return;
    exporting::ExportResult result;
    // The progress window lives inside the guarded call, so it closes when the export returns or
    // fails. Its stop button is hidden and the callback always returns true.
    const bool done = guarded(this, [&] {
        Tfrguage progress(this);
        progress.setWindowTitle(kCaption);
        progress.setLabel(exporting::confirmationText(m_set, int(ticked.size())));
        progress.setStopVisible(false);
        progress.show();
        exporting::ExportOptions options;
        // Pictures are exported when the page has no picture checkbox (every set but VIA) or the
        // box is ticked.
        options.viaPictures = !m_pictures || m_pictures->isChecked();
        options.progress = [&progress](int d, int t) {
            progress.step(d, t);
            return true;
        };
        result = exporting::exportRecords(m_dm, m_set, ticked, options);
    });
    if (!done)
        return;
    // The printer notice comes before the summary preview. The summary uses the export's file name
    // and the conditions now on the page.
    ShowDlg1Button(kCaption, QStringLiteral("โปรดตรวจสอบเครื่องพิมพ์  เพื่อพิมพ์ใบสรุปการ Export ข้อมูล"), QStringLiteral("Blue"), this);
    guarded(this, [&] {
        const exporting::ExportSummary summary =
            exporting::exportSummary(m_dm, result.fileName, conditionsText(), QDateTime::currentDateTime());
        PreviewReport(summary.layout, summary.data, this);
    });
    // Missing pictures are listed one per line. The export itself has already finished without
    // them.
    if (!result.missingPictures.isEmpty())
        ShowDlg1Button(kCaption,
                       QStringLiteral("ไม่พบรูปภาพต่อไปนี้ จึง Export โดยไม่มีรูป :\n") + result.missingPictures.join(u'\n'),
                       QStringLiteral("Red"), this);
    ShowDlg1Button(kCaption, exporting::writtenText(result), QStringLiteral("Blue"), this);
    if (ShowDlg2ButtonCaption(kCaption, QStringLiteral("ต้องการ Export ข้อมูลไปที่ Drive A: หรือ Drive อื่นด้วย"), QStringLiteral("Blue"),
                              QStringLiteral("ต้องการ"), QStringLiteral("ไม่ต้องการ"), this)
        == kResultOk) {
        // A null chooser or an empty folder skips the copy without a message.
        const QString folder = chooseFolder ? chooseFolder(this) : QString();
        if (!folder.isEmpty())
            guarded(this, [&] {
                const QString copy = exporting::copyExport(result, folder);
                ShowDlg1Button(kCaption, QStringLiteral("สำเนาข้อมูลที่ Export เก็บไว้ ") + copy, QStringLiteral("Blue"), this);
            });
    }
    // Lists again with the same conditions, so the grid shows the rows as they stand after the
    // export.
    list();
}

// Stack index 0 is the blank prompt. The pages and their buttons are pushed into m_setPages and
// m_setButtons in the same order, and setButton relies on equal indexes.
Tfrexport::Tfrexport(Tdm &dm, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_pages(new QStackedWidget),
      m_enquiry(new QPushButton(QStringLiteral("สอบถามรายการ Export"))), m_close(new QPushButton(QStringLiteral("F10 กลับหน้าจอหลัก")))
{
    setWindowTitle(kCaption);
    auto *left = new QVBoxLayout;
    auto *blank = new QLabel(QStringLiteral("โปรดเลือกชุดข้อมูลที่ต้องการ Export"));
    blank->setAlignment(Qt::AlignCenter);
    m_pages->addWidget(blank);
    for (const exchange::DataSetInfo &info : exchange::dataSets()) {
        auto *b = new QPushButton(QStringLiteral("%1. %2").arg(info.number).arg(info.caption));
        b->setAutoDefault(false);
        b->setMinimumHeight(40);
        b->setStyleSheet(QStringLiteral("text-align: left; padding-left: 8px"));
        left->addWidget(b);
        m_setButtons.push_back(b);
        auto *page = new ExportPage(dm, info.set);
        m_pages->addWidget(page);
        m_setPages.push_back(page);
        // The set is captured by value for each button, so each click opens its own page.
        connect(b, &QPushButton::clicked, this, [this, set = info.set] { showPage(set); });
    }
    left->addStretch();
    for (QPushButton *b : {m_enquiry, m_close}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(36);
        left->addWidget(b);
    }
    auto *layout = new QHBoxLayout(this);
    auto *leftBox = new QWidget;
    leftBox->setLayout(left);
    leftBox->setFixedWidth(290);
    layout->addWidget(leftBox);
    layout->addWidget(m_pages, 1);

    // A fresh enquiry window is built on the stack for each click and destroyed when it closes.
    connect(m_enquiry, &QPushButton::clicked, this, [this] {
        guarded(this, [this] {
            Tfrinqexport enquiry(m_dm, this);
            runModal(enquiry);
        });
    });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // F10 is bound to the close button, which rejects the dialog.
    m_keys.bind(Qt::Key_F10, m_close);
    m_keys.install(this);
    resize(1340, 700);
}

// Closing the list means the page is shown again without rows. Only Referral, FollowUp and
// Treatment reset the unit to the local unit each time; other sets keep the last choice.
void Tfrexport::showPage(DataSet set)
{
    ExportPage *p = page(set);
    p->closeList();
    if (set == DataSet::Referral || set == DataSet::FollowUp || set == DataSet::Treatment)
        p->presetUnit();
    m_pages->setCurrentWidget(p);
}

// Linear search over the pages; returns nullptr when no page has that set.
ExportPage *Tfrexport::page(DataSet set) const
{
    for (ExportPage *p : m_setPages)
        if (p->set() == set)
            return p;
    return nullptr;
}

// Returns nullptr while the blank prompt is showing, because that widget is a QLabel.
ExportPage *Tfrexport::currentPage() const { return qobject_cast<ExportPage *>(m_pages->currentWidget()); }

QPushButton *Tfrexport::setButton(DataSet set) const
{
    for (size_t i = 0; i < m_setPages.size(); ++i)
        if (m_setPages[i]->set() == set)
            return m_setButtons[i];
    return nullptr;
}

} // namespace tavek::ui
