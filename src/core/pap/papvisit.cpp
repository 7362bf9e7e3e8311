#include "core/pap/papvisit.h"

#include "core/app/datamod.h"
#include "core/app/version.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/population/idnumber.h"

#include <QSqlRecord>

namespace tavek {

namespace {

const QString kRed = QStringLiteral("Red");
const QString kSaveTitle = QStringLiteral("เก็บข้อมูล");
const QString kWindowTitle = QStringLiteral("บันทึกข้อมูลพื้นฐานการตรวจ Pap smear");
const QString kDeleteTitle = QStringLiteral("ลบข้อมูลพื้นฐานการตรวจ Pap Smear");
const QString kEnrolTitle = QStringLiteral("บันทึกเป็นประชากรในพื้นที่");
const QString kInRegisterMark = QStringLiteral("Y");

// The person columns copied between a visit and the population register.
const QStringList kPersonColumns = {"FIRST_NAME", "LAST_NAME", "BIRTH_DAY", "BIRTH_MONTH", "BIRTH_YEAR", "BIRTH_STRING",
                                    "ADDRESS", "MOO_NO", "AREA_CODE", "TEL_NO", "TITLE_CODE", "TITLE_NAME",
                                    "LAW_ADDRESS", "LAW_MOO_NO", "LAW_AREA_CODE", "PATENT_CODE"};

const char *const kDetailTypes[] = {"SPECIMEN", "TREAT", "CTRL_CH"};

bool isPositiveNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n > 0;
}

int toInt(const QVariant &v, bool *ok = nullptr)
{
    const QString t = v.toString().trimmed();
    bool good = false;
    const double d = t.toDouble(&good);
    if (ok)
        *ok = good && !t.isEmpty();
    return good ? int(d) : 0;
}

} // namespace

PapVisit::PapVisit(Tdm &dm, EntryServices &services)
    : EntryRecord(dm.main(), services, QStringLiteral("pap_tran"), QStringLiteral("TR_NO")), m_dm(dm)
{
    for (const char *type : kDetailTypes)
        detailSets().push_back({QString::fromLatin1(type), {}});
    readBoxes();
}

const QStringList &PapVisit::boxItems(Box box)
{
    static const QStringList items[BoxCount] = {
        {QStringLiteral("1 : Checkup Screening"), QStringLiteral("2 : เหตุผลอื่น ระบุ")},
        {QStringLiteral("1 : ไม่เคย"), QStringLiteral("2 : เคย")},
        {QStringLiteral("1 : ระบุวันที่ได้"), QStringLiteral("2 : จำไม่ได้"), QStringLiteral("3 : หมดประจำเดือนแล้ว")},
        {QStringLiteral("1 : ผลเซลล์วิทยา (Cytological)"), QStringLiteral("2 : ผลชิ้นเนื้อ (Surgical Pathology Report)"),
         QStringLiteral("3 : ไม่มี")},
    };
    return items[box];
}

// ---------------------------------------------------------------- operations

void PapVisit::add()
{
    m_repeatIdNo.clear();
    newVisit();
}

void PapVisit::newVisit()
{
    clearValues();
    setState(EditState::Insert);
    const RunTimeValues &unit = m_dm.values();
    const QDateTime now = services().now();
    put("TR_NO", m_dm.numbers().gen_PAPno(false));
    put("PREV_PAP", "N");
    put("CHECKUP_SCR", "S");
    put("PREV_PAP_CODE", "N");
    put("OBTAIN_DATE", db::isoDate(now.date()));
    put("LAST_UPDATE", db::isoDateTime(now));
    put("MACHINE_KEY", unit.machine_key);
    if (!m_embedded) {
        put("HOSPITAL_CODE", unit.org_code);
        put("HOSPITAL_NAME", unit.org_title + u' ' + unit.org_name);
        put("HOS_AREA", unit.area_code);
    }
    put("CREATE_DATE", db::isoDateTime(now));
    put("CLINICAL_DX", "Checkup Screening");
    put("LMP_CODE", "D");
    for (const char *para : {"PARA_1", "PARA_2", "PARA_3", "PARA_4"})
        put(QString::fromLatin1(para), "0");
    put("VIA_FLAG", "N");
    put("ID_NO_VALID", "N");
    put("TARGET_FLAG", "N");
    put("METHOD_CODE", "01");
    codeChanged("METHOD_CODE");
    readBoxes();
    // One unticked row per code of each list.
    db::RecordNumbers numbers = m_dm.numbers();
    for (DetailSet &set : detailSets()) {
        set.rows.clear();
        QSqlQuery q = db().exec(QStringLiteral("SELECT ID_CODE, ID_DESC, ID_CRITERIA FROM id_pap WHERE ID_TYPE = ? ORDER BY %1")
                                    .arg(set.type == "CTRL_CH" ? QStringLiteral("rowid") : QStringLiteral("ID_CODE, rowid")),
                                {set.type});
        while (q.next())
            set.rows.push_back({numbers.gen_trno(), q.value(0).toString(), q.value(1).toString(), false, {},
                                q.value(2).toString() == QLatin1String("LockNote"), false});
    }
}

void PapVisit::addRepeat(const QString &idNo)
{
    m_repeatIdNo = idNo;
    newVisit();
    put("ID_NO", idNo);
    identityExit();
}

bool PapVisit::mayChangeOtherUnits() const
{
    return text("HOSPITAL_CODE") == m_dm.values().org_code || m_dm.values().org_cw == QLatin1String("Y")
           || !text("MANUAL_NO").isEmpty();
}

bool PapVisit::edit()
{
    if (!loaded() || !mayChangeOtherUnits()) {
        services().message(QStringLiteral("แก้ไขข้อมูล"), QStringLiteral("ไม่สามารถแก้ไขได้."), kRed);
        return false;
    }
    setState(EditState::Edit);
    for (Box b : {EarlierVia, Lmp, PrevPap})
        applyBoxRules(b);
    return true;
}

