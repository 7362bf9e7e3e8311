// The road of one woman over three data folders: her Pap smear at a health
// centre, its reading at the laboratory, her referral to a hospital, the
// hospital's treatment and colposcopy, and the whole history back at the health
// centre. Entry goes through the rules of the entry windows; every exchange goes
// through the real program (tavek export / tavek import).
#include "core/app/datamod.h"
#include "core/colposcopy/colposcopyvisit.h"
#include "core/cytology/cytologyreading.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/exchange/sections.h"
#include "core/followup/activityhistory.h"
#include "core/followup/followrecord.h"
#include "core/pap/papvisit.h"
#include "support/program.h"
#include "support/scriptedservices.h"
#include "support/testdata.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace tavek;
namespace ex = tavek::exchange;

namespace {

// Unit codes of the three folders. Record numbers begin with the code of the unit that made them,
// which the check of origins below relies on.
const QString kHealthCentre = QStringLiteral("S5084"), kLaboratory = QStringLiteral("S5063"), kHospital = QStringLiteral("S5083");
const QString kIdNo = QStringLiteral("3500200123459");
// Marks a SQL NULL in snapshots and row maps, so NULL and empty text compare as different.
const QString kNull = QStringLiteral("<null>");

// Staff at work: every question answered yes, nothing printed.
struct Desk : test::ScriptedServices {};

using Run = test::ProgramRun;

// Runs the built program with these arguments and returns its exit code, standard output and
// standard error.
Run tavek(const QStringList &args) { return test::runProgram(args); }

// A unit's data folder, registered by `tavek init` as a new installation is.
struct Folder {
    // Unit code given to `tavek init`, also used in failure messages.
    QString unit;
    QTemporaryDir dir;
    // The data folder and the outbox both live inside the temporary directory, so everything is
    // removed when the Folder is destroyed.
    QString data() const { return dir.filePath(QStringLiteral("data")); }
    QString outbox() const { return dir.filePath(QStringLiteral("out")); }

    explicit Folder(const QString &code) : unit(code)
    {
        // EXPECT rather than ASSERT, because a constructor cannot return early the way ASSERT
        // needs.
        const Run r = tavek({"init", "--province", "50", "--unit", code, "--data", data()});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        QDir().mkpath(outbox());
    }

    // Exports every unsent record of a data set; the copy's full path.
    QString exportSet(const QString &set) const
    {
        // Exports every unsent record of set P, C, R, T or L into this folder's outbox.
        const Run r = tavek({"export", set, "--all-unsent", "--to", outbox(), "--data", data()});
        EXPECT_EQ(r.code, 0) << unit.toStdString() << " export " << set.toStdString() << ": " << r.err.toStdString();
        // The first line of standard output is taken as the full path of the written copy. It must
        // name an existing file.
        const QString copy = r.out.section(u'\n', 0, 0).trimmed();
        EXPECT_TRUE(QFileInfo(copy).isFile()) << r.out.toStdString();
        return copy;
    }

    // Imports one exchange file into this folder and returns the run. Callers check the exit code
    // and the "Merged" line.
    Run importFile(const QString &file) const { return tavek({"import", file, "--data", data()}); }
};

// Every table of both databases, row by row in storage order.
std::map<QString, QStringList> snapshot(const Folder &f)
{
    // Keys are table names, with "pop.db:" added for the second database so tables of the same
    // name stay apart.
    std::map<QString, QStringList> all;
    Tdm dm(f.data());
    for (db::Database *base : {&dm.main(), &dm.pop()}) {
        QSqlQuery tables = base->exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        while (tables.next()) {
            const QString table = tables.value(0).toString();
            // rowid is included and rows are ordered by it, so a row that is rewritten under a new
            // rowid also counts as a change.
            QSqlQuery q = base->exec(QStringLiteral("SELECT rowid, * FROM \"%1\" ORDER BY rowid").arg(table));
            QStringList &rows = all[base == &dm.main() ? table : QStringLiteral("pop.db:") + table];
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i)
                    cells << (q.value(i).isNull() ? kNull : q.value(i).toString());
                // One string per row, cells joined with '|', with NULL shown as kNull.
                rows << cells.join(u'|');
            }
        }
    }
    return all;
}

