/*
 * Tests the population code of the application: reading Access tables, copying rows into the
 * provincial register, searching the register, and the name and person queries. Upgrade adds only
 * new numbered women in committed batches and stamps the main database after a complete walk,
 * while import replaces the whole register or leaves it as it was. ListSource feeds in-memory rows
 * to both copy functions and can throw at a chosen row. Folder gives each test a fresh data folder
 * with its main and provincial databases. ids drains the lookup's lazily filled model, so searches
 * are compared over every row.
 */
#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/db/mdbreader.h"
#include "core/population/personqueries.h"
#include "core/population/poplookup.h"
#include "core/population/popupgrade.h"

#include "support/testdata.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace tavek;

namespace {

// Fixed so ages and stamp texts do not depend on the clock; for example a birth year of 2518 gives
// 2553 - 2518 = 35.
const QDate kToday(2010, 3, 5); // BE 2553

// Rows built in the test, read like a table of an Access file.
class ListSource final : public db::RowSource {
public:
    std::vector<QHash<QString, QString>> rows;
    // Compared with the row index after it is advanced; -1 never matches because the index is
    // already 0 on the first check.
    qint64 failAt = -1; // the row whose reading fails
    qint64 count() const override { return qint64(rows.size()); }
    bool next() override
    {
        // Advancing before the checks moves the first call from -1 to row 0. With failAt = 7, the
        // call that would reach the eighth row throws instead of returning.
        ++m_row;
        if (m_row == failAt)
            throw Error(QStringLiteral("อ่านแถวไม่ได้"));
        return m_row < qint64(rows.size());
    }
    // Reads the current row, so it is only meaningful after next returned true. A key missing from
    // that row yields an empty string.
    QString value(const QString &column) const override { return rows[size_t(m_row)].value(column); }
    // Judged by the first row only, so one row lacking a column still passes. An empty source
    // reports every column as present.
    bool hasColumn(const QString &column) const override { return rows.empty() || rows.front().contains(column); }

private:
    qint64 m_row = -1;
};

// Builds a row with the columns the copy code reads. POP_NO is derived from the number, so
// "3500100012345" gives "P-3500100012345".
QHash<QString, QString> woman(const QString &id, const QString &first, const QString &last = QStringLiteral("ใจดี"),
                              const QString &birthYear = QStringLiteral("2518"), const QString &area = QStringLiteral("500101"))
{
    return {{"ID_NO", id}, {"FIRST_NAME", first}, {"LAST_NAME", last}, {"BIRTH_YEAR", birthYear}, {"LAW_AREA_CODE", area},
            {"POP_NO", "P-" + id}, {"PATENT_CODE", "01"}};
}

// Each test owns one, so the temporary folder and both databases are discarded when it goes out of
// scope.
struct Folder {
    test::TempDataFolder folder;
    Tdm dm{folder.path()};
    int popCount() { return dm.pop().scalar("SELECT COUNT(*) FROM pop_tran").toInt(); }
    // A register that was never stamped reads as an empty QString, which the stop and failure
    // cases compare against.
    QString mark() { return dm.main().scalar("SELECT UPGRADE_POP FROM pap_init").toString(); }
    // Writes straight into pop_tran of either database, bypassing the copy code. The fixed title
    // is the prefix the full_name checks expect.
    void addPop(db::Database &db, const QHash<QString, QString> &w, const QString &dead = {})
    {
        db.exec("INSERT INTO pop_tran (ID_NO, FIRST_NAME, LAST_NAME, BIRTH_YEAR, LAW_AREA_CODE, DEAD_FLAG, TITLE_NAME) "
                "VALUES (?, ?, ?, ?, ?, ?, 'นาง')",
                {w["ID_NO"], w["FIRST_NAME"], w["LAST_NAME"], w["BIRTH_YEAR"], w["LAW_AREA_CODE"], db::textOrNull(dead)});
    }
};

// The model fetches in portions, so it is drained until canFetchMore is false. Otherwise rows past
// the first portion would be missing from the comparison.
QStringList ids(PopulationLookup &lookup)
{
    QStringList out;
    PopulationListModel *m = lookup.model();
    while (m->canFetchMore())
        m->fetchMore();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->text(r, "ID_NO");
    return out;
}

} // namespace

