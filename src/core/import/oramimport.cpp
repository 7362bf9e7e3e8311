/*
 * Imports screening records from an outside system's database file into the main database.
 * openOramFile checks that the file has both a provider and a screening table, then opens them.
 * importOram works inside one transaction. It first adds each provider that is missing from the
 * performer list. For each screening row it then either skips a duplicate or writes one via_tran
 * row, plus one via_tr row per VIA_P problem code, numbered from the ACTIVITY_NO run. Every value
 * passes through RowWriter, which converts it to its column, cuts long text and counts each cut in
 * OramResult; a value that cannot be converted throws and ends the import uncommitted.
 */
#include "core/import/oramimport.h"

#include "core/import/accessvalues.h"

#include "core/app/datamod.h"
#include "core/db/catalogue.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/db/mdbreader.h"
#include "core/db/recordnumbers.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace tavek::import {

namespace {

// ID_TYPE under which performers are kept in id_setup; it is also the lookup group reloaded after
// the commit.
const QString kPerformers = QStringLiteral("PER_CODE");

// Rows of one table written with bound values, each text cut to its column and counted.
class RowWriter {
public:
    // Prepares a single insert with the columns in the given order and keeps one catalogue column
    // per position, so that set, stored and write all share the same index.
    RowWriter(db::Database &database, const char *table, QStringList columns, OramResult &result)
        : m_table(db::findTable(QString::fromLatin1(table))), m_columns(std::move(columns)), m_result(result),
          m_insert(database.prepare(db::insertSql(QString::fromLatin1(table), m_columns)))
    {
        for (const QString &c : m_columns)
            m_catalogue.push_back(m_table->column(c));
        m_values.resize(m_columns.size());
    }

    // The column must be one of the writer's own columns. storedValue converts the text for that
    // catalogue column; a refusal throws with the file's row number and so aborts the whole
    // import. A cut is counted under "table.column", and the value is held until write.
    void set(const char *column, const QString &text, qint64 row)
    {
        const int c = int(m_columns.indexOf(QLatin1StringView(column)));
        Q_ASSERT(c >= 0);
        const StoredValue v = storedValue(*m_catalogue[size_t(c)], text);
        if (!v.refusal.isEmpty())
            throw Error(QStringLiteral("แถวที่ %1 ของตาราง screening: %2").arg(row).arg(v.refusal));
        if (v.cut)
            ++m_result.cut[QString::fromLatin1(m_table->name) + u'.' + m_columns[c]];
        m_values[c] = v.value;
    }
    // Returns the value in the form it will be stored, after conversion and any cut, so callers
    // compare and look up what the database will actually hold.
    QString stored(const char *column) const { return m_values[m_columns.indexOf(QLatin1StringView(column))].toString(); }

    // Binds by position in column order. Clearing afterwards means a column not set for the next
    // row goes in as null, for example the birth fields when the birth date does not convert to a
    // valid date.
    void write()
    {
        for (int c = 0; c < m_values.size(); ++c)
            m_insert.bindValue(c, m_values[c]);
        db::Database::run(m_insert);
        m_values.fill(QVariant());
    }

private:
    const db::Table *m_table;
    QStringList m_columns;
    OramResult &m_result;
    QSqlQuery m_insert;
    std::vector<const db::Column *> m_catalogue;
    QVariantList m_values;
};

// This order fixes the insert's column list and binding positions, and every via.set must name one
// of these columns.
const QStringList kViaColumns = {
    "TR_NO", "HOSPITAL_CODE", "HOSPITAL_NAME", "HOS_AREA", "TR_DATE", "LAST_UPDATE", "CREATE_DATE", "FIRST_NAME",
    "LAST_NAME", "ID_NO", "BIRTH_DATE", "AGE", "BIRTH_DAY", "BIRTH_MONTH", "BIRTH_YEAR", "BIRTH_STRING", "ADDRESS",
    "MOO_NO", "TEL_NO", "AREA_CODE", "PV_RESULT", "DBT_CANCER", "SCJ_SEEN", "PAP_DATE", "PAP_REPORT_DATE", "PAP_OF_VIA",
    "VIA_NO", "VIA_RESULT", "CRYO_STATE", "CRYO_DATE", "REFER_TO_HOS", "REFER_TO_HOS_NAME", "VIA_SUM", "VIA_SUM_NAME",
    "PERFORM_CODE", "PERFORM_NAME", "DIAG_DATE", "DIAG_HOS", "DIAG_CODE", "DIAG_NAME", "LESION_SIZE", "VIA_MEMO"};

// Cached result of one id_hospital lookup.
struct Facility {
    QString name; // title and name joined
    QString area;
};

// CRYO of the outside system to this system's cryotherapy state.
QString cryoState(const QString &cryo)
{
    // Any other value, including an empty one, maps to an empty string. For example "1" becomes
    // "3".
    static const QHash<QString, QString> map = {{"1", "3"}, {"2", "1"}, {"3", "2"}, {"4", "4"}};
    return map.value(cryo.trimmed());
}

} // namespace

