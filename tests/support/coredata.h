#pragma once
// Temporary databases for the tests of the database layer and the entry cycle,
// made by the database layer alone: no data module, no first-run rules.

#include "core/db/database.h"
#include "core/db/recordnumbers.h"
#include "support/testtext.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

namespace tavek::test {

// Copies pap.db and pop.db of a template folder into a folder, with an empty
// Image folder beside them.
void copyDataFolder(const QString &from, const QString &to);

// A folder with pap.db (the schema, the shipped areas, sample facilities and
// code lists, the settings row of province 50) and pop.db (the schema),
// copied from one template per test run.
class CoreDataFolder {
public:
    CoreDataFolder();
    QString path() const { return m_dir.path(); }
    QString papDb() const;
    QString popDb() const;

private:
    QTemporaryDir m_dir;
};

// The main database of such a folder whose settings row names unit S5063, with
// the stamps of its record numbers fixed (the same stamps as RegisteredUnit's).
class UnitDatabase {
public:
    static inline const QDateTime kNow{QDate(2010, 3, 5), QTime(14, 7, 9)};
    static constexpr quint32 kMachine = 123456u;
    static inline const QString kUnit = QStringLiteral("S5063");

    explicit UnitDatabase(const QString &papDb);
    db::Database &main() { return m_db; }
    void ExecSql(const QString &statement, const QVariantList &values = {}) { m_db.exec(statement, values); }
    db::RecordNumbers numbers();

private:
    db::Database m_db;
};

// A unit's folder and its main database.
struct CoreUnit {
    static inline const QDateTime kNow = UnitDatabase::kNow;
    static constexpr quint32 kMachine = UnitDatabase::kMachine;
    CoreDataFolder folder;
    UnitDatabase dm{folder.papDb()};
};

} // namespace tavek::test