// Imports a file, then imports it again: the second time changes nothing.
void importTwice(const Folder &f, const QString &file)
{
    SCOPED_TRACE(QStringLiteral("%1 imports %2").arg(f.unit, QFileInfo(file).fileName()).toStdString());
    // The first import must merge something, and the second must report "Merged 0 records." and
    // leave every table of both databases as it was.
    const Run first = f.importFile(file);
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    const auto before = snapshot(f);
    const Run second = f.importFile(file);
    ASSERT_EQ(second.code, 0) << second.err.toStdString();
    EXPECT_FALSE(first.out.contains(QStringLiteral("Merged 0 records."))) << first.out.toStdString();
    EXPECT_TRUE(second.out.contains(QStringLiteral("Merged 0 records."))) << second.out.toStdString();
    const auto after = snapshot(f);
    // Only tables present before the second import are compared. at() throws if one of them is
    // missing afterwards.
    for (const auto &[table, rows] : before)
        EXPECT_EQ(after.at(table), rows) << table.toStdString() << " changed on the second import:\n" << second.out.toStdString();
}

void seed(Tdm &dm, const QString &sql, const QVariantList &values = {})
{
    // The insert runs inside a transaction that is committed only after ExecSql returns.
    db::Transaction tx(dm.main());
    dm.ExecSql(sql, values);
    tx.commit();
}

void setCode(EntryRecord &record, const char *column, const QString &code)
{
    // The value is stored first, so codeChanged sees the new code in the record when it runs for
    // that column.
    record.set(QString::fromLatin1(column), code);
    record.codeChanged(QString::fromLatin1(column));
}

QString firstCode(Tdm &dm, const char *type, const char *parent = nullptr)
{
    // Binding parent twice lets one query serve both cases. With no parent, "? IS NULL" is true
    // and any ID_PARENT matches. The result is the smallest ID_CODE of the type, or an empty
    // string if there is none.
    return dm.main()
        .scalar(QStringLiteral("SELECT ID_CODE FROM id_setup WHERE ID_TYPE = ? AND (? IS NULL OR ID_PARENT = ?) ORDER BY ID_CODE LIMIT 1"),
                {QLatin1String(type), parent ? QVariant(QLatin1String(parent)) : QVariant(),
                 parent ? QVariant(QLatin1String(parent)) : QVariant()})
        .toString();
}

template <typename Record> void saveOrFail(Record &record, const char *what)
{
    // Saves through the record's own rules. On a refusal, the refusal text is put into the failure
    // message.
    const SaveOutcome outcome = record.save();
    ASSERT_TRUE(outcome.saved) << what << ": " << (outcome.refusal ? outcome.refusal->text.toStdString() : std::string());
}

// The records of the road: table, key column, key, and the folders that must hold it.
struct Carried {
    // Table holding the record. keyColumn is TR_NO for records and TRAN_NO for detail rows.
    const char *table;
    const char *keyColumn;
    QString key;
    // Units whose folders must hold exactly one such row. Every other folder must hold none.
    QStringList units;
};

// Tables of records (not detail rows): their SELECT_FLAG is the export tick.
bool isRecordTable(const char *table)
{
    // pap_tr, pap_lab_sub, cpl_tran and via_tr are detail tables. Every other table is treated as
    // a record table whose SELECT_FLAG marks export.
    return QLatin1String(table) != QLatin1String("pap_tr") && QLatin1String(table) != QLatin1String("pap_lab_sub")
           && QLatin1String(table) != QLatin1String("cpl_tran") && QLatin1String(table) != QLatin1String("via_tr");
}

