/*
 * Tests CodeListEditor on the id_setup and id_pap lists. It covers a generated code for a new row
 * and a kept code for an edited row, text that is only spaces, locked rows, a non-numeric code
 * counter that makes a save fail with nothing written, and a column name carrying extra SQL. The
 * Unit fixture empties the code lists and inserts two TREAT_FU rows, where '01' is locked, plus
 * one PATENT row.
 */
#include "core/app/codelisteditor.h"
#include "core/app/datamod.h"
#include "core/app/firstrun.h"

#include "support/testdata.h"

#include <gtest/gtest.h>

using namespace tavek;

namespace {

struct Unit : test::RegisteredUnit {
    Unit()
    {
        test::emptyCodeLists(dm);
        // The PATENT row shows whether saves and deletes stay within their own list type.
        dm.ExecSql(QStringLiteral("INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC, ID_LOCK) VALUES"
                                  " ('TREAT_FU', '01', 'จี้เย็น', 'Y'), ('TREAT_FU', '02', 'ตัดปากมดลูก', NULL),"
                                  " ('PATENT', '01', 'บัตรทอง', NULL)"));
    }
    // The title is fixed, so the caption checked later is the editor's prefix followed by this
    // title.
    CodeListEditor editor(CodeTable table, const QString &type, const QString &parent = {})
    {
        CodeListRequest r;
        r.table = table;
        r.listType = type;
        r.parentCode = parent;
        r.title = QStringLiteral("การรักษา");
        return CodeListEditor(dm, r);
    }
    int count(const QString &type) { return dm.main().scalar("SELECT COUNT(*) FROM id_setup WHERE ID_TYPE = ?", {type}).toInt(); }
};

} // namespace

TEST(CodeListEditor, NewRowGetsAWholeCodeAndEditedRowKeepsItsCode)
{
    Unit u;
    // The parent code "2" is expected back in ID_PARENT of the saved row.
    CodeListEditor e = u.editor(CodeTable::Setup, "TREAT_FU", "2");
    EXPECT_EQ(e.caption(), QStringLiteral("กำหนดข้อมูลการรักษา"));
    ASSERT_EQ(e.rows().size(), 2u);
    e.add();
    e.setText(QStringLiteral("ตัดด้วยห่วงไฟฟ้า 'LEEP'"));
    ASSERT_EQ(e.save(), CodeListEditor::SaveOutcome::Saved);
    const QString code = e.rows()[size_t(e.current())].code;
    // A new code is 20 characters long and carries the counter value 0001 after its prefix.
    EXPECT_TRUE(code.startsWith(QStringLiteral("S5063-0001-"))) << code.toStdString();
    EXPECT_EQ(code.size(), 20);
    EXPECT_EQ(u.dm.main().scalar("SELECT ID_PARENT || '|' || ID_DESC FROM id_setup WHERE ID_CODE = ?", {code}).toString(),
              QStringLiteral("2|ตัดด้วยห่วงไฟฟ้า 'LEEP'"));
    // The counter lives in pap_init.SET_CODE and has advanced to 0001.
    EXPECT_EQ(u.dm.main().scalar("SELECT SET_CODE FROM pap_init").toString(), QStringLiteral("0001"));

    e.setCurrent(0);
    const QString before = e.rows()[0].code;
    ASSERT_TRUE(e.edit());
    e.setText(QStringLiteral("จี้ด้วยความเย็น"));
    ASSERT_EQ(e.save(), CodeListEditor::SaveOutcome::Saved);
    EXPECT_EQ(e.rows()[size_t(e.current())].code, before);
    EXPECT_EQ(e.rows()[size_t(e.current())].text, QStringLiteral("จี้ด้วยความเย็น"));
    // Two rows from the fixture plus one added gives 3, and PATENT keeps its single row.
    EXPECT_EQ(u.count("TREAT_FU"), 3);
    EXPECT_EQ(u.count("PATENT"), 1);
}

TEST(CodeListEditor, EmptyTextLockedRowsAndFailuresWriteNothing)
{
    Unit u;
    CodeListEditor e = u.editor(CodeTable::Setup, "TREAT_FU");
    e.add();
    e.setText(QStringLiteral("   "));
    // Text of only spaces is refused, and the editor stays in Insert so the text can be corrected.
    EXPECT_EQ(e.save(), CodeListEditor::SaveOutcome::EmptyText);
    EXPECT_EQ(e.state(), CodeListEditor::State::Insert);
    e.cancel();
    EXPECT_EQ(u.count("TREAT_FU"), 2);

    // A counter that is not a number: no code, no row, the counter as it was.
    u.dm.ExecSql(QStringLiteral("UPDATE pap_init SET SET_CODE = 'x1'"));
    e.add();
    e.setText(QStringLiteral("ใหม่"));
    // The failed save leaves both the row count and the counter as they were.
    EXPECT_THROW(e.save(), Error);
    EXPECT_EQ(u.count("TREAT_FU"), 2);
    EXPECT_EQ(u.dm.main().scalar("SELECT SET_CODE FROM pap_init").toString(), QStringLiteral("x1"));
    e.cancel();

    // The row order is not assumed; the index of the locked '01' row is worked out.
    const int locked = e.rows()[0].code == "01" ? 0 : 1;
    e.setCurrent(locked);
    EXPECT_EQ(e.deleteCheck(), CodeListEditor::DeleteCheck::Locked);
    // remove() on a locked row deletes nothing, as the unchanged count of 2 shows.
    e.remove();
    EXPECT_EQ(u.count("TREAT_FU"), 2);
    e.setCurrent(1 - locked);
    EXPECT_EQ(e.deleteCheck(), CodeListEditor::DeleteCheck::Allowed);
    EXPECT_EQ(e.deleteQuestion(), QStringLiteral("ยืนยันการลบข้อมูล ตัดปากมดลูก"));
    e.remove();
    EXPECT_EQ(u.count("TREAT_FU"), 1);
}

TEST(CodeListEditor, MedicalListsHaveNoLockAndOnlyTextColumnsAreEdited)
{
    Unit u;
    u.dm.ExecSql(QStringLiteral("INSERT INTO id_pap (ID_TYPE, ID_CODE, ID_DESC) VALUES ('FAMCC', '1', 'มารดา')"));
    CodeListEditor e = u.editor(CodeTable::Pap, "FAMCC");
    ASSERT_EQ(e.rows().size(), 1u);
    EXPECT_EQ(e.deleteCheck(), CodeListEditor::DeleteCheck::Allowed);
    EXPECT_EQ(e.maxLength(), 100);
    CodeListRequest bad;
    bad.table = CodeTable::Pap;
    bad.column = QStringLiteral("ID_DESC; DROP TABLE id_pap");
    // A column name with SQL appended makes the constructor throw before any statement runs.
    EXPECT_THROW(CodeListEditor(u.dm.main(), [] { return QString(); }, bad), Error);
}
