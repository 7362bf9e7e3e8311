/*
 * Holds the colposcopy entry record. ColposcopyVisit builds on WomanRecord with a definition of
 * cpl_mas, seven kinds of cpl_tran detail rows, four choice boxes and code-to-name lists, then
 * adds the visit's own steps: defaults, identity look-ups, age from birth parts, cytology
 * findings, the RCI score, family and plan rows, and the save check. Cytology is kept in three
 * places that must agree: the ticks of the CATE_2 rows, POS_NEG, and the CATE_ flags with
 * RESULT_TEXT. Every tick or result change passes through setGroupFlags, and cytologySummary
 * rebuilds the text from the ticks. check runs in a fixed order and stops at the first refusal.
 */
#include "core/colposcopy/colposcopyvisit.h"

#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/db/dates.h"

#include <map>

namespace tavek {

namespace {

const QString kSaveTitle = QStringLiteral("เก็บข้อมูล");
const QString kDeleteTitle = QStringLiteral("ลบข้อมูล Colposcopy");
const QString kAgeTitle = QStringLiteral("อายุผู้รับบริการ");
const QString kAgeWrong = QStringLiteral("โปรดตรวจสอบอายุผู้รับบริการ");
// Serves as both the detail type of the cytology rows and the id_pap ID_TYPE their items are
// loaded from.
const QString kCytology = QStringLiteral("CATE_2");
const QString kFamily = QStringLiteral("FAMCC");
const QString kPlan = QStringLiteral("TREAT_P");
// The flags of the Bethesda groups: cleared with the cytology part.
const QStringList kCytologyColumns = {"POS_NEG", "CATE_100", "CATE_200", "CATE_220", "CATE_300", "RESULT_TEXT"};

// The order of these entries is the box index: boxItems and choice() look them up by the box's
// number.
const std::vector<ChoiceSpec> &colposcopyChoices()
{
    static const std::vector<ChoiceSpec> choices = {
        {"LMP_CODE",
         {QStringLiteral("1 : ระบุวันที่ได้"), QStringLiteral("2 : จำไม่ได้"), QStringLiteral("3 : หมดประจำเดือนแล้ว")},
         {"D", "R", "Y"},
         -1,
         QStringLiteral("LMP"),
         QStringLiteral("โปรดเลือก 1 : ระบุวันที่ได้ หรือ 2 : จำไม่ได้ หรือ 3 : หมดประจำเดือนแล้ว เท่านั้น"),
         {{"LMP_YEAR"}, {"LMP", "LMP_YEAR"}, {"LMP"}},
         {{{"LMP"}, {1, 2, -1}}, {{"LMP_YEAR"}, {0, 1, -1}}},
         true},
        {"PREGNANT_FLAG",
         {QStringLiteral("No"), QStringLiteral("Yes")},
         {"N", "Y"},
         0,
         QStringLiteral("Pregnant"),
         QStringLiteral("โปรดเลือก No หรือ Yes เท่านั้น"),
         {{"LAST_CHILD"}, {}},
         {{{"LAST_CHILD"}, {0, -1}}}},
        {"CYTO_FLAG",
         {QStringLiteral("No"), QStringLiteral("Yes")},
         {"N", "Y"},
         0,
         QStringLiteral("Cytology"),
         QStringLiteral("โปรดเลือก No หรือ Yes เท่านั้น"),
         {kCytologyColumns, {}},
         {{{"POS_NEG"}, {0, -1}}}},
        {"POS_NEG",
         {QStringLiteral("Negative"), QStringLiteral("Abnormal")},
         {"1", "2"},
         -1,
         QStringLiteral("Cytology"),
         QStringLiteral("โปรดเลือก Negative หรือ Abnormal เท่านั้น"),
         {},
         {},
         true},
    };
    return choices;
}

// Starts a cpl_tran detail set of one type with no note column; each caller below adds the columns
// its rows use.
DetailSpec cplSet(const char *type)
{
    DetailSpec s;
    s.type = QString::fromLatin1(type);
    s.table = QStringLiteral("cpl_tran");
    s.noteColumn.clear();
    return s;
}

EntryDefinition colposcopyDefinition()
{
    EntryDefinition d;
    d.table = QStringLiteral("cpl_mas");
    d.key = QStringLiteral("TR_NO");
    DetailSpec disease = cplSet("DISEASE");
    disease.nameColumn = QStringLiteral("TR_NAME");
    disease.subCodeColumn = QStringLiteral("TR_SUB");
    disease.subNameColumn = QStringLiteral("TR_SUB_NAME");
    // Risk is copied from disease, so it uses the same name and sub-answer columns and differs
    // only in type.
    DetailSpec risk = disease;
    risk.type = QStringLiteral("RISK");
    DetailSpec treat = cplSet("TREAT");
    treat.noteColumn = QStringLiteral("TR_NOTE");
    DetailSpec proc = cplSet("PROC");
    proc.nameColumn = QStringLiteral("TR_NAME");
    DetailSpec family = cplSet("FAMCC");
    family.nameColumn = QStringLiteral("TR_NAME");
    family.subNameColumn = QStringLiteral("TR_SUB_NAME");
    family.listed = false;
    family.order = DetailSpec::Order::Stored;
    DetailSpec plan = cplSet("TREAT_P");
    plan.noteColumn = QStringLiteral("TR_NOTE");
    plan.codeTable = QStringLiteral("id_setup");
    plan.listType = QStringLiteral("TREAT_FU");
    plan.listed = false;
    plan.order = DetailSpec::Order::Stored;
    DetailSpec cytology = cplSet("CATE_2");
    cytology.nameColumn = QStringLiteral("TR_NAME");
    cytology.noteColumn = QStringLiteral("TR_NOTE");
    cytology.parentColumn = QStringLiteral("TR_PARENT");
    cytology.listed = false;
    // The order of these sets matches listTypes().
    d.details = {disease, treat, risk, family, proc, plan, cytology};
    d.choices = colposcopyChoices();
    // Each spec names a code column, the table and type to look it up in, and pairs of columns
    // naming which table column fills which column of the visit.
    const auto list = [](const char *code, const char *table, const char *type, std::vector<std::pair<QString, QString>> names) {
        return CodeNameSpec{QString::fromLatin1(code), QString::fromLatin1(table), QString::fromLatin1(type), std::move(names)};
    };
    d.codeNames = {
        list("TITLE_CODE", "id_setup", "TITLE", {{"ID_DESC", "TITLE_NAME"}}),
        list("DOCTOR_CODE", "id_setup", "DOC_CODE", {{"ID_DESC", "DOCTOR_NAME"}, {"ID_NO", "DOCTOR_ID_NO"}}),
        list("ICD_CODE", "id_setup", "ICD", {{"ID_DESC", "ICD_NAME"}}),
        list("PROBLEM_AREA", "id_setup", "PROBLEM_A", {{"ID_DESC", "PROBLEM_AREA_NAME"}}),
        list("GRAVIDITY", "id_setup", "GRAVID", {{"ID_DESC", "GRAVIDITY_NAME"}}),
        list("CONTRA", "id_setup", "CONTRA", {{"ID_DESC", "CONTRA_NAME"}}),
        list("PROC_PATHO", "id_pap", "PATHO", {{"ID_DESC", "PROC_PATHO_NAME"}}),
        list("RECOM_CODE", "id_pap", "COL_RECOM", {{"ID_DESC", "RECOM_NAME"}}),
        list("TREAT", "id_pap", "COL_TREAT", {{"ID_DESC", "TREAT_NAME"}}),
        list("COL_ADEQ", "id_pap", "COL_ADEQ", {{"ID_DESC", "COL_ADEQ_NAME"}}),
        list("COL_IMP", "id_pap", "COL_IMP", {{"ID_DESC", "COL_IMP_NAME"}}),
        list("COL_MARGIN", "id_pap", "COL_MARGN", {{"ID_DESC", "COL_MARGIN_NAME"}}),
        list("COL_COLOR", "id_pap", "COL_COLR", {{"ID_DESC", "COL_COLOR_NAME"}}),
        list("COL_VESSEL", "id_pap", "COL_VESS", {{"ID_DESC", "COL_VESSEL_NAME"}}),
        list("COL_IODINE", "id_pap", "COL_IOD", {{"ID_DESC", "COL_IODINE_NAME"}}),
        list("COL_SURFACE", "id_pap", "COL_SURF", {{"ID_DESC", "COL_SURFACE_NAME"}}),
        list("COL_LESION", "id_pap", "COL_LESN", {{"ID_DESC", "COL_LESION_NAME"}}),
        hospitalNames("HOSPITAL_CODE", "HOSPITAL_NAME"),
        hospitalNames("REFER_HOSPITAL_CODE", "REFER_HOSPITAL_NAME"),
    };
    // Codes the rules answer besides their names: the doctor's details and the codes that fill the visit's texts.
    d.codeColumns = {"TITLE_CODE", "HOSPITAL_CODE", "DOCTOR_CODE", "ICD_CODE", "PROBLEM_AREA", "GRAVIDITY", "CONTRA",
                     "PROC_PATHO", "RECOM_CODE", "TREAT", "COL_ADEQ", "COL_IMP", "COL_MARGIN", "COL_COLOR", "COL_VESSEL",
                     "COL_IODINE", "COL_SURFACE", "COL_LESION", "REFER_HOSPITAL_CODE"};
    return d;
}

// Accepts ages 2 to 149. Callers only warn outside this range; check itself accepts 0 up to 200.
bool ageAllowed(int age) { return age >= 2 && age < 150; }

} // namespace

ColposcopyVisit::ColposcopyVisit(Tdm &dm, EntryServices &services)
    : WomanRecord(dm, services, colposcopyDefinition(),
                  {QStringLiteral("VISIT_DATE"), QStringLiteral("Visit Date"), QString(), QStringLiteral("บันทึก Colposcopy"), QStringLiteral("บันทึก Colposcopy"),
                   true, true, true, false})
{
}

// Indexes colposcopyChoices by the box's value, so a box number past the four entries would throw
// from at().
const QStringList &ColposcopyVisit::boxItems(Box box) { return colposcopyChoices().at(size_t(box)).items; }

const QStringList &ColposcopyVisit::listTypes()
{
    static const QStringList types = {"DISEASE", "TREAT", "RISK", "FAMCC", "PROC", "TREAT_P", "CATE_2"};
    return types;
}

const QStringList &ColposcopyVisit::scoredColumns()
{
    // COL_SCORE is left out because calScore derives it from these four.
    static const QStringList columns = {"COL_MARGIN", "COL_COLOR", "COL_VESSEL", "COL_IODINE"};
    return columns;
}

QStringList ColposcopyVisit::groupParents(CytologyGroup group)
{
    // Only Negative has two parents. cytologySwitched binds the first and the last of the list, so
    // a one-parent group binds the same code twice.
    switch (group) {
    case CytologyGroup::Negative:
        return {"100", "120"};
    case CytologyGroup::Squamous:
        return {"200"};
    case CytologyGroup::Glandular:
        return {"220"};
    case CytologyGroup::Other:
        return {"300"};
    }
    return {};
}

// ---------------------------------------------------------------- the cycle

// Its own counter: the provisional number shown is the one the save keeps
// (unless another visit took it meanwhile), and Pap smear numbers are not used up.
QString ColposcopyVisit::newKey(bool final) { return dm().numbers().gen_colpono(final); }

void ColposcopyVisit::setDefaults()
{
    // The base defaults are set first, then these override them. Clearing m_referralFilled keeps a
    // later referredFrom from erasing columns it did not fill for this visit.
    WomanRecord::setDefaults();
    m_referralFilled.clear();
    const RunTimeValues &unit = dm().values();
    const QDateTime now = services().now();
    // The time comes from services().now(), so VISIT_DATE and CREATE_DATE share one clock reading.
    put("VISIT_DATE", db::isoDate(now.date()));
    put("HOSPITAL_CODE", unit.org_code);
    put("HOSPITAL_NAME", unit.org_title + u' ' + unit.org_name);
    put("CREATE_DATE", db::isoDateTime(now));
    // "D" is the code of the first LMP item, so a new visit starts on the date-known choice.
    put("LMP_CODE", "D");
    put("ID_NO_VALID", "N");
    put("PREGNANT_FLAG", "N");
    put("CYTO_FLAG", "N");
}

void ColposcopyVisit::started()
{
    // Each disease and risk factor starts with its first answer.
    for (const char *type : {"DISEASE", "RISK"}) {
        DetailSet *set = detailSet(type);
        // A row for which id_pap offers no answer keeps an empty answer. setAnswer does nothing
        // unless the record is editing.
        for (int r = 0; r < int(set->rows.size()); ++r) {
            const auto offered = answers(type, r);
            if (!offered.empty())
                setAnswer(type, r, offered.front().first);
        }
    }
}

bool ColposcopyVisit::mayEdit()
{
    // Only a visit loaded from the database may be edited; otherwise the user is told and refused.
    if (loaded())
        return true;
    say(QStringLiteral("แก้ไขข้อมูล"), QStringLiteral("ไม่สามารถแก้ไขได้."));
    return false;
}

bool ColposcopyVisit::mayDelete()
{
    // Deletion is allowed only while EXPORT_DATE is empty.
    if (text("EXPORT_DATE").isEmpty())
        return true;
    say(kDeleteTitle, QStringLiteral("ไม่สามารถลบได้เนื่องจากมีการ Export ข้อมูลออกไปแล้ว  โปรดตรวจสอบ"));
    return false;
}

bool ColposcopyVisit::confirmDelete()
{
    return services().ask(kDeleteTitle,
                          QStringLiteral("ลบข้อมูล Colposcopy ของผู้รับบริการชื่อ ") + fullName() + QStringLiteral(" โปรดยืนยันการลบข้อมูลนี้"),
                          QStringLiteral("ลบข้อมูล"), QStringLiteral("ไม่ลบข้อมูล"));
}

QStringList ColposcopyVisit::statusTexts() const
{
    return {QStringLiteral("Ref Colpo No: ") + text("TR_NO"), QStringLiteral("Create Date: ") + timeText("CREATE_DATE"),
            QStringLiteral("Last Updated: ") + timeText("LAST_UPDATE")};
}

// ---------------------------------------------------------------- identity

bool ColposcopyVisit::knownBefore(const QString &idNo)
{
    // Her visits at this unit (and clinic, when one is chosen), on any day.
    QString sql = QStringLiteral("SELECT EXISTS (SELECT 1 FROM cpl_mas WHERE ID_NO = ? AND TR_NO <> ? AND HOSPITAL_CODE = ?");
    // TR_NO <> the current number keeps this visit from counting itself. The unit test is added
    // only when a clinic is chosen, and the closing parenthesis appended below ends the EXISTS.
    QVariantList values{idNo, text("TR_NO"), text("HOSPITAL_CODE")};
    if (!text("UNIT_NAME").isEmpty()) {
        sql += QStringLiteral(" AND UNIT_NAME = ?");
        values << text("UNIT_NAME");
    }
    return db().scalar(sql + u')', values).toBool();
}

void ColposcopyVisit::repeatConfirmed() { fillFromLatestRecord(); }

void ColposcopyVisit::identityTaken() { referredFrom(); }

void ColposcopyVisit::loadedRecord()
{
    // m_referralFilled is cleared after the base load, so the loaded referral columns are never
    // blanked by a later change of ID.
    WomanRecord::loadedRecord();
    m_referralFilled.clear();
}


void ColposcopyVisit::referredFrom()
{
    // Another woman's number: what the former one's referral filled goes with her.
    for (const QString &c : std::as_const(m_referralFilled))
        put(c, QVariant());
    m_referralFilled.clear();
    const QString idNo = text("ID_NO");
    // Nothing is filled when a referral unit is already set, or when she has any other colposcopy
    // visit at any unit. The columns filled for a former woman have been cleared before this
    // check.
    if (!text("REFER_HOSPITAL_CODE").isEmpty()
        || db().scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM cpl_mas WHERE ID_NO = ? AND TR_NO <> ?)"), {idNo, text("TR_NO")})
               .toBool())
        return;
    // Her latest referral or follow-up activity names the unit that sent her.
    QSqlQuery q = db().exec(QStringLiteral("SELECT REFER_HOSPITAL_CODE, REFER_HOSPITAL_NAME, ICD_CODE, ICD_NAME FROM pap_activity "
                                           "WHERE ID_NO = ? AND FOLLOW_TYPE IN ('G', 'T', 'H', 'N') "
                                           "ORDER BY TR_DATE DESC, REFER_DATE DESC, rowid DESC LIMIT 1"),
                            {idNo});
    if (!q.next())
        return;
    put("REFER_HOSPITAL_CODE", q.value(0));
    put("REFER_HOSPITAL_NAME", q.value(1));
    m_referralFilled = QStringList{"REFER_HOSPITAL_CODE", "REFER_HOSPITAL_NAME"};
    // ICD is filled only when still empty. It is then recorded, so a later change of ID clears it
    // with the referral.
    if (text("ICD_CODE").isEmpty()) {
        put("ICD_CODE", q.value(2));
        put("ICD_NAME", q.value(3));
        m_referralFilled << "ICD_CODE" << "ICD_NAME";
    }
}