// Confirmation text showing the number of records to be imported.
QString oramQuestion(qint64 count)
{
    return QStringLiteral("Import ข้อมูล VIA จาก ORAM จำนวน ") + QString::number(count)
           + QStringLiteral(" ราย  ต้องการยืนยันการ Import");
}

// Sum of the cut counts across all columns.
qint64 OramResult::cutTotal() const
{
    qint64 n = 0;
    for (qint64 v : cut)
        n += v;
    return n;
}

// Summary lines. The performer line appears only when some performers were added, and the cut line
// only when something was cut, listing each column with its count.
QStringList OramResult::lines() const
{
    QStringList out;
    out << QStringLiteral("อ่านข้อมูล ORAM %1 ราย").arg(read)
        << QStringLiteral("เพิ่ม %1 ราย  มีอยู่แล้วจึงข้าม %2 ราย").arg(added).arg(skipped);
    if (performersAdded > 0)
        out << QStringLiteral("เพิ่มผู้ตรวจ %1 คน").arg(performersAdded);
    if (cutTotal() > 0) {
        QStringList parts;
        for (auto it = cut.begin(); it != cut.end(); ++it)
            parts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        out << QStringLiteral("ข้อความยาวเกินช่อง ตัดให้พอดี %1 ค่า (%2)").arg(cutTotal()).arg(parts.join(QStringLiteral(", ")));
    }
    return out;
}

// Looks for both tables case-insensitively and names every missing one in a single error before
// opening anything; returns providers first, then screenings.
OramFile openOramFile(db::TableSource &file)
{
    const QStringList tables = file.tables();
    QStringList missing;
    for (const QString &t : {QStringLiteral("provider"), QStringLiteral("screening")})
        if (!tables.contains(t, Qt::CaseInsensitive))
            missing << t;
    if (!missing.isEmpty())
        throw Error(QStringLiteral("แฟ้ม %1 ไม่ใช่ฐานข้อมูลของระบบ ORAM: ไม่มีตาราง %2").arg(file.name(), missing.join(QStringLiteral(", "))));
    return {file.open(QStringLiteral("provider")), file.open(QStringLiteral("screening"))};
}

OramFile openOramFile(const QString &path)
{
    db::MdbFile file(path);
    return openOramFile(file);
}

