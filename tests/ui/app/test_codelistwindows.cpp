#include "core/app/datamod.h"
#include "ui/app/fcenter2field2.h"
#include "core/app/firstrun.h"
#include "ui/app/fselarea.h"

#include "support/modalrecorder.h"
#include "support/testdata.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::ui;
using test::ModalRecorder;

namespace {

struct Unit : test::RegisteredUnit {
    Unit() { test::emptyCodeLists(dm); }
};

CodeListRequest patents()
{
    CodeListRequest r;
    r.listType = QStringLiteral("PATENT");
    r.title = QStringLiteral("สิทธิการรักษา");
    r.columnCaption = QStringLiteral("สิทธิการรักษา");
    return r;
}

} // namespace

TEST(CodeListWindow, KeysFollowTheButtonsAndSaveShowsTheNewRow)
{
    Unit u;
    CodeListEditor editor(u.dm.main(), [&] { return u.dm.numbers().gen_SET_CODE(); }, patents());
    TfrCenter2field2 w(editor);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("กำหนดข้อมูลสิทธิการรักษา"));
    using B = TfrCenter2field2;
    EXPECT_FALSE(w.button(B::Save)->isEnabled());
    QTest::keyClick(&w, Qt::Key_F4); // save is disabled: nothing happens
    EXPECT_EQ(editor.state(), CodeListEditor::State::Browse);

    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(editor.state(), CodeListEditor::State::Insert);
    EXPECT_FALSE(w.button(B::Add)->isEnabled());
    EXPECT_FALSE(w.button(B::Close)->isEnabled());
    EXPECT_FALSE(w.grid()->isEnabled());
    EXPECT_TRUE(w.button(B::Save)->isEnabled());
    EXPECT_NE(w.edit()->palette().color(QPalette::Base), QColor(230, 230, 230));

    {
        ModalRecorder messages(kResultOk);
        QTest::keyClick(&w, Qt::Key_F4); // empty text refused
        EXPECT_EQ(messages.texts, QStringList{QStringLiteral("กรุณาระบุรายการ  โปรดตรวจสอบ")});
    }
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("บัตรทอง"));
    QCoreApplication::sendEvent(w.edit(), &typed);
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(editor.state(), CodeListEditor::State::Browse);
    ASSERT_EQ(w.grid()->rowCount(), 1);
    EXPECT_EQ(w.grid()->item(0, 0)->text(), QStringLiteral("บัตรทอง"));
    EXPECT_EQ(w.edit()->palette().color(QPalette::Base), QColor(230, 230, 230));

    ModalRecorder no(kResultCancel);
    QTest::keyClick(&w, Qt::Key_F3); // asked, answered No: the row stays
    EXPECT_EQ(no.texts, QStringList{QStringLiteral("ยืนยันการลบข้อมูล บัตรทอง")});
    EXPECT_EQ(w.grid()->rowCount(), 1);
}

TEST(CodeListWindow, ShowCodeListEditorRefreshesTheSharedList)
{
    Unit u;
    LookupModel &list = u.dm.lookup(Lookup::qidpatent);
    ModalRecorder runner(kResultOk);
    runner.previous = setModalRunner([&](QDialog &d) {
        if (auto *w = qobject_cast<TfrCenter2field2 *>(&d)) {
            w->button(TfrCenter2field2::Add)->click();
            QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("ประกันสังคม"));
            QCoreApplication::sendEvent(w->edit(), &typed);
            w->button(TfrCenter2field2::Save)->click();
        }
        return kResultOk;
    });
    ShowCodeListEditor(u.dm, patents());
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.value(0, "ID_DESC").toString(), QStringLiteral("ประกันสังคม"));
}

TEST(AreaWindow, ListsFollowTheChoiceAndOkHandsBackTheSubdistrict)
{
    Unit u;
    TfrSelArea w(u.dm.main(), QStringLiteral("500101"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("แสดงรหัส : เขตสุขภาพที่ 1-50-5001-500101"));
    EXPECT_EQ(w.list(AreaPicker::Subdistrict)->currentItem()->text(), QStringLiteral("ศรีภูมิ"));
    w.list(AreaPicker::Province)->setCurrentRow(0);
    EXPECT_EQ(w.list(AreaPicker::District)->count(), int(w.picker().items(AreaPicker::District).size()));
    EXPECT_EQ(w.list(AreaPicker::District)->currentRow(), 0);

    ModalRecorder ok(QDialog::Accepted);
    const auto choice = SelectArea(u.dm.main(), QStringLiteral("500101"));
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->areaCode, QStringLiteral("500101"));
    EXPECT_EQ(choice->changwat, QStringLiteral("เชียงใหม่"));
    ModalRecorder cancel(QDialog::Rejected);
    EXPECT_FALSE(SelectArea(u.dm.main(), QStringLiteral("500101")).has_value());
}
