#pragma once
// The texts of a woman shown everywhere, as SQL and in C++ alike.

#include <QString>

namespace tavek::db {

// TITLE_NAME + FIRST_NAME + " " + LAST_NAME (no blank after the title), of a
// table alias ("t") or of the unqualified columns.
QString fullNameSql(const QString &alias = {});
QString fullName(const QString &title, const QString &first, const QString &last);

} // namespace tavek::db
