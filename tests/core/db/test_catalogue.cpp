#include "core/db/catalogue.h"
#include "core/db/database.h"
#include "core/db/schema.h"

#include "support/coredata.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::db;

TEST(Catalogue, RecordTablesHaveTheirKnownColumnCounts)
{
    // These are 22 tables with their column counts. The size check below makes the catalogue hold
    // exactly these tables, so a table added to the catalogue must also be added here.
    const std::pair<const char *, size_t> expected[] = {
        {"pap_tran", 90}, {"pap_tr", 12},      {"pap2_tran", 32}, {"pap_lab", 59},  {"pap_lab_sub", 7},
        {"pap_activity", 47}, {"refer_tran", 28}, {"pop_tran", 34}, {"via_tran", 122}, {"via_tr", 6},
        {"cpl_mas", 90},  {"cpl_tran", 10},   {"pap_init", 22},  {"id_hospital", 17}, {"pap_age", 30},
        {"export_tran", 20}, {"id_area", 6},  {"id_setup", 8},   {"id_pap", 6},    {"target_tran", 5},
        {"via_coverage", 4}, {"id_hospital_local", 4}};
    EXPECT_EQ(tables().size(), std::size(expected));
    for (const auto &[name, count] : expected) {
        const Table *t = findTable(QString::fromLatin1(name));
        // ASSERT stops this test at the first name the catalogue lacks, so `t` is never
        // dereferenced as null.
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->columns.size(), count) << name;
    }
}

TEST(Catalogue, MaxLengthComesFromTheTextWidth)
{
    // The table and column names match whatever their case, as `PAP_TRAN` and `first_name` show.
    // The same column name can have a different width in another table, here 40 in `pap_tran` and
    // 100 in `pap2_tran`.
    EXPECT_EQ(maxLength(u"pap_tran", u"TR_NO"), 30);
    EXPECT_EQ(maxLength(u"PAP_TRAN", u"first_name"), 40);
    EXPECT_EQ(maxLength(u"pap2_tran", u"FIRST_NAME"), 100);
    // A column without a text width gives 0, whether it is memo, date or unknown.
    EXPECT_EQ(maxLength(u"pap_tran", u"CLINICAL_DX"), 0); // memo
    EXPECT_EQ(maxLength(u"pap_tran", u"OBTAIN_DATE"), 0);
    // Widths are also known for the view `v_all_pt`, not only for record tables.
    EXPECT_EQ(maxLength(u"v_all_pt", u"ID_NO"), 21);
    EXPECT_EQ(maxLength(u"pap_tran", u"NO_SUCH_COLUMN"), 0);
}

TEST(Schema, CreatedTablesMatchTheCatalogueExactly)
{
    test::CoreDataFolder folder;
    Database main(folder.papDb(), Database::Mode::OpenExisting);
    Database pop(folder.popDb(), Database::Mode::OpenExisting);
    for (const Table &t : tables()) {
        for (Database *db : {&main, &pop}) {
            // A table not marked `MainAndPopulation` must be absent from the population file. Any
            // other table is checked in both files.
            if (db == &pop && t.file != DbFile::MainAndPopulation) {
                EXPECT_FALSE(pop.hasTable(QString::fromLatin1(t.name))) << t.name;
                continue;
            }
            // Ordering by cid gives declaration order, so each column must sit at its catalogue
            // position with the type text that `sqlType` gives.
            QSqlQuery q = db->exec(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"),
                                   {QString::fromLatin1(t.name)});
            size_t i = 0;
            while (q.next()) {
                // This guards the index into `t.columns` when the file has more columns than the
                // catalogue. The count check after the loop catches a file with fewer columns.
                ASSERT_LT(i, t.columns.size()) << t.name;
                EXPECT_EQ(q.value(0).toString(), QString::fromLatin1(t.columns[i].name)) << t.name;
                EXPECT_EQ(q.value(1).toString(), sqlType(t.columns[i].type)) << t.name << "." << t.columns[i].name;
                ++i;
            }
            EXPECT_EQ(i, t.columns.size()) << t.name;
        }
    }
}

TEST(Schema, CodesAndNumbersStoredAsTextKeepLeadingZeros)
{
    test::CoreDataFolder folder;
    Database db(folder.papDb(), Database::Mode::OpenExisting);
    // Every value is bound as text. The reads below show that text columns keep leading zeros
    // while `AGE` is stored as a real.
    db.exec(QStringLiteral("INSERT INTO pap_tran (TR_NO, ID_NO, MOO_NO, OBTAIN_DATE, AGE) VALUES (?, ?, ?, ?, ?)"),
            {QStringLiteral("0012"), QStringLiteral("0012345678901"), QStringLiteral("05"),
             QStringLiteral("2010-01-05 00:00:00"), QStringLiteral("42")});
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT TR_NO, typeof(TR_NO), ID_NO, MOO_NO, typeof(OBTAIN_DATE), typeof(AGE) FROM pap_tran"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("0012"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("text"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("0012345678901"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("05"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("text"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("real"));
}

