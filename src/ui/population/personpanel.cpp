/*
 * Builds the group box that edits the woman of an entry record and wires its boxes to the record's
 * handlers. Buttons and leave handlers run their edits inside EntryWindow::act, and showRecord
 * pulls the record's state back into the identity box, the buttons, the in-area note and the
 * target text. Which optional rows appear depends on the columns of the record's table, checked
 * once in the constructor. The look-up helpers open the local or provincial population window and
 * hand an identity number to pickWoman.
 */
#include "ui/population/personpanel.h"

#include "ui/db/editcolor.h"
#include "ui/entry/entrywindow.h"
#include "ui/entry/recordbinder.h"
#include "ui/population/populationlookupwindow.h"
#include "ui/population/idnoedit.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"
#include "core/db/catalogue.h"
#include "core/population/personrecord.h"
#include "core/population/woman.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace tavek::ui {

namespace {

// Returns the provincial look-up window for true and the local one otherwise, owned by the caller.
std::unique_ptr<PopulationLookupWindow> lookupWindow(Tdm &dm, bool provincial, QWidget *parent)
{
    if (provincial)
        return std::make_unique<TFrinqpopprov>(dm, parent);
    return std::make_unique<TFrinqpop>(dm, parent);
}

} // namespace

QString lookUpWomanByNames(Tdm &dm, const QString &firstName, const QString &lastName, bool firstNameLeft, QWidget *parent)
{
    // The local register is tried first; the provincial pass runs only when a first name was left,
    // so a last name never reaches the provincial register.
    for (const bool provincial : {false, true}) {
        if (provincial && !firstNameLeft)
            return {};
        const auto lookup = lookupWindow(dm, provincial, parent);
        lookup->setNames(firstName, lastName);
        // setNames searches when either name is nonempty; a count of zero moves on to the
        // provincial pass, or ends with an empty result.
        const qint64 found = lookup->lookup().count();
        if (found == 0)
            continue;
        // Example: leaving the last name with exactly one local match returns that row's ID_NO
        // without opening the window; two matches, or any first-name look-up, opens it modally.
        if (!firstNameLeft && found == 1)
            return lookup->lookup().model()->text(0, QStringLiteral("ID_NO"));
        // Once a register has matches, its window decides: result 1 gives the chosen number,
        // anything else gives empty, and the provincial register is not tried after that.
        return runModal(*lookup) == 1 ? lookup->chosenIdNo() : QString();
    }
    return {};
}

BirthBoxes bindBirthBoxes(PersonRecord &record, RecordBinder &binder, EntryWindow &window)
{
    BirthBoxes boxes{binder.line(QStringLiteral("BIRTH_DAY")), binder.line(QStringLiteral("BIRTH_MONTH")),
                     binder.line(QStringLiteral("BIRTH_YEAR")), nullptr};
    // The age is taken only when its box is left; a text that parses as an integer after trimming
    // goes through ageTyped, anything else is stored as typed.
    boxes.age = binder.lineTakenOnLeave(QStringLiteral("AGE"), [&record, &window](const QString &typed) {
        bool ok = false;
        const int years = typed.trimmed().toInt(&ok);
        window.act([&] { ok ? record.ageTyped(years) : record.set(QStringLiteral("AGE"), typed); });
    });
    boxes.age->setMaxLength(3);
    // The parts show their digits whole.
    for (const auto &[box, digits] : {std::pair{boxes.day, "000"}, std::pair{boxes.month, "000"}, std::pair{boxes.year, "00000"}})
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QString::fromLatin1(digits)) + 12);
    // The cursor sent back to a wrong part leaves another part: that leaving is
    // not checked again (it would send the cursor back and forth).
    auto checking = std::make_shared<bool>(false);
    // The flag is shared by the three handlers: while one part's check runs, including the focus
    // move it causes, the leave of another part returns at once.
    for (QLineEdit *part : {boxes.day, boxes.month, boxes.year})
        QObject::connect(part, &QLineEdit::editingFinished, part, [&record, &window, part, checking, year = part == boxes.year] {
            // Nothing is checked while the record is not being edited.
            if (!record.editing() || *checking)
                return;
            // The guard clears the flag on every way out of the handler, including an exception,
            // so later leaves are checked again.
            struct Checking {
                bool &flag;
                ~Checking() { flag = false; }
            } running{*checking = true};
            bool ok = true;
            window.act([&] {
                // Day and month run birthPartsExit, whose result decides; the year first runs
                // birthYearExit, then all parts are validated together.
                if (!year) {
                    ok = record.birthPartsExit();
                    return;
                }
                record.birthYearExit();
                ok = record.birthPartsValid();
            });
            // A failed check puts the cursor back in the part just left.
            if (!ok)
                part->setFocus();
        });
    return boxes;
}