// ---------------------------------------------------------------- birth and age

bool ColposcopyVisit::birthPartsExit()
{
    if (!WomanRecord::birthPartsExit())
        return false;
    // Years of 2400 or more are taken as Buddhist Era; the age is computed only for those.
    if (text("BIRTH_YEAR").toInt() >= 2400)
        computeAge();
    return true;
}

void ColposcopyVisit::birthYearExit()
{
    // An invalid set of parts and a year under 2400 both warn. An empty year leaves the age alone
    // without a message.
    if (!birthPartsValid()) {
        say(kBirthTitle, kBirthWrong);
        return;
    }
    if (text("BIRTH_YEAR").isEmpty())
        return;
    if (text("BIRTH_YEAR").toInt() < 2400) {
        say(kBirthTitle, kBirthWrong);
        return;
    }
    computeAge();
}

void ColposcopyVisit::computeAge()
{
    // Subtracting 543 turns a Buddhist Era year into the Gregorian year, for example 2530 to 1987.
    const int year = text("BIRTH_YEAR").toInt() - 543;
    const int month = text("BIRTH_MONTH").toInt();
    const int day = text("BIRTH_DAY").toInt();
    // Without a valid visit date nothing is written, and the former age stays.
    const QDate visit = visitDate();
    if (!visit.isValid())
        return;
    int age = 0;
    // With a month of 1 to 12 the exact years, months and days are stored. An unknown day becomes
    // the 15th, so month 6 with no day counts from 15 June.
    if (month >= 1 && month <= 12) {
        // The exact age; a day not known is the middle of the month.
        const QDate birth(year, month, day >= 1 ? day : 15);
        const db::ExactAge exact = db::exactAge(birth, visit);
        age = exact.years;
        put("AGE", exact.years);
        put("AGE_MONTH", exact.months);
        put("AGE_DAY", exact.days);
    } else {
        // A year alone counts as in the other windows: the years between.
        age = db::age_year_to_date(year, visit);
        put("AGE", age);
        put("AGE_MONTH", QVariant());
        put("AGE_DAY", QVariant());
    }
    // Only a warning: the age is still stored.
    if (!ageAllowed(age))
        say(kAgeTitle, kAgeWrong);
}