bool PapVisit::remove()
{
    if (!loaded() || editing())
        return false;
    const QString exported = QStringLiteral("ไม่สามารถลบได้เนื่องจากมีการ Export ข้อมูลออกไปแล้ว  โปรดตรวจสอบ");
    const bool isExported = !text("EXPORT_DATE").isEmpty();
    if (isExported && text("MANUAL_NO").isEmpty()) {
        services().message(kDeleteTitle, exported, kRed);
        return false;
    }
    const QString trNo = text("TR_NO");
    if (!db().scalar(QStringLiteral("SELECT REPORT_DATE FROM pap_lab WHERE TR_NO = ?"), {trNo}).toString().isEmpty()) {
        services().message(kDeleteTitle, QStringLiteral("ไม่สามารถลบได้เนื่องจากมีข้อมูลบันทึกผลทางเซลล์วิทยาแล้ว  โปรดตรวจสอบ"), kRed);
        return false;
    }
    if (isExported) {
        services().message(kDeleteTitle, exported, kRed);
        return false;
    }
    // Deleting another unit's visit takes the same right as editing it.
    if (!mayChangeOtherUnits()) {
        services().message(kDeleteTitle, QStringLiteral("ไม่สามารถลบได้."), kRed);
        return false;
    }
    if (!services().ask(kDeleteTitle,
                        QStringLiteral("ลบข้อมูลพื้นฐานการตรวจ Pap Smear ของผู้รับบริการชื่อ ") + fullName()
                            + QStringLiteral(" โปรดยืนยันการลบข้อมูลนี้"),
                        QStringLiteral("ลบข้อมูล"), QStringLiteral("ไม่ลบข้อมูล")))
        return false;
    db::Transaction transaction(db());
    db().exec(QStringLiteral("DELETE FROM pap_tr WHERE TR_NO = ? AND TR_TYPE IN ('TREAT', 'SPECIMEN', 'CTRL_CH')"), {trNo});
    // A slide received but not reported goes with its visit.
    db().exec(QStringLiteral("DELETE FROM pap_lab_sub WHERE TR_NO = ?"), {trNo});
    db().exec(QStringLiteral("DELETE FROM pap_lab WHERE TR_NO = ?"), {trNo});
    db().exec(QStringLiteral("DELETE FROM pap_tran WHERE TR_NO = ?"), {trNo});
    transaction.commit();
    clearValues();
    for (DetailSet &set : detailSets())
        set.rows.clear();
    readBoxes();
    return true;
}

void PapVisit::cancel()
{
    m_repeatIdNo.clear();
    const QString trNo = state() == EditState::Edit ? text("TR_NO") : QString();
    setState(EditState::Browse);
    if (trNo.isEmpty() || !load(trNo)) {
        clearValues();
        for (DetailSet &set : detailSets())
            set.rows.clear();
        readBoxes();
    }
}

bool PapVisit::load(const QString &trNo)
{
    if (!readRow(trNo))
        return false;
    setState(EditState::Browse);
    // A clinical diagnosis kept in an older rich-text form is converted once.
    static const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil MS Sans Serif;}}  \\viewkind4\\uc1\\pard\\lang1054\\f0\\fs20\\par  ");
    const QString dx = text("CLINICAL_DX");
    if (dx.left(96) == rtf.left(96) && dx.size() >= 96) {
        QString plain = dx.mid(96, 120);
        if (plain == QLatin1String("Chec"))
            plain = QStringLiteral("Checkup Screening");
        put("CLINICAL_DX", plain);
        db().exec(QStringLiteral("UPDATE pap_tran SET CLINICAL_DX = ? WHERE TR_NO = ?"), {plain, trNo});
    }
    loadDetails();
    readBoxes();
    return true;
}

void PapVisit::loadDetails()
{
    for (DetailSet &set : detailSets()) {
        set.rows.clear();
        QSqlQuery q = db().exec(QStringLiteral(
                                    "SELECT t.TRAN_NO, t.TR_CODE, d.ID_DESC, t.SELECT_FLAG, t.TR_NOTE, d.ID_CRITERIA FROM pap_tr t "
                                    "LEFT JOIN id_pap d ON d.ID_TYPE = t.TR_TYPE AND d.ID_CODE = t.TR_CODE "
                                    "WHERE t.TR_NO = ? AND t.TR_TYPE = ? ORDER BY %1")
                                    .arg(set.type == "CTRL_CH" ? QStringLiteral("t.rowid") : QStringLiteral("t.TR_CODE, t.rowid")),
                                {text("TR_NO"), set.type});
        while (q.next())
            set.rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString() == QLatin1String("Y"), q.value(4).toString(),
                                q.value(5).toString() == QLatin1String("LockNote"), true});
    }
}

void PapVisit::clearWoman()
{
    for (const char *c : {"ID_NO", "TITLE_CODE", "TITLE_NAME", "BIRTH_DAY", "BIRTH_MONTH", "BIRTH_YEAR", "BIRTH_STRING",
                          "AGE", "HN_NO", "FIRST_NAME", "LAST_NAME", "INAREA_HOS", "TARGET_BUDGET_FLAG", "PATENT_CODE",
                          "PATENT_NAME"})
        set(QString::fromLatin1(c), QVariant());
}

void PapVisit::copyAddressToRegistered()
{
    set("LAW_ADDRESS", value("ADDRESS"));
    set("LAW_MOO_NO", value("MOO_NO"));
    set("LAW_AREA_CODE", value("AREA_CODE"));
}

void PapVisit::copyRegisteredToAddress()
{
    set("ADDRESS", value("LAW_ADDRESS"));
    set("MOO_NO", value("LAW_MOO_NO"));
    set("AREA_CODE", value("LAW_AREA_CODE"));
}

// ---------------------------------------------------------------- identity

bool PapVisit::otherVisitThisYear(const QString &idNo)
{
    const db::DateRange year = db::yearRange(date("OBTAIN_DATE").isValid() ? date("OBTAIN_DATE") : services().now().date());
    return db().scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pap_tran WHERE ID_NO = ? AND TR_NO <> ? "
                                      "AND OBTAIN_DATE >= ? AND OBTAIN_DATE < ?)"),
                       {idNo, text("TR_NO"), year.from, year.to})
        .toBool();
}

