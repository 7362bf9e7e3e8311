/*
 * Lets the first start pick the local unit among facilities whose AREA begins with the first two
 * characters of the copy's area code. The pick is checked against the same filter before anything
 * is written. registerUnit stores the scrambled code, name and title and the facility's flags in
 * the settings row. In the same transaction it adds the facility to the local list. It then
 * reloads the Tdm's values so isRegistered and the banner follow the choice.
 */
#include "core/app/firstrun.h"

#include "core/app/datamod.h"

namespace tavek {

namespace {

// Only the exact text "Y" counts; lowercase, NULL or blank values are treated as no.
bool isYes(const QVariant &v) { return v.toString() == QLatin1String("Y"); }

} // namespace

FirstRun::FirstRun(Tdm &dm) : m_dm(dm) {}

QString FirstRun::refusalText()
{
    return QStringLiteral("โปรดระบุสถานพยาบาลของท่าน  จากรายการที่ให้  ถ้าไม่มีในรายการ  โปรดติดต่อกลับKalveno");
}

// The first two characters of the unit's area code act as the province prefix.
QString FirstRun::provinceCode() const { return m_dm.values().area_code.left(2); }

QString FirstRun::provinceCaption() const
{
    // The province's own row is its prefix followed by four zeros; for example, area code 501203
    // looks up 500000.
    return QStringLiteral("จังหวัด") + m_dm.provinceName(provinceCode() + QStringLiteral("0000"));
}

std::vector<HospitalChoice> FirstRun::hospitals() const
{
    std::vector<HospitalChoice> result;
    // The prefix goes through likeEscaped and the LIKE declares backslash as its escape character.
    // The list is sorted by Thai name, with the code breaking ties.
    QSqlQuery q = m_dm.main().exec(QStringLiteral("SELECT CODE, NAME, TITLE FROM id_hospital "
                                                  "WHERE AREA LIKE ? || '%' ESCAPE '\\' "
                                                  "ORDER BY NAME COLLATE THAI, CODE"),
                                   {db::likeEscaped(provinceCode())});
    while (q.next())
        result.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return result;
}

std::optional<QString> FirstRun::check(const QString &code) const
{
    // Only a facility of the list offered: the province's.
    if (code.isEmpty()
        || m_dm.main()
                   .scalar(QStringLiteral("SELECT CODE FROM id_hospital WHERE CODE = ? AND AREA LIKE ? || '%' ESCAPE '\\'"),
                           {code, db::likeEscaped(provinceCode())})
                   .toString()
               != code)
        return refusalText();
    return std::nullopt;
}

void FirstRun::registerUnit(const QString &code)
{
    db::Database &db = m_dm.main();
    QSqlQuery h = db.exec(QStringLiteral("SELECT CODE, NAME, TITLE, AREA, ORG_PERFORM, ORG_LAB, ORG_CW, ORG_AMP, "
                                         "ORG_CUP, ORG_VIA FROM id_hospital WHERE CODE = ?"),
                          {code});
    // registerUnit repeats the lookup, so an unknown code throws the refusal text instead of
    // writing.
    if (!h.next())
        throw Error(refusalText());
    const QString name = h.value(1).toString();
    const QString title = h.value(2).toString();
    const QString area = h.value(3).toString();
    // The unit counts as coordinating when any of ORG_CW, ORG_AMP or ORG_CUP is "Y". ORG_CW is
    // then stored as "Y", and otherwise as NULL.
    const bool coordinates = isYes(h.value(6)) || isYes(h.value(7)) || isYes(h.value(8));

    db::Transaction tx(db);
    // With no WHERE clause every pap_init row gets the same values, so the row loadUnitValues
    // reads with LIMIT 1 carries them.
    db.exec(QStringLiteral("UPDATE pap_init SET ORG_CODE = ?, ORG_NAME = ?, ORG_TITLE = ?, AREA_CODE = ?, "
                           "ORG_PERFORM = ?, ORG_LAB = ?, ORG_CW = ?, ORG_VIA = ?, MACHINE_NO = '1'"),
            {m_dm.scramble(code), m_dm.scramble(name), m_dm.scramble(title), area, h.value(4), h.value(5),
             coordinates ? QVariant(QStringLiteral("Y")) : db::textOrNull({}), h.value(9)});
    // Inserted only when absent, so registering the same code again adds no duplicate local row.
    if (!db.scalar(QStringLiteral("SELECT count(*) FROM id_hospital_local WHERE CODE = ?"), {code}).toInt())
        db.exec(QStringLiteral("INSERT INTO id_hospital_local (CODE, NAME, TITLE, AREA) VALUES (?, ?, ?, ?)"),
                {code, db::textOrNull(name), db::textOrNull(title), db::textOrNull(area)});
    tx.commit();
    // Reloaded after the commit so the run-time values match what was written.
    m_dm.loadUnitValues();
}

} // namespace tavek
