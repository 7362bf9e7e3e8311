#include "ui/pap/fpap.h"

#include "ui/app/fcenter2field2.h"
#include "ui/app/fselarea.h"
#include "ui/shared/messages.h"
#include "ui/db/editcolor.h"
#include "ui/entry/recordbinder.h"
#include "ui/db/thaidateedit.h"
#include "ui/population/fid_nocheck.h"
#include "ui/population/finqpop.h"
#include "ui/population/idnoedit.h"

#include "core/app/datamod.h"
#include "core/db/catalogue.h"
#include "core/db/database.h"
#include "core/population/idnumber.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavek::ui {

namespace {

const QString kTitle = QStringLiteral("แบบบันทึกข้อมูลพื้นฐานการตรวจ Pap smear");

// The explanation of the sub-unit field.
const QStringList kSubUnitHelp = {
    QStringLiteral("หน่วยย่อย คือ จุดบริการภายในหน่วยงานที่ป้ายเสมียร์ เช่น คลินิกนรีเวช ห้องตรวจผู้ป่วยนอก หรือหน่วยบริการเคลื่อนที่"),
    QStringLiteral("ใช้เพื่อแยกนับผลงานของแต่ละจุดบริการในรายงาน"),
    QStringLiteral("เพิ่มหรือแก้ไขรายชื่อหน่วยย่อยได้ที่ปุ่ม \"เพิ่มเติม/ปรับปรุงหน่วยงาน\""),
};

QLineEdit *lineFor(const QString &column)
{
    auto *e = new QLineEdit;
    // A value copied from the population register may be wider than the visit's
    // column; the field takes it whole rather than cutting it.
    const int width = std::max(db::maxLength(u"pap_tran", column), db::maxLength(u"pop_tran", column));
    if (width > 0)
        e->setMaxLength(width);
    return e;
}

// Notes of detail rows: at most the width of their column.
class NoteDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setMaxLength(db::maxLength(u"pap_tr", u"TR_NOTE"));
        return editor;
    }
};

} // namespace

