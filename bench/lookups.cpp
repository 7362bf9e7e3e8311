// The record look-ups' first screen on a register of SMEARS (default
// 1,000,000) Pap smears, 60% read, and SMEARS/10 VIA screenings, colposcopy
// visits and smears elsewhere: for each search, the time to the first screen
// (the search and its first 30 rows made, as the grid shows them) and the
// count apart; before — every row read and made, as the look-ups did, with
// their LIKE prefixes —; and the floor: the same statement's first 30 rows
// read bare (LIMIT 30), in the same run. Median of 3 (a "before" of more than
// two seconds once); then each statement's query plan. The export page's
// candidate list the same way (before: listCandidates, every row with its
// columns), also with 99% of the smears sent, and its ticking of the whole
// list, inside a transaction rolled back at the end. bench_lookups [SMEARS]
// With BENCH_FOLDER the register is filled once and kept (registeredfolder.h);
// BENCH_ONLY=<text> measures only the searches whose name holds the text.

#include "registeredfolder.h"
#include "core/app/datamod.h"
#include "core/colposcopy/colposcopylookup.h"
#include "core/cytology/cytologylookup.h"
#include "core/db/database.h"
#include "core/db/pagedquery.h"
#include "core/export/candidatelist.h"
#include "core/pap/paplookup.h"
#include "core/pap/smearelsewhere.h"
#include "core/via/vialookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace tavek;

