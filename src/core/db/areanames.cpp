/*
 * Reads every row of id_area into a hash by area code, so that address texts are then built in
 * memory with one lookup per code.
 */
#include "core/db/areanames.h"

#include "core/db/database.h"

namespace tavek::db {

// If a code appears twice in id_area, the names of the row read last are kept, since insert
// replaces.
AreaNameMap readAreaNames(Database &db)
{
    AreaNameMap names;
    QSqlQuery q = db.exec(QStringLiteral("SELECT AREA_CODE, TUMBON, AMPHOR, CHANGWAT FROM id_area"));
    while (q.next())
        names.insert(q.value(0).toString(), {q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return names;
}

QString areaText(const AreaNameMap &areas, const QString &code)
{
    if (code.isEmpty())
        return {};
    const auto found = areas.constFind(code);
    if (found == areas.constEnd())
        return {};
    // Names "A", "" and "C" give "ต.A จ.C ", keeping the trailing space.
    QString out;
    const std::pair<QString, QString> parts[] = {
        {QStringLiteral("ต."), found->tumbon}, {QStringLiteral("อ."), found->amphor}, {QStringLiteral("จ."), found->changwat}};
    for (const auto &[prefix, name] : parts)
        if (!name.isEmpty())
            out += prefix + name + u' ';
    return out;
}

} // namespace tavek::db
