/*
 * Implements the entry record of one woman. Leaving the identity field checks the number and looks
 * for another visit of hers in the visit's calendar year. It then either shows the duplicate
 * window or fills her person columns from the registers through registerPerson. Three strings
 * track which number was checked, whose data is shown and which number a repeat carries: loading,
 * saving and clearing reset them, and m_inIdentityExit blocks re-entry while the exit's windows
 * are open. Birth year and typed age set AGE and the target flags through targetAgeSql, and saving
 * or enrolling writes her person columns to pop_tran.
 */
#include "core/population/woman.h"

#include "core/app/datamod.h"
#include "core/db/areanames.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/db/persontext.h"
#include "core/population/idnumber.h"
#include "core/population/personqueries.h"

namespace tavek {

namespace {

const QString kEnrolTitle = QStringLiteral("บันทึกเป็นประชากรในพื้นที่");
// INAREA_HOS holds this mark when she is in the local register; inLocalRegister in the header
// compares against the same "Y".
const QString kInRegisterMark = QStringLiteral("Y");

// The person columns copied between a record and the population register.
const QStringList kPersonColumns = {"FIRST_NAME", "LAST_NAME", "BIRTH_DAY", "BIRTH_MONTH", "BIRTH_YEAR", "BIRTH_STRING",
                                    "ADDRESS", "MOO_NO", "AREA_CODE", "TEL_NO", "TITLE_CODE", "TITLE_NAME",
                                    "LAW_ADDRESS", "LAW_MOO_NO", "LAW_AREA_CODE", "PATENT_CODE"};

// What "ล้างข้อมูลชื่อผู้รับบริการ" clears.
const QStringList kClearedByClearName = {"ID_NO", "TITLE_CODE", "TITLE_NAME", "BIRTH_DAY", "BIRTH_MONTH", "BIRTH_YEAR",
                                         "BIRTH_STRING", "AGE", "HN_NO", "FIRST_NAME", "LAST_NAME", "INAREA_HOS",
                                         "TARGET_BUDGET_FLAG", "PATENT_CODE", "PATENT_NAME"};

// True only for an integer above zero after trimming: " 3 " gives true, while "0", "-1", "x" and
// "" give false.
bool isPositiveNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n > 0;
}

} // namespace

// Person columns are read and written in dm's main database; dm is held by reference, so it must
// outlive the record.
WomanRecord::WomanRecord(Tdm &dm, EntryServices &services, EntryDefinition definition, WomanSetup woman)
    : PersonRecord(dm.main(), services, std::move(definition)), m_dm(dm), m_woman(std::move(woman))
{
}

const db::AreaNameMap &WomanRecord::areas() const { return m_dm.areaNames(); }

QString WomanRecord::newDetailNumber() { return m_dm.numbers().gen_trno(); }

QDate WomanRecord::visitDate() const { return date(m_woman.dateColumn); }

// A new or cleared record starts with no checked, filled or repeat number, so the next number
// typed always reaches takeIdentity.
void WomanRecord::setDefaults() { forgetIdentity(); }

void WomanRecord::forgetIdentity()
{
    m_repeatIdNo.clear();
    m_checkedIdNo.clear();
    m_filledIdNo.clear();
}

// After a load the stored number counts as both checked and filled, so leaving the field unchanged
// runs no same-year check and refills nothing.
void WomanRecord::loadedRecord()
{
    m_repeatIdNo.clear();
    m_checkedIdNo = m_filledIdNo = text(QStringLiteral("ID_NO"));
}

void WomanRecord::cleared() { forgetIdentity(); }

void WomanRecord::saved()
{
    m_repeatIdNo.clear();
    m_checkedIdNo = m_filledIdNo = text(QStringLiteral("ID_NO"));
}

// Ignored while an identity exit runs, so a window opened by that exit cannot start a second
// repeat.
void WomanRecord::addRepeat(const QString &idNo)
{
    if (m_inIdentityExit)
        return;
    startRepeat(idNo);
}

// m_repeatIdNo is set before the exit runs, so takeIdentity fills her data without the duplicate
// window and without opening her history.
void WomanRecord::startRepeat(const QString &idNo)
{
    add();
    m_repeatIdNo = idNo;
    put(QStringLiteral("ID_NO"), idNo);
    runIdentityExit();
}