// Table names match in any case, and a column the table lacks reads as an empty string. Date-times
// come out as "yyyy-MM-dd hh:mm:ss", and long text keeps its CRLF.
TEST(AccessFile, ReadsRowsByColumnNameWithTextAndDates)
{
    const QString file = QStringLiteral(TAVEK_TEST_DATA "/DateTestDatabase.mdb");
    EXPECT_EQ(db::MdbTable::tables(file), QStringList{"DateTest"});
    db::MdbTable table(file, QStringLiteral("datetest")); // any case
    EXPECT_EQ(table.columns(), (QStringList{"IDCol", "DateTimeCol", "DateCol", "TimeCol", "LongTextCol", "ShortTextCol"}));
    EXPECT_EQ(table.count(), 6);
    QStringList ids, shortTexts;
    QString newline;
    while (table.next()) {
        ids << table.value("idcol");
        shortTexts << table.value("ShortTextCol");
        EXPECT_EQ(table.value("NO_SUCH_COLUMN"), QString());
        if (table.value("IDCol") == "1")
            EXPECT_EQ(table.value("DateTimeCol"), QStringLiteral("2021-12-02 00:00:00"));
        if (table.value("IDCol") == "6")
            newline = table.value("LongTextCol");
    }
    EXPECT_EQ(ids, (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(shortTexts.front(), QStringLiteral("Hello"));
    EXPECT_EQ(newline, QStringLiteral("New line\r\nin field"));

    // Three cases must fail to open: a 4096-byte file of 'x' that is no Access file, the real file
    // without a pop_tran table, and a path that does not exist. Each Error must name its path.
    QTemporaryDir dir;
    const QString letter = dir.filePath("letter.mdb");
    QFile f(letter);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    for (const auto &[path, table] : {std::pair{letter, QStringLiteral("pop_tran")}, std::pair{file, QStringLiteral("pop_tran")},
                                      std::pair{dir.filePath("none.mdb"), QStringLiteral("pop_tran")}}) {
        try {
            db::MdbTable t(path, table);
            ADD_FAILURE() << "opened " << path.toStdString();
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
    }
}

// alreadyThere = 2 counts the number already in the register and the second appearance of a number
// within the source. The row without a number counts in withoutIdNo, which leaves copied = 1.
TEST(ProvincialUpgrade, AddsOnlyNewNumberedWomenAndStampsACompleteWalk)
{
    Folder f;
    f.addPop(f.dm.pop(), woman("1101700203476", "เดิม"));
    ListSource source;
    source.rows = {woman("1101700203476", "ชื่อใหม่"), woman("", "ไม่มีเลข"), woman("3500100012345", "สมศรี"),
                   woman("3500100012345", "ซ้ำในแฟ้ม")};
    // The removed key reads as an empty string, and the check below expects NULL in its place.
    source.rows[2].remove("PATENT_CODE"); // an older file without the column
    const PopCopyReport report = upgradePopulation(source, f.dm.pop(), f.dm.main(), kToday, {}, 2);
    EXPECT_TRUE(report.complete());
    EXPECT_EQ(report.copied, 1);
    EXPECT_EQ(report.withoutIdNo, 1);
    EXPECT_EQ(report.alreadyThere, 2);
    EXPECT_EQ(f.popCount(), 2);
    EXPECT_EQ(f.dm.pop().scalar("SELECT FIRST_NAME FROM pop_tran WHERE ID_NO = '1101700203476'").toString(), QStringLiteral("เดิม"));
    EXPECT_TRUE(f.dm.pop().scalar("SELECT PATENT_CODE FROM pop_tran WHERE ID_NO = '3500100012345'").isNull());
    EXPECT_EQ(f.mark(), QStringLiteral("Upgrade POP เมื่อ 05 มี.ค. 2553"));
    // Every row written carries the key of its names (a wrong one would stay).
    EXPECT_EQ(f.dm.pop().scalar("SELECT count(*) FROM pop_tran WHERE NAME_SORT IS NOT "
                                "thai_sort_key(IFNULL(FIRST_NAME, ''), IFNULL(LAST_NAME, ''))").toInt(), 0);

    // Nothing new is copied on the second walk, but being complete, it still rewrites the stamp
    // with the day passed in.
    ListSource again;
    again.rows = source.rows;
    const PopCopyReport second = upgradePopulation(again, f.dm.pop(), f.dm.main(), kToday.addDays(1));
    EXPECT_EQ(second.copied, 0);
    EXPECT_EQ(f.mark(), QStringLiteral("Upgrade POP เมื่อ 06 มี.ค. 2553"));
}

TEST(ProvincialUpgrade, AStopOrAFailureKeepsFinishedRowsAndStampsNothing)
{
    {
        Folder f;
        ListSource source;
        for (int i = 0; i < 10; ++i)
            source.rows.push_back(woman(QStringLiteral("35001000123%1").arg(i, 2, 10, QChar(u'0')), "ก"));
        // The callback returns false once done reaches 3, which stops the walk. The three rows
        // written before that stay even with a batch size of 100.
        const PopCopyReport stopped =
            upgradePopulation(source, f.dm.pop(), f.dm.main(), kToday, [](qint64 done, qint64) { return done < 3; }, 100);
        EXPECT_TRUE(stopped.stopped);
        EXPECT_EQ(stopped.copied, 3);
        EXPECT_EQ(f.popCount(), 3);
        EXPECT_EQ(f.mark(), QString());
    }
    {
        Folder f;
        ListSource source;
        for (int i = 0; i < 10; ++i)
            source.rows.push_back(woman(QStringLiteral("35001000123%1").arg(i, 2, 10, QChar(u'0')), "ก"));
        // The throw comes on the eighth next. With batches of three, rows 0-5 are committed in two
        // batches, and row 6 is lost with the unfinished third batch, which leaves 6 rows.
        source.failAt = 7;
        const PopCopyReport failed = upgradePopulation(source, f.dm.pop(), f.dm.main(), kToday, {}, 3);
        EXPECT_FALSE(failed.complete());
        EXPECT_EQ(failed.copied, 6); // two finished batches of three; the third undone
        EXPECT_EQ(f.popCount(), 6);
        EXPECT_EQ(f.mark(), QString());
    }
}

TEST(ProvincialRegister, ALoadReplacesEveryRowOrNothing)
{
    Folder f;
    f.addPop(f.dm.pop(), woman("1101700203476", "เก่า"));
    ListSource source;
    source.rows = {woman("3500100012345", "สมศรี"), woman("3500100012346", "สมใจ")};
    source.rows[0]["BIRTH_DATE"] = "1900-01-00 00:00:00"; // a date the file could not hold
    // Stopped after the first row, the import leaves the old register whole. The earlier row
    // "เก่า" is still the only one.
    const PopCopyReport stopped = importPopulation(source, f.dm.pop(), [](qint64 done, qint64) { return done < 1; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(f.dm.pop().scalar("SELECT group_concat(FIRST_NAME) FROM pop_tran").toString(), QStringLiteral("เก่า"));

    ListSource full;
    full.rows = source.rows;
    // A complete import removes the row that was there before and keeps only the two source rows.
    // The impossible BIRTH_DATE of the first row is stored as NULL.
    const PopCopyReport done = importPopulation(full, f.dm.pop());
    EXPECT_TRUE(done.complete());
    EXPECT_EQ(f.dm.pop().scalar("SELECT group_concat(FIRST_NAME, ',') FROM (SELECT FIRST_NAME FROM pop_tran ORDER BY ID_NO)").toString(),
              QStringLiteral("สมศรี,สมใจ"));
    EXPECT_TRUE(f.dm.pop().scalar("SELECT BIRTH_DATE FROM pop_tran WHERE ID_NO = '3500100012345'").isNull());
    // Every row written carries the key of its names (a wrong one would stay).
    EXPECT_EQ(f.dm.pop().scalar("SELECT count(*) FROM pop_tran WHERE NAME_SORT IS NOT "
                                "thai_sort_key(IFNULL(FIRST_NAME, ''), IFNULL(LAST_NAME, ''))").toInt(), 0);

    // A table without the register's columns, or an empty one, replaces nothing.
    ListSource other, empty;
    // This source lacks the register's columns, so hasColumn refuses it. The empty source has no
    // rows. Both must report an error and keep the two rows already there.
    other.rows = {{{"CID", "3500100099999"}, {"NAME", "x"}}};
    for (ListSource *bad : {&other, &empty}) {
        const PopCopyReport refused = importPopulation(*bad, f.dm.pop());
        EXPECT_FALSE(refused.complete());
        EXPECT_FALSE(refused.error.isEmpty());
        EXPECT_EQ(f.popCount(), 2);
    }
}

// The values as stored, column by column, whichever way the register is filled:
// empty and missing values as NULL, Thai names and Buddhist-era texts as read,
// date-times at the edges of the calendar kept, impossible ones as NULL; every
// row with the key of its names. The connection's own key trigger is back
// afterwards for rows written without a key.
TEST(ProvincialRegister, StoresEveryValueAsReadWithTheNameKey)
{
    // A real leap day and a Buddhist-era year written as if Gregorian must both come back exactly
    // as read. The empty ADDRESS must become NULL.
    QHash<QString, QString> leap = woman("3500100012345", "สมศรี", "ใจดี", "2555");
    leap.insert("BIRTH_DAY", "29");
    leap.insert("BIRTH_MONTH", "02");
    leap.insert("BIRTH_STRING", "29 ก.พ. 2555");
    leap.insert("BIRTH_DATE", "2012-02-29 00:00:00");
    leap.insert("LAST_UPDATE", "2553-12-31 23:59:59"); // a Buddhist-era year written as if Gregorian
    leap.insert("ADDRESS", "");
    leap.insert("AGE", "41");
    // Empty first name and birth year, an impossible day, a date-time in another form and a
    // non-numeric age must each be stored as NULL.
    QHash<QString, QString> bare = woman("3500100012346", "", "นามสกุลยาวมาก", "");
    bare.insert("BIRTH_DATE", "2011-02-29 00:00:00"); // no such day
    bare.insert("LAST_UPDATE", "2010-1-05 7:00:00");    // not the reader's form
    bare.insert("AGE", "สี่สิบ");
    const QString columns = "ID_NO, FIRST_NAME, LAST_NAME, BIRTH_DAY, BIRTH_MONTH, BIRTH_YEAR, BIRTH_STRING, ADDRESS, "
                            "LAW_AREA_CODE, POP_NO, PATENT_CODE";
    // more appends extra columns to the shared list, since only import is checked on BIRTH_DATE,
    // LAST_UPDATE and AGE.
    const auto rows = [&](db::Database &db, const QString &more) {
        return test::rowsAsText(db, QStringLiteral("SELECT %1%2 FROM pop_tran ORDER BY ID_NO").arg(columns, more));
    };
    // rowsAsText joins the values with '|' and writes NULL for missing ones. Keys this row never
    // had, such as BIRTH_DAY, appear as NULL.
    const QStringList upgraded = {"3500100012345|สมศรี|ใจดี|29|02|2555|29 ก.พ. 2555|NULL|500101|P-3500100012345|01",
                                  "3500100012346|NULL|นามสกุลยาวมาก|NULL|NULL|NULL|NULL|NULL|500101|P-3500100012346|01"};
    const auto keysRight = [](db::Database &db) {
        return db.scalar("SELECT count(*) FROM pop_tran WHERE NAME_SORT IS NOT "
                         "thai_sort_key(IFNULL(FIRST_NAME, ''), IFNULL(LAST_NAME, ''))").toInt() == 0;
    };
    // Inserts a row without NAME_SORT, checks that the connection filled in the key, then deletes
    // the row so later counts are unchanged.
    const auto triggerBack = [](db::Database &db) {
        db.exec("INSERT INTO pop_tran (ID_NO, FIRST_NAME, LAST_NAME) VALUES ('9', 'มาลี', 'ดีใจ')");
        const bool keyed = db.scalar("SELECT NAME_SORT = thai_sort_key('มาลี', 'ดีใจ') FROM pop_tran WHERE ID_NO = '9'").toBool();
        db.exec("DELETE FROM pop_tran WHERE ID_NO = '9'");
        return keyed;
    };
    {
        Folder f;
        ListSource source;
        source.rows = {leap, bare};
        ASSERT_TRUE(upgradePopulation(source, f.dm.pop(), f.dm.main(), kToday).complete());
        EXPECT_EQ(rows(f.dm.pop(), {}), upgraded);
        EXPECT_TRUE(keysRight(f.dm.pop()));
        EXPECT_TRUE(triggerBack(f.dm.pop()));
    }
    {
        Folder f;
        ListSource source;
        source.rows = {leap, bare};
        ASSERT_TRUE(importPopulation(source, f.dm.pop()).complete());
        EXPECT_EQ(rows(f.dm.pop(), ", BIRTH_DATE, LAST_UPDATE, AGE"),
                  (QStringList{upgraded[0] + "|2012-02-29 00:00:00|2553-12-31 23:59:59|41",
                               upgraded[1] + "|NULL|NULL|NULL"}));
        EXPECT_TRUE(keysRight(f.dm.pop()));
        EXPECT_TRUE(triggerBack(f.dm.pop()));
    }
}

TEST(PopulationLookup, LocalSearchPrefixesTargetsAndDeadRows)
{
    Folder f;
    // Replaces the age bands with PAP 35-39 and VIA 30-30. Women 1, 2 and 4 are then 35, 30 and 37
    // years old.
    f.dm.ExecSql("DELETE FROM pap_age");
    f.dm.ExecSql("INSERT INTO pap_age (TR_TYPE, FROM_AGE, TO_AGE) VALUES ('PAP', 35, 39), ('VIA', 30, 30)");
    f.addPop(f.dm.main(), woman("1", "สมศรี", "ใจดี", "2518"));            // 35 in 2553
    f.addPop(f.dm.main(), woman("2", "ศรีสม", "ใจดี", "2523"), "Y");        // 30, dead
    // The quotes check that search texts are passed as values and not spliced into SQL. With an
    // empty birth year this woman has no age and so never counts as a target.
    f.addPop(f.dm.main(), woman("3", "สม'ใจ", "O'Neil", ""));
    f.addPop(f.dm.main(), woman("4", "มาลี", "สุขใจ", "2516"));             // 37: inside the band 35 to 39
    // Local searches the pop_tran of the main database, which is where these rows were written.
    PopulationLookup lookup(f.dm.main(), f.dm.pop(), f.dm.values().area_code, f.dm.areaNames(), PopSource::Local);
    const auto run = [&](PopSearch s) {
        lookup.search(s, PopOrder::IdNo, kToday);
        return ids(lookup);
    };
    EXPECT_EQ(run({}), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(lookup.count(), 4);
    EXPECT_EQ(run({.firstName = "สม"}), (QStringList{"1", "3"})); // begins with, not contains
    EXPECT_EQ(run({.firstName = "สม'"}), QStringList{"3"});
    EXPECT_EQ(run({.lastName = "O'N"}), QStringList{"3"});
    EXPECT_EQ(run({.idNo = "2"}), QStringList{"2"});
    EXPECT_EQ(run({.targetOnly = true}), (QStringList{"1", "4"})); // the band read as a range
    EXPECT_EQ(run({.targetOnly = true, .via = true}), QStringList{"2"});
    EXPECT_EQ(lookup.count(), 1);
    EXPECT_TRUE(lookup.model()->isDead(0));
    EXPECT_EQ(lookup.model()->data(lookup.model()->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    run({.idNo = "1"});
    EXPECT_EQ(lookup.model()->text(0, "cal_age"), QStringLiteral("35"));
    EXPECT_EQ(lookup.model()->text(0, "full_name"), QStringLiteral("นางสมศรี ใจดี"));
    // The area code 500101 is turned into names through areaNames; the expected text begins with a
    // space.
    EXPECT_EQ(lookup.model()->fullLawAddress(0), QStringLiteral(" ศรีภูมิ เมืองเชียงใหม่ เชียงใหม่"));
}

TEST(PopulationLookup, ProvincialAreasAndTargetAges)
{
    Folder f;
    f.addPop(f.dm.pop(), woman("1", "ก", "ก", "2518", "500101")); // 35
    f.addPop(f.dm.pop(), woman("2", "ข", "ข", "2498", "500102")); // 55
    f.addPop(f.dm.pop(), woman("3", "ค", "ค", "2513", "500201")); // 40
    // Provincial searches the pop_tran of the provincial database with the default age bands.
    PopulationLookup lookup(f.dm.main(), f.dm.pop(), f.dm.values().area_code, f.dm.areaNames(), PopSource::Provincial);
    const auto run = [&](PopSearch s) {
        lookup.search(s, PopOrder::Name, kToday);
        return ids(lookup);
    };
    // A district code matches area codes that begin with it, so "5001" takes 500101 and 500102 but
    // not 500201.
    EXPECT_EQ(run({.district = "5001"}), (QStringList{"1", "2"}));
    EXPECT_EQ(run({.district = "5001", .subdistrict = "500201"}), QStringList{"3"}); // the subdistrict wins
    EXPECT_EQ(run({.targetOnly = true}), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(run({.targetOnly = true, .via = true}), QStringList{"2"}); // 55 is in the VIA list, 35 and 40 are not
    EXPECT_FALSE(lookup.districts().isEmpty());
    // Every subdistrict listed for a district starts with the district code, and none ends in
    // "00".
    for (const auto &[code, name] : lookup.subdistricts("5001"))
        EXPECT_TRUE(code.startsWith("5001") && !code.endsWith("00")) << code.toStdString();
}

// searchNames covers pap_tran, pap_activity and pap2_tran but not via_tran. Woman 1 appears in two
// tables with the same values and comes back as a single row.
TEST(NameSearch, OneRowPerNumberOverEveryTableButVia)
{
    Folder f;
    f.dm.ExecSql("INSERT INTO pap_tran (TR_NO, ID_NO, FIRST_NAME, LAST_NAME, BIRTH_YEAR) VALUES ('T1', '1', 'สมศรี', 'ใจดี', '2518')");
    f.dm.ExecSql("INSERT INTO pap_activity (TR_NO, ID_NO, FIRST_NAME, LAST_NAME, BIRTH_YEAR) VALUES ('A1', '1', 'สมศรี', 'ใจดี', '2518')");
    f.dm.ExecSql("INSERT INTO pap2_tran (TR_NO, ID_NO, FIRST_NAME, LAST_NAME) VALUES ('T2', '2', 'สมหญิง', 'มีสุข')");
    f.dm.ExecSql("INSERT INTO via_tran (TR_NO, ID_NO, FIRST_NAME, LAST_NAME) VALUES ('V1', '3', 'สมพร', 'วีไอเอ')");
    QSqlQuery all = searchNames(f.dm.main(), {}, {}, kToday);
    QStringList rows;
    while (all.next())
        rows << all.value("ID_NO").toString() + ':' + all.value("PAP_NO").toString() + ':' + all.value("age").toString();
    // Woman 2 has no birth year, so her age is empty. Woman 1 is 2553 - 2518 = 35.
    EXPECT_EQ(rows, (QStringList{"1:1:35", "2:1:"})); // identical rows merge; no birth year, no age; VIA not searched
    // The last-name text is a prefix, so "มี" finds only "มีสุข".
    QSqlQuery last = searchNames(f.dm.main(), {}, QStringLiteral("มี"), kToday);
    ASSERT_TRUE(last.next());
    EXPECT_EQ(last.value("full_name").toString(), QStringLiteral("สมหญิง มีสุข"));
    EXPECT_FALSE(last.next());
}

// At 2010-01-01 the birth year 2513 gives an age of 40. Woman b has no birth year and shows 0. The
// pop_tran row p2 has no Pap visit and is left out.
TEST(PersonQueries, PersonUnionGroupsEveryKnownWoman)
{
    test::TempDataFolder folder;
    Tdm dm(folder.path());
    const QString a = QStringLiteral("3100100123456"), b = QStringLiteral("1100100000015");
    dm.ExecSql(QStringLiteral("INSERT INTO pap_tran (TR_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, BIRTH_YEAR) "
                              "VALUES ('1', ?, 'นาง', 'สมศรี', 'ดีใจ', '2513')"), {a});
    dm.ExecSql(QStringLiteral("INSERT INTO pop_tran (POP_NO, ID_NO, FIRST_NAME, LAST_NAME) VALUES ('p1', ?, 'สมศรี', 'ดีใจ')"), {a});
    dm.ExecSql(QStringLiteral("INSERT INTO pop_tran (POP_NO, ID_NO, FIRST_NAME) VALUES ('p2', '3999999999999', 'ไม่เคยตรวจ')"));
    dm.ExecSql(QStringLiteral("INSERT INTO cpl_mas (TR_NO, ID_NO, FIRST_NAME, LAST_NAME) VALUES ('c', ?, 'O''Neil', '100%')"), {b});

    auto ids = [&](const PersonFilter &f) {
        QSqlQuery q = query_qpopall(dm.main(), f, PersonOrder::IdNo, QDate(2010, 1, 1));
        QStringList out;
        while (q.next())
            out << q.value(QStringLiteral("ID_NO")).toString() + u'/' + q.value(QStringLiteral("PAP_NO")).toString() +
                       u'/' + q.value(QStringLiteral("cal_age")).toString() + u'/' +
                       q.value(QStringLiteral("full_name")).toString();
        return out;
    };
    // the population row of a woman without a Pap visit is left out
    EXPECT_EQ(ids({}), (QStringList{b + QStringLiteral("/1/0/O'Neil 100%"), a + QStringLiteral("/2/40/นางสมศรี ดีใจ")}));
    // The filter fields are positional: number, first name, last name.
    EXPECT_EQ(ids({a, {}, {}}).size(), 1);
    EXPECT_EQ(ids({{}, QStringLiteral("O'N"), {}}).size(), 1);
    // A '%' in the search text matches only a literal '%', so "100%" finds the row and "1000"
    // finds nothing.
    EXPECT_EQ(ids({{}, {}, QStringLiteral("100%")}).size(), 1);
    EXPECT_EQ(ids({{}, {}, QStringLiteral("1000")}).size(), 0);
    EXPECT_EQ(ids({{}, QStringLiteral("สม"), QStringLiteral("ดี")}).size(), 1);
}

// Both sources read the dead flag the same way, but only Local sets a foreground colour;
// Provincial returns an invalid QVariant for that role.
TEST(PopulationLookup, OnlyTheLocalRegisterShowsDeadWomenInRed)
{
    Folder f;
    f.addPop(f.dm.main(), woman("1", "ก"), "Y");
    f.addPop(f.dm.pop(), woman("1", "ก"), "Y");
    for (PopSource source : {PopSource::Local, PopSource::Provincial}) {
        PopulationLookup lookup(f.dm.main(), f.dm.pop(), f.dm.values().area_code, f.dm.areaNames(), source);
        lookup.search({}, PopOrder::Name, kToday);
        ASSERT_EQ(ids(lookup), QStringList{"1"});
        ASSERT_TRUE(lookup.model()->isDead(0));
        const QVariant colour = lookup.model()->data(lookup.model()->index(0, 0), Qt::ForegroundRole);
        if (source == PopSource::Local)
            EXPECT_EQ(colour.value<QColor>(), QColor(Qt::red));
        else
            EXPECT_FALSE(colour.isValid()) << colour.value<QColor>().name().toStdString();
    }
}

TEST(PopulationLookup, NamePrefixesIgnoreLatinCaseAndStayIndexRanges)
{
    Folder f;
    // Each name goes into both databases with the same number, so one table of cases serves both
    // sources.
    const QStringList first = {"Mary", "MARTHA", "mariA", "Mbry", "Ma_y", "Maz", "มาลี", "Mary"};
    for (int i = 0; i < first.size(); ++i)
        for (db::Database *db : {&f.dm.main(), &f.dm.pop()})
            f.addPop(*db, woman(QString::number(i + 1), first[i], i == 7 ? "o'neil" : "Smith"));
    struct Case {
        PopSearch search;
        QStringList expected;
    };
    const Case cases[] = {
        {{.firstName = "mar"}, {"1", "2", "3", "8"}},
        {{.firstName = "MAR"}, {"1", "2", "3", "8"}},
        {{.firstName = "mArY"}, {"1", "8"}},
        {{.firstName = "Ma_"}, {"5"}},   // the wildcard of LIKE is a plain character here
        {{.firstName = "มา"}, {"7"}},
        {{.firstName = "Z"}, {}},
        {{.lastName = "O'N"}, {"8"}},
        {{.lastName = "smith"}, {"1", "2", "3", "4", "5", "6", "7"}},
    };
    for (PopSource source : {PopSource::Local, PopSource::Provincial}) {
        PopulationLookup lookup(f.dm.main(), f.dm.pop(), f.dm.values().area_code, f.dm.areaNames(), source);
        db::Database &db = source == PopSource::Local ? f.dm.main() : f.dm.pop();
        for (const Case &c : cases) {
            SCOPED_TRACE((c.search.firstName + '/' + c.search.lastName).toStdString());
            lookup.search(c.search, PopOrder::IdNo, kToday);
            EXPECT_EQ(ids(lookup), c.expected);
            EXPECT_EQ(lookup.count(), c.expected.size());
            // The name condition is still a search of the name's index.
            const PopCondition condition = lookup.condition(c.search, kToday);
            // Column 3 of SQLite's EXPLAIN QUERY PLAN is the detail text. Its lines are joined so
            // the index use can be checked.
            QSqlQuery plan = db.exec("EXPLAIN QUERY PLAN SELECT * FROM pop_tran WHERE " + condition.where, condition.values);
            QString detail;
            while (plan.next())
                detail += plan.value(3).toString() + '\n';
            // A first name through the name order's key, read in that order.
            const QString index = c.search.firstName.isEmpty() ? "idx_pop_tran_last" : "idx_pop_tran_name";
            EXPECT_TRUE(detail.contains("SEARCH pop_tran USING INDEX " + index)) << detail.toStdString();
        }
    }
}

// A first-name prefix finds the women it found before (FIRST_NAME LIKE
// 'prefix%': Latin letters in either case, marks as typed) in the same Thai
// name order, now read from the name order's index: every prefix of every
// name — ending in a vowel written first, a tone mark, a digit of a number —
// and the Latin ones in other cases.
TEST(PopulationLookup, AFirstNamePrefixFindsTheSameWomenInThaiNameOrderFromTheNameIndex)
{
    Folder f;
    // The names include leading vowels, tone marks, digits, Latin letters and an empty name. Each
    // is written with two last names, so every prefix matches at least two rows.
    const QStringList names = {"สมศรี", "สมชาย", "สม", "สมใจ", "เสาวลักษณ์", "เสน่ห์", "แสงเดือน", "โสภา", "ใจดี", "ไพลิน",
                               "กิ่งแก้ว", "กิ้งกือ", "ก่อง", "กอง", "น้ำฝน", "ณัฐ", "ณัฏฐ์", "ฤดี", "ฤๅษี", "สุดา",
                               "สุดารัตน์", "ศรี", "ศรีนวล", "สม12", "สม2", "สม123", "Mary", "MARY", "mary1", "Ma_y",
                               "เกศ", "เก๋", "แก้ว", "ก", ""};
    int id = 0;
    for (const QString &first : names)
        for (const char *last : {"ใจดี", "บุญมา"})
            f.addPop(f.dm.main(), {{"ID_NO", QString::number(++id)}, {"FIRST_NAME", first}, {"LAST_NAME", last}});
    f.addPop(f.dm.main(), {{"ID_NO", QString::number(++id)}, {"LAST_NAME", "ไม่มีชื่อ"}}); // NULL first name
    // The Latin case variants join every leading substring of every name. The empty name adds no
    // prefix because n starts at 1.
    QSet<QString> prefixes{"MAR", "mA", "mary", "ma_"};
    for (const QString &name : names)
        for (qsizetype n = 1; n <= name.size(); ++n)
            prefixes.insert(name.left(n));
    PopulationLookup lookup(f.dm.main(), f.dm.pop(), f.dm.values().area_code, f.dm.areaNames(), PopSource::Local);
    for (const QString &prefix : prefixes) {
        SCOPED_TRACE(prefix.toStdString());
        QStringList before;
        // The baseline is a plain LIKE prefix with the wildcards escaped, in NAME_SORT order. The
        // lookup must return exactly these rows in the same order.
        QSqlQuery q = f.dm.main().exec("SELECT ID_NO FROM pop_tran WHERE FIRST_NAME LIKE ? ESCAPE '\\' ORDER BY NAME_SORT",
                                       {db::likeEscaped(prefix) + '%'});
        while (q.next())
            before << q.value(0).toString();
        ASSERT_FALSE(before.isEmpty());
        lookup.search({.firstName = prefix}, PopOrder::Name, kToday);
        EXPECT_EQ(ids(lookup), before);
        // A prefix without a key range cannot use the index, so for it only the rows are compared.
        if (db::thaiSortKeyPrefix(prefix).isEmpty())
            continue;
        const PopCondition c = lookup.condition({.firstName = prefix}, kToday);
        QSqlQuery plan = f.dm.main().exec("EXPLAIN QUERY PLAN SELECT * FROM pop_tran WHERE " + c.where + " ORDER BY NAME_SORT", c.values);
        QString detail;
        while (plan.next())
            detail += plan.value(3).toString() + '\n';
        // The plan must be a range on NAME_SORT, and with no TEMP B-TREE the ORDER BY is served by
        // the index without a separate sort.
        EXPECT_TRUE(detail.contains("SEARCH pop_tran USING INDEX idx_pop_tran_name (NAME_SORT>? AND NAME_SORT<?)")) << detail.toStdString();
        EXPECT_FALSE(detail.contains("TEMP B-TREE")) << detail.toStdString();
    }
    // The prefixes whose key is no range of the names after them.
    for (const char *prefix : {"สม1", "เ", "แ", "ไ", ""})
        EXPECT_TRUE(db::thaiSortKeyPrefix(QString::fromUtf8(prefix)).isEmpty()) << prefix;
}

TEST(PopulationLookup, BirthOrdersAreByBirthPartsAsNumbersAndByTheBirthText)
{
    Folder f;
    // Same year; month 10 is later than month 9, day 10 later than day 2.
    const struct {
        const char *id, *first, *day, *month, *year, *text;
    } women[] = {
        {"1", "ก", "2", "10", "2518", "2 ต.ค 2518"},
        {"2", "ข", "1", "9", "2518", "1 ก.ย. 2518"},
        {"3", "ค", "10", "9", "2518", "10 ก.ย. 2518"},
        {"4", "ง", "1", "1", "2520", "1 ม.ค. 2520"},
    };
    // The same four women go into pop_tran and pap_tran, with TR_NO 'T' plus the number, so both
    // sources see the same rows.
    for (const auto &w : women) {
        const QVariantList values = {w.id, w.first, w.day, w.month, w.year, w.text};
        f.dm.ExecSql("INSERT INTO pop_tran (ID_NO, FIRST_NAME, BIRTH_DAY, BIRTH_MONTH, BIRTH_YEAR, BIRTH_STRING) "
                     "VALUES (?, ?, ?, ?, ?, ?)", values);
        f.dm.ExecSql("INSERT INTO pap_tran (TR_NO, ID_NO, FIRST_NAME, BIRTH_DAY, BIRTH_MONTH, BIRTH_YEAR, BIRTH_STRING) "
                     "VALUES ('T' || ?, ?, ?, ?, ?, ?, ?)", QVariantList{w.id} + values);
    }
    for (PopSource source : {PopSource::Local, PopSource::SystemWide}) {
        SCOPED_TRACE(int(source));
        PopulationLookup lookup(f.dm.main(), f.dm.pop(), f.dm.values().area_code, f.dm.areaNames(), source);
        const auto run = [&](PopOrder order) {
            lookup.search({}, order, kToday);
            return ids(lookup);
        };
        // Year, month and day are compared as numbers: 2 (9/1), 3 (9/10), 1 (10/2), then 4 (2520).
        // Compared as text, "10" would sort before "9".
        EXPECT_EQ(run(PopOrder::Age), (QStringList{"2", "3", "1", "4"})); // oldest first
        // Compared as text, the space after "1" sorts before "0", so "1 ก.ย." and "1 ม.ค." come
        // first, with ก before ม. Then come "10 ก.ย." and "2 ต.ค", which gives 2, 4, 3, 1.
        EXPECT_EQ(run(PopOrder::BirthString), (QStringList{"2", "4", "3", "1"}));
        EXPECT_EQ(run(PopOrder::Name), (QStringList{"1", "2", "3", "4"}));
    }
}