void ColposcopyVisit::ageTyped(int age)
{
    bool known = false;
    const double shown = text("AGE").toDouble(&known);
    // Nothing happens when not editing or when the shown AGE already has this whole number.
    // Retyping the same age therefore keeps the birth date and the exact parts.
    if (!editing() || (known && int(shown) == age))
        return;
    // As the other windows: the birth year of that age, no day or month.
    put("AGE", age);
    put("AGE_MONTH", QVariant());
    put("AGE_DAY", QVariant());
    put("BIRTH_DAY", QVariant());
    put("BIRTH_MONTH", QVariant());
    put("BIRTH_YEAR", QString::number(db::age_to_year(age, visitDate())));
    if (!ageAllowed(age))
        say(kAgeTitle, kAgeWrong);
}

// ---------------------------------------------------------------- choices and codes

void ColposcopyVisit::choiceMade(int box, int item)
{
    // The column is stored before the switch, so cytologySwitched and followResultChoice read the
    // new value. Item 1 is "Yes" for CYTO_FLAG.
    storeChoice(box); // the column follows the box at once
    switch (box) {
    case Cytology:
        cytologySwitched(item == 1);
        break;
    case PosNeg:
        followResultChoice();
        break;
    default:
        break;
    }
}

void ColposcopyVisit::cytologySwitched(bool on)
{
    DetailSet *set = detailSet(kCytology);
    // Rows are removed from the last one first, so the indexes still to be removed stay valid.
    if (!on) {
        // The items and every flag of the result go together.
        while (!set->rows.empty())
            removeRow(kCytology, int(set->rows.size()) - 1);
        return;
    }
    // Switching on preselects "Abnormal", item 1 of the result box.
    setBoxText(PosNeg, boxItems(PosNeg)[1]);
    for (CytologyGroup g : {CytologyGroup::Negative, CytologyGroup::Squamous, CytologyGroup::Glandular, CytologyGroup::Other}) {
        // A group that already has rows is skipped, so switching cytology on again does not
        // duplicate its items.
        if (!groupRows(g).empty())
            continue;
        const QStringList parents = groupParents(g);
        QSqlQuery q = db().exec(QStringLiteral("SELECT ID_CODE, ID_DESC, ID_PARENT, ID_CRITERIA FROM id_pap "
                                               "WHERE ID_TYPE = 'CATE_2' AND ID_PARENT IN (?, ?) ORDER BY ID_CODE"),
                                {parents.value(0), parents.value(parents.size() - 1)});
        while (q.next()) {
            DetailRow row;
            row.code = q.value(0).toString();
            row.desc = q.value(1).toString();
            row.parent = q.value(2).toString();
            // ID_CRITERIA "LockNote" marks an item whose note is locked.
            row.lockNote = q.value(3).toString() == QLatin1String("LockNote");
            appendRow(kCytology, row);
        }
    }
}

