#include "core/app/datamod.h"
#include "core/followup/followrecord.h"
#include "ui/pickers/codelisteditorwindow.h"
#include "ui/entry/windowservices.h"
#include "ui/followup/factivity.h"
#include "ui/followup/photographswindow.h"
#include "ui/followup/ffollow2.h"
#include "ui/followup/freceiverefer.h"
#include "ui/followup/referralimportwindow.h"
#include "ui/population/idnoedit.h"

#include "support/modalrecorder.h"
#include "support/testdata.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::ui;

namespace {

const QString kWoman = QStringLiteral("1101700203476");

struct Folder : test::RegisteredUnit {
    Folder()
    {
        dm.ExecSql("INSERT INTO pap_tran (TR_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, BIRTH_YEAR, BIRTH_STRING, OBTAIN_DATE, "
                   "HOSPITAL_NAME) VALUES ('PAP-1', ?, 'นาง', 'สมศรี', 'ใจดี', '2510', '- - 2510', '2009-01-10 00:00:00', 'รพ.สต.')",
                   {kWoman});
        dm.ExecSql("INSERT INTO pap_activity (TR_NO, ID_NO, FIRST_NAME, LAST_NAME, FOLLOW_TYPE, HOS_FLAG, TR_DATE, REFER_DATE, "
                   "REFER_HOSPITAL_NAME, HOSPITAL_CODE) VALUES ('ACT-R', ?, 'สมศรี', 'ใจดี', 'R', 'N', '2009-03-01 00:00:00', "
                   "'2009-03-01 00:00:00', 'รพ.ลำพูน', 'S5063'), ('ACT-G', ?, 'สมศรี', 'ใจดี', 'G', 'H', '2009-04-01 00:00:00', "
                   "'2009-03-30 00:00:00', 'รพ.สต.', 'S5063')",
                   {kWoman, kWoman});
    }
};

} // namespace

// The activity list: her events loaded, the refusals without a woman and for a
// row that is not hers to edit, and a referral row that may be deleted.
TEST(Tfractivity, ListsHerEventsAndRefusesWhatItMustNot)
{
    Folder f;
    Tfractivity w(f.dm);
    {
        test::ModalRecorder modal(0);
        w.button(Tfractivity::Add)->click();
        ASSERT_EQ(modal.texts.size(), 1);
        EXPECT_EQ(modal.texts[0], QStringLiteral("โปรดระบุชื่อผู้รับบริการ"));
    }
    w.load_name(kWoman);
    ASSERT_EQ(w.grid()->rowCount(), 3);
    EXPECT_EQ(w.grid()->item(0, 1)->text(), QStringLiteral("รับส่งต่อผู้ป่วยจากสถานพยาบาลอื่น"));
    EXPECT_EQ(w.grid()->item(1, 1)->text(), QStringLiteral("ส่งต่อผู้ป่วยไปสถานพยาบาลอื่น"));
    EXPECT_EQ(w.grid()->item(1, 0)->background().color(), QColor(227, 251, 251));
    {
        test::ModalRecorder modal(0);
        w.grid()->selectRow(2); // the Pap smear
        w.button(Tfractivity::Edit)->click();
        ASSERT_EQ(modal.texts.size(), 1);
        EXPECT_EQ(modal.texts[0], QStringLiteral("โปรดเลือกข้อมูลการส่งต่อ-ติดตามผู้ป่วย"));
    }
    {
        test::ModalRecorder modal(1); // the question answered yes
        w.grid()->selectRow(1);
        w.button(Tfractivity::Delete)->click();
        EXPECT_EQ(f.dm.main().scalar("SELECT COUNT(*) FROM pap_activity WHERE TR_NO = 'ACT-R'").toInt(), 0);
        EXPECT_EQ(w.grid()->rowCount(), 2);
    }
}

