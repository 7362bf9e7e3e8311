#pragma once
// The data module: the open databases of one data folder, the local unit's
// run-time values and the shared queries every window uses.

#include "core/app/datafolder.h"
#include "core/app/lookups.h"
#include "core/db/areanames.h"
#include "core/app/upgrade.h"
#include "core/app/settings.h"
#include "core/db/database.h"
#include "core/db/recordnumbers.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QString>

#include <array>
#include <memory>

namespace tavek {

// The local unit's values held for the whole run.
struct RunTimeValues {
    QString org_code;
    QString org_name;
    QString org_title;
    QString area_code;
    QString province_name;
    QString org_cw; // "Y" or empty
    QString org_lab;
    QString machine_key;
    quint32 scramble_key = 0;
    int report_year = 0;
};

class Tdm {
public:
    // The data folder has no pap.db: a new one must be prepared first.
    class NoDatabase : public Error {
    public:
        using Error::Error;
    };

    // Opens pap.db (which must exist and be ours) and pop.db (created empty when
    // absent) and loads the unit's values. Throws Error naming the file.
    explicit Tdm(const QString &dataFolder);
    ~Tdm();
    Tdm(const Tdm &) = delete;
    Tdm &operator=(const Tdm &) = delete;

    const DataFolder &folder() const { return m_folder; }
    db::Database &main() { return *m_main; }
    db::Database &pop() { return *m_pop; }
    const RunTimeValues &values() const { return m_values; }
    // Sets report_year; the age bands follow.
    void setReportYear(int year);
    // report_year, first set to the fiscal year of today when still 0.
    int ensureReportYear(const QDate &today);

    // The record-number generators of the local unit on pap.db.
    db::RecordNumbers numbers();
    // Clock, machine value and program folder of the number stamps (tests fix them).
    void setStampInputs(db::StampInputs inputs) { m_stamp = std::move(inputs); }

    bool isRegistered() const { return !m_values.org_code.isEmpty(); }

    // Reloads every value of the unit from the settings row and the province's
    // name; done at start, after registration and each time the main window shows.
    void loadUnitValues();

    // CHANGWAT of the id_area row of a code; empty when there is none.
    QString provinceName(const QString &areaCode);

    // org_title + " " + org_name + " จ." + province_name.
    QString banner() const;

    // Cytology, receiving referrals and colposcopy are for laboratories that
    // coordinate no area.
    bool specialistButtonsEnabled() const;

    // Brings pap.db and pop.db up to date (backups first), then re-reads the
    // look-up lists so rows seeded now appear at once.
    UpgradeReport upgradeSchema();

    // The shared look-up list, read on first use and kept for the run.
    LookupModel &lookup(Lookup id);
    // The names of every area code, built once from the area list.
    const db::AreaNameMap &areaNames();

    // Re-reads every list already read (after the schema upgrade seeded rows).
    void reloadLookups();
    // Re-reads the lists that show rows of one list type of a code table (a change
    // of the positions also re-reads the staff lists showing their names).
    void reloadLookupsOf(CodeTable table, const QString &listType);
    // Re-reads one list when it has been read.
    void reloadLookup(Lookup id);

    QByteArray scramble(const QString &text) const;
    QString unscramble(const QVariant &stored) const;

    // One statement without result rows on pap.db; errors reach the caller.
    void ExecSql(const QString &statement, const QVariantList &values = {});

    // Activity rows of one record with full_name, treat (its FU treatments) and place.
    QSqlQuery qFU(const QString &trNo);

private:
    void keepNameSortKeys();
    DataFolder m_folder;
    AppSettings m_settings;
    std::unique_ptr<db::Database> m_main;
    std::unique_ptr<db::Database> m_pop;
    RunTimeValues m_values;
    db::StampInputs m_stamp = db::StampInputs::system();
    std::array<std::unique_ptr<LookupModel>, kLookupCount> m_lookups;
    db::AreaNameMap m_areaNames;
};

} // namespace tavek
