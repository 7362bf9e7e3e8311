/*
 * Runs the two-pane register dialog. The left pane searches the provincial register by area and
 * copies its rows into the local register. The right pane lists the local register under area,
 * group, target year and screening filters. The area boxes of both panes come from one builder fed
 * by m_areas. All data, counts, refusals and messages come from m_register, which owns both grid
 * models. Each action that changes the local register ends with searchLocal, which refreshes the
 * list, its selection and its three footers.
 */
#include "ui/population/fpoplocal.h"

#include "ui/population/fpop.h"
#include "ui/population/listview.h"
#include "ui/reports/exporttoexcel.h"
#include "ui/reports/printpreview.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace tavek::ui {

namespace {

// kAll is the first item of every district and subdistrict box and carries empty data. An area box
// left on it therefore yields an empty code.
const QString kAll = QStringLiteral("<ทั้งหมด>");
const QString kCopyTitle = LocalRegister::kCopyTitle;
const QString kDeleteTitle = LocalRegister::kDeleteTitle;

// Restores the cursor when its scope ends, including when an exception leaves it. Callers wrap
// only the long call in a block, so the normal cursor is back before any message or dialog shows.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};


} // namespace

Tfrpoplocal::Tfrpoplocal(Tdm &dm, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_register(dm),
      m_areas(dm.main(), dm.pop(), dm.values().area_code, dm.areaNames(), PopSource::Provincial), m_group(new QComboBox),
      m_year(new QSpinBox), m_screening(new QComboBox), m_provGrid(new QTableView), m_localGrid(new QTableView), m_provFooter(new QLabel)
{
    setWindowTitle(QStringLiteral("กำหนดฐานข้อมูลประชากรในพื้นที่/กำหนดฐานข้อมูลจังหวัด"));
    // Each button is stored in m_buttons under its enum value, where the handlers, the key
    // bindings and button() find it. Auto-default is off, so Enter in a box does not press a
    // button.
    const auto makeButton = [this](Button b, const QString &caption) {
        auto *button = new QPushButton(caption);
        button->setAutoDefault(false);
        m_buttons[b] = button;
        return button;
    };
    // Builds the district, subdistrict and village boxes of one pane in grid row row. The village
    // box takes at most two characters. A change of district refills that pane's subdistricts.
    const auto areaBoxes = [this](Pane p, QGridLayout *g, int row) {
        m_district[p] = new QComboBox;
        m_subdistrict[p] = new QComboBox;
        m_village[p] = new QLineEdit;
        m_village[p]->setMaxLength(2);
        m_village[p]->setMaximumWidth(50);
        m_district[p]->addItem(kAll, QString());
        for (const auto &[code, name] : m_areas.districts())
            m_district[p]->addItem(name, code);
        fillSubdistricts(p);
        connect(m_district[p], &QComboBox::currentIndexChanged, this, [this, p] { fillSubdistricts(p); });
        g->addWidget(new QLabel(QStringLiteral("อำเภอ")), row, 0);
        g->addWidget(m_district[p], row, 1);
        g->addWidget(new QLabel(QStringLiteral("ตำบล")), row, 2);
        g->addWidget(m_subdistrict[p], row, 3);
        g->addWidget(new QLabel(QStringLiteral("หมู่")), row, 4);
        g->addWidget(m_village[p], row, 5);
    };

    // The provincial register of an area.
    auto *province = new QGroupBox(QStringLiteral("ค้นหาประชากรในฐานจังหวัด"));
    auto *pv = new QVBoxLayout(province);
    auto *pg = new QGridLayout;
    areaBoxes(Provincial, pg, 0);
    pv->addLayout(pg);
    auto *pb = new QGridLayout;
    pb->addWidget(makeButton(ProvSearch, QStringLiteral("ค้นหาประชากร")), 0, 0);
    pb->addWidget(makeButton(SelectAll, QStringLiteral("เลือกทั้งหมด")), 0, 1);
    pb->addWidget(makeButton(SelectNone, QStringLiteral("ไม่เลือกทั้งหมด")), 0, 2);
    pb->addWidget(makeButton(CopyOne, QStringLiteral("Copy เฉพาะราย")), 1, 0);
    pb->addWidget(makeButton(CopyShown, QStringLiteral("Copy ทั้งหมดที่แสดง")), 1, 1, 1, 2);
    pb->addWidget(makeButton(CopyPap, QStringLiteral("Copy กลุ่มเป้าหมาย Pap")), 2, 0, 1, 2);
    pb->addWidget(makeButton(CopyVia, QStringLiteral("Copy กลุ่มเป้าหมาย VIA")), 2, 2);
    pv->addLayout(pb);
    setUpListGrid(m_provGrid, 300, 200);
    m_provGrid->setModel(m_register.provincialModel());
    // The column titles come with the first search; before it the grid is blank.
    m_provGrid->horizontalHeader()->hide();
    pv->addWidget(m_provGrid, 1);
    pv->addWidget(m_provFooter);

    // The local register.
    auto *local = new QGroupBox(QStringLiteral("รายชื่อประชากรในพื้นที่"));
    auto *lv = new QVBoxLayout(local);
    auto *lg = new QGridLayout;
    areaBoxes(Local, lg, 0);
    m_group->addItems({QStringLiteral("ทั้งหมด"), QStringLiteral("กลุ่มเป้าหมาย Pap"), QStringLiteral("กลุ่มเป้าหมาย VIA")});
    const QDate today = QDate::currentDate();
    // The target year ranges from kFirstTargetYear to lastTargetYear(today) and opens at
    // openingTargetYear(today).
    m_year->setRange(LocalRegister::kFirstTargetYear, LocalRegister::lastTargetYear(today));
    m_year->setValue(LocalRegister::openingTargetYear(today));
    m_screening->addItems({QStringLiteral("ทั้งหมด"), QStringLiteral("ยังไม่ตรวจ Pap"), QStringLiteral("ยังไม่ตรวจ VIA"),
                           QStringLiteral("ยังไม่ตรวจ Pap,VIA")});
    lg->addWidget(new QLabel(QStringLiteral("กลุ่มประชากร")), 1, 0);
    lg->addWidget(m_group, 1, 1);
    lg->addWidget(new QLabel(QStringLiteral("กลุ่มเป้าหมาย ปี พ.ศ.")), 1, 2);
    lg->addWidget(m_year, 1, 3);
    lg->addWidget(new QLabel(QStringLiteral("การตรวจ Pap/VIA")), 2, 0);
    lg->addWidget(m_screening, 2, 1);
    lg->setColumnStretch(1, 1);
    lg->setColumnStretch(3, 1);
    lv->addLayout(lg);
    auto *lb = new QHBoxLayout;
    for (QPushButton *b : {makeButton(LocalSearchButton, QStringLiteral("ค้นหาประชากร")), makeButton(DeleteRow, QStringLiteral("F8:ลบบรรทัด")),
                           makeButton(DeleteAll, QStringLiteral("F9:ลบทั้งหมด")), makeButton(Update, QStringLiteral("Update ข้อมูล")),
                           makeButton(AddOwn, QStringLiteral("เพิ่มเอง"))})
        lb->addWidget(b);
    lb->addStretch();
    lv->addLayout(lb);
    auto *lp = new QHBoxLayout;
    lp->addWidget(new QLabel(QStringLiteral("พิมพ์")));
    for (QPushButton *b : {makeButton(PrintList, QStringLiteral("รายชื่อ")), makeButton(PrintHistory, QStringLiteral("รายชื่อ+Pap,VIA")),
                           makeButton(Excel, QStringLiteral("Export Excel"))})
        lp->addWidget(b);
    lp->addStretch();
    lp->addWidget(makeButton(Close, QStringLiteral("F10:กลับหน้าจอหลัก")));
    lv->addLayout(lp);
    setUpListGrid(m_localGrid, 500, 200);
    m_localGrid->setModel(m_register.localModel());
    m_localGrid->setWordWrap(true);
    m_localGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // There is one width per local column. The loop reads widths[c] for every column up to
    // ColumnCount, so ColumnCount must not exceed these seven.
    const int widths[] = {170, 125, 40, 260, 200, 220, 150};
    for (int c = 0; c < LocalListModel::ColumnCount; ++c)
        m_localGrid->setColumnWidth(c, widths[c]);
    showAsIdNumbers(m_localGrid, LocalListModel::IdNo);
    lv->addWidget(m_localGrid, 1);
    auto *footers = new QHBoxLayout;
    for (QLabel *&l : m_localFooter) {
        l = new QLabel;
        footers->addWidget(l, 1);
    }
    lv->addLayout(footers);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(province, 2);
    layout->addWidget(local, 5);

    connect(m_buttons[ProvSearch], &QPushButton::clicked, this, &Tfrpoplocal::searchProvince);
    connect(m_buttons[SelectAll], &QPushButton::clicked, this, [this] { guarded(this, [this] { m_register.selectListed(true); }); });
    connect(m_buttons[SelectNone], &QPushButton::clicked, this, [this] { guarded(this, [this] { m_register.selectListed(false); }); });
    // Copies the provincial grid's current row, then gives the local pane the provincial district
    // and subdistrict so the refreshed list shows the copied area. The district is set first
    // because that change refills the local subdistricts. Both panes fill from the same m_areas
    // lists, so equal indexes mean equal areas.
    connect(m_buttons[CopyOne], &QPushButton::clicked, this, [this] {
        guarded(this, [this] {
            const RegisterCopyReport r = m_register.copyOne(m_provGrid->currentIndex().row());
            m_district[Local]->setCurrentIndex(m_district[Provincial]->currentIndex());
            m_subdistrict[Local]->setCurrentIndex(m_subdistrict[Provincial]->currentIndex());
            searchLocal();
            ShowDlg1Button(kCopyTitle, LocalRegister::copyMessage(r), QStringLiteral("Blue"), this);
        });
    });
    // nullopt copies everything listed and asks no year. false copies the Pap target group and
    // true the VIA group; both of these ask for a year.
    connect(m_buttons[CopyShown], &QPushButton::clicked, this, [this] { copy(std::nullopt); });
    connect(m_buttons[CopyPap], &QPushButton::clicked, this, [this] { copy(false); });
    connect(m_buttons[CopyVia], &QPushButton::clicked, this, [this] { copy(true); });
    connect(m_buttons[LocalSearchButton], &QPushButton::clicked, this, &Tfrpoplocal::searchLocal);
    connect(m_buttons[DeleteRow], &QPushButton::clicked, this, &Tfrpoplocal::deleteRow);
    connect(m_buttons[DeleteAll], &QPushButton::clicked, this, &Tfrpoplocal::deleteAll);
    connect(m_buttons[Update], &QPushButton::clicked, this, [this] { openPerson(true); });
    connect(m_buttons[AddOwn], &QPushButton::clicked, this, [this] { openPerson(false); });
    connect(m_buttons[PrintList], &QPushButton::clicked, this, [this] { print(false); });
    connect(m_buttons[PrintHistory], &QPushButton::clicked, this, [this] { print(true); });
    connect(m_buttons[Excel], &QPushButton::clicked, this, [this] {
        guarded(this, [this] { ExportToExcel(this, QStringLiteral("รายชื่อประชากรในพื้นที่"), *m_register.localModel()); });
    });
    connect(m_buttons[Close], &QPushButton::clicked, this, &QDialog::accept);
    // A header click re-sorts only for columns that orderOfColumn maps to an order. That order is
    // kept in m_order and applies to every later local search.
    connect(m_localGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (const auto order = LocalRegister::orderOfColumn(column)) {
            m_order = *order;
            searchLocal();
        }
    });
    // A double-click on a row does the same as Update.
    connect(m_localGrid, &QTableView::doubleClicked, this, [this] { openPerson(true); });
    // F8, F9 and F10 press their buttons through m_keys, which is installed on this dialog.
    m_keys.bind(Qt::Key_F8, m_buttons[DeleteRow]);
    m_keys.bind(Qt::Key_F9, m_buttons[DeleteAll]);
    m_keys.bind(Qt::Key_F10, m_buttons[Close]);
    m_keys.install(this);
    resize(1340, 700);
}

