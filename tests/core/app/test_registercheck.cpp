#include "core/app/datamod.h"
#include "core/app/registercheck.h"
#include "core/db/database.h"

#include "support/testdata.h"

#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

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
    const CheckReport report = checkDataFolder(DataFolder(unit.folder.path()));
    const QString all = report.problems.join('\n');
    EXPECT_EQ(report.problems.size(), 5) << all.toStdString();
    for (const char *expected : {"pap_tr", "(pap_lab)", "via_tr", "PAP_NO = 7", "S5063-00000040-abc", "pop.db: pop_tran"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected << "\n" << all.toStdString();
}