namespace {

const char *const kFirst[] = {"สมศรี", "มาลี", "บุญมา", "จันทร์เพ็ญ", "สุดา", "พรทิพย์", "วันดี", "ศรีนวล"};
const char *const kLast[] = {"ใจดี", "สุขใจ", "แก้วมา", "ทองคำ", "ศรีสุข", "บุญเรือง"};
const char *const kUnits[] = {"S5063", "S5063", "S5063", "S5065", "S5067"};
constexpr int kScreen = 30;

// Sorts its own copy and returns the element at size / 2: the middle of three runs, or the only
// value when a single run was kept; with an even count it returns the upper of the two middle
// values.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs f once and returns its wall time in milliseconds, taken from nanoseconds so that
// sub-millisecond first screens still show as fractions.
template <typename F> double ms(F &&f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// Smear i always gets a pap_tran row; 60% of them (i % 5 < 3) also get a pap_lab reading, and
// every tenth also gets a smear elsewhere, a VIA screening and a colposcopy visit; e.g. i = 20
// gets all five rows, and its reading is abnormal.
void fill(Tdm &dm, int smears, const QDate &today)
{
    db::Database &db = dm.main();
    // All rows go in one transaction, committed once at the end, rather than one commit per
    // insert.
    db::Transaction tx(db);
    QSqlQuery visit = db.prepare(QStringLiteral(
        "INSERT INTO pap_tran (TR_NO, PAP_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, AGE, OBTAIN_DATE, HOSPITAL_CODE, "
        "HOSPITAL_NAME, UNIT_NAME, AREA_CODE) VALUES (?, ?, ?, 'นาง', ?, ?, ?, ?, ?, ?, ?, '500101')"));
    QSqlQuery lab = db.prepare(QStringLiteral(
        "INSERT INTO pap_lab (TR_NO, TRAN_NO, CYTO_NO, ADEQUACY, CATE_100, CATE_200, REPORT_DATE) VALUES (?, ?, ?, '010', ?, ?, ?)"));
    QSqlQuery elsewhere = db.prepare(QStringLiteral(
        "INSERT INTO pap2_tran (TR_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, AGE, OBTAIN_DATE, HOSPITAL_NAME, RESULT_FLAG) "
        "VALUES (?, ?, 'นาง', ?, ?, ?, ?, 'รพ.อื่น', 'N')"));
    QSqlQuery via = db.prepare(QStringLiteral(
        "INSERT INTO via_tran (TR_NO, VIA_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, AGE, TR_DATE, AREA_CODE, VIA_RESULT) "
        "VALUES (?, ?, ?, 'นาง', ?, ?, ?, ?, '500101', '1')"));
    QSqlQuery cpl = db.prepare(QStringLiteral(
        "INSERT INTO cpl_mas (TR_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, AGE, VISIT_DATE, DOCTOR_NAME) "
        "VALUES (?, ?, 'นาง', ?, ?, ?, ?, 'นพ.ตรวจ')"));
    // Binds by position, so each values list must follow the order of its statement's
    // placeholders.
    const auto run = [](QSqlQuery &q, const QVariantList &values) {
        for (int v = 0; v < values.size(); ++v)
            q.bindValue(v, values[v]);
        db::Database::run(q);
    };
    for (int i = 0; i < smears; ++i) {
        // i is padded to eight digits, so TR_NO text order follows i; the UPDATE that leaves 1%
        // unsent further down relies on this order.
        const QString trNo = QStringLiteral("S5063-%1-abcdefghi").arg(i, 8, 10, QChar(u'0'));
        // Smear dates cycle back over 1825 days from today, so a one-month search holds about
        // 30/1825 of the smears, some 16,400 of the default 1,000,000.
        const QDate date = today.addDays(-(i % 1825));
        const QString when = date.toString(Qt::ISODate) + QStringLiteral(" 09:00:00");
        // Only 400,000 distinct ID numbers, so with 1,000,000 smears each woman has two or three.
        const QString idNo = QStringLiteral("3500100%1").arg(i % 400000, 6, 10, QChar(u'0'));
        // The name index (i % 8) and the number suffix (i % 997) vary independently, so a prefix
        // such as kFirst[0] followed by "12" matches only some of that name's rows.
        const QString first = QString::fromUtf8(kFirst[i % 8]) + QString::number(i % 997);
        const QString last = QString::fromUtf8(kLast[i % 6]);
        // Ten placeholders: PAP_NO is i as plain text, HOSPITAL_CODE and HOSPITAL_NAME both get
        // the unit code, and UNIT_NAME is set on every seventh smear and NULL otherwise.
        run(visit, {trNo, QString::number(i), idNo, first, last, 30 + i % 31, when, QString::fromLatin1(kUnits[i % 5]),
                    QString::fromLatin1(kUnits[i % 5]), i % 7 == 0 ? QVariant(QStringLiteral("คลินิกนรีเวช")) : QVariant()});
        // For the 60% of smears that are read, the report date is seven days after the smear.
        if (i % 5 < 3) {
            // Every twentieth smear is abnormal, and since 20 is a multiple of 5, each of them is
            // also read: 50,000 of the default 1,000,000.
            const bool abnormal = i % 20 == 0;
            // A normal reading sets CATE_100 and leaves CATE_200 NULL; an abnormal one does the
            // reverse.
            run(lab, {trNo, QStringLiteral("L%1").arg(i), QStringLiteral("C%1").arg(i), abnormal ? QVariant() : QVariant(QStringLiteral("Y")),
                      abnormal ? QVariant(QStringLiteral("Y")) : QVariant(), date.addDays(7).toString(Qt::ISODate) + QStringLiteral(" 00:00:00")});
        }
        // i % 10 == 0 implies i % 5 == 0, so each woman with these extra rows also has a read
        // smear.
        if (i % 10 == 0) {
            // The same X key is the TR_NO of all three extra rows.
            const QString other = QStringLiteral("X%1").arg(i, 8, 10, QChar(u'0'));
            run(elsewhere, {other, idNo, first, last, 30 + i % 31, when});
            run(via, {other, QStringLiteral("V%1").arg(i), idNo, first, last, 30 + i % 31, when});
            run(cpl, {other, idNo, first, last, 30 + i % 31, when});
        }
    }
    // Nothing is written until this commit.
    tx.commit();
    // No ANALYZE: the program never runs it, so the plans are the ones a register gets.
}

// A search as the window makes it, and the statement the look-up ran before.
struct Case {
    // Caption printed in the table, and also the text BENCH_ONLY is matched against.
    QString name;
    // What the window runs: the rows statement, the count statement and the function that makes a
    // grid row from a record.
    db::LookupQuery query;
    db::Statement before; // every row read
};

// The statement of `after` with its prefix condition as it was: LIKE. The
// look-up's statement without the prefix, every date, holds "WHERE 1 = 1".
db::Statement withLike(db::Statement withoutPrefix, const char *column, const QString &prefix)
{
    // QString::replace changes every occurrence of the marker. The pattern is the escaped prefix
    // followed by %, so it matches any value that starts with the prefix.
    withoutPrefix.sql.replace(QStringLiteral("WHERE 1 = 1"), QStringLiteral("WHERE 1 = 1 AND %1 LIKE ? ESCAPE '\\'").arg(QLatin1StringView(column)));
    // The new placeholder sits right after the WHERE, so its value is prepended; this keeps the
    // positional order only while no placeholder comes before that point.
    withoutPrefix.values.prepend(db::likeEscaped(prefix) + u'%');
    return withoutPrefix;
}

// The cytology look-up's statement as it ran before its default order was
// read in parts: one SELECT of the same columns over the FROM and WHERE of
// its count, sorted whole in that order.
db::Statement formerCytology(const db::Statement &statement, const db::Statement &count)
{
    // Starts from the count's SQL because its FROM and WHERE are the ones wanted, and reuses the
    // count's bound values for the same reason.
    QString sql = count.sql;
    // Swaps COUNT(*) for the statement's own select list, which is everything before its " FROM
    // (".
    sql.replace(QStringLiteral("SELECT COUNT(*) "), statement.sql.left(statement.sql.indexOf(QStringLiteral(" FROM ("))) + u' ');
    return {sql + QStringLiteral(" ORDER BY pap_lab.TRAN_NO, pap_lab.CATE_100, pap_tran.TR_NO"), count.values};
}

// All times are in milliseconds; rows is the search's count.
struct Measured {
    double first = 0, count = 0, before = 0, floor = 0;
    qint64 rows = 0;
};

// Each of three runs times four things: the first screen through the model, the count alone, the
// bare statement with LIMIT 30, and the old read-everything statement.
Measured measure(db::Database &db, const Case &c)
{
    std::vector<double> first, count, before, floor;
    Measured m;
    for (int run = 0; run < 3; ++run) {
        // A new model every run, so no run starts from rows an earlier run already made.
        db::LookupRowsModel model({});
        first.push_back(ms([&] {
            model.search(db, c.query);
            for (int r = 0; r < std::min(kScreen, model.rowCount()); ++r)
                model.row(r);
        }));
        // Timed after the search, so it measures only the count's own cost; every run overwrites
        // m.rows with the same value.
        count.push_back(ms([&] { m.rows = model.count(); }));
        floor.push_back(ms([&] {
            // The floor appends LIMIT to the rows statement, so that statement must not already
            // end in a LIMIT of its own.
            QSqlQuery q = db.exec(c.query.rows.sql + QStringLiteral(" LIMIT %1").arg(kScreen), c.query.rows.values);
            while (q.next())
                ;
        }));
        // Reading every row takes seconds on the large searches: once is enough there.
        if (before.empty() || before.front() < 2000)
            before.push_back(ms([&] {
                QSqlQuery q = db.exec(c.before.sql, c.before.values);
                // Every made row is kept, so "before" includes the cost of holding the whole
                // result.
                std::vector<db::LookupRow> rows;
                while (q.next())
                    rows.push_back(c.query.make(q.record()));
            }));
    }
    // before holds three values, or only one when its first run took 2000 ms or more; e.g. a first
    // run of 3500 ms is the value reported.
    m.first = median(first);
    m.count = median(count);
    m.before = median(before);
    m.floor = median(floor);
    return m;
}

// An export page's list: the first screen (listed, its first 30 rows made
// with every cell), the counts apart (rows and ticked rows), before (every row
// read with its columns at once) and the floor (LIMIT 30 on the statement).
struct ExportCase {
    QString name;
    exchange::DataSet set;
    exporting::ExportConditions conditions;
};

// Same scheme as measure, applied to the export page's candidate model.
Measured measureExport(db::Database &db, const ExportCase &c)
{
    std::vector<double> first, count, before, floor;
    Measured m;
    // Built once outside the loop; it is used only for the floor.
    const db::Statement rows = exporting::candidatesStatement(c.set, c.conditions);
    for (int run = 0; run < 3; ++run) {
        exporting::CandidateListModel model(c.set);
        first.push_back(ms([&] {
            model.list(db, c.conditions);
            for (int r = 0; r < std::min(kScreen, model.rowCount()); ++r)
                for (int col = 0; col < model.columnCount(); ++col)
                    model.index(r, col).data(col == 0 ? Qt::CheckStateRole : Qt::DisplayRole);
        }));
        count.push_back(ms([&] {
            m.rows = model.count();
            // The ticked count is timed together with the row count, as the page shows both.
            model.tickedCount();
        }));
        floor.push_back(ms([&] {
            QSqlQuery q = db.exec(rows.sql + QStringLiteral(" LIMIT %1").arg(kScreen), rows.values);
            while (q.next())
                ;
        }));
        if (before.empty() || before.front() < 2000)
            before.push_back(ms([&] { exporting::listCandidates(db, c.set, c.conditions); }));
    }
    m.first = median(first);
    m.count = median(count);
    m.before = median(before);
    m.floor = median(floor);
    return m;
}

// Column 3 of SQLite's EXPLAIN QUERY PLAN rows is the detail text; each step goes on its own line,
// indented four spaces. The statement's values are bound too.
QString plan(db::Database &db, const db::Statement &s)
{
    QString detail;
    QSqlQuery q = db.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql, s.values);
    while (q.next())
        detail += QStringLiteral("    ") + q.value(3).toString() + u'\n';
    return detail;
}

// Only the cells and TR_NO are filled; the other two members are left default.
db::LookupRow shown(const QString &trNo, const QStringList &cells) { return {cells, {}, trNo, {}}; }

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // atoi gives 0 for text that is not a number, and then fill inserts nothing.
    const int smears = argc > 1 ? std::atoi(argv[1]) : 1000000;
    bench::BenchFolder folder;
    Tdm &dm = folder.dm();
    // The searches' dates follow the day of the filling, kept with a kept folder.
    QFile filledOn(QDir(folder.path()).filePath(QStringLiteral("lookups-filled-on")));
    // A reused folder takes its day from the file written at filling, so that "today" and "one
    // month" still hit the stored dates; without that file the register is filled again.
    QDate today = QDate::currentDate();
    if (folder.reused() && filledOn.open(QIODevice::ReadOnly)) {
        today = QDate::fromString(QString::fromLatin1(filledOn.readAll().trimmed()), Qt::ISODate);
        out << "register of " << today.toString(Qt::ISODate) << " reused from " << folder.path() << "\n";
    } else {
        out << "filling " << smears << " smears ...\n";
        out.flush();
        // Printed in seconds.
        out << "filled in " << ms([&] { fill(dm, smears, today); }) / 1000 << " s\n";
        // The day is recorded only after filling has finished.
        if (filledOn.open(QIODevice::WriteOnly))
            filledOn.write(today.toString(Qt::ISODate).toLatin1());
    }

