/*
 * Shows one follow-up record for editing, either on the sending side (treatment and follow-up) or
 * on the receiving side (referrals received); the side of the record at construction decides the
 * captions and which widgets exist. The constructor builds the woman's block, a referral tab and a
 * treatment tab, and a row of code-list and set-up buttons, hands them to setShell and paints the
 * record. Bound fields write through binder(), and other changes go to FollowRecord inside act.
 * showRest sets the widgets the binder does not cover: identity, type, place, visibility of tabs
 * and grids, and both treatment grids. fillGrid rebuilds each grid's cell widgets, and each widget
 * writes back to its line by index.
 */
#include "ui/followup/ffollow.h"

#include "core/setup/firststart.h"

#include "core/app/datamod.h"
#include "core/app/lookups.h"
#include "ui/pickers/codelisteditorwindow.h"
#include "ui/db/combofilter.h"
#include "ui/db/editcolor.h"
#include "ui/db/thaidateedit.h"
#include "ui/entry/recordbinder.h"
#include "ui/population/idnoedit.h"
#include "ui/population/personpanel.h"
#include "ui/shared/messages.h"
#include "ui/setup/facilitylistwindow.h"
#include "ui/setup/setuplisteditorwindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavek::ui {

namespace {

// Every builder reads this once, so the widgets match the side the record had when the window was
// built.
bool sending(const FollowRecord &r) { return r.side() == FollowRecord::Side::Sending; }

} // namespace

Tfrfollow::Tfrfollow(Tdm &dm, FollowRecord &record, QWidget *parent) : EntryWindow(record, parent), m_dm(dm), m_record(record)
{
    // The side also decides whether the Import and History buttons exist; both belong only to the
    // receiving side.
    const bool send = sending(record);
    setWindowTitle(send ? QStringLiteral("รายการรักษา/ติดตามผู้ป่วย") : QStringLiteral("รายการรับส่งต่อ"));
    auto *cycle = new QHBoxLayout;
    cycle->addWidget(cycleButton(When::Save, Save, QStringLiteral("เก็บข้อมูล"), Qt::Key_F4));
    cycle->addWidget(cycleButton(When::Cancel, Cancel, QStringLiteral("ยกเลิก"), Qt::Key_F5));
    if (!send) {
        cycle->addWidget(makeButton(Import, QStringLiteral("รับผู้ป่วยจากการ Import"), 0, When::Editing));
        // Silent without a woman: the record is one being typed.
        cycle->addWidget(historyButton(History, QStringLiteral("ประวัติการตรวจ"), [this] { return m_record.text("ID_NO"); },
                                       [this](const QString &idNo) {
                                           // Without m_history set, the button does nothing.
                                           if (m_history)
                                               m_history(idNo);
                                       },
                                       QString(), When::Always));
    }
    cycle->addStretch();
    cycle->addWidget(makeButton(Back, QStringLiteral("กลับหน้าจอหลัก"), Qt::Key_F10));

    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->addWidget(buildWoman());
    m_tabs = new QTabWidget;
    m_referralPage = buildReferral();
    m_treatmentPage = buildTreatment();
    m_tabs->addTab(m_referralPage, send ? QStringLiteral("รายละเอียดการส่งต่อ") : QStringLiteral("รายละเอียดการรับส่งต่อ"));
    m_tabs->addTab(m_treatmentPage, QStringLiteral("การตรวจรักษา"));
    v->addWidget(m_tabs, 1);
    // The code lists the record's choices come from.
    auto *lists = new QHBoxLayout;
    // Each entry gives a caption, a code type and a title for a CodeListButton over the Setup
    // table in descending order.
    const struct {
        const char *caption, *type, *title;
    } codeLists[] = {
        {"เหตุผลในการส่งต่อ", "REF_RS", "เหตุผลในการส่งต่อ"}, {"สิทธิการรักษา", "PATENT", "สิทธิการรักษา"},
        {"การวินิจฉัยโรค", "ICD", "การวินิจฉัยโรค"},          {"วิธีการตรวจรักษา", "TREAT_FU", "วิธีการตรวจรักษา"},
        {"Morphology", "MORPHO", "Morphology"},               {"Grade", "RES_GRADE", "Grade"},
    };
    for (const auto &l : codeLists)
        lists->addWidget(CodeListButton(dm, QString::fromUtf8(l.caption), CodeTable::Setup, QLatin1String(l.type), CodeOrder::Desc,
                                        QString::fromUtf8(l.title), QString::fromUtf8(l.caption), *this));
    // The hospital and data-entry user lists are kept by the set-up windows; the
    // shared lists show their changes when they close.
    const std::pair<const char *, std::function<void()>> setups[] = {
        {"กำหนดหน่วยงาน", [this] { ShowFacilityList(m_dm, this); }},
        {"กำหนดผู้บันทึก", [this] { ShowStaffEditor(m_dm, StaffList::Recorders, this); }},
    };
    for (const auto &[caption, open] : setups) {
        auto *b = new QPushButton(QString::fromUtf8(caption));
        b->setAutoDefault(false);
        // The init-capture copies the std::function, because setups is a local array that is gone
        // once the constructor returns.
        connect(b, &QPushButton::clicked, this, [this, open = open] { act(open); });
        lists->addWidget(b);
    }
    lists->addStretch();
    v->addLayout(lists);
    setShell(cycle, body);

    connect(button(Back), &QPushButton::clicked, this, &QDialog::reject); // asks before typed work is given up
    if (!send) {
        // m_importPick returns a TR number; an empty one means nothing was picked, and the record
        // is left unchanged.
        connect(button(Import), &QPushButton::clicked, this, [this] {
            if (!m_importPick)
                return;
            const QString trNo = m_importPick();
            if (!trNo.isEmpty())
                act([this, trNo] { m_record.takeReferral(trNo); });
        });
    }
    // Paints the record once now that every widget exists.
    showRecord();
}

