#include "core/app/datamod.h"
#include "ui/app/fcenter2field2.h"
#include "ui/app/ffirst.h"
#include "ui/app/fpapmain.h"
#include "ui/db/combofilter.h"
#include "ui/population/idnoedit.h"
#include "ui/setup/fhoslocal.h"
#include "ui/setup/fsetlist.h"
#include "ui/setup/fsetup.h"

#include "support/modalrecorder.h"
#include "support/testdata.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tavek;
using namespace tavek::ui;
using test::ModalRecorder;

namespace {

struct Unit : test::RegisteredUnit {
    Unit() { dm.ExecSql("DELETE FROM id_setup WHERE ID_TYPE IN ('PER_CODE', 'KEYIN', 'LAB_CODE', 'DOC_CODE')"); }
};

// The smallest screen the program is used on, less a task bar.
void expectFitsSmallScreen(QWidget &w)
{
    const QSize least = w.minimumSizeHint().expandedTo(w.minimumSize());
    EXPECT_LE(least.width(), 1366) << w.windowTitle().toStdString();
    EXPECT_LE(least.height(), 728) << w.windowTitle().toStdString();
}

// Types a text as the user would (Thai arrives as one key event with its text).
void typeInto(QWidget *box, const QString &text)
{
    box->setFocus();
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
    if (ascii) {
        QTest::keyClicks(box, text);
        return;
    }
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QCoreApplication::sendEvent(box, &typed);
}

// Records the windows opened and answers each with a result.
struct OpenedWindows {
    QStringList names;
    ModalRunner previous;
    explicit OpenedWindows(std::function<void(QDialog &)> act = {})
    {
        previous = setModalRunner([this, act](QDialog &d) {
            names << (d.objectName().isEmpty() ? d.windowTitle() : d.objectName() + ':' + d.windowTitle());
            if (act)
                act(d);
            return int(QDialog::Accepted);
        });
    }
    ~OpenedWindows() { setModalRunner(previous); }
};

} // namespace

TEST(SetupMenu, MainWindowOpensItAndEachButtonOpensItsWindow)
{
    Unit u;
    Tfrpapmain main(u.dm);
    {
        OpenedWindows opened;
        main.button(MainButton::Setup)->click();
        EXPECT_EQ(opened.names, QStringList{QStringLiteral("กำหนดรายการ")});
    }
    Tfrsetup menu(u.dm);
    expectFitsSmallScreen(menu);
    OpenedWindows opened;
    for (auto b : {Tfrsetup::Facilities, Tfrsetup::Providers, Tfrsetup::Screeners, Tfrsetup::Pathologists, Tfrsetup::Cytologists})
        menu.button(b)->click();
    EXPECT_EQ(opened.names, (QStringList{QStringLiteral("กำหนดรายชื่อสถานบริการในพื้นที่/ติดต่อ"),
                                         QStringLiteral("Tfrsetperform:กำหนดรายชื่อผู้ป้ายสเมียร์"),
                                         QStringLiteral("Tfrsetcyto:กำหนดรายชื่อ Cytologist"),
                                         QStringLiteral("Tfrsetcyto:กำหนดรายชื่อ Cytologist"),
                                         QStringLiteral("Tfrsetcyto:กำหนดรายชื่อ Cytologist")}));
    menu.show();
    menu.button(Tfrsetup::Close)->click();
    EXPECT_FALSE(menu.isVisible());
}

TEST(SetupMenu, LaboratoryButtonsOpenTheirOwnRole)
{
    Unit u;
    u.dm.ExecSql("INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC, ID_LOCK) VALUES "
                 "('LAB_CODE', 'L1', 'ผู้อ่าน', '1'), ('LAB_CODE', 'L2', 'นักเซลล์', '2'), ('LAB_CODE', 'L3', 'พยาธิแพทย์', '3')");
    Tfrsetup menu(u.dm);
    QStringList shown;
    OpenedWindows opened([&](QDialog &d) {
        if (auto *w = qobject_cast<Tfrsetlist *>(&d))
            shown << w->grid()->item(0, 0)->text();
    });
    for (auto b : {Tfrsetup::Screeners, Tfrsetup::Pathologists, Tfrsetup::Cytologists})
        menu.button(b)->click();
    EXPECT_EQ(shown, (QStringList{"ผู้อ่าน", "พยาธิแพทย์", "นักเซลล์"}));
}

