#include "sampletext.h"

#include "core/exchange/archive.h"
#include "core/exchange/exim.h"

#include <QStringList>

#include <random>

namespace tavek::test {

using namespace tavek::exchange;

namespace {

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

class Sampler {
public:
    explicit Sampler(unsigned seed) : m_rng(seed) {}
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    const QString &pick(const QStringList &list) { return list[uniform(0, int(list.size()) - 1)]; }
    QString digits(int n)
    {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + uniform(0, 9));
        return s;
    }
    QString stamp()
    {
        static const char hex[] = "0123456789ABCDEF";
        QString s;
        for (int i = 0; i < 9; ++i)
            s += QLatin1Char(hex[uniform(0, 15)]);
        return s;
    }
    QDateTime when()
    {
        return QDateTime(QDate(2009, 1, 1).addDays(uniform(0, 900)),
                         uniform(0, 3) ? QTime(uniform(8, 16), uniform(0, 59), uniform(0, 59)) : QTime(0, 0));
    }

private:
    std::mt19937 m_rng;
};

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
    t.setValue(r, u"BIRTH_YEAR", QString::number(birth.year() + 543));
    t.setValue(r, u"AGE", 2010 - birth.year());
    t.setValue(r, u"ADDRESS", QString::number(s.uniform(1, 300)) + QLatin1Char('/') + QString::number(s.uniform(1, 9)));
    t.setValue(r, u"HOSPITAL_CODE", QStringLiteral("0") + QString::number(s.uniform(7000, 7010)));
}

} // namespace

QByteArray exchangeSampleText(qsizetype bytes, unsigned seed)
{
    Sampler s(seed);
    QList<QByteArray> lines;
    qsizetype size = 0;
    while (size < bytes) {
        TransferTable pap(Section::PapTran), tr(Section::PapTr), lab(Section::PapLab), via(Section::ViaTran);
        for (int i = 0; i < 40; ++i) {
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
            lab.setValue(l, u"POS_NEG", s.uniform(0, 5) ? QStringLiteral("NEG") : QStringLiteral("POS"));
            const qsizetype v = via.appendRow();
            fillPerson(via, v, s);
            via.setValue(v, u"TR_NO", trNo);
            via.setValue(v, u"TR_DATE", s.when());
            via.setValue(v, u"IMG_L_SCJ", s.uniform(0, 400) / 2.0);
            via.setValue(v, u"IMG_W_SCJ", s.uniform(0, 400) / 4.0);
            via.setValue(v, u"REMARK", s.pick(kResults));
        }
        for (const auto &[table, name] : {std::pair{&pap, "PAP_TRAN"}, std::pair{&tr, "PAP_TR"},
                                          std::pair{&lab, "PAP_LAB"}, std::pair{&via, "VIA_TRAN"}}) {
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