Tfrpap::Tfrpap(Tdm &dm, QWidget *parent)
    : QDialog(parent), m_dm(dm),
      m_services(this,
                 [this](const QString &idNo, QString *chosen) {
                     Tfrid_nocheck window(m_dm.main(), idNo, this);
                     const int result = runModal(window);
                     *chosen = window.selectedTrNo();
                     return result;
                 }),
      m_visit(dm, m_services)
{
    setWindowTitle(kTitle);
    m_binder = new RecordBinder(m_visit, this);
    m_binder->onChanged([this](const QString &column) { changed(column); });

    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {makeButton(Add, QStringLiteral("F1:เพิ่มรายการ"), Qt::Key_F1), makeButton(Repeat, QStringLiteral("เพิ่ม Repeat")),
                           makeButton(Edit, QStringLiteral("F2:แก้ไข"), Qt::Key_F2), makeButton(Delete, QStringLiteral("F3:ลบ"), Qt::Key_F3),
                           makeButton(Save, QStringLiteral("F4:เก็บข้อมูล"), Qt::Key_F4),
                           makeButton(Cancel, QStringLiteral("F5:ยกเลิก"), Qt::Key_F5), makeButton(Find, QStringLiteral("ค้นรายการ Pap")),
                           makeButton(Print, QStringLiteral("พิมพ์ฟอร์ม")), makeButton(History, QStringLiteral("ประวัติการตรวจ")),
                           makeButton(CytoView, QStringLiteral("ดูผลเซลล์")), makeButton(CytoSelf, QStringLiteral("บันทึกผลเซลล์เอง"))})
        commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(makeButton(Back, QStringLiteral("กลับหน้าจอหลัก")));

    auto *left = new QVBoxLayout;
    left->addWidget(buildVisit());
    left->addWidget(buildPerson());
    left->addWidget(buildAddress());
    auto *right = new QVBoxLayout;
    auto *specimens = new QGroupBox(QStringLiteral("ชนิดตัวอย่างที่ป้าย"));
    auto *specimenLayout = new QVBoxLayout(specimens);
    specimenLayout->addWidget(makeGrid(QStringLiteral("SPECIMEN"), QStringLiteral("หมายเหตุ")));
    right->addWidget(specimens);
    right->addWidget(buildPages(), 1);
    auto *body = new QHBoxLayout;
    body->addLayout(left, 3);
    body->addLayout(right, 2);

    auto *status = new QHBoxLayout;
    for (QLabel *&l : m_status) {
        l = new QLabel;
        status->addWidget(l);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(commands);
    layout->addLayout(body, 1);
    layout->addLayout(status);

    connect(button(Add), &QPushButton::clicked, this, [this] { act([this] { m_visit.add(); }); if (!m_visit.embedded()) field("PAP_NO")->setFocus(); });
    connect(button(Repeat), &QPushButton::clicked, this, [this] {
        // Without a loaded woman the repeat needs the visit look-up, not available here yet.
        if (!m_visit.text("ID_NO").isEmpty())
            act([this] { m_visit.addRepeat(m_visit.text("ID_NO")); });
    });
    connect(button(Edit), &QPushButton::clicked, this, [this] { act([this] { m_visit.edit(); }); });
    connect(button(Delete), &QPushButton::clicked, this, [this] { act([this] { m_visit.remove(); }); });
    connect(button(Save), &QPushButton::clicked, this, [this] {
        if (focusWidget())
            focusWidget()->clearFocus(); // the field being typed in is taken first
        act([this] { m_visit.save(); });
    });
    connect(button(Cancel), &QPushButton::clicked, this, [this] { act([this] { m_visit.cancel(); }); });
    connect(button(History), &QPushButton::clicked, this, [this] {
        if (m_visit.text("ID_NO").isEmpty())
            ShowDlg1Button(QStringLiteral("แสดงประวัติการมารับบริการ"), QStringLiteral("โปรดเลือกผู้มารับบริการ  "), QStringLiteral("Red"), this);
    });
    connect(button(CytoSelf), &QPushButton::clicked, this, [this] {
        if (!m_visit.loaded())
            ShowDlg1Button(QStringLiteral("บันทึกการอ่านผลเซลล์เอง"),
                           QStringLiteral("โปรดเลือกข้อมูลพื้นฐานการตรวจ Pap smear ที่ต้องการบันทึกการอ่านผลเซลล์เอง "), QStringLiteral("Red"), this);
    });
    connect(button(SetPop), &QPushButton::clicked, this, [this] { act([this] { m_visit.enrol(); }); });
    connect(button(PopLocal), &QPushButton::clicked, this, [this] { pickPopulation(false); });
    connect(button(PopProvince), &QPushButton::clicked, this, [this] { pickPopulation(true); });
    connect(button(ClearName), &QPushButton::clicked, this, [this] {
        if (ShowDlg2ButtonCaption(QStringLiteral("บันทึกการป้าย"), QStringLiteral("ยืนยันการล้างข้อมูลผู้รับบริการ"), QStringLiteral("Blue"),
                                  QStringLiteral("ล้างข้อมูล"), QStringLiteral("ไม่ล้างข้อมูล"), this) == kResultOk)
            act([this] { m_visit.clearWoman(); });
    });
    connect(button(CopyToLaw), &QPushButton::clicked, this, [this] { act([this] { m_visit.copyAddressToRegistered(); }); });
    connect(button(CopyFromLaw), &QPushButton::clicked, this, [this] { act([this] { m_visit.copyRegisteredToAddress(); }); });
    connect(button(AreaPick), &QPushButton::clicked, this, [this] { pickArea(false); });
    connect(button(LawAreaPick), &QPushButton::clicked, this, [this] { pickArea(true); });
    connect(button(Back), &QPushButton::clicked, this, &QDialog::accept);
    showVisit();
}

Tfrpap::~Tfrpap() = default;

QPushButton *Tfrpap::makeButton(Button b, const QString &caption, int key)
{
    auto *button = new QPushButton(caption);
    button->setAutoDefault(false);
    m_buttons[b] = button;
    if (key)
        m_keys.bind(key, button);
    return button;
}

QPushButton *Tfrpap::listButton(const QString &caption, CodeTable table, const QString &type, CodeOrder order,
                                const QString &title, const QString &column)
{
    auto *button = new QPushButton(caption);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [=, this] {
        CodeListRequest request;
        request.table = table;
        request.listType = type;
        request.order = order;
        request.title = title;
        request.columnCaption = column;
        guarded(this, [&] { ShowCodeListEditor(m_dm, request, this); });
        showVisit();
    });
    return button;
}

QLineEdit *Tfrpap::field(const QString &column) const
{
    const auto it = m_fields.find(column);
    return it == m_fields.end() ? nullptr : it->second;
}

QTableWidget *Tfrpap::grid(const QString &type) const { return m_grids.at(type); }

