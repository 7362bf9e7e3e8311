#include "core/entry/entryrecord.h"

#include "core/db/catalogue.h"
#include "core/db/database.h"
#include "core/db/dates.h"

#include <QSqlRecord>

namespace tavek {

EntryRecord::EntryRecord(db::Database &db, EntryServices &services, QString table, QString keyColumn)
    : m_db(db), m_services(services), m_table(std::move(table)), m_key(std::move(keyColumn))
{
    clearValues();
}

QDate EntryRecord::date(const QString &column) const
{
    return QDate::fromString(text(column).left(10), Qt::ISODate);
}

void EntryRecord::set(const QString &column, const QVariant &value)
{
    if (editing())
        m_values.insert(column, value);
}

void EntryRecord::setDate(const QString &column, const QDate &date)
{
    set(column, date.isValid() ? QVariant(db::isoDate(date)) : QVariant());
}

QString EntryRecord::now() const { return db::isoDateTime(m_services.now()); }

DetailSet *EntryRecord::detailSet(const QString &type)
{
    for (DetailSet &set : m_details)
        if (set.type == type)
            return &set;
    return nullptr;
}

void EntryRecord::tick(const QString &type, int row, bool selected)
{
    DetailSet *set = detailSet(type);
    if (editing() && set && row >= 0 && row < int(set->rows.size()))
        set->rows[size_t(row)].selected = selected;
}

void EntryRecord::setNote(const QString &type, int row, const QString &note)
{
    DetailSet *set = detailSet(type);
    if (editing() && set && row >= 0 && row < int(set->rows.size()))
        set->rows[size_t(row)].note = note;
}

void EntryRecord::clearValues()
{
    m_values.clear();
    for (const db::Column &c : db::findTable(m_table)->columns)
        m_values.insert(QString::fromLatin1(c.name), QVariant());
}

bool EntryRecord::readRow(const QString &key)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(m_table, m_key), {key});
    if (!q.next())
        return false;
    clearValues();
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        m_values.insert(r.fieldName(i), q.value(i));
    return true;
}

void EntryRecord::writeRow(bool insert, const QString &oldKey)
{
    QStringList columns;
    QVariantList values;
    for (const db::Column &c : db::findTable(m_table)->columns) {
        const QString name = QString::fromLatin1(c.name);
        columns << name;
        const QVariant v = m_values.value(name);
        values << (v.typeId() == QMetaType::QString ? db::textOrNull(v.toString()) : v);
    }
    // Table and column names are the catalogue's.
    if (insert) {
        m_db.exec(db::insertSql(m_table, columns), values);
        return;
    }
    values << (oldKey.isEmpty() ? text(m_key) : oldKey);
    m_db.exec(db::updateSql(m_table, columns, m_key), values);
}

} // namespace tavek