TEST(Schema, NamedAndLinkIndexesExist)
{
    test::CoreDataFolder folder;
    Database db(folder.papDb(), Database::Mode::OpenExisting);
    auto indexedColumn = [&db](const QString &index) {
        return db.scalar(QStringLiteral("SELECT name FROM pragma_index_info(?)"), {index}).toString();
    };
    EXPECT_EQ(indexedColumn(QStringLiteral("idx_pap_lab_perform")), QStringLiteral("HOSPITAL_PERFORM_CODE"));
    EXPECT_EQ(indexedColumn(QStringLiteral("idx_pap_lab_sub_select")), QStringLiteral("SELECT_FLAG"));
    EXPECT_EQ(indexedColumn(QStringLiteral("idx_pap_tr")), QStringLiteral("TR_NO"));
    // The export list's unsent rows in its order.
    const auto indexedColumns = [&db](const QString &index) {
        // Ordering by seqno lists the key columns in index order, joined with commas.
        return db.scalar(QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_index_info(?) ORDER BY seqno)"),
                         {index})
            .toString();
    };
    EXPECT_EQ(indexedColumns(QStringLiteral("idx_pap_tran_unsent")), QStringLiteral("EXPORT_DATE,TR_NO"));
    EXPECT_EQ(indexedColumns(QStringLiteral("idx_pap_lab_unsent")), QStringLiteral("EXPORT_DATE,CREATE_DATE,TR_NO"));
    // every link column of a record table is indexed, by a named or a plain index
    // of its own (once; indexes of several columns that hold it are not counted)
    for (const char *link : {"TR_NO", "TRAN_NO", "POP_NO", "ID_NO"}) {
        for (const Table &t : tables()) {
            // `pap_init` is exempt, and tables without this link column are skipped.
            if (QLatin1StringView(t.name) == "pap_init" || !t.column(QString::fromLatin1(link)))
                continue;
            // This counts only indexes whose single column is the link column, so a missing index
            // gives 0 and a duplicate gives 2. Either one fails the check.
            const int n = db.scalar(QStringLiteral("SELECT count(*) FROM pragma_index_list(?) l "
                                                   "JOIN pragma_index_info(l.name) i WHERE i.name = ? "
                                                   "AND (SELECT count(*) FROM pragma_index_info(l.name)) = 1"),
                                    {QString::fromLatin1(t.name), QString::fromLatin1(link)})
                              .toInt();
            EXPECT_EQ(n, 1) << t.name << "." << link;
        }
    }
    Database pop(folder.popDb(), Database::Mode::OpenExisting);
    // Its two link columns, the four look-up indexes of the population lists, the recall list's walking order,
    // the programme coverage's order and the birth years of the coverage tables.
    EXPECT_EQ(pop.scalar(QStringLiteral("SELECT count(*) FROM pragma_index_list('pop_tran')")).toInt(), 9);
}

// The two `pap_tran` rows and the `via_tran` row share one ID and become one row that carries the
// birth year from `via_tran`. The row without an ID still appears, with an empty ID. Missing
// values read as empty text.
TEST(Schema, AllPatientsViewHasOneRowPerWoman)
{
    test::CoreDataFolder folder;
    Database db(folder.papDb(), Database::Mode::OpenExisting);
    const QString a = QStringLiteral("3100100123456");
    db.exec(QStringLiteral("INSERT INTO pap_tran (TR_NO, ID_NO, FIRST_NAME, LAST_NAME) VALUES ('1', ?, 'สมศรี', 'ดีใจ')"), {a});
    db.exec(QStringLiteral("INSERT INTO pap_tran (TR_NO, ID_NO, FIRST_NAME, LAST_NAME) VALUES ('2', ?, 'สมศรี', 'ดีใจ')"), {a});
    db.exec(QStringLiteral("INSERT INTO via_tran (TR_NO, ID_NO, FIRST_NAME, BIRTH_YEAR) VALUES ('3', ?, 'สมศรี', '2510')"), {a});
    db.exec(QStringLiteral("INSERT INTO cpl_mas (TR_NO, FIRST_NAME, LAST_NAME) VALUES ('4', 'มาลี', 'ไม่มีเลข')"));
    db.exec(QStringLiteral("INSERT INTO refer_tran (TR_NO, ID_NO, FIRST_NAME) VALUES ('5', '1100100000015', 'กานดา')"));
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID_NO, FIRST_NAME, BIRTH_YEAR FROM v_all_pt ORDER BY FIRST_NAME"));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1100100000015|กานดา|"), QStringLiteral("|มาลี|"),
                                 a + QStringLiteral("|สมศรี|2510")}));
    // The view exposes nine columns, although only three are selected above.
    EXPECT_EQ(db.columnNames(QStringLiteral("v_all_pt")).size(), 9);
}