Tfrfollow::~Tfrfollow()
{
    // Destroyed while shown (the base class hides it after this body), the box
    // that loses the focus must not reach rules and members already gone.
    for (QWidget *w : findChildren<QWidget *>())
        w->disconnect(this);
}

// Any column change repaints the whole record, because one value can show or hide other parts.
void Tfrfollow::columnChanged(const QString &column)
{
    Q_UNUSED(column);
    showRecord(); // what the typed value shows or hides
}

// Binds a combo box to a record column through a lookup list, with the stored and shown column
// names passed through, and lets typing filter its items.
QComboBox *Tfrfollow::codeBox(const QString &column, int list, const QString &stored, const QString &shown)
{
    auto *box = new QComboBox;
    binder().code(box, column, m_dm.lookup(Lookup(list)), stored, shown);
    enableTypeToFilter(box);
    return box;
}

QWidget *Tfrfollow::buildWoman()
{
    const bool send = sending(m_record);
    auto *group = new QGroupBox(QStringLiteral("ผู้รับบริการ"));
    auto *g = new QGridLayout(group);
    int row = 0;
    g->addWidget(new QLabel(QStringLiteral("เลขประจำตัวประชาชน")), row, 0);
    // The woman's identity as in the other entry windows: coloured by the check
    // digit, her data filled from the registers when the number is left.
    m_idNo = new IdNoEdit;
    addField(QStringLiteral("ID_NO"), m_idNo);
    // Leaving the number checks it and may fill her data; see identityLeft.
    connect(m_idNo, &QLineEdit::editingFinished, this, &Tfrfollow::identityLeft);
    g->addWidget(m_idNo, row, 1);
    g->addWidget(new QLabel(QStringLiteral("คำนำหน้า")), row, 2);
    g->addWidget(codeBox("TITLE_CODE", int(Lookup::qIdTitle)), row, 3);
    ++row;
    g->addWidget(new QLabel(QStringLiteral("ชื่อ")), row, 0);
    QLineEdit *firstName = binder().line("FIRST_NAME");
    QLineEdit *lastName = binder().line("LAST_NAME");
    // true for the first name and false for the last name, so the record knows which field was
    // left.
    connect(firstName, &QLineEdit::editingFinished, this, [this] { nameLeft(true); });
    connect(lastName, &QLineEdit::editingFinished, this, [this] { nameLeft(false); });
    g->addWidget(firstName, row, 1);
    g->addWidget(new QLabel(QStringLiteral("นามสกุล")), row, 2);
    g->addWidget(lastName, row, 3);
    ++row;
    g->addWidget(new QLabel(QStringLiteral("วัน / เดือน / ปีเกิด (พ.ศ.)")), row, 0);
    // Birth parts and age checked and counted as in every window of a woman.
    const BirthBoxes boxes = bindBirthBoxes(m_record, binder(), *this);
    // Kept so that focusAfterWoman can move to her birth day when her birth year is empty.
    m_birthDay = boxes.day;
    auto *birth = new QHBoxLayout;
    // Each box as wide as its digits.
    for (const auto &[box, digits] : {std::pair{boxes.day, "0000"}, std::pair{boxes.month, "0000"},
                                      std::pair{boxes.year, "000000"}, std::pair{boxes.age, "0000"}})
        box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QString::fromLatin1(digits)) + 16);
    for (QLineEdit *part : {boxes.day, boxes.month, boxes.year})
        birth->addWidget(part);
    birth->addWidget(new QLabel(QStringLiteral("อายุ")));
    birth->addWidget(boxes.age);
    birth->addStretch();
    g->addLayout(birth, row, 1);
    g->addWidget(new QLabel(send ? QStringLiteral("หน่วยป้ายเสมียร์/VIA") : QStringLiteral("สถานพยาบาล")), row, 2);
    // Kept so that focusAfterWoman can check whether the unit can be chosen.
    m_unit = codeBox("HOSPITAL_CODE", int(Lookup::qIdhoslocal), "CODE", "name_cw");
    g->addWidget(m_unit, row, 3);
    ++row;
    g->addWidget(new QLabel(QStringLiteral("ประเภท")), row, 0);
    m_type = new QComboBox;
    m_type->setMinimumWidth(280);
    // The chosen item indexes into followTypes, so the texts and the types must line up item by
    // item for each side.
    m_type->addItems(FollowRecord::followTypeTexts(m_record.side()));
    connect(m_type, &QComboBox::activated, this, [this](int item) {
        act([this, item] { m_record.chooseFollowType(FollowRecord::followTypes(m_record.side()).value(item)); });
    });
    g->addWidget(m_type, row, 1);
    g->addWidget(new QLabel(QStringLiteral("การวินิจฉัยโรค/ผลผิดปกติ")), row, 2);
    // Both diagnosis lists on both sides: a referral taken up at the hospital
    // carries the diagnosis of its screening, of either list (VIA's from ICDV).
    g->addWidget(codeBox("ICD_CODE", int(Lookup::qidicdall)), row, 3);
    ++row;
    auto *dateLabel = new QLabel(send ? QStringLiteral("วันที่ติดตามการรักษา") : QStringLiteral("วันที่รับส่งต่อ / วันที่รับเข้า"));
    auto *trDate = new ThaiDateEdit;
    binder().date(trDate, "TR_DATE");
    // The date under the other fields, left aligned; label and date hidden together.
    g->addWidget(dateLabel, row, 0);
    g->addWidget(trDate, row, 1, Qt::AlignLeft);
    // Label and date are kept together so that showRest hides or shows both.
    m_followDate = {dateLabel, trDate};
    g->addWidget(new QLabel(QStringLiteral("ชื่อผู้บันทึกข้อมูล")), row, 2);
    QComboBox *user = codeBox("FU_USER_UPDATE", int(Lookup::qidkeyin));
    connect(user, &QComboBox::activated, this, [this] { act([this] { m_record.userChosen(); }); });
    g->addWidget(user, row, 3);
    ++row;
    g->addWidget(new QLabel(QStringLiteral("รายละเอียดเพิ่มเติม")), row, 0);
    auto *note = new QPlainTextEdit;
    note->setMaximumHeight(48);
    binder().memo(note, "TR_NOTE");
    g->addWidget(note, row, 1, 1, 3);
    // Only the two field columns stretch; the label columns keep their natural width.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return group;
}

