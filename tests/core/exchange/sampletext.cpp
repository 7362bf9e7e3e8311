/*
 * Builds repeatable exchange-like texts for tests and benchmarks from seeded random draws. A
 * Sampler wraps one std::mt19937, and every value comes from it in a fixed order, so the same seed
 * yields the same bytes only while the sequence of draws stays unchanged. exchangeSampleText fills
 * four TransferTables with 40 linked visits per round, renders each round with sectionLines, and
 * repeats until the byte target is reached. papExportSampleText fills tables in chunks and keeps
 * only their record lines. It then writes one header per section carrying the total row count.
 * Rows of the different sections are tied together by shared TR_NO values.
 */
#include "sampletext.h"

#include "core/exchange/archive.h"
#include "core/exchange/exim.h"

#include <QStringList>

#include <random>

namespace tavek::test {

using namespace tavek::exchange;

namespace {

// Name pools for pick(). Every list handed to pick must hold at least one entry, since pick draws
// an index between 0 and size minus one.
const QStringList kFirstNames = {
    QStringLiteral("สมศรี"), QStringLiteral("มาลี"), QStringLiteral("บุญมา"), QStringLiteral("ประภา"),
    QStringLiteral("วันเพ็ญ"), QStringLiteral("สุดารัตน์"), QStringLiteral("จันทร์เพ็ญ"), QStringLiteral("นงลักษณ์"),
    QStringLiteral("พรทิพย์"), QStringLiteral("อรุณี"), QStringLiteral("ศิริพร"), QStringLiteral("กาญจนา"),
};
const QStringList kLastNames = {
    QStringLiteral("ใจดี"), QStringLiteral("แก้วมณี"), QStringLiteral("ศรีสุข"), QStringLiteral("บุญเรือง"),
    QStringLiteral("ทองคำ"), QStringLiteral("พันธ์ุดี"), QStringLiteral("สายสุวรรณ"), QStringLiteral("เพชรรัตน์"),
    QStringLiteral("วงศ์ใหญ่"), QStringLiteral("มีสุข"),
};
const QStringList kTitles = {QStringLiteral("นาง"), QStringLiteral("นางสาว")};
const QStringList kHospitals = {
    QStringLiteral("โรงพยาบาลส่งเสริมสุขภาพตำบลบ้านใหม่"), QStringLiteral("โรงพยาบาลชุมชนแม่ริม"),
    QStringLiteral("โรงพยาบาลนครพิงค์"), QStringLiteral("สถานีอนามัยบ้านป่าตึง"),
};
const QStringList kResults = {
    QStringLiteral("Negative for intraepithelial lesion or malignancy"),
    QStringLiteral("ASC-US"), QStringLiteral("LSIL"), QStringLiteral("HSIL"),
    QStringLiteral("ไม่พบเซลล์ผิดปกติ"), QStringLiteral("ตรวจซ้ำใน 1 ปี"),
};

// Every helper draws from the one engine. Adding, removing or reordering a call shifts every later
// value for a given seed, which changes the whole generated text.
class Sampler {
public:
    explicit Sampler(unsigned seed) : m_rng(seed) {}
    // Both bounds are inclusive: uniform(1, 3) yields 1, 2 or 3.
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    const QString &pick(const QStringList &list) { return list[uniform(0, int(list.size()) - 1)]; }
    // Makes n independent decimal digits, keeping leading zeros, so digits(3) may give "007"; n of
    // 0 or less gives an empty string.
    QString digits(int n)
    {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + uniform(0, 9));
        return s;
    }
    // Nine draws, each picking one of the 16 upper-case hexadecimal digits from the table.
    QString stamp()
    {
        static const char hex[] = "0123456789ABCDEF";
        QString s;
        for (int i = 0; i < 9; ++i)
            s += QLatin1Char(hex[uniform(0, 15)]);
        return s;
    }
    // The date falls 0 to 900 days after 2009-01-01, so at latest on 2011-06-20. Three draws in
    // four (uniform(0, 3) non-zero) give a daytime between 08:00:00 and 16:59:59, and the rest
    // give midnight.
    QDateTime when()
    {
        return QDateTime(QDate(2009, 1, 1).addDays(uniform(0, 900)),
                         uniform(0, 3) ? QTime(uniform(8, 16), uniform(0, 59), uniform(0, 59)) : QTime(0, 0));
    }

private:
    std::mt19937 m_rng;
};

// Shared by PAP_TRAN and VIA_TRAN rows. The birth day stops at 28 so every month gives a valid
// date, and AGE counts whole years from 2010, so it ranges from 20 to 60.
void fillPerson(TransferTable &t, qsizetype r, Sampler &s)
{
    const QDate birth(1950 + s.uniform(0, 40), s.uniform(1, 12), s.uniform(1, 28));
    t.setValue(r, u"TITLE_NAME", s.pick(kTitles));
    t.setValue(r, u"FIRST_NAME", s.pick(kFirstNames));
    t.setValue(r, u"LAST_NAME", s.pick(kLastNames));
    t.setValue(r, u"ID_NO", s.digits(13));
    t.setValue(r, u"BIRTH_DATE", birth);
    t.setValue(r, u"BIRTH_DAY", QString::number(birth.day()));
    t.setValue(r, u"BIRTH_MONTH", QString::number(birth.month()));
    // Adds 543 to the year: a birth in 1975 is written "2518".
    t.setValue(r, u"BIRTH_YEAR", QString::number(birth.year() + 543));
    t.setValue(r, u"AGE", 2010 - birth.year());
    t.setValue(r, u"ADDRESS", QString::number(s.uniform(1, 300)) + QLatin1Char('/') + QString::number(s.uniform(1, 9)));
    // Draws 7000 to 7010, so the codes run from "07000" to "07010".
    t.setValue(r, u"HOSPITAL_CODE", QStringLiteral("0") + QString::number(s.uniform(7000, 7010)));
}

} // namespace