void PapVisit::identityExit()
{
    const QString idNo = text("ID_NO");
    if (idNo.isEmpty())
        return;
    if (!check_id_no(idNo))
        services().message(idno::kFieldTitle, idno::kCheckDigitWarning, kRed);
    if (text("BIRTH_YEAR").isEmpty()) {
        put("INAREA_HOS", QVariant());
        if (!otherVisitThisYear(idNo)) {
            QSqlQuery dead = db().exec(QStringLiteral("SELECT DEAD_DAY, DEAD_MONTH, DEAD_YEAR FROM pop_tran "
                                                      "WHERE ID_NO = ? AND DEAD_FLAG = 'Y' LIMIT 1"), {idNo});
            if (dead.next())
                services().message(kWindowTitle,
                                   QStringLiteral("เป็นประชากรที่ถูกบันทึกว่าเสียชีวิตแล้ว เมื่อ ")
                                       + db::map_birthstring(dead.value(0).toString(), dead.value(1).toString(),
                                                             dead.value(2).toString())
                                       + QStringLiteral("  โปรดตรวจสอบ"),
                                   kRed);
            fillWoman();
        } else if (!m_repeatIdNo.isEmpty()) {
            fillWoman();
        } else {
            QString chosen;
            if (services().duplicates(idNo, &chosen) == 1 && !chosen.isEmpty()) {
                cancel();
                load(chosen);
                if (services().ask(QStringLiteral("บันทึกรายการ Papsmear"), QStringLiteral("ท่านต้องการดำเนินต่ออย่างไร"),
                                   QStringLiteral("ยืนยันบันทึกเพิ่มเติม"), QStringLiteral("พบว่าซ้ำยกเลิก")))
                    addRepeat(text("ID_NO"));
                else
                    add();
                return;
            }
            fillWoman();
        }
    }
    if (state() == EditState::Insert) {
        previousSmear();
        previousVia();
    }
    if (!m_embedded && m_repeatIdNo.isEmpty())
        services().showHistory(idNo);
}

void PapVisit::fillWoman()
{
    const QString idNo = text("ID_NO");
    for (db::Database *source : {&db(), &m_dm.pop()}) {
        QSqlQuery q = source->exec(QStringLiteral("SELECT * FROM pop_tran WHERE ID_NO = ? ORDER BY rowid LIMIT 1"), {idNo});
        if (!q.next())
            continue;
        for (const QString &c : kPersonColumns) {
            const QString v = q.value(c).toString();
            if ((c == QLatin1String("BIRTH_DAY") || c == QLatin1String("BIRTH_MONTH")) && !isPositiveNumber(v))
                continue;
            put(c, q.value(c));
        }
        if (source == &db())
            put("INAREA_HOS", kInRegisterMark);
        codeChanged("PATENT_CODE");
        birthYearExit();
        return;
    }
}

void PapVisit::previousSmear()
{
    const QDate visit = date("OBTAIN_DATE");
    // Only smears before this one: a later smear cannot be this visit's previous one.
    QSqlQuery q = db().exec(QStringLiteral("SELECT t.TR_NO, t.PAP_NO, t.OBTAIN_DATE, l.POS_NEG FROM pap_tran t "
                                           "LEFT JOIN pap_lab l ON l.TR_NO = t.TR_NO "
                                           "WHERE t.ID_NO = ? AND t.TR_NO <> ? AND t.OBTAIN_DATE >= ? AND t.OBTAIN_DATE < ? "
                                           "ORDER BY t.OBTAIN_DATE DESC LIMIT 1"),
                            {text("ID_NO"), text("TR_NO"), db::isoDate(QDate(visit.year() - 5, 1, 1)), db::isoDate(visit)});
    if (!q.next())
        return;
    setBoxText(PrevPap, boxItems(PrevPap)[0]);
    leaveBox(PrevPap);
    put("PREV_PAP_CODE", "C");
    put("PREV_PAP_DATE", q.value(2));
    const QString papNo = q.value(1).toString();
    put("PREV_PAP_NO", q.value(0).toString() + (papNo.isEmpty() ? QString() : QStringLiteral(" (") + papNo + u')'));
    const QString posNeg = q.value(3).toString();
    QString result = posNeg == QLatin1String("1")   ? QStringLiteral("Negative ")
                     : posNeg == QLatin1String("2") ? QStringLiteral("Abnormal ")
                                                    : QString();
    QSqlQuery items = db().exec(QStringLiteral("SELECT d.ID_DESC FROM pap_lab_sub s JOIN id_pap d ON d.ID_TYPE = 'CATE_2' "
                                               "AND d.ID_CODE = s.CATE_SUB WHERE s.TR_NO = ? AND s.CATE_TYPE = 'CATE_2' "
                                               "AND s.SELECT_FLAG = 'Y' ORDER BY s.rowid"),
                                {q.value(0).toString()});
    for (bool first = true; items.next(); first = false)
        result += (first ? QStringLiteral(" : ") : QStringLiteral(" and ")) + items.value(0).toString();
    put("PREV_RESULT", result);
}

void PapVisit::previousVia()
{
    const QDate visit = date("OBTAIN_DATE");
    QSqlQuery q = db().exec(QStringLiteral("SELECT TR_DATE, CRYO_DATE FROM via_tran WHERE ID_NO = ? "
                                           "AND VIA_RESULT <> '3' AND TR_DATE >= ? AND TR_DATE < ? ORDER BY TR_DATE DESC LIMIT 1"),
                            {text("ID_NO"), db::isoDate(QDate(visit.year() - 5, 1, 1)), db::isoDate(visit.addDays(1))});
    if (!q.next())
        return;
    setBoxText(EarlierVia, boxItems(EarlierVia)[1]);
    leaveBox(EarlierVia);
    const QDate via = QDate::fromString(q.value(0).toString().left(10), Qt::ISODate);
    put("VIA_DAY", QString::number(via.day()));
    put("VIA_MONTH", QString::number(via.month()));
    put("VIA_YEAR", QString::number(via.year() + 543));
    put("VIA_TREAT", q.value(1).toString().isEmpty() ? "0" : "1");
    codeChanged("VIA_TREAT"); // the treatment's name with its code
}

// ---------------------------------------------------------------- age

bool PapVisit::inTarget(int age)
{
    return db().scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pap_age WHERE TR_TYPE = 'PAP' AND "
                                      "(? = FROM_AGE OR (FROM_AGE <= ? AND ? < TO_AGE)))"),
                       {age, age, age})
        .toBool();
}

void PapVisit::setTarget(bool target)
{
    put("TARGET_BUDGET_FLAG", target ? QVariant(QStringLiteral("B")) : QVariant());
    put("TARGET_FLAG", target ? "Y" : "N");
}

