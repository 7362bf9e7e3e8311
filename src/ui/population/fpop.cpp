/*
 * Builds the person entry window on top of EntryWindow. Each pop_tran column is bound to a widget
 * through binder(), and changes go to m_person inside act(). Most field handlers do nothing while
 * showing() is true or while the person is not being edited. showRest fills what the binder does
 * not: the identity box, the age label, the three header labels and the two address name labels.
 * columnChanged reacts to the dead flag and to the area codes, and the Find button loads another
 * record by its register number.
 */
#include "ui/population/fpop.h"
#include "ui/entry/windowlinks.h"

#include "ui/pickers/areapickerwindow.h"
#include "ui/db/editcolor.h"
#include "ui/entry/recordbinder.h"
#include "ui/population/populationlookupwindow.h"
#include "ui/population/idnoedit.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

namespace tavek::ui {

// EntryWindow receives m_person before m_person is constructed, so the base constructor may only
// store that reference. Members are initialised in declaration order, which puts m_services before
// m_person, and m_person is built with it.
TFRPOP::TFRPOP(Tdm &dm, QWidget *parent)
    : EntryWindow(m_person, parent), m_dm(dm), m_services(this, [](const QString &, QString *) { return 2; }),
      m_person(dm, m_services), m_idNo(new IdNoEdit)
{
    setWindowTitle(QStringLiteral("บันทึกข้อมูลประชากรในพื้นที่"));
    auto *cycle = new QHBoxLayout;
    // The five cycle buttons carry F1 to F5 and the When state they belong to, while Find and Back
    // are tied to When::Browsing. The history button reads ID_NO from the current record at click
    // time and passes it to ShowServiceHistory.
    for (QPushButton *b : {cycleButton(When::Add, Add, QStringLiteral("เพิ่มรายการ"), Qt::Key_F1),
                           cycleButton(When::Edit, Edit, QStringLiteral("แก้ไขรายการ"), Qt::Key_F2),
                           cycleButton(When::Remove, Delete, QStringLiteral("ลบรายการ"), Qt::Key_F3),
                           cycleButton(When::Save, Save, QStringLiteral("เก็บข้อมูล"), Qt::Key_F4),
                           cycleButton(When::Cancel, Cancel, QStringLiteral("ยกเลิก"), Qt::Key_F5),
                           makeButton(Find, QStringLiteral("ค้นหารายการ"), 0, When::Browsing),
                           historyButton(History, QStringLiteral("ประวัติรับบริการ"), [this] { return m_person.text("ID_NO"); },
                                         [this](const QString &idNo) { ShowServiceHistory(m_dm, idNo, this); },
                                         QStringLiteral("โปรดเลือกประชากรในพื้นที่  "))})
        cycle->addWidget(b);
    cycle->addStretch();
    cycle->addWidget(makeButton(Back, QStringLiteral("กลับหน้าจอหลัก"), 0, When::Browsing));

    // The header strip: who she is, as stored.
    auto *strip = new QHBoxLayout;
    // There are three header labels, in the order name, birth string and current age. showRest
    // fills them and headerTexts reads them back in the same order.
    for (int i = 0; i < 3; ++i) {
        m_header[i] = new QLabel;
        m_header[i]->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
    }
    strip->addWidget(new QLabel(QStringLiteral("ชื่อ-นามสกุล")));
    strip->addWidget(m_header[0], 2);
    strip->addWidget(new QLabel(QStringLiteral("วันเดือนปีเกิด")));
    strip->addWidget(m_header[1], 1);
    strip->addWidget(new QLabel(QStringLiteral("อายุปัจจุบัน")));
    strip->addWidget(m_header[2]);
    strip->addWidget(new QLabel(QStringLiteral("ปี")));

    // ID_NO uses its own IdNoEdit instead of binder().line, and leaving that box runs
    // identityLeft.
    addField(QStringLiteral("ID_NO"), m_idNo);
    connect(m_idNo, &QLineEdit::editingFinished, this, &TFRPOP::identityLeft);
    for (const char *c : {"FIRST_NAME", "LAST_NAME", "BIRTH_DAY", "BIRTH_MONTH", "BIRTH_YEAR", "INFO_ADDED", "DEAD_DAY",
                          "DEAD_MONTH", "DEAD_YEAR", "LAW_ADDRESS", "LAW_MOO_NO", "LAW_AREA_CODE", "ADDRESS", "MOO_NO", "AREA_CODE", "TEL_NO"})
        binder().line(c);
    // A typed age counts when the box is left with another number than it held.
    binder().lineTakenOnLeave(QStringLiteral("AGE"), [this](const QString &typed) {
        // Nothing typed is taken while showing() is true.
        if (showing())
            return;
        bool ok = false;
        // The text is trimmed before it is parsed. For example, " 45 " becomes ageTyped(45), while
        // "4x" fails to parse and is stored unchanged in AGE through set.
        const int years = typed.trimmed().toInt(&ok);
        act([&] { ok ? m_person.ageTyped(years) : m_person.set(QStringLiteral("AGE"), typed); });
    });
    // The age box accepts at most three characters, so ages up to 999.
    field("AGE")->setMaxLength(3);
    for (const char *c : {"LAW_AREA_CODE", "AREA_CODE"})
        field(c)->setReadOnly(true); // chosen with the area picker
    auto *title = new QComboBox;
    // Title and PATENT_CODE are code columns, bound to combo boxes whose item lists come from
    // dm.lookup.
    binder().code(title, "TITLE_CODE", dm.lookup(Lookup::qIdTitle));
    auto *patent = new QComboBox;
    binder().code(patent, "PATENT_CODE", dm.lookup(Lookup::qidpatent));
    m_dead = new QCheckBox(QStringLiteral("เสียชีวิต"));
    // Changes to DEAD_FLAG are handled in columnChanged, which passes the ticked state to
    // deadTicked.
    binder().flag(m_dead, "DEAD_FLAG", QString());
    auto *moved = new QCheckBox(QStringLiteral("ย้ายที่อยู่ออกจากพื้นที่รับผิดชอบ"));
    binder().flag(moved, "EXIT_FLAG", QString());
    m_ageLabel = new QLabel;

    // On leaving the birth day or month while editing, birthPartsExit checks the parts. ok starts
    // true, so the focus returns to the field just left only when birthPartsExit actually returns
    // false.
    for (const char *c : {"BIRTH_DAY", "BIRTH_MONTH"})
        connect(field(c), &QLineEdit::editingFinished, this, [this, c] {
            if (showing() || !m_person.editing())
                return;
            bool ok = true;
            act([&] { ok = m_person.birthPartsExit(); });
            if (!ok)
                field(c)->setFocus();
        });
    // The birth year has its own exit check, and it never sends the focus back.
    connect(field("BIRTH_YEAR"), &QLineEdit::editingFinished, this, [this] {
        if (!showing() && m_person.editing())
            act([this] { m_person.birthYearExit(); });
    });
    // A death part is passed on only when the field left holds text. The flag is true only for
    // DEAD_YEAR; for example, leaving DEAD_MONTH holding "3" calls deathPartsExit(false).
    for (const char *c : {"DEAD_DAY", "DEAD_MONTH", "DEAD_YEAR"})
        connect(field(c), &QLineEdit::editingFinished, this, [this, c] {
            if (!showing() && m_person.editing() && !field(c)->text().isEmpty())
                act([this, c] { m_person.deathPartsExit(QLatin1String(c) == QLatin1String("DEAD_YEAR")); });
        });

    // The woman.
    auto *woman = new QGroupBox(QStringLiteral("ข้อมูลประชากร"));
    auto *g = new QGridLayout(woman);
    // row3 places the widgets side by side with a trailing stretch, so they stay packed to the
    // left of their grid cell.
    const auto row3 = [](std::initializer_list<QWidget *> widgets) {
        auto *h = new QHBoxLayout;
        for (QWidget *w : widgets)
            h->addWidget(w);
        h->addStretch();
        return h;
    };
    g->addWidget(new QLabel(QStringLiteral("เลขที่บัตรประชาชน")), 0, 0);
    g->addWidget(m_idNo, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("คำนำหน้าชื่อ")), 0, 2);
    g->addWidget(title, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("ชื่อ")), 1, 0);
    g->addWidget(field("FIRST_NAME"), 1, 1);
    g->addWidget(new QLabel(QStringLiteral("นามสกุล")), 1, 2);
    g->addWidget(field("LAST_NAME"), 1, 3);
    g->addWidget(new QLabel(QStringLiteral("วดป.เกิด")), 2, 0);
    g->addLayout(row3({field("BIRTH_DAY"), field("BIRTH_MONTH"), field("BIRTH_YEAR")}), 2, 1);
    g->addWidget(new QLabel(QStringLiteral("อายุ")), 2, 2);
    g->addLayout(row3({field("AGE"), m_ageLabel, new QLabel(QStringLiteral("ปี"))}), 2, 3);
    g->addWidget(new QLabel(QStringLiteral("สิทธิการรักษา")), 3, 0);
    g->addWidget(patent, 3, 1);
    auto *note = new QLabel(QStringLiteral("หมายเหตุ\nเช่น การเปลี่ยนชื่อ"));
    g->addWidget(note, 4, 0);
    g->addWidget(field("INFO_ADDED"), 4, 1, 1, 3);
    g->addWidget(m_dead, 5, 0);
    g->addWidget(new QLabel(QStringLiteral("ระบุวันเสียชีวิต")), 5, 2);
    g->addLayout(row3({field("DEAD_DAY"), field("DEAD_MONTH"), field("DEAD_YEAR")}), 5, 3);
    g->addWidget(moved, 6, 0, 1, 2);
    // The day and month boxes are capped at 50 pixels, and the year and age boxes at 70.
    for (const char *c : {"BIRTH_DAY", "BIRTH_MONTH", "DEAD_DAY", "DEAD_MONTH"})
        field(c)->setMaximumWidth(50);
    for (const char *c : {"BIRTH_YEAR", "DEAD_YEAR", "AGE"})
        field(c)->setMaximumWidth(70);

    // The two addresses.
    auto *addresses = new QGroupBox(QStringLiteral("ที่อยู่"));
    auto *a = new QGridLayout(addresses);
    m_lawAddress = new QLabel;
    m_address = new QLabel;
    for (QLabel *l : {m_lawAddress, m_address})
        l->setStyleSheet(QStringLiteral("color: blue"));
    // addressRows fills three grid rows starting at row. The first is the caption across six
    // columns. The second holds house, moo and area code, with a picker button tied to
    // When::Editing. The third holds the area names label across columns 2 to 5.
    const auto addressRows = [&](int row, const QString &caption, const char *house, const char *moo, const char *area, Button pick,
                                 QLabel *names) {
        a->addWidget(new QLabel(caption), row, 0, 1, 6);
        a->addWidget(new QLabel(QStringLiteral("บ้านเลขที่")), row + 1, 0);
        a->addWidget(field(house), row + 1, 1);
        a->addWidget(new QLabel(QStringLiteral("หมู่ที่")), row + 1, 2);
        a->addWidget(field(moo), row + 1, 3);
        a->addWidget(new QLabel(QStringLiteral("รหัสพื้นที่")), row + 1, 4);
        auto *areaRow = new QHBoxLayout;
        areaRow->addWidget(field(area));
        areaRow->addWidget(makeButton(pick, QStringLiteral("..."), 0, When::Editing));
        a->addLayout(areaRow, row + 1, 5);
        a->addWidget(new QLabel(QStringLiteral("ตำบล / อำเภอ / จังหวัด")), row + 2, 0, 1, 2);
        a->addWidget(names, row + 2, 2, 1, 4);
    };
    // The registered address takes rows 0 to 2 and its copy button row 3. The permanent address
    // takes rows 4 to 6, the phone row 7 and the second copy button row 8.
    addressRows(0, QStringLiteral("ที่อยู่ทะเบียนบ้าน"), "LAW_ADDRESS", "LAW_MOO_NO", "LAW_AREA_CODE", LawAreaPick, m_lawAddress);
    a->addWidget(makeButton(CopyToLaw, QStringLiteral("Copy จากที่อยู่ถาวร"), 0, When::Editing), 3, 0, 1, 2);
    addressRows(4, QStringLiteral("ที่อยู่ถาวร"), "ADDRESS", "MOO_NO", "AREA_CODE", AreaPick, m_address);
    a->addWidget(new QLabel(QStringLiteral("โทรศัพท์")), 7, 0);
    a->addWidget(field("TEL_NO"), 7, 1, 1, 3);
    a->addWidget(makeButton(CopyFromLaw, QStringLiteral("Copy จากที่อยู่ทะเบียนบ้าน"), 0, When::Editing), 8, 0, 1, 2);

    auto *body = new QWidget;
    auto *columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 0, 0, 0);
    // Both groups get equal stretch. Each sits in its own column with a trailing stretch, so it
    // stays at the top.
    for (QWidget *group : {static_cast<QWidget *>(woman), static_cast<QWidget *>(addresses)}) {
        auto *column = new QVBoxLayout;
        column->addWidget(group);
        column->addStretch();
        columns->addLayout(column, 1);
    }
    auto *top = new QVBoxLayout;
    top->addLayout(cycle);
    top->addLayout(strip);
    setShell(top, body);

    // Find opens TFrinqpop modally. Nothing happens unless the lookup is accepted with an ID
    // number chosen.
    connect(button(Find), &QPushButton::clicked, this, [this] {
        TFrinqpop lookup(m_dm, this);
        if (runModal(lookup) != kResultOk || lookup.chosenIdNo().isEmpty())
            return;
        // The row under the cursor, or the local woman of the number picked.
        const QString idNo = lookup.chosenIdNo();
        const int row = lookup.grid()->currentIndex().row();
        // The POP_NO of the lookup's current row is used only when that row still holds the chosen
        // ID_NO. Otherwise popNo stays empty, and the first pop_tran row with that ID_NO by rowid
        // is used. If neither gives a number, nothing is loaded.
        QString popNo = row >= 0 && lookup.lookup().model()->text(row, QStringLiteral("ID_NO")) == idNo
                            ? lookup.lookup().model()->text(row, QStringLiteral("POP_NO"))
                            : QString();
        act([&] {
            if (popNo.isEmpty())
                popNo = m_dm.main().scalar(QStringLiteral("SELECT POP_NO FROM pop_tran WHERE ID_NO = ? ORDER BY rowid LIMIT 1"), {idNo}).toString();
            if (!popNo.isEmpty())
                m_person.load(popNo);
        });
    });
    connect(button(Back), &QPushButton::clicked, this, &QDialog::accept);
    connect(button(AreaPick), &QPushButton::clicked, this, [this] { pickArea(false); });
    connect(button(LawAreaPick), &QPushButton::clicked, this, [this] { pickArea(true); });
    connect(button(CopyToLaw), &QPushButton::clicked, this, [this] { act([this] { m_person.copyAddressToRegistered(); }); });
    connect(button(CopyFromLaw), &QPushButton::clicked, this, [this] { act([this] { m_person.copyRegisteredToAddress(); }); });
    // Draws the starting record once all the widgets exist.
    showRecord();
}

