/*
 * Keeps the yearly target counts for Pap and VIA. TargetCounts owns the rows, the current row, the
 * year-type filter and the row being edited, while this dialog shows that state and forwards
 * input. The radio pair picks which kind of year the grid lists; the combo and boxes below edit
 * one row's year type, year and two counts. Button handlers call TargetCounts, then showList
 * rebuilds the grid or showState sets what is enabled and what the fields show. Saving and
 * counting can return a Message, which say shows before focusing the field it names.
 */
#include "ui/statistics/ftarget.h"

#include "ui/db/editbuttons.h"
#include "ui/db/editcolor.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavek::ui {

using statistics::TargetCounts;
using Field = TargetCounts::Field;

// TargetCounts gets the database, a function that draws gen_exportno from Tdm's numbers, and the
// current year plus 543.
TFRtarget::TFRtarget(Tdm &dm, QWidget *parent)
    : QDialog(parent), m_counts(dm.main(), [&dm] { return dm.numbers().gen_exportno(); }, QDate::currentDate().year() + 543),
      m_fiscal(new QRadioButton(QStringLiteral("ปีงบประมาณ"))), m_calendar(new QRadioButton(QStringLiteral("ปีปฎิทิน"))),
      m_grid(new QTableWidget(0, 3)), m_rowType(new QComboBox), m_year(new QLineEdit), m_num(new QLineEdit),
      m_numVia(new QLineEdit)
{
    setObjectName(QStringLiteral("TFRtarget"));
    setWindowTitle(QStringLiteral("บันทึกจำนวนกลุ่มเป้าหมาย"));

    auto *kinds = new QGroupBox(QStringLiteral("ประเภทปี"));
    auto *kindsRow = new QHBoxLayout(kinds);
    kindsRow->addWidget(m_fiscal);
    kindsRow->addWidget(m_calendar);
    kindsRow->addStretch();
    auto *kindGroup = new QButtonGroup(this);
    kindGroup->addButton(m_fiscal);
    kindGroup->addButton(m_calendar);
    // The button is checked before the toggled connection exists, so this starting choice sends
    // nothing to m_counts.
    m_fiscal->setChecked(true);
    // Only m_calendar is watched. In the exclusive group any switch toggles both buttons, so this
    // one signal covers both directions. Calendar maps to "Y" and fiscal to "B", matching the
    // combo below.
    connect(m_calendar, &QRadioButton::toggled, this, [this](bool calendar) {
        m_counts.setYearType(calendar ? QStringLiteral("Y") : QStringLiteral("B"));
        showList();
    });

    m_grid->setHorizontalHeaderLabels({QStringLiteral("ประจำปี"), QStringLiteral("Papsmear"), QStringLiteral("VIA")});
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setMinimumSize(520, 240);
    // currentCellChanged passes the new row first. showList blocks this signal while it rebuilds,
    // so only user moves reach m_counts.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        m_counts.setCurrent(row);
        showState();
    });

    m_rowType->addItems({QStringLiteral("ปีงบประมาณ"), QStringLiteral("ปีปฎิทิน")});
    m_year->setMaxLength(4);
    m_num->setMaxLength(9);
    m_numVia->setMaxLength(9);
    // activated fires only on a user's pick, not when showState calls setCurrentIndex. Index 1 is
    // the calendar entry and maps to "Y", as the radio pair does.
    connect(m_rowType, &QComboBox::activated, this,
            [this](int i) { m_counts.set(Field::YearType, i == 1 ? QStringLiteral("Y") : QStringLiteral("B")); });
    connect(m_year, &QLineEdit::textEdited, this, [this](const QString &t) { m_counts.set(Field::Year, t); });
    connect(m_num, &QLineEdit::textEdited, this, [this](const QString &t) { m_counts.set(Field::Num, t); });
    connect(m_numVia, &QLineEdit::textEdited, this, [this](const QString &t) { m_counts.set(Field::NumVia, t); });

    // There is one entry per Button, in the enum's order. A key of 0 leaves the count button
    // without a function key.
    const std::pair<const char16_t *, int> captions[ButtonCount] = {
        {u"เพิ่มรายการ", Qt::Key_F1}, {u"F2:แก้ไข", Qt::Key_F2},  {u"F3:ลบ", Qt::Key_F3},
        {u"เก็บข้อมูล", Qt::Key_F4},  {u"ยกเลิก", Qt::Key_F5},    {u"นับจากฐานประชากรในพื้นที่", 0},
        {u"กลับหน้าจอหลัก", Qt::Key_F10}};
    for (int b = 0; b < ButtonCount; ++b) {
        m_buttons[b] = new QPushButton(QString::fromUtf16(captions[b].first));
        // With autoDefault off, no button becomes the dialog's default, so Enter in a box does not
        // press one.
        m_buttons[b]->setAutoDefault(false);
        if (captions[b].second)
            m_keys.bind(captions[b].second, m_buttons[b]);
    }
    m_keys.install(this);
    connect(m_buttons[Add], &QPushButton::clicked, this, &TFRtarget::onAdd);
    connect(m_buttons[Edit], &QPushButton::clicked, this, &TFRtarget::onEdit);
    connect(m_buttons[Delete], &QPushButton::clicked, this, &TFRtarget::onDelete);
    connect(m_buttons[Save], &QPushButton::clicked, this, &TFRtarget::onSave);
    connect(m_buttons[Cancel], &QPushButton::clicked, this, &TFRtarget::onCancel);
    connect(m_buttons[Count], &QPushButton::clicked, this, &TFRtarget::onCount);
    connect(m_buttons[Close], &QPushButton::clicked, this, &QDialog::accept);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("ประเภทปี"), m_rowType);
    fields->addRow(QStringLiteral("ปี พ.ศ."), m_year);
    fields->addRow(QStringLiteral("จำนวนประชากรกลุ่มเป้าหมาย Pap"), m_num);
    fields->addRow(QStringLiteral("จำนวนประชากรกลุ่มเป้าหมาย VIA"), m_numVia);
    auto *countColumn = new QVBoxLayout;
    countColumn->addWidget(new QLabel(QStringLiteral("ท่านสามารถปรับแก้ตัวเลขเองได้")));
    countColumn->addWidget(new QLabel(QStringLiteral("หรือจะใช้ตัวเลขนับจากฐานประชากรในพื้นที่")));
    // The count button sits beside the fields; the bar below lists the other six buttons.
    countColumn->addWidget(m_buttons[Count]);
    countColumn->addStretch();
    auto *editRow = new QHBoxLayout;
    editRow->addLayout(fields, 1);
    editRow->addLayout(countColumn);

    auto *note = new QLabel(QStringLiteral("หมายเหตุ : ตัวเลขนี้จะใช้ในรายงานสรุปผลการดำเนินงาน แยกตามกลุ่มอายุ\n"
                                           "(รายงานที่ 13,14 ของรายงานหน่วยป้าย) "));
    auto *bar = new QHBoxLayout;
    for (Button b : {Add, Edit, Delete, Save, Cancel, Close})
        bar->addWidget(m_buttons[b]);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(kinds);
    layout->addWidget(new QLabel(QStringLiteral("ประชากรกลุ่มเป้าหมาย")));
    layout->addWidget(m_grid, 1);
    layout->addLayout(editRow);
    layout->addWidget(note);
    layout->addLayout(bar);
    showList();
}

