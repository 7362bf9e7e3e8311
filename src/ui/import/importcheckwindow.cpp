/*
 * Shows the verification dialog for the first step of an import file. It has one line per import
 * class with its count and ticks for the classes the user may choose. It also shows the records
 * coloured by class, with buttons bound to function keys. Each tick writes through to m_rules, and
 * refresh then shows its wanted count. The outcome is m_result: the standard choice from "Import
 * all", the ticked choice from "Import", or empty when the dialog is cancelled. Details opens a
 * comparison of the selected record against the database, for cytology only.
 */
#include "ui/import/importcheckwindow.h"
#include "ui/import/importcomparewindow.h"

#include "ui/shared/functionkeys.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"
#include "core/import/importlist.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavek::ui {

using import::ImportClass;

namespace {

const QString kTitle = QStringLiteral("ตรวจสอบข้อมูล Import");

// A record without a class is grey here and shows the invalid-number text from classText. Each
// class keeps one colour, shared by its count line and its grid rows.
QColor classColour(std::optional<ImportClass> c)
{
    if (!c)
        return QColor(0x80, 0x80, 0x80);
    switch (*c) {
    case ImportClass::New: return QColor(Qt::blue);
    case ImportClass::Edit: return QColor(0x00, 0x80, 0x00);
    case ImportClass::Wrong: return QColor(Qt::red);
    case ImportClass::Repeat: return QColor(0x90, 0x90, 0x90);
    case ImportClass::Older: return QColor(0xB0, 0x58, 0x00);
    }
    // Reached only for a value outside the listed cases, and gives an invalid colour.
    return {};
}

QString classText(std::optional<ImportClass> c)
{
    if (!c)
        return QStringLiteral("เลขที่ไม่ถูกต้อง");
    switch (*c) {
    case ImportClass::New: return QStringLiteral("ใหม่");
    case ImportClass::Repeat: return QStringLiteral("ซ้ำ");
    case ImportClass::Edit: return QStringLiteral("แก้ไข");
    case ImportClass::Older: return QStringLiteral("เก่ากว่าในฐาน");
    case ImportClass::Wrong: return QStringLiteral("ขัดแย้ง");
    }
    return {};
}

} // namespace