QWidget *Tfrpap::buildVisit()
{
    auto *group = new QGroupBox(QStringLiteral("การป้ายเสมียร์"));
    auto *g = new QGridLayout(group);
    auto *papNo = lineFor("PAP_NO");
    m_fields["PAP_NO"] = papNo;
    m_binder->text(papNo, "PAP_NO");
    auto *obtained = new ThaiDateEdit;
    m_binder->date(obtained, "OBTAIN_DATE");
    auto *unit = new QComboBox;
    m_binder->code(unit, "HOSPITAL_CODE", m_dm.lookup(Lookup::qIdPerformlocal), "CODE", "name_cw");
    auto *subUnit = new QComboBox;
    m_binder->code(subUnit, "UNIT_NAME", m_dm.lookup(Lookup::qidclinic), "ID_DESC", "ID_DESC");
    auto *explain = new QPushButton(QStringLiteral("อธิบาย"));
    connect(explain, &QPushButton::clicked, this, [this] {
        TFrmemo memo(this);
        memo.setWindowTitle(QStringLiteral("อธิบาย"));
        memo.setLines(kSubUnitHelp);
        runModal(memo);
    });
    g->addWidget(new QLabel(QStringLiteral("Pap No.")), 0, 0);
    g->addWidget(papNo, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("วันที่ป้ายเสมียร์")), 0, 2);
    g->addWidget(obtained, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("หน่วยป้าย")), 1, 0);
    g->addWidget(unit, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("หน่วยย่อย")), 2, 0);
    g->addWidget(subUnit, 2, 1);
    g->addWidget(listButton(QStringLiteral("เพิ่มเติม/ปรับปรุงหน่วยงาน"), CodeTable::Setup, "Clinic", CodeOrder::Desc,
                            QStringLiteral("หน่วยย่อย"), QStringLiteral("หน่วยย่อย")), 2, 2);
    g->addWidget(explain, 2, 3);

    m_boxes[PapVisit::Reason] = new QComboBox;
    auto *other = new QComboBox;
    m_binder->code(other, "CHECKUP_OTHER_CODE", m_dm.lookup(Lookup::qidpap_reason));
    auto *method = new QComboBox;
    m_binder->code(method, "METHOD_CODE", m_dm.lookup(Lookup::qidMethod));
    g->addWidget(new QLabel(QStringLiteral("เหตุผลที่มารับบริการ")), 3, 0);
    g->addWidget(m_boxes[PapVisit::Reason], 3, 1);
    g->addWidget(other, 3, 2);
    g->addWidget(listButton(QStringLiteral("กำหนดเหตุผลเพิ่ม"), CodeTable::Setup, "PAP_REA", CodeOrder::Desc,
                            QStringLiteral("เหตุผลที่มารับบริการ"), QStringLiteral("เหตุผล")), 3, 3);
    g->addWidget(new QLabel(QStringLiteral("Method")), 4, 0);
    g->addWidget(method, 4, 1);
    g->addWidget(listButton(QStringLiteral("กำหนด Method"), CodeTable::Setup, "METHOD", CodeOrder::Code,
                            QStringLiteral("Method"), QStringLiteral("Method")), 4, 2);

    auto *performer = new QComboBox;
    m_binder->code(performer, "PERFORM_CODE", m_dm.lookup(Lookup::qIDPerform));
    auto *lab = new QComboBox;
    m_binder->code(lab, "LAB_SHORT", m_dm.lookup(Lookup::qIdLablocal));
    auto *user = new QComboBox;
    m_binder->code(user, "USER_UPDATE", m_dm.lookup(Lookup::qidkeyin));
    // The staff and facility lists are kept by the set-up windows; their buttons
    // open those windows once they are part of the program.
    auto *staffLists = new QHBoxLayout;
    for (const char *caption : {"กำหนดผู้ทำสเมียร์", "กำหนดผู้บันทึก", "กำหนดหน่วยงาน"}) {
        auto *b = new QPushButton(QString::fromUtf8(caption));
        b->setAutoDefault(false);
        staffLists->addWidget(b);
    }
    g->addWidget(new QLabel(QStringLiteral("ผู้ทำสเมียร์")), 5, 0);
    g->addWidget(performer, 5, 1);
    g->addWidget(new QLabel(QStringLiteral("ผู้บันทึก")), 5, 2);
    g->addWidget(user, 5, 3);
    g->addLayout(staffLists, 7, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("หน่วยเซลล์ฯที่ต้องการส่ง")), 6, 0);
    g->addWidget(lab, 6, 1);
    g->addWidget(listButton(QStringLiteral("กำหนดรายชื่อเพิ่ม"), CodeTable::Setup, "CELL", CodeOrder::Stored,
                            QStringLiteral("หน่วยเซลล์วิทยา"), QStringLiteral("หน่วยเซลล์วิทยา")), 6, 2);
    return group;
}

