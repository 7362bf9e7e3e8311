/*
 * Tests the lookup lists served by Tdm. Every Lookup id has a definition and a model that reads on
 * a new database. The tests cover how lists filter, order and join position names, how facility
 * names gain their province, and how age bands follow the report year. They also check which lists
 * are reloaded after a code table changes. Folder gives each test a fresh data folder with its
 * code lists emptied, plus helpers that insert id_setup and id_pap rows through Tdm::ExecSql.
 */
#include "core/app/datamod.h"
#include "core/app/firstrun.h"

#include "support/testdata.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace tavek;

namespace {

struct Folder {
    test::TempDataFolder folder;
    // Declared after folder, so the folder exists before Tdm is built from its path.
    Tdm dm{folder.path()};
    // Emptied so that each test sees only the rows it inserts itself.
    Folder() { test::emptyCodeLists(dm); }
    void setupRow(const QString &type, const QString &code, const QString &desc, const QString &parent = {},
                  const QString &lock = {})
    {
        // Values bind by position in the order of the column list; the optional parent and lock go
        // through db::textOrNull.
        dm.ExecSql(QStringLiteral("INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC, ID_PARENT, ID_LOCK) VALUES (?, ?, ?, ?, ?)"),
                   {type, code, desc, db::textOrNull(parent), db::textOrNull(lock)});
    }
    void papRow(const QString &type, const QString &code, const QString &desc, const QString &criteria = {})
    {
        dm.ExecSql(QStringLiteral("INSERT INTO id_pap (ID_TYPE, ID_CODE, ID_DESC, ID_CRITERIA) VALUES (?, ?, ?, ?)"),
                   {type, code, desc, db::textOrNull(criteria)});
    }
};

// Reads one named column from every row of a model as text, in row order, so that a list's
// contents and order can be compared in one EXPECT_EQ.
QStringList column(const LookupModel &m, const QString &name)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.value(r, name).toString();
    return out;
}

} // namespace

TEST(Lookups, EveryListHasItsDefinitionAndReadsOnANewDatabase)
{
    Folder f;
    QSet<QString> names;
    // Each definition's id must equal its index, so Lookup(i) and lookupDefinition agree; the set
    // of names catches any name used twice.
    ASSERT_EQ(int(lookupDefinitions().size()), kLookupCount);
    for (int i = 0; i < kLookupCount; ++i) {
        const LookupDefinition &d = lookupDefinition(Lookup(i));
        EXPECT_EQ(int(d.id), i);
        names.insert(QString::fromLatin1(d.name));
        LookupModel &m = f.dm.lookup(Lookup(i));
        EXPECT_GE(m.columnCount(), 4) << d.name;
    }
    EXPECT_EQ(names.size(), kLookupCount);
    // The area list still has 8199 rows after emptyCodeLists.
    EXPECT_EQ(f.dm.lookup(Lookup::qIdArea).rowCount(), 8199);
}