    PapLookup pap(dm);
    CytologyLookup cytology(dm);
    ViaLookup via(dm);
    ColposcopyLookup colposcopy(dm);
    ElsewhereLookup elsewhere(dm);
    // Twelve cells, in the Pap grid's column order.
    const auto papMake = [&](const QSqlRecord &r) {
        const PapLookupRow row = pap.rowOf(r);
        return shown(row.trNo, {row.fullPap, row.papNo, row.fullName, row.isPop, row.ageDesc, row.obtainDate, row.changwat,
                                row.unitName, row.hospitalName, row.reportDate, row.labName, row.result});
    };
    const auto cytologyMake = [](const QSqlRecord &r) {
        const CytologyLookupRow row = CytologyLookup::rowOf(r);
        return shown(row.trNo, {row.fullCyto, row.fullPap, row.fullName, row.ageDesc, row.reportDate, row.result, row.obtainDate,
                                row.hospitalName, row.labName});
    };
    // Unless a LIKE column is given, "before" is the same statement as the search. A LIKE column
    // needs a non-null prefix.
    const auto papCase = [&](const QString &name, PapLookupConditions c, PapLookup::Column order = PapLookup::Column::RefPapNo,
                             const char *likeColumn = nullptr, const QString *prefix = nullptr) {
        db::Statement before = pap.statement(c, order);
        if (likeColumn) {
            PapLookupConditions without = c;
            // All three prefix fields are cleared, so the LIKE is the only prefix condition in
            // "before".
            without.papNo = without.firstName = without.lastName = QString();
            before = withLike(pap.statement(without, order), likeColumn, *prefix);
        }
        return Case{name, {pap.statement(c, order), pap.countStatement(c), papMake}, before};
    };
    PapLookupConditions every;
    every.allDates = true;
    PapLookupConditions month = every;
    month.allDates = false;
    // Both flags change, leaving a range from one month ago to today.
    month.datesChosen = true;
    month.from = today.addMonths(-1);
    month.to = today;
    // With the default count, Pap No 12345 matches i = 12345 and 123450 to 123459: eleven smears.
    const QString papPrefix = QStringLiteral("12345"), firstPrefix = QStringLiteral("สมศรี12"), lastPrefix = QStringLiteral("แก้ว");
    PapLookupConditions byPapNo = every, byFirst = every, byLast = every;
    byPapNo.papNo = papPrefix;
    byFirst.firstName = firstPrefix;
    byLast.lastName = lastPrefix;
    PapLookupConditions abnormal = every;
    // Reported readings with an abnormal result: every twentieth smear.
    abnormal.setReading(PapLookupConditions::Reading::Reported);
    abnormal.result = PapLookupConditions::Result::Abnormal;