QWidget *Tfrpap::buildPerson()
{
    auto *group = new QGroupBox(QStringLiteral("ผู้รับบริการ"));
    auto *g = new QGridLayout(group);
    m_idNo = new IdNoEdit;
    connect(m_idNo, &QLineEdit::editingFinished, this, &Tfrpap::identityLeft);
    auto *title = new QComboBox;
    m_binder->code(title, "TITLE_CODE", m_dm.lookup(Lookup::qIdTitle));
    for (const char *c : {"FIRST_NAME", "LAST_NAME", "HN_NO", "TEL_NO", "BIRTH_DAY", "BIRTH_MONTH", "BIRTH_YEAR", "AGE"}) {
        m_fields[c] = lineFor(c);
        m_binder->text(m_fields[c], c);
    }
    m_fields["AGE"]->setMaxLength(3);
    connect(m_fields["FIRST_NAME"], &QLineEdit::editingFinished, this, [this] { nameLeft(true); });
    connect(m_fields["LAST_NAME"], &QLineEdit::editingFinished, this, [this] { nameLeft(false); });
    for (const char *c : {"BIRTH_DAY", "BIRTH_MONTH"})
        connect(m_fields[c], &QLineEdit::editingFinished, this, [this] {
            if (m_visit.editing())
                act([this] { m_visit.birthPartsExit(); });
        });
    connect(m_fields["BIRTH_YEAR"], &QLineEdit::editingFinished, this, [this] {
        if (m_visit.editing())
            act([this] { m_visit.birthYearExit(); });
    });
    connect(m_fields["AGE"], &QLineEdit::textEdited, this, [this] { m_fields["AGE"]->setProperty("typed", true); });
    connect(m_fields["AGE"], &QLineEdit::editingFinished, this, [this] {
        QLineEdit *age = m_fields["AGE"];
        if (!m_visit.editing() || !age->property("typed").toBool())
            return;
        age->setProperty("typed", false);
        bool ok = false;
        const int years = age->text().toInt(&ok);
        if (ok)
            act([this, years] { m_visit.ageTyped(years); });
    });
    auto *patent = new QComboBox;
    m_binder->code(patent, "PATENT_CODE", m_dm.lookup(Lookup::qidpatent));
    auto *firstPap = new QCheckBox(QStringLiteral("ทำ Pap"));
    m_binder->flag(firstPap, "FIRST_PAP");
    m_target = new QLabel;
    m_inArea = new QLabel(QStringLiteral("*เป็นประชากรในพื้นที่*"));
    m_inArea->setStyleSheet(QStringLiteral("color: blue"));

    g->addWidget(new QLabel(QStringLiteral("เลขประจำตัวประชาชน")), 0, 0);
    g->addWidget(m_idNo, 0, 1);
    g->addWidget(makeButton(PopLocal, QStringLiteral("ค้นหาประชากรในพื้นที่")), 0, 2);
    g->addWidget(makeButton(PopProvince, QStringLiteral("ค้นหาประชากรในจังหวัด")), 0, 3);
    g->addWidget(new QLabel(QStringLiteral("คำนำหน้า")), 1, 0);
    g->addWidget(title, 1, 1);
    g->addWidget(makeButton(ClearName, QStringLiteral("ล้างข้อมูลชื่อผู้รับบริการ")), 1, 2);
    g->addWidget(makeButton(SetPop, QStringLiteral("กำหนดให้เป็นประชากรในพื้นที่")), 1, 3);
    g->addWidget(new QLabel(QStringLiteral("ชื่อ")), 2, 0);
    g->addWidget(m_fields["FIRST_NAME"], 2, 1);
    g->addWidget(new QLabel(QStringLiteral("นามสกุล")), 2, 2);
    g->addWidget(m_fields["LAST_NAME"], 2, 3);
    g->addWidget(new QLabel(QStringLiteral("HN")), 3, 0);
    g->addWidget(m_fields["HN_NO"], 3, 1);
    g->addWidget(new QLabel(QStringLiteral("โทรศัพท์")), 3, 2);
    g->addWidget(m_fields["TEL_NO"], 3, 3);
    auto *birth = new QHBoxLayout;
    for (const char *c : {"BIRTH_DAY", "BIRTH_MONTH", "BIRTH_YEAR"})
        birth->addWidget(m_fields[c]);
    g->addWidget(new QLabel(QStringLiteral("วันเดือนปีเกิด (วว/ดด/ปปปป)")), 4, 0);
    g->addLayout(birth, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("อายุ")), 4, 2);
    g->addWidget(m_fields["AGE"], 4, 3);
    g->addWidget(m_target, 5, 1);
    g->addWidget(m_inArea, 5, 3);
    g->addWidget(new QLabel(QStringLiteral("สิทธิการรักษา")), 6, 0);
    g->addWidget(patent, 6, 1);
    g->addWidget(new QLabel(QStringLiteral("ครั้งแรกในชีวิต")), 6, 2);
    g->addWidget(firstPap, 6, 3);
    return group;
}