// "Ref.Pap No": the one reported abnormal smear of that number loads her at
// once; no such smear, or more than one, opens the Pap look-up for a choice.
TEST(Tfractivity, PapNumberTakesTheOneAbnormalSmearOrOpensTheLookUp)
{
    Folder f;
    f.dm.ExecSql("UPDATE pap_tran SET PAP_NO = '53-001', HOSPITAL_CODE = ? WHERE TR_NO = 'PAP-1'", {f.dm.values().org_code});
    f.dm.ExecSql("INSERT INTO pap_lab (TR_NO, TRAN_NO, CATE_200) VALUES ('PAP-1', 'C-1', 'Y')");
    Tfractivity w(f.dm);
    const auto typePapNo = [](Tfractivity &window, const QString &number) {
        window.papNo()->setText(number);
        window.papNo()->setModified(true);
        emit window.papNo()->editingFinished();
    };
    {
        test::ModalRecorder modal(0);
        typePapNo(w, QStringLiteral("53-001"));
        EXPECT_TRUE(modal.titles.isEmpty());
        ASSERT_TRUE(w.woman().has_value());
        EXPECT_EQ(w.woman()->idNo, kWoman);
    }
    Tfractivity other(f.dm);
    {
        test::ModalRecorder modal(0); // the look-up closed without a choice
        typePapNo(other, QStringLiteral("99-"));
        EXPECT_EQ(modal.titles, QStringList{QStringLiteral("ค้นหารายการ")});
        EXPECT_FALSE(other.woman().has_value());
    }
}

// A woman found by her name: her events loaded and the cursor on them.
TEST(Tfractivity, AWomanFoundByNameSendsTheCursorToHerEvents)
{
    Folder f;
    Tfractivity w(f.dm);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.nameBox()->setFocus();
    test::ModalRecorder modal(QDialog::Accepted); // the first woman found is chosen
    w.nameBox()->setText(QStringLiteral("สมศรี"));
    w.button(Tfractivity::NameSearch)->click();
    ASSERT_TRUE(w.woman().has_value());
    EXPECT_EQ(w.woman()->idNo, kWoman);
    EXPECT_EQ(QApplication::focusWidget(), w.grid());
    EXPECT_EQ(w.grid()->currentRow(), 0);
}

// The entry windows show the side's types, hide what the type does not use,
// and fit a 1366×768 screen.
TEST(Tfrfollow, BothSidesShowTheirChoicesAndFit)
{
    Folder f;
    test::ModalRecorder modal(0);
    WindowServices services(nullptr, [](const QString &, QString *) { return 2; });
    FollowRecord sending(f.dm, services, FollowRecord::Side::Sending);
    ASSERT_TRUE(sending.load("ACT-R"));
    ASSERT_TRUE(sending.edit());
    Tfrfollow w(f.dm, sending);
    EXPECT_EQ(w.followType()->count(), 2);
    EXPECT_EQ(w.followType()->currentText(), QStringLiteral("ส่งต่อให้สถานพยาบาลอื่น (R)"));
    EXPECT_TRUE(w.tabs()->isTabVisible(0));
    w.followType()->setCurrentIndex(1);
    emit w.followType()->activated(1);
    EXPECT_EQ(sending.text("FOLLOW_TYPE"), QStringLiteral("F"));
    EXPECT_FALSE(w.tabs()->isTabVisible(0));
    w.place()->setCurrentIndex(0);
    emit w.place()->activated(0);
    w.button(Tfrfollow::AddLine)->click();
    EXPECT_EQ(w.grid(FollowRecord::Treatment)->rowCount(), 1);
    w.resize(1366, 728);
    EXPECT_LE(w.minimumSizeHint().width(), 1366);
    EXPECT_LE(w.minimumSizeHint().height(), 768);

    EXPECT_TRUE(w.field("HOSPITAL_CODE")->isEnabled()); // the sending unit is a choice

    // The receiving side: the unit in use, not a choice; a referral taken up
    // shows the diagnosis it carries, a VIA one too.
    f.dm.ExecSql("UPDATE pap_activity SET ICD_CODE = '02', ICD_NAME = 'VIA Positive' WHERE TR_NO = 'ACT-R'");
    FollowRecord receiving(f.dm, services, FollowRecord::Side::Receiving);
    receiving.startReceived(QString());
    Tfrfollow2 w2(f.dm, receiving);
    EXPECT_EQ(w2.followType()->count(), 4);
    EXPECT_TRUE(w2.button(Tfrfollow::Import)->isEnabled());
    EXPECT_LE(w2.minimumSizeHint().width(), 1366);
    EXPECT_FALSE(w2.field("HOSPITAL_CODE")->isEnabled());
    w2.setImportPick([] { return QStringLiteral("ACT-R"); });
    w2.button(Tfrfollow::Import)->click();
    auto *diagnosis = qobject_cast<QComboBox *>(w2.field("ICD_CODE"));
    ASSERT_NE(diagnosis, nullptr);
    EXPECT_EQ(diagnosis->currentText(), QStringLiteral("VIA Positive"));
}

