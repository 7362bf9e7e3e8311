#pragma once
// Temporary data folders for tests, prepared from one template per test run.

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

// Bytes of a file, to show that something was left untouched.
QByteArray fileBytes(const QString &path);

} // namespace tavek::test