QWidget *Tfrpap::buildAddress()
{
    auto *group = new QGroupBox(QStringLiteral("ที่อยู่"));
    auto *g = new QGridLayout(group);
    for (const char *c : {"ADDRESS", "MOO_NO", "LAW_ADDRESS", "LAW_MOO_NO"}) {
        m_fields[c] = lineFor(c);
        m_binder->text(m_fields[c], c);
    }
    m_address = new QLabel;
    m_lawAddress = new QLabel;
    g->addWidget(new QLabel(QStringLiteral("ที่อยู่ถาวร")), 0, 0);
    g->addWidget(m_fields["ADDRESS"], 0, 1);
    g->addWidget(new QLabel(QStringLiteral("หมู่ที่")), 0, 2);
    g->addWidget(m_fields["MOO_NO"], 0, 3);
    g->addWidget(makeButton(AreaPick, QStringLiteral("ตำบล/อำเภอ/จังหวัด")), 0, 4);
    g->addWidget(m_address, 1, 1, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("ที่อยู่ทะเบียนบ้าน")), 2, 0);
    g->addWidget(m_fields["LAW_ADDRESS"], 2, 1);
    g->addWidget(new QLabel(QStringLiteral("หมู่ที่")), 2, 2);
    g->addWidget(m_fields["LAW_MOO_NO"], 2, 3);
    g->addWidget(makeButton(LawAreaPick, QStringLiteral("ตำบล/อำเภอ/จังหวัด ")), 2, 4);
    g->addWidget(m_lawAddress, 3, 1, 1, 4);
    auto *copies = new QHBoxLayout;
    copies->addWidget(makeButton(CopyToLaw, QStringLiteral("คัดลอกที่อยู่ถาวรไปที่อยู่ทะเบียนบ้าน")));
    copies->addWidget(makeButton(CopyFromLaw, QStringLiteral("คัดลอกที่อยู่ทะเบียนบ้านไปที่อยู่ถาวร")));
    g->addLayout(copies, 4, 0, 1, 5);
    return group;
}

QTableWidget *Tfrpap::makeGrid(const QString &type, const QString &noteCaption)
{
    auto *grid = new QTableWidget(0, 3);
    grid->setHorizontalHeaderLabels({QStringLiteral("เลือก"), QStringLiteral("รายการ"), noteCaption});
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    grid->verticalHeader()->hide();
    grid->setItemDelegateForColumn(2, new NoteDelegate(grid));
    m_grids[type] = grid;
    connect(grid, &QTableWidget::itemChanged, this, [this, grid, type](QTableWidgetItem *item) {
        if (m_showing)
            return;
        if (item->column() == 0)
            m_visit.tick(type, item->row(), item->checkState() == Qt::Checked);
        else if (item->column() == 2)
            m_visit.setNote(type, item->row(), item->text());
    });
    return grid;
}