// m_step refers into the file's steps, so the file must outlive the dialog, and steps() must not
// be empty. m_rules starts from that step's counts.
Tfrimportcheck::Tfrimportcheck(Tdm &dm, const import::ExchangeImport &file, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_step(file.steps().front()), m_rules(file.steps().front().counts),
      m_keys(std::make_unique<FunctionKeys>())
{
    setWindowTitle(kTitle);
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(import::verificationHeading(m_step.kind));
    QFont big = heading->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    heading->setFont(big);
    layout->addWidget(heading);
    layout->addWidget(new QLabel(QStringLiteral("จากไฟล์ ") + file.fileName()));

    auto *classes = new QGridLayout;
    struct Line {
        ImportClass c;
        const char *caption;
        bool tickable;
    };
    // Repeats cannot be ticked. They get a plain label, indented so its text lines up with the
    // checkbox captions.
    const Line lines[] = {
        {ImportClass::New, "ข้อมูลใหม่", true},
        {ImportClass::Repeat, "ข้อมูลซ้ำ (ทุกฟิลด์)", false},
        {ImportClass::Edit, "ข้อมูลรายเดิมมีการแก้ไข/เปลี่ยนแปลงรายการ", true},
        {ImportClass::Older, "ข้อมูลรายเดิมที่เก่ากว่าข้อมูลในฐาน (ข้อมูลในฐานแก้ไขภายหลัง)", true},
        {ImportClass::Wrong, "ข้อมูลที่ขัดแย้งกับข้อมูลเดิม (เลขที่อ้างอิงเดียวกัน แต่ชื่อ-นามสกุลผู้รับบริการต่างกัน)", true},
    };
    int row = 0;
    for (const Line &l : lines) {
        // count() looks these labels up with at(). Every class in the table gets one, so all five
        // are found.
        auto *count = new QLabel(QString::number(import::countOf(m_rules.counts(), l.c)) + QStringLiteral(" ราย"));
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_counts[l.c] = count;
        QWidget *caption;
        if (l.tickable) {
            auto *tick = new QCheckBox(QString::fromUtf8(l.caption));
            // Both the starting tick and whether the box can be changed come from m_rules.
            tick->setChecked(m_rules.ticked(l.c));
            tick->setEnabled(m_rules.tickable(l.c));
            // Each toggle updates the rules and then the wanted count.
            connect(tick, &QCheckBox::toggled, this, [this, c = l.c](bool on) {
                m_rules.tick(c, on);
                refresh();
            });
            m_ticks[l.c] = tick;
            caption = tick;
        } else {
            caption = new QLabel(QStringLiteral("      ") + QString::fromUtf8(l.caption));
        }
        const QColor colour = classColour(l.c);
        // The conflicting class is coloured only when it has records; at zero it keeps the default
        // palette.
        const bool painted = l.c != ImportClass::Wrong || import::countOf(m_rules.counts(), l.c) > 0;
        if (painted) {
            for (QWidget *w : {caption, static_cast<QWidget *>(count)}) {
                QPalette p = w->palette();
                p.setColor(QPalette::WindowText, colour);
                p.setColor(QPalette::Text, colour);
                p.setColor(QPalette::ButtonText, colour);
                w->setPalette(p);
            }
        }
        classes->addWidget(caption, row, 0);
        classes->addWidget(count, row, 1);
        ++row;
    }
    // refused includes the records without a smear, so this line shows the rest. For example,
    // refused 7 and withoutSmear 2 show 5 here and 2 on the next line.
    if (m_step.refused > m_step.withoutSmear) {
        classes->addWidget(new QLabel(QStringLiteral("      เลขที่อ้างอิงไม่ถูกต้อง (ไม่ Import)")), row, 0);
        classes->addWidget(new QLabel(QString::number(m_step.refused - m_step.withoutSmear) + QStringLiteral(" ราย")), row++, 1,
                           Qt::AlignRight);
    }
    if (m_step.withoutSmear > 0) {
        classes->addWidget(new QLabel(QStringLiteral("      ไม่มีข้อมูล Pap smear ของผลการอ่านในเครื่องนี้ (ไม่ Import)")), row, 0);
        classes->addWidget(new QLabel(QString::number(m_step.withoutSmear) + QStringLiteral(" ราย")), row++, 1, Qt::AlignRight);
    }
    // The total adds all refused records to the classed ones, so both refused lines are counted in
    // it.
    auto *total = new QLabel(QString::number(m_rules.total() + m_step.refused) + QStringLiteral(" ราย"));
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    classes->addWidget(new QLabel(QStringLiteral("      รวม")), row, 0);
    classes->addWidget(total, row++, 1);
    m_wanted = new QLabel;
    m_wanted->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = m_wanted->font();
    bold.setBold(true);
    m_wanted->setFont(bold);
    auto *wantedCaption = new QLabel(QStringLiteral("      ต้องการ Import"));
    wantedCaption->setFont(bold);
    classes->addWidget(wantedCaption, row, 0);
    classes->addWidget(m_wanted, row, 1);
    classes->setColumnStretch(2, 1);
    layout->addLayout(classes);

    auto *warning = new QLabel(QStringLiteral("โปรดตรวจสอบข้อมูลก่อนกดปุ่ม Import  หากไม่แน่ใจโปรดยกเลิกการ Import "
                                              "และติดต่อหน่วยงานที่ส่งข้อมูล (หน่วยป้ายเสมียร์) ก่อน"));
    QPalette red = warning->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    warning->setPalette(red);
    warning->setWordWrap(true);
    layout->addWidget(warning);

    const std::vector<import::GridColumn> columns = import::verificationColumns(m_step.kind);
    // One column per verification column, plus a last column for the class text.
    m_grid = new QTableWidget(int(m_step.rowCount()), int(columns.size()) + 1);
    QStringList captions;
    for (const import::GridColumn &c : columns)
        captions << c.caption;
    captions << QStringLiteral("ประเภทข้อมูล");
    m_grid->setHorizontalHeaderLabels(captions);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    for (int r = 0; r < int(m_step.rowCount()); ++r) {
        const std::optional<ImportClass> c = m_step.classes[std::size_t(r)];
        for (int col = 0; col <= int(columns.size()); ++col) {
            // The last column holds classText; the others come from the step's records.
            const QString text = col < int(columns.size()) ? import::cellText(m_step.records, r, columns[std::size_t(col)]) : classText(c);
            auto *item = new QTableWidgetItem(text);
            item->setForeground(classColour(c));
            m_grid->setItem(r, col, item);
        }
    }
    m_grid->resizeColumnsToContents();
    // Columns are first fitted to their contents, then capped at 260 pixels each.
    for (int col = 0; col < m_grid->columnCount(); ++col)
        m_grid->setColumnWidth(col, std::min(m_grid->columnWidth(col), 260));
    // Selecting the first row gives showDetails a current row before any click.
    if (m_grid->rowCount() > 0)
        m_grid->selectRow(0);
    layout->addWidget(m_grid, 1);

    auto *buttons = new QHBoxLayout;
    // Each button is stored for button() and bound to its key. autoDefault is turned off so Enter
    // does not press it.
    const auto add = [&](Button b, const QString &caption, int key, const QString &keyName) {
        auto *button = new QPushButton(caption);
        button->setAutoDefault(false);
        button->setToolTip(keyName);
        button->setMinimumHeight(32);
        m_buttons[b] = button;
        m_keys->bind(key, button);
        buttons->addWidget(button);
        return button;
    };
    connect(add(ImportAll, QStringLiteral("Import ทั้งหมด"), Qt::Key_F3, QStringLiteral("F3")), &QPushButton::clicked, this,
            &Tfrimportcheck::importAll);
    connect(add(ImportTicked, QStringLiteral("Import ข้อมูล"), Qt::Key_F4, QStringLiteral("F4")), &QPushButton::clicked, this,
            &Tfrimportcheck::importTicked);
    QPushButton *details = add(Details, QStringLiteral("แสดงรายละเอียด"), Qt::Key_F6, QStringLiteral("F6"));
    connect(details, &QPushButton::clicked, this, &Tfrimportcheck::showDetails);
    // Visible only for cytology; showDetails checks the kind again, since F6 stays bound.
    details->setVisible(m_step.kind == import::RecordKind::Cytology);
    // Cancel rejects and leaves m_result empty, which importFile treats as writing nothing.
    connect(add(Cancel, QStringLiteral("ยกเลิกการ Import"), Qt::Key_F5, QStringLiteral("F5, Esc")), &QPushButton::clicked, this,
            &QDialog::reject);
    buttons->addStretch();
    auto *keys = new QLabel(m_step.kind == import::RecordKind::Cytology
                                ? QStringLiteral("F3: Import ทั้งหมด   F4: Import ข้อมูล   F6: แสดงรายละเอียด   F5/Esc: ยกเลิกการ Import")
                                : QStringLiteral("F3: Import ทั้งหมด   F4: Import ข้อมูล   F5/Esc: ยกเลิกการ Import"));
    buttons->addWidget(keys);
    layout->addLayout(buttons);
    // Installed after every button is bound.
    m_keys->install(this);
    // Shows the wanted count for the starting ticks.
    refresh();
    resize(1150, 680);
}

// Defined here, where FunctionKeys is a complete type, as the unique_ptr's deleter requires.
Tfrimportcheck::~Tfrimportcheck() = default;

QCheckBox *Tfrimportcheck::tick(ImportClass c) const
{
    const auto it = m_ticks.find(c);
    // Null for classes without a box, such as Repeat.
    return it == m_ticks.end() ? nullptr : it->second;
}

void Tfrimportcheck::refresh() { m_wanted->setText(QString::number(m_rules.wanted()) + QStringLiteral(" ราย")); }

void Tfrimportcheck::importAll()
{
    // Ignores the ticks and takes the standard choice.
    m_result = import::ImportChoice::standard();
    accept();
}

void Tfrimportcheck::importTicked()
{
    // An empty result means the ticks give nothing to import. The message is shown and the dialog
    // stays open.
    const std::optional<import::ImportChoice> choice = m_rules.importTicked();
    if (!choice) {
        ShowDlg1Button(kTitle, import::VerificationChoice::kChooseMessage, QStringLiteral("Red"), this);
        return;
    }
    m_result = choice;
    accept();
}

void Tfrimportcheck::showDetails()
{
    const int row = m_grid->currentRow();
    // Does nothing without a selected row or outside cytology.
    if (row < 0 || m_step.kind != import::RecordKind::Cytology)
        return;
    guarded(this, [&] {
        // Builds the comparison for the selected record from the database under guarded, and shows
        // it modally.
        Tfrcompare compare(import::compareReading(m_dm.main(), m_step.records, row), this);
        runModal(compare);
    });
}

} // namespace tavek::ui
