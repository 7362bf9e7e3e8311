#pragma once
// The population look-ups: the local register (pop_tran of pap.db), the
// provincial register (pop.db) and every woman known through any record (the
// person union). Lists of any length open at once: rows are fetched as they are
// shown and counted by a separate query.

#include "core/db/areanames.h"
#include "core/db/pagedquery.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariantList>

namespace tavek {

namespace db {
class Database;
}

enum class PopSource { Local, Provincial, SystemWide };

// Orders offered by clicking a column title; the SQL of each is fixed.
enum class PopOrder { Name, Age, BirthString, IdNo, InfoAdded, Address };

struct PopSearch {
    QString idNo;            // exact, the 13 digits
    QString firstName;       // prefix
    QString lastName;        // prefix
    QString district;        // provincial: four-digit district code
    QString subdistrict;     // provincial: six-digit code; wins over the district
    bool targetOnly = false; // women of a target age this year
    bool via = false;        // the target ages of VIA instead of Pap
};

// Rows of a look-up with the computed columns full_name, cal_age and full_law_addr,
// read as shown and counted apart (db::PagedQueryModel).
class PopulationListModel final : public db::PagedQueryModel {
    Q_OBJECT
public:
    explicit PopulationListModel(const db::AreaNameMap *areas, QObject *parent = nullptr);
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;
    int fieldIndex(const QString &name) const; // -1 when absent
    QString text(int row, const QString &name) const;
    // The registered address: LAW_ADDRESS, "หมู่ที่ " + LAW_MOO_NO, subdistrict, district, province.
    QString fullLawAddress(int row) const;
    bool isDead(int row) const;
    // Dead women (DEAD_FLAG "Y") in red; only the local register marks them.
    void setDeadInRed(bool red);

private:
    const db::AreaNameMap *m_areas;
    QString m_addressCaption;
    bool m_deadInRed = false;
};

// The WHERE condition of a local or provincial search with its bound values.
struct PopCondition {
    QString where;
    QVariantList values;
};

class PopulationLookup {
public:
    // main: pap.db (local register, person union, areas); pop: pop.db; areaCode:
    // the unit's area, whose province the provincial filter lists show.
    PopulationLookup(db::Database &main, db::Database &pop, QString areaCode, const db::AreaNameMap &areas, PopSource source);
    PopSource source() const { return m_source; }
    PopulationListModel *model() { return &m_model; }
    const PopulationListModel *model() const { return &m_model; }
    // Runs the search; the first rows are read at once, the rest as shown.
    void search(const PopSearch &search, PopOrder order, const QDate &today);
    // The rows found, counted by a statement of its own the first time it is
    // asked unless every row is read (the system-wide search reads them all).
    qint64 count() const { return m_model.count(); }
    // The condition over pop_tran that search() uses (local and provincial). Name
    // prefixes match as LIKE does (Latin letters in either case) and are index
    // ranges; a first-name prefix also a range of the name order's key.
    PopCondition condition(const PopSearch &search, const QDate &today) const;

    // The provincial filter lists of the unit's province (code, name).
    QList<std::pair<QString, QString>> districts() const;
    QList<std::pair<QString, QString>> subdistricts(const QString &district) const;

    // Ages of the provincial target-group tick.
    static QList<int> provincialTargetAges(bool via);

private:
    db::Database &m_main;
    db::Database &m_pop;
    QString m_areaCode;
    PopSource m_source;
    PopulationListModel m_model;
};

} // namespace tavek