bool PapVisit::birthPartsValid() const
{
    try {
        return db::CheckBirthDate(text("BIRTH_DAY"), text("BIRTH_MONTH"), text("BIRTH_YEAR")) == db::BirthDateCheck::Valid;
    } catch (const Error &) {
        return false; // a part that is not a number
    }
}

bool PapVisit::birthPartsExit()
{
    if (birthPartsValid())
        return true;
    services().message(QStringLiteral("วันเดือนปีเกิด"), QStringLiteral("วันเดือนปีเกิดไม่ถูกต้อง  โปรดตรวจสอบ"), kRed);
    return false;
}

void PapVisit::birthYearExit()
{
    if (!birthPartsExit() || text("BIRTH_YEAR").isEmpty())
        return;
    const int year = text("BIRTH_YEAR").toInt();
    if (year < 2400) {
        services().message(QStringLiteral("วันเดือนปีเกิด"), QStringLiteral("วันเดือนปีเกิดไม่ถูกต้อง  โปรดตรวจสอบ"), {});
        return;
    }
    const QDate visit = date("OBTAIN_DATE");
    int age = db::age_year_to_date(year - 543, visit);
    put("AGE", age);
    if (inTarget(age)) {
        setTarget(true);
        return;
    }
    age = db::age_budget_to_date(year - 543, visit);
    put("AGE", age);
    if (inTarget(age)) {
        setTarget(true);
        return;
    }
    services().message(QStringLiteral("อายุผู้รับบริการ"), QStringLiteral("อายุไม่อยู่ในกลุ่มเป้าหมาย"), kRed);
    setTarget(false);
}

void PapVisit::ageTyped(int age)
{
    const QDate visit = date("OBTAIN_DATE");
    put("AGE", age);
    put("TARGET_FLAG", "N");
    put("BIRTH_DAY", QVariant());
    put("BIRTH_MONTH", QVariant());
    put("BIRTH_YEAR", QString::number(db::age_to_year(age, visit)));
    if (inTarget(age)) {
        setTarget(true);
        return;
    }
    put("BIRTH_YEAR", QString::number(db::age_to_Budget(age, visit)));
    services().message(QStringLiteral("อายุผู้รับบริการ"), QStringLiteral("อายุไม่อยู่ในกลุ่มเป้าหมาย"), kRed);
    setTarget(false);
}

bool PapVisit::viaPartsExit(bool yearLeft)
{
    const QString title = QStringLiteral("วันเดือนปีที่รับบริการ VIA");
    const QString wrong = QStringLiteral("วันเดือนปีที่รับบริการ VIA ไม่ถูกต้อง  โปรดตรวจสอบ");
    db::BirthDateCheck result = db::BirthDateCheck::BadMonth;
    try {
        result = db::CheckBirthDate(text("VIA_DAY"), text("VIA_MONTH"), text("VIA_YEAR"));
    } catch (const Error &) {
    }
    if (result == db::BirthDateCheck::BadDay) {
        services().message(title, QStringLiteral("วันเดือนปีที่รับบริการ VIA  ไม่ถูกต้อง  โปรดตรวจสอบ"), kRed);
        return false;
    }
    if (result == db::BirthDateCheck::BadMonth) {
        services().message(title, wrong, kRed);
        return false;
    }
    const QDate smear = date("OBTAIN_DATE");
    const int year = text("VIA_YEAR").toInt();
    const int month = text("VIA_MONTH").toInt();
    if (yearLeft && smear.isValid() && !text("VIA_YEAR").isEmpty()
        && (year > smear.year() + 543 || (year == smear.year() + 543 && month > smear.month()))) {
        services().message(title, wrong, QStringLiteral("Maroon"));
        return false;
    }
    return true;
}

void PapVisit::dateExit(const QString &column)
{
    if (!date(column).isValid() || date(column) <= services().now().date())
        return;
    if (column == QLatin1String("LMP"))
        services().message(QStringLiteral("วันที่ LMP"), QStringLiteral("โปรดระบุวันที่ LMP ที่ถูกต้อง"), kRed);
    else if (column == QLatin1String("PREV_PAP_DATE"))
        services().message(QStringLiteral("วันที่ตรวจ Pap Smear ครั้งสุดท้ายใน 5 ปี"),
                           QStringLiteral("โปรดระบุวันที่ตรวจ Pap Smear ครั้งสุดท้ายใน 5 ปี ที่ถูกต้อง"), kRed);
}

// ---------------------------------------------------------------- code names

void PapVisit::codeChanged(const QString &column)
{
    const QString code = text(column);
    const auto desc = [&](Lookup list) { return code.isEmpty() ? QString() : m_dm.lookup(list).descOf(code); };
    if (column == QLatin1String("TITLE_CODE")) {
        put("TITLE_NAME", desc(Lookup::qIdTitle));
    } else if (column == QLatin1String("HOSPITAL_CODE")) {
        QSqlQuery q = db().exec(QStringLiteral("SELECT TITLE, NAME, AREA FROM id_hospital WHERE CODE = ?"), {code});
        const bool found = !code.isEmpty() && q.next();
        put("HOSPITAL_NAME", found ? q.value(0).toString() + u' ' + q.value(1).toString() : QString());
        put("HOS_AREA", found ? q.value(2) : QVariant());
    } else if (column == QLatin1String("PERFORM_CODE")) {
        if (code.isEmpty()) {
            for (const char *c : {"PERFORM_POS", "PERFORM_NAME", "PERFORM_ID_NO", "PERFORM_POS_OTHER"})
                put(QString::fromLatin1(c), QVariant());
            return;
        }
        QSqlQuery q = db().exec(QStringLiteral(
                                    "SELECT a.ID_DESC, a.ID_PARENT, a.ID_OTHER_DESC, b.ID_DESC, a.ID_NO FROM id_setup a "
                                    "LEFT JOIN id_setup b ON b.ID_CODE = a.ID_PARENT AND b.ID_TYPE = 'PER_POS' "
                                    "WHERE a.ID_TYPE = 'PER_CODE' AND a.ID_CODE = ? LIMIT 1"),
                                {code});
        if (!q.next())
            return;
        put("PERFORM_NAME", q.value(0));
        put("PERFORM_POS", q.value(1));
        put("PERFORM_POS_OTHER", q.value(2).toString().isEmpty() ? q.value(3) : q.value(2));
        put("PERFORM_ID_NO", q.value(4));
        if (q.value(4).toString().isEmpty())
            services().message(QStringLiteral("ผู้ป้ายเสมียร์"),
                               QStringLiteral("โปรดระบุเลขประจำตัวประชาชนและตำแหน่งของผู้ป้ายเสมียร์"), kRed);
    } else if (column == QLatin1String("LAB_SHORT")) {
        put("LAB_HOSPITAL_NAME", desc(Lookup::qIdLablocal));
    } else if (column == QLatin1String("USER_UPDATE")) {
        const LookupModel &users = m_dm.lookup(Lookup::qidkeyin);
        const int row = code.isEmpty() ? -1 : users.find("ID_CODE", code);
        put("USER_UPDATE_NAME", users.value(row, "ID_DESC"));
        put("USER_ID_NO", users.value(row, "ID_NO"));
        if (row >= 0 && users.value(row, "ID_NO").toString().isEmpty())
            services().message(QStringLiteral("ผู้บันทึก"), QStringLiteral("โปรดระบุเลขประจำตัวประชาชนของผู้ผู้บันทึก"), kRed);
    } else if (column == QLatin1String("VIA_TREAT")) {
        put("VIA_TREAT_NAME", desc(Lookup::qidviatreat));
    } else if (column == QLatin1String("PATENT_CODE")) {
        put("PATENT_NAME", desc(Lookup::qidpatent));
    } else if (column == QLatin1String("METHOD_CODE")) {
        put("METHOD_NAME", desc(Lookup::qidMethod));
    } else if (column == QLatin1String("CHECKUP_OTHER_CODE")) {
        put("CHECKUP_OTHER_DESC", desc(Lookup::qidpap_reason));
        put("CLINICAL_DX", value("CHECKUP_OTHER_DESC"));
    }
}