    std::vector<Case> cases = {
        papCase(QStringLiteral("Pap: opening (today, this unit)"), pap.opening(today)),
        papCase(QStringLiteral("Pap: one month"), month),
        papCase(QStringLiteral("Pap: every date (every smear)"), every),
        papCase(QStringLiteral("Pap: every date, by name (title)"), every, PapLookup::Column::Name),
        papCase(QStringLiteral("Pap: opening, by name (title)"), pap.opening(today), PapLookup::Column::Name),
        papCase(QStringLiteral("Pap: one month, by name (title)"), month, PapLookup::Column::Name),
        papCase(QStringLiteral("Pap: first name prefix สมศรี12, by name (title)"), byFirst, PapLookup::Column::Name, "pap_tran.FIRST_NAME",
                &firstPrefix),
        papCase(QStringLiteral("Pap: every date, by smear date (title)"), every, PapLookup::Column::ObtainDate),
        papCase(QStringLiteral("Pap: abnormal, every date"), abnormal),
        papCase(QStringLiteral("Pap: Pap No prefix 12345"), byPapNo, PapLookup::Column::RefPapNo, "pap_tran.PAP_NO", &papPrefix),
        papCase(QStringLiteral("Pap: first name prefix สมศรี12"), byFirst, PapLookup::Column::RefPapNo, "pap_tran.FIRST_NAME", &firstPrefix),
        papCase(QStringLiteral("Pap: last name prefix แก้ว"), byLast, PapLookup::Column::RefPapNo, "pap_tran.LAST_NAME", &lastPrefix),
    };
    {
        // Each cytology "before" is the whole result sorted at once, built by formerCytology from
        // the same conditions.
        CytologyLookupConditions opening = CytologyLookup::opening(today);
        const auto former = [&](const CytologyLookupConditions &c) {
            return formerCytology(cytology.statement(c), cytology.countStatement(c));
        };
        cases.push_back({QStringLiteral("Cytology: opening (every unread smear)"),
                         {cytology.statement(opening), cytology.countStatement(opening), cytologyMake}, former(opening)});
        CytologyLookupConditions all = opening;
        all.setReading(CytologyLookupConditions::Reading::All);
        const QString cytoPrefix = QStringLiteral("C12345");
        CytologyLookupConditions byCyto = all;
        // CYTO_NO is C followed by i and exists only where i % 5 < 3, so C12345 matches 12345,
        // 123450 to 123452 and 123455 to 123457: seven readings.
        byCyto.cytoNo = cytoPrefix;
        cases.push_back({QStringLiteral("Cytology: Cyto No prefix C12345"),
                         {cytology.statement(byCyto), cytology.countStatement(byCyto), cytologyMake},
                         withLike(former(all), "pap_lab.CYTO_NO", cytoPrefix)});
        cases.push_back({QStringLiteral("Cytology: every smear"), {cytology.statement(all), cytology.countStatement(all), cytologyMake},
                         former(all)});
        CytologyLookupConditions read = all, monthOfSmears = all;
        read.setReading(CytologyLookupConditions::Reading::Reported);
        cases.push_back({QStringLiteral("Cytology: every read smear"), {cytology.statement(read), cytology.countStatement(read), cytologyMake},
                         former(read)});
        monthOfSmears.allDates = false;
        monthOfSmears.datesChosen = true;
        monthOfSmears.from = today.addMonths(-1);
        cases.push_back({QStringLiteral("Cytology: one month of smears"),
                         {cytology.statement(monthOfSmears), cytology.countStatement(monthOfSmears), cytologyMake}, former(monthOfSmears)});
        // The "before" here is the rows statement itself, so the plan listing prints no separate
        // "before" plan for it.
        cases.push_back({QStringLiteral("Cytology: every smear, by name (title)"),
                         {cytology.statement(all, CytologyLookup::Column::Name), cytology.countStatement(all), cytologyMake},
                         cytology.statement(all, CytologyLookup::Column::Name)});
    }
    {
        ViaLookupConditions all = ViaLookup::opening(today);
        // The opening conditions with every date allowed.
        all.allDates = true;
        const auto make = [&](const QSqlRecord &r) {
            const ViaLookupRow row = via.rowOf(r);
            return shown(row.trNo, {row.viaNo, row.fullName, row.age, row.trDate, row.changwat, row.status, row.result, row.summary});
        };
        cases.push_back({QStringLiteral("VIA: every date"), {via.statement(all), via.countStatement(all), make}, via.statement(all)});
        ViaLookupConditions byName = all;
        byName.firstName = QStringLiteral("สุดา1");
        cases.push_back({QStringLiteral("VIA: first name prefix สุดา1"), {via.statement(byName), via.countStatement(byName), make},
                         withLike(via.statement(all), "v.FIRST_NAME", byName.firstName)});
    }
    {
        ColposcopyLookupConditions all = ColposcopyLookup::opening(today);
        all.allDates = true;
        const auto make = [](const QSqlRecord &r) {
            const ColposcopyLookupRow row = ColposcopyLookup::rowOf(r);
            return shown(row.trNo, {row.trNo, row.fullName, row.visitDate, row.doctorName, row.hisFind});
        };
        cases.push_back({QStringLiteral("Colposcopy: every date (by name)"), {colposcopy.statement(all), colposcopy.countStatement(all), make},
                         colposcopy.statement(all)});
    }
    {
        ElsewhereConditions all;
        all.allDates = true;
        const auto make = [](const QSqlRecord &r) {
            const ElsewhereRow row = ElsewhereLookup::rowOf(r);
            return shown(row.trNo, {row.trNo, row.fullName, row.isPop, row.age, row.obtainDate, row.hospitalName, row.result});
        };
        cases.push_back({QStringLiteral("Elsewhere: every date"), {elsewhere.statement(all), elsewhere.countStatement(all), make},
                         elsewhere.statement(all)});
        ElsewhereConditions byLast = all;
        byLast.lastName = QStringLiteral("ทอง");
        cases.push_back({QStringLiteral("Elsewhere: last name prefix ทอง"), {elsewhere.statement(byLast), elsewhere.countStatement(byLast), make},
                         withLike(elsewhere.statement(all), "t.LAST_NAME", byLast.lastName)});
    }

