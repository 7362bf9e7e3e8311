/*
 * Builds a woman's full name the same way in SQL and in C++, so texts computed in either place
 * agree.
 */
#include "core/db/persontext.h"

namespace tavek::db {

QString fullNameSql(const QString &alias)
{
    const QString p = alias.isEmpty() ? QString() : alias + u'.';
    return QStringLiteral("IFNULL(%1TITLE_NAME, '') || IFNULL(%1FIRST_NAME, '') || ' ' || IFNULL(%1LAST_NAME, '')").arg(p);
}

QString fullName(const QString &title, const QString &first, const QString &last) { return title + first + u' ' + last; }

} // namespace tavek::db
