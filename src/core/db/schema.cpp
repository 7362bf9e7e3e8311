/*
 * Builds the SQL that creates the tables, indexes and the v_all_pt view from the catalogue's
 * tables() and indexes(), and runs it. createMainSchema creates each table followed by its
 * indexes, then the view, and commits them as one transaction. createPopulationSchema does the
 * same only for tables marked MainAndPopulation and creates no view. Every statement uses IF NOT
 * EXISTS, so a second run skips objects that are already there. The view and the lists returned by
 * allPatientsViewTables and allPatientsViewColumns are all built from the same two constants, so
 * they cannot disagree.
 */
#include "core/db/schema.h"

#include "core/db/database.h"

#include <QStringList>

namespace tavek::db {

namespace {

// The record tables that carry the person columns of a woman.
const char *const kPersonTables[] = {"pap_tran", "pap2_tran", "via_tran", "cpl_mas", "pap_activity",
                                     "refer_tran"};

// allPatientsViewColumns splits this text on ", ", so the separator must stay exactly a comma
// followed by a space.
const char *const kViewColumns = "ID_NO, FIRST_NAME, LAST_NAME, TITLE_CODE, TITLE_NAME, BIRTH_STRING, BIRTH_DAY, "
                                 "BIRTH_MONTH, BIRTH_YEAR";

} // namespace

QStringList indexColumns(const Index &index)
{
    QStringList names;
    // Each comma-separated part is trimmed and cut at its first space, so "NAME COLLATE NOCASE"
    // gives "NAME".
    for (const QString &part : index.column.split(u','))
        names << part.trimmed().section(u' ', 0, 0);
    return names;
}

QStringList allPatientsViewTables()
{
    QStringList names;
    for (const char *table : kPersonTables)
        names << QString::fromLatin1(table);
    return names;
}

QStringList allPatientsViewColumns() { return QString::fromLatin1(kViewColumns).split(QStringLiteral(", ")); }

QString createTableSql(const Table &table)
{
    QStringList columns;
    // Only a name and a type are emitted for each column, with no constraints.
    for (const Column &c : table.columns)
        columns << QStringLiteral("%1 %2").arg(QLatin1StringView(c.name), sqlType(c.type));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
        .arg(QLatin1StringView(table.name), columns.join(QStringLiteral(", ")));
}

QString createIndexSql(const Index &index)
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)").arg(index.name, index.table, index.column);
}

void createIndexesOf(Database &db, const QString &table)
{
    for (const Index &index : indexes())
        if (index.table == table)
            db.exec(createIndexSql(index));
}

QString allPatientsViewSql()
{
    // One row per woman: grouped by identity number, or by name and birth when
    // the number is missing, so that no woman disappears from the list.
    const QString columns = QString::fromLatin1(kViewColumns);
    QStringList parts;
    for (const char *table : kPersonTables)
        parts << QStringLiteral("SELECT %1 FROM %2").arg(columns, QLatin1StringView(table));
    // Each MAX is taken on its own column, so the values in one view row can come from different
    // source rows. The '|' separators keep first name "AB" with last name "C" apart from "A" with
    // "BC".
    return QStringLiteral(
               "CREATE VIEW IF NOT EXISTS v_all_pt AS "
               "SELECT MAX(FIRST_NAME) AS FIRST_NAME, MAX(LAST_NAME) AS LAST_NAME, ID_NO, "
               "MAX(TITLE_CODE) AS TITLE_CODE, MAX(TITLE_NAME) AS TITLE_NAME, "
               "MAX(BIRTH_STRING) AS BIRTH_STRING, MAX(BIRTH_DAY) AS BIRTH_DAY, "
               "MAX(BIRTH_MONTH) AS BIRTH_MONTH, MAX(BIRTH_YEAR) AS BIRTH_YEAR "
               "FROM (%1) "
               "GROUP BY CASE WHEN IFNULL(ID_NO, '') <> '' THEN ID_NO "
               "ELSE '#' || IFNULL(FIRST_NAME, '') || '|' || IFNULL(LAST_NAME, '') || '|' || "
               "IFNULL(BIRTH_STRING, '') END")
        .arg(parts.join(QStringLiteral(" UNION ALL ")));
}

void createMainSchema(Database &db)
{
    Transaction tx(db);
    for (const Table &t : tables()) {
        db.exec(createTableSql(t));
        createIndexesOf(db, QString::fromLatin1(t.name));
    }
    // The view is created only after every table has been created in the loop above.
    db.exec(allPatientsViewSql());
    tx.commit();
}

void createPopulationSchema(Database &db)
{
    Transaction tx(db);
    for (const Table &t : tables()) {
        // Tables kept only in the main file are skipped, so pop.db gets only the shared tables.
        if (t.file != DbFile::MainAndPopulation)
            continue;
        db.exec(createTableSql(t));
        createIndexesOf(db, QString::fromLatin1(t.name));
    }
    tx.commit();
}

} // namespace tavek::db