// The woman's fields of the window: the identity field coloured by its check
// digit and filling her from the register when left; a last name left without a
// number takes the only woman of the local register with it.
TEST(Tfrfollow, IdentityAndNamesFillTheWomanFromTheRegister)
{
    Folder f;
    f.dm.ExecSql("INSERT INTO pop_tran (POP_NO, ID_NO, FIRST_NAME, LAST_NAME, BIRTH_YEAR) VALUES ('L1', ?, 'สมศรี', 'ใจดี', '2510')",
                 {kWoman});
    test::ModalRecorder modal(0);
    WindowServices services(nullptr, [](const QString &, QString *) { return 2; });
    FollowRecord receiving(f.dm, services, FollowRecord::Side::Receiving);
    receiving.startReceived(QString());
    Tfrfollow2 w(f.dm, receiving);
    QLineEdit *firstName = nullptr, *lastName = nullptr;
    w.idNo()->setValue(QStringLiteral("1101700203477"));
    EXPECT_EQ(w.idNo()->palette().color(QPalette::Text), QColor(Qt::red));
    w.idNo()->setValue(kWoman);
    EXPECT_EQ(w.idNo()->palette().color(QPalette::Text), QColor(Qt::black));
    emit w.idNo()->editingFinished();
    EXPECT_EQ(receiving.text("FIRST_NAME"), QStringLiteral("สมศรี"));
    EXPECT_EQ(receiving.text("BIRTH_YEAR"), QStringLiteral("2510"));
    for (QLineEdit *e : w.findChildren<QLineEdit *>()) {
        if (e->text() == QStringLiteral("สมศรี"))
            firstName = e;
        if (e->text() == QStringLiteral("ใจดี"))
            lastName = e;
    }
    ASSERT_TRUE(firstName && lastName); // the window shows what was filled

    FollowRecord other(f.dm, services, FollowRecord::Side::Receiving);
    other.startReceived(QString());
    Tfrfollow2 w2(f.dm, other);
    other.set("LAST_NAME", QStringLiteral("ใจดี"));
    w2.showRecord();
    for (QLineEdit *e : w2.findChildren<QLineEdit *>())
        if (e->text() == QStringLiteral("ใจดี"))
            emit e->editingFinished();
    EXPECT_EQ(other.text("ID_NO"), kWoman);
    EXPECT_EQ(other.text("FIRST_NAME"), QStringLiteral("สมศรี"));
    EXPECT_EQ(w2.idNo()->value(), kWoman);
}

