/*
 * Drives the setup windows end to end: the setup menu, the staff and text list editors, the
 * facility list, the first-run pick-list filter, and the first-start checklist through to a saved
 * Pap visit. The helpers give a unit whose staff lists start empty, a size check against a small
 * screen and Thai-aware typing. A further helper is a modal runner that records each opened window
 * and accepts it after an optional action. Tests that open editors from another window pass
 * addOneRow as that action. The row is then added inside the nested dialog before control returns,
 * and the calling window must show it at once.
 */
#include "core/app/datamod.h"
#include "core/app/firstrun.h"
#include "core/pap/papvisit.h"
#include "ui/pickers/codelisteditorwindow.h"
#include "ui/app/ffirst.h"
#include "ui/app/fpapmain.h"
#include "ui/db/combofilter.h"
#include "ui/population/idnoedit.h"
#include "ui/pap/fpap.h"
#include "ui/setup/firststartwindow.h"
#include "ui/setup/facilitylistwindow.h"
#include "ui/setup/setuplisteditorwindow.h"
#include "ui/setup/fsetup.h"

#include "support/modalrecorder.h"
#include "support/testdata.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tavek;
using namespace tavek::ui;
using test::ModalRecorder;

namespace {

struct Unit : test::RegisteredUnit {
    // Deletes the registered unit's provider, recorder, laboratory and doctor rows, so every staff
    // list opens empty and the first F2 finds no row to edit.
    Unit() { dm.ExecSql("DELETE FROM id_setup WHERE ID_TYPE IN ('PER_CODE', 'KEYIN', 'LAB_CODE', 'DOC_CODE')"); }
};

// The smallest screen the program is used on, less a task bar.
void expectFitsSmallScreen(QWidget &w)
{
    // The larger of minimumSizeHint and minimumSize is as small as the window can shrink. Its
    // title is streamed with each failure to tell the windows apart.
    const QSize least = w.minimumSizeHint().expandedTo(w.minimumSize());
    EXPECT_LE(least.width(), 1366) << w.windowTitle().toStdString();
    EXPECT_LE(least.height(), 728) << w.windowTitle().toStdString();
}

// Types a text as the user would (Thai arrives as one key event with its text).
void typeInto(QWidget *box, const QString &text)
{
    box->setFocus();
    // keyClicks maps each character to a key, which works for ASCII only; any other text goes as
    // one key press carrying the whole string.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
    if (ascii) {
        QTest::keyClicks(box, text);
        return;
    }
    // Key code 0 with the text set lets an edit insert characters that have no matching Qt key.
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QCoreApplication::sendEvent(box, &typed);
}

// Records the windows opened and answers each with a result.
struct OpenedWindows {
    // Each entry is the object name and title joined by a colon, or just the title when the dialog
    // has no object name.
    QStringList names;
    // The runner installed before this one, put back by the destructor so nested recorders unwind
    // in order.
    ModalRunner previous;
    explicit OpenedWindows(std::function<void(QDialog &)> act = {})
    {
        // The lambda captures this, so the object must outlive every modal run started while it is
        // installed.
        previous = setModalRunner([this, act](QDialog &d) {
            names << (d.objectName().isEmpty() ? d.windowTitle() : d.objectName() + ':' + d.windowTitle());
            if (act)
                act(d);
            // Every window is accepted after the action, whatever the action did.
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
        // Scoped so this recorder's runner is restored before the menu's own recorder is
        // installed.
        OpenedWindows opened;
        main.button(MainButton::Setup)->click();
        EXPECT_EQ(opened.names, QStringList{QStringLiteral("กำหนดรายการ")});
    }
    Tfrsetup menu(u.dm);
    expectFitsSmallScreen(menu);
    OpenedWindows opened;
    // Clicks every button from Facilities up to but not including Close. The enum order is the
    // order of the expected list, in which the three laboratory roles share one window class.
    for (int b = Tfrsetup::Facilities; b < Tfrsetup::Close; ++b)
        menu.button(Tfrsetup::Button(b))->click();
    EXPECT_EQ(opened.names, (QStringList{QStringLiteral("กำหนดรายชื่อสถานบริการในพื้นที่/ติดต่อ"),
                                         QStringLiteral("Tfrsetperform:กำหนดรายชื่อผู้ป้ายสเมียร์"),
                                         QStringLiteral("Tfrsetkeyin:กำหนดรายชื่อผู้บันทึก"),
                                         QStringLiteral("Tfrsetcyto:กำหนดรายชื่อ Cytologist"),
                                         QStringLiteral("Tfrsetcyto:กำหนดรายชื่อ Cytologist"),
                                         QStringLiteral("Tfrsetcyto:กำหนดรายชื่อ Cytologist"),
                                         QStringLiteral("Tfrsetdoctor:กำหนดรายชื่อแพทย์"),
                                         QStringLiteral("Tfrsetimpress:กำหนดรายการ Impression"),
                                         QStringLiteral("Tfrsethistology:กำหนดรายการ Histology"),
                                         QStringLiteral("เตรียมหน่วยงานก่อนเริ่มใช้งาน")}));
    menu.show();
    // Close hides the menu without asking anything.
    menu.button(Tfrsetup::Close)->click();
    EXPECT_FALSE(menu.isVisible());
}

TEST(SetupMenu, LaboratoryButtonsOpenTheirOwnRole)
{
    Unit u;
    // The ID_LOCK values 1, 2 and 3 separate the roles: the screeners' window shows the lock-1
    // row, the pathologists' window the lock-3 row and the cytologists' window the lock-2 row.
    u.dm.ExecSql("INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC, ID_LOCK) VALUES "
                 "('LAB_CODE', 'L1', 'ผู้อ่าน', '1'), ('LAB_CODE', 'L2', 'นักเซลล์', '2'), ('LAB_CODE', 'L3', 'พยาธิแพทย์', '3')");
    Tfrsetup menu(u.dm);
    QStringList shown;
    OpenedWindows opened([&](QDialog &d) {
        // Only list windows are inspected; cell (0, 0) is the first row's name.
        if (auto *w = qobject_cast<Tfrsetlist *>(&d))
            shown << w->grid()->item(0, 0)->text();
    });
    for (auto b : {Tfrsetup::Screeners, Tfrsetup::Pathologists, Tfrsetup::Cytologists})
        menu.button(b)->click();
    EXPECT_EQ(shown, (QStringList{"ผู้อ่าน", "พยาธิแพทย์", "นักเซลล์"}));
}

TEST(StaffWindow, EveryListOpensWithItsFieldsAndFits)
{
    // Which widgets each list has and its grid column count. Providers have a position list and an
    // identity box and two columns; the text lists have code and template boxes and three.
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
        // The editing state is read through editor.list(), not through the window.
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
        // While browsing, the name box is disabled; F1 starts an insert, enabling entry and
        // disabling the grid.
        EXPECT_FALSE(w.nameBox()->isEnabled());
        QTest::keyClick(&w, Qt::Key_F1);
        EXPECT_TRUE(w.nameBox()->isEnabled());
        EXPECT_FALSE(w.grid()->isEnabled());
        // Focus goes to the code box when the list has one, otherwise to the name box.
        EXPECT_EQ(w.focusWidget(), c.code ? w.codeBox() : w.nameBox());
        // F5 leaves the insert, giving back the grid and the Add button.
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
        // Saving without a position is refused with kPositionMissing.
        QTest::keyClick(&w, Qt::Key_F4);
        EXPECT_EQ(messages.texts, QStringList{StaffListEditor::kPositionMissing});
    }
    // "กำหนดเพิ่ม" opens the positions' editor; a position added there can be chosen at once.
    {
        // The nested positions editor adds and saves one position while the staff window waits in
        // its insert.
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
    // The nested editor must not drop the half-typed row: the state and the name survive, and the
    // new position is already in the list.
    EXPECT_EQ(editor.list().state(), CodeListEditor::State::Insert);
    EXPECT_EQ(w.nameBox()->text(), QStringLiteral("สมใจ รักงาน"));
    const int added = w.positionList()->findText(QStringLiteral("ผู้ช่วยพยาบาล"));
    ASSERT_GE(added, 0);
    w.positionList()->setCurrentIndex(added);
    typeInto(w.idNoBox(), QStringLiteral("1101700203476"));
    QTest::keyClick(&w, Qt::Key_F4);
    // F4 with a position and an identity number saves and returns to Browse; the grid's second
    // column shows the position.
    ASSERT_EQ(editor.list().state(), CodeListEditor::State::Browse);
    ASSERT_EQ(w.grid()->rowCount(), 1);
    EXPECT_EQ(w.grid()->item(0, 1)->text(), QStringLiteral("ผู้ช่วยพยาบาล"));
    // The identity number is stored as bare digits.
    EXPECT_EQ(u.dm.main().scalar("SELECT ID_NO FROM id_setup WHERE ID_TYPE = 'PER_CODE'").toString(), QStringLiteral("1101700203476"));

    // Cancel answers the delete question, so the row stays.
    ModalRecorder no(kResultCancel);
    QTest::keyClick(&w, Qt::Key_F3);
    ASSERT_EQ(no.texts.size(), 1);
    // Only the prefix is compared: the list type and a code beginning S5063-.
    EXPECT_TRUE(no.texts[0].startsWith(QStringLiteral("ยืนยันการลบข้อมูล PER_CODE : S5063-")));
    EXPECT_EQ(w.grid()->rowCount(), 1);
    // F10 closes the window.
    QTest::keyClick(&w, Qt::Key_F10);
    EXPECT_FALSE(w.isVisible());
}

TEST(StaffWindow, ShowStaffEditorLeavesTheCallersListCurrent)
{
    Unit u;
    // The shared look-up is taken before the editor opens and must show the added row afterwards
    // without the test reloading it.
    LookupModel &recorders = u.dm.lookup(Lookup::qidkeyin);
    OpenedWindows opened([](QDialog &d) {
        auto *w = qobject_cast<Tfrsetlist *>(&d);
        ASSERT_NE(w, nullptr);
        w->button(EditAdd)->click();
        typeInto(w->nameBox(), QStringLiteral("ผู้บันทึก ใหม่"));
        // The identity number is ASCII, so plain key clicks work.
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
    // The window must be active so the keys and the nested question get focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F1);
    typeInto(w.nameBox(), QStringLiteral("ผู้บันทึก ใหม่"));
    // Escape, then the question's own Escape or Enter; closing the window as Alt+F4 does.
    for (Qt::Key answer : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Escape}) {
        // press records the title of the next modal, which must be the window's own leave
        // question.
        test::KeyInNextModal press(answer);
        // The Return round reaches the question through close(); the two Escape rounds press
        // Escape in the name box.
        if (answer == Qt::Key_Return)
            w.close();
        else
            QTest::keyClick(w.nameBox(), Qt::Key_Escape);
        EXPECT_EQ(press.title, w.windowTitle()) << "the leave question was not shown";
        // Whatever the answer, the row is kept: the window stays visible, the list stays in Insert
        // and the name is unchanged.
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
    // A code already used by the list's first row, so the save must hit the duplicate check.
    const QString used = editor.list().rows().at(0).code;
    QTest::keyClick(&w, Qt::Key_F1);
    typeInto(w.codeBox(), used);
    typeInto(w.nameBox(), QStringLiteral("ซ้ำ"));
    typeInto(w.templateBox(), QStringLiteral("บรรทัดหนึ่ง"));
    QTest::keyClick(w.templateBox(), Qt::Key_Return); // a new line inside the standard text
    typeInto(w.templateBox(), QStringLiteral("บรรทัดสอง"));
    // The template value joins its lines with \n.
    EXPECT_EQ(editor.list().value(StaffListEditor::kTemplate), QStringLiteral("บรรทัดหนึ่ง\nบรรทัดสอง"));
    ModalRecorder messages(kResultOk);
    // The repeated code is refused with kCodeInUse and the insert stays open.
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.texts, QStringList{StaffListEditor::kCodeInUse});
    EXPECT_EQ(editor.list().state(), CodeListEditor::State::Insert);
}

TEST(FacilityWindow, SearchTickCopyAndDelete)
{
    Unit u;
    // The shared look-up of local facilities, which must follow the window's changes.
    LookupModel &shared = u.dm.lookup(Lookup::qIdhoslocal);
    Tfrhoslocal w(u.dm);
    expectFitsSmallScreen(w);
    w.show();
    // With no province chosen there are no candidates and nothing to copy.
    EXPECT_EQ(w.candidateGrid()->rowCount(), 0);
    EXPECT_FALSE(w.button(Tfrhoslocal::CopySelected)->isEnabled());

    // Choosing province 50 by its data fills the districts and the candidates, and the pick list
    // holds exactly those candidates.
    w.provinceList()->setCurrentIndex(w.provinceList()->findData(QStringLiteral("50")));
    EXPECT_GT(w.districtList()->count(), 1);
    const int inProvince = w.candidateGrid()->rowCount();
    EXPECT_EQ(w.pickList()->count(), inProvince);
    // A district narrows the candidates further.
    w.districtList()->setCurrentIndex(w.districtList()->findData(QStringLiteral("5001")));
    EXPECT_LT(w.candidateGrid()->rowCount(), inProvince);

    // A click on the tick column ticks; Copy selected adds what is missing.
    const auto clickTick = [&](int row) {
        QTableWidget *g = w.candidateGrid();
        // Clicks the centre of the tick column's cell in the viewport, as a real mouse click
        // would.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, 0)).center());
    };
    const int before = w.localGrid()->rowCount();
    int fresh = 0;
    // Skips candidate rows whose column-3 code is S5063. The local list already has that row (see
    // the delete below), so the tick copies a new one.
    while (w.candidateGrid()->item(fresh, 3)->text() == QStringLiteral("S5063"))
        ++fresh;
    clickTick(fresh);
    EXPECT_EQ(w.candidateGrid()->item(fresh, 0)->checkState(), Qt::Checked);
    w.button(Tfrhoslocal::CopySelected)->click();
    // Copying clears the ticks it used.
    EXPECT_EQ(w.candidateGrid()->item(fresh, 0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(w.localGrid()->rowCount(), before + 1);
    w.button(Tfrhoslocal::TickAll)->click();
    w.button(Tfrhoslocal::CopySelected)->click();
    const int afterAll = w.localGrid()->rowCount();
    w.button(Tfrhoslocal::TickAll)->click();
    w.button(Tfrhoslocal::CopySelected)->click();
    EXPECT_EQ(w.localGrid()->rowCount(), afterAll); // nothing twice
    // The shared look-up holds the same count as the window's local grid.
    EXPECT_EQ(shared.rowCount(), afterAll);

    // Picking one facility shows it alone.
    const QString picked = w.pickList()->itemData(2).toString();
    // Picking entry 2 of the pick list shows that facility alone, its column-3 code equal to the
    // entry's data.
    emit w.pickList()->activated(2);
    ASSERT_EQ(w.candidateGrid()->rowCount(), 1);
    EXPECT_EQ(w.candidateGrid()->item(0, 3)->text(), picked);

    // The column titles sort the local list.
    emit w.localGrid()->horizontalHeader()->sectionClicked(2);
    // Local column 2 holds the code, so its header orders the list by code.
    EXPECT_EQ(w.list().order(), FacilityList::Order::Code);

    {
        ModalRecorder messages(kResultOk);
        w.localGrid()->setCurrentCell(w.localGrid()->findItems(QStringLiteral("S5063"), Qt::MatchExactly).at(0)->row(), 0);
        // Deleting the S5063 row is refused with kOwnUnitText.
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
    // A confirmed delete-all keeps only the S5063 row, in the window and in the shared look-up.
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
        // A blank name raises no message; only the search that matches nothing reports, so exactly
        // one text is recorded.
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
    // Typing the whole text of the last entry and leaving the editor picks it as if it had been
    // activated.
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
        // completionCount is how many entries the completer offers for the typed text.
        return box->completer()->completionCount();
    };
    // The lowercase code still matches exactly one entry.
    EXPECT_EQ(offered(QStringLiteral("s5063")), 1);
    const int byName = offered(QStringLiteral("ศรีภูมิ"));
    EXPECT_GE(byName, 1);
    // A part of a name must narrow the choice to fewer than a tenth of all entries.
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

namespace {

// What a user does in a list editor opened from another window: adds one row
// and saves it (a staff list with a position and an identity number).
void addOneRow(QDialog &d, const QString &name)
{
    if (auto *staff = qobject_cast<Tfrsetlist *>(&d)) {
        staff->button(EditAdd)->click();
        typeInto(staff->nameBox(), name);
        // Lists with positions get their first entry, so the save passes the position check.
        if (staff->positionList())
            staff->positionList()->setCurrentIndex(0);
        // The identity number is typed as ASCII key clicks.
        QTest::keyClicks(staff->idNoBox(), QStringLiteral("3500100012345"));
        staff->button(EditSave)->click();
    } else if (auto *codes = qobject_cast<TfrCenter2field2 *>(&d)) {
        codes->button(TfrCenter2field2::Add)->click();
        typeInto(codes->edit(), name);
        codes->button(TfrCenter2field2::Save)->click();
    }
}

// A fresh data folder registered under the given unit code, with fixed stamp inputs.
struct NewUnit {
    test::TempDataFolder folder;
    // Declared after folder so it is built from folder's path; member order sets construction
    // order.
    Tdm dm{folder.path()};
    explicit NewUnit(const char *code)
    {
        FirstRun(dm).registerUnit(QString::fromLatin1(code));
        // A fixed time, machine and install path for stamped inputs, so saved rows get predictable
        // values.
        dm.setStampInputs({[] { return test::RegisteredUnit::kNow; }, test::RegisteredUnit::kMachine, QStringLiteral("/opt/tavek/")});
    }
};

QPushButton *buttonCaptioned(QWidget &w, const QString &caption)
{
    // Finds a button by its exact caption; when none matches, the test records a failure and the
    // helper returns null.
    for (auto *b : w.findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
}

} // namespace

// A new health centre: each step's button opens its editor; what is added there
// is counted at once, and the window says when the unit is ready.
TEST(FirstStartWindow, EachStepOpensItsEditorAndTheWindowSaysWhenReady)
{
    using I = FirstStartItem;
    NewUnit u("S5066");
    Tfrfirststart w(u.dm);
    expectFitsSmallScreen(w);
    // Three required items are missing at the start; Clinics is marked optional.
    EXPECT_EQ(w.verdict()->text(), QStringLiteral("ยังไม่พร้อม: ต้องกำหนดอีก 3 รายการก่อนบันทึกการตรวจครั้งแรก"));
    EXPECT_EQ(w.stepState(I::Providers)->text(), QStringLiteral("ยังไม่มี (ต้องกำหนด)"));
    EXPECT_EQ(w.stepState(I::Clinics)->text(), QStringLiteral("ยังไม่มี (ไม่บังคับ)"));
    // Close is not the default button until the unit is ready.
    EXPECT_FALSE(w.closeButton()->isDefault());

    int added = 0;
    // Each nested editor gets one row with a running number in its name.
    OpenedWindows opened([&](QDialog &d) { addOneRow(d, QStringLiteral("รายการ %1").arg(++added)); });
    for (I item : {I::Providers, I::Recorders})
        w.stepButton(item)->click();
    EXPECT_EQ(w.stepState(I::Recorders)->text(), QStringLiteral("มีแล้ว 1 รายการ"));
    // Two of the three required steps are done, which leaves one.
    EXPECT_EQ(w.verdict()->text(), QStringLiteral("ยังไม่พร้อม: ต้องกำหนดอีก 1 รายการก่อนบันทึกการตรวจครั้งแรก"));
    w.stepButton(I::Laboratories)->click();
    EXPECT_EQ(opened.names, (QStringList{QStringLiteral("Tfrsetperform:กำหนดรายชื่อผู้ป้ายสเมียร์"),
                                         QStringLiteral("Tfrsetkeyin:กำหนดรายชื่อผู้บันทึก"),
                                         QStringLiteral("กำหนดข้อมูลหน่วยเซลล์วิทยา")}));
    // The laboratory step completes the set, so the verdict turns ready.
    EXPECT_EQ(w.verdict()->text(), QStringLiteral("พร้อมใช้งาน: บันทึกการตรวจครั้งแรกได้แล้ว"));
    EXPECT_TRUE(w.closeButton()->isDefault()); // Enter leaves for the first visit
    // One row of each required type is in id_setup.
    EXPECT_EQ(u.dm.main().scalar("SELECT COUNT(*) FROM id_setup WHERE ID_TYPE IN ('PER_CODE', 'KEYIN', 'CELL')").toInt(), 3);
}

// The main window opens the checklist after the first show when the unit was
// registered in this run, and only then.
TEST(FirstStartWindow, OpensOverTheMainWindowOnlyAfterRegistration)
{
    for (bool registeredNow : {true, false}) {
        NewUnit u("S5066");
        OpenedWindows opened;
        Tfrpapmain main(u.dm);
        // Only openChecklistWhenShown makes the main window open the checklist.
        if (registeredNow)
            main.openChecklistWhenShown();
        main.show();
        // A short wait lets an opening queued after show run.
        QTest::qWait(20);
        EXPECT_EQ(opened.names.contains(QStringLiteral("เตรียมหน่วยงานก่อนเริ่มใช้งาน")), registeredNow);
    }
}

// From the checklist to the first visit in the Pap window: a name added in an
// editor opened from the window stays chosen, and the visit saves.
TEST(FirstStartWindow, NamesAddedFromThePapWindowStayChosenAndTheFirstVisitSaves)
{
    NewUnit u("S5066");
    Tfrpap w(u.dm);
    w.show();
    // F1 starts a new visit; the fields are then set on the PapVisit model directly, not through
    // the widgets.
    QTest::keyClick(&w, Qt::Key_F1);
    PapVisit &visit = w.visit();
    for (const auto &[c, v] : std::initializer_list<std::pair<const char *, QVariant>>{
             {"LAW_AREA_CODE", "500101"}, {"AREA_CODE", "500101"}, {"TITLE_CODE", "01"}, {"FIRST_NAME", "สมศรี"},
             {"LAST_NAME", "ใจดี"}, {"BIRTH_YEAR", "2518"}, {"AGE", 35}, {"PATENT_CODE", "01"}, {"LMP", "2010-02-20"},
             {"ID_NO", "1101700203476"}})
        visit.set(QString::fromLatin1(c), v);
    // codeChanged after TITLE_CODE lets the fields that depend on it update.
    visit.codeChanged(QStringLiteral("TITLE_CODE"));
    visit.tick("SPECIMEN", 0, true);
    // showRecord pushes the model's values into the widgets.
    w.showRecord();

    QStringList names;
    OpenedWindows opened([&](QDialog &d) {
        names << d.windowTitle();
        addOneRow(d, QStringLiteral("ชื่อ %1").arg(names.size()));
    });
    // The three buttons open the provider, recorder and laboratory editors in that order, each
    // adding a numbered name.
    for (const char *caption : {"กำหนดผู้ทำสเมียร์", "กำหนดผู้บันทึก", "กำหนดรายชื่อเพิ่ม"})
        buttonCaptioned(w, QString::fromUtf8(caption))->click();
    ASSERT_EQ(names.size(), 3);
    for (const auto &[column, name] : {std::pair{"PERFORM_CODE", "ชื่อ 1"}, std::pair{"USER_UPDATE", "ชื่อ 2"},
                                       std::pair{"LAB_SHORT", "ชื่อ 3"}}) {
        SCOPED_TRACE(column);
        // Each column holds the code of the name just added, a combo box shows that name, and the
        // code resolves to it in id_setup.
        EXPECT_FALSE(visit.text(QString::fromLatin1(column)).isEmpty());
        const auto boxes = w.findChildren<QComboBox *>();
        EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](QComboBox *b) { return b->currentText() == QString::fromUtf8(name); }));
        EXPECT_EQ(u.dm.main()
                      .scalar("SELECT ID_DESC FROM id_setup WHERE ID_CODE = ?", {visit.text(QString::fromLatin1(column))})
                      .toString(),
                  QString::fromUtf8(name));
    }
    // A second name added to the same list replaces the one chosen by adding.
    buttonCaptioned(w, QStringLiteral("กำหนดผู้ทำสเมียร์"))->click();
    // The fourth name, added from the provider button, takes the place of the first.
    EXPECT_EQ(visit.text(QStringLiteral("PERFORM_NAME")), QStringLiteral("ชื่อ 4"));

    // F4 saves the visit; the stored names follow the chosen codes.
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(u.dm.main().scalar("SELECT PERFORM_NAME || '|' || USER_UPDATE_NAME || '|' || LAB_HOSPITAL_NAME FROM pap_tran").toString(),
              QStringLiteral("ชื่อ 4|ชื่อ 2|ชื่อ 3"));
}

// The laboratory step's editor: part of a name lists the laboratories to pick;
// the pick is what is saved. A name of one's own is still taken.
TEST(FirstStartWindow, LaboratoryIsPickedFromTheFacilitiesThatReadSmears)
{
    NewUnit u("S5066");
    Tfrfirststart w(u.dm);
    OpenedWindows opened([](QDialog &d) {
        auto *codes = qobject_cast<TfrCenter2field2 *>(&d);
        ASSERT_NE(codes, nullptr);
        d.show();
        codes->button(TfrCenter2field2::Add)->click();
        QCompleter *completer = codes->edit()->completer();
        ASSERT_NE(completer, nullptr);
        typeInto(codes->edit(), QStringLiteral("เชียงใหม่"));
        // The edit's completer offers facilities, and the typed part matches one.
        ASSERT_TRUE(completer->popup()->isVisible());
        ASSERT_EQ(completer->completionCount(), 1);
        // Down and then Return take the offered entry, replacing the typed text with the full
        // name.
        QTest::keyClick(completer->popup(), Qt::Key_Down);
        QTest::keyClick(completer->popup(), Qt::Key_Return);
        EXPECT_EQ(codes->edit()->text(), QStringLiteral("โรงพยาบาลเชียงใหม่"));
        codes->button(TfrCenter2field2::Save)->click();
        codes->button(TfrCenter2field2::Add)->click();
        // A name that the completer does not offer is still saved as typed.
        typeInto(codes->edit(), QStringLiteral("ห้องแล็บเอกชน"));
        codes->button(TfrCenter2field2::Save)->click();
    });
    w.stepButton(FirstStartItem::Laboratories)->click();
    // Ordering by rowid lists the saved names in the order they were added.
    EXPECT_EQ(u.dm.main().scalar("SELECT group_concat(ID_DESC, '|') FROM (SELECT ID_DESC FROM id_setup WHERE ID_TYPE = 'CELL' "
                                 "ORDER BY rowid)").toString(),
              QStringLiteral("โรงพยาบาลเชียงใหม่|ห้องแล็บเอกชน"));
}

// A new installation as the command line makes it, through the checklist to
// the first saved Pap visit, without one refusal about an empty list.
TEST(FirstStartWindow, NewFolderFromInitThroughTheChecklistToTheFirstSavedVisit)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    QProcess init;
    // Runs the built program's init command; TAVEK_PROGRAM is a path the build defines.
    init.start(QStringLiteral(TAVEK_PROGRAM), {"init", "--province", "50", "--unit", "S5066", "--data", data});
    // Allows up to two minutes for init.
    ASSERT_TRUE(init.waitForFinished(120000));
    ASSERT_EQ(init.exitCode(), 0) << init.readAllStandardError().toStdString();
    Tdm dm(data);
    ASSERT_TRUE(dm.isRegistered());

    {
        Tfrfirststart checklist(dm);
        ASSERT_FALSE(checklist.checklist().ready());
        int added = 0;
        OpenedWindows opened([&](QDialog &d) { addOneRow(d, QStringLiteral("รายการ %1").arg(++added)); });
        // missing() lists the required items not yet set; each click adds one row, three in all.
        for (FirstStartItem item : checklist.checklist().missing())
            checklist.stepButton(item)->click();
        EXPECT_EQ(added, 3);
        EXPECT_TRUE(checklist.checklist().ready());
    }

    Tfrpap w(dm);
    w.show();
    QTest::keyClick(&w, Qt::Key_F1);
    PapVisit &visit = w.visit();
    for (const auto &[c, v] : std::initializer_list<std::pair<const char *, QVariant>>{
             {"LAW_AREA_CODE", "500101"}, {"AREA_CODE", "500101"}, {"TITLE_CODE", "01"}, {"FIRST_NAME", "สมศรี"},
             {"LAST_NAME", "ใจดี"}, {"BIRTH_YEAR", "2518"}, {"AGE", 35}, {"PATENT_CODE", "01"}, {"LMP", "2010-02-20"},
             {"ID_NO", "1101700203476"}})
        visit.set(QString::fromLatin1(c), v);
    visit.codeChanged(QStringLiteral("TITLE_CODE"));
    visit.tick("SPECIMEN", 0, true);
    w.showRecord();
    // The staff and laboratory are picked in their lists, each holding the one row added.
    for (auto *box : w.findChildren<QComboBox *>()) {
        // Only enabled boxes that hold just the added row and have no selection are picked.
        // activated is emitted by hand because setCurrentIndex does not emit it.
        if (box->isEnabled() && box->count() == 1 && box->currentIndex() < 0
            && box->itemText(0).startsWith(QStringLiteral("รายการ "))) {
            box->setCurrentIndex(0);
            emit box->activated(0);
        }
    }
    ModalRecorder answers(kResultCancel); // the print question after the save
    QTest::keyClick(&w, Qt::Key_F4);
    // No message text is expected at all, so the save must raise no refusal.
    EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join(u'|').toStdString();
    EXPECT_EQ(dm.main().scalar("SELECT PERFORM_NAME || '|' || USER_UPDATE_NAME || '|' || LAB_HOSPITAL_NAME FROM pap_tran").toString(),
              QStringLiteral("รายการ 1|รายการ 2|รายการ 3"));
}