void TFRtarget::showList()
{
    // The blocker stops the rebuild and setCurrentCell from moving m_counts' current row.
    const QSignalBlocker block(m_grid);
    const auto &rows = m_counts.rows();
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const auto &row = rows[size_t(r)];
        // yearDesc builds the first column from the row's year type and year. Both counts are
        // shown as their stored text, aligned right.
        m_grid->setItem(r, 0, new QTableWidgetItem(TargetCounts::yearDesc(row.yearType, row.year)));
        for (int c : {1, 2}) {
            auto *item = new QTableWidgetItem(c == 1 ? row.num : row.numVia);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    }
    if (m_counts.current() >= 0)
        m_grid->setCurrentCell(m_counts.current(), 0);
    showState();
}

void TFRtarget::showState()
{
    const bool editing = m_counts.editing();
    const bool hasRow = m_counts.current() >= 0;
    // Add and Close lock while editing; Edit and Delete also need a current row; Save, Cancel and
    // Count work only on the row being edited.
    for (Button b : {Add, Close})
        m_buttons[b]->setEnabled(!editing);
    for (Button b : {Edit, Delete})
        m_buttons[b]->setEnabled(!editing && hasRow);
    for (Button b : {Save, Cancel, Count})
        m_buttons[b]->setEnabled(editing);
    m_grid->setEnabled(!editing);
    m_fiscal->setEnabled(!editing);
    m_calendar->setEnabled(!editing);
    // The fields are filled from shown(), copied here. Any year type other than "Y" selects the
    // fiscal entry.
    const TargetCounts::Row row = m_counts.shown();
    m_rowType->setCurrentIndex(row.yearType == QLatin1String("Y") ? 1 : 0);
    m_rowType->setEnabled(editing);
    m_year->setText(row.year);
    m_num->setText(row.num);
    m_numVia->setText(row.numVia);
    for (QLineEdit *box : {m_year, m_num, m_numVia})
        box->setReadOnly(!editing);
    // The list is typed as QWidget * so the combo, the boxes and the grid fit in one loop.
    for (QWidget *w : std::initializer_list<QWidget *>{m_rowType, m_year, m_num, m_numVia, m_grid})
        SetEditColor(w, editing);
}

