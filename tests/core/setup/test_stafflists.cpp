/*
 * Tests StaffListEditor on each list it keeps in id_setup. Each test builds a fresh registered
 * unit with emptied code lists. It then drives the editor's list through add, edit, save, cancel
 * and remove, and reads back id_setup and the shared lookup models. A save returns an empty
 * optional when the row was written, or a refusal that leaves the list in Insert state so the
 * field can be corrected and saved again. A delete is first asked of deleteRefusal, which looks
 * for records that use the code, before remove is called.
 */
#include "core/app/datamod.h"
#include "core/setup/setuplisteditor.h"

#include "support/testdata.h"

#include <gtest/gtest.h>

using namespace tavek;

namespace {

using Refusal = StaffListEditor::Refusal;
// A thirteen-digit identity number that every list's save accepts;
// ProviderNumberIsCheckedOnlyForItsLength shows that a number differing only in its last digit is
// also accepted.
const QString kPassingNumber = QStringLiteral("1101700203476");

// Built once per test or per loop case, so codes, counts and the code counter never carry over
// from an earlier case.
struct Unit : test::RegisteredUnit {
    Unit()
    {
        // The emptied lists get back a single PER_POS row coded '2', the position that every fill
        // here uses and that positionName resolves.
        test::emptyCodeLists(dm);
        dm.ExecSql("INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC) VALUES ('PER_POS', '2', 'พยาบาลวิชาชีพ')");
    }
    // Returns the first column of the query's first row as an int, which suits the COUNT(*)
    // checks.
    int count(const QString &sql, const QVariantList &values = {}) { return dm.main().scalar(sql, values).toInt(); }
};

// Fills every field the list has with acceptable values.
void fillValid(StaffListEditor &e, const QString &name)
{
    // Sets all three value fields whichever list is being edited, so one helper serves providers,
    // recorders and the text lists alike.
    e.list().setText(name);
    for (const auto &[field, value] : {std::pair{StaffListEditor::kPosition, QStringLiteral("2")},
                                       std::pair{StaffListEditor::kIdNo, kPassingNumber},
                                       std::pair{StaffListEditor::kTemplate, QStringLiteral("ข้อความ")}})
        e.list().setValue(field, value);
}

// current() is an int index cast to size_t, so this must only be called while a row is selected.
QString currentCode(const StaffListEditor &e) { return e.list().rows()[size_t(e.list().current())].code; }

} // namespace