// Clears the subdistrict box and starts it with kAll. It then adds the subdistricts of the
// district's code, which is empty while the district is at kAll.
void Tfrpoplocal::fillSubdistricts(Pane p)
{
    QComboBox *box = m_subdistrict[p];
    box->clear();
    box->addItem(kAll, QString());
    for (const auto &[code, name] : m_areas.subdistricts(m_district[p]->currentData().toString()))
        box->addItem(name, code);
}

RegisterArea Tfrpoplocal::area(Pane p) const
{
    // Codes come from the item data, so they are empty at kAll. The village is trimmed, so blank
    // input gives an empty village.
    return {m_district[p]->currentData().toString(), m_subdistrict[p]->currentData().toString(), m_village[p]->text().trimmed()};
}

QString Tfrpoplocal::areaName(Pane p) const
{
    // Only items past the first are named, so kAll itself never reaches areaName; an empty string
    // is passed instead.
    return LocalRegister::areaName(m_district[p]->currentIndex() > 0 ? m_district[p]->currentText() : QString(),
                                   m_subdistrict[p]->currentIndex() > 0 ? m_subdistrict[p]->currentText() : QString());
}

void Tfrpoplocal::searchProvince()
{
    guarded(this, [this] {
        bool listed = false;
        {
            WaitCursor wait;
            // A false result means the list was refused as too large. The red message then shows,
            // and the footer reads 0 instead of provincialCount().
            listed = m_register.searchProvince(area(Provincial));
        }
        if (!listed)
            ShowDlg1Button(LocalRegister::kProvinceSearchTitle, LocalRegister::kTooManyText, QStringLiteral("Red"), this);
        // Sets the titles of the three shown columns after every search, then shows the header
        // that was hidden until now.
        showColumns(m_provGrid, m_register.provincialModel(),
                    {{QStringLiteral("full_name"), QStringLiteral("ชื่อ-นามสกุล")},
                     {QStringLiteral("cal_age"), QStringLiteral("อายุ")},
                     {QStringLiteral("full_law_addr"), QStringLiteral("ที่อยู่")}});
        m_provGrid->horizontalHeader()->show();
        m_provGrid->resizeColumnsToContents();
        m_provGrid->horizontalHeader()->setStretchLastSection(true);
        // The first row is selected when there is one, so CopyOne has a current row.
        if (m_register.provincialModel()->rowCount() > 0)
            m_provGrid->selectRow(0);
        m_provFooter->setText(QStringLiteral("รวม %1 ราย").arg(listed ? m_register.provincialCount() : 0));
    });
}