    // BENCH_ONLY=<text>: only the searches whose name holds it.
    const QString only = qEnvironmentVariable("BENCH_ONLY");
    // An unset BENCH_ONLY keeps every case, since any string contains the empty one.
    std::erase_if(cases, [&](const Case &c) { return !c.name.contains(only); });

    out << "\n| search | rows | before: every row read (ms) | first screen (ms) | count apart (ms) | floor: LIMIT 30 (ms) | first screen / floor |\n";
    out << "|---|---:|---:|---:|---:|---:|---:|\n";
    out.flush();
    for (const Case &c : cases) {
        const Measured m = measure(dm.main(), c);
        // The last column divides by a floor of at least 0.001 ms, so a zero floor cannot divide
        // by zero.
        out << "| " << c.name << " | " << m.rows << " | " << QString::number(m.before, 'f', 1) << " | " << QString::number(m.first, 'f', 2)
            << " | " << QString::number(m.count, 'f', 1) << " | " << QString::number(m.floor, 'f', 2) << " | "
            << QString::number(m.first / std::max(m.floor, 0.001), 'f', 1) << " |\n";
        out.flush();
    }
    // The export page's candidate list, inside a transaction rolled back at the
    // end: the kept register stays as filled.
    if (QStringLiteral("Export list").contains(only) || only.startsWith(QStringLiteral("Export"))) {
        db::Database &db = dm.main();
        db::Transaction scratch(db);
        using exchange::DataSet;
        using exporting::ExportConditions;
        // unit sets only the unit and monthRange only a date range; otherwise all three are left
        // as constructed.
        ExportConditions unsent, unit, monthRange;
        unit.unit = QStringLiteral("S5065");
        monthRange.period = ExportConditions::Period::Range;
        monthRange.from = today.addMonths(-1);
        monthRange.to = today;
        std::vector<ExportCase> exports = {
            {QStringLiteral("Export list: Pap, every smear unsent"), DataSet::Pap, unsent},
            {QStringLiteral("Export list: Pap, unsent of unit S5065"), DataSet::Pap, unit},
            {QStringLiteral("Export list: Pap, one month"), DataSet::Pap, monthRange},
            {QStringLiteral("Export list: cytology, every reading unsent"), DataSet::Cytology, unsent},
            {QStringLiteral("Export list: colposcopy, every visit unsent"), DataSet::Colposcopy, unsent},
        };
        const auto table = [&](const std::vector<ExportCase> &list) {
            for (const ExportCase &c : list) {
                const Measured m = measureExport(db, c);
                out << "| " << c.name << " | " << m.rows << " | " << QString::number(m.before, 'f', 1) << " | "
                    << QString::number(m.first, 'f', 2) << " | " << QString::number(m.count, 'f', 1) << " | "
                    << QString::number(m.floor, 'f', 2) << " | " << QString::number(m.first / std::max(m.floor, 0.001), 'f', 1) << " |\n";
                out.flush();
            }
        };
        out << "\n| export list | rows | before: every row read (ms) | first screen (ms) | counts apart (ms) | floor: LIMIT 30 (ms) | first screen / floor |\n";
        out << "|---|---:|---:|---:|---:|---:|---:|\n";
        // Measured first with every smear unsent.
        table(exports);
        // A register mostly sent: the newest 1% of the smears and readings left
        // unsent, the last in the list's order.
        db.exec(QStringLiteral("UPDATE pap_tran SET EXPORT_DATE = '2020-01-01 00:00:00' WHERE TR_NO < "
                               "(SELECT TR_NO FROM pap_tran ORDER BY TR_NO DESC LIMIT 1 OFFSET (SELECT COUNT(*) / 100 FROM pap_tran))"));
        // The UPDATE above marks sent every smear whose TR_NO is below the one at offset COUNT/100
        // in descending order; e.g. with 1,000,000 smears the offset is 10,000, so the 10,001
        // highest TR_NO stay unsent. This one marks their readings sent as well.
        db.exec(QStringLiteral("UPDATE pap_lab SET EXPORT_DATE = '2020-01-01 00:00:00' WHERE TR_NO IN "
                               "(SELECT TR_NO FROM pap_tran WHERE EXPORT_DATE IS NOT NULL)"));
        const std::vector<ExportCase> mostlySent = {
            {QStringLiteral("Export list: Pap, 1% unsent"), DataSet::Pap, unsent},
            {QStringLiteral("Export list: cytology, 1% unsent"), DataSet::Cytology, unsent},
        };
        table(mostlySent);
        // Plans for the mostly-sent lists are printed while that state still holds.
        for (const ExportCase &c : mostlySent)
            out << c.name << ":\n" << plan(db, exporting::candidatesStatement(c.set, c.conditions));
        // Smears go back to unsent, so the ticking below covers every smear.
        db.exec(QStringLiteral("UPDATE pap_tran SET EXPORT_DATE = NULL"));
        // Ticking the whole list of every smear, then what its export sends read.
        exporting::CandidateListModel model(DataSet::Pap);
        model.list(db, unsent);
        // Ticks the whole listed set in one call.
        const double tickAll = ms([&] { model.tickListed(true); });
        std::size_t ticked = 0;
        // Reading the ticked keys is timed apart from the ticking.
        const double keys = ms([&] { ticked = model.ticked().size(); });
        out << "\ntick every smear of the list (one statement, the first screen read again): " << QString::number(tickAll, 'f', 0)
            << " ms; the " << ticked << " ticked keys read for the export: " << QString::number(keys, 'f', 0) << " ms\n";
        // The first lists' plans are printed after the smears were reset.
        for (const ExportCase &c : exports)
            out << c.name << ":\n" << plan(db, exporting::candidatesStatement(c.set, c.conditions));
        out.flush();
    }

    out << "\nQuery plans (the rows' statements; before: the LIKE statements)\n";
    for (const Case &c : cases) {
        // The plan of the statement the window runs; the old one follows only when its SQL
        // differs.
        out << c.name << ":\n" << plan(dm.main(), c.query.rows);
        if (c.before.sql != c.query.rows.sql)
            out << "  before:\n" << plan(dm.main(), c.before);
    }
    return 0;
}