// ---------------------------------------------------------------- identity

bool WomanRecord::knownBefore(const QString &idNo) { return otherVisitThisYear(idNo); }

// The visit's date, or today when it is unset, picks the year; the match needs the same ID_NO, a
// different key and a date in [from, to). The closing parenthesis is appended last, so the
// optional hospital clause stays inside the subquery.
bool WomanRecord::otherVisitThisYear(const QString &idNo)
{
    const db::DateRange year = db::yearRange(visitDate().isValid() ? visitDate() : services().now().date());
    const EntryDefinition &def = definition();
    QString sql = QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE ID_NO = ? AND %2 <> ? AND %3 >= ? AND %3 < ?")
                      .arg(def.table, def.key, m_woman.dateColumn);
    QVariantList values{idNo, text(def.key), year.from, year.to};
    if (m_woman.duplicatesOfThisUnit) {
        sql += QStringLiteral(" AND HOSPITAL_CODE = ?");
        values << text(QStringLiteral("HOSPITAL_CODE"));
    }
    return db().scalar(sql + u')', values).toBool();
}

void WomanRecord::identityExit()
{
    if (m_inIdentityExit)
        return; // left again while one of its windows is open
    runIdentityExit();
}

void WomanRecord::runIdentityExit()
{
    // Sets the flag for the exit and restores its earlier value on every return, early ones
    // included, so a nested run leaves the outer run's true in place.
    struct Running {
        bool &flag;
        bool before;
        explicit Running(bool &f) : flag(f), before(f) { flag = true; }
        ~Running() { flag = before; }
    } running(m_inIdentityExit);
    const QString idNo = text(QStringLiteral("ID_NO"));
    // Nothing is done for an empty number or outside editing.
    if (idNo.isEmpty() || !editing())
        return;
    // A failing check digit is only said, and the identity is still taken.
    if (!check_id_no(idNo))
        say(idno::kFieldTitle, idno::kCheckDigitWarning);
    // Only a number other than the checked one reaches takeIdentity: leaving the field twice with
    // one number warns twice but queries once.
    if (idNo != m_checkedIdNo)
        takeIdentity(idNo);
}

void WomanRecord::pickWoman(const QString &idNo)
{
    if (!editing() || idNo.isEmpty())
        return;
    put(QStringLiteral("ID_NO"), idNo);
    identityExit();
}

void WomanRecord::takeIdentity(const QString &idNo)
{
    // The number of a stored record corrected: what her number gives is taken
    // again as for a new record, what it cannot give stays as stored, and the
    // record stays itself (no duplicate window, no repeat).
    const bool correcting = state() == EditState::Edit;
    // The data shown of a new record is another woman's: it goes before hers comes.
    if (!correcting && !m_filledIdNo.isEmpty() && m_filledIdNo != idNo)
        forgetWoman();
    // Set before any window opens, so a re-entered exit with the same number does nothing more.
    m_checkedIdNo = idNo;
    // Cleared here so that only a register hit in fillWoman sets the mark again.
    put(QStringLiteral("INAREA_HOS"), QVariant());
    // Three cases. A corrected number, or one with no other visit this year, gets the death check
    // and then her data. A repeat, or askDuplicates off, just gets her data. Otherwise the
    // duplicate window opens: for example, a new record whose number had a visit this year.
    if (correcting || !knownBefore(idNo)) {
        QSqlQuery dead = db().exec(QStringLiteral("SELECT DEAD_DAY, DEAD_MONTH, DEAD_YEAR FROM pop_tran "
                                                  "WHERE ID_NO = ? AND DEAD_FLAG = 'Y' LIMIT 1"),
                                   {idNo});
        if (dead.next())
            say(m_woman.windowTitle,
                QStringLiteral("เป็นประชากรที่ถูกบันทึกว่าเสียชีวิตแล้ว เมื่อ ")
                    + db::map_birthstring(dead.value(0).toString(), dead.value(1).toString(), dead.value(2).toString())
                    + QStringLiteral("  โปรดตรวจสอบ"));
        fillWoman();
    } else if (!m_repeatIdNo.isEmpty() || !m_woman.askDuplicates) {
        fillWoman();
    } else {
        QString chosen;
        // Only a return of 1 with a chosen key loads that record, after cancel drops the new one;
        // any other answer fills her data as for a new woman.
        if (services().duplicates(idNo, &chosen) == 1 && !chosen.isEmpty()) {
            cancel();
            load(chosen);
            if (m_woman.duplicateIsShown)
                return;
            // The first answer starts a repeat for the shown woman; the second starts an empty new
            // record.
            if (services().ask(m_woman.duplicateTitle, QStringLiteral("ท่านต้องการดำเนินต่ออย่างไร"),
                               QStringLiteral("ยืนยันบันทึกเพิ่มเติม"), QStringLiteral("พบว่าซ้ำยกเลิก"))) {
                startRepeat(text(QStringLiteral("ID_NO")));
                repeatConfirmed();
            } else {
                add();
            }
            return;
        }
        fillWoman();
    }
    // Skipped when the flow ended outside editing; her history opens only outside an embedded
    // entry and not for a repeat.
    if (editing())
        identityTaken();
    if (m_woman.showsHistory && !embedded() && m_repeatIdNo.isEmpty())
        services().showHistory(idNo);
}