QWidget *Tfrpap::buildPages()
{
    m_pages = new QTabWidget;
    // F6: diagnosis, history, pregnancies, LMP.
    auto *history = new QWidget;
    auto *h = new QGridLayout(history);
    auto *dx = new QPlainTextEdit;
    m_binder->memo(dx, "CLINICAL_DX");
    auto *pertinent = new QPlainTextEdit;
    m_binder->memo(pertinent, "PERTINEN_HIS");
    h->addWidget(new QLabel(QStringLiteral("Clinical Diagnosis")), 0, 0);
    h->addWidget(dx, 0, 1, 1, 5);
    h->addWidget(new QLabel(QStringLiteral("Pertinent History")), 1, 0);
    h->addWidget(pertinent, 1, 1, 1, 5);
    const char *para[] = {"PARA_1", "PARA_2", "PARA_3", "PARA_4", "LAST_CHILD_YR"};
    const char *paraCaption[] = {"ครบกำหนด", "แท้ง", "ก่อนกำหนด", "มีชีวิต", "ปีที่คลอดครั้งสุดท้าย"};
    for (int i = 0; i < 5; ++i) {
        m_fields[para[i]] = lineFor(para[i]);
        m_binder->text(m_fields[para[i]], para[i]);
        h->addWidget(new QLabel(QString::fromUtf8(paraCaption[i])), 2, i);
        h->addWidget(m_fields[para[i]], 3, i);
    }
    m_boxes[PapVisit::Lmp] = new QComboBox;
    auto *lmp = new ThaiDateEdit;
    m_binder->date(lmp, "LMP");
    m_fields["LMP_YEAR"] = lineFor("LMP_YEAR");
    m_binder->text(m_fields["LMP_YEAR"], "LMP_YEAR");
    h->addWidget(new QLabel(QStringLiteral("LMP")), 4, 0);
    h->addWidget(m_boxes[PapVisit::Lmp], 4, 1, 1, 2);
    h->addWidget(lmp, 4, 3);
    h->addWidget(new QLabel(QStringLiteral("หมดประจำเดือน (ปี)")), 4, 4);
    h->addWidget(m_fields["LMP_YEAR"], 4, 5);
    m_pages->addTab(history, QStringLiteral("F6:การวินิจฉัยโรคจากสิ่งตรวจพบ /ประวัติด้านนรีเวช"));
    // F7: contraception.
    m_pages->addTab(makeGrid(QStringLiteral("CTRL_CH"), QStringLiteral("ระยะเวลาที่คุม")), QStringLiteral("F7:วิธีการคุมกำเนิด"));
    // F8: treatments and findings.
    auto *treat = new QWidget;
    auto *t = new QVBoxLayout(treat);
    t->addWidget(makeGrid(QStringLiteral("TREAT"), QStringLiteral("หมายเหตุ")));
    auto *finding = new QPlainTextEdit;
    m_binder->memo(finding, "CLINICAL_FINDING");
    t->addWidget(new QLabel(QStringLiteral("Clinical Finding")));
    t->addWidget(finding);
    m_pages->addTab(treat, QStringLiteral("F8:Treatment"));
    // F9: previous smear and earlier VIA.
    auto *previous = new QWidget;
    auto *p = new QGridLayout(previous);
    m_boxes[PapVisit::PrevPap] = new QComboBox;
    auto *prevDate = new ThaiDateEdit;
    m_binder->date(prevDate, "PREV_PAP_DATE");
    for (const char *c : {"PREV_PAP_NO", "PREV_RESULT", "VIA_DAY", "VIA_MONTH", "VIA_YEAR"}) {
        m_fields[c] = lineFor(c);
        m_binder->text(m_fields[c], c);
    }
    m_boxes[PapVisit::EarlierVia] = new QComboBox;
    auto *viaTreat = new QComboBox;
    m_binder->code(viaTreat, "VIA_TREAT", m_dm.lookup(Lookup::qidviatreat));
    p->addWidget(new QLabel(QStringLiteral("ผลการตรวจ Pap smear ครั้งก่อนใน 5 ปี")), 0, 0);
    p->addWidget(m_boxes[PapVisit::PrevPap], 0, 1, 1, 3);
    p->addWidget(new QLabel(QStringLiteral("วันที่")), 1, 0);
    p->addWidget(prevDate, 1, 1);
    p->addWidget(new QLabel(QStringLiteral("เลขที่")), 1, 2);
    p->addWidget(m_fields["PREV_PAP_NO"], 1, 3);
    p->addWidget(new QLabel(QStringLiteral("ผล")), 2, 0);
    p->addWidget(m_fields["PREV_RESULT"], 2, 1, 1, 3);
    p->addWidget(new QLabel(QStringLiteral("เคยคัดกรองด้วยวิธี VIA")), 3, 0);
    p->addWidget(m_boxes[PapVisit::EarlierVia], 3, 1, 1, 3);
    auto *viaDate = new QHBoxLayout;
    for (const char *c : {"VIA_DAY", "VIA_MONTH", "VIA_YEAR"}) {
        viaDate->addWidget(m_fields[c]);
        const bool year = QLatin1String(c) == QLatin1String("VIA_YEAR");
        connect(m_fields[c], &QLineEdit::editingFinished, this, [this, c, year] {
            if (m_showing || !m_visit.editing() || m_fields[c]->text().isEmpty())
                return;
            bool ok = true;
            act([&] { ok = m_visit.viaPartsExit(year); });
            if (!ok)
                m_fields[c]->setFocus();
        });
    }
    p->addWidget(new QLabel(QStringLiteral("วันที่รับบริการ VIA")), 4, 0);
    p->addLayout(viaDate, 4, 1);
    p->addWidget(new QLabel(QStringLiteral("การรักษา")), 5, 0);
    p->addWidget(viaTreat, 5, 1, 1, 2);
    p->addWidget(listButton(QStringLiteral("กำหนดเพิ่ม"), CodeTable::Pap, "VIA_TREAT", CodeOrder::Stored,
                            QStringLiteral("การรักษาหลังคัดกรองด้วย VIA"), QStringLiteral("การรักษา")), 5, 3);
    m_pages->addTab(previous, QStringLiteral("F9:Pap smear ครั้งก่อน / VIA"));

    for (int b = 0; b < PapVisit::BoxCount; ++b) {
        QComboBox *box = m_boxes[b];
        box->setEditable(true);
        box->addItems(PapVisit::boxItems(PapVisit::Box(b)));
        box->setInsertPolicy(QComboBox::NoInsert);
        connect(box, &QComboBox::currentTextChanged, this, [this, b](const QString &text) {
            if (!m_showing && m_visit.editing())
                act([&] { m_visit.setBoxText(PapVisit::Box(b), text); });
        });
        connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, b] {
            if (!m_showing && m_visit.editing())
                act([this, b] { m_visit.leaveBox(PapVisit::Box(b)); });
        });
    }
    return m_pages;
}