QWidget *Tfrfollow::buildReferral()
{
    const bool send = sending(m_record);
    auto *page = new QWidget;
    auto *g = new QGridLayout(page);
    g->addWidget(new QLabel(send ? QStringLiteral("ส่งต่อไปที่") : QStringLiteral("สถานพยาบาลที่ส่งมา")), 0, 0);
    g->addWidget(codeBox("REFER_HOSPITAL_CODE", int(Lookup::qIdhoslocal), "CODE", "name_cw"), 0, 1);
    g->addWidget(new QLabel(send ? QStringLiteral("วันที่ส่งต่อ") : QStringLiteral("วันที่ส่งมา")), 1, 0);
    auto *referDate = new ThaiDateEdit;
    binder().date(referDate, "REFER_DATE");
    g->addWidget(referDate, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("เหตุผลในการส่งต่อ")), 2, 0);
    g->addWidget(codeBox("REASON_CODE", int(Lookup::qidrefer_reason)), 2, 1);
    g->addWidget(new QLabel(QStringLiteral("สิทธิการรักษา")), 3, 0);
    g->addWidget(codeBox("PATENT_CODE", int(Lookup::qidpatent)), 3, 1);
    g->setColumnStretch(1, 1);
    // The empty fifth row takes the spare height, keeping the four fields at the top.
    g->setRowStretch(4, 1);
    return page;
}