std::vector<int> ColposcopyVisit::groupRows(CytologyGroup group) const
{
    std::vector<int> rows;
    const QStringList parents = groupParents(group);
    // Returns indexes into the CATE_2 set's rows whose parent is one of the group's codes; with no
    // such set the list is empty.
    for (const DetailSet &set : details())
        if (set.type == kCytology)
            for (int r = 0; r < int(set.rows.size()); ++r)
                if (parents.contains(set.rows[size_t(r)].parent))
                    rows.push_back(r);
    return rows;
}

bool ColposcopyVisit::mayTick(CytologyGroup group) const
{
    if (!cytologyEnabled())
        return false;
    const QString result = text(QStringLiteral("POS_NEG"));
    // The negative findings belong to either result, the abnormal pages only
    // to "Abnormal".
    return group == CytologyGroup::Negative ? !result.isEmpty() : result == QLatin1String("2");
}

void ColposcopyVisit::tickItem(int row, bool selected)
{
    for (CytologyGroup g : kCytologyGroups) {
        const std::vector<int> rows = groupRows(g);
        if (std::find(rows.begin(), rows.end(), row) == rows.end())
            continue;
        // Unticking is always allowed and ticking only where mayTick agrees. A row in no group is
        // ignored, and the flags are refreshed after each change.
        if (!selected || mayTick(g)) {
            tick(kCytology, row, selected);
            setGroupFlags();
        }
        return;
    }
}

