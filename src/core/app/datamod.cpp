/*
 * Tdm opens the two databases of a data folder, checks each by a table it must contain, and keeps
 * the unit's values and the look-up models for the run. The constructor's order matters. Register
 * files are protected first and pap.db must exist. The settings then supply the scramble key,
 * which loadUnitValues needs to unscramble the identity columns. Next pop.db is prepared and
 * opened, and the name sort keys are refreshed last. Look-up models are built on first request.
 * They are reloaded when the schema upgrade, the report year or a code-table edit changes what
 * they show. The area names are cached until reloadLookups clears them.
 */
#include "core/app/datamod.h"

#include "core/db/persontext.h"

#include "core/app/newdatabase.h"
#include "core/app/scramble.h"
#include "core/db/dates.h"
#include "core/files/safefile.h"

#include <QFile>

namespace tavek {

namespace {

using db::Database;

// Opening only an existing file and then requiring a table this program creates rejects a foreign
// database. The message names both the file and the missing table.
std::unique_ptr<Database> openOurs(const QString &path, const QString &requiredTable)
{
    auto db = std::make_unique<Database>(path, Database::Mode::OpenExisting);
    if (!db->hasTable(requiredTable))
        throw Error(QStringLiteral("แฟ้ม %1 ไม่ใช่ฐานข้อมูลของโปรแกรมนี้ (ไม่มีตาราง %2)").arg(path, requiredTable));
    return db;
}

// Reads by column name; a NULL column gives an empty string.
QString text(const QSqlQuery &q, const char *column) { return q.value(QLatin1StringView(column)).toString(); }

} // namespace

Tdm::Tdm(const QString &dataFolder) : m_folder(dataFolder), m_settings(dataFolder)
{
    // Done before any database is opened or written.
    files::protectRegisterFiles(m_folder.registerFiles());
    if (!QFile::exists(m_folder.papDb()))
        throw NoDatabase(QStringLiteral("ไม่พบฐานข้อมูล %1").arg(m_folder.papDb()));
    m_main = openOurs(m_folder.papDb(), QStringLiteral("pap_init"));
    // Must come before loadUnitValues, whose unscramble calls use this key.
    m_values.scramble_key = m_settings.scrambleKey();
    loadUnitValues(); // refuses a settings table without its row
    // pop.db is created when absent, so it is prepared before openOurs, which opens only existing
    // files.
    ensurePopulationDb(m_folder);
    m_pop = openOurs(m_folder.popDb(), QStringLiteral("pop_tran"));
    keepNameSortKeys();
}

void Tdm::keepNameSortKeys()
{
    // The keys of the Thai name order: this program's writes keep them; rows
    // another tool wrote get theirs here, and every key is made again when
    // this machine orders names differently.
    const QString collation = db::thaiCollationFingerprint();
    // A stored fingerprint that differs from this machine's makes fillNameSortKeys remake every
    // key instead of filling only the missing ones.
    const bool changed = m_settings.thaiCollation() != collation;
    for (db::Database *db : {m_main.get(), m_pop.get()}) {
        db::keepNameSortKeys(*db);
        for (const QString &table : db::nameSortedTables()) {
            if (!db::hasNameSort(*db, table))
                continue; // the schema upgrade adds and fills it
            try {
                // One transaction per table, so a failure on one table does not undo the tables
                // already committed.
                db::Transaction transaction(*db);
                db::fillNameSortKeys(*db, table, changed);
                transaction.commit();
            } catch (const db::DbError &) {
                // A read-only file: the keys are filled at the next start that may write.
            }
        }
    }
    // The new fingerprint is stored only after both databases have been walked.
    if (changed)
        m_settings.setThaiCollation(collation);
}

Tdm::~Tdm() = default;

void Tdm::loadUnitValues()
{
    QSqlQuery q = m_main->exec(QStringLiteral(
        "SELECT ORG_CODE, ORG_NAME, ORG_TITLE, AREA_CODE, ORG_CW, ORG_LAB, MACHINE_KEY FROM pap_init LIMIT 1"));
    if (!q.next())
        throw Error(QStringLiteral("แฟ้ม %1 ไม่มีแถวค่าตั้งระบบ (pap_init)").arg(m_folder.papDb()));
    m_values.org_code = unscramble(q.value(0));
    m_values.org_name = unscramble(q.value(1));
    m_values.org_title = unscramble(q.value(2));
    m_values.area_code = text(q, "AREA_CODE");
    // Any value other than exactly "Y" becomes empty, so org_cw is only "Y" or empty;
    // specialistButtonsEnabled relies on this.
    m_values.org_cw = text(q, "ORG_CW") == QLatin1String("Y") ? QStringLiteral("Y") : QString();
    m_values.org_lab = text(q, "ORG_LAB");
    m_values.machine_key = text(q, "MACHINE_KEY");
    // Looked up after area_code is set; an unknown code gives an empty name.
    m_values.province_name = provinceName(m_values.area_code);
}

QString Tdm::provinceName(const QString &areaCode)
{
    return m_main->scalar(QStringLiteral("SELECT CHANGWAT FROM id_area WHERE AREA_CODE = ?"), {areaCode}).toString();
}

int Tdm::ensureReportYear(const QDate &today)
{
    // 0 means not yet chosen. The first caller fixes the fiscal year of its date, and later dates
    // are ignored until setReportYear.
    if (m_values.report_year == 0)
        m_values.report_year = db::fiscalYearBE(today);
    return m_values.report_year;
}

void Tdm::setReportYear(int year)
{
    m_values.report_year = year;
    // Only the two age-band lists use the year, and only those already built are reloaded. Unbuilt
    // ones receive the year at creation through ensureReportYear.
    for (Lookup id : {Lookup::qage, Lookup::qagevia})
        if (auto &model = m_lookups[size_t(id)]) {
            model->setReportYear(year);
            model->reload();
        }
}

LookupModel &Tdm::lookup(Lookup id)
{
    auto &model = m_lookups[size_t(id)];
    if (!model) {
        // An age-band model needs its year before the first reload, because statementOf binds the
        // year as the first value.
        auto created = std::make_unique<LookupModel>(*m_main, lookupDefinition(id));
        if (created->definition().source == LookupDefinition::Source::AgeBands)
            created->setReportYear(ensureReportYear(m_stamp.clock().date()));
        created->reload();
        // The model is stored only after reload returns, so a query that throws leaves the slot
        // empty and the next call tries again.
        model = std::move(created);
    }
    return *model;
}

UpgradeReport Tdm::upgradeSchema()
{
    // The sort keys and look-ups are refreshed after the upgrade so added columns and seeded rows
    // are seen.
    SchemaUpgrade upgrade(*m_main, m_pop.get(), m_folder.imageFolder(), m_stamp.clock);
    UpgradeReport report = upgrade.run();
    keepNameSortKeys();
    reloadLookups();
    return report;
}

const db::AreaNameMap &Tdm::areaNames()
{
    // An empty map also means "not read yet", so an empty area table is read again on each call.
    if (m_areaNames.isEmpty())
        m_areaNames = db::readAreaNames(*m_main);
    return m_areaNames;
}

void Tdm::reloadLookups()
{
    // Clearing the map makes the next areaNames call read it again.
    m_areaNames.clear();
    for (auto &model : m_lookups)
        if (model)
            model->reload();
}

void Tdm::reloadLookupsOf(CodeTable table, const QString &listType)
{
    for (auto &model : m_lookups)
        if (model && model->definition().shows(table, listType))
            model->reload();
}

void Tdm::reloadLookup(Lookup id)
{
    if (auto &model = m_lookups[static_cast<size_t>(id)])
        model->reload();
}

// Each call builds a new generator from pap.db, the org code and the current stamp inputs.
db::RecordNumbers Tdm::numbers() { return db::RecordNumbers(*m_main, m_values.org_code, m_stamp); }

QString Tdm::banner() const
{
    return m_values.org_title + u' ' + m_values.org_name + QStringLiteral(" จ.") + m_values.province_name;
}

bool Tdm::specialistButtonsEnabled() const
{
    // Example: org_cw empty and org_lab "Y" enable the buttons; org_cw "Y" disables them whatever
    // org_lab holds.
    return m_values.org_cw.isEmpty() && m_values.org_lab == QLatin1String("Y");
}

QByteArray Tdm::scramble(const QString &text) const { return ScrambleText(text.toUtf8(), m_values.scramble_key); }

QString Tdm::unscramble(const QVariant &stored) const
{
    // A NULL column gives an empty string instead of unscrambling empty bytes.
    if (stored.isNull())
        return {};
    return QString::fromUtf8(UnscrambleText(stored.toByteArray(), m_values.scramble_key));
}

void Tdm::ExecSql(const QString &statement, const QVariantList &values) { m_main->exec(statement, values); }

QSqlQuery Tdm::qFU(const QString &trNo)
{
    // full_name comes from fullNameSql on alias a. treat joins the details of every FU treatment
    // with the same TR_NO, separated by commas. place is FU_HOSPITAL_NAME when HOS_FLAG is 'H',
    // and otherwise the fixed text bound as the first value.
    return m_main->exec(
        QStringLiteral("SELECT a.*, ") + db::fullNameSql(QStringLiteral("a"))
            + QStringLiteral(" AS full_name, "
                       "(SELECT group_concat(t.TR_DETAIL, ',') FROM pap_tr t "
                       " WHERE t.TR_TYPE = 'FU' AND t.TR_NO = a.TR_NO) AS treat, "
                       "CASE WHEN a.HOS_FLAG = 'H' THEN a.FU_HOSPITAL_NAME ELSE ? END AS place "
                       "FROM pap_activity a WHERE a.TR_NO = ?"),
        {QStringLiteral("ตรวจรักษาด้วยวิธีอื่น"), trNo});
}

} // namespace tavek