PersonPanel::PersonPanel(Tdm &dm, WomanRecord &record, RecordBinder &binder, EntryWindow &window)
    : QGroupBox(QStringLiteral("ผู้รับบริการ")), m_dm(dm), m_record(record), m_window(window), m_grid(new QGridLayout(this)),
      m_idNo(new IdNoEdit), m_target(new QLabel), m_inArea(new QLabel(QStringLiteral("*เป็นประชากรในพื้นที่*")))
{
    // The identity box is wired here and registered with the window by column, not bound through
    // the binder as the other boxes are.
    connect(m_idNo, &QLineEdit::editingFinished, this, &PersonPanel::identityLeft);
    window.addField(QStringLiteral("ID_NO"), m_idNo);
    auto *title = new QComboBox;
    binder.code(title, "TITLE_CODE", dm.lookup(Lookup::qIdTitle));
    for (const char *c : {"FIRST_NAME", "LAST_NAME", "HN_NO", "TEL_NO"})
        m_fields[c] = binder.line(c);
    const BirthBoxes parts = bindBirthBoxes(record, binder, window);
    m_fields["BIRTH_DAY"] = parts.day;
    m_fields["BIRTH_MONTH"] = parts.month;
    m_fields["BIRTH_YEAR"] = parts.year;
    m_fields["AGE"] = parts.age;
    // Leaving a name box may start a look-up by names; the bool tells which box was left.
    connect(m_fields["FIRST_NAME"], &QLineEdit::editingFinished, this, [this] { nameLeft(true); });
    connect(m_fields["LAST_NAME"], &QLineEdit::editingFinished, this, [this] { nameLeft(false); });
    auto *patent = new QComboBox;
    binder.code(patent, "PATENT_CODE", dm.lookup(Lookup::qidpatent));
    m_inArea->setStyleSheet(QStringLiteral("color: blue"));
    // Texts that come with the woman wrap rather than widen the page.
    m_target->setWordWrap(true);
    m_inArea->setWordWrap(true);

    const auto makeButton = [this](Button b, const QString &caption) {
        auto *button = new QPushButton(caption);
        button->setAutoDefault(false);
        m_buttons[b] = button;
        return button;
    };
    auto *g = m_grid;
    // Captions wrap, so the panel fits a narrow column of a small screen, onto
    // two lines at most: never narrower than half their text.
    const auto caption = [](const QString &text) {
        auto *label = new QLabel(text);
        label->setWordWrap(true);
        // Example: a caption 200 pixels wide with 8-pixel average characters gets at least 100 +
        // 24 = 124 pixels, so it wraps to about two lines and no narrower.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(text) / 2 + label->fontMetrics().averageCharWidth() * 3);
        return label;
    };
    g->addWidget(caption(QStringLiteral("เลขประจำตัวประชาชน")), 0, 0);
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
    m_hnLabel = new QLabel(QStringLiteral("HN"));
    g->addWidget(m_hnLabel, 3, 0);
    g->addWidget(m_fields["HN_NO"], 3, 1);
    auto *telCaption = new QLabel(QStringLiteral("โทรศัพท์"));
    g->addWidget(telCaption, 3, 2);
    g->addWidget(m_fields["TEL_NO"], 3, 3);
    auto *birth = new QHBoxLayout;
    for (const char *c : {"BIRTH_DAY", "BIRTH_MONTH", "BIRTH_YEAR"})
        birth->addWidget(m_fields[c]);
    g->addWidget(caption(QStringLiteral("วันเดือนปีเกิด (วว/ดด/ปปปป)")), 4, 0);
    g->addLayout(birth, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("อายุ")), 4, 2);
    g->addWidget(m_fields["AGE"], 4, 3);
    g->addWidget(m_target, 5, 1);
    g->addWidget(m_inArea, 5, 3);
    auto *patentCaption = new QLabel(QStringLiteral("สิทธิการรักษา"));
    g->addWidget(patentCaption, 6, 0);
    g->addWidget(patent, 6, 1);

    // A record without the register's columns (a colposcopy visit, a smear taken
    // elsewhere) shows no hospital number, telephone, entitlement, target or enrolment
    // that it cannot keep.
    const db::Table *table = db::findTable(record.table());
    // Column names are compared exactly with qstrcmp, so case matters.
    const auto has = [table](const char *column) {
        return std::any_of(table->columns.begin(), table->columns.end(), [column](const db::Column &c) { return qstrcmp(c.name, column) == 0; });
    };
    // The enrol button and the in-area note need both INAREA_HOS and AREA_CODE.
    m_register = has("INAREA_HOS") && has("AREA_CODE");
    m_showsTarget = has("TARGET_FLAG");
    m_target->setVisible(m_showsTarget);
    for (QWidget *w : std::initializer_list<QWidget *>{m_fields["HN_NO"], m_hnLabel})
        w->setVisible(has("HN_NO"));
    for (QWidget *w : std::initializer_list<QWidget *>{m_fields["TEL_NO"], telCaption})
        w->setVisible(has("TEL_NO"));
    for (QWidget *w : std::initializer_list<QWidget *>{patent, patentCaption})
        w->setVisible(has("PATENT_CODE"));
    m_buttons[SetPop]->setVisible(m_register);
    connect(m_buttons[SetPop], &QPushButton::clicked, this, [this] { m_window.act([this] { m_record.enrol(); }); });
    connect(m_buttons[PopLocal], &QPushButton::clicked, this, [this] { pickPopulation(false); });
    connect(m_buttons[PopProvince], &QPushButton::clicked, this, [this] { pickPopulation(true); });
    // Clearing asks first and runs clearWoman only on kResultOk.
    connect(m_buttons[ClearName], &QPushButton::clicked, this, [this] {
        if (ShowDlg2ButtonCaption(QStringLiteral("บันทึกการป้าย"), QStringLiteral("ยืนยันการล้างข้อมูลผู้รับบริการ"), QStringLiteral("Blue"),
                                  QStringLiteral("ล้างข้อมูล"), QStringLiteral("ไม่ล้างข้อมูล"), &m_window)
            == kResultOk)
            m_window.act([this] { m_record.clearWoman(); });
    });
}

