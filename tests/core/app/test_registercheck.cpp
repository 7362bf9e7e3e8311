#include "core/app/datamod.h"
#include "core/app/registercheck.h"
#include "core/db/database.h"

#include "support/testdata.h"

#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <vector>

#include <sqlite3.h>

using namespace tavek;

namespace {

// Another SQLite tool: a bare connection without any function or collation of ours.
class PlainSqlite {
public:
    explicit PlainSqlite(const QString &path) { sqlite3_open(QFile::encodeName(path).constData(), &m_db); }
    ~PlainSqlite() { sqlite3_close(m_db); }
    // The first column of every row, or the error.
    QStringList rows(const char *sql)
    {
        QStringList out;
        char *error = nullptr;
        const int rc = sqlite3_exec(
            m_db, sql,
            [](void *rows, int, char **values, char **) {
                static_cast<QStringList *>(rows)->append(QString::fromUtf8(values[0] ? values[0] : ""));
                return 0;
            },
            &out, &error);
        if (rc != SQLITE_OK) {
            out = {QStringLiteral("error: ") + QString::fromUtf8(error)};
            sqlite3_free(error);
        }
        return out;
    }

private:
    sqlite3 *m_db = nullptr;
};

QStringList namesInOrder(db::Database &db)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT FIRST_NAME FROM pop_tran ORDER BY NAME_SORT"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

} // namespace

// Both databases hold no collation of ours: a plain SQLite tool checks them and
// writes the register; the program gives such rows their name key at its next
// start and lists them in Thai name order.
TEST(StandardTools, APlainSqliteToolChecksAndWritesBothDatabases)
{
    test::TempDataFolder folder;
    for (const QString &path : {folder.papDb(), folder.popDb()}) {
        PlainSqlite tool(path);
        EXPECT_EQ(tool.rows("PRAGMA integrity_check"), QStringList{QStringLiteral("ok")}) << path.toStdString();
        EXPECT_EQ(tool.rows("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%THAI%'"), QStringList{"0"});
        EXPECT_EQ(tool.rows("INSERT INTO pop_tran (POP_NO, ID_NO, FIRST_NAME, LAST_NAME) VALUES "
                            "('P1', '1', 'ขวัญ', 'ก'), ('P2', '2', 'เกศ', 'ก'), ('P3', '3', 'กมล', 'ก')"),
                  QStringList());
    }
    const CheckReport before = checkDataFolder(DataFolder(folder.path()));
    EXPECT_EQ(before.problems.size(), 2) << before.problems.join('\n').toStdString();

    Tdm dm(folder.path());
    const QStringList thai = {QStringLiteral("กมล"), QStringLiteral("เกศ"), QStringLiteral("ขวัญ")};
    EXPECT_EQ(namesInOrder(dm.main()), thai);
    EXPECT_EQ(namesInOrder(dm.pop()), thai);
    // The program's own writes keep the key: a changed name moves the row.
    dm.pop().exec(QStringLiteral("UPDATE pop_tran SET FIRST_NAME = 'ฮ' WHERE POP_NO = 'P3'"));
    EXPECT_EQ(namesInOrder(dm.pop()), (QStringList{QStringLiteral("เกศ"), QStringLiteral("ขวัญ"), QStringLiteral("ฮ")}));
    EXPECT_TRUE(checkDataFolder(DataFolder(folder.path())).ok());
}