void Tfrpoplocal::searchLocal()
{
    guarded(this, [this] {
        LocalSearch s;
        s.area = area(Local);
        // Group and screening are taken from the combo index, so the item order in each combo must
        // match the order of RegisterGroup and ScreeningFilter.
        s.group = RegisterGroup(m_group->currentIndex());
        s.targetYear = m_year->value();
        s.screening = ScreeningFilter(m_screening->currentIndex());
        {
            WaitCursor wait;
            m_register.searchLocal(s, m_order);
        }
        if (m_register.localModel()->rowCount() > 0)
            m_localGrid->selectRow(0);
        // footers() must return at least three strings, one for each footer label.
        const QStringList footers = m_register.footers();
        for (int i = 0; i < 3; ++i)
            m_localFooter[i]->setText(footers[i]);
    });
}

QStringList Tfrpoplocal::localFooters() const
{
    return {m_localFooter[0]->text(), m_localFooter[1]->text(), m_localFooter[2]->text()};
}

void Tfrpoplocal::copy(std::optional<bool> targetVia)
{
    guarded(this, [&] {
        // copyRefusal is checked before anything else, including the year question.
        if (const auto refusal = m_register.copyRefusal()) {
            ShowDlg1Button(kCopyTitle, *refusal, QStringLiteral("Red"), this);
            return;
        }
        std::optional<int> year;
        if (targetVia) {
            const QDate today = QDate::currentDate();
            QInputDialog ask(this);
            ask.setWindowTitle(*targetVia ? QStringLiteral("Copy กลุ่มเป้าหมาย VIA") : QStringLiteral("Copy เฉพาะกลุ่มเป้าหมาย"));
            ask.setLabelText(QStringLiteral("กลุ่มเป้าหมายประจำปี"));
            ask.setInputMode(QInputDialog::IntInput);
            ask.setIntRange(LocalRegister::kFirstTargetYear, LocalRegister::lastTargetYear(today));
            // The year question opens at today's year plus 543 and is limited to the same range as
            // the target-year box.
            ask.setIntValue(today.year() + 543);
            // Cancelling the year question ends the copy before any change is made.
            if (runModal(ask) != QDialog::Accepted)
                return;
            year = ask.intValue();
        }
        // The gauge label is built from the provincial pane's texts before the local pane takes
        // over that district and subdistrict.
        const QString label = LocalRegister::copyLabel(targetVia, year, m_district[Provincial]->currentText(),
                                                       m_subdistrict[Provincial]->currentText(), m_village[Provincial]->text());
        m_district[Local]->setCurrentIndex(m_district[Provincial]->currentIndex());
        m_subdistrict[Local]->setCurrentIndex(m_subdistrict[Provincial]->currentIndex());
        Tfrguage gauge(this);
        gauge.setWindowTitle(QStringLiteral("Processing ..."));
        gauge.setLabel(label);
        gauge.setWindowModality(Qt::ApplicationModal);
        gauge.show();
        RegisterCopyReport report;
        {
            WaitCursor wait;
            // The progress callback returns gauge.step's result. report.stopped marks a run that
            // stopped early, and it turns the closing message red.
            report = m_register.copyListed(year, targetVia.value_or(false),
                                           [&gauge](qint64 done, qint64 total) { return gauge.step(done, total); });
        }
        gauge.hide();
        searchLocal();
        ShowDlg1Button(kCopyTitle, LocalRegister::copyMessage(report), report.stopped ? QStringLiteral("Red") : QStringLiteral("Blue"), this);
    });
}