QLineEdit *PersonPanel::field(const QString &column) const
{
    const auto it = m_fields.find(column);
    return it == m_fields.end() ? nullptr : it->second;
}

void PersonPanel::showRecord()
{
    // The identity box and the look-up and clear buttons follow the record's editing state; the
    // enrol button is not touched here.
    const bool editing = m_record.editing();
    m_idNo->setValue(m_record.text("ID_NO"));
    m_idNo->setReadOnly(!editing);
    SetEditColor(m_idNo, editing);
    for (Button b : {PopLocal, PopProvince, ClearName})
        m_buttons[b]->setEnabled(editing);
    m_inArea->setVisible(m_register && m_record.inLocalRegister());
    // The target text stays empty when the table has no target column, or when neither birth year
    // nor age is known.
    m_target->setText(!m_showsTarget || (m_record.text("BIRTH_YEAR").isEmpty() && m_record.text("AGE").isEmpty())
                          ? QString()
                          : m_record.targetName());
}

void PersonPanel::identityLeft()
{
    // A read-only box ignores the leave.
    if (!m_record.editing() || m_idNo->isReadOnly())
        return;
    bool taken = false;
    // identityTyped decides whether the number is accepted; if it returns false or does not
    // finish, taken stays false, the cursor returns to the box and identityExit is skipped.
    guarded(&m_window, [&] { taken = m_record.identityTyped(m_idNo->value()); });
    if (!taken) {
        m_idNo->setFocus();
        return;
    }
    m_window.act([this] { m_record.identityExit(); });
}

void PersonPanel::nameLeft(bool first)
{
    if (!m_record.wantsNameLookup(first))
        return;
    // The names are read from the record, not from the boxes, before the look-up window opens.
    const QString firstName = m_record.text("FIRST_NAME");
    const QString lastName = m_record.text("LAST_NAME");
    m_window.act([&] {
        const QString chosen = lookUpWomanByNames(m_dm, firstName, lastName, first, &m_window);
        if (chosen.isEmpty())
            return;
        // After pickWoman loads the chosen number, the cursor goes to the hospital number, or to
        // the telephone when that box is hidden.
        m_record.pickWoman(chosen);
        (m_fields["HN_NO"]->isHidden() ? m_fields["TEL_NO"] : m_fields["HN_NO"])->setFocus();
    });
}

void PersonPanel::pickPopulation(bool provincial)
{
    m_window.act([&] {
        const auto lookup = lookupWindow(m_dm, provincial, &m_window);
        lookup->setNames(m_record.text("FIRST_NAME"), m_record.text("LAST_NAME"));
        // Unlike the name look-up, a button always opens the window, even with no names or
        // matches, and only result 1 loads a woman.
        if (runModal(*lookup) == 1)
            m_record.pickWoman(lookup->chosenIdNo());
    });
}

} // namespace tavek::ui