void ColposcopyVisit::clearGroup(CytologyGroup group)
{
    if (!editing())
        return;
    for (int r : groupRows(group))
        tick(kCytology, r, false);
    setGroupFlags();
}

void ColposcopyVisit::followResultChoice()
{
    if (!editing())
        return;
    // Without "Abnormal" no abnormal finding stands.
    if (text(QStringLiteral("POS_NEG")) != QLatin1String("2"))
        for (CytologyGroup g : {CytologyGroup::Squamous, CytologyGroup::Glandular, CytologyGroup::Other})
            for (int r : groupRows(g))
                tick(kCytology, r, false);
    setGroupFlags();
    // A summary shown already loses the findings taken away.
    if (!text(QStringLiteral("RESULT_TEXT")).isEmpty())
        put("RESULT_TEXT", cytologySummary().text);
}

ColposcopyVisit::CytologySummary ColposcopyVisit::cytologySummary() const
{
    CytologySummary summary;
    QStringList lines;
    const DetailSet *set = nullptr;
    for (const DetailSet &s : details())
        if (s.type == kCytology)
            set = &s;
    for (CytologyGroup g : {CytologyGroup::Negative, CytologyGroup::Squamous, CytologyGroup::Glandular, CytologyGroup::Other}) {
        int ticked = 0;
        for (int r : groupRows(g)) {
            const DetailRow &row = set->rows[size_t(r)];
            if (!row.selected)
                continue;
            ++ticked;
            lines << QString::number(lines.size() + 1) + u':' + row.desc + (row.note.isEmpty() ? QString() : u' ' + row.note);
        }
        // More than one tick under Squamous or under Glandular only adds a warning; the text still
        // lists them all.
        if (ticked > 1 && g == CytologyGroup::Squamous)
            summary.warnings << QStringLiteral("โปรดแก้ไข ไม่สามารถระบุหมวด 200 Epithelial cells abnormalities : Squamous cell มากกว่าหนึ่งรายการได้");
        if (ticked > 1 && g == CytologyGroup::Glandular)
            summary.warnings << QStringLiteral("โปรดแก้ไข ไม่สามารถระบุหมวด 200 Epithelial cells abnormalities : Glandular cell มากกว่าหนึ่งรายการได้");
    }
    summary.text = lines.join(u'\n');
    return summary;
}

