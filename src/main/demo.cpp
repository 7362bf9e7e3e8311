#include "main/demo.h"

#include "main/commandline.h"
#include "core/app/datafolder.h"
#include "core/app/datamod.h"
#include "core/app/firstrun.h"
#include "core/app/newdatabase.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/pap/papvisit.h"

#include <QFile>
#include <QRandomGenerator>

namespace tavek {

namespace {

const QString kUnit = QStringLiteral("S5066"); // the health-promoting hospital of ศรีภูมิ in the sample list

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

} // namespace

int runDemo(const CommandLine &cl, QTextStream &out, QTextStream &)
{
    const DataFolder folder(DataFolder::resolve(cl.dataDir));
    if (QFile::exists(folder.papDb()))
        throw Error(QStringLiteral("%1 มีฐานข้อมูลอยู่แล้ว: ข้อมูลตัวอย่างสร้างได้ในโฟลเดอร์ใหม่เท่านั้น").arg(folder.path()));
    createDatabases(folder, QStringLiteral("50"));
    Tdm dm(folder.path());
    FirstRun(dm).registerUnit(kUnit);
    QRandomGenerator random(2553);

    // Staff, the cytology unit, a clinic, and the facilities in contact.
    {
        db::Transaction tx(dm.main());
        dm.ExecSql(QStringLiteral(
            "INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC, ID_PARENT, ID_NO) VALUES "
            "('PER_CODE', 'N01', 'สมใจ รักษ์สุข', '2', '3500100012345'), "
            "('PER_CODE', 'N02', 'วิไล ดวงแก้ว', '3', '3500100023459'), "
            "('KEYIN', 'K01', 'อรุณี บันทึกดี', NULL, '3500100034563'), "
            "('CELL', 'C01', 'ห้องปฏิบัติการเซลล์วิทยา โรงพยาบาลนครพิงค์', NULL, NULL), "
            "('Clinic', 'CL01', 'คลินิกวางแผนครอบครัว', NULL, NULL)"));
        dm.ExecSql(QStringLiteral("INSERT INTO id_hospital_local (CODE, NAME, TITLE, AREA) "
                                  "SELECT CODE, NAME, TITLE, AREA FROM id_hospital WHERE CODE IN (?, 'S5063', 'S5065', 'S5067') "
                                  "AND CODE NOT IN (SELECT CODE FROM id_hospital_local)"),
                   {kUnit});
        tx.commit();
    }
    dm.reloadLookups();

    // The women of the catchment area: some of them dead.
    const QDate today = QDate::currentDate();
    std::vector<Woman> women;
    {
        db::Transaction tx(dm.main());
        for (int i = 0; i < 60; ++i) {
            Woman w;
            w.idNo = identityNumber(random);
            w.title = random.bounded(5) == 0 ? QStringLiteral("02") : QStringLiteral("01");
            w.first = QString::fromUtf8(kFirstNames[random.bounded(int(std::size(kFirstNames)))]);
            w.last = QString::fromUtf8(kLastNames[random.bounded(int(std::size(kLastNames)))]);
            w.day = QString::number(1 + random.bounded(28));
            w.month = QString::number(1 + random.bounded(12));
            w.year = QString::number(today.year() + 543 - 30 - random.bounded(31));
            w.address = QString::number(1 + random.bounded(250));
            w.moo = QString::number(1 + random.bounded(9));
            w.area = QStringLiteral("50010%1").arg(1 + random.bounded(4));
            const bool dead = i % 29 == 28;
            dm.ExecSql(QStringLiteral("INSERT INTO pop_tran (POP_NO, HOSPITAL_CODE, ID_NO, TITLE_CODE, TITLE_NAME, FIRST_NAME, LAST_NAME, "
                                      "BIRTH_DAY, BIRTH_MONTH, BIRTH_YEAR, BIRTH_STRING, ADDRESS, MOO_NO, AREA_CODE, LAW_ADDRESS, "
                                      "LAW_MOO_NO, LAW_AREA_CODE, PATENT_CODE, DEAD_FLAG, DEAD_DAY, DEAD_MONTH, DEAD_YEAR, CREATE_DATE, "
                                      "MACHINE_KEY) VALUES (?, ?, ?, ?, (SELECT ID_DESC FROM id_setup WHERE ID_TYPE = 'TITLE' AND ID_CODE = ?), "
                                      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '01', ?, ?, ?, ?, ?, ?)"),
                       {dm.numbers().gen_PoPno(), kUnit, w.idNo, w.title, w.title, w.first, w.last, w.day, w.month, w.year,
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

    // Pap smear visits of the last months, made through the registration's rules.
    Nurse nurse;
    PapVisit visit(dm, nurse);
    int saved = 0;
    for (size_t i = 0; i < 30 && i < women.size(); ++i) {
        const Woman &w = women[i];
        nurse.clock = QDateTime(today.addDays(-int(i) * 6 - 3), QTime(9 + int(i % 6), 15));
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
    out << "Created a demonstration register in " << folder.path() << ": unit " << kUnit << ", "
        << women.size() << " women in the local register (and "
        << dm.main().scalar(QStringLiteral("SELECT COUNT(*) FROM pop_tran WHERE DEAD_FLAG = 'Y'")).toInt() << " dead), " << saved
        << " Pap smear visits" << Qt::endl;
    addViaScreenings(dm, out);
    return 0;
}

} // namespace tavek