OramResult importOram(Tdm &dm, db::RowSource &providers, db::RowSource &screenings, const OramProgress &progress)
{
    OramResult result;
    db::Database &database = dm.main();
    const QString local = dm.values().org_code;
    const QDateTime now = QDateTime::currentDateTime();
    const QString nowText = db::isoDateTime(now);
    // Nothing is committed until the end of the function, so a thrown Error or a stop from
    // progress leaves the database unchanged.
    db::Transaction transaction(database);

    // Performers: every provider whose code the list lacks.
    QHash<QString, QString> performers; // code -> description
    {
        // Performers already listed are loaded so that they are not inserted a second time.
        QSqlQuery q = database.exec(QStringLiteral("SELECT ID_CODE, ID_DESC FROM id_setup WHERE ID_TYPE = ?"), {kPerformers});
        while (q.next())
            performers.insert(q.value(0).toString(), q.value(1).toString());
    }
    RowWriter performer(database, "id_setup", {"ID_TYPE", "ID_CODE", "ID_DESC"}, result);
    // Counts every provider row, skipped ones included, so the row number in an error matches the
    // row's position in the file.
    qint64 providerRow = 0;
    while (providers.next()) {
        ++providerRow;
        const QString id = providers.value(QStringLiteral("providerid")).trimmed();
        if (id.isEmpty())
            continue;
        // Performer codes carry the local unit as a prefix: unit "10680" with provider "7" gives
        // "10680-7".
        const QString code = local + u'-' + id;
        // Because each new code is added to the map below, a provider repeated in the file is
        // inserted only once.
        if (performers.contains(code))
            continue;
        performer.set("ID_TYPE", kPerformers, providerRow);
        performer.set("ID_CODE", code, providerRow);
        performer.set("ID_DESC", providers.value(QStringLiteral("providername")), providerRow);
        performers.insert(code, performer.stored("ID_DESC"));
        // A code cut to its column is kept under its cut form, which the screenings look up too.
        if (performer.stored("ID_CODE") != code)
            performers.insert(performer.stored("ID_CODE"), performer.stored("ID_DESC"));
        performer.write();
        ++result.performersAdded;
    }

    // The problem codes every screening gets a row of.
    struct Problem {
        QString code, desc, type;
    };
    std::vector<Problem> problems;
    {
        // Ordered by code. Every added screening gets one detail row per problem, whether it is
        // ticked or not.
        QSqlQuery q = database.exec(QStringLiteral("SELECT ID_CODE, ID_DESC, ID_TYPE FROM id_pap WHERE ID_TYPE = 'VIA_P' ORDER BY ID_CODE"));
        while (q.next())
            problems.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    }

    // Screenings already here under a unit and screening number.
    QSet<QString> numbered;
    {
        // The unit code and screening number are joined with a newline so that, for example,
        // "1"+"23" and "12"+"3" stay distinct keys.
        QSqlQuery q = database.exec(QStringLiteral("SELECT HOSPITAL_CODE, VIA_NO FROM via_tran WHERE VIA_NO IS NOT NULL AND HOSPITAL_CODE IS NOT NULL"));
        while (q.next())
            numbered.insert(q.value(0).toString() + u'\n' + q.value(1).toString());
    }
    // Without either: the same woman (identity number, else name) at the same unit on the same date.
    QSqlQuery sameWoman = database.prepare(QStringLiteral(
        "SELECT 1 FROM via_tran WHERE ID_NO = ? AND COALESCE(HOSPITAL_CODE, '') = COALESCE(?, '') AND TR_DATE = ? LIMIT 1"));
    // Used when the row has no identity number. COALESCE makes a null and an empty name or unit
    // compare as equal.
    QSqlQuery sameName = database.prepare(QStringLiteral(
        "SELECT 1 FROM via_tran WHERE ID_NO IS NULL AND COALESCE(FIRST_NAME, '') = COALESCE(?, '') "
        "AND COALESCE(LAST_NAME, '') = COALESCE(?, '') AND COALESCE(HOSPITAL_CODE, '') = COALESCE(?, '') AND TR_DATE = ? LIMIT 1"));
    // Binds by position, runs the query and reports whether any row came back. finish releases the
    // result so the prepared query can run again for the next row.
    auto found = [](QSqlQuery &q, const QVariantList &values) {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        db::Database::run(q);
        const bool there = q.next();
        q.finish();
        return there;
    };

    // Unknown codes are cached as nullopt too, so each code is queried at most once.
    QHash<QString, std::optional<Facility>> facilities;
    QSqlQuery facilityQuery = database.prepare(QStringLiteral("SELECT TITLE, NAME, AREA FROM id_hospital WHERE CODE = ?"));
    auto facility = [&](const QString &code) -> std::optional<Facility> {
        // An empty code yields no facility without running a query.
        if (code.isEmpty())
            return std::nullopt;
        auto it = facilities.find(code);
        if (it == facilities.end()) {
            facilityQuery.bindValue(0, code);
            db::Database::run(facilityQuery);
            std::optional<Facility> f;
            if (facilityQuery.next())
                f = Facility{facilityQuery.value(0).toString() + facilityQuery.value(1).toString(), facilityQuery.value(2).toString()};
            facilityQuery.finish();
            it = facilities.insert(code, f);
        }
        return *it;
    };

    // take supplies the next number, used for each via_tran TR_NO and each via_tr TRAN_NO; finish
    // is called once after the loop and before the commit.
    db::NumberRun numbers(dm.numbers(), "ACTIVITY_NO");
    RowWriter via(database, "via_tran", kViaColumns, result);
    RowWriter detail(database, "via_tr", {"TRAN_NO", "TR_NO", "TR_CODE", "TR_NAME", "TR_TYPE", "SELECT_FLAG"}, result);
    const qint64 total = screenings.count();
    // Trims every field read through it. COMMENT and the two "other problem" fields are read
    // directly instead.
    auto value = [&screenings](const char *column) { return screenings.value(QLatin1StringView(column)).trimmed(); };
    while (screenings.next()) {
        // Counts every screening row read, skipped or added.
        const qint64 row = ++result.read;
        const QString hc = value("hc");
        const QString rid = value("RID");
        bool skip = false;
        // When both the unit and the screening number are present, only that key decides a
        // duplicate; otherwise the date and the woman decide.
        if (!hc.isEmpty() && !rid.isEmpty()) {
            skip = numbered.contains(hc + u'\n' + rid);
        } else {
            // The date as it is stored, so that it compares with the stored one.
            via.set("TR_DATE", value("ScreenDate"), row);
            const QVariant date = db::textOrNull(via.stored("TR_DATE"));
            const QString cid = value("CID");
            // A row with no usable date is never treated as a duplicate.
            skip = !date.isNull()
                   && (cid.isEmpty() ? found(sameName, {value("FName"), value("LName"), hc, date}) : found(sameWoman, {cid, hc, date}));
        }
        if (skip) {
            ++result.skipped;
        } else {
            // Numbers are taken only for rows that are actually added.
            const QString trNo = numbers.take();
            via.set("TR_NO", trNo, row);
            via.set("HOSPITAL_CODE", hc, row);
            const std::optional<Facility> unit = facility(hc);
            via.set("HOSPITAL_NAME", unit ? unit->name : QString(), row);
            via.set("HOS_AREA", unit ? unit->area : QString(), row);
            via.set("TR_DATE", value("ScreenDate"), row);
            via.set("LAST_UPDATE", nowText, row);
            via.set("CREATE_DATE", nowText, row);
            via.set("FIRST_NAME", value("FName"), row);
            via.set("LAST_NAME", value("LName"), row);
            via.set("ID_NO", value("CID"), row);
            via.set("BIRTH_DATE", value("DOB"), row);
            via.set("AGE", value("SCREENAGE"), row);
            // Day, month and year are derived from the stored birth date, with the year moved to
            // the Buddhist era by kBuddhistOffset. If the date is not valid, these fields stay
            // null.
            const QDate birth = db::storedDate(via.stored("BIRTH_DATE"));
            if (birth.isValid()) {
                const QString day = QString::number(birth.day()), month = QString::number(birth.month()),
                              year = QString::number(birth.year() + db::kBuddhistOffset);
                via.set("BIRTH_DAY", day, row);
                via.set("BIRTH_MONTH", month, row);
                via.set("BIRTH_YEAR", year, row);
                via.set("BIRTH_STRING", db::map_birthstring(day, month, year), row);
            }
            via.set("ADDRESS", value("ADDR"), row);
            via.set("MOO_NO", value("MOO"), row);
            via.set("TEL_NO", value("TEL"), row);
            // Joins the CHW, AMP and TMB codes into a single area code.
            via.set("AREA_CODE", value("CHW") + value("AMP") + value("TMB"), row);
            // A yes gives "2"; anything else, including an empty field, gives "1".
            via.set("PV_RESULT", isYes(value("PVAB")) ? QStringLiteral("2") : QStringLiteral("1"), row);
            via.set("DBT_CANCER", isYes(value("SUSPCA")) ? QStringLiteral("2") : QStringLiteral("1"), row);
            via.set("SCJ_SEEN", isYes(value("SCJInv")) ? QStringLiteral("2") : QStringLiteral("1"), row);
            via.set("PAP_DATE", value("PAPDATE"), row);
            via.set("PAP_REPORT_DATE", value("PAPREPORTDATE"), row);
            via.set("PAP_OF_VIA", value("PAP"), row);
            via.set("VIA_NO", rid, row);
            via.set("VIA_RESULT", value("VIA"), row);
            via.set("CRYO_STATE", cryoState(value("CRYO")), row);
            via.set("CRYO_DATE", value("CRYODATE"), row);
            const QString referTo = value("RC");
            via.set("REFER_TO_HOS", referTo, row);
            // A referral takes precedence over follow-up: RC present together with fu yes still
            // gives "4".
            if (!referTo.isEmpty()) {
                const std::optional<Facility> to = facility(referTo);
                via.set("REFER_TO_HOS_NAME", to ? to->name : QString(), row);
                via.set("VIA_SUM", QStringLiteral("4"), row);
                via.set("VIA_SUM_NAME", QStringLiteral("Refer"), row);
            } else if (isYes(value("fu"))) {
                via.set("VIA_SUM", QStringLiteral("3"), row);
                via.set("VIA_SUM_NAME", QStringLiteral("นัด Follow up"), row);
            } else {
                via.set("VIA_SUM", QStringLiteral("1"), row);
                via.set("VIA_SUM_NAME", QStringLiteral("ไม่มีนัดต่อ"), row);
            }
            const QString provider = value("PROVIDERID");
            if (!provider.isEmpty()) {
                // Built the same way as the performer codes above. The name lookup finds both full
                // and cut codes and gives an empty name for a provider not in the list.
                via.set("PERFORM_CODE", local + u'-' + provider, row);
                via.set("PERFORM_NAME", performers.value(local + u'-' + provider), row);
            }
            via.set("DIAG_DATE", value("DXDATE"), row);
            via.set("DIAG_HOS", value("DXC"), row);
            // Only DX equal to "1" fills the diagnosis code and name.
            if (value("DX") == QLatin1String("1")) {
                via.set("DIAG_CODE", QStringLiteral("02"), row);
                via.set("DIAG_NAME", QStringLiteral("VIA Positive"), row);
            }
            via.set("LESION_SIZE", value("LESIONSIZE"), row);
            via.set("VIA_MEMO", screenings.value(QStringLiteral("COMMENT")), row);
            via.write();
            ++result.added;
            // Keeps later rows of this same file with the same unit and number from being added
            // again.
            if (!hc.isEmpty() && !rid.isEmpty())
                numbered.insert(hc + u'\n' + rid);

            const QString otherGyne = screenings.value(QStringLiteral("OtherGyneProblem")).trimmed();
            const QString otherNonGyne = screenings.value(QStringLiteral("OtherNonGyneProblem")).trimmed();
            // Codes 01, 02 and 03 are ticked from their own flags. Code 09 is ticked when either
            // "other" text is present, and takes the gynaecological text by preference as its
            // name. Every other code is written unticked under its own description.
            for (const Problem &p : problems) {
                bool ticked = false;
                QString name = p.desc;
                if (p.code == QLatin1String("01"))
                    ticked = isYes(value("pid"));
                else if (p.code == QLatin1String("02"))
                    ticked = isYes(value("myoma"));
                else if (p.code == QLatin1String("03"))
                    ticked = isYes(value("Adnexalmass"));
                else if (p.code == QLatin1String("09") && (!otherGyne.isEmpty() || !otherNonGyne.isEmpty())) {
                    ticked = true;
                    name = otherGyne.isEmpty() ? otherNonGyne : otherGyne;
                }
                // Each detail row takes its own number after the screening's number.
                detail.set("TRAN_NO", numbers.take(), row);
                detail.set("TR_NO", trNo, row);
                detail.set("TR_CODE", p.code, row);
                detail.set("TR_NAME", name, row);
                detail.set("TR_TYPE", p.type, row);
                detail.set("SELECT_FLAG", ticked ? QStringLiteral("Y") : QString(), row);
                detail.write();
                ++result.detailRows;
            }
        }
        // A false return from progress stops the import, and returning here skips the commit.
        if (progress && !progress(row, total)) {
            result.stopped = true;
            return result; // rolled back: nothing stored
        }
    }
    numbers.finish();
    transaction.commit();
    // Performer lookups are reloaded only after the commit, so the added performers become
    // visible.
    dm.reloadLookupsOf(CodeTable::Setup, kPerformers);
    return result;
}

} // namespace tavek::import