TFRPOP::~TFRPOP() = default;

bool TFRPOP::openForEdit(const QString &popNo)
{
    bool opened = false;
    // edit is tried only after load succeeds, and the result is false if either call fails.
    // Tfrpoplocal::openPerson then does not show the window.
    act([&] { opened = m_person.load(popNo) && m_person.edit(); });
    return opened;
}

void TFRPOP::identityLeft()
{
    // Skips the check when not editing or when the id box is read-only; showRest makes the box
    // read-only outside editing.
    if (!m_person.editing() || m_idNo->isReadOnly())
        return;
    bool taken = false;
    // identityTyped runs under guarded rather than act. If it refuses the number, the focus goes
    // back to the id box and identityExit is not run.
    guarded(this, [&] { taken = m_person.identityTyped(m_idNo->value()); });
    if (!taken) {
        m_idNo->setFocus();
        return;
    }
    act([this] { m_person.identityExit(); });
}

void TFRPOP::pickArea(bool registered)
{
    const QString column = registered ? QStringLiteral("LAW_AREA_CODE") : QStringLiteral("AREA_CODE");
    // The picker starts at the record's own code. When that column is empty it starts at the
    // default area code from m_dm.values().
    const QString start = m_person.text(column).isEmpty() ? m_dm.values().area_code : m_person.text(column);
    bool chosen = false;
    act([&] {
        if (const std::optional<AreaChoice> choice = SelectArea(m_dm.main(), start, this)) {
            m_person.set(column, choice->areaCode);
            chosen = true;
        }
    });
    // After a choice the focus moves on: to INFO_ADDED after the registered area, and to TEL_NO
    // after the permanent one.
    if (chosen)
        (registered ? field("INFO_ADDED") : field("TEL_NO"))->setFocus();
}

