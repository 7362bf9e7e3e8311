#pragma once
// Tables shaped like those of an Access file, held in an SQLite file and read
// through db::SqliteTables: no tool here writes Access files.

#include "core/db/database.h"
#include "core/db/sqlitetables.h"

#include <QHash>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace tavek::test {

class AccessLikeFile {
public:
    explicit AccessLikeFile(const QString &name = QStringLiteral("old.sqlite"))
        : m_db(m_dir.filePath(name), db::Database::Mode::Create), m_tables(m_db)
    {
    }

    // A table of text columns; an empty text is stored as NULL, as Access keeps it.
    void table(const QString &name, const QStringList &columns, const std::vector<QStringList> &rows)
    {
        QStringList defs, marks;
        for (const QString &c : columns) {
            defs << u'"' + c + QStringLiteral("\" TEXT");
            marks << QStringLiteral("?");
        }
        m_db.exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(name, defs.join(QStringLiteral(", "))));
        db::Transaction tx(m_db);
        QSqlQuery insert = m_db.prepare(QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(name, marks.join(QStringLiteral(", "))));
        for (const QStringList &row : rows) {
            for (int c = 0; c < columns.size(); ++c)
                insert.bindValue(c, db::textOrNull(row.value(c)));
            db::Database::run(insert);
        }
        tx.commit();
    }
    // Rows given as column -> value maps over one list of columns.
    void table(const QString &name, const QStringList &columns, const std::vector<QHash<QString, QString>> &rows)
    {
        std::vector<QStringList> lists;
        for (const auto &row : rows) {
            QStringList values;
            for (const QString &c : columns)
                values << row.value(c);
            lists.push_back(values);
        }
        table(name, columns, lists);
    }

    db::TableSource &tables() { return m_tables; }
    db::Database &database() { return m_db; }

private:
    QTemporaryDir m_dir;
    db::Database m_db;
    db::SqliteTables m_tables;
};

} // namespace tavek::test
