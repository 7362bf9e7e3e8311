// The population registers of the demonstration folder: the provincial register
// of the district (the local women and as many again not copied yet, a few of
// them without a birth year or a number), local women who came from it, some
// moved away, and Pap smears taken elsewhere, made through the rules classes.
#include "main/demo.h"

#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/error.h"
#include "core/pap/smearelsewhere.h"
#include "core/population/popperson.h"

#include <QRandomGenerator>

namespace tavek {

namespace {

// Answers as a clerk who goes on.
struct Clerk : EntryServices {
    // Starts at the current time; the smear loop moves it to each smear's day.
    QDateTime clock = QDateTime::currentDateTime();
    QDateTime now() const override { return clock; }
    void message(const QString &, const QString &, Colour) override {}
    bool ask(const QString &, const QString &, const QString &, const QString &) override { return true; }
    int duplicates(const QString &, QString *) override { return 2; }
};

const char *const kOtherFirst[] = {"ลำดวน", "เรไร", "ปทุม", "ผ่องศรี", "อุไร", "จำปา", "บุษบา", "ละเอียด"};
const char *const kOtherLast[] = {"มีสุข", "ดวงดี", "ศรีวงศ์", "พรหมมา", "จันทร์หอม", "ทาสี"};
const char *const kElsewhere[] = {"คลินิกสูตินรีเวช เอกชน", "โรงพยาบาลเอกชนในจังหวัด", "หน่วยตรวจเคลื่อนที่"};

// Takes the outcome of a save already made and throws Error with the refusal text when it was
// refused.
void save(EntryRecord &record, SaveOutcome outcome)
{
    if (!outcome.saved)
        throw Error(QStringLiteral("ข้อมูลตัวอย่างบันทึกไม่ได้: %1").arg(outcome.refusal ? outcome.refusal->text : QString()));
    Q_UNUSED(record);
}

} // namespace

// First copies every local woman into the provincial register and adds as many unknown women
// again. Then it marks some living women as moved through PopPerson and records smears taken
// elsewhere through SmearElsewhere, then prints the counts.
void addPopulationDemo(Tdm &dm, QTextStream &out)
{
    // A fixed seed makes every run draw the same numbers, names, dates and areas.
    QRandomGenerator random(2554);
    // The first two characters of the area code prefix every provincial number.
    const QString province = dm.values().area_code.left(2);
    const QDate today = QDate::currentDate();
    db::Database &main = dm.main();
    db::Database &pop = dm.pop();

    // The provincial register: every local woman under a provincial number, one
    // in ten of them kept as added here by hand.
    QStringList areas;
    int provincial = 0, extra = 0;
    {
        db::Transaction popTx(pop);
        db::Transaction mainTx(main);
        QSqlQuery women = main.exec(QStringLiteral("SELECT rowid, * FROM pop_tran ORDER BY rowid"));
        int n = 0;
        while (women.next()) {
            // The province prefix plus 100000 + n in eight digits; province "50" with n = 3 gives
            // 5000100003.
            const QString popNo = QStringLiteral("%1%2").arg(province).arg(100000 + n, 8, 10, QChar(u'0'));
            QStringList columns;
            QVariantList values;
            for (const char *c : {"ID_NO", "TITLE_CODE", "TITLE_NAME", "FIRST_NAME", "LAST_NAME", "BIRTH_DAY", "BIRTH_MONTH", "BIRTH_YEAR",
                                  "BIRTH_STRING", "ADDRESS", "MOO_NO", "AREA_CODE", "LAW_ADDRESS", "LAW_MOO_NO", "LAW_AREA_CODE",
                                  "PATENT_CODE"}) {
                columns << QString::fromLatin1(c);
                values << women.value(QString::fromLatin1(c));
            }
            columns << QStringLiteral("POP_NO");
            values << popNo;
            pop.exec(db::insertSql(QStringLiteral("pop_tran"), columns), values);
            // The tenth, twentieth and so on local women keep no provincial number in the local
            // register.
            if (n % 10 != 9)
                main.exec(QStringLiteral("UPDATE pop_tran SET POP_NO = ? WHERE rowid = ?"), {popNo, women.value(0)});
            // The distinct registered areas of the local women; the extra women are placed in
            // these.
            const QString area = women.value(QStringLiteral("LAW_AREA_CODE")).toString();
            if (!areas.contains(area))
                areas << area;
            ++n;
        }
        provincial = n;
        // As many women again who are not in the local register yet.
        for (int i = 0; i < std::max(n, 20); ++i) {
            QString idNo;
            // i = 22, 45, … get no number and are stored with a null ID.
            if (i % 23 != 22) {
                // Twelve digits, the first from 1 to 8, then a check digit from weights 13 down to
                // 2. For 110000000000 the sum is 13 + 12 = 25, 25 % 11 = 3, 11 − 3 = 8, and the
                // check digit is 8.
                idNo = QString::number(1 + random.bounded(8));
                while (idNo.size() < 12)
                    idNo += QString::number(random.bounded(10));
                int sum = 0;
                for (int k = 0; k < 12; ++k)
                    sum += (13 - k) * idNo[k].digitValue();
                idNo += QString::number((11 - sum % 11) % 10);
            }
            // Buddhist-era birth year, 25 to 65 years back. Every seventeenth woman gets no year,
            // and then her day, month and birth string are null too.
            const QString year = i % 17 == 16 ? QString() : QString::number(today.year() + 543 - 25 - random.bounded(41));
            const QString day = QString::number(1 + random.bounded(28)), month = QString::number(1 + random.bounded(12));
            const QString area = areas.isEmpty() ? dm.values().area_code : areas[random.bounded(int(areas.size()))];
            const QString moo = QString::number(1 + random.bounded(9));
            const QString house = QString::number(1 + random.bounded(250));
            // The house number and moo serve as both the current and the registered address.
            pop.exec(QStringLiteral("INSERT INTO pop_tran (POP_NO, ID_NO, TITLE_CODE, TITLE_NAME, FIRST_NAME, LAST_NAME, BIRTH_DAY, "
                                    "BIRTH_MONTH, BIRTH_YEAR, BIRTH_STRING, ADDRESS, MOO_NO, AREA_CODE, LAW_ADDRESS, LAW_MOO_NO, "
                                    "LAW_AREA_CODE, PATENT_CODE) VALUES (?, ?, '01', 'นาง', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '01')"),
                     {QStringLiteral("%1%2").arg(province).arg(200000 + i, 8, 10, QChar(u'0')), db::textOrNull(idNo),
                      QString::fromUtf8(kOtherFirst[random.bounded(int(std::size(kOtherFirst)))]),
                      QString::fromUtf8(kOtherLast[random.bounded(int(std::size(kOtherLast)))]), year.isEmpty() ? QVariant() : day,
                      year.isEmpty() ? QVariant() : month, db::textOrNull(year),
                      year.isEmpty() ? QVariant() : QVariant(db::map_birthstring(day, month, year)), house, moo, area, house, moo, area});
            ++extra;
        }
        mainTx.commit();
        popTx.commit();
    }

    // Women who moved out of the catchment area, as the person entry records them.
    Clerk clerk;
    PopPerson person(dm, clerk);
    QStringList movers;
    {
        // Living women at positions 6, 19, 32, … in rowid order.
        QSqlQuery q = main.exec(QStringLiteral("SELECT POP_NO FROM pop_tran WHERE IFNULL(DEAD_FLAG, '') <> 'Y' ORDER BY rowid"));
        for (int i = 0; q.next(); ++i)
            if (i % 13 == 6)
                movers << q.value(0).toString();
    }
    for (const QString &popNo : movers) {
        // A woman is skipped when she cannot be loaded or opened for editing.
        if (!person.load(popNo) || !person.edit())
            continue;
        person.exitTicked(true);
        person.set("INFO_ADDED", "ย้ายไปอยู่กับบุตรต่างจังหวัด");
        save(person, person.save());
    }

    // Smears taken elsewhere, a few of the women's.
    SmearElsewhere smear(dm, clerk);
    QStringList women;
    {
        // The eight newest living women who have an ID number, newest first.
        QSqlQuery q = main.exec(QStringLiteral("SELECT ID_NO FROM pop_tran WHERE IFNULL(DEAD_FLAG, '') <> 'Y' AND ID_NO IS NOT NULL "
                                               "ORDER BY rowid DESC LIMIT 8"));
        while (q.next())
            women << q.value(0).toString();
    }
    for (int i = 0; i < women.size(); ++i) {
        // Each smear is dated 20 days before the last: i = 0 is 10 days ago at 11:05, i = 1 is 30
        // days ago at 11:06.
        clerk.clock = QDateTime(today.addDays(-20 * i - 10), QTime(11, 5 + i));
        smear.add();
        smear.pickWoman(women[i]);
        smear.set("HOSPITAL_NAME", QString::fromUtf8(kElsewhere[i % 3]));
        smear.set("FIRST_PAP", i % 2 ? "Y" : "N");
        // Result item i % 3, and the result text ASC-US when that item is the third.
        smear.setBoxText(SmearElsewhere::Result, SmearElsewhere::resultItems()[i % 3]);
        if (i % 3 == 2)
            smear.set("RESULT_TEXT", "ASC-US");
        save(smear, smear.save());
    }
    out << "and a provincial register of " << provincial + extra << " women (" << extra << " not yet in the local register), "
        << movers.size() << " women moved away, " << women.size() << " Pap smears taken elsewhere" << Qt::endl;
}

} // namespace tavek