TEST(StaffWindow, EveryListOpensWithItsFieldsAndFits)
{
    struct Case {
        StaffList list;
        bool code, position, idNo, text;
        int columns;
    };
    for (const Case &c : {Case{StaffList::Providers, false, true, true, false, 2}, Case{StaffList::Recorders, false, false, true, false, 1},
                          Case{StaffList::Screeners, false, true, true, false, 2}, Case{StaffList::Doctors, false, false, true, false, 1},
                          Case{StaffList::Impressions, true, false, false, true, 3},
                          Case{StaffList::Histologies, true, false, false, true, 3}}) {
        Unit u;
        StaffListEditor editor(u.dm, c.list);
        Tfrsetlist w(u.dm, editor);
        SCOPED_TRACE(w.windowTitle().toStdString());
        EXPECT_EQ(w.windowTitle(), staffListConfig(c.list).caption);
        EXPECT_EQ(w.codeBox() != nullptr, c.code);
        EXPECT_EQ(w.positionList() != nullptr, c.position);
        EXPECT_EQ(w.positionsButton() != nullptr, c.position);
        EXPECT_EQ(w.idNoBox() != nullptr, c.idNo);
        EXPECT_EQ(w.templateBox() != nullptr, c.text);
        EXPECT_EQ(w.grid()->columnCount(), c.columns);
        expectFitsSmallScreen(w);
        w.show();
        EXPECT_FALSE(w.nameBox()->isEnabled());
        QTest::keyClick(&w, Qt::Key_F1);
        EXPECT_TRUE(w.nameBox()->isEnabled());
        EXPECT_FALSE(w.grid()->isEnabled());
        EXPECT_EQ(w.focusWidget(), c.code ? w.codeBox() : w.nameBox());
        QTest::keyClick(&w, Qt::Key_F5);
        EXPECT_TRUE(w.grid()->isEnabled());
        EXPECT_TRUE(w.button(EditAdd)->isEnabled());
    }
}