// Each list: what a save requires (in order), what a new row is written as,
// which record forbids its delete, and how the delete is confirmed.
TEST(StaffLists, EachListChecksSavesAndGuardsItsDeleteAsConfigured)
{
    // One row per list: the expected caption, the ID_TYPE and ID_LOCK values it writes, the
    // refusals met in order, the table and column whose records block a delete, the in-use text,
    // how the delete question names the row, and the lookup that must follow.
    struct Case {
        StaffList list;
        QString caption, type, lock;
        QStringList refusals; // with name, position and number missing, fixed one by one
        QString useTable, useColumn, inUseText;
        bool askByName;
        Lookup shared;
    };
    // Taken from the editor's own constants, so the comparisons hold whatever the texts are.
    const QString name = StaffListEditor::kNameMissing, pos = StaffListEditor::kPositionMissing,
                  idNo = StaffListEditor::kIdNoMissing;
    // Providers and Doctors share this in-use text although they are checked against different
    // tables.
    const QString provider = QStringLiteral("ไม่สามารถลบข้อมูลผู้ให้บริการได้ เนื่องจากมีการนำไปใช้แล้ว");
    const std::vector<Case> cases = {
        {StaffList::Providers, "กำหนดรายชื่อผู้ป้ายสเมียร์", "PER_CODE", "", {name, pos, idNo}, "pap_tran",
         "PERFORM_CODE", provider, false, Lookup::qIDPerform},
        {StaffList::Recorders, "กำหนดรายชื่อผู้บันทึก", "KEYIN", "", {name, idNo}, "pap_tran", "USER_UPDATE",
         "ไม่สามารถลบข้อมูลผู้บันทึกได้ เนื่องจากมีการนำไปใช้แล้ว", false, Lookup::qidkeyin},
        {StaffList::Screeners, "กำหนดรายชื่อ Cytologist", "LAB_CODE", "1", {name, pos, idNo}, "pap_lab", "SCREENER_CODE",
         "ไม่สามารถลบข้อมูล Screener ได้ เนื่องจากมีการนำไปใช้แล้ว", true, Lookup::qidLab},
        {StaffList::Cytologists, "กำหนดรายชื่อ Cytologist", "LAB_CODE", "2", {name, pos, idNo}, "pap_lab", "CYTO_CODE",
         "ไม่สามารถลบข้อมูล Cytologist ได้ เนื่องจากมีการนำไปใช้แล้ว", true, Lookup::qidcyto},
        {StaffList::Pathologists, "กำหนดรายชื่อ Cytologist", "LAB_CODE", "3", {name, pos, idNo}, "pap_lab", "PATHO_CODE",
         "ไม่สามารถลบข้อมูล Pathologist ได้ เนื่องจากมีการนำไปใช้แล้ว", true, Lookup::qidpatho},
        {StaffList::Doctors, "กำหนดรายชื่อแพทย์", "DOC_CODE", "", {name, idNo}, "cpl_mas", "DOCTOR_CODE", provider, false,
         Lookup::qIDDOCtor},
        {StaffList::Impressions, "กำหนดรายการ Impression", "COL_IMP_B", "", {name}, "", "", "", false, Lookup::qidcolimpression},
        {StaffList::Histologies, "กำหนดรายการ Histology", "COL_HIS_B", "", {name}, "", "", "", false, Lookup::qidcolhis},
    };
    // A fresh Unit per case keeps one list's rows and codes out of the next list's counts.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type.toStdString() + c.lock.toStdString());
        Unit u;
        // Bound before the save, so the later find proves the shared lookup refreshes on its own,
        // without a reload.
        LookupModel &shared = u.dm.lookup(c.shared);
        StaffListEditor e(u.dm, c.list);
        EXPECT_EQ(e.list().caption(), QStringLiteral("กำหนดข้อมูล") + c.caption);
        EXPECT_EQ(e.config().caption, c.caption);

        e.list().add();
        QStringList refused;
        // At most three refusals (name, position, number) and then a save that succeeds, hence
        // four tries. Each refusal is cured by setting only the missing field, so `refused`
        // records the order of the checks. For example, Recorders is refused for the name, then
        // the number, then saves, giving two entries.
        for (int step = 0; step < 4; ++step) {
            const auto refusal = e.save();
            if (!refusal)
                break;
            EXPECT_EQ(refusal->title, QStringLiteral("เก็บข้อมูล"));
            refused << refusal->text;
            // A refused save must stay in Insert and write no row of this type.
            EXPECT_EQ(e.list().state(), CodeListEditor::State::Insert);
            EXPECT_EQ(u.count("SELECT COUNT(*) FROM id_setup WHERE ID_TYPE = ?", {c.type}), 0);
            if (refusal->text == name)
                e.list().setText(QStringLiteral("สมใจ รักงาน"));
            else if (refusal->text == pos)
                e.list().setValue(StaffListEditor::kPosition, QStringLiteral("2"));
            else
                e.list().setValue(StaffListEditor::kIdNo, kPassingNumber);
        }
        EXPECT_EQ(refused, c.refusals);
        // ASSERT here because everything below needs a saved row under the cursor.
        ASSERT_EQ(e.list().state(), CodeListEditor::State::Browse);
        const QString code = currentCode(e);
        // COALESCE turns a missing lock into an empty string, so Providers expects
        // "PER_CODE||name" and Screeners "LAB_CODE|1|name".
        EXPECT_EQ(u.dm.main().scalar("SELECT ID_TYPE || '|' || COALESCE(ID_LOCK, '') || '|' || ID_DESC FROM id_setup WHERE ID_CODE = ?",
                                     {code}).toString(),
                  c.type + '|' + c.lock + QStringLiteral("|สมใจ รักงาน"));
        // The shared list follows at once.
        EXPECT_GE(shared.find("ID_CODE", code), 0);

        // Laboratory lists name the row in the question; the other lists show the type and the
        // code.
        EXPECT_EQ(e.deleteQuestion(), c.askByName ? QStringLiteral("ยืนยันการลบข้อมูล สมใจ รักงาน")
                                                  : QStringLiteral("ยืนยันการลบข้อมูล ") + c.type + " : " + code);
        // A record in the using table must make deleteRefusal return the in-use text, and remove
        // must then leave the row in place; the table is cleared afterwards so the plain delete
        // can follow.
        if (!c.useTable.isEmpty()) {
            u.dm.ExecSql(QStringLiteral("INSERT INTO %1 (TR_NO, %2) VALUES ('T1', ?)").arg(c.useTable, c.useColumn), {code});
            EXPECT_EQ(e.deleteRefusal(), (Refusal{QStringLiteral("ลบข้อมูล"), c.inUseText}));
            e.remove();
            EXPECT_EQ(u.count("SELECT COUNT(*) FROM id_setup WHERE ID_CODE = ?", {code}), 1);
            u.dm.ExecSql(QStringLiteral("DELETE FROM %1").arg(c.useTable));
        }
        // With nothing using the code, the delete goes through and the shared lookup drops the row
        // too.
        EXPECT_FALSE(e.deleteRefusal().has_value());
        e.remove();
        EXPECT_EQ(u.count("SELECT COUNT(*) FROM id_setup WHERE ID_CODE = ?", {code}), 0);
        EXPECT_EQ(shared.find("ID_CODE", code), -1);
    }
}