TEST(Lookups, FiltersOrdersAndPositionText)
{
    Folder f;
    f.setupRow("PER_POS", "P1", "พยาบาลวิชาชีพ");
    f.setupRow("PER_POS", "P2", "นักเทคนิคการแพทย์");
    // Locks "1", "2" and "3" split the staff rows among the lab, cyto and patho lists; L4 has no
    // position parent.
    f.setupRow("LAB_CODE", "L3", "สมศรี", "P2", "1");
    f.setupRow("LAB_CODE", "L1", "กมลา", "P1", "1");
    f.setupRow("LAB_CODE", "L2", "ขวัญใจ", "P2", "2");
    f.setupRow("LAB_CODE", "L4", "จันทร์", "", "3");
    f.setupRow("TREAT_FU", "T1", "จี้เย็น", "1");
    f.setupRow("TREAT_FU", "T2", "ตัดปากมดลูก", "2");
    f.setupRow("ICDV", "02", "VIA ปกติ");
    f.setupRow("ICD", "01", "มะเร็งปากมดลูก");
    f.papRow("RECOM", "B", "ตรวจซ้ำ 1 ปี", "1");
    f.papRow("RECOM", "A", "ตรวจซ้ำ 3 ปี", "1");
    f.papRow("RECOM", "C", "ส่งต่อ", "2");

    const LookupModel &lab = f.dm.lookup(Lookup::qidLab);
    // pos_desc comes from the PER_POS row named by ID_PARENT: L1 has P1 and L3 has P2, in the same
    // name order.
    EXPECT_EQ(column(lab, "ID_CODE"), (QStringList{"L1", "L3"})); // lock "1" only, by name
    EXPECT_EQ(column(lab, "pos_desc"), (QStringList{"พยาบาลวิชาชีพ", "นักเทคนิคการแพทย์"}));
    // The cyto list holds the lock "2" row, and the patho row, which has no parent, gets an empty
    // pos_desc.
    EXPECT_EQ(column(f.dm.lookup(Lookup::qidcyto), "ID_CODE"), QStringList{"L2"});
    EXPECT_EQ(column(f.dm.lookup(Lookup::qidpatho), "pos_desc"), QStringList{""});
    // TREAT_FU is split by its parent value: "1" goes to the follow-up list and "2" to the second
    // treatment list.
    EXPECT_EQ(column(f.dm.lookup(Lookup::qidtreat_fu), "ID_CODE"), QStringList{"T1"});
    EXPECT_EQ(column(f.dm.lookup(Lookup::qidtreat2), "ID_CODE"), QStringList{"T2"});
    EXPECT_EQ(f.dm.lookup(Lookup::qidfu).rowCount(), 2);
    // The combined list merges ICD and ICDV rows, ordered by code.
    EXPECT_EQ(column(f.dm.lookup(Lookup::qidicdall), "ID_CODE"), (QStringList{"01", "02"}));
    // C, with criteria "2", comes before A and B, which have "1". A comes before B even though B's
    // description sorts first.
    EXPECT_EQ(column(f.dm.lookup(Lookup::qidrecom), "ID_CODE"), (QStringList{"C", "A", "B"}));
    EXPECT_EQ(f.dm.lookup(Lookup::qidrecom).descOf("A"), QStringLiteral("ตรวจซ้ำ 3 ปี"));
    // An unknown code gives an empty string.
    EXPECT_EQ(f.dm.lookup(Lookup::qidrecom).descOf("Z"), QString());
}

TEST(Lookups, FacilityNamesCarryTheirProvince)
{
    Folder f;
    f.dm.ExecSql(QStringLiteral("INSERT INTO id_hospital_local (CODE, NAME, TITLE, AREA) VALUES"
                                " ('X1', 'ข', 'รพ.สต.', '500101'), ('X2', 'ก', 'รพ.', NULL)"));
    f.dm.ExecSql(QStringLiteral("INSERT INTO id_hospital (CODE, NAME, ORG_PERFORM) VALUES ('X1', 'ข', 'Y'), ('X2', 'ก', 'N')"));
    const LookupModel &local = f.dm.lookup(Lookup::qIdhoslocal);
    // Ordered by name, so X2 (ก) comes before X1 (ข).
    EXPECT_EQ(column(local, "CODE"), (QStringList{"X2", "X1"}));
    // name_cw is TITLE, a space and NAME, with the province added only when AREA is set. X2's NULL
    // area gets no suffix and a null area_cw.
    EXPECT_EQ(column(local, "name_cw"), (QStringList{"รพ. ก", "รพ.สต. ข จ.เชียงใหม่"}));
    EXPECT_TRUE(local.value(0, "area_cw").isNull());
    // Only the facility with ORG_PERFORM 'Y' is listed.
    EXPECT_EQ(column(f.dm.lookup(Lookup::qIdPerformlocal), "CODE"), QStringList{"X1"});
}

