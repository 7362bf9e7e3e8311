#include "main/demo.h"

#include "core/followup/failsafeprint.h"

#include "main/commandline.h"
#include "core/app/datafolder.h"
#include "core/app/datamod.h"
#include "core/app/firstrun.h"
#include "core/app/newdatabase.h"
#include "core/app/upgrade.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/pap/papvisit.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>

namespace tavek {

namespace {

// Tables of visits: a folder holding rows in any of them is in use.
const char *const kVisitTables[] = {"pap_tran", "pap2_tran", "pap_lab", "via_tran", "cpl_mas", "pap_activity", "refer_tran"};

const char *const kFirstNames[] = {"สมศรี", "มาลี", "บุญมา", "จันทร์เพ็ญ", "สุดา", "พรทิพย์", "วันดี", "ศรีนวล",
                                   "อำไพ", "บัวผัน", "ประภา", "กาญจนา", "นงลักษณ์", "ทองใบ", "สมหญิง", "รัตนา"};
const char *const kLastNames[] = {"ใจดี", "สุขใจ", "แก้วมา", "ทองคำ", "ศรีสุข", "บุญเรือง", "คำแสน", "อินทร์แก้ว",
                                  "ปัญญา", "วงศ์ใหญ่", "สายสุข", "ชัยมงคล"};

// A 13-digit number that passes the check digit.
QString identityNumber(QRandomGenerator &random)
{
    QString digits = QString::number(1 + random.bounded(8));
    while (digits.size() < 12)
        digits += QString::number(random.bounded(10));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (13 - i) * digits[i].digitValue();
    return digits + QString::number((11 - sum % 11) % 10);
}

// Answers as a nurse who goes on: no question stops the work, nothing printed.
struct Nurse : EntryServices {
    QDateTime clock;
    QStringList said;
    QDateTime now() const override { return clock; }
    void message(const QString &, const QString &text, Colour) override { said << text; }
    bool ask(const QString &, const QString &, const QString &, const QString &) override { return true; }
    int duplicates(const QString &, QString *) override { return 2; }
};

struct Woman {
    QString idNo, title, first, last, day, month, year, address, moo, area;
};

// An existing folder is filled only while it holds no visit; it is brought up
// to date first.
void refuseFolderInUse(Tdm &dm, const QString &path)
{
    for (const char *table : kVisitTables) {
        const QString name = QString::fromLatin1(table);
        if (dm.main().scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), {name}).toInt()
            && dm.main().scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(name)).toBool())
            throw Error(QStringLiteral("%1 มีข้อมูลการตรวจอยู่แล้ว: ข้อมูลตัวอย่างสร้างได้ในโฟลเดอร์ที่ยังไม่มีข้อมูลการตรวจเท่านั้น").arg(path));
    }
    const UpgradeReport report = dm.upgradeSchema();
    if (!report.completed)
        throw Error(report.error);
}

// The hospital of the province that takes smears, reads them and coordinates
// no area: the unit for which every window of the main window is enabled.
QString provincialHospital(Tdm &dm)
{
    const QString province = dm.values().area_code.left(2);
    const QString code = dm.main()
                             .scalar(QStringLiteral("SELECT CODE FROM id_hospital WHERE AREA LIKE ? ESCAPE '\\' "
                                                    "AND ORG_PERFORM = 'Y' AND ORG_LAB = 'Y' AND COALESCE(ORG_CW, '') <> 'Y' "
                                                    "AND COALESCE(ORG_AMP, '') <> 'Y' AND COALESCE(ORG_CUP, '') <> 'Y' "
                                                    "ORDER BY AREA, CODE LIMIT 1"),
                                     {db::likeEscaped(province) + u'%'})
                             .toString();
    if (code.isEmpty())
        throw Error(QStringLiteral("ไม่พบโรงพยาบาลที่อ่านผลเซลล์วิทยาในจังหวัด %1").arg(province));
    return code;
}

// The district of a unit (a unit of the province's own area: the province's
// first district) and up to four of its subdistricts, where the women live.
QString districtOf(const QString &area)
{
    return area.mid(2, 2) == QLatin1String("00") ? area.left(2) + QStringLiteral("01") : area.left(4);
}

QStringList subdistricts(Tdm &dm, const QString &district)
{
    QSqlQuery q = dm.main().exec(QStringLiteral("SELECT AREA_CODE FROM id_area WHERE AREA_CODE LIKE ? ESCAPE '\\' "
                                                "AND AREA_CODE NOT LIKE '%00' AND COALESCE(STATUS, '') = '' "
                                                "ORDER BY AREA_CODE LIMIT 4"),
                                 {db::likeEscaped(district) + u'%'});
    QStringList areas;
    while (q.next())
        areas << q.value(0).toString();
    if (areas.isEmpty())
        throw Error(QStringLiteral("ไม่พบตำบลของอำเภอ %1").arg(district));
    return areas;
}