// Each round adds 40 visits to four fresh tables, so every round writes its own four sections with
// their own headers. The loop counts each line plus two bytes for CR LF but leaves out the blank
// separator lines. joinLines still ends each of those lines with CR LF, so the result is at least
// `bytes` long.
QByteArray exchangeSampleText(qsizetype bytes, unsigned seed)
{
    Sampler s(seed);
    QList<QByteArray> lines;
    qsizetype size = 0;
    while (size < bytes) {
        TransferTable pap(Section::PapTran), tr(Section::PapTr), lab(Section::PapLab), via(Section::ViaTran);
        for (int i = 0; i < 40; ++i) {
            // The same trNo goes into all four tables, which is what links a visit's rows to one
            // another.
            const QString trNo = QStringLiteral("07001-%1-%2").arg(s.digits(8), s.stamp());
            const qsizetype r = pap.appendRow();
            fillPerson(pap, r, s);
            pap.setValue(r, u"TR_NO", trNo);
            pap.setValue(r, u"PAP_NO", s.digits(6));
            pap.setValue(r, u"OBTAIN_DATE", s.when());
            pap.setValue(r, u"LAST_UPDATE", s.when());
            pap.setValue(r, u"HOSPITAL_NAME", s.pick(kHospitals));
            pap.setValue(r, u"full_name", pap.value(r, u"FIRST_NAME").toString() + QLatin1Char(' ') +
                                             pap.value(r, u"LAST_NAME").toString());
            pap.setValue(r, u"PREV_PAP", s.uniform(0, 1) ? QStringLiteral("Y") : QStringLiteral("N"));
            pap.setValue(r, u"SELECT_FLAG", QStringLiteral("Y"));
            pap.setValue(r, u"VERSION", QStringLiteral("1.30"));
            // One to three PAP_TR rows per visit.
            for (int k = s.uniform(1, 3); k > 0; --k) {
                const qsizetype d = tr.appendRow();
                tr.setValue(d, u"TRAN_NO", QStringLiteral("07001-%1-%2").arg(s.digits(8), s.stamp()));
                tr.setValue(d, u"TR_NO", trNo);
                tr.setValue(d, u"TR_CODE", QString::number(s.uniform(1, 20)));
                tr.setValue(d, u"TR_TYPE", QStringLiteral("SPECIMEN"));
                tr.setValue(d, u"FU_DATE", s.when().date());
            }
            const qsizetype l = lab.appendRow();
            lab.setValue(l, u"TR_NO", trNo);
            lab.setValue(l, u"RECEIVE_DATE", s.when());
            lab.setValue(l, u"REPORT_DATE", s.when());
            lab.setValue(l, u"CATE_DESC", s.pick(kResults));
            lab.setValue(l, u"RESULT_TEXT", s.pick(kResults));
            lab.setValue(l, u"HOSPITAL_LAB_NAME", s.pick(kHospitals));
            // Only a draw of 0 out of 0 to 5 gives "POS", about one visit in six.
            lab.setValue(l, u"POS_NEG", s.uniform(0, 5) ? QStringLiteral("NEG") : QStringLiteral("POS"));
            const qsizetype v = via.appendRow();
            fillPerson(via, v, s);
            via.setValue(v, u"TR_NO", trNo);
            via.setValue(v, u"TR_DATE", s.when());
            // uniform(0, 400) / 2.0 gives 0 to 200 in steps of 0.5. The width on the next line
            // uses / 4.0, giving 0 to 100 in steps of 0.25.
            via.setValue(v, u"IMG_L_SCJ", s.uniform(0, 400) / 2.0);
            via.setValue(v, u"IMG_W_SCJ", s.uniform(0, 400) / 4.0);
            via.setValue(v, u"REMARK", s.pick(kResults));
        }
        // Sections are always written in this order: PAP_TRAN, PAP_TR, PAP_LAB, VIA_TRAN.
        for (const auto &[table, name] : {std::pair{&pap, "PAP_TRAN"}, std::pair{&tr, "PAP_TR"},
                                          std::pair{&lab, "PAP_LAB"}, std::pair{&via, "VIA_TRAN"}}) {
            // Puts an empty line between sections but not before the very first one.
            if (!lines.isEmpty())
                lines.append(QByteArray());
            for (const QByteArray &line : sectionLines(*table, QLatin1StringView(name))) {
                size += line.size() + 2;
                lines.append(line);
            }
        }
    }
    return joinLines(lines);
}

} // namespace tavek::test