TEST(Lookups, AgeBandsFollowTheReportYear)
{
    Folder f;
    f.dm.ExecSql(QStringLiteral("INSERT INTO pap_age (TR_TYPE, FROM_AGE, TO_AGE) VALUES ('PAP', 35, 35), ('VIA', 30, 30), ('PAP', 30, 30)"));
    f.dm.setReportYear(2553);
    const LookupModel &pap = f.dm.lookup(Lookup::qage);
    // cal_year is the report year minus the age, ordered by age: 2553 − 30 = 2523 and 2553 − 35 =
    // 2518. The VIA row is left out.
    EXPECT_EQ(column(pap, "cal_year"), (QStringList{"2523", "2518"}));
    f.dm.setReportYear(2554);
    // The same model object follows setReportYear without a call to reloadLookups: 2554 − 30 =
    // 2524.
    EXPECT_EQ(column(pap, "cal_year"), (QStringList{"2524", "2519"}));
    EXPECT_EQ(column(f.dm.lookup(Lookup::qagevia), "cal_year"), QStringList{"2524"});
}

TEST(Lookups, AChangeOfAListReloadsOnlyTheListsShowingIt)
{
    Folder f;
    // References are taken before the changes, so the checks below see the same model objects
    // being reloaded in place.
    LookupModel &patent = f.dm.lookup(Lookup::qidpatent);
    LookupModel &titles = f.dm.lookup(Lookup::qIdTitle);
    f.setupRow("PATENT", "01", "บัตรทอง");
    f.setupRow("TITLE", "01", "นาง");
    EXPECT_EQ(patent.rowCount(), 0); // read once, kept for the run
    // Only lists that read PATENT rows from id_setup reload; the title list keeps its stale zero
    // rows.
    f.dm.reloadLookupsOf(CodeTable::Setup, "PATENT");
    EXPECT_EQ(patent.rowCount(), 1);
    EXPECT_EQ(titles.rowCount(), 0);
    f.dm.reloadLookupsOf(CodeTable::Pap, "TITLE"); // the other table: not this list
    EXPECT_EQ(titles.rowCount(), 0);
    // A full reload reaches every list.
    f.dm.reloadLookups();
    EXPECT_EQ(titles.rowCount(), 1);
}

TEST(Lookups, RenamingAPositionReloadsEveryListShowingItsName)
{
    Folder f;
    f.setupRow("PER_POS", "P1", "พยาบาลวิชาชีพ");
    f.setupRow("PER_CODE", "S1", "สมศรี", "P1");
    f.setupRow("LAB_CODE", "L1", "กมลา", "P1", "1");
    f.setupRow("DOC_CODE", "D1", "สมชาย", "P1");
    // The three staff lists that join a position name through ID_PARENT.
    const Lookup staffLists[] = {Lookup::qIDPerform, Lookup::qidLab, Lookup::qIDDOCtor};
    for (Lookup id : staffLists)
        ASSERT_EQ(column(f.dm.lookup(id), "pos_desc"), QStringList{"พยาบาลวิชาชีพ"}) << lookupDefinition(id).name;
    LookupModel &titles = f.dm.lookup(Lookup::qIdTitle);

    f.dm.ExecSql(QStringLiteral("UPDATE id_setup SET ID_DESC = 'พยาบาลเทคนิค' WHERE ID_TYPE = 'PER_POS'"));
    f.setupRow("TITLE", "01", "นาง");
    // Reloading for PER_POS refreshes the position list itself and every list that joins its
    // names, but not the title list, whose new row stays unseen.
    f.dm.reloadLookupsOf(CodeTable::Setup, "PER_POS");
    EXPECT_EQ(column(f.dm.lookup(Lookup::qidPerPos), "ID_DESC"), QStringList{"พยาบาลเทคนิค"});
    for (Lookup id : staffLists)
        EXPECT_EQ(column(f.dm.lookup(id), "pos_desc"), QStringList{"พยาบาลเทคนิค"}) << lookupDefinition(id).name;
    EXPECT_EQ(titles.rowCount(), 0); // a list without positions is left alone
    // The medical lists' table has no positions.
    f.dm.ExecSql(QStringLiteral("UPDATE id_setup SET ID_DESC = 'x' WHERE ID_TYPE = 'PER_POS'"));
    f.dm.reloadLookupsOf(CodeTable::Pap, "PER_POS");
    // The name still shows the previous change, because the Pap reload did not touch the lists
    // built on id_setup.
    EXPECT_EQ(column(f.dm.lookup(Lookup::qidLab), "pos_desc"), QStringList{"พยาบาลเทคนิค"});
}
