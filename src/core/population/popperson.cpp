/*
 * Implements the entry record of the local register over pop_tran keyed by POP_NO, with numbers,
 * unit defaults and area names taken from the Tdm data module. Field-exit handlers check the
 * identity number against the register, fill her data from a stored Pap smear visit of the number,
 * check birth and death parts, and keep AGE and BIRTH_YEAR in step. m_checkedIdNo, set on load and
 * cleared on new or clear, keeps the identity checks from running again for an unchanged number.
 * Deletion is refused while pap_tran or pap_activity hold her number, and check() tests a save in
 * a fixed order before beforeWrite() stores BIRTH_STRING.
 */
#include "core/population/popperson.h"

#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/db/persontext.h"
#include "core/population/idnumber.h"

namespace tavek {

namespace {

const QString kSaveTitle = QStringLiteral("เก็บข้อมูล");
const QString kIdTitle = QStringLiteral("เลขประจำตัวประชาชน");
const QString kDeleteTitle = QStringLiteral("ลบข้อมูลประชากรในพื้นที่");
const QString kBirthTitle = QStringLiteral("วันเดือนปีเกิด");
const QString kDeathTitle = QStringLiteral("วันเดือนปีที่เสียชีวิต");
// The death date parts: read-only unless DEAD_FLAG is "Y", and emptied when the tick is removed.
const QStringList kDeathParts = {"DEAD_DAY", "DEAD_MONTH", "DEAD_YEAR"};

// What a Pap smear visit of the number gives a woman added by hand.
const QStringList kFromVisit = {"FIRST_NAME", "LAST_NAME", "BIRTH_DAY", "BIRTH_MONTH", "BIRTH_YEAR", "BIRTH_STRING", "ADDRESS",
                                "MOO_NO", "AREA_CODE", "TEL_NO", "TITLE_CODE", "TITLE_NAME", "LAW_ADDRESS", "LAW_MOO_NO",
                                "LAW_AREA_CODE"};

EntryDefinition personDefinition()
{
    EntryDefinition d;
    d.table = QStringLiteral("pop_tran");
    d.key = QStringLiteral("POP_NO");
    d.codeNames = {{"TITLE_CODE", QStringLiteral("id_setup"), QStringLiteral("TITLE"), {{"ID_DESC", "TITLE_NAME"}}}};
    return d;
}

// Valid only when db::CheckBirthDate answers Valid; any thrown Error also counts as invalid, so
// the exit handlers just show their message.
bool partsValid(const QString &day, const QString &month, const QString &year)
{
    try {
        return db::CheckBirthDate(day, month, year) == db::BirthDateCheck::Valid;
    } catch (const Error &) {
        return false; // a part that is not a number
    }
}

QString longThaiDate(const QVariant &value)
{
    // A stored date shown as day, Thai month name and Buddhist-era year; an unreadable value gives
    // empty text.
    const QDate d = db::storedDate(value.toString());
    return d.isValid() ? QStringLiteral("%1 %2 %3").arg(d.day()).arg(db::ThaiMonthName(d.month())).arg(d.year() + 543) : QString();
}

int yearOf(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    // Surrounding spaces are allowed; text that is not a whole number, an empty year included,
    // gives 0 with *ok false.
    const int year = t.toInt(ok);
    return *ok ? year : 0;
}

} // namespace

PopPerson::PopPerson(Tdm &dm, EntryServices &services) : EntryRecord(dm.main(), services, personDefinition()), m_dm(dm) {}

// Today comes from the services' clock, so ages follow whatever now() returns.
QDate PopPerson::today() const { return const_cast<PopPerson *>(this)->services().now().date(); }

QString PopPerson::newKey(bool final) { return m_dm.numbers().gen_PoPno(final); }

QString PopPerson::newDetailNumber() { return m_dm.numbers().gen_trno(); }

void PopPerson::setDefaults()
{
    const RunTimeValues &unit = m_dm.values();
    put("HOSPITAL_CODE", unit.org_code);
    put("CREATE_DATE", db::isoDateTime(services().now()));
    put("AREA_CODE", unit.area_code);
    put("MACHINE_KEY", unit.machine_key);
    // A new record has no checked number, so the first exit of the identity field runs every
    // check.
    m_checkedIdNo.clear();
}

// A loaded row's own number counts as checked: leaving the field unchanged neither warns nor fills
// her data from a visit.
void PopPerson::loadedRecord() { m_checkedIdNo = text("ID_NO"); }

void PopPerson::cleared() { m_checkedIdNo.clear(); }

void PopPerson::editStarted()
{
    // AGE is counted again from the birth year when an edit starts, so a row stored in an earlier
    // year shows her current age.
    if (!text("BIRTH_YEAR").trimmed().isEmpty())
        put("AGE", calAge());
}

bool PopPerson::readOnlyRule(const QString &column) const
{
    return kDeathParts.contains(column) && text("DEAD_FLAG") != QLatin1String("Y");
}

// ---------------------------------------------------------------- identity

bool PopPerson::identityTyped(const QString &idNo)
{
    // An empty number is accepted and clears ID_NO; one of 12 characters is refused and ID_NO
    // keeps its old value.
    if (!idNo.isEmpty() && idNo.size() != 13) {
        say(idno::kSaveTitle, idno::kIncomplete);
        return false;
    }
    set("ID_NO", idNo);
    return true;
}

std::optional<QString> PopPerson::holderOf(const QString &idNo)
{
    // Her own row is not another woman's.
    const bool adding = state() == EditState::Insert;
    QSqlQuery q = db().exec(QStringLiteral("SELECT FIRST_NAME, LAST_NAME FROM pop_tran WHERE ID_NO = ? %1 ORDER BY rowid LIMIT 1")
                                .arg(adding ? QString() : QStringLiteral("AND POP_NO IS NOT ?")),
                            adding ? QVariantList{idNo} : QVariantList{idNo, value("POP_NO")});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString() + u' ' + q.value(1).toString();
}

void PopPerson::identityExit()
{
    const QString idNo = text("ID_NO");
    // Runs only while editing, for a non-empty number that differs from the last one checked; the
    // number is marked checked before the messages so that they show once.
    if (!editing() || idNo.isEmpty() || idNo == m_checkedIdNo)
        return;
    m_checkedIdNo = idNo;
    // A failed check digit only warns; the register and visit look-ups below still run.
    if (!check_id_no(idNo))
        say(idno::kFieldTitle, idno::kCheckDigitWarning);
    if (const auto holder = holderOf(idNo)) {
        say(kIdTitle, QStringLiteral("เลขประจำตัวประชาชนนี้ตรงกับข้อมูลในระบบบ เป็นของประชากรชื่อ ") + *holder
                          + QStringLiteral("   โปรดตรวจสอบ"));
        // A number another woman holds stops here, so nothing is filled from a visit.
        return;
    }
    QSqlQuery visit = db().exec(QStringLiteral("SELECT * FROM pap_tran WHERE ID_NO = ? ORDER BY rowid LIMIT 1"), {idNo});
    if (!visit.next())
        return;
    // A corrected number of a stored row keeps what the visit lacks.
    for (const QString &c : kFromVisit)
        putDerived(c, visit.value(c));
    // Counts AGE again from the birth parts the visit may have supplied.
    birthYearExit();
}

// ---------------------------------------------------------------- birth, age, death

bool PopPerson::birthPartsExit()
{
    if (partsValid(text("BIRTH_DAY"), text("BIRTH_MONTH"), text("BIRTH_YEAR")))
        return true;
    say(kBirthTitle, QStringLiteral("วันเดือนปีเกิดไม่ถูกต้อง  โปรดตรวจสอบ"));
    return false;
}

void PopPerson::birthYearExit()
{
    // Invalid parts leave AGE as it was; otherwise the Buddhist-era year minus 543 is the
    // Gregorian birth year, e.g. 2520 gives 1977, and AGE is the years from it to today.
    if (!birthPartsExit())
        return;
    bool ok = false;
    const int year = yearOf(text("BIRTH_YEAR"), &ok);
    if (ok)
        put("AGE", db::age_year_to_date(year - 543, today()));
}

void PopPerson::ageTyped(int age)
{
    bool known = false;
    const int shown = text("AGE").trimmed().toInt(&known);
    // Typing the age already shown changes nothing, so a full birth date stays; a different age
    // clears the day and month and sets BIRTH_YEAR through db::age_to_year at today.
    if (!editing() || (known && shown == age))
        return;
    put("AGE", age);
    put("BIRTH_DAY", QVariant());
    put("BIRTH_MONTH", QVariant());
    put("BIRTH_YEAR", QString::number(db::age_to_year(age, today())));
}

bool PopPerson::deathPartsExit(bool yearLeft)
{
    // Invalid death parts refuse the exit, whichever part was left.
    if (!partsValid(text("DEAD_DAY"), text("DEAD_MONTH"), text("DEAD_YEAR"))) {
        say(kDeathTitle, QStringLiteral("วันเดือนปีที่เสียชีวิตไม่ถูกต้อง  โปรดตรวจสอบ"));
        return false;
    }
    bool deathKnown = false, birthKnown = false;
    const int death = yearOf(text("DEAD_YEAR"), &deathKnown);
    const int birth = yearOf(text("BIRTH_YEAR"), &birthKnown);
    // The order of the years is checked only when the death year itself was left and both years
    // are numbers, e.g. a death in 2540 with a birth in 2545 is refused.
    if (yearLeft && deathKnown && birthKnown && death < birth) {
        say(kDeathTitle, QStringLiteral("วันเดือนปีที่เสียชีวิตไม่สอดคล้องกับวันเดือนปีเกิด  โปรดตรวจสอบ"));
        return false;
    }
    return true;
}

void PopPerson::deadTicked(bool dead)
{
    if (!editing())
        return;
    // Unticking stores NULL rather than "N" and empties all three death parts; ticking leaves the
    // parts as they are.
    put("DEAD_FLAG", dead ? QVariant(QStringLiteral("Y")) : QVariant());
    if (!dead)
        for (const QString &c : kDeathParts)
            put(c, QVariant());
}

void PopPerson::exitTicked(bool moved) { set("EXIT_FLAG", moved ? QVariant(QStringLiteral("Y")) : QVariant()); }

void PopPerson::copyAddressToRegistered()
{
    set("LAW_ADDRESS", value("ADDRESS"));
    set("LAW_MOO_NO", value("MOO_NO"));
    set("LAW_AREA_CODE", value("AREA_CODE"));
}

void PopPerson::copyRegisteredToAddress()
{
    set("ADDRESS", value("LAW_ADDRESS"));
    set("MOO_NO", value("LAW_MOO_NO"));
    set("AREA_CODE", value("LAW_AREA_CODE"));
}

// ---------------------------------------------------------------- delete and save

bool PopPerson::mayDelete()
{
    const QString idNo = text("ID_NO").trimmed();
    // A woman without a number has no visit or activity to find, so her row may be deleted.
    if (idNo.isEmpty())
        return true;
    // Her earliest Pap smear visit by OBTAIN_DATE is named in the refusal; treatment and referral
    // activity is looked up only when there is no visit.
    QSqlQuery pap = db().exec(QStringLiteral("SELECT OBTAIN_DATE FROM pap_tran WHERE ID_NO = ? ORDER BY OBTAIN_DATE LIMIT 1"), {idNo});
    if (pap.next()) {
        say(kDeleteTitle, QStringLiteral("ไม่สามารถลบได้  เนื่องจากผู้รับบริการมีการตรวจ pap smear เมื่อวันที่ ") + longThaiDate(pap.value(0)));
        return false;
    }
    QSqlQuery activity = db().exec(QStringLiteral("SELECT TR_DATE FROM pap_activity WHERE ID_NO = ? ORDER BY TR_DATE LIMIT 1"), {idNo});
    if (activity.next()) {
        say(kDeleteTitle,
            QStringLiteral("ไม่สามารถลบได้  เนื่องจากผู้รับบริการมีการรักษา/ส่งต่อ-ติดตามผล เมื่อวันที่ ") + longThaiDate(activity.value(0)));
        return false;
    }
    return true;
}

bool PopPerson::confirmDelete()
{
    return services().ask(kDeleteTitle, QStringLiteral("ต้องการลบ ") + fullName() + QStringLiteral(" ?"), QStringLiteral("ใช่"),
                          QStringLiteral("ไม่ใช่"));
}

std::optional<CheckMessage> PopPerson::check()
{
    const auto empty = [this](const char *c) { return text(QString::fromLatin1(c)).trimmed().isEmpty(); };
    const auto refuse = [](int row, const QString &title, const QString &message, const char *field) {
        return std::optional<CheckMessage>(CheckMessage{row, title, message, Colour::Red, QString::fromLatin1(field)});
    };
    const QString idNo = text("ID_NO").trimmed();
    // Any length but 13 after trimming refuses the save, so the empty number that typing accepts
    // is caught here.
    if (idNo.size() != 13)
        return refuse(1, kSaveTitle, QStringLiteral("โปรดระบุเลขประจำตัวประชาชน"), "ID_NO");
    // Another woman of the register holding the number: also when a woman's
    // number is changed to hers in an edit.
    if (const auto holder = holderOf(idNo))
        return refuse(2, kIdTitle,
                      QStringLiteral("เลขประจำตัวประชาชนนี้ตรงกับข้อมูลในระบบบ เป็นของประชากรชื่อ ") + *holder
                          + QStringLiteral("   ไม่สามารถระบุซ้ำได้"),
                      "ID_NO");
    if (empty("FIRST_NAME"))
        return refuse(3, kSaveTitle, QStringLiteral("โปรดระบุชื่อ"), "FIRST_NAME");
    if (empty("LAST_NAME"))
        return refuse(4, kSaveTitle, QStringLiteral("โปรดระบุนามสกุล"), "LAST_NAME");
    // The age is required, not the birth date: an age typed alone passes.
    if (empty("AGE"))
        return refuse(5, kSaveTitle, QStringLiteral("โปรดระบุอายุหรือวันเดือนปีเกิด"), "AGE");
    bool deathKnown = false, birthKnown = false;
    const int death = yearOf(text("DEAD_YEAR"), &deathKnown);
    const int birth = yearOf(text("BIRTH_YEAR"), &birthKnown);
    // Unlike deathPartsExit, the order of the years is tested here only when DEAD_FLAG is "Y".
    if (text("DEAD_FLAG") == QLatin1String("Y") && deathKnown && birthKnown && death < birth)
        return refuse(6, kSaveTitle, QStringLiteral("โปรดระบุวันเดือนปีเสียชีวิตที่ถูกต้อง"), "DEAD_YEAR");
    return std::nullopt;
}

void PopPerson::beforeWrite()
{
    // BIRTH_STRING is built again from the parts on every write, so it follows the stored day,
    // month and year.
    put("BIRTH_STRING", db::map_birthstring(text("BIRTH_DAY"), text("BIRTH_MONTH"), text("BIRTH_YEAR")));
}

// ---------------------------------------------------------------- shown texts

QString PopPerson::fullName() const { return db::fullName(text("TITLE_NAME"), text("FIRST_NAME"), text("LAST_NAME")); }

int PopPerson::calAge() const
{
    bool ok = false;
    const int year = yearOf(text("BIRTH_YEAR"), &ok);
    return ok ? db::age_to_year(year, today()) : 0;
}

// The area names come from the data module's map for the code in the given column, so one method
// serves both the current and the registered address.
QString PopPerson::addressText(const QString &areaCodeColumn) const { return db::areaText(m_dm.areaNames(), text(areaCodeColumn)); }

} // namespace tavek