// The woman's birth and age in the window: a wrong birth part is said when
// left and the cursor goes back to it; a typed age counts only when its box is
// left; a woman picked by name sends the cursor on to the field after her.
TEST(Tfrfollow, BirthAndAgeTakenOnLeavingAndTheCursorMovesOnAfterAPick)
{
    Folder f;
    f.dm.ExecSql("INSERT INTO pop_tran (POP_NO, ID_NO, FIRST_NAME, LAST_NAME, BIRTH_YEAR) VALUES ('L1', ?, 'สมศรี', 'ใจดี', '2510')",
                 {kWoman});
    test::ModalRecorder modal(0);
    WindowServices services(nullptr, [](const QString &, QString *) { return 2; });
    for (const auto side : {FollowRecord::Side::Sending, FollowRecord::Side::Receiving}) {
        SCOPED_TRACE(side == FollowRecord::Side::Sending ? "sending" : "receiving");
        modal.texts.clear();
        FollowRecord record(f.dm, services, side);
        side == FollowRecord::Side::Sending ? record.startSending({}, {}) : record.startReceived(QString());
        record.setDate("TR_DATE", QDate(2010, 3, 5));
        Tfrfollow w(f.dm, record);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        auto *day = qobject_cast<QLineEdit *>(w.field("BIRTH_DAY"));
        auto *month = qobject_cast<QLineEdit *>(w.field("BIRTH_MONTH"));
        auto *year = qobject_cast<QLineEdit *>(w.field("BIRTH_YEAR"));
        auto *age = qobject_cast<QLineEdit *>(w.field("AGE"));
        ASSERT_TRUE(day && month && year && age);

        day->setFocus();
        QTest::keyClicks(day, "31");
        month->setFocus();
        QTest::keyClicks(month, "13");
        year->setFocus(); // the month left: there is no month 13
        EXPECT_EQ(modal.texts, QStringList{QStringLiteral("วันเดือนปีเกิดไม่ถูกต้อง  โปรดตรวจสอบ")});
        EXPECT_EQ(QApplication::focusWidget(), month);
        month->clear();
        QTest::keyClicks(month, "3");
        year->setFocus();
        QTest::keyClicks(year, "2510");
        age->setFocus();
        EXPECT_EQ(record.value("AGE").toInt(), 43);

        // Typing "30" passes through "3": nothing counts until the box is left.
        age->selectAll();
        QTest::keyClicks(age, "30");
        EXPECT_EQ(record.text("BIRTH_YEAR"), QStringLiteral("2510"));
        day->setFocus();
        EXPECT_EQ(record.text("BIRTH_YEAR"), QStringLiteral("2523"));
        EXPECT_TRUE(record.text("BIRTH_DAY").isEmpty());
        EXPECT_TRUE(day->text().isEmpty());
        EXPECT_EQ(modal.texts.size(), 1);

        // A woman picked by her name: on to the field after her.
        record.set("ID_NO", QString());
        record.set("LAST_NAME", QStringLiteral("ใจดี"));
        w.showRecord();
        auto *lastName = qobject_cast<QLineEdit *>(w.field("LAST_NAME"));
        ASSERT_TRUE(lastName);
        lastName->setFocus();
        emit lastName->editingFinished(); // the name typed and left
        EXPECT_EQ(record.text("ID_NO"), kWoman);
        // The unit where the sending side chooses it; the type where the unit
        // is the one in use.
        EXPECT_EQ(QApplication::focusWidget(),
                  side == FollowRecord::Side::Sending ? static_cast<QWidget *>(w.unit()) : w.followType());
    }
}

// The hospital and data-entry user lists' buttons open their set-up windows.
TEST(Tfrfollow, SetupButtonsOpenTheHospitalAndUserLists)
{
    Folder f;
    test::ModalRecorder modal(0);
    WindowServices services(nullptr, [](const QString &, QString *) { return 2; });
    FollowRecord sending(f.dm, services, FollowRecord::Side::Sending);
    ASSERT_TRUE(sending.load("ACT-R"));
    Tfrfollow w(f.dm, sending);
    for (const char *caption : {"กำหนดหน่วยงาน", "กำหนดผู้บันทึก"}) {
        SCOPED_TRACE(caption);
        QPushButton *button = nullptr;
        for (QPushButton *b : w.findChildren<QPushButton *>())
            if (b->text() == QString::fromUtf8(caption))
                button = b;
        ASSERT_TRUE(button);
        const qsizetype before = modal.titles.size();
        button->click();
        ASSERT_EQ(modal.titles.size(), before + 1);
    }
    EXPECT_EQ(modal.titles.value(0), QStringLiteral("กำหนดรายชื่อสถานบริการในพื้นที่/ติดต่อ"));
}

// The receiving list: the day's received records, closing by the pop-up menu's
// action, and the fit.
TEST(Tfrreceiverefer, ListsReceivedRecordsOnly)
{
    Folder f;
    test::ModalRecorder modal(0);
    Tfrreceiverefer w(f.dm);
    for (QRadioButton *r : w.findChildren<QRadioButton *>())
        r->setChecked(r != w.range());
    w.search();
    ASSERT_EQ(w.list().count(), 1);
    EXPECT_EQ(w.list().row(0).value("TR_NO").toString(), QStringLiteral("ACT-G"));
    w.grid()->selectRow(0);
    w.closeRecord();
    EXPECT_EQ(w.list().count(), 0);
    EXPECT_EQ(w.list().rowCount(), 0);
    w.withClosed()->setChecked(true);
    w.search();
    EXPECT_EQ(w.list().count(), 1);
    // A changed condition searches by itself: a tick clicked, a name typed and left.
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::mouseClick(w.withClosed(), Qt::LeftButton, {}, QPoint(4, w.withClosed()->height() / 2));
    EXPECT_EQ(w.list().count(), 0);
    w.range()->click();
    EXPECT_EQ(w.list().count(), 0); // today's records only
    for (QRadioButton *r : w.findChildren<QRadioButton *>())
        if (r != w.range())
            r->click();
    w.withClosed()->click();
    ASSERT_EQ(w.list().count(), 1);
    QLineEdit *name = w.firstName();
    name->setFocus();
    QTest::keyClicks(name, "zz");
    QTest::keyClick(name, Qt::Key_Tab);
    EXPECT_EQ(w.list().count(), 0);
    EXPECT_LE(w.minimumSizeHint().width(), 1366);
    EXPECT_LE(w.minimumSizeHint().height(), 768);
}