namespace tavek::test {

namespace {

const QStringList kTambons = {
    QStringLiteral("ริมใต้"), QStringLiteral("ริมเหนือ"), QStringLiteral("สันโป่ง"), QStringLiteral("ขี้เหล็ก"),
    QStringLiteral("ดอนแก้ว"), QStringLiteral("เหมืองแก้ว"), QStringLiteral("แม่แรม"), QStringLiteral("โป่งแยง"),
};
const QStringList kAmphoes = {QStringLiteral("แม่ริม"), QStringLiteral("สะเมิง"), QStringLiteral("แม่แตง")};
const QStringList kStaff = {
    QStringLiteral("นางสาวพิมพ์ใจ รักษ์ดี"), QStringLiteral("นางอำไพ สุขสวัสดิ์"),
    QStringLiteral("นายแพทย์ธนพล วงศ์ทอง"), QStringLiteral("นางรัชนี คำแก้ว"),
};
// The two empty entries make two picks in five leave PREV_RESULT empty.
const QStringList kPrevResults = {
    QString(), QString(), QStringLiteral("ปกติ"), QStringLiteral("Negative"), QStringLiteral("ไม่ทราบผล"),
};
// One reading outcome. Exactly one of code100 and code200 is non-empty in every entry of
// kCategories, and posNeg agrees with cate: "1" goes with "NEG" and "2" with "POS".
struct Category {
    const char *cate, *code100, *code200, *posNeg;
    QString name, recommend, subType;
};
// Indices 0 and 1 are the negative outcomes, chosen about eight times in ten; indices 2 to 4 are
// the positive ones.
const Category kCategories[] = {
    {"1", "1", "", "NEG", QStringLiteral("Negative for intraepithelial lesion or malignancy"),
     QStringLiteral("ตรวจซ้ำตามปกติใน 5 ปี"), QStringLiteral("ORGANISM")},
    {"1", "2", "", "NEG", QStringLiteral("Negative, reactive cellular changes (inflammation)"),
     QStringLiteral("ตรวจซ้ำตามปกติใน 5 ปี"), QStringLiteral("NON_NEO")},
    {"2", "", "1", "POS", QStringLiteral("Atypical squamous cells of undetermined significance (ASC-US)"),
     QStringLiteral("ตรวจซ้ำใน 6 เดือน"), QStringLiteral("SQUAMOUS")},
    {"2", "", "3", "POS", QStringLiteral("Low grade squamous intraepithelial lesion (LSIL)"),
     QStringLiteral("ส่งตรวจด้วยกล้องขยาย (Colposcopy)"), QStringLiteral("SQUAMOUS")},
    {"2", "", "4", "POS", QStringLiteral("High grade squamous intraepithelial lesion (HSIL)"),
     QStringLiteral("ส่งตรวจด้วยกล้องขยาย (Colposcopy) และตัดชิ้นเนื้อ"), QStringLiteral("SQUAMOUS")},
};

// Record numbers as the generators make them: unit, eight-digit counter and a
// stamp of machine, program folder and clock (three base-62 digits each).
class Numbers {
public:
    // Each instance keeps its own counter starting at zero, so its first number carries 00000001.
    Numbers(QString unit, QString machine) : m_unit(std::move(unit)), m_machine(std::move(machine)) {}
    QString next(Sampler &s)
    {
        static const char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
        QString clock;
        for (int i = 0; i < 3; ++i)
            clock += QLatin1Char(alphabet[s.uniform(0, 61)]);
        // Example: unit "07001", counter 1, machine "k3Za0Q" and clock "a9Z" give
        // "07001-00000001-k3Za0Qa9Z". The clock costs three draws per number.
        return QStringLiteral("%1-%2-%3%4").arg(m_unit).arg(++m_counter, 8, 10, QLatin1Char('0')).arg(m_machine, clock);
    }

private:
    QString m_unit, m_machine;
    int m_counter = 0;
};

// 2010-01-04 gives "04/01/2010", and with a yearOffset of 543 it gives "04/01/2553".
QString ddmmyyyy(const QDate &d, int yearOffset = 0)
{
    return QStringLiteral("%1/%2/%3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year() + yearOffset);
}

// Ends every kept record line with CR LF, the last one included. That lets the output of
// successive chunks be concatenated under one header written later.
void appendRecords(QByteArray &out, const TransferTable &table)
{
    const QList<QByteArray> lines = sectionLines(table, QLatin1StringView(table.layout().name));
    for (qsizetype i = 3; i < lines.size(); ++i) // past the marker, count and column lines
        out += lines[i] + "\r\n";
}

} // namespace

// Keeps finished record bytes per section rather than table rows, so memory holds at most one
// chunk of rows. Row counts are summed across chunks for the headers.
QByteArray papExportSampleText(int smears, unsigned seed)
{
    Sampler s(seed);
    const QString unit = QStringLiteral("07001"), lab = QStringLiteral("10715");
    const QString unitName = QStringLiteral("โรงพยาบาลส่งเสริมสุขภาพตำบลบ้านใหม่");
    const QString labName = QStringLiteral("โรงพยาบาลนครพิงค์");
    // The three numberings for unit 07001 count independently. labNumbers serves both PAP_LAB and
    // PAP_LAB_SUB rows, so their numbers interleave in one sequence.
    Numbers papNumbers(unit, QStringLiteral("k3Za0Q")), trNumbers(unit, QStringLiteral("k3Za0Q")),
        popNumbers(unit, QStringLiteral("k3Za0Q")), labNumbers(lab, QStringLiteral("Pq81xB"));
    // Index k here must match tables[k] below, because records[k] and counts[k] are filled from
    // tables[k] and given the header of order[k].
    const Section order[] = {Section::PapTran, Section::PapTr, Section::PapLab, Section::PapLabSub};
    QByteArray records[4];
    qsizetype counts[4] = {};
    // Advanced when i % 60 == 59, so smears 0 to 58 fall on 2010-01-04, the next 60 on 2010-01-05,
    // and so on.
    QDate day(2010, 1, 4);
    constexpr int kChunk = 500; // rows held as values at a time
    // With smears of zero or less no chunk runs, and the text still holds four headers, each with
    // a count of 0.
    for (int done = 0; done < smears; done += kChunk) {
        TransferTable pap(Section::PapTran), tr(Section::PapTr), cyto(Section::PapLab), sub(Section::PapLabSub);
        for (int i = done; i < std::min(smears, done + kChunk); ++i) {
            if (i % 60 == 59)
                day = day.addDays(1);
            // Sampling times fall between 08:00:00 and 15:59:59.
            const QDateTime obtained(day, QTime(s.uniform(8, 15), s.uniform(0, 59), s.uniform(0, 59)));
            const QDate birth(1950 + s.uniform(0, 40), s.uniform(1, 12), s.uniform(1, 28));
            // Counts years only, ignoring whether the birthday has passed.
            const int age = day.year() - birth.year();
            // Four draws in five give the first title.
            const QString title = s.uniform(0, 4) ? QStringLiteral("นาง") : QStringLiteral("นางสาว");
            const QString first = s.pick(kFirstNames), last = s.pick(kLastNames);
            const QString tambon = s.pick(kTambons), amphoe = s.pick(kAmphoes);
            const QString changwat = QStringLiteral("เชียงใหม่");
            const int moo = s.uniform(1, 12);
            // "5007", then two digits for 1 to 8, then two digits for moo: draws 3 and 7 give
            // "50070307". That is eight characters, so area.left(8) further down keeps all of it.
            const QString area = QStringLiteral("5007%1%2").arg(s.uniform(1, 8), 2, 10, QLatin1Char('0')).arg(moo, 2, 10, QLatin1Char('0'));
            const QString address = QStringLiteral("%1/%2").arg(s.uniform(1, 250)).arg(s.uniform(1, 9));
            const QString fullAddr = QStringLiteral("%1 ม.%2 ต.%3 อ.%4 จ.%5").arg(address).arg(moo).arg(tambon, amphoe, changwat);
            const QString idNo = s.digits(13);
            const QString staff = s.pick(kStaff);
            const QString trNo = papNumbers.next(s);

            const qsizetype r = pap.appendRow();
            auto set = [&](const char16_t *column, const QVariant &v) { pap.setValue(r, column, v); };
            set(u"TR_NO", trNo);
            set(u"PAP_NO", QStringLiteral("53%1").arg(i + 1, 5, 10, QLatin1Char('0')));
            set(u"HOSPITAL_CODE", unit);
            set(u"OBTAIN_DATE", obtained);
            set(u"LAST_UPDATE", obtained.addSecs(s.uniform(60, 3600)));
            set(u"POP_NO", popNumbers.next(s));
            set(u"FIRST_NAME", first);
            set(u"LAST_NAME", last);
            set(u"HN_NO", s.digits(6));
            set(u"ID_NO", idNo);
            set(u"BIRTH_DATE", QDateTime(birth, QTime(0, 0)));
            set(u"AGE", age);
            set(u"ADDRESS", address);
            set(u"MOO_NO", QString::number(moo));
            set(u"AREA_CODE", area);
            // About one smear in three gets a telephone number.
            if (s.uniform(0, 2) == 0)
                set(u"TEL_NO", QStringLiteral("08%1").arg(s.digits(8)));
            // One draw decides PREV_PAP, whether PREV_RESULT and PREV_PAP_DATE are set (each
            // costing extra draws), and FIRST_PAP.
            const bool previous = s.uniform(0, 1);
            set(u"PREV_PAP", previous ? QStringLiteral("1") : QStringLiteral("0"));
            if (previous) {
                set(u"PREV_RESULT", s.pick(kPrevResults));
                set(u"PREV_PAP_DATE", QString::number(2549 + s.uniform(0, 3)));
            }
            set(u"PERFORM_POS", QStringLiteral("2"));
            set(u"PERFORM_NAME", staff);
            set(u"INAREA_HOS", unit);
            set(u"POP_HOSPITAL_INPUT", unit);
            set(u"TITLE_NAME", title);
            set(u"TITLE_CODE", title.size() == 3 ? QStringLiteral("3") : QStringLiteral("2"));
            set(u"CHECKUP_SCR", QStringLiteral("1"));
            set(u"PARA_1", QString::number(s.uniform(0, 4)));
            set(u"PARA_2", QStringLiteral("0"));
            set(u"PARA_3", QString::number(s.uniform(0, 1)));
            set(u"PARA_4", QString::number(s.uniform(0, 4)));
            set(u"LAST_CHILD_YR", QString::number(2520 + s.uniform(0, 30)));
            set(u"LMP", s.uniform(0, 3) ? QStringLiteral("1") : QStringLiteral("2"));
            set(u"CREATE_DATE", ddmmyyyy(day));
            set(u"PERFORM_CODE", QStringLiteral("0700100%1").arg(kStaff.indexOf(staff)));
            set(u"SELECT_FLAG", QStringLiteral("Y"));
            set(u"HOS_AREA", QStringLiteral("1"));
            set(u"BIRTH_DAY", QStringLiteral("%1").arg(birth.day(), 2, 10, QLatin1Char('0')));
            set(u"BIRTH_MONTH", QStringLiteral("%1").arg(birth.month(), 2, 10, QLatin1Char('0')));
            set(u"BIRTH_YEAR", QString::number(birth.year() + 543));
            set(u"BIRTH_STRING", ddmmyyyy(birth, 543));
            set(u"LMP_CODE", QStringLiteral("1"));
            set(u"LMP_YEAR", qlonglong(s.uniform(0, 2)));
            set(u"LAW_ADDRESS", address);
            set(u"LAW_MOO_NO", QString::number(moo));
            set(u"LAW_AREA_CODE", area.left(8));
            set(u"HOSPITAL_NAME", unitName);
            set(u"full_name", title + first + QLatin1Char(' ') + last);
            set(u"full_addr", fullAddr);
            set(u"MACHINE_KEY", QStringLiteral("k3Za0Q"));
            set(u"ID_NO_VALID", QStringLiteral("Y"));
            set(u"TARGET_FLAG", age % 5 == 0 ? QStringLiteral("Y") : QStringLiteral("N"));
            set(u"TARGET_BUDGET_FLAG", QStringLiteral("N"));
            set(u"PERFORM_ID_NO", QStringLiteral("3500700%1").arg(kStaff.indexOf(staff) + 123456));
            set(u"USER_UPDATE", QStringLiteral("admin"));
            set(u"USER_UPDATE_NAME", staff);
            set(u"USER_ID_NO", QStringLiteral("3500700123456"));
            set(u"age_desc", QStringLiteral("%1 ปี").arg(age));
            set(u"tumbon", tambon);
            set(u"amphor", amphoe);
            set(u"changwat", changwat);
            set(u"law_tumbon", tambon);
            set(u"law_amphor", amphoe);
            set(u"law_changwat", changwat);
            set(u"full_law_addr", fullAddr);
            set(u"PATENT_CODE", QStringLiteral("89"));
            set(u"PATENT_NAME", QStringLiteral("สิทธิหลักประกันสุขภาพถ้วนหน้า"));
            set(u"FIRST_PAP", previous ? QStringLiteral("N") : QStringLiteral("Y"));
            set(u"UNIT_NAME", unitName);
            set(u"VERSION", QStringLiteral("1.30"));

            // k counts down, so only the last row of each visit (k == 1) is CLINICAL and any
            // earlier ones are HISTORY.
            for (int k = s.uniform(1, 3); k > 0; --k) {
                const qsizetype d = tr.appendRow();
                tr.setValue(d, u"TRAN_NO", trNumbers.next(s));
                tr.setValue(d, u"TR_NO", trNo);
                tr.setValue(d, u"TR_CODE", QString::number(s.uniform(1, 12)));
                tr.setValue(d, u"TR_TYPE", k == 1 ? QStringLiteral("CLINICAL") : QStringLiteral("HISTORY"));
                tr.setValue(d, u"SELECT_FLAG", QStringLiteral("Y"));
                if (s.uniform(0, 3) == 0)
                    tr.setValue(d, u"TR_DETAIL", QStringLiteral("ตกขาวมีกลิ่น"));
            }

            // The first draw costs one extra draw beyond the one that picks the index.
            const Category &c = kCategories[s.uniform(0, 9) < 8 ? s.uniform(0, 1) : s.uniform(2, 4)];
            // Received 3 to 10 days after sampling. RECEIVE_DATE drops the time, and REPORT_DATE
            // falls 1 to 14 days after that day.
            const QDateTime received = obtained.addDays(s.uniform(3, 10));
            const qsizetype l = cyto.appendRow();
            auto labSet = [&](const char16_t *column, const QVariant &v) { cyto.setValue(l, column, v); };
            // Drawn before the sub rows so that each PAP_LAB_SUB row's TR_NO points at this row's
            // TRAN_NO.
            const QString cytoNo = labNumbers.next(s);
            labSet(u"TR_NO", trNo);
            labSet(u"HOSPITAL_LAB_CODE", lab);
            labSet(u"RECEIVE_DATE", QDateTime(received.date(), QTime(0, 0)));
            labSet(u"REPORT_DATE", QDateTime(received.date().addDays(s.uniform(1, 14)), QTime(0, 0)));
            labSet(u"CREATE_DATE", received);
            labSet(u"LAST_UPDATE", received.addDays(1));
            labSet(u"ADEQUACY", QStringLiteral("1"));
            labSet(u"ADEQUACY_PRESENCE", QStringLiteral("1"));
            labSet(u"CATE", QLatin1StringView(c.cate));
            labSet(u"RECOMMEND", QStringLiteral("1"));
            labSet(u"SCREENER_CODE", QStringLiteral("1071500012"));
            labSet(u"CYTO_CODE", QStringLiteral("1071500003"));
            labSet(u"CATE_100", QLatin1StringView(c.code100));
            labSet(u"CATE_200", QLatin1StringView(c.code200));
            // i of 0 gives "C53-000001".
            labSet(u"CYTO_NO", QStringLiteral("C53-%1").arg(i + 1, 6, 10, QLatin1Char('0')));
            labSet(u"TRAN_NO", cytoNo);
            labSet(u"SELECT_FLAG", QStringLiteral("Y"));
            labSet(u"CATE_DESC", c.name);
            labSet(u"RECOMMEND_DESC", c.recommend);
            labSet(u"SCREENER_NAME", QStringLiteral("นางสาวสุภาพร เจริญศรี"));
            labSet(u"CYTO_NAME", QStringLiteral("นายแพทย์วิชัย ศรีวงศ์"));
            labSet(u"HOSPITAL_LAB_NAME", labName);
            labSet(u"adeq_name", QStringLiteral("Satisfactory for evaluation"));
            labSet(u"cate_name", c.name);
            labSet(u"SCREENER_POS_CODE", QStringLiteral("3"));
            labSet(u"SCREENER_POS_NAME", QStringLiteral("เจ้าพนักงานวิทยาศาสตร์การแพทย์"));
            labSet(u"CYTO_POS_CODE", QStringLiteral("1"));
            labSet(u"CYTO_POS_NAME", QStringLiteral("พยาธิแพทย์"));
            labSet(u"MACHINE_KEY", QStringLiteral("Pq81xB"));
            labSet(u"full_name", title + first + QLatin1Char(' ') + last);
            labSet(u"PAP_ID_NO", idNo);
            // Copies the value already set on the PAP_TRAN row, so it has to stay after
            // set(u"TITLE_CODE", ...).
            labSet(u"PAP_TITLE_CODE", pap.value(r, u"TITLE_CODE"));
            labSet(u"PAP_TITLE_NAME", title);
            labSet(u"PAP_FIRST_NAME", first);
            labSet(u"PAP_LAST_NAME", last);
            labSet(u"HOSPITAL_PERFORM_CODE", unit);
            labSet(u"HOSPITAL_PERFORM_NAME", unitName);
            labSet(u"LAB_USER_UPDATE", QStringLiteral("cyto1"));
            labSet(u"LAB_USER_UPDATE_NAME", QStringLiteral("นางสาวสุภาพร เจริญศรี"));
            labSet(u"POS_NEG", QLatin1StringView(c.posNeg));
            labSet(u"result", c.name);
            labSet(u"PAP_OBTAIN_DATE", obtained);
            labSet(u"RESULT_TEXT", c.name);
            labSet(u"VERSION", QStringLiteral("1.30"));

            // One or two sub rows per reading; about one in ten carries CATE_OTHER.
            for (int k = s.uniform(1, 2); k > 0; --k) {
                const qsizetype d = sub.appendRow();
                sub.setValue(d, u"TRAN_NO", labNumbers.next(s));
                sub.setValue(d, u"TR_NO", cytoNo);
                sub.setValue(d, u"CATE_SUB", QString::number(s.uniform(1, 9)));
                sub.setValue(d, u"CATE_TYPE", c.subType);
                sub.setValue(d, u"SELECT_FLAG", QStringLiteral("Y"));
                if (s.uniform(0, 9) == 0)
                    sub.setValue(d, u"CATE_OTHER", QStringLiteral("พบเชื้อราแคนดิดา"));
            }
        }
        // Must stay in the order of order[]; see the note there.
        const TransferTable *tables[] = {&pap, &tr, &cyto, &sub};
        for (int k = 0; k < 4; ++k) {
            appendRecords(records[k], *tables[k]);
            counts[k] += tables[k]->rowCount();
        }
    }

    // Builds each header from an empty table of the section and keeps its name line (head[0]) and
    // its column line (head[2]). The count line is rebuilt from kRecordCountMarker and the summed
    // counts, because an empty table would report zero rows. Sections are separated by an empty
    // line.
    QByteArray text;
    for (int k = 0; k < 4; ++k) {
        TransferTable empty(order[k]);
        const QList<QByteArray> head = sectionLines(empty, QLatin1StringView(empty.layout().name));
        if (k > 0)
            text += "\r\n";
        text += head[0] + "\r\n" + QByteArray(kRecordCountMarker.data(), kRecordCountMarker.size()) + QByteArray::number(counts[k]) + "\r\n" + head[2] +
                "\r\n" + records[k];
    }
    return text;
}

} // namespace tavek::test