QWidget *Tfrfollow::buildTreatment()
{
    const bool send = sending(m_record);
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("สถานที่รักษา")), 0, 0);
    m_place = new QComboBox;
    m_place->setMinimumWidth(210);
    m_place->addItems({QStringLiteral("ตรวจรักษาในสถานพยาบาล"), QStringLiteral("ตรวจรักษาด้วยวิธีอื่น")});
    connect(m_place, &QComboBox::activated, this, [this](int item) {
        // Item 0 stores "H" and item 1 stores "O"; showRest maps them back, and any other flag
        // leaves no item chosen.
        act([this, item] { m_record.chooseHosFlag(item == 0 ? QStringLiteral("H") : QStringLiteral("O")); });
    });
    top->addWidget(m_place, 0, 1);
    top->addWidget(new QLabel(send ? QStringLiteral("สถานพยาบาลที่รักษา") : QStringLiteral("ชื่อสถานพยาบาล")), 0, 2);
    top->addWidget(codeBox("FU_HOSPITAL_CODE", int(Lookup::qIdhoslocal), "CODE", "name_cw"), 0, 3);
    if (!send) {
        top->addWidget(new QLabel(QStringLiteral("คลีนิกรับส่งต่อ / คลีนิกรับรักษา")), 1, 2);
        // Both the stored and the shown column are ID_DESC, so the clinic's description itself is
        // what the record keeps.
        top->addWidget(codeBox("FU_UNIT_NAME", int(Lookup::qidclinic), "ID_DESC", "ID_DESC"), 1, 3);
        // The clinic is required, so its list can be filled from here.
        top->addWidget(CodeListButton(m_dm, QStringLiteral("กำหนดคลีนิก"), clinicListRequest(), *this), 1, 4);
    }
    top->setColumnStretch(3, 1);
    v->addLayout(top);
    auto *lineButtons = new QHBoxLayout;
    lineButtons->addWidget(makeButton(AddLine, QStringLiteral("เพิ่มบรรทัด")));
    lineButtons->addWidget(makeButton(DeleteLine, QStringLiteral("ลบบรรทัด")));
    lineButtons->addWidget(makeButton(CancelTreatment, QStringLiteral("ยกเลิกข้อมูลการตรวจรักษา")));
    lineButtons->addStretch();
    v->addLayout(lineButtons);
    m_treatment = new QTableWidget(0, 5);
    m_treatment->setHorizontalHeaderLabels({QStringLiteral("การรักษา"), QStringLiteral("วันที่รักษา"), QStringLiteral("Morphology (ถ้ามี)"),
                                            QStringLiteral("Grade (ถ้ามี)"), QStringLiteral("รายละเอียดเพิ่มเติม")});
    m_other = new QTableWidget(0, 3);
    m_other->setHorizontalHeaderLabels({QStringLiteral("วิธีการรักษาอื่น"), QStringLiteral("วันที่เริ่มรักษา"), QStringLiteral("รายละเอียดเพิ่มเติม")});
    // Every column stretches except the date column, which fits its contents.
    for (QTableWidget *t : {m_treatment, m_other}) {
        t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        t->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents); // the date, as wide as its box
        t->verticalHeader()->setDefaultSectionSize(30);
        v->addWidget(t, 1);
    }
    addField(QStringLiteral("treatment"), m_treatment);
    addField(QStringLiteral("other"), m_other);
    // AddLine and DeleteLine act on the other-method grid when it is shown, and otherwise on the
    // treatment grid.
    const auto visibleKind = [this] { return m_record.otherGridShown() ? FollowRecord::Other : FollowRecord::Treatment; };
    connect(button(AddLine), &QPushButton::clicked, this, [this, visibleKind] {
        act([this, visibleKind] { m_record.addLine(visibleKind()); });
        // The grid is refilled after the change so the new line gets its widgets.
        fillGrid(visibleKind());
    });
    connect(button(DeleteLine), &QPushButton::clicked, this, [this, visibleKind] {
        const FollowRecord::LineKind kind = visibleKind();
        // lines maps grid rows to indexes into the record's lines. With no current row (-1) or a
        // row past the end nothing is removed, but the grid is still refilled.
        const int row = grid(kind)->currentRow();
        const auto lines = m_record.linesOf(kind);
        if (row >= 0 && row < int(lines.size()))
            act([this, &lines, row] { m_record.removeLine(lines[size_t(row)]); });
        fillGrid(kind);
    });
    connect(button(CancelTreatment), &QPushButton::clicked, this, [this] {
        act([this] { m_record.cancelTreatment(); });
        // Both grids are refilled, since cancelling the treatment changes the lines of both kinds.
        fillGrid(FollowRecord::Treatment);
        fillGrid(FollowRecord::Other);
    });
    return page;
}