TEST(StaffWindow, KeyboardAddOfAProviderWithAPositionAddedOnTheWay)
{
    Unit u;
    StaffListEditor editor(u.dm, StaffList::Providers);
    Tfrsetlist w(u.dm, editor);
    w.show();
    QTest::keyClick(&w, Qt::Key_F4); // save is disabled while browsing
    QTest::keyClick(&w, Qt::Key_F2); // an empty list has no row to edit
    EXPECT_EQ(editor.list().state(), CodeListEditor::State::Browse);

    QTest::keyClick(&w, Qt::Key_F1);
    typeInto(w.nameBox(), QStringLiteral("สมใจ รักงาน"));
    QTest::keyClick(w.nameBox(), Qt::Key_Return); // Enter moves on to the position list
    EXPECT_EQ(w.focusWidget(), w.positionList());
    {
        ModalRecorder messages(kResultOk);
        QTest::keyClick(&w, Qt::Key_F4);
        EXPECT_EQ(messages.texts, QStringList{StaffListEditor::kPositionMissing});
    }
    // "กำหนดเพิ่ม" opens the positions' editor; a position added there can be chosen at once.
    {
        OpenedWindows opened([](QDialog &d) {
            auto *positions = qobject_cast<TfrCenter2field2 *>(&d);
            ASSERT_NE(positions, nullptr);
            positions->button(TfrCenter2field2::Add)->click();
            typeInto(positions->edit(), QStringLiteral("ผู้ช่วยพยาบาล"));
            positions->button(TfrCenter2field2::Save)->click();
        });
        w.positionsButton()->click();
        EXPECT_EQ(opened.names, QStringList{QStringLiteral("กำหนดข้อมูลตำแหน่งของผู้ให้บริการ")});
    }
    EXPECT_EQ(editor.list().state(), CodeListEditor::State::Insert);
    EXPECT_EQ(w.nameBox()->text(), QStringLiteral("สมใจ รักงาน"));
    const int added = w.positionList()->findText(QStringLiteral("ผู้ช่วยพยาบาล"));
    ASSERT_GE(added, 0);
    w.positionList()->setCurrentIndex(added);
    typeInto(w.idNoBox(), QStringLiteral("1101700203476"));
    QTest::keyClick(&w, Qt::Key_F4);
    ASSERT_EQ(editor.list().state(), CodeListEditor::State::Browse);
    ASSERT_EQ(w.grid()->rowCount(), 1);
    EXPECT_EQ(w.grid()->item(0, 1)->text(), QStringLiteral("ผู้ช่วยพยาบาล"));
    EXPECT_EQ(u.dm.main().scalar("SELECT ID_NO FROM id_setup WHERE ID_TYPE = 'PER_CODE'").toString(), QStringLiteral("1101700203476"));

    ModalRecorder no(kResultCancel);
    QTest::keyClick(&w, Qt::Key_F3);
    ASSERT_EQ(no.texts.size(), 1);
    EXPECT_TRUE(no.texts[0].startsWith(QStringLiteral("ยืนยันการลบข้อมูล PER_CODE : S5063-")));
    EXPECT_EQ(w.grid()->rowCount(), 1);
    QTest::keyClick(&w, Qt::Key_F10);
    EXPECT_FALSE(w.isVisible());
}

TEST(StaffWindow, ShowStaffEditorLeavesTheCallersListCurrent)
{
    Unit u;
    LookupModel &recorders = u.dm.lookup(Lookup::qidkeyin);
    OpenedWindows opened([](QDialog &d) {
        auto *w = qobject_cast<Tfrsetlist *>(&d);
        ASSERT_NE(w, nullptr);
        w->button(EditAdd)->click();
        typeInto(w->nameBox(), QStringLiteral("ผู้บันทึก ใหม่"));
        QTest::keyClicks(w->idNoBox(), QStringLiteral("3500100012345"));
        w->button(EditSave)->click();
    });
    ShowStaffEditor(u.dm, StaffList::Recorders);
    EXPECT_EQ(opened.names, QStringList{QStringLiteral("Tfrsetkeyin:กำหนดรายชื่อผู้บันทึก")});
    ASSERT_EQ(recorders.rowCount(), 1);
    EXPECT_EQ(recorders.value(0, "ID_DESC").toString(), QStringLiteral("ผู้บันทึก ใหม่"));
}

TEST(StaffWindow, EscapeEnterOrClosingWithAHalfTypedRowAsksAndKeepsIt)
{
    Unit u;
    StaffListEditor editor(u.dm, StaffList::Recorders);
    Tfrsetlist w(u.dm, editor);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F1);
    typeInto(w.nameBox(), QStringLiteral("ผู้บันทึก ใหม่"));
    // Escape, then the question's own Escape or Enter; closing the window as Alt+F4 does.
    for (Qt::Key answer : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Escape}) {
        test::KeyInNextModal press(answer);
        if (answer == Qt::Key_Return)
            w.close();
        else
            QTest::keyClick(w.nameBox(), Qt::Key_Escape);
        EXPECT_EQ(press.title, w.windowTitle()) << "the leave question was not shown";
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(editor.list().state(), CodeListEditor::State::Insert);
        EXPECT_EQ(w.nameBox()->text(), QStringLiteral("ผู้บันทึก ใหม่"));
    }
}

