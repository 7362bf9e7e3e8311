#pragma once
// Temporary data folders for tests, prepared from one template per test run.

#include "core/app/datamod.h"
#include "support/testtext.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

namespace tavek::test {

class TempDataFolder {
public:
    // An unregistered data folder of province 50 (pap.db, pop.db, Image/).
    TempDataFolder();
    // An empty folder (no databases) when empty is true.
    explicit TempDataFolder(bool empty);

    QString path() const { return m_dir.path(); }
    QString papDb() const;
    QString popDb() const;

private:
    QTemporaryDir m_dir;
};

// Registers the unit of a data folder directly in its settings row, as the
// first-run window would: the facility's flags are given explicitly.
struct UnitFlags {
    QString orgCw, orgAmp, orgCup, orgLab;
};
// Adds a facility with these flags to id_hospital of pap.db and returns its code.
QString addHospital(const QString &papDb, const QString &code, const UnitFlags &flags);

// A data folder whose unit S5063 (the provincial hospital of the sample list) is
// registered, with the stamps of its record numbers fixed.
struct RegisteredUnit {
    static inline const QDateTime kNow{QDate(2010, 3, 5), QTime(14, 7, 9)};
    static constexpr quint32 kMachine = 123456u;
    TempDataFolder folder;
    Tdm dm{folder.path()};
    RegisteredUnit();
};

// Empties the code lists and age bands, for tests that lay out their own rows.
void emptyCodeLists(Tdm &dm);

// Every row of a statement as one text, its cells joined by '|', NULL as "NULL".
QStringList rowsAsText(db::Database &db, const QString &sql);

} // namespace tavek::test