void WomanRecord::forgetWoman()
{
    // Every person and clear-name column except ID_NO is cleared, since ID_NO already holds the
    // new number.
    for (const QString &c : kPersonColumns + kClearedByClearName)
        if (c != QLatin1String("ID_NO"))
            put(c, QVariant());
    put(QStringLiteral("TARGET_FLAG"), QStringLiteral("N"));
    m_filledIdNo.clear();
    womanForgotten();
}

void WomanRecord::fillWoman()
{
    const QString idNo = text(QStringLiteral("ID_NO"));
    bool local = false;
    // An empty result leaves everything as it stands, m_filledIdNo included, so the shown data
    // still belongs to the earlier number.
    const QSqlRecord person = registerPerson(db(), m_dm.pop(), idNo, &local);
    if (person.isEmpty())
        return;
    for (const QString &c : kPersonColumns) {
        const QString v = person.value(c).toString();
        // A register day or month that is zero, empty or not a number is skipped, so it never
        // overwrites a typed one.
        if ((c == QLatin1String("BIRTH_DAY") || c == QLatin1String("BIRTH_MONTH")) && !isPositiveNumber(v))
            continue;
        putDerived(c, person.value(c));
    }
    if (local)
        put(QStringLiteral("INAREA_HOS"), kInRegisterMark);
    m_filledIdNo = idNo;
    // These two calls then recompute PATENT_CODE's dependents and AGE and the target from the
    // copied birth year.
    codeChanged(QStringLiteral("PATENT_CODE"));
    birthYearExit();
}

void WomanRecord::fillFromLatestRecord()
{
    const QString idNo = text(QStringLiteral("ID_NO"));
    const EntryDefinition &def = definition();
    // Ordered by date, then by key, both descending: of two other visits on one day, the one with
    // the higher key is taken.
    QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM %1 WHERE ID_NO = ? AND %2 <> ? ORDER BY %3 DESC, %2 DESC LIMIT 1")
                                .arg(def.table, def.key, m_woman.dateColumn),
                            {idNo, text(def.key)});
    if (!q.next())
        return;
    for (const QString &c : kPersonColumns)
        put(c, q.value(c));
    // Unlike refreshLocalRegister, any pop_tran row of her number counts, whatever its hospital
    // code.
    const bool local = db().scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pop_tran WHERE ID_NO = ?)"), {idNo}).toBool();
    put(QStringLiteral("INAREA_HOS"), local ? QVariant(kInRegisterMark) : QVariant());
    m_filledIdNo = idNo;
    codeChanged(QStringLiteral("PATENT_CODE"));
    birthYearExit();
}

void WomanRecord::clearWoman()
{
    if (!editing())
        return;
    for (const QString &c : kClearedByClearName)
        put(c, QVariant());
    m_checkedIdNo.clear();
    m_filledIdNo.clear();
}

// ---------------------------------------------------------------- birth and age