void TFRtarget::onAdd()
{
    m_counts.add();
    showState();
    m_rowType->setFocus();
}

void TFRtarget::onEdit()
{
    if (!m_counts.edit())
        return;
    showState();
    m_rowType->setFocus();
}

void TFRtarget::onDelete()
{
    if (m_counts.current() < 0)
        return;
    if (ShowDlg2Button(QStringLiteral("ลบข้อมูล"), m_counts.deleteQuestion(), QStringLiteral("Blue"), this) != kResultOk)
        return;
    // The grid is rebuilt whether or not remove succeeded, so it shows what m_counts now holds.
    guarded(this, [this] { m_counts.remove(); });
    showList();
}

void TFRtarget::say(const TargetCounts::Message &m)
{
    ShowDlg1Button(m.title, m.text, m.red ? QStringLiteral("Red") : QStringLiteral("Blue"), this);
    // Any field other than Year, Num or NumVia, YearType included, focuses the year-type combo.
    QWidget *field = m_rowType;
    if (m.field == Field::Year)
        field = m_year;
    else if (m.field == Field::Num)
        field = m_num;
    else if (m.field == Field::NumVia)
        field = m_numVia;
    field->setFocus();
}

void TFRtarget::onSave()
{
    std::optional<TargetCounts::Message> refused;
    if (!guarded(this, [&] { refused = m_counts.save(); }))
        return; // the row stays being edited
    // A refusal keeps the row in editing; say explains it and moves focus to the named field.
    if (refused) {
        say(*refused);
        return;
    }
    // The list shows the kind of the row written.
    {
        // The blockers stop toggled from calling setYearType and showList while the radio is
        // matched to m_counts.yearType(). The showList below then rebuilds only once.
        const QSignalBlocker a(m_fiscal), b(m_calendar);
        (m_counts.yearType() == QLatin1String("Y") ? m_calendar : m_fiscal)->setChecked(true);
    }
    showList();
}

void TFRtarget::onCancel()
{
    m_counts.cancel();
    showState();
}

void TFRtarget::onCount()
{
    std::optional<TargetCounts::Message> message;
    if (!guarded(this, [&] { message = m_counts.countFromRegister(); }))
        return;
    // showState runs before any message, so the boxes already show what m_counts holds when the
    // message appears.
    showState();
    if (message)
        say(*message);
}

void TFRtarget::done(int result)
{
    // Every close, including the Close button's accept, passes through here. If mayCloseEditor
    // allows it, cancel drops the edited row first.
    if (!mayCloseEditor(this, m_counts.editing()))
        return;
    m_counts.cancel();
    QDialog::done(result);
}

} // namespace tavek::ui