// The columns the exchange file carries for a table: the non-derived columns of
// its section that the table has, with the section's width for text (what the
// file holds of a longer value). Columns the import sets on purpose (import
// times) are left out.
std::vector<std::pair<QString, int>> carriedColumns(db::Database &db, const char *table)
{
    const QString name = QString::fromLatin1(table);
    const auto &layouts = ex::sectionLayouts();
    // The section layout whose table is this table. The check later compares only what this layout
    // describes.
    const auto layout = std::find_if(layouts.begin(), layouts.end(), [&](const ex::SectionLayout &l) { return name == QLatin1String(l.table); });
    QStringList present;
    QSqlQuery info = db.exec(QStringLiteral("PRAGMA table_info(%1)").arg(name));
    while (info.next())
        present << info.value(1).toString().toUpper();
    QStringList excluded = {QStringLiteral("PAP_IMPORT_DATE"), QStringLiteral("LAB_IMPORT_DATE"), QStringLiteral("FU_IMPORT_DATE")};
    // A record's export tick: the colposcopy unit keeps it "Y" on its own visits
    // after export, and a receiving unit never stores a foreign record ticked
    // (checked on its own). A detail row's flag is data (a chosen finding).
    if (isRecordTable(table))
        excluded << QStringLiteral("SELECT_FLAG");
    std::vector<std::pair<QString, int>> columns;
    for (const ex::Field &f : *layout->fields) {
        // Derived fields, columns the table does not have, and excluded columns are skipped. A
        // width is kept only for text fields, and 0 means "compare in full".
        const QString column = QString::fromLatin1(f.name).toUpper();
        if (!f.derived && present.contains(column) && !excluded.contains(column))
            columns.emplace_back(column, f.type == ex::FieldType::Text ? f.width : 0);
    }
    return columns;
}