TEST(StaffWindow, TextListRefusesARepeatedCode)
{
    Unit u;
    StaffListEditor editor(u.dm, StaffList::Impressions);
    Tfrsetlist w(u.dm, editor);
    w.show();
    const QString used = editor.list().rows().at(0).code;
    QTest::keyClick(&w, Qt::Key_F1);
    typeInto(w.codeBox(), used);
    typeInto(w.nameBox(), QStringLiteral("ซ้ำ"));
    typeInto(w.templateBox(), QStringLiteral("บรรทัดหนึ่ง"));
    QTest::keyClick(w.templateBox(), Qt::Key_Return); // a new line inside the standard text
    typeInto(w.templateBox(), QStringLiteral("บรรทัดสอง"));
    EXPECT_EQ(editor.list().value(StaffListEditor::kTemplate), QStringLiteral("บรรทัดหนึ่ง\nบรรทัดสอง"));
    ModalRecorder messages(kResultOk);
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.texts, QStringList{StaffListEditor::kCodeInUse});
    EXPECT_EQ(editor.list().state(), CodeListEditor::State::Insert);
}

TEST(FacilityWindow, SearchTickCopyAndDelete)
{
    Unit u;
    LookupModel &shared = u.dm.lookup(Lookup::qIdhoslocal);
    Tfrhoslocal w(u.dm);
    expectFitsSmallScreen(w);
    w.show();
    EXPECT_EQ(w.candidateGrid()->rowCount(), 0);
    EXPECT_FALSE(w.button(Tfrhoslocal::CopySelected)->isEnabled());

    w.provinceList()->setCurrentIndex(w.provinceList()->findData(QStringLiteral("50")));
    EXPECT_GT(w.districtList()->count(), 1);
    const int inProvince = w.candidateGrid()->rowCount();
    EXPECT_EQ(w.pickList()->count(), inProvince);
    w.districtList()->setCurrentIndex(w.districtList()->findData(QStringLiteral("5001")));
    EXPECT_LT(w.candidateGrid()->rowCount(), inProvince);

    // A click on the tick column ticks; Copy selected adds what is missing.
    const auto clickTick = [&](int row) {
        QTableWidget *g = w.candidateGrid();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, 0)).center());
    };
    const int before = w.localGrid()->rowCount();
    int fresh = 0;
    while (w.candidateGrid()->item(fresh, 3)->text() == QStringLiteral("S5063"))
        ++fresh;
    clickTick(fresh);
    EXPECT_EQ(w.candidateGrid()->item(fresh, 0)->checkState(), Qt::Checked);
    w.button(Tfrhoslocal::CopySelected)->click();
    EXPECT_EQ(w.candidateGrid()->item(fresh, 0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(w.localGrid()->rowCount(), before + 1);
    w.button(Tfrhoslocal::TickAll)->click();
    w.button(Tfrhoslocal::CopySelected)->click();
    const int afterAll = w.localGrid()->rowCount();
    w.button(Tfrhoslocal::TickAll)->click();
    w.button(Tfrhoslocal::CopySelected)->click();
    EXPECT_EQ(w.localGrid()->rowCount(), afterAll); // nothing twice
    EXPECT_EQ(shared.rowCount(), afterAll);

    // Picking one facility shows it alone.
    const QString picked = w.pickList()->itemData(2).toString();
    emit w.pickList()->activated(2);
    ASSERT_EQ(w.candidateGrid()->rowCount(), 1);
    EXPECT_EQ(w.candidateGrid()->item(0, 3)->text(), picked);

    // The column titles sort the local list.
    emit w.localGrid()->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(w.list().order(), FacilityList::Order::Code);

    {
        ModalRecorder messages(kResultOk);
        w.localGrid()->setCurrentCell(w.localGrid()->findItems(QStringLiteral("S5063"), Qt::MatchExactly).at(0)->row(), 0);
        w.button(Tfrhoslocal::DeleteRow)->click();
        EXPECT_EQ(messages.texts, QStringList{FacilityList::kOwnUnitText});
    }
    {
        ModalRecorder no(kResultCancel);
        w.button(Tfrhoslocal::DeleteAll)->click();
        EXPECT_EQ(no.texts, QStringList{FacilityList::kDeleteAllQuestion});
        EXPECT_EQ(w.localGrid()->rowCount(), afterAll);
    }
    ModalRecorder yes(kResultOk);
    w.button(Tfrhoslocal::DeleteAll)->click();
    ASSERT_EQ(w.localGrid()->rowCount(), 1);
    EXPECT_EQ(w.localGrid()->item(0, 2)->text(), QStringLiteral("S5063"));
    EXPECT_EQ(shared.rowCount(), 1);
    QTest::keyClick(&w, Qt::Key_F10);
    EXPECT_FALSE(w.isVisible());
}

TEST(FacilityWindow, NameSearchOffersMatchesOrSaysNoneWereFound)
{
    Unit u;
    Tfrhoslocal w(u.dm);
    w.show();
    {
        ModalRecorder messages(kResultOk);
        w.nameBox()->setText(QStringLiteral("   "));
        w.searchName();
        w.nameBox()->setText(QStringLiteral("ไม่มี%ชื่อ"));
        w.searchName();
        EXPECT_EQ(messages.texts, QStringList{FacilityList::notFoundText(QStringLiteral("ไม่มี%ชื่อ"))});
        EXPECT_EQ(messages.titles, QStringList{QStringLiteral("ค้นหาชื่อสถานพยาบาล")});
    }
    w.nameBox()->setText(QStringLiteral("เชียงใหม่"));
    w.searchName();
    ASSERT_GT(w.nameList()->count(), 0);
    EXPECT_EQ(w.candidateGrid()->rowCount(), 0); // offered, not yet picked
    w.nameList()->hidePopup();
    emit w.nameList()->activated(0); // the first entry, already current, picked
    ASSERT_EQ(w.candidateGrid()->rowCount(), 1);
    EXPECT_EQ(w.candidateGrid()->item(0, 3)->text(), w.nameList()->itemData(0).toString());
    // Typing an entry whole in the pick list and leaving it picks it too.
    const int last = w.nameList()->count() - 1;
    w.nameList()->lineEdit()->setText(w.nameList()->itemText(last));
    emit w.nameList()->lineEdit()->editingFinished();
    EXPECT_EQ(w.candidateGrid()->item(0, 3)->text(), w.nameList()->itemData(last).toString());
}

TEST(PickListFilter, TypingANameOrCodeNarrowsTheFirstRunChoice)
{
    test::TempDataFolder folder;
    Tdm dm(folder.path());
    Tfrfirst first(dm);
    QComboBox *box = first.hospitalList();
    first.show();
    ASSERT_TRUE(box->isEditable());
    const auto offered = [&](const QString &typed) {
        box->lineEdit()->clear();
        typeInto(box->lineEdit(), typed);
        return box->completer()->completionCount();
    };
    EXPECT_EQ(offered(QStringLiteral("s5063")), 1);
    const int byName = offered(QStringLiteral("ศรีภูมิ"));
    EXPECT_GE(byName, 1);
    EXPECT_LT(byName, box->count() / 10);
    // Leaving with text that names no entry brings back the chosen one.
    box->setCurrentIndex(0);
    box->lineEdit()->setText(QStringLiteral("ไม่มีสถานบริการนี้"));
    emit box->lineEdit()->editingFinished();
    EXPECT_EQ(box->currentText(), QStringLiteral("<โปรดเลือก>"));
    // A whole entry typed and left chooses it.
    box->lineEdit()->setText(box->itemText(box->findData(QStringLiteral("S5063"))));
    emit box->lineEdit()->editingFinished();
    EXPECT_EQ(box->currentData().toString(), QStringLiteral("S5063"));
}