// ---------------------------------------------------------------- choice boxes

void PapVisit::readBoxes()
{
    const auto item = [](Box b, int i) { return boxItems(b)[i]; };
    m_boxes[Reason] = item(Reason, text("CHECKUP_SCR") == QLatin1String("S") ? 0 : 1);
    m_boxes[EarlierVia] = item(EarlierVia, text("VIA_FLAG") == QLatin1String("N") ? 0 : 1);
    const QString lmp = text("LMP_CODE");
    m_boxes[Lmp] = item(Lmp, lmp == QLatin1String("D") ? 0 : lmp == QLatin1String("R") ? 1 : 2);
    const QString prev = text("PREV_PAP_CODE");
    m_boxes[PrevPap] = item(PrevPap, prev == QLatin1String("C") ? 0 : prev == QLatin1String("S") ? 1 : 2);
}

void PapVisit::setBoxText(Box box, const QString &text)
{
    m_boxes[box] = text;
    if (editing())
        applyBoxRules(box);
}

void PapVisit::leaveBox(Box box)
{
    const QString t = m_boxes[box].trimmed();
    const QStringList &items = boxItems(box);
    const int digit = t.size() == 1 ? t[0].digitValue() : -1;
    if (digit >= 1 && digit <= items.size())
        m_boxes[box] = items[digit - 1];
    if (editing())
        applyBoxRules(box);
}

bool PapVisit::boxValid(Box box) const { return boxItems(box).contains(m_boxes[box]); }

void PapVisit::applyBoxRules(Box box)
{
    const QString t = m_boxes[box];
    const bool first = t == boxItems(box)[0] || t == QLatin1String("1");
    switch (box) {
    case Reason:
        if (first) {
            put("CHECKUP_OTHER_CODE", QVariant());
            put("CLINICAL_DX", "Checkup Screening");
        }
        break;
    case EarlierVia:
        if (first) {
            put("VIA_DATE", QVariant());
            put("VIA_TREAT", QVariant());
            put("VIA_TREAT_NAME", QVariant());
        }
        break;
    case Lmp:
        if (first) {
            put("LMP_YEAR", QVariant());
        } else if (t == boxItems(Lmp)[1] || t == QLatin1String("2")) {
            put("LMP", QVariant());
            put("LMP_YEAR", QVariant());
        } else if (t == boxItems(Lmp)[2] || t == QLatin1String("3")) {
            put("LMP", QVariant());
        }
        break;
    case PrevPap:
        if (t == boxItems(PrevPap)[2] || t == QLatin1String("3")) {
            put("PREV_PAP_DATE", QVariant());
            put("PREV_PAP_NO", QVariant());
            put("PREV_RESULT", QVariant());
        }
        break;
    case BoxCount:
        break;
    }
}

bool PapVisit::isReadOnly(const QString &column) const
{
    if (!editing())
        return true;
    const auto is = [this](Box b, int i) { return m_boxes[b] == boxItems(b)[i] || m_boxes[b] == QString::number(i + 1); };
    if (column == QLatin1String("CHECKUP_OTHER_CODE"))
        return is(Reason, 0);
    if (column == QLatin1String("VIA_DAY") || column == QLatin1String("VIA_MONTH") || column == QLatin1String("VIA_YEAR")
        || column == QLatin1String("VIA_TREAT"))
        return is(EarlierVia, 0);
    if (column == QLatin1String("LMP"))
        return !is(Lmp, 0);
    if (column == QLatin1String("LMP_YEAR"))
        return !(m_boxes[Lmp] == boxItems(Lmp)[2] || m_boxes[Lmp] == QLatin1String("3"));
    if (column == QLatin1String("PREV_PAP_DATE") || column == QLatin1String("PREV_PAP_NO")
        || column == QLatin1String("PREV_RESULT"))
        return is(PrevPap, 2);
    return false;
}

// ---------------------------------------------------------------- save

