/*
 * Edits the rows of one ID_TYPE in id_setup or id_pap through three states. In Browse the current
 * row is shown. add and edit switch to Insert or Edit and copy the text and field values into
 * pending buffers; save writes them in one transaction and returns to Browse, while cancel drops
 * them. The constructor checks column and field names against the catalogue once; they are then
 * pasted straight into SQL text. reload re-reads the list after every save or remove and keeps the
 * current index inside it.
 */
#include "core/app/codelisteditor.h"

#include "core/app/datamod.h"
#include "core/db/catalogue.h"
#include "core/db/database.h"
#include "core/error.h"

namespace tavek {

CodeListEditor::CodeListEditor(db::Database &db, std::function<QString()> newCode, CodeListRequest request)
    : m_db(db), m_newCode(std::move(newCode)), m_request(std::move(request))
{
    const db::Table *table = db::findTable(tableName());
    // The shown column and every field must be catalogue columns of the table that are not Number,
    // Integer or DateTime; otherwise construction throws Error.
    for (const QString &name : QStringList{m_request.column} + m_request.fields) {
        const db::Column *column = nullptr;
        for (const db::Column &c : table->columns)
            if (QLatin1String(c.name) == name)
                column = &c;
        if (!column || column->type == db::ColumnType::Number || column->type == db::ColumnType::Integer
            || column->type == db::ColumnType::DateTime)
            throw Error(QStringLiteral("ตาราง %1 ไม่มีคอลัมน์ข้อความ %2").arg(tableName(), name));
    }
    reload();
}

CodeListEditor::CodeListEditor(Tdm &dm, CodeListRequest request)
    : CodeListEditor(dm.main(), [&dm] { return dm.numbers().gen_SET_CODE(); }, std::move(request))
{
}

int CodeListEditor::maxLengthOf(const QString &column) const
{
    for (const db::Column &c : db::findTable(tableName())->columns)
        if (QLatin1String(c.name) == column)
            return c.width;
    // Names that are not in the table give 0.
    return 0;
}

QString CodeListEditor::tableName() const
{
    return codeTableName(m_request.table);
}

void CodeListEditor::reload()
{
    // Only id_setup rows carry ID_LOCK. For id_pap the query selects NULL in that place, so no row
    // is ever locked.
    const bool hasLock = m_request.table == CodeTable::Setup;
    QVariantList values{m_request.listType};
    // Table and column names come from the catalogue check in the constructor.
    QString sql = QStringLiteral("SELECT rowid, ID_CODE, %1, %2").arg(m_request.column, hasLock ? QStringLiteral("ID_LOCK") : QStringLiteral("NULL"));
    for (const QString &field : m_request.fields)
        sql += QStringLiteral(", ") + field;
    sql += QStringLiteral(" FROM %1 WHERE ID_TYPE = ?").arg(tableName());
    if (hasLock && !m_request.lock.isEmpty()) {
        sql += QStringLiteral(" AND ID_LOCK = ?");
        values << m_request.lock;
    }
    QSqlQuery q = m_db.exec(sql + orderByOf(m_request.order), values);
    std::vector<Row> rows;
    while (q.next()) {
        // Columns 0 to 3 are rowid, ID_CODE, the shown column and the lock; the fields follow from
        // column 4 on, in request order.
        Row row{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                q.value(3).toString() == QLatin1String("Y"), {}};
        for (int f = 0; f < m_request.fields.size(); ++f)
            row.values << q.value(4 + f).toString();
        rows.push_back(std::move(row));
    }
    m_rows = std::move(rows);
    // Clamps the current index to the re-read list. Past the end it moves to the last row, it
    // becomes -1 on an empty list, and it becomes 0 when it was -1 and rows exist.
    if (m_current >= int(m_rows.size()))
        m_current = int(m_rows.size()) - 1;
    if (m_current < 0 && !m_rows.empty())
        m_current = 0;
}

void CodeListEditor::setCurrent(int row)
{
    // Ignored while editing, so the pending buffers always belong to the row they were copied
    // from.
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

QString CodeListEditor::value(const QString &field) const
{
    const qsizetype f = m_request.fields.indexOf(field);
    // A field that is not in the request reads as an empty string.
    if (f < 0)
        return {};
    if (m_state != State::Browse)
        return m_pendingValues.value(f);
    return m_current >= 0 ? m_rows[size_t(m_current)].values.value(f) : QString();
}

void CodeListEditor::setValue(const QString &field, const QString &text)
{
    const qsizetype f = m_request.fields.indexOf(field);
    if (m_state != State::Browse && f >= 0)
        m_pendingValues[f] = text;
}

void CodeListEditor::add()
{
    m_state = State::Insert;
    m_pending.clear();
    // Sized to the fields so that setValue can index every field without growing the list.
    m_pendingValues = QStringList(m_request.fields.size(), QString());
}

bool CodeListEditor::edit()
{
    if (m_current < 0)
        return false;
    m_state = State::Edit;
    m_pending = m_rows[size_t(m_current)].text;
    m_pendingValues = m_rows[size_t(m_current)].values;
    return true;
}

bool CodeListEditor::codeUsedElsewhere(const QString &code, qint64 rowid) const
{
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_TYPE = ? AND ID_CODE = ? AND rowid <> ?").arg(tableName()),
                       {m_request.listType, code, rowid}).toInt() > 0;
}

CodeListEditor::SaveOutcome CodeListEditor::save()
{
    if (m_state == State::Browse)
        return SaveOutcome::Saved;
    if (m_pending.trimmed().isEmpty())
        return SaveOutcome::EmptyText;
    const bool editing = m_state == State::Edit;
    // An insert uses rowid 0 here, so the duplicate check is compared against the whole list.
    qint64 savedRow = editing ? m_rows[size_t(m_current)].rowid : 0;
    // The typed code, else the row's own; a row without one gets one now.
    QString code = codeTyped() ? value(QStringLiteral("ID_CODE")).trimmed()
                               : (editing ? m_rows[size_t(m_current)].code : QString());
    // The duplicate check runs before the transaction. An empty typed code skips it and gets a
    // generated code instead.
    if (!code.isEmpty() && codeTyped() && codeUsedElsewhere(code, savedRow))
        return SaveOutcome::CodeInUse;
    {
        db::Transaction transaction(m_db);
        if (code.isEmpty())
            code = m_newCode();
        QStringList columns{QStringLiteral("ID_CODE"), m_request.column};
        QVariantList values{code, m_pending};
        for (int f = 0; f < m_request.fields.size(); ++f) {
            // ID_CODE already leads the columns, so a typed-code field is not listed twice.
            if (m_request.fields[f] == QLatin1String("ID_CODE"))
                continue;
            columns << m_request.fields[f];
            values << db::textOrNull(m_pendingValues[f]);
        }
        if (editing) {
            // The appended savedRow binds the trailing rowid placeholder of the UPDATE.
            m_db.exec(db::updateSql(tableName(), columns, QStringLiteral("rowid")), values << savedRow);
        } else {
            columns << QStringLiteral("ID_TYPE");
            values << m_request.listType;
            // parentCode applies only when ID_PARENT is not an edited field.
            if (!m_request.fields.contains(QStringLiteral("ID_PARENT"))) {
                columns << QStringLiteral("ID_PARENT");
                values << db::textOrNull(m_request.parentCode);
            }
            if (!m_request.lock.isEmpty()) {
                columns << QStringLiteral("ID_LOCK");
                values << m_request.lock;
            }
            savedRow = m_db.exec(db::insertSql(tableName(), columns), values).lastInsertId().toLongLong();
        }
        transaction.commit();
    }
    m_state = State::Browse;
    m_pending.clear();
    m_pendingValues.clear();
    reload();
    // Repositions on the saved row; if the re-read list does not hold it, the index clamped by
    // reload stays.
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].rowid == savedRow)
            m_current = int(i);
    return SaveOutcome::Saved;
}

void CodeListEditor::cancel()
{
    m_state = State::Browse;
    m_pending.clear();
    m_pendingValues.clear();
}

CodeListEditor::DeleteCheck CodeListEditor::deleteCheck() const
{
    // NoRow covers both an edit in progress and an empty list.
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
    // reload then clamps the index: deleting row 4 of five leaves four rows, with row 3 current.
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(tableName()), {m_rows[size_t(m_current)].rowid});
    transaction.commit();
    reload();
}

QStringList CodeListEditor::offeredTexts() const
{
    // Only the id_setup CELL list offers texts; every other list gets none.
    if (m_request.table != CodeTable::Setup || m_request.listType != QLatin1String("CELL"))
        return {};
    QSqlQuery q = m_db.exec(QStringLiteral(
        "SELECT NAME FROM id_hospital WHERE ORG_LAB = 'Y' AND NAME IS NOT NULL "
        "ORDER BY CODE IN (SELECT CODE FROM id_hospital_local) DESC, NAME COLLATE THAI"));
    QStringList names;
    while (q.next())
        if (!names.contains(q.value(0).toString()))
            names << q.value(0).toString();
    return names;
}

} // namespace tavek