// Typing into the note and into a box keeps the cursor where the user types:
// the window's refresh after each keystroke must not rewrite what is shown.
TEST(Tfrfollow, TypedTextKeepsItsOrder)
{
    Folder f;
    test::ModalRecorder modal(0);
    WindowServices services(nullptr, [](const QString &, QString *) { return 2; });
    FollowRecord record(f.dm, services, FollowRecord::Side::Sending);
    record.startSending({}, {});
    Tfrfollow w(f.dm, record);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto *note = w.findChild<QPlainTextEdit *>();
    ASSERT_TRUE(note);
    note->setFocus();
    QTest::keyClicks(note, "nurse note");
    EXPECT_EQ(record.text("TR_NOTE"), QStringLiteral("nurse note"));
    EXPECT_EQ(note->toPlainText(), QStringLiteral("nurse note"));
    auto *first = qobject_cast<QLineEdit *>(w.field("FIRST_NAME"));
    ASSERT_TRUE(first);
    first->setFocus();
    QTest::keyClicks(first, "ac");
    first->setCursorPosition(1);
    QTest::keyClicks(first, "b");
    EXPECT_EQ(record.text("FIRST_NAME"), QStringLiteral("abc"));
}

// A treatment date that is not a date is said once, by the field; the line then
// holds no date, so the save refuses it instead of keeping the earlier one.
TEST(Tfrfollow, ATreatmentDateThatIsNotADateKeepsTheSaveRefused)
{
    Folder f;
    WindowServices services(nullptr, [](const QString &, QString *) { return 2; });
    FollowRecord record(f.dm, services, FollowRecord::Side::Sending);
    record.startSending({}, {});
    Tfrfollow w(f.dm, record);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.button(Tfrfollow::AddLine)->click();
    const auto lines = record.linesOf(FollowRecord::Treatment);
    ASSERT_EQ(lines.size(), 1u);
    record.setLineDate(lines[0], QDate(2009, 5, 1));
    auto *date = qobject_cast<QLineEdit *>(w.grid(FollowRecord::Treatment)->cellWidget(0, 1));
    ASSERT_TRUE(date);
    test::ModalRecorder modal(0);
    date->setFocus();
    date->selectAll();
    QTest::keyClicks(date, "31022569");
    w.findChild<QPlainTextEdit *>()->setFocus();
    EXPECT_EQ(modal.texts.size(), 1) << modal.texts.join(u'|').toStdString();
    EXPECT_FALSE(record.lines()[size_t(lines[0])].fuDate.isValid());
    EXPECT_EQ(date->text(), QStringLiteral("31/02/2569"));
}

// "รับ Refer จากการ Import" without a referral taken (the pick cancelled, or
// the referral already taken up) opens no empty record.
TEST(Tfrreceiverefer, ReceivingFromAnImportNeedsAReferralTaken)
{
    Folder f;
    Tfrreceiverefer w(f.dm);
    {
        test::ModalRecorder cancel(0);
        w.button(Tfrreceiverefer::AddImport)->click();
        EXPECT_EQ(cancel.titles, QStringList{QStringLiteral("สอบถามการ Import ข้อมูล Refer")});
    }
    // ACT-G is the taking-up of ACT-R: same woman, sender and referral date.
    f.dm.ExecSql("UPDATE pap_activity SET REFER_HOSPITAL_CODE = 'S5063', REFER_DATE = '2009-03-01 00:00:00' WHERE TR_NO = 'ACT-G'");
    QStringList titles;
    const ModalRunner previous = setModalRunner([&titles](QDialog &d) {
        titles << d.windowTitle();
        if (auto *imp = dynamic_cast<Tfrreferimp *>(&d)) {
            imp->grid()->selectRow(0);
            return int(QDialog::Accepted);
        }
        return 1;
    });
    w.button(Tfrreceiverefer::AddImport)->click();
    setModalRunner(previous);
    EXPECT_EQ(titles.size(), 2) << titles.join(u'|').toStdString(); // the pick, then the refusal
    EXPECT_FALSE(titles.contains(QStringLiteral("เพิ่มรายการรับส่งต่อ"))) << titles.join(u'|').toStdString();
    EXPECT_EQ(f.dm.main().scalar("SELECT COUNT(*) FROM pap_activity WHERE FOLLOW_TYPE = 'G'").toInt(), 1);
}