// Only the trimmed length is checked. A wrong check digit still saves, dashes or twelve digits are
// refused with kIdNoMissing, and surrounding spaces are accepted, so two of the four rows are
// written.
TEST(StaffLists, ProviderNumberIsCheckedOnlyForItsLength)
{
    Unit u;
    StaffListEditor e(u.dm, StaffList::Providers);
    struct Case {
        const char *number;
        bool saved;
    };
    for (const Case &c : {Case{"1101700203477", true},      // fails the check digit: only a hint
                          Case{"1-1017-00203-47-6", false}, // typed with dashes
                          Case{"110170020347", false}, Case{" 1101700203476 ", true}}) {
        SCOPED_TRACE(c.number);
        e.list().add();
        fillValid(e, QStringLiteral("ผู้ให้บริการ"));
        e.list().setValue(StaffListEditor::kIdNo, QString::fromUtf8(c.number));
        const auto refusal = e.save();
        EXPECT_EQ(refusal.has_value() ? refusal->text : QString(), c.saved ? QString() : StaffListEditor::kIdNoMissing);
        // Cancel drops a refused row so that the next add starts clean.
        e.list().cancel();
    }
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM id_setup WHERE ID_TYPE = 'PER_CODE'"), 2);
}

TEST(StaffLists, NewRowsTakeTheNextCodeEditsKeepTheirsAndTheCursorFollows)
{
    Unit u;
    StaffListEditor e(u.dm, StaffList::Providers);
    // edit reports false when there is no row to edit.
    EXPECT_FALSE(e.list().edit()); // an empty list has nothing to edit
    for (const char *n : {"ข สอง", "ก หนึ่ง"}) {
        e.list().add();
        fillValid(e, QString::fromUtf8(n));
        ASSERT_FALSE(e.save());
        EXPECT_EQ(e.list().text(), QString::fromUtf8(n)); // the cursor stands on the saved row
    }
    // The second new row takes counter 0002 in the unit-prefixed code.
    EXPECT_TRUE(currentCode(e).startsWith(QStringLiteral("S5063-0002-")));
    EXPECT_EQ(e.positionName(e.list().current()), QStringLiteral("พยาบาลวิชาชีพ"));

    e.list().setCurrent(0);
    const QString kept = currentCode(e);
    ASSERT_TRUE(e.list().edit());
    e.list().setText(QStringLiteral("ข สอง แก้ไข"));
    ASSERT_FALSE(e.save());
    EXPECT_EQ(currentCode(e), kept);
    // pap_init.SET_CODE keeps the last counter used; an edit that keeps its code does not move it.
    EXPECT_EQ(u.dm.main().scalar("SELECT SET_CODE FROM pap_init").toString(), QStringLiteral("0002"));

    // A row being added when the window goes is never written.
    e.list().add();
    fillValid(e, QStringLiteral("ไม่บันทึก"));
    // Cancelling an unsaved add writes nothing, so the count stays at the two saved rows.
    e.list().cancel();
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM id_setup WHERE ID_TYPE = 'PER_CODE'"), 2);
}