bool WomanRecord::inTarget(int age)
{
    // The age and the target type are bound as parameters, and the single scalar is read as a
    // boolean.
    return db().scalar(QStringLiteral("SELECT ") + targetAgeSql(QStringLiteral("?")), {age, m_woman.targetType}).toBool();
}

void WomanRecord::setTarget(bool target)
{
    // "B" marks a target by fiscal year; TARGET_FLAG takes Y or N.
    put(QStringLiteral("TARGET_BUDGET_FLAG"), target ? QVariant(QStringLiteral("B")) : QVariant());
    put(QStringLiteral("TARGET_FLAG"), target ? "Y" : "N");
}

void WomanRecord::birthYearCounted(int year)
{
    // The year is in the Buddhist era: 2530 gives 1987. The calendar-year age is tried first and
    // the fiscal-year age second. AGE keeps the last counted value even when neither lies in a
    // target range.
    int age = db::age_year_to_date(year - 543, visitDate());
    put(QStringLiteral("AGE"), age);
    if (inTarget(age)) {
        setTarget(true);
        return;
    }
    age = db::age_budget_to_date(year - 543, visitDate());
    put(QStringLiteral("AGE"), age);
    if (inTarget(age)) {
        setTarget(true);
        return;
    }
    say(QStringLiteral("อายุผู้รับบริการ"), QStringLiteral("อายุไม่อยู่ในกลุ่มเป้าหมาย"));
    setTarget(false);
}

void WomanRecord::ageTaken(int age)
{
    put(QStringLiteral("TARGET_FLAG"), "N");
    if (inTarget(age)) {
        setTarget(true);
        return;
    }
    // Outside every range, the birth year is derived from the typed age on the fiscal year, and
    // setTarget(false) clears TARGET_BUDGET_FLAG.
    put(QStringLiteral("BIRTH_YEAR"), QString::number(db::age_to_Budget(age, visitDate())));
    say(QStringLiteral("อายุผู้รับบริการ"), QStringLiteral("อายุไม่อยู่ในกลุ่มเป้าหมาย"));
    setTarget(false);
}

std::optional<CheckMessage> WomanRecord::dateRefusal(const QString &column, const QDate &date) const
{
    if (column != m_woman.dateColumn)
        return std::nullopt;
    const QString &caption = m_woman.dateCaption;
    // A caption in English stands apart from the Thai words around it.
    const QString named = caption.front().script() == QChar::Script_Latin ? u' ' + caption + u' ' : caption;
    const auto refusal = [&](const QString &text) {
        return std::optional<CheckMessage>(CheckMessage{0, caption, text.arg(named), Colour::Red, column});
    };
    if (date > today())
        return refusal(QStringLiteral("โปรดระบุ%1ที่ไม่เกินวันนี้"));
    const QDate birth = earliestBirth();
    if (birth.isValid() && date < birth)
        return refusal(QStringLiteral("โปรดระบุ%1ตั้งแต่วันเกิดของผู้รับบริการ"));
    return std::nullopt;
}