void ColposcopyVisit::setGroupFlags()
{
    if (!cytologyEnabled())
        return;
    // "Negative" is the negative flag; under "Abnormal" a group's flag says
    // whether one of its items is ticked.
    const bool abnormal = text(QStringLiteral("POS_NEG")) == QLatin1String("2");
    // Example: POS_NEG "2" with one glandular tick gives CATE_100 N, CATE_200 N, CATE_220 Y and
    // CATE_300 N. POS_NEG "1" gives CATE_100 Y and the rest N whatever is ticked.
    put("CATE_100", text(QStringLiteral("POS_NEG")) == QLatin1String("1") ? "Y" : "N");
    const std::pair<const char *, CytologyGroup> flags[] = {
        {"CATE_200", CytologyGroup::Squamous}, {"CATE_220", CytologyGroup::Glandular}, {"CATE_300", CytologyGroup::Other}};
    const DetailSet *set = detailSet(kCytology);
    for (const auto &[column, group] : flags) {
        bool any = false;
        for (int r : groupRows(group))
            any = any || set->rows[size_t(r)].selected;
        put(QString::fromLatin1(column), abnormal && any ? "Y" : "N");
    }
}

// Warnings are shown and also returned. The text and flags are written only while cytology is on.
QStringList ColposcopyVisit::showCytology()
{
    if (!editing())
        return {};
    const CytologySummary summary = cytologySummary();
    if (cytologyEnabled()) {
        put("RESULT_TEXT", summary.text);
        setGroupFlags();
    }
    for (const QString &w : summary.warnings)
        say(QStringLiteral("บันทึกผลเซลล์วิทยา"), w);
    return summary.warnings;
}

void ColposcopyVisit::codeFilled(const QString &column)
{
    if (scoredColumns().contains(column))
        calScore();
}

void ColposcopyVisit::calScore()
{
    int sum = 0;
    // Example: codes 1, 2, 0 and 1 sum to 4, and COL_SCORE code "4" is looked up. When no score
    // matches, both score columns are cleared.
    for (const QString &c : scoredColumns())
        sum += text(c).trimmed().toInt(); // unchosen or not a number: 0
    QSqlQuery q = db().exec(QStringLiteral("SELECT ID_CODE, ID_DESC FROM id_pap WHERE ID_TYPE = 'COL_SCORE' AND ID_CODE = ? "
                                           "ORDER BY rowid LIMIT 1"),
                            {QString::number(sum)});
    const bool found = q.next();
    put("COL_SCORE", found ? QVariant(q.value(0).toInt()) : QVariant());
    put("COL_SCORE_NAME", found ? q.value(1) : QVariant());
}

// ---------------------------------------------------------------- list rows