// For providers only pap_tran blocks a delete; a via_tran record naming the code does not.
TEST(StaffLists, ProviderSeenOnlyInViaRecordsCanBeDeleted)
{
    Unit u;
    StaffListEditor e(u.dm, StaffList::Providers);
    e.list().add();
    fillValid(e, QStringLiteral("ผู้คัดกรอง"));
    ASSERT_FALSE(e.save());
    u.dm.ExecSql("INSERT INTO via_tran (TR_NO, PERFORM_CODE) VALUES ('V1', ?)", {currentCode(e)});
    EXPECT_FALSE(e.deleteRefusal());
    e.remove();
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM id_setup WHERE ID_TYPE = 'PER_CODE'"), 0);
}

// All three laboratory roles read the same LAB_CODE rows and are told apart by ID_LOCK, so each
// editor shows only the rows of its lock value.
TEST(StaffLists, LaboratoryModesShareOneListAndShowOnlyTheirRole)
{
    Unit u;
    u.dm.ExecSql("INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC, ID_LOCK) VALUES "
                 "('LAB_CODE', 'L1', 'ผู้อ่าน', '1'), ('LAB_CODE', 'L3', 'พยาธิแพทย์', '3')");
    StaffListEditor patho(u.dm, StaffList::Pathologists);
    ASSERT_EQ(patho.list().rows().size(), 1u);
    EXPECT_EQ(patho.list().rows()[0].code, QStringLiteral("L3"));
    StaffListEditor cyto(u.dm, StaffList::Cytologists);
    EXPECT_TRUE(cyto.list().rows().empty());
}

// For text lists a typed code is kept as typed. It is refused with kCodeInUse only when it repeats
// within the same ID_TYPE. A code used by another type is allowed, and an emptied code is
// generated anew.
TEST(StaffLists, TypedTextCodesAreKeptAndMayNotRepeat)
{
    Unit u;
    u.dm.ExecSql("INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC) VALUES ('COL_HIS_B', 'H1', 'CIN 1'), ('COL_IMP_B', 'I1', 'Normal')");
    StaffListEditor e(u.dm, StaffList::Histologies);
    const auto textRow = [&](const char *code) {
        return u.dm.main().scalar("SELECT ID_DESC || '|' || COALESCE(TEMPLATE, '') FROM id_setup WHERE ID_TYPE = 'COL_HIS_B' AND ID_CODE = ?",
                                  {QString::fromUtf8(code)}).toString();
    };

    e.list().add();
    fillValid(e, QStringLiteral("CIN 2"));
    e.list().setValue(StaffListEditor::kCode, QStringLiteral("H1"));
    // The refused save stays in Insert and leaves the existing H1 row untouched.
    EXPECT_EQ(e.save(), (Refusal{QStringLiteral("เก็บข้อมูล"), StaffListEditor::kCodeInUse}));
    EXPECT_EQ(e.list().state(), CodeListEditor::State::Insert);
    EXPECT_EQ(textRow("H1"), QStringLiteral("CIN 1|"));

    e.list().setValue(StaffListEditor::kCode, QStringLiteral("I1")); // used by another list only
    ASSERT_FALSE(e.save());
    // The template is stored next to the description, and a typed code skips the counter.
    EXPECT_EQ(textRow("I1"), QStringLiteral("CIN 2|ข้อความ"));

    // Editing a row and keeping its own code is no repeat; an emptied code is made anew.
    e.list().setCurrent(0);
    ASSERT_EQ(currentCode(e), QStringLiteral("H1"));
    ASSERT_TRUE(e.list().edit());
    e.list().setValue(StaffListEditor::kTemplate, QStringLiteral("ผลชิ้นเนื้อ\nบรรทัดสอง"));
    ASSERT_FALSE(e.save());
    // The multi-line template is stored with its line break kept.
    EXPECT_EQ(textRow("H1"), QStringLiteral("CIN 1|ผลชิ้นเนื้อ\nบรรทัดสอง"));
    ASSERT_TRUE(e.list().edit());
    e.list().setValue(StaffListEditor::kCode, QString());
    ASSERT_FALSE(e.save());
    // The generated code has the same unit-prefixed counter form as the staff lists; it is the
    // first counter taken in this fresh unit.
    EXPECT_TRUE(currentCode(e).startsWith(QStringLiteral("S5063-0001-")));
}