void TFRPOP::columnChanged(const QString &column)
{
    // The dead flag counts as ticked only when its text is "Y". Any column ending in AREA_CODE,
    // LAW_AREA_CODE included, redraws the record so the address labels show the names of the new
    // area.
    if (column == QLatin1String("DEAD_FLAG"))
        act([this] { m_person.deadTicked(m_person.text("DEAD_FLAG") == QLatin1String("Y")); });
    else if (column.endsWith(QLatin1String("AREA_CODE")))
        showRecord(); // the area's names
}

// A new record starts with the cursor in the id box.
void TFRPOP::added() { m_idNo->setFocus(); }

void TFRPOP::showRest()
{
    // The id box is editable, and given the edit colour, only while editing.
    const bool editing = m_person.editing();
    m_idNo->setValue(m_person.text("ID_NO"));
    m_idNo->setReadOnly(!editing);
    SetEditColor(m_idNo, editing);
    // The two area codes are made read-only again on every show, as well as in the constructor.
    for (const char *c : {"LAW_AREA_CODE", "AREA_CODE"})
        field(c)->setReadOnly(true);
    // The age is typed while editing; otherwise the age of today shows.
    field("AGE")->setVisible(editing);
    m_ageLabel->setVisible(!editing);
    // The label is filled with calAge even while it is hidden.
    m_ageLabel->setText(QString::number(m_person.calAge()));
    m_header[0]->setText(m_person.fullName());
    m_header[1]->setText(m_person.text("BIRTH_STRING"));
    // The header age stays blank when BIRTH_YEAR is empty, so no computed age shows for a person
    // without a birth year.
    m_header[2]->setText(m_person.text("BIRTH_YEAR").isEmpty() ? QString() : QString::number(m_person.calAge()));
    m_address->setText(m_person.addressText(QStringLiteral("AREA_CODE")));
    m_lawAddress->setText(m_person.addressText(QStringLiteral("LAW_AREA_CODE")));
}

// Returns the texts in the same order as m_header: name, birth string, age.
QStringList TFRPOP::headerTexts() const { return {m_header[0]->text(), m_header[1]->text(), m_header[2]->text()}; }

} // namespace tavek::ui