void Tfrpap::act(const std::function<void()> &action)
{
    guarded(this, action);
    showVisit();
}

void Tfrpap::changed(const QString &column)
{
    if (column == QLatin1String("LMP") || column == QLatin1String("PREV_PAP_DATE")) {
        act([this, column] { m_visit.dateExit(column); });
        return;
    }
    static const QStringList codes = {"TITLE_CODE", "HOSPITAL_CODE", "PERFORM_CODE", "LAB_SHORT", "USER_UPDATE",
                                      "VIA_TREAT", "PATENT_CODE", "METHOD_CODE", "CHECKUP_OTHER_CODE"};
    if (codes.contains(column))
        act([this, column] { m_visit.codeChanged(column); });
}

void Tfrpap::identityLeft()
{
    if (m_showing || !m_visit.editing())
        return;
    const QString idNo = m_idNo->value();
    if (!idNo.isEmpty() && idNo.size() != 13) {
        ShowDlg1Button(idno::kSaveTitle, idno::kIncomplete, QStringLiteral("Red"), this);
        m_idNo->setFocus();
        return;
    }
    if (idNo == m_visit.text("ID_NO"))
        return;
    m_visit.set("ID_NO", idNo);
    act([this] { m_visit.identityExit(); });
}

void Tfrpap::nameLeft(bool first)
{
    if (m_showing || !m_visit.editing() || !m_visit.text("ID_NO").isEmpty())
        return;
    const QString firstName = m_visit.text("FIRST_NAME");
    const QString lastName = m_visit.text("LAST_NAME");
    if ((first ? firstName : lastName).isEmpty())
        return;
    // The woman may be in a register already: offer its look-up on the names typed
    // (the local register, then for a first name the provincial one).
    guarded(this, [&] {
        for (const bool provincial : {false, true}) {
            if (provincial && !first)
                return;
            std::unique_ptr<PopulationLookupWindow> lookup;
            if (provincial)
                lookup = std::make_unique<TFrinqpopprov>(m_dm, this);
            else
                lookup = std::make_unique<TFrinqpop>(m_dm, this);
            lookup->setNames(firstName, lastName);
            const qint64 found = lookup->lookup().count();
            if (found == 0)
                continue;
            QString chosen;
            if (!first && found == 1)
                chosen = lookup->lookup().model()->text(0, QStringLiteral("ID_NO"));
            else if (runModal(*lookup) == 1)
                chosen = lookup->chosenIdNo();
            if (chosen.isEmpty())
                return;
            m_visit.set("ID_NO", chosen);
            m_visit.identityExit();
            field("HN_NO")->setFocus();
            return;
        }
    });
    showVisit();
}