std::optional<CheckMessage> PapVisit::check(std::vector<CheckMessage> &warnings)
{
    const auto empty = [this](const char *c) { return text(QString::fromLatin1(c)).trimmed().isEmpty(); };
    const auto refuse = [](int row, const QString &title, const QString &text, const QString &colour = kRed) {
        return std::optional<CheckMessage>(CheckMessage{row, title, text, colour});
    };
    if (!birthPartsValid())
        return refuse(0, QStringLiteral("วันเดือนปีเกิด"), QStringLiteral("วันเดือนปีเกิดไม่ถูกต้อง  โปรดตรวจสอบ"));
    const QString idNo = text("ID_NO");
    bool ageKnown = false;
    const int age = toInt(value("AGE"), &ageKnown);
    if (empty("HOSPITAL_CODE"))
        return refuse(1, kSaveTitle, QStringLiteral("โปรดระบุหน่วยป้ายเสมียร์"));
    if (empty("LAW_AREA_CODE"))
        return refuse(2, kSaveTitle, QStringLiteral("โปรดระบุที่อยู่ทะเบียนบ้าน"));
    if (empty("TITLE_CODE"))
        return refuse(3, kSaveTitle, QStringLiteral("โปรดระบุคำนำหน้าชื่อ"));
    if (empty("AREA_CODE"))
        return refuse(4, kSaveTitle, QStringLiteral("โปรดระบุที่อยู่ถาวร"));
    if (idNo.size() != 13)
        return refuse(5, kSaveTitle, QStringLiteral("โปรดระบุเลขประจำตัวประชาชน"));
    if (empty("FIRST_NAME"))
        return refuse(6, kSaveTitle, QStringLiteral("โปรดระบุชื่อ"));
    if (empty("LAST_NAME"))
        return refuse(7, kSaveTitle, QStringLiteral("โปรดระบุนามสกุล"));
    if (!ageKnown)
        return refuse(8, kSaveTitle, QStringLiteral("โปรดระบุอายุหรือวันเดือนปีเกิด"));
    if (age < 0 || age > 200)
        return refuse(9, kSaveTitle, QStringLiteral("โปรดระบุอายุหรือวันเดือนปีเกิดที่ถูกต้อง"));
    if (empty("BIRTH_YEAR"))
        return refuse(10, kSaveTitle, QStringLiteral("โปรดระบุอายุหรือวันเดือนปีเกิด"));
    if (age <= 0)
        return refuse(11, kSaveTitle, QStringLiteral("โปรดระบุวันเดือนปีเกิด/อายุที่ถูกต้อง"));
    if (empty("PATENT_CODE"))
        return refuse(12, kSaveTitle, QStringLiteral("โปรดระบุสิทธิการรักษา"));
    if (!idNoIsPlausible(idNo))
        return refuse(13, kSaveTitle, idno::kNotSavable);
    if (m_boxes[Reason].startsWith(u'2') && empty("CHECKUP_OTHER_CODE"))
        return refuse(14, kSaveTitle, QStringLiteral("โปรดระบุรหัสเหตุผลที่ผู้ป่วยมาตรวจ Pap smear"));
    if (!boxValid(Reason))
        return refuse(15, QStringLiteral("เหตุผลในการบริการ"), QStringLiteral("โปรดเลือก 1 : Checkup Screening หรือ 2 : เหตุผลอื่น เท่านั้น"));
    put("CHECKUP_SCR", m_boxes[Reason] == boxItems(Reason)[0] ? "S" : "O");
    if (!boxValid(EarlierVia))
        return refuse(16, QStringLiteral("ผู้รับบริการเคยได้รับการคัดกรองด้วยวิธี VIA"), QStringLiteral("โปรดเลือก 1 : ไม่เคย หรือ 2 : เคย เท่านั้น"));
    put("VIA_FLAG", m_boxes[EarlierVia] == boxItems(EarlierVia)[0] ? "N" : "Y");
    if (!boxValid(Lmp))
        warnings.push_back({17, QStringLiteral("LMP"),
                            QStringLiteral("โปรดเลือก 1 : ระบุวันที่ได้ หรือ 2 : จำไม่ได้ หรือ 3 : หมดประจำเดือนแล้ว เท่านั้น")});
    else
        put("LMP_CODE", QStringList{"D", "R", "Y"}[int(boxItems(Lmp).indexOf(m_boxes[Lmp]))]);
    if (!boxValid(PrevPap))
        warnings.push_back({18, QStringLiteral("ผลการตรวจ Pap smear ครั้งก่อนใน 5 ปี"),
                            QStringLiteral("โปรดเลือก 1 : ผลเซลล์วิทยา หรือ 2 : ผลชิ้นเนื้อ หรือ 3 : ไม่มี เท่านั้น")});
    else
        put("PREV_PAP_CODE", QStringList{"C", "S", "N"}[int(boxItems(PrevPap).indexOf(m_boxes[PrevPap]))]);
    for (const CheckMessage &w : warnings)
        services().message(w.title, w.text, w.colour);
    if (m_boxes[EarlierVia].startsWith(u'2') && empty("VIA_YEAR"))
        return refuse(19, kSaveTitle, QStringLiteral("โปรดระบุวันที่รับบริการคัดกรองด้วย VIA"));
    if (m_boxes[EarlierVia].startsWith(u'2') && empty("VIA_TREAT"))
        return refuse(20, kSaveTitle, QStringLiteral("โปรดระบุการรักษาจากการคัดกรองด้วย VIA"));
    put("ID_NO_VALID", idNoValidFlag(idNo));
    if (empty("PERFORM_CODE"))
        return refuse(21, QStringLiteral("ชื่อผู้ทำสเมียร์"), QStringLiteral("โปรดระบุผู้ทำสเมียร์ "));
    {
        QSqlQuery q = db().exec(QStringLiteral("SELECT a.ID_NO FROM id_setup a JOIN id_setup b ON a.ID_PARENT = b.ID_CODE "
                                               "WHERE b.ID_TYPE = 'PER_POS' AND a.ID_TYPE = 'PER_CODE' AND a.ID_CODE = ? LIMIT 1"),
                                {text("PERFORM_CODE")});
        const QString listed = q.next() ? q.value(0).toString() : QString();
        if (empty("PERFORM_ID_NO") && listed.isEmpty())
            return refuse(22, QStringLiteral("ผู้ป้ายเสมียร์"), QStringLiteral("โปรดระบุเลขประจำตัวประชาชนและตำแหน่งของผู้ป้ายเสมียร์"));
        if (!listed.isEmpty())
            put("PERFORM_ID_NO", listed);
    }
    if (empty("USER_UPDATE"))
        return refuse(23, QStringLiteral("ชื่อผู้บันทึก"), QStringLiteral("โปรดระบุผู้บันทึก "));
    {
        const QString listed = db().scalar(QStringLiteral("SELECT ID_NO FROM id_setup WHERE ID_TYPE = 'KEYIN' AND ID_CODE = ? LIMIT 1"),
                                           {text("USER_UPDATE")}).toString();
        if (empty("USER_ID_NO") && listed.isEmpty())
            return refuse(24, QStringLiteral("ชื่อผู้บันทึก"), QStringLiteral("โปรดระบุเลขประจำตัวประชาชนของผู้บันทึก"));
        if (!listed.isEmpty())
            put("USER_ID_NO", listed);
    }
    if (text("LMP_CODE") == QLatin1String("D") && empty("LMP"))
        return refuse(25, QStringLiteral("LMP"), QStringLiteral("โปรดระบุ LMP Date"));
    if (text("LMP_CODE") == QLatin1String("Y") && empty("LMP_YEAR"))
        return refuse(26, QStringLiteral("LMP"), QStringLiteral("โปรดระบุจำนวนปีที่หมดประจำเดือนแล้ว"));
    const QDate obtained = date("OBTAIN_DATE");
    if (date("LMP").isValid() && obtained < date("LMP"))
        return refuse(27, QStringLiteral("วันที่ LMP"), QStringLiteral("วันที่ LMP ไม่สอดคล้องกับวันป้ายเสมียร์"));
    const QString prevTitle = QStringLiteral("วันที่ตรวจ Pap Smear ครั้งสุดท้ายใน 5 ปี");
    const QString prevText = QStringLiteral("โปรดระบุวันที่ตรวจ Pap Smear ครั้งสุดท้ายใน 5 ปี ที่ถูกต้อง");
    if (date("PREV_PAP_DATE").isValid() && obtained < date("PREV_PAP_DATE"))
        return refuse(28, prevTitle, prevText, {});
    if (date("PREV_PAP_DATE").isValid() && obtained.year() - date("PREV_PAP_DATE").year() > 6)
        return refuse(29, prevTitle, prevText, {});
    if (empty("LAB_SHORT"))
        return refuse(30, QStringLiteral("หน่วยเซลล์ฯที่ต้องการส่ง"), QStringLiteral("โปรดระบุหน่วยเซลล์ฯที่ต้องการส่ง "));
    const auto lockedWithoutNote = [](const DetailSet *set) {
        for (const DetailRow &r : set->rows)
            if (r.selected && r.lockNote && r.note.trimmed().isEmpty())
                return true;
        return false;
    };
    DetailSet *specimens = detailSet("SPECIMEN");
    if (lockedWithoutNote(specimens))
        return refuse(31, kSaveTitle, QStringLiteral("โปรดระบุหมายเหตุของชนิดตัวอย่างที่ป้าย"));
    if (std::none_of(specimens->rows.begin(), specimens->rows.end(), [](const DetailRow &r) { return r.selected; }))
        return refuse(32, QStringLiteral("ชนิดตัวอย่างที่ป้าย"), QStringLiteral("โปรดระบุชนิดตัวอย่างที่ป้ายอย้างน้อยหนึ่งตัวอย่าง"));
    if (lockedWithoutNote(detailSet("TREAT")))
        return refuse(33, kSaveTitle, QStringLiteral("โปรดระบุหมายเหตุของ Treatment"));
    return std::nullopt;
}