// The photographs of a VIA row: a row without a first picture says so; empty
// and unsafe picture names are skipped, the others shown.
TEST(Tfractivity, PhotographsSkipEmptyNames)
{
    Folder f;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QDir(f.dm.folder().imageFolder()).filePath("VIA-1_1.jpeg"), "JPEG"));
    f.dm.ExecSql("INSERT INTO via_tran (TR_NO, ID_NO, FIRST_NAME, TR_DATE, IMG1, IMG2, IMG3) VALUES "
                 "('VIA-1', ?, 'สมศรี', '2010-01-01 00:00:00', 'VIA-1_1.jpeg', NULL, '../pap.db'), "
                 "('VIA-2', ?, 'สมศรี', '2010-01-02 00:00:00', NULL, 'VIA-2_2.jpeg', NULL)",
                 {kWoman, kWoman});
    Tfractivity w(f.dm);
    w.load_name(kWoman);
    ASSERT_EQ(w.rows()[0].trNo, QStringLiteral("VIA-2"));
    ASSERT_EQ(w.rows()[1].trNo, QStringLiteral("VIA-1"));
    int shown = -1, paths = -1;
    QStringList texts;
    const auto previous = setModalRunner([&](QDialog &d) {
        if (auto *viewer = qobject_cast<TfrshowImage *>(&d)) {
            shown = viewer->shown();
            paths = int(viewer->findChildren<QLabel *>().size());
        } else if (auto *m = qobject_cast<TFr1button *>(&d)) {
            texts << m->label()->text();
        }
        return 0;
    });
    w.showPhotographs(0);
    EXPECT_EQ(texts, QStringList{QStringLiteral("ไม่มีภาพถ่าย  โปรดตรวจสอบ")});
    w.showPhotographs(1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(paths, 1);
    setModalRunner(previous);
}

// A hospital without clinics: the receiving entry opens the clinic list from
// its clinic box, and the clinic added there is the one chosen.
TEST(Tfrfollow, ReceivingEntryAddsAClinicWhereItIsAsked)
{
    Folder f;
    f.dm.ExecSql("DELETE FROM id_setup WHERE ID_TYPE = 'Clinic'");
    f.dm.reloadLookupsOf(CodeTable::Setup, QStringLiteral("Clinic"));
    WindowServices services(nullptr, [](const QString &, QString *) { return 2; });
    FollowRecord receiving(f.dm, services, FollowRecord::Side::Receiving);
    receiving.startReceived(QString());
    Tfrfollow2 w(f.dm, receiving);
    QPushButton *clinics = nullptr;
    for (auto *b : w.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("กำหนดคลีนิก"))
            clinics = b;
    ASSERT_NE(clinics, nullptr);
    QStringList opened;
    const ModalRunner previous = setModalRunner([&](QDialog &d) {
        opened << d.windowTitle();
        if (auto *editor = qobject_cast<TfrCenter2field2 *>(&d)) {
            editor->button(TfrCenter2field2::Add)->click();
            editor->edit()->setText(QStringLiteral("คลีนิกนรีเวช"));
            emit editor->edit()->textEdited(editor->edit()->text());
            editor->button(TfrCenter2field2::Save)->click();
        }
        return int(QDialog::Accepted);
    });
    clinics->click();
    setModalRunner(previous);
    EXPECT_EQ(opened, QStringList{QStringLiteral("กำหนดข้อมูลคลีนิก")});
    EXPECT_EQ(receiving.text("FU_UNIT_NAME"), QStringLiteral("คลีนิกนรีเวช"));
    auto *box = qobject_cast<QComboBox *>(w.field("FU_UNIT_NAME"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), QStringLiteral("คลีนิกนรีเวช"));

    // The sending side asks for no clinic and has no such button.
    FollowRecord sending(f.dm, services, FollowRecord::Side::Sending);
    sending.startSending({}, {});
    Tfrfollow ws(f.dm, sending);
    for (auto *b : ws.findChildren<QPushButton *>())
        EXPECT_NE(b->text(), QStringLiteral("กำหนดคลีนิก"));
}