void Tfrfollow::fillGrid(FollowRecord::LineKind kind)
{
    QTableWidget *t = grid(kind);
    // m_filling stays true while the cell widgets are being rebuilt. setCellWidget deletes any
    // widget it replaces, so the old widgets go with each refill.
    m_filling = true;
    const auto lines = m_record.linesOf(kind);
    t->setRowCount(int(lines.size()));
    const bool editable = m_record.editing();
    for (int row = 0; row < int(lines.size()); ++row) {
        const int index = lines[size_t(row)];
        const TreatmentLine &l = m_record.lines()[size_t(index)];
        auto listBox = [this, editable](Lookup list, const QString &code) {
            auto *box = new QComboBox;
            LookupModel &model = m_dm.lookup(list);
            box->setModel(&model);
            // Shows the ID_DESC column, or column 0 when columnOf returns a negative value.
            box->setModelColumn(std::max(0, model.columnOf(QStringLiteral("ID_DESC"))));
            // An empty code leaves the box without a current item; otherwise the box selects the
            // row that find returns for that code.
            box->setCurrentIndex(code.isEmpty() ? -1 : model.find(QStringLiteral("ID_CODE"), code));
            box->setEnabled(editable);
            return box;
        };
        QComboBox *method = listBox(kind == FollowRecord::Treatment ? Lookup::qidtreat_fu : Lookup::qidtreat2, l.code);
        // The chosen row r reads ID_CODE from the same lookup the box displays, and the value goes
        // straight into the line without act.
        connect(method, &QComboBox::activated, this, [this, index, method, kind](int r) {
            m_record.setLineCode(index, m_dm.lookup(kind == FollowRecord::Treatment ? Lookup::qidtreat_fu : Lookup::qidtreat2)
                                            .value(r, QStringLiteral("ID_CODE")).toString());
            Q_UNUSED(method);
        });
        t->setCellWidget(row, 0, method);
        auto *date = new ThaiDateEdit;
        date->setDate(l.fuDate);
        date->setEnabled(editable);
        connect(date, &QLineEdit::editingFinished, this, [this, index, date] {
            // A text that is not a date was already said by the field itself; the line
            // then holds no date, so the save refuses it while the text stays in sight.
            m_record.setLineDate(index, date->holdsDate() ? date->date() : QDate());
        });
        t->setCellWidget(row, 1, date);
        auto *note = new QLineEdit(l.note);
        note->setEnabled(editable);
        // textEdited fires only for the user's typing, not for the text set when the widget is
        // built.
        connect(note, &QLineEdit::textEdited, this, [this, index](const QString &text) { m_record.setLineNote(index, text); });
        // Treatment lines fill five columns (method, date, morphology, grade, note); other-method
        // lines fill three (method, date, note).
        if (kind == FollowRecord::Treatment) {
            QComboBox *morpho = listBox(Lookup::qidmorpho, l.morpho);
            connect(morpho, &QComboBox::activated, this, [this, index](int r) {
                m_record.setLineMorpho(index, m_dm.lookup(Lookup::qidmorpho).value(r, QStringLiteral("ID_CODE")).toString());
            });
            QComboBox *grade = listBox(Lookup::qidresult_grade, l.grade);
            connect(grade, &QComboBox::activated, this, [this, index](int r) {
                m_record.setLineGrade(index, m_dm.lookup(Lookup::qidresult_grade).value(r, QStringLiteral("ID_CODE")).toString());
            });
            t->setCellWidget(row, 2, morpho);
            t->setCellWidget(row, 3, grade);
            t->setCellWidget(row, 4, note);
        } else {
            t->setCellWidget(row, 2, note);
        }
    }
    m_filling = false;
}