void fillDemo(Tdm &dm, int womenAsked, QTextStream &out);

} // namespace

int runDemo(const CommandLine &cl, QTextStream &out, QTextStream &)
{
    const DataFolder folder(DataFolder::resolve(cl.dataDir));
    const bool existed = QFile::exists(folder.papDb());
    if (!existed)
        createDatabases(folder, QStringLiteral("50"));
    Tdm dm(folder.path());
    if (existed)
        refuseFolderInUse(dm, folder.path());
    fillDemo(dm, cl.women, out);
    // The export writes a file of the folder: its own transaction, once the
    // register it reads is in place.
    addExports(dm, out);
    return 0;
}

namespace {

void fillDemo(Tdm &dm, int womenAsked, QTextStream &out)
{
    // All of it or nothing: a run stopped half-way (killed, a full disk) leaves
    // the folder without visits, and the next run fills it afresh. pap.db is
    // committed first: should the run stop between the two, the register is
    // whole and only the provincial register is missing.
    db::Transaction popTransaction(dm.pop());
    db::Transaction mainTransaction(dm.main());
    if (!dm.isRegistered())
        FirstRun(dm).registerUnit(provincialHospital(dm));
    const QString unit = dm.values().org_code;
    const QString district = districtOf(dm.values().area_code);
    const QStringList areas = subdistricts(dm, district);
    QRandomGenerator random(2553);

    // Staff, the unit's cytology laboratory, a clinic, and the facilities in contact.
    {
        db::Transaction tx(dm.main());
        // A code the folder already lists keeps its row.
        dm.ExecSql(QStringLiteral(
            "INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC, ID_PARENT, ID_NO) SELECT * FROM (VALUES "
            "('PER_CODE', 'N01', 'สมใจ รักษ์สุข', '2', '3500100012345'), "
            "('PER_CODE', 'N02', 'วิไล ดวงแก้ว', '3', '3500100023459'), "
            "('KEYIN', 'K01', 'อรุณี บันทึกดี', NULL, '3500100034563'), "
            "('CELL', 'C01', ?, NULL, NULL), "
            "('Clinic', 'CL01', 'คลินิกวางแผนครอบครัว', NULL, NULL)) AS v "
            "WHERE NOT EXISTS (SELECT 1 FROM id_setup s WHERE s.ID_TYPE = v.column1 AND s.ID_CODE = v.column2)"),
            {QStringLiteral("ห้องปฏิบัติการเซลล์วิทยา ") + dm.values().org_name});
        dm.ExecSql(QStringLiteral("INSERT INTO id_hospital_local (CODE, NAME, TITLE, AREA) "
                                  "SELECT CODE, NAME, TITLE, AREA FROM id_hospital WHERE AREA LIKE ? ESCAPE '\\' "
                                  "AND ORG_PERFORM = 'Y' AND CODE <> ? AND CODE NOT IN (SELECT CODE FROM id_hospital_local) "
                                  "ORDER BY CODE LIMIT 3"),
                   {db::likeEscaped(district) + u'%', unit});
        tx.commit();
    }
    dm.reloadLookups();

    // The women of the catchment area: some of them dead.
    const QDate today = QDate::currentDate();
    std::vector<Woman> women;
    {
        db::Transaction tx(dm.main());
        QSet<QString> numbers;
        for (int i = 0; i < womenAsked; ++i) {
            Woman w;
            do
                w.idNo = identityNumber(random);
            while (numbers.contains(w.idNo));
            numbers.insert(w.idNo);
            w.title = random.bounded(5) == 0 ? QStringLiteral("02") : QStringLiteral("01");
            w.first = QString::fromUtf8(kFirstNames[random.bounded(int(std::size(kFirstNames)))]);
            w.last = QString::fromUtf8(kLastNames[random.bounded(int(std::size(kLastNames)))]);
            w.day = QString::number(1 + random.bounded(28));
            w.month = QString::number(1 + random.bounded(12));
            w.year = QString::number(today.year() + 543 - 30 - random.bounded(31));
            w.address = QString::number(1 + random.bounded(250));
            w.moo = QString::number(1 + random.bounded(9));
            w.area = areas[random.bounded(int(areas.size()))];
            const bool dead = i % 29 == 28;
            dm.ExecSql(QStringLiteral("INSERT INTO pop_tran (POP_NO, HOSPITAL_CODE, ID_NO, TITLE_CODE, TITLE_NAME, FIRST_NAME, LAST_NAME, "
                                      "BIRTH_DAY, BIRTH_MONTH, BIRTH_YEAR, BIRTH_STRING, ADDRESS, MOO_NO, AREA_CODE, LAW_ADDRESS, "
                                      "LAW_MOO_NO, LAW_AREA_CODE, PATENT_CODE, DEAD_FLAG, DEAD_DAY, DEAD_MONTH, DEAD_YEAR, CREATE_DATE, "
                                      "MACHINE_KEY) VALUES (?, ?, ?, ?, (SELECT ID_DESC FROM id_setup WHERE ID_TYPE = 'TITLE' AND ID_CODE = ?), "
                                      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '01', ?, ?, ?, ?, ?, ?)"),
                       {dm.numbers().gen_PoPno(), unit, w.idNo, w.title, w.title, w.first, w.last, w.day, w.month, w.year,
                        db::map_birthstring(w.day, w.month, w.year), w.address, w.moo, w.area, w.address, w.moo, w.area,
                        dead ? QVariant(QStringLiteral("Y")) : QVariant(), dead ? QVariant(QStringLiteral("1")) : QVariant(),
                        dead ? QVariant(QStringLiteral("6")) : QVariant(),
                        dead ? QVariant(QString::number(today.year() + 542)) : QVariant(), db::isoDateTime(QDateTime::currentDateTime()),
                        dm.values().machine_key});
            if (!dead)
                women.push_back(w);
        }
        tx.commit();
    }

    // Pap smear visits of half the women, one every six days back from today
    // (a larger register reaches back over years, at most ten, so that no smear
    // is older than the woman), made through the registration's rules.
    Nurse nurse;
    PapVisit visit(dm, nurse);
    int saved = 0;
    const size_t visits = std::min(women.size(), size_t(womenAsked + 1) / 2);
    for (size_t i = 0; i < visits; ++i) {
        const Woman &w = women[i];
        nurse.clock = QDateTime(today.addDays(-int((i * 6) % 3650) - 3), QTime(9 + int(i % 6), 15));
        visit.add();
        visit.set("PAP_NO", QString::number(i + 1));
        visit.pickWoman(w.idNo);
        for (const auto &[column, value] : std::initializer_list<std::pair<const char *, QString>>{
                 {"PERFORM_CODE", i % 3 ? QStringLiteral("N01") : QStringLiteral("N02")},
                 {"USER_UPDATE", QStringLiteral("K01")},
                 {"LAB_SHORT", QStringLiteral("C01")},
                 {"UNIT_NAME", i % 4 ? QString() : QStringLiteral("คลินิกวางแผนครอบครัว")},
                 {"LMP", db::isoDate(nurse.clock.date().addDays(-12 - int(i % 20)))},
                 {"PARA_1", QString::number(i % 4)},
                 {"PARA_4", QString::number(i % 4)}}) {
            visit.set(QString::fromLatin1(column), value);
            visit.codeChanged(QString::fromLatin1(column));
        }
        visit.tick("SPECIMEN", 0, true);
        if (i % 5 == 0)
            visit.tick("SPECIMEN", 1, true);
        if (i % 3 == 0)
            visit.tick("CTRL_CH", 0, true);
        const SaveOutcome outcome = visit.save();
        if (!outcome.saved)
            throw Error(QStringLiteral("ข้อมูลตัวอย่างบันทึกไม่ได้: %1").arg(outcome.refusal ? outcome.refusal->text : QString()));
        ++saved;
    }
    out << "Created a demonstration register in " << dm.folder().path() << ": unit " << unit << " " << dm.values().org_title << u' '
        << dm.values().org_name << ", "
        << women.size() << " women in the local register (and "
        << dm.main().scalar(QStringLiteral("SELECT COUNT(*) FROM pop_tran WHERE DEAD_FLAG = 'Y'")).toInt() << " dead), " << saved
        << " Pap smear visits" << Qt::endl;
    addCytologyReadings(dm, out);
    addViaScreenings(dm, out);
    addColposcopyVisits(dm, out);
    addPopulationDemo(dm, out);
    addFollowUps(dm, out);
    out << "Failsafe list: " << failsafeCount(dm.main(), failsafeConditions(dm, QDate::currentDate()))
        << " open items; recall list: " << recallCount(dm.main(), recallConditions(dm, QDate::currentDate())) << " women due"
        << Qt::endl;
    mainTransaction.commit();
    popTransaction.commit();
}

} // namespace

} // namespace tavek