SaveOutcome PapVisit::save()
{
    SaveOutcome outcome;
    if (!editing())
        return outcome;
    const QVariantMap before = values();
    outcome.refusal = check(outcome.warnings);
    if (outcome.refusal) {
        values() = before; // a refused save changes nothing
        services().message(outcome.refusal->title, outcome.refusal->text, outcome.refusal->colour);
        return outcome;
    }
    try {
        writeSave();
    } catch (...) {
        values() = before;
        throw;
    }
    const bool printForm = !m_embedded;
    m_embedded = false;
    m_repeatIdNo.clear();
    setState(EditState::Browse);
    outcome.saved = true;
    if (printForm)
        services().printRequestForm(text("TR_NO"));
    return outcome;
}

void PapVisit::writeSave()
{
    const bool insert = state() == EditState::Insert;
    db::Transaction transaction(db());
    put("EXPORT_DATE", QVariant());
    put("SELECT_FLAG", QVariant());
    put("BIRTH_STRING", db::map_birthstring(text("BIRTH_DAY"), text("BIRTH_MONTH"), text("BIRTH_YEAR")));
    put("VIA_STRING", db::map_birthstring(text("VIA_DAY"), text("VIA_MONTH"), text("VIA_YEAR")));
    const QString oldKey = text("TR_NO");
    if (insert)
        put("TR_NO", m_dm.numbers().gen_PAPno(true));
    const QString trNo = text("TR_NO");
    for (const DetailSet &set : detailSets())
        for (const DetailRow &r : set.rows) {
            const QVariantList values{trNo, r.code, set.type, r.selected ? QVariant(QStringLiteral("Y")) : QVariant(),
                                      db::textOrNull(r.note), r.tranNo};
            if (r.stored)
                db().exec(QStringLiteral("UPDATE pap_tr SET TR_NO = ?, TR_CODE = ?, TR_TYPE = ?, SELECT_FLAG = ?, TR_NOTE = ? "
                                         "WHERE TRAN_NO = ?"), values);
            else
                db().exec(QStringLiteral("INSERT INTO pap_tr (TR_NO, TR_CODE, TR_TYPE, SELECT_FLAG, TR_NOTE, TRAN_NO) "
                                         "VALUES (?, ?, ?, ?, ?, ?)"), values);
        }
    refreshLocalRegister();
    put("VERSION", versionLabel());
    put("LAST_UPDATE", now());
    writeRow(insert, oldKey);
    transaction.commit();
    for (DetailSet &set : detailSets())
        for (DetailRow &r : set.rows)
            r.stored = true;
}

void PapVisit::refreshLocalRegister()
{
    put("INAREA_HOS", QVariant());
    QSqlQuery q = db().exec(QStringLiteral("SELECT rowid FROM pop_tran WHERE ID_NO = ? AND HOSPITAL_CODE = ? LIMIT 1"),
                            {text("ID_NO"), text("HOSPITAL_CODE")});
    if (!q.next())
        return;
    put("INAREA_HOS", kInRegisterMark);
    copyPersonTo(q.value(0).toString(), false, false);
}

