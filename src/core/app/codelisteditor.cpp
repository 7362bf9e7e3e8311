#include "core/app/codelisteditor.h"

#include "core/db/catalogue.h"
#include "core/db/database.h"
#include "core/error.h"

namespace tavek {

CodeListEditor::CodeListEditor(db::Database &db, std::function<QString()> newCode, CodeListRequest request)
    : m_db(db), m_newCode(std::move(newCode)), m_request(std::move(request))
{
    const db::Table *table = db::findTable(tableName());
    const db::Column *column = nullptr;
    for (const db::Column &c : table->columns)
        if (QLatin1String(c.name) == m_request.column)
            column = &c;
    if (!column || column->type == db::ColumnType::Number || column->type == db::ColumnType::Integer
        || column->type == db::ColumnType::DateTime)
        throw Error(QStringLiteral("ตาราง %1 ไม่มีคอลัมน์ข้อความ %2").arg(tableName(), m_request.column));
    m_maxLength = column->width;
    reload();
}

QString CodeListEditor::tableName() const
{
    return codeTableName(m_request.table);
}

void CodeListEditor::reload()
{
    const bool hasLock = m_request.table == CodeTable::Setup;
    // Table and column names come from the catalogue check in the constructor.
    const QString sql = QStringLiteral("SELECT rowid, ID_CODE, %1, %2 FROM %3 WHERE ID_TYPE = ?")
                            .arg(m_request.column, hasLock ? QStringLiteral("ID_LOCK") : QStringLiteral("NULL"), tableName())
                        + orderByOf(m_request.order);
    QSqlQuery q = m_db.exec(sql, {m_request.listType});
    std::vector<Row> rows;
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                        q.value(3).toString() == QLatin1String("Y")});
    m_rows = std::move(rows);
    if (m_current >= int(m_rows.size()))
        m_current = int(m_rows.size()) - 1;
    if (m_current < 0 && !m_rows.empty())
        m_current = 0;
}

void CodeListEditor::setCurrent(int row)
{
    if (m_state == State::Browse && row >= 0 && row < int(m_rows.size()))
        m_current = row;
}

QString CodeListEditor::text() const
{
    if (m_state != State::Browse)
        return m_pending;
    return m_current >= 0 ? m_rows[size_t(m_current)].text : QString();
}

void CodeListEditor::setText(const QString &text)
{
    if (m_state != State::Browse)
        m_pending = text;
}

void CodeListEditor::add()
{
    m_state = State::Insert;
    m_pending.clear();
}

bool CodeListEditor::edit()
{
    if (m_current < 0)
        return false;
    m_state = State::Edit;
    m_pending = m_rows[size_t(m_current)].text;
    return true;
}

CodeListEditor::SaveOutcome CodeListEditor::save()
{
    if (m_state == State::Browse)
        return SaveOutcome::Saved;
    if (m_pending.trimmed().isEmpty())
        return SaveOutcome::EmptyText;
    qint64 savedRow = 0;
    {
        db::Transaction transaction(m_db);
        if (m_state == State::Edit) {
            savedRow = m_rows[size_t(m_current)].rowid;
            QString code = m_rows[size_t(m_current)].code;
            if (code.isEmpty()) { // a row typed without a code gets one now
                code = m_newCode();
                m_db.exec(QStringLiteral("UPDATE %1 SET ID_CODE = ? WHERE rowid = ?").arg(tableName()), {code, savedRow});
            }
            m_db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(tableName(), m_request.column),
                      {m_pending, savedRow});
        } else {
            const QString code = m_newCode();
            QSqlQuery q = m_db.exec(QStringLiteral("INSERT INTO %1 (ID_TYPE, ID_CODE, ID_PARENT, %2) VALUES (?, ?, ?, ?)")
                                        .arg(tableName(), m_request.column),
                                    {m_request.listType, code, db::textOrNull(m_request.parentCode), m_pending});
            savedRow = q.lastInsertId().toLongLong();
        }
        transaction.commit();
    }
    m_state = State::Browse;
    m_pending.clear();
    reload();
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].rowid == savedRow)
            m_current = int(i);
    return SaveOutcome::Saved;
}

void CodeListEditor::cancel()
{
    m_state = State::Browse;
    m_pending.clear();
}

CodeListEditor::DeleteCheck CodeListEditor::deleteCheck() const
{
    if (m_state != State::Browse || m_current < 0)
        return DeleteCheck::NoRow;
    return m_rows[size_t(m_current)].locked ? DeleteCheck::Locked : DeleteCheck::Allowed;
}

QString CodeListEditor::deleteQuestion() const
{
    return QStringLiteral("ยืนยันการลบข้อมูล ") + (m_current >= 0 ? m_rows[size_t(m_current)].text : QString());
}

void CodeListEditor::remove()
{
    if (deleteCheck() != DeleteCheck::Allowed)
        return;
    db::Transaction transaction(m_db);
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(tableName()), {m_rows[size_t(m_current)].rowid});
    transaction.commit();
    reload();
}

} // namespace tavek