// Only a number typed while editing, into a box that is not read-only, is checked.
void Tfrfollow::identityLeft()
{
    if (!m_record.editing() || m_idNo->isReadOnly())
        return;
    bool taken = false;
    // taken starts false, so unless identityTyped returns true the focus goes back to the number
    // and identityExit is not run.
    guarded(this, [&] { taken = m_record.identityTyped(m_idNo->value()); });
    if (!taken) {
        m_idNo->setFocus();
        return;
    }
    act([this] { m_record.identityExit(); });
}

void Tfrfollow::nameLeft(bool first)
{
    // Nothing happens unless the record asks for a name lookup on the field just left.
    if (!m_record.wantsNameLookup(first))
        return;
    // The names are read before the lookup, so the search uses the text that was in the fields
    // when they were left.
    const QString firstName = m_record.text("FIRST_NAME");
    const QString lastName = m_record.text("LAST_NAME");
    act([&] {
        const QString chosen = lookUpWomanByNames(m_dm, firstName, lastName, first, this);
        // An empty choice leaves the record and the focus where they were.
        if (chosen.isEmpty())
            return;
        m_record.pickWoman(chosen);
        focusAfterWoman();
    });
}

void Tfrfollow::focusAfterWoman()
{
    // Her birth when the registers did not know it, else the field after her:
    // the unit where it is a choice, the type where it is the unit in use.
    QWidget *after = m_unit->isEnabled() ? static_cast<QWidget *>(m_unit) : m_type;
    (m_record.text("BIRTH_YEAR").isEmpty() ? static_cast<QWidget *>(m_birthDay) : after)->setFocus();
}

void Tfrfollow::showRest()
{
    const bool editingWoman = m_record.editing();
    m_idNo->setValue(m_record.text("ID_NO"));
    m_idNo->setReadOnly(!editingWoman);
    SetEditColor(m_idNo, editingWoman);
    // indexOf gives -1 when FOLLOW_TYPE is not among this side's types, which leaves the box with
    // no item chosen.
    const int type = FollowRecord::followTypes(m_record.side()).indexOf(m_record.text("FOLLOW_TYPE"));
    m_type->setCurrentIndex(type);
    const QString flag = m_record.text("HOS_FLAG");
    m_place->setCurrentIndex(flag == QLatin1String("H") ? 0 : flag == QLatin1String("O") ? 1 : -1);
    // Tab 0 is the referral page. When it is hidden, the treatment tab is made current so a hidden
    // tab is never the one shown.
    m_tabs->setTabVisible(0, m_record.referralShown());
    if (!m_record.referralShown())
        m_tabs->setCurrentIndex(1);
    for (QWidget *w : m_followDate)
        w->setVisible(m_record.followDateShown());
    m_treatment->setVisible(m_record.treatmentGridShown());
    m_other->setVisible(m_record.otherGridShown());
    // Add and delete line appear only while a grid is shown; cancel treatment stays visible, and
    // all three are enabled only while editing.
    const bool lines = m_record.treatmentGridShown() || m_record.otherGridShown();
    for (Button b : {AddLine, DeleteLine})
        button(b)->setVisible(lines);
    const bool editing = m_record.editing();
    for (Button b : {AddLine, DeleteLine, CancelTreatment})
        button(b)->setEnabled(editing);
    m_type->setEnabled(editing);
    m_place->setEnabled(editing);
    // Both grids are rebuilt on every repaint, so their widgets follow the current editing state.
    fillGrid(FollowRecord::Treatment);
    fillGrid(FollowRecord::Other);
}

void Tfrfollow::save()
{
    // The window closes with result 1 only when the save succeeds; otherwise it stays open on the
    // record.
    if (saveRecord())
        done(1);
}

void Tfrfollow::cancel()
{
    // The base class undoes the edit first, then the window closes as rejected.
    EntryWindow::cancel();
    reject();
}

} // namespace tavek::ui