void PapVisit::copyPersonTo(const QString &popRowId, bool insert, bool withAge)
{
    QStringList columns = kPersonColumns;
    QVariantList values;
    for (const QString &c : kPersonColumns) {
        const QVariant v = value(c);
        values << (v.typeId() == QMetaType::QString ? db::textOrNull(v.toString()) : v);
    }
    const QString birthYear = text("BIRTH_YEAR");
    columns << QStringLiteral("LAST_UPDATE");
    values << now();
    if (withAge) {
        columns << QStringLiteral("AGE");
        values << (birthYear.isEmpty() ? QVariant() : QVariant(db::age_year_to_date(birthYear.toInt() - 543, services().now().date())));
    }
    if (insert) {
        columns << QStringLiteral("ID_NO") << QStringLiteral("POP_NO") << QStringLiteral("HOSPITAL_CODE")
                << QStringLiteral("CREATE_DATE") << QStringLiteral("MACHINE_KEY");
        values << text("ID_NO") << m_dm.numbers().gen_PoPno() << m_dm.values().org_code << now() << m_dm.values().machine_key;
        db().exec(db::insertSql(QStringLiteral("pop_tran"), columns), values);
        return;
    }
    values << popRowId;
    db().exec(db::updateSql(QStringLiteral("pop_tran"), columns, QStringLiteral("rowid")), values);
}

void PapVisit::enrol()
{
    if (text("ID_NO").isEmpty() || text("FIRST_NAME").isEmpty() || text("LAST_NAME").isEmpty() || text("BIRTH_YEAR").isEmpty()
        || text("AREA_CODE").isEmpty()) {
        services().message(kEnrolTitle,
                           QStringLiteral("โปรดระบุเลขประจำตัวประชาชน ชื่อ-นามสกุล วันเดือนปีเกิดหรืออายุ และที่อยู่ปัจจุบันของผู้รับบริการ"
                                          "ที่ต้องการกำหนดให้เป็นประชากรในพื้นที่ให้ครบถ้วน"),
                           kRed);
        return;
    }
    QSqlQuery q = db().exec(QStringLiteral("SELECT rowid, FIRST_NAME, LAST_NAME, TITLE_NAME, BIRTH_STRING FROM pop_tran "
                                           "WHERE ID_NO = ? ORDER BY rowid LIMIT 1"),
                            {text("ID_NO")});
    db::Transaction transaction(db());
    if (!q.next()) {
        copyPersonTo({}, true, true);
        transaction.commit();
        services().message(kEnrolTitle, QStringLiteral("บันทึกผู้รับบริการเป็นประชากรในพื้นที่เรียบร้อยแล้ว"), QStringLiteral("Blue"));
    } else if (q.value(1).toString().trimmed() == text("FIRST_NAME").trimmed()
               && q.value(2).toString().trimmed() == text("LAST_NAME").trimmed()) {
        services().message(kEnrolTitle, QStringLiteral("ข้อมูลผู้รับบริการนี้ได้กำหนดให้เป็นประชากรในพื้นที่แล้ว"), QStringLiteral("Blue"));
        return;
    } else {
        const QString registered = q.value(3).toString() + q.value(1).toString() + u' ' + q.value(2).toString();
        if (!services().ask(kEnrolTitle,
                            QStringLiteral("ข้อมูลประชากรในพื้นที่บันทีก ") + registered + QStringLiteral(" วดป.เกิด ")
                                + q.value(4).toString() + QStringLiteral(" ไม่ตรงกับข้อมูลป้าย"),
                            QStringLiteral("ต้องการทับข้อมูลในฐานประชากรในพื้นที่"), QStringLiteral("ยกเลิก")))
            return;
        copyPersonTo(q.value(0).toString(), false, true);
        transaction.commit();
    }
    put("INAREA_HOS", kInRegisterMark);
    if (!editing() && loaded())
        db().exec(QStringLiteral("UPDATE pap_tran SET INAREA_HOS = 'Y' WHERE TR_NO = ?"), {text("TR_NO")});
}

// ---------------------------------------------------------------- shown texts

QString PapVisit::fullName() const { return text("TITLE_NAME") + text("FIRST_NAME") + u' ' + text("LAST_NAME"); }

QString PapVisit::addressText(const QString &areaCodeColumn) const
{
    const QString code = text(areaCodeColumn);
    if (code.isEmpty())
        return {};
    const auto found = m_dm.areaNames().constFind(code);
    if (found == m_dm.areaNames().constEnd())
        return {};
    QString out;
    const std::pair<QString, QString> parts[] = {{QStringLiteral("ต."), found->tumbon},
                                                 {QStringLiteral("อ."), found->amphor},
                                                 {QStringLiteral("จ."), found->changwat}};
    for (const auto &[prefix, name] : parts)
        if (!name.isEmpty())
            out += prefix + name + u' ';
    return out;
}

QString PapVisit::targetName() const
{
    const QDate d = date("OBTAIN_DATE");
    const QString flag = text("TARGET_BUDGET_FLAG");
    if (flag == QLatin1String("B") && d.isValid())
        return QStringLiteral("เป็นกลุ่มเป้าหมายตามปีงบประมาณ ") + QString::number(db::fiscalYearBE(d) - 2500);
    if (flag == QLatin1String("Y") && d.isValid())
        return QStringLiteral("เป็นกลุ่มเป้าหมายตามปีปฎิทิน ") + QString::number(d.year() + 543 - 2500);
    return QStringLiteral("ไม่เป็นกลุ่มเป้าหมาย");
}

QString PapVisit::ageDesc() const
{
    bool ok = false;
    const int age = toInt(value("AGE"), &ok);
    if (!ok)
        return {};
    return QString::number(age) + (text("TARGET_BUDGET_FLAG") == QLatin1String("B") ? QStringLiteral("*") : QString());
}

QString PapVisit::hosNameCw() const
{
    const QString cw = m_dm.areaNames().value(text("HOS_AREA")).changwat;
    return text("HOSPITAL_NAME") + (cw.isEmpty() ? QString() : QStringLiteral(" จ.") + cw);
}

QStringList PapVisit::statusTexts() const
{
    const auto stamp = [this](const char *c) {
        const QDateTime t = QDateTime::fromString(text(QString::fromLatin1(c)).left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return t.isValid() ? db::thaiDateTime(t) : QString();
    };
    const QString manual = text("MANUAL_NO");
    return {QStringLiteral("Ref Pap No: ") + text("TR_NO") + (manual.isEmpty() ? QString() : QStringLiteral(" <") + manual + u'>'),
            QStringLiteral("Create Date: ") + stamp("CREATE_DATE"), QStringLiteral("Last Updated: ") + stamp("LAST_UPDATE")};
}

} // namespace tavek