bool WomanRecord::earlierDateExit(const QStringList &parts, bool yearLeft, const QString &title, const QString &dayWrong,
                                  const QString &wrong)
{
    // Starts as BadMonth, so a check that throws Error is said with `wrong`. parts holds the day,
    // month and year columns in that order.
    db::BirthDateCheck result = db::BirthDateCheck::BadMonth;
    try {
        result = db::CheckBirthDate(text(parts[0]), text(parts[1]), text(parts[2]));
    } catch (const Error &) {
    }
    if (result != db::BirthDateCheck::Valid) {
        say(title, result == db::BirthDateCheck::BadDay ? dayWrong : wrong);
        return false;
    }
    const QDate visit = visitDate();
    const int year = text(parts[2]).toInt();
    const int month = text(parts[1]).toInt();
    // Example: a visit on 15 March 2024 is 2567 in the Buddhist era, so year 2567 with month 4 is
    // refused and month 3 passes. This is checked only once the year was left and is not empty.
    if (yearLeft && visit.isValid() && !text(parts[2]).isEmpty()
        && (year > visit.year() + 543 || (year == visit.year() + 543 && month > visit.month()))) {
        say(title, wrong, Colour::Maroon);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- addresses and the register

void WomanRecord::copyAddressToRegistered()
{
    set(QStringLiteral("LAW_ADDRESS"), value(QStringLiteral("ADDRESS")));
    set(QStringLiteral("LAW_MOO_NO"), value(QStringLiteral("MOO_NO")));
    set(QStringLiteral("LAW_AREA_CODE"), value(QStringLiteral("AREA_CODE")));
}

void WomanRecord::copyRegisteredToAddress()
{
    set(QStringLiteral("ADDRESS"), value(QStringLiteral("LAW_ADDRESS")));
    set(QStringLiteral("MOO_NO"), value(QStringLiteral("LAW_MOO_NO")));
    set(QStringLiteral("AREA_CODE"), value(QStringLiteral("LAW_AREA_CODE")));
}

void WomanRecord::beforeWrite()
{
    put(QStringLiteral("BIRTH_STRING"), db::map_birthstring(text(QStringLiteral("BIRTH_DAY")), text(QStringLiteral("BIRTH_MONTH")),
                                                            text(QStringLiteral("BIRTH_YEAR"))));
}

void WomanRecord::writeRelated(bool) { refreshLocalRegister(); }

void WomanRecord::refreshLocalRegister()
{
    // The mark is set again only when a pop_tran row has this number and this hospital code; that
    // row gets her person columns and LAST_UPDATE, with its age left unchanged.
    put(QStringLiteral("INAREA_HOS"), QVariant());
    QSqlQuery q = db().exec(QStringLiteral("SELECT rowid FROM pop_tran WHERE ID_NO = ? AND HOSPITAL_CODE = ? LIMIT 1"),
                            {text(QStringLiteral("ID_NO")), text(QStringLiteral("HOSPITAL_CODE"))});
    if (!q.next())
        return;
    put(QStringLiteral("INAREA_HOS"), kInRegisterMark);
    copyPersonTo(q.value(0).toString(), false, false);
}

void WomanRecord::copyPersonTo(const QString &popRowId, bool insert, bool withAge)
{
    QStringList columns = kPersonColumns;
    QVariantList values;
    for (const QString &c : kPersonColumns) {
        const QVariant v = value(c);
        // Strings go through db::textOrNull, while other values are written as they are.
        values << (v.typeId() == QMetaType::QString ? db::textOrNull(v.toString()) : v);
    }
    const QString birthYear = text(QStringLiteral("BIRTH_YEAR"));
    columns << QStringLiteral("LAST_UPDATE");
    values << now();
    if (withAge) {
        columns << QStringLiteral("AGE");
        values << (birthYear.isEmpty() ? QVariant()
                                       : QVariant(db::age_year_to_date(birthYear.toInt() - 543, services().now().date())));
    }
    if (insert) {
        columns << QStringLiteral("ID_NO") << QStringLiteral("POP_NO") << QStringLiteral("HOSPITAL_CODE")
                << QStringLiteral("CREATE_DATE") << QStringLiteral("MACHINE_KEY");
        values << text(QStringLiteral("ID_NO")) << m_dm.numbers().gen_PoPno() << m_dm.values().org_code << now()
               << m_dm.values().machine_key;
        db().exec(db::insertSql(QStringLiteral("pop_tran"), columns), values);
        return;
    }
    // The rowid is bound after the column values, for the key condition of updateSql.
    values << popRowId;
    db().exec(db::updateSql(QStringLiteral("pop_tran"), columns, QStringLiteral("rowid")), values);
}

void WomanRecord::enrol()
{
    // All five must be filled before anything is read or written.
    for (const char *needed : {"ID_NO", "FIRST_NAME", "LAST_NAME", "BIRTH_YEAR", "AREA_CODE"})
        if (text(QString::fromLatin1(needed)).isEmpty()) {
            say(kEnrolTitle, QStringLiteral("โปรดระบุเลขประจำตัวประชาชน ชื่อ-นามสกุล วันเดือนปีเกิดหรืออายุ และที่อยู่ปัจจุบันของผู้รับบริการ"
                                            "ที่ต้องการกำหนดให้เป็นประชากรในพื้นที่ให้ครบถ้วน"));
            return;
        }
    // Of several pop_tran rows of her number, only the first by rowid is compared or overwritten.
    QSqlQuery q = db().exec(QStringLiteral("SELECT rowid, FIRST_NAME, LAST_NAME, TITLE_NAME, BIRTH_STRING FROM pop_tran "
                                           "WHERE ID_NO = ? ORDER BY rowid LIMIT 1"),
                            {text(QStringLiteral("ID_NO"))});
    db::Transaction transaction(db());
    if (!q.next()) {
        copyPersonTo({}, true, true);
        transaction.commit();
        say(kEnrolTitle, QStringLiteral("บันทึกผู้รับบริการเป็นประชากรในพื้นที่เรียบร้อยแล้ว"), Colour::Blue);
    } else if (q.value(1).toString().trimmed() == text(QStringLiteral("FIRST_NAME")).trimmed()
               && q.value(2).toString().trimmed() == text(QStringLiteral("LAST_NAME")).trimmed()) {
        say(kEnrolTitle, QStringLiteral("ข้อมูลผู้รับบริการนี้ได้กำหนดให้เป็นประชากรในพื้นที่แล้ว"), Colour::Blue);
        return;
    } else {
        const QString registered = db::fullName(q.value(3).toString(), q.value(1).toString(), q.value(2).toString());
        if (!services().ask(kEnrolTitle,
                            QStringLiteral("ข้อมูลประชากรในพื้นที่บันทีก ") + registered + QStringLiteral(" วดป.เกิด ")
                                + q.value(4).toString() + QStringLiteral(" ไม่ตรงกับข้อมูลป้าย"),
                            QStringLiteral("ต้องการทับข้อมูลในฐานประชากรในพื้นที่"), QStringLiteral("ยกเลิก")))
            return;
        copyPersonTo(q.value(0).toString(), false, true);
        transaction.commit();
    }
    put(QStringLiteral("INAREA_HOS"), kInRegisterMark);
    // A stored record shown outside editing gets no save afterwards, so its INAREA_HOS is written
    // straight to the table.
    if (!editing() && loaded())
        db().exec(QStringLiteral("UPDATE %1 SET INAREA_HOS = 'Y' WHERE %2 = ?").arg(definition().table, definition().key),
                  {text(definition().key)});
}

// ---------------------------------------------------------------- shown texts

QString WomanRecord::fullName() const
{
    return db::fullName(text(QStringLiteral("TITLE_NAME")), text(QStringLiteral("FIRST_NAME")), text(QStringLiteral("LAST_NAME")));
}

QString WomanRecord::addressText(const QString &areaCodeColumn) const
{
    return db::areaText(areas(), text(areaCodeColumn));
}

QString WomanRecord::targetName() const
{
    const QDate d = visitDate();
    const QString flag = text(QStringLiteral("TARGET_BUDGET_FLAG"));
    // Short Buddhist-era year: for a "Y" visit in 2024, 2567 − 2500 gives 67; "B" uses
    // fiscalYearBE the same way.
    if (flag == QLatin1String("B") && d.isValid())
        return QStringLiteral("เป็นกลุ่มเป้าหมายตามปีงบประมาณ ") + QString::number(db::fiscalYearBE(d) - 2500);
    if (flag == QLatin1String("Y") && d.isValid())
        return QStringLiteral("เป็นกลุ่มเป้าหมายตามปีปฎิทิน ") + QString::number(d.year() + 543 - 2500);
    return QStringLiteral("ไม่เป็นกลุ่มเป้าหมาย");
}

QString WomanRecord::ageDesc() const
{
    const QString t = text(QStringLiteral("AGE")).trimmed();
    bool ok = false;
    // An AGE of "34.0" shows as "34", with "*" added for a fiscal-year target; an empty or
    // non-numeric age shows nothing.
    const double age = t.toDouble(&ok);
    if (!ok || t.isEmpty())
        return {};
    return QString::number(int(age)) + (text(QStringLiteral("TARGET_BUDGET_FLAG")) == QLatin1String("B") ? QStringLiteral("*") : QString());
}

} // namespace tavek