void Tfrpoplocal::deleteRow()
{
    // Does nothing when the local grid has no current row.
    const int row = m_localGrid->currentIndex().row();
    if (row < 0)
        return;
    guarded(this, [&] {
        // deleteRefusal is checked before the confirmation question, and deleteWoman can still
        // refuse after it.
        if (const auto refusal = m_register.deleteRefusal(row)) {
            ShowDlg1Button(kDeleteTitle, *refusal, QStringLiteral("Red"), this);
            return;
        }
        // A delete is asked first.
        if (ShowDlg2ButtonCaption(kDeleteTitle, m_register.deleteQuestion(row),
                                  QStringLiteral("Blue"), QStringLiteral("ลบข้อมูล"), QStringLiteral("ไม่ลบข้อมูล"), this)
            != kResultOk)
            return;
        if (const auto refusal = m_register.deleteWoman(row)) {
            ShowDlg1Button(kDeleteTitle, *refusal, QStringLiteral("Red"), this);
            return;
        }
        searchLocal();
    });
}

void Tfrpoplocal::deleteAll()
{
    // Does nothing when the local list is empty.
    if (m_register.counts().listed == 0)
        return;
    guarded(this, [&] {
        if (ShowDlg2ButtonCaption(kDeleteTitle, m_register.deleteAllQuestion(), QStringLiteral("Red"), QStringLiteral("ลบข้อมูล"), QStringLiteral("ไม่ลบข้อมูล"), this)
            != kResultOk)
            return;
        Tfrguage gauge(this);
        gauge.setWindowTitle(QStringLiteral("Processing ..."));
        gauge.setLabel(QStringLiteral("ลบข้อมูลประชากรในพื้นที่"));
        // The bulk delete cannot be stopped, so its gauge has no stop button.
        gauge.setStopVisible(false);
        gauge.setWindowModality(Qt::ApplicationModal);
        gauge.show();
        LocalRegister::DeleteAllReport report;
        {
            WaitCursor wait;
            report = m_register.deleteListed([&gauge](qint64 done, qint64 total) { return gauge.step(done, total); });
        }
        gauge.hide();
        searchLocal();
        // The memo shows only when some rows were refused. Its first line gives both counts; for
        // example, 10 deleted and 2 refused put 10 and 2 in that line, followed by the two refusal
        // texts.
        if (!report.refusals.isEmpty()) {
            TFrmemo memo(this);
            memo.setWindowTitle(kDeleteTitle);
            memo.setLines(QStringList{QStringLiteral("ลบแล้ว %1 ราย  ไม่สามารถลบได้ %2 ราย").arg(report.deleted).arg(report.refusals.size())}
                          + report.refusals);
            runModal(memo);
        }
    });
}

// Update opens the person window on the POP_NO of the current local row. Without update, the
// window opens on no record for adding. The list is refreshed after the window closes, and also
// when openForEdit fails. It is not refreshed when Update finds no current row.
void Tfrpoplocal::openPerson(bool update)
{
    QString popNo;
    if (update) {
        const int row = m_localGrid->currentIndex().row();
        if (row < 0)
            return;
        popNo = m_register.localModel()->stored(row, QStringLiteral("POP_NO"));
    }
    guarded(this, [&] {
        TFRPOP person(m_dm, this);
        if (update && !person.openForEdit(popNo))
            return;
        runModal(person);
    });
    searchLocal();
}

void Tfrpoplocal::print(bool withHistory)
{
    guarded(this, [&] {
        // The printout uses the local pane's area name and the current time.
        const auto [layout, data] = m_register.printedList(withHistory, areaName(Local), QDateTime::currentDateTime());
        PreviewReport(layout, data, this);
    });
}

} // namespace tavek::ui