std::vector<std::pair<QString, QString>> ColposcopyVisit::answers(const QString &type, int row)
{
    std::vector<std::pair<QString, QString>> offered;
    const DetailSet *set = detailSet(type);
    if (!set || row < 0 || row >= int(set->rows.size()))
        return offered;
    // The answers are id_pap rows of the type plus "_S" whose parent is the row's code; for
    // example a DISEASE row coded 050 offers DISEASE_S rows with parent 050.
    QSqlQuery q = db().exec(QStringLiteral("SELECT ID_CODE, ID_DESC FROM id_pap WHERE ID_TYPE = ? AND ID_PARENT = ? ORDER BY ID_CODE"),
                            {type + QStringLiteral("_S"), set->rows[size_t(row)].code});
    while (q.next())
        offered.emplace_back(q.value(0).toString(), q.value(1).toString());
    return offered;
}

void ColposcopyVisit::setAnswer(const QString &type, int row, const QString &answerCode)
{
    DetailSet *set = detailSet(type);
    if (!editing() || !set || row < 0 || row >= int(set->rows.size()))
        return;
    DetailRow &r = set->rows[size_t(row)];
    r.subCode = answerCode;
    r.subName.clear();
    // A code not among the offered answers is kept with an empty name.
    for (const auto &[code, desc] : answers(type, row))
        if (code == answerCode)
            r.subName = desc;
}

void ColposcopyVisit::addFamilyRow() { appendRow(kFamily, {}); }

void ColposcopyVisit::setFamilyRow(int row, const QString &relationship, const QString &cancerKind)
{
    DetailSet *set = detailSet(kFamily);
    if (!editing() || row < 0 || row >= int(set->rows.size()))
        return;
    set->rows[size_t(row)].desc = relationship;
    set->rows[size_t(row)].subName = cancerKind;
}

void ColposcopyVisit::removeFamilyRow(int row) { removeRow(kFamily, row); }

void ColposcopyVisit::addPlanRow() { appendRow(kPlan, {}); }

void ColposcopyVisit::setPlanRow(int row, const QString &code, const QString &duration)
{
    DetailSet *set = detailSet(kPlan);
    if (!editing() || row < 0 || row >= int(set->rows.size()))
        return;
    DetailRow &r = set->rows[size_t(row)];
    r.code = code;
    r.note = duration;
    // The description is looked up from TREAT_FU by code; the same join decides which plan rows
    // print on the form.
    r.desc = db().scalar(QStringLiteral("SELECT ID_DESC FROM id_setup WHERE ID_TYPE = 'TREAT_FU' AND ID_CODE = ?"), {code}).toString();
}

void ColposcopyVisit::removePlanRow(int row) { removeRow(kPlan, row); }

void ColposcopyVisit::takeTemplate(const QString &column, const QString &code)
{
    if (!editing() || code.isEmpty())
        return;
    // HIS_FIND takes COL_HIS_B templates; any other column takes COL_IMP_B. When no template is
    // found the column is left unchanged.
    const QString type = column == QLatin1String("HIS_FIND") ? QStringLiteral("COL_HIS_B") : QStringLiteral("COL_IMP_B");
    QSqlQuery q = db().exec(QStringLiteral("SELECT TEMPLATE FROM id_setup WHERE ID_TYPE = ? AND ID_CODE = ? LIMIT 1"), {type, code});
    if (q.next())
        put(column, q.value(0));
}

// ---------------------------------------------------------------- save