std::vector<std::map<QString, QString>> rowsOf(db::Database &db, const Carried &c, const std::vector<std::pair<QString, int>> &carried)
{
    QStringList columns;
    for (const auto &column : carried)
        columns << column.first;
    std::vector<std::map<QString, QString>> rows;
    // Selects just the carried columns of rows whose key column equals the key. The key is bound,
    // while table and column names are put into the text.
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(columns.join(u','), QLatin1String(c.table), QLatin1String(c.keyColumn)),
                          {c.key});
    while (q.next()) {
        std::map<QString, QString> row;
        for (int i = 0; i < columns.size(); ++i)
            row[columns[i]] = q.value(i).isNull() ? kNull : q.value(i).toString();
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

TEST(Road, OneWomanFromHerSmearToHerTreatmentAcrossThreeUnits)
{
    Folder centre(kHealthCentre), lab(kLaboratory), hospital(kHospital);
    // The smear is dated 60 days ago, so every later step up to day 21 is still in the past.
    const QDate day = QDate::currentDate().addDays(-60); // her smear
    QString smearNo, referralNo, receivedNo, colposcopyNo;

    // (1) The health centre registers her smear and sends it to the laboratory.
    {
        Tdm dm(centre.data());
        seed(dm, QStringLiteral("INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC, ID_PARENT, ID_NO) VALUES "
                                "('PER_CODE', 'N01', 'สมใจ รักษ์สุข', '2', '3500100012345'), "
                                "('KEYIN', 'K01', 'อรุณี บันทึกดี', NULL, '3500100034563'), "
                                "('CELL', 'C01', 'ห้องปฏิบัติการเซลล์วิทยา โรงพยาบาลเชียงใหม่', NULL, NULL)"));
        seed(dm, QStringLiteral("INSERT INTO id_hospital_local (CODE, NAME, TITLE, AREA) SELECT CODE, NAME, TITLE, AREA FROM id_hospital "
                                "WHERE CODE IN (?, ?)"),
             {kLaboratory, kHospital});
        seed(dm, QStringLiteral("INSERT INTO pop_tran (POP_NO, HOSPITAL_CODE, ID_NO, TITLE_CODE, TITLE_NAME, FIRST_NAME, LAST_NAME, "
                                "BIRTH_DAY, BIRTH_MONTH, BIRTH_YEAR, BIRTH_STRING, ADDRESS, MOO_NO, AREA_CODE, LAW_ADDRESS, LAW_MOO_NO, "
                                "LAW_AREA_CODE, PATENT_CODE) VALUES (?, ?, ?, '02', 'นาง', 'บัวผัน', 'คำแสน', '14', '7', ?, ?, '45', '3', "
                                "'500201', '45', '3', '500201', '01')"),
             {dm.numbers().gen_PoPno(), kHealthCentre, kIdNo, QString::number(day.year() + 543 - 41),
              db::map_birthstring("14", "7", QString::number(day.year() + 543 - 41))});
        // Lookups are reloaded after seeding so the entry records below can find the new codes.
        dm.reloadLookups();
        Desk nurse;
        // The nurse's clock fixes the time the records are stamped with, here 09:15 on the smear
        // day.
        nurse.clock = QDateTime(day, QTime(9, 15));
        PapVisit visit(dm, nurse);
        visit.add();
        visit.set("PAP_NO", "17");
        visit.pickWoman(kIdNo);
        setCode(visit, "PERFORM_CODE", "N01");
        setCode(visit, "USER_UPDATE", "K01");
        setCode(visit, "LAB_SHORT", "C01");
        setCode(visit, "LMP", db::isoDate(day.addDays(-12)));
        visit.tick("SPECIMEN", 0, true);
        saveOrFail(visit, "Pap smear");
        // The number the save gave the smear, used as the key at the laboratory and in every later
        // check.
        smearNo = visit.text("TR_NO");
    }
    ASSERT_FALSE(smearNo.isEmpty());
    const QString papFile = centre.exportSet("P");

    // (2) The laboratory reads it: HSIL.
    importTwice(lab, papFile);
    {
        Tdm dm(lab.data());
        seed(dm, QStringLiteral("INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC, ID_PARENT, ID_NO, ID_LOCK) VALUES "
                                "('LAB_CODE', 'L01', 'ศรีสุดา ส่องกล้อง', '5', '3500100045677', '1'), "
                                "('LAB_CODE', 'L02', 'ปรีชา เซลล์ดี', '5', '3500100056781', '2'), "
                                "('LAB_CODE', 'L03', 'นพ.วิชัย พยาธิกุล', '1', '3500100067895', '3'), "
                                "('KEYIN', 'K01', 'อรุณี บันทึกดี', NULL, '3500100034563', NULL)"));
        dm.reloadLookups();
        Desk desk;
        desk.clock = QDateTime(day.addDays(3), QTime(13, 30));
        CytologyReading reading(dm, desk);
        // takeSmear must find the imported smear and open a new reading (Insert state), not an
        // existing one.
        ASSERT_TRUE(reading.takeSmear(smearNo));
        ASSERT_EQ(reading.state(), EditState::Insert);
        reading.set("CYTO_NO", "5301");
        reading.setDate("RECEIVE_DATE", day.addDays(1));
        reading.setDate("REPORT_DATE", day.addDays(3));
        // Picks an item of a box by its index in boxItems, then leaves the box as an operator
        // would.
        const auto choose = [&reading](CytologyReading::Box box, int item) {
            reading.setBoxText(box, CytologyReading::boxItems(box).at(item));
            reading.leaveBox(box);
        };
        choose(CytologyReading::Box::Adequacy, 0);
        choose(CytologyReading::Box::Presence, 0);
        choose(CytologyReading::Box::PosNeg, 1);
        const auto &findings = reading.detailSet(CytologyReading::kFindings)->rows;
        // Ticks the finding whose code is "231". Only ticked findings are exported, as the detail
        // check below relies on.
        for (size_t r = 0; r < findings.size(); ++r)
            if (findings[r].code == QLatin1String("231"))
                reading.tick(CytologyReading::kFindings, int(r), true);
        // The summary and the guideline recommendation are made from the chosen boxes and findings
        // before the staff codes are set.
        reading.summarise();
        reading.recommendByGuideline();
        setCode(reading, "PATHO_CODE", "L03");
        setCode(reading, "SCREENER_CODE", "L01");
        setCode(reading, "CYTO_CODE", "L02");
        setCode(reading, "LAB_USER_UPDATE", "K01");
        saveOrFail(reading, "cytology reading");
    }
    const QString cytologyFile = lab.exportSet("C");

    // (3) The health centre takes the reading in and refers her to the hospital.
    importTwice(centre, cytologyFile);
    {
        Tdm dm(centre.data());
        Desk nurse;
        const QDate referDay = day.addDays(7);
        nurse.clock = QDateTime(referDay, QTime(10, 0));
        // Her row as of the referral day. The test stops if she cannot be found.
        const auto woman = womanOfNumber(dm.main(), kIdNo, referDay);
        ASSERT_TRUE(woman);
        FollowRecord sending(dm, nurse, FollowRecord::Side::Sending);
        sending.startSending(*woman, activityHistory(dm, kIdNo));
        // ICD_CODE is set only if startSending left it empty, and then to the first ICD code of
        // the folder.
        if (sending.text("ICD_CODE").isEmpty())
            setCode(sending, "ICD_CODE", firstCode(dm, "ICD"));
        setCode(sending, "FU_USER_UPDATE", "K01");
        setCode(sending, "REFER_HOSPITAL_CODE", kHospital);
        sending.setDate("REFER_DATE", referDay);
        setCode(sending, "REASON_CODE", "04");
        setCode(sending, "PATENT_CODE", firstCode(dm, "PATENT"));
        saveOrFail(sending, "referral");
        referralNo = sending.text("TR_NO");
    }
    const QString referralFile = centre.exportSet("R");

    // (4) The hospital takes the referral up, treats her and does colposcopy.
    importTwice(hospital, referralFile);
    {
        Tdm dm(hospital.data());
        seed(dm, QStringLiteral("INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC, ID_NO, TEMPLATE) VALUES "
                                "('KEYIN', 'K01', 'มาลัย จดดี', '3500100034563', NULL), "
                                "('Clinic', 'CL01', 'คลินิกนรีเวช', NULL, NULL), "
                                "('DOC_CODE', 'DR01', 'พญ.วิไล ส่องกล้อง', '3500100012399', NULL), "
                                "('COL_HIS_B', 'H01', 'CIN II', NULL, 'CIN II, margins free'), "
                                "('COL_IMP_B', 'I01', 'High grade', NULL, 'Dense acetowhite lesion, high grade')"));
        dm.reloadLookups();
        Desk doctor;
        const QDate takenDay = day.addDays(14);
        doctor.clock = QDateTime(takenDay, QTime(9, 30));
        FollowRecord receiving(dm, doctor, FollowRecord::Side::Receiving);
        receiving.startReceived(QStringLiteral("คลินิกนรีเวช"));
        // The receiving side must find the imported referral. On failure, whatever the desk was
        // shown is printed.
        ASSERT_TRUE(receiving.takeReferral(referralNo)) << doctor.shown.join(u'\n').toStdString();
        receiving.chooseFollowType("G");
        setCode(receiving, "ICD_CODE", firstCode(dm, "ICD"));
        setCode(receiving, "FU_USER_UPDATE", "K01");
        const int line = receiving.addLine(FollowRecord::Treatment);
        // A treatment line with the first TREAT_FU code whose parent is "1", dated on the day she
        // was taken up.
        receiving.setLineCode(line, firstCode(dm, "TREAT_FU", "1"));
        receiving.setLineDate(line, takenDay);
        saveOrFail(receiving, "received referral");
        receivedNo = receiving.text("TR_NO");

        const QDate visitDay = day.addDays(21);
        doctor.clock = QDateTime(visitDay, QTime(10, 30));
        ColposcopyVisit visit(dm, doctor);
        visit.add();
        visit.pickWoman(kIdNo);
        visit.set("HN_NO", "HN5301");
        setCode(visit, "DOCTOR_CODE", "DR01");
        setCode(visit, "ICD_CODE", "231");
        visit.setDate("LMP", visitDay.addDays(-10));
        for (const auto &[column, code] : {std::pair{"COL_ADEQ", "01"}, std::pair{"COL_IMP", "08"}, std::pair{"COL_MARGIN", "1"},
                                           std::pair{"COL_COLOR", "1"}, std::pair{"COL_VESSEL", "0"}, std::pair{"COL_LESION", "1"},
                                           std::pair{"COL_SURFACE", "0"}, std::pair{"PROC_PATHO", "04"}, std::pair{"RECOM_CODE", "07"},
                                           std::pair{"TREAT", "03"}})
            setCode(visit, column, QString::fromLatin1(code));
        // Findings text is filled from the templates seeded above under H01 and I01.
        visit.takeTemplate("HIS_FIND", "H01");
        visit.takeTemplate("PROC_IMP", "I01");
        // Ticks the PROC row whose code is "04", matching PROC_PATHO set above.
        for (int r = 0; r < int(visit.detailSet("PROC")->rows.size()); ++r)
            if (visit.detailSet("PROC")->rows[size_t(r)].code == QLatin1String("04"))
                visit.tick("PROC", r, true);
        visit.addPlanRow();
        visit.setPlanRow(0, "005", "2 สัปดาห์");
        visit.setBoxText(ColposcopyVisit::Box::Cytology, ColposcopyVisit::boxItems(ColposcopyVisit::Box::Cytology)[1]);
        visit.setBoxText(ColposcopyVisit::Box::PosNeg, ColposcopyVisit::boxItems(ColposcopyVisit::Box::PosNeg)[1]);
        visit.tickItem(visit.groupRows(ColposcopyVisit::CytologyGroup::Squamous).at(4), true);
        visit.showCytology();
        saveOrFail(visit, "colposcopy visit");
        colposcopyNo = visit.text("TR_NO");
    }
    // Treatment (T) and colposcopy (L) are exported as separate files and imported one after the
    // other below.
    const QString treatmentFile = hospital.exportSet("T");
    const QString colposcopyFile = hospital.exportSet("L");

    // (5) The health centre takes the treatment and the colposcopy in.
    importTwice(centre, treatmentFile);
    importTwice(centre, colposcopyFile);

    // Every record once in each folder that should hold it, and nowhere else.
    const std::map<QString, const Folder *> folders = {{kHealthCentre, &centre}, {kLaboratory, &lab}, {kHospital, &hospital}};
    std::vector<Carried> carried;
    const QStringList everyone = {kHealthCentre, kLaboratory, kHospital}, road = {kHealthCentre, kHospital};
    carried.push_back({"pap_tran", "TR_NO", smearNo, everyone});
    carried.push_back({"pap_lab", "TR_NO", smearNo, everyone});
    carried.push_back({"pap_activity", "TR_NO", referralNo, road});
    carried.push_back({"pap_activity", "TR_NO", receivedNo, road});
    // The referral, the received referral and the colposcopy travel only between the health centre
    // and the hospital. The smear and its reading reach all three folders.
    carried.push_back({"cpl_mas", "TR_NO", colposcopyNo, road});
    {
        // The detail rows, from the unit that wrote them: the smear's specimens,
        // the reading's chosen findings (the only ones an export carries), the
        // treatment lines, the colposcopy rows.
        const auto details = [&](const Folder &origin, const char *table, const QString &owner, const QString &filter,
                                 const QStringList &units) {
            Tdm dm(origin.data());
            // Detail rows are read from the folder that wrote them. The filter narrows the
            // laboratory's findings to the ticked ones.
            QSqlQuery q = dm.main().exec(QStringLiteral("SELECT TRAN_NO FROM %1 WHERE TR_NO = ? %2").arg(QLatin1String(table), filter), {owner});
            int n = 0;
            while (q.next()) {
                carried.push_back({table, "TRAN_NO", q.value(0).toString(), units});
                ++n;
            }
            return n;
        };
        EXPECT_GT(details(centre, "pap_tr", smearNo, {}, everyone), 0);
        EXPECT_GT(details(lab, "pap_lab_sub", smearNo, QStringLiteral("AND SELECT_FLAG = 'Y'"), everyone), 0);
        details(centre, "pap_tr", referralNo, {}, road);
        // The received referral has exactly the one treatment line added above.
        EXPECT_EQ(details(hospital, "pap_tr", receivedNo, {}, road), 1);
        EXPECT_GT(details(hospital, "cpl_tran", colposcopyNo, {}, road), 0);
    }
    for (const Carried &c : carried) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.table), c.key).toStdString());
        // Record numbers begin with the code of the unit that made them; a
        // reading is numbered after its smear.
        const QString origin = QLatin1String(c.table) == QLatin1String("pap_lab") ? kLaboratory : c.key.left(5);
        std::map<QString, std::vector<std::map<QString, QString>>> held;
        std::vector<std::pair<QString, int>> columns;
        for (const auto &[unit, folder] : folders) {
            Tdm dm(folder->data());
            // The columns are worked out again in each folder. The values compared later use those
            // of the last folder.
            columns = carriedColumns(dm.main(), c.table);
            held[unit] = rowsOf(dm.main(), c, columns);
            // One row in each folder listed for the record and none in any other, so an import
            // never copies a record twice or to the wrong unit.
            EXPECT_EQ(held[unit].size(), c.units.contains(unit) ? 1u : 0u) << unit.toStdString();
            // A foreign record is never stored ticked for export.
            if (unit != origin && !held[unit].empty() && isRecordTable(c.table))
                EXPECT_EQ(dm.main().scalar(QStringLiteral("SELECT IFNULL(SELECT_FLAG, '') FROM %1 WHERE %2 = ?")
                                               .arg(QLatin1String(c.table), QLatin1String(c.keyColumn)),
                                           {c.key}).toString(),
                          QString()) << unit.toStdString();
        }
        // The origin itself must hold the record, or there is nothing to compare against.
        ASSERT_EQ(held[origin].size(), 1u) << "origin " << origin.toStdString();
        for (const QString &unit : c.units) {
            if (unit == origin || held[unit].size() != 1)
                continue;
            for (const auto &[column, width] : columns) {
                const QString &sent = held[origin].front().at(column);
                // Text longer than the section width arrives cut to that width. For example, with
                // width 10, "abcdefghijkl" is held as "abcdefghij". NULL and non-text values must
                // arrive unchanged.
                EXPECT_EQ(held[unit].front().at(column), width && sent != kNull ? sent.left(width) : sent)
                    << column.toStdString() << " at " << unit.toStdString() << " differs from " << origin.toStdString();
            }
        }
    }

    // Her row in the register of each unit: one, whoever sent her records.
    for (const auto &[unit, folder] : folders) {
        Tdm dm(folder->data());
        // Records of the same woman from different units must share one register row in each
        // folder.
        EXPECT_EQ(dm.main().scalar(QStringLiteral("SELECT COUNT(*) FROM pop_tran WHERE ID_NO = ?"), {kIdNo}).toInt(), 1) << unit.toStdString();
    }

    // Her whole history at the health centre, in time order (the list shows
    // the latest first).
    Tdm dm(centre.data());
    // The history comes back latest first and is reversed so it can be compared in time order.
    std::vector<HistoryRow> history = activityHistory(dm, kIdNo);
    std::reverse(history.begin(), history.end());
    struct Expected {
        const char *kind;
        QString trNo;
        QDate date;
        QString text;
    };
    const Expected expected[] = {
        {"P", smearNo, day, QStringLiteral("ผลการอ่าน : Abnormal [HSIL, CIN II ]")},
        {"R", referralNo, day.addDays(7), QStringLiteral("ส่งต่อไปที่ : โรงพยาบาลจอมทอง")},
        {"G", receivedNo, day.addDays(7), QStringLiteral("สถานพยาบาลรับส่งต่อ : รพช. โรงพยาบาลจอมทอง")}, // dated by her referral
        {"IN", receivedNo, day.addDays(14), QStringLiteral("วิธีการรักษา : Colposcopy")},
        {"COL", colposcopyNo, day.addDays(21), QStringLiteral("สถานพยาบาลตรวจรักษา : รพช. โรงพยาบาลจอมทอง แพทย์ : พญ.วิไล ส่องกล้อง")},
    };
    // Exactly these five rows, no more: the smear, the referral, the received referral, the
    // treatment and the colposcopy.
    ASSERT_EQ(history.size(), std::size(expected));
    for (size_t i = 0; i < history.size(); ++i) {
        const HistoryRow &r = history[i];
        SCOPED_TRACE(r.trCodeName.toStdString() + " | " + r.details().toStdString());
        EXPECT_EQ(r.trCode, QLatin1String(expected[i].kind));
        EXPECT_EQ(r.trNo, expected[i].trNo);
        // Only the date part of trDate is compared, in ISO form.
        EXPECT_EQ(r.trDate.left(10), expected[i].date.toString(Qt::ISODate));
        EXPECT_TRUE(r.details().contains(expected[i].text));
    }
    // The first row also names the laboratory that read the smear.
    EXPECT_TRUE(history[0].details().contains(QStringLiteral("หน่วยอ่านผล : รพท. โรงพยาบาลเชียงใหม่")));
    // The fourth row, the treatment, carries the name of its kind.
    EXPECT_EQ(history[3].trCodeName, QStringLiteral("รักษาผู้ป่วยจากการส่งต่อ"));
}