void Tfrpap::pickPopulation(bool provincial)
{
    act([&] {
        std::unique_ptr<PopulationLookupWindow> lookup;
        if (provincial)
            lookup = std::make_unique<TFrinqpopprov>(m_dm, this);
        else
            lookup = std::make_unique<TFrinqpop>(m_dm, this);
        lookup->setNames(m_visit.text("FIRST_NAME"), m_visit.text("LAST_NAME"));
        if (runModal(*lookup) != 1 || lookup->chosenIdNo().isEmpty())
            return;
        m_visit.set("ID_NO", lookup->chosenIdNo());
        m_visit.identityExit();
    });
}

void Tfrpap::pickArea(bool registered)
{
    const QString column = registered ? QStringLiteral("LAW_AREA_CODE") : QStringLiteral("AREA_CODE");
    const QString start = m_visit.text(column).isEmpty() ? m_dm.values().area_code : m_visit.text(column);
    std::optional<AreaChoice> choice;
    guarded(this, [&] { choice = SelectArea(m_dm.main(), start, this); });
    if (!choice)
        return;
    m_visit.set(column, choice->areaCode);
    showVisit();
}

void Tfrpap::showGrids()
{
    for (const DetailSet &set : m_visit.details()) {
        QTableWidget *grid = m_grids.at(set.type);
        grid->setRowCount(int(set.rows.size()));
        for (int r = 0; r < grid->rowCount(); ++r) {
            const DetailRow &row = set.rows[size_t(r)];
            auto *tick = new QTableWidgetItem;
            tick->setFlags(m_visit.editing() ? Qt::ItemIsUserCheckable | Qt::ItemIsEnabled : Qt::ItemIsEnabled);
            tick->setCheckState(row.selected ? Qt::Checked : Qt::Unchecked);
            auto *desc = new QTableWidgetItem(row.desc);
            desc->setFlags(Qt::ItemIsEnabled);
            auto *note = new QTableWidgetItem(row.note);
            note->setFlags(m_visit.editing() ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::ItemIsEnabled);
            grid->setItem(r, 0, tick);
            grid->setItem(r, 1, desc);
            grid->setItem(r, 2, note);
        }
        grid->resizeColumnToContents(0);
        SetEditColor(grid, m_visit.editing());
    }
}

void Tfrpap::showVisit()
{
    if (m_showing)
        return;
    m_showing = true;
    const bool editing = m_visit.editing();
    m_binder->refresh();
    m_binder->applyState([this](const QString &column) { return m_visit.isReadOnly(column); });
    m_idNo->setValue(m_visit.text("ID_NO"));
    m_idNo->setReadOnly(!editing);
    SetEditColor(m_idNo, editing);
    for (int b = 0; b < PapVisit::BoxCount; ++b) {
        m_boxes[b]->setEditText(m_visit.boxText(PapVisit::Box(b)));
        m_boxes[b]->setEnabled(editing);
        SetEditColor(m_boxes[b], editing);
    }
    showGrids();
    for (Button b : {Add, Repeat, Edit, Delete, CytoSelf, Find, Print, History, CytoView, SetPop, Back})
        m_buttons[b]->setEnabled(!editing);
    m_buttons[SetPop]->setEnabled(true);
    for (Button b : {Save, Cancel, CopyToLaw, CopyFromLaw, PopLocal, PopProvince, ClearName, AreaPick, LawAreaPick})
        m_buttons[b]->setEnabled(editing);
    m_buttons[Edit]->setEnabled(!editing && m_visit.loaded());
    m_buttons[Delete]->setEnabled(!editing && m_visit.loaded());
    m_inArea->setVisible(m_visit.inLocalRegister());
    m_target->setText(m_visit.text("BIRTH_YEAR").isEmpty() && m_visit.text("AGE").isEmpty() ? QString() : m_visit.targetName());
    m_address->setText(m_visit.addressText(QStringLiteral("AREA_CODE")));
    m_lawAddress->setText(m_visit.addressText(QStringLiteral("LAW_AREA_CODE")));
    const QStringList status = m_visit.statusTexts();
    for (int i = 0; i < 3; ++i)
        m_status[i]->setText(status.value(i));
    m_showing = false;
}

QStringList Tfrpap::statusTexts() const
{
    return {m_status[0]->text(), m_status[1]->text(), m_status[2]->text()};
}

void Tfrpap::keyPressEvent(QKeyEvent *event)
{
    const int page = event->key() - Qt::Key_F6;
    if (page >= 0 && page < 4 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        m_pages->setCurrentIndex(page);
        return;
    }
    // Enter in an open drop-down list chooses; elsewhere it moves on.
    if (!m_keys.handle(this, event))
        QDialog::keyPressEvent(event);
}

} // namespace tavek::ui