std::optional<CheckMessage> ColposcopyVisit::check()
{
    // Each refusal returns at once with its number and the column to focus. warn calls only add
    // messages and let the check go on.
    const auto empty = [this](const char *c) { return text(QString::fromLatin1(c)).trimmed().isEmpty(); };
    const auto refuse = [](int row, const QString &title, const QString &text, const char *field) {
        return std::optional<CheckMessage>(CheckMessage{row, title, text, Colour::Red, QString::fromLatin1(field)});
    };
    if (!birthPartsValid())
        warn(0, kBirthTitle, kBirthWrong);
    if (empty("HOSPITAL_CODE"))
        return refuse(1, kSaveTitle, QStringLiteral("โปรดระบุชื่อสถานพยาบาลทำ Colposcopy"), "HOSPITAL_CODE");
    // The ID must be exactly 13 characters after trimming; an empty one is refused here too.
    if (text("ID_NO").trimmed().size() != 13)
        return refuse(2, kSaveTitle, QStringLiteral("โปรดระบุเลขประจำตัวประชาชน"), "ID_NO");
    if (empty("FIRST_NAME"))
        return refuse(3, kSaveTitle, QStringLiteral("โปรดระบุชื่อ"), "FIRST_NAME");
    if (empty("LAST_NAME"))
        return refuse(4, kSaveTitle, QStringLiteral("โปรดระบุนามสกุล"), "LAST_NAME");
    if (empty("AGE"))
        return refuse(5, kSaveTitle, QStringLiteral("โปรดระบุอายุหรือวันเดือนปีเกิด"), "AGE");
    const double age = value("AGE").toDouble();
    // A stored age of 0 to 200 passes here, although the entry steps warn outside 2 to 149.
    if (age < 0 || age >= 201)
        return refuse(6, kSaveTitle, QStringLiteral("โปรดระบุอายุหรือวันเดือนปีเกิดที่ถูกต้อง"), "AGE");
    if (empty("BIRTH_YEAR"))
        return refuse(7, kSaveTitle, QStringLiteral("โปรดระบุอายุหรือวันเดือนปีเกิด"), "BIRTH_YEAR");
    // A failing LMP choice only warns; the LMP date and year tests below still refuse.
    if (!storeChoice(Lmp) || text("LMP_CODE").isEmpty())
        warn(8, choice(Lmp).title, choice(Lmp).message);
    if (empty("ICD_CODE"))
        return refuse(9, QStringLiteral("Reason for visit"), QStringLiteral("โปรดระบุ Reason for visit "), "ICD_CODE");
    if (empty("VISIT_DATE"))
        return refuse(10, QStringLiteral("Visit Date"), QStringLiteral("โปรดระบุ Visit Date "), "VISIT_DATE");
    if (empty("DOCTOR_CODE"))
        return refuse(11, QStringLiteral("ชื่อ Physician"), QStringLiteral("โปรดระบุ Physician "), "DOCTOR_CODE");
    // A blank doctor ID is taken from the doctor's id_setup entry and stored. A doctor without an
    // ID there refuses the save.
    if (empty("DOCTOR_ID_NO")) {
        const QString idNo = db().scalar(QStringLiteral("SELECT ID_NO FROM id_setup WHERE ID_TYPE = 'DOC_CODE' AND ID_CODE = ? LIMIT 1"),
                                         {text("DOCTOR_CODE")})
                                 .toString()
                                 .trimmed();
        if (idNo.isEmpty())
            return refuse(12, QStringLiteral("Physician"), QStringLiteral("โปรดระบุเลขประจำตัวประชาชนของ Physician"), "DOCTOR_CODE");
        put("DOCTOR_ID_NO", idNo);
    }
    if (text("LMP_CODE") == QLatin1String("D") && empty("LMP"))
        return refuse(13, QStringLiteral("LMP"), QStringLiteral("โปรดระบุ LMP Date"), "LMP");
    if (text("LMP_CODE") == QLatin1String("Y") && empty("LMP_YEAR"))
        return refuse(14, QStringLiteral("LMP"), QStringLiteral("โปรดระบุจำนวนปีที่หมดประจำเดือนแล้ว"), "LMP_YEAR");
    if (date("LMP").isValid() && date("VISIT_DATE") < date("LMP"))
        return refuse(15, QStringLiteral("วันที่ LMP"), QStringLiteral("โปรดระบุวันที่ LMP ที่ถูกต้อง"), "LMP");
    if (empty("HIS_FIND"))
        return refuse(16, QStringLiteral("Histology Findings"), QStringLiteral("โปรดระบุ Histology Findings"), "HIS_FIND");
    // This unticks abnormal findings left under a non-abnormal result, and only while editing.
    if (cytologyEnabled())
        followResultChoice(); // a visit stored with abnormal findings under "Negative"
    const CytologySummary summary = cytologySummary();
    if (cytologyEnabled())
        put("RESULT_TEXT", summary.text);
    for (const QString &w : summary.warnings)
        warn(17, QStringLiteral("บันทึกผลเซลล์วิทยา"), w);
    if (empty("COL_IMP"))
        return refuse(18, kSaveTitle, QStringLiteral("โปรดระบุ Colposcopic Impression"), "COL_IMP");
    // Before the transaction: a refused visit uses up no number.
    const DetailSet *procedures = detailSet(QStringLiteral("PROC"));
    // At least one procedure must be ticked.
    if (std::none_of(procedures->rows.begin(), procedures->rows.end(), [](const DetailRow &r) { return r.selected; }))
        return refuse(19, kSaveTitle, QStringLiteral("โปรดระบุ Procedure"), "PROC");
    return std::nullopt;
}

void ColposcopyVisit::beforeWrite()
{
    // When several FAMCC entries share a description, the lowest ID_CODE is kept.
    WomanRecord::beforeWrite(); // the birth string
    // A family row's code is the relationship's code.
    for (DetailRow &r : detailSet(kFamily)->rows)
        r.code = db().scalar(QStringLiteral("SELECT ID_CODE FROM id_pap WHERE ID_TYPE = 'FAMCC' AND ID_DESC = ? ORDER BY ID_CODE LIMIT 1"),
                             {r.desc})
                     .toString();
}

// Computed: the summary, the score and the exact age's parts.
bool ColposcopyVisit::readOnlyRule(const QString &column) const
{
    // These columns are set only by the code above: cytologySummary, calScore and computeAge.
    static const QStringList computed = {"RESULT_TEXT", "COL_SCORE", "COL_SCORE_NAME", "AGE_MONTH", "AGE_DAY"};
    return computed.contains(column);
}

// A visit carries no address: the local register is left as it is.
void ColposcopyVisit::writeRelated(bool) {}

} // namespace tavek