// Each rule broken once is reported; an intact folder reports nothing.
TEST(RegisterCheck, ReportsOrphansCountersBehindAndStaleNameKeys)
{
    test::RegisteredUnit unit;
    const CheckReport intact = checkDataFolder(DataFolder(unit.folder.path()));
    EXPECT_TRUE(intact.ok()) << intact.problems.join('\n').toStdString();
    EXPECT_GE(intact.lines.size(), 8);

    unit.dm.ExecSql("INSERT INTO pap_tran (TR_NO) VALUES ('S5063-00000040-abc')");
    unit.dm.ExecSql("UPDATE pap_init SET PAP_NO = '00000007'");
    unit.dm.ExecSql("INSERT INTO pap_tr (TRAN_NO, TR_NO) VALUES ('T1', 'NO-SUCH-VISIT')");
    unit.dm.ExecSql("INSERT INTO pap_lab (TR_NO) VALUES ('NO-SUCH-SMEAR')");
    unit.dm.ExecSql("INSERT INTO via_tr (TRAN_NO, TR_NO) VALUES ('V1', 'NO-SUCH-SCREENING')");
    {
        PlainSqlite tool(unit.folder.popDb());
        tool.rows("INSERT INTO pop_tran (POP_NO, FIRST_NAME, NAME_SORT) VALUES ('P9', 'กมล', 'zz')");
    }
    {
        // A smear renamed by another tool, one written without its key.
        PlainSqlite tool(unit.folder.papDb());
        tool.rows("UPDATE pap_tran SET FIRST_NAME = 'ขวัญ' WHERE TR_NO = 'S5063-00000040-abc'");
        tool.rows("INSERT INTO pap_tran (TR_NO, FIRST_NAME) VALUES ('S5063-00000039-abc', 'กมล')");
    }
    const CheckReport report = checkDataFolder(DataFolder(unit.folder.path()));
    const QString all = report.problems.join('\n');
    EXPECT_EQ(report.problems.size(), 7) << all.toStdString();
    for (const char *expected : {"pap_tr", "(pap_lab)", "via_tr", "PAP_NO = 7", "S5063-00000040-abc", "pop.db: pop_tran",
                                 "pap.db: pap_tran 1 แถวไม่มีคีย์", "pap.db: pap_tran 1 แถวมีคีย์ลำดับชื่อ (NAME_SORT) ไม่ตรง"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected << "\n" << all.toStdString();
}

// Damage that every other verb stumbles on, each reported naming the file and
// the table: the settings row gone or doubled, a record number used twice, a
// counter that is no number.
TEST(RegisterCheck, ReportsTheSettingsRowDuplicateNumbersAndCountersThatAreNoNumbers)
{
    struct Case {
        const char *what;
        QStringList sql;
        QStringList says; // in one problem
    };
    const std::vector<Case> cases = {
        {"settings row deleted", {"DELETE FROM pap_init"}, {"pap.db", "pap_init", "ไม่มีแถวค่าตั้งระบบ"}},
        {"settings row doubled", {"INSERT INTO pap_init SELECT * FROM pap_init"}, {"pap.db", "pap_init", "2 แถว"}},
        {"a smear's number twice",
         {"INSERT INTO pap_tran (TR_NO, FIRST_NAME) VALUES ('S5063-00000001-a', 'ก'), ('S5063-00000001-a', 'ข')",
          "UPDATE pap_init SET PAP_NO = '00000001'"},
         {"pap.db", "pap_tran.TR_NO", "S5063-00000001-a (2"}},
        {"a detail row's number twice",
         {"INSERT INTO pap_tran (TR_NO) VALUES ('S5063-00000001-a')",
          "INSERT INTO pap_tr (TRAN_NO, TR_NO) VALUES ('S5063-00000002-b', 'S5063-00000001-a'), "
          "('S5063-00000002-b', 'S5063-00000001-a')",
          "UPDATE pap_init SET PAP_NO = '00000001', ACTIVITY_NO = '00000002'"},
         {"pap.db", "pap_tr.TRAN_NO", "S5063-00000002-b"}},
        {"a counter of letters", {"UPDATE pap_init SET PAP_NO = 'abc'"}, {"pap.db", "pap_init.PAP_NO", "abc", "ไม่ใช่ตัวเลข"}},
        {"a negative counter", {"UPDATE pap_init SET COLPO_NO = '-5'"}, {"pap_init.COLPO_NO", "-5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::RegisteredUnit unit;
        for (const QString &sql : c.sql)
            unit.dm.ExecSql(sql);
        CheckReport report;
        ASSERT_NO_THROW(report = checkDataFolder(DataFolder(unit.folder.path())));
        ASSERT_EQ(report.problems.size(), 1) << report.problems.join('\n').toStdString();
        for (const QString &part : c.says)
            EXPECT_TRUE(report.problems[0].contains(part)) << part.toStdString() << "\n" << report.problems[0].toStdString();
    }
}

// A damaged page of a table: the check goes on through the other tables and
// names the file and the damaged table instead of stopping at SQLite's bare
// "database disk image is malformed".
TEST(RegisterCheck, NamesTheFileAndTableOfADamagedPage)
{
    test::RegisteredUnit unit;
    for (int i = 1; i <= 300; ++i)
        unit.dm.ExecSql("INSERT INTO pap_tran (TR_NO, FIRST_NAME, LAST_NAME) VALUES (?, ?, ?)",
                        {QStringLiteral("S5063-%1-a").arg(i, 8, 10, QLatin1Char('0')), QString(40, u'ก'), QString(40, u'ข')});
    unit.dm.ExecSql("UPDATE pap_init SET PAP_NO = '00000300'");
    const qint64 pageSize = unit.dm.main().scalar("PRAGMA page_size").toLongLong();
    const qint64 root = unit.dm.main().scalar("SELECT rootpage FROM sqlite_master WHERE name = 'pap_tran'").toLongLong();
    {
        QFile file(unit.folder.papDb());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek((root - 1) * pageSize));
        file.write(QByteArray(pageSize, '\xff'));
    }
    CheckReport report;
    ASSERT_NO_THROW(report = checkDataFolder(DataFolder(unit.folder.path())));
    const QString all = report.problems.join('\n');
    EXPECT_TRUE(all.contains(QStringLiteral("pap.db: ตาราง pap_tran เสียหาย"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("pap_lab_sub"))) << all.toStdString(); // an intact table is no problem
    EXPECT_TRUE(report.lines.join('\n').contains(QStringLiteral("pop.db: integrity_check ok")));
    for (const QString &problem : report.problems)
        EXPECT_TRUE(problem.contains(QStringLiteral("pap.db"))) << problem.toStdString();
}
