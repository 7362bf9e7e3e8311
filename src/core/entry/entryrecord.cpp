/*
 * Holds one record while it is browsed or edited. m_values maps every column of the definition's
 * table to a value. m_details holds the detail sets, which are rows of child tables linked by
 * TR_NO and a type column. m_boxes holds the text shown in each choice box. add, load, edit, save,
 * cancel and remove move the record between the Browse, Insert and Edit states. save stops on any
 * refused field, then runs check and refusedDate, then writes the detail rows, related rows and
 * the main row in one transaction. If the save is refused or fails, the values and details in
 * memory are put back as they were.
 */
#include "core/entry/entryrecord.h"

#include "core/db/catalogue.h"
#include "core/db/database.h"
#include "core/db/dates.h"

#include <QSqlRecord>

#include <algorithm>

namespace tavek {

namespace {

// TR_NO links each detail row to the master key, and TRAN_NO is the detail row's own number, which
// updates and deletes go by.
const QString kMasterColumn = QStringLiteral("TR_NO");
const QString kRowNumberColumn = QStringLiteral("TRAN_NO");

bool hasColumn(const QString &table, const char *column)
{
    // The catalogue's column names are compared exactly, so case matters.
    for (const db::Column &c : db::findTable(table)->columns)
        if (qstrcmp(c.name, column) == 0)
            return true;
    return false;
}

// The rows of a set in its order; prefix is a table alias with its dot.
QString orderOf(const DetailSpec &spec, const QString &codeColumn, const QString &prefix = {})
{
    // Stored order sorts by rowid alone; otherwise rows sort by code with rowid breaking ties. For
    // example, column ID_CODE with prefix "t." gives "t.ID_CODE, t.rowid".
    const QString stored = prefix + QStringLiteral("rowid");
    return spec.order == DetailSpec::Order::Stored ? stored : prefix + codeColumn + QStringLiteral(", ") + stored;
}

// An empty column selects NULL, so every later column keeps its position in the result.
QString columnOrNull(const QString &column) { return column.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("t.") + column; }

// Only the fixed medical lists carry a code's criteria.
QString criteriaOf(const DetailSpec &spec, const QString &prefix)
{
    // The result always takes one column, so the positions after it are the same whatever the code
    // table.
    return spec.codeTable == QLatin1String("id_pap") ? prefix + QStringLiteral("ID_CRITERIA") : QStringLiteral("NULL");
}

} // namespace

CodeNameSpec hospitalNames(const QString &codeColumn, const QString &nameColumn, const QString &areaColumn)
{
    // The shown name is TITLE and NAME joined by a space, with a NULL read as empty. When
    // areaColumn is given, AREA is copied into it as well.
    CodeNameSpec spec{codeColumn, QStringLiteral("id_hospital"), {},
                      {{QStringLiteral("COALESCE(TITLE, '') || ' ' || COALESCE(NAME, '')"), nameColumn}}};
    if (!areaColumn.isEmpty())
        spec.names.push_back({QStringLiteral("AREA"), areaColumn});
    return spec;
}

EntryRecord::EntryRecord(db::Database &db, EntryServices &services, EntryDefinition definition)
    : m_db(db), m_services(services), m_def(std::move(definition)), m_boxes(m_def.choices.size())
{
    for (const DetailSpec &spec : m_def.details)
        m_details.push_back({spec, spec.type, {}, {}});
    // Every catalogue column is set to null before readBoxes, so the boxes and text() find each
    // column present.
    clearValues();
    readBoxes();
}

// ---------------------------------------------------------------- the cycle

void EntryRecord::add()
{
    clearValues();
    setState(EditState::Insert);
    // A key is given at once with newKey(false). save later replaces it inside its transaction
    // with newKey(true).
    put(m_def.key, newKey(false));
    setDefaults();
    readBoxes();
    newDetailRows();
    started();
}

bool EntryRecord::edit()
{
    if (editing() || !mayEdit())
        return false;
    setState(EditState::Edit);
    editStarted();
    return true;
}

bool EntryRecord::remove()
{
    // Removal is refused when no record is loaded, during editing, when mayDelete says no or when
    // the user does not confirm.
    if (!loaded() || editing() || !mayDelete() || !confirmDelete())
        return false;
    const QString key = text(m_def.key);
    db::Transaction transaction(m_db);
    // Inside the transaction, detail rows are deleted first (by master key and set type), then the
    // related rows, then the master row. The notifications run only after the commit.
    for (const DetailSet &set : m_details)
        m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?").arg(set.spec.table, kMasterColumn, set.spec.typeColumn),
                  {key, set.type});
    deleteRelated(key);
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_def.table, m_def.key), {key});
    transaction.commit();
    deleted();
    clearRecord();
    cleared();
    return true;
}

void EntryRecord::cancel()
{
    // The key is taken before the state changes. An edit is reloaded from the database, which
    // drops unsaved changes. A new record, or a row that is no longer there, is cleared instead.
    const QString key = state() == EditState::Edit ? text(m_def.key) : QString();
    setState(EditState::Browse);
    if (key.isEmpty() || !load(key)) {
        clearRecord();
        cleared();
    }
}

bool EntryRecord::mayClose(const QString &windowTitle)
{
    if (!editing())
        return true;
    // Staying is the safe answer: a stray Enter or Escape keeps the work.
    if (m_services.askSafeFirst(windowTitle, kLeaveQuestion, kLeaveStay, kLeaveGo))
        return false;
    cancel();
    return true;
}

void EntryRecord::printAfterSave(const QString &number)
{
    // After a new record is saved, the form prints without asking. After an edit is saved, the
    // user is asked first.
    if (!m_savedNew && !m_services.ask(kPrintAgainTitle, kPrintAgainQuestion, kPrintAgainYes, kPrintAgainNo))
        return;
    m_services.printRequestForm(number);
}

bool EntryRecord::load(const QString &key)
{
    // readRow replaces m_values only when the row exists. Otherwise the shown record and its state
    // are left as they were.
    if (!readRow(key))
        return false;
    setState(EditState::Browse);
    loadDetails();
    readBoxes();
    loadedRecord();
    return true;
}

SaveOutcome EntryRecord::save()
{
    SaveOutcome outcome;
    m_fieldToCorrect.clear();
    if (!editing())
        return outcome;
    // Copies are taken before the checks because check and the write steps change m_values: at
    // least the key and the change markers.
    const QVariantMap before = m_values;
    const std::vector<DetailSet> detailsBefore = m_details;
    const auto restore = [&] {
        m_values = before; // a refused or failed save changes nothing
        m_details = detailsBefore;
    };
    // A field refused while typing stops the save before any check runs. The first refusal is
    // reported, and its column is the one to correct.
    if (!m_refused.empty()) {
        outcome.refusal = m_refused.front().second;
        m_fieldToCorrect = m_refused.front().first;
        say(outcome.refusal->title, outcome.refusal->text, outcome.refusal->colour);
        return outcome;
    }
    // While the checks run, m_warnings points into the outcome so that warn() collects them. It is
    // reset on every path out.
    m_warnings = &outcome.warnings;
    try {
        outcome.refusal = check();
        if (!outcome.refusal)
            outcome.refusal = refusedDate(); // a date may have been right when typed (before her birth was known)
    } catch (...) {
        m_warnings = nullptr;
        restore();
        throw;
    }
    m_warnings = nullptr;
    if (outcome.refusal) {
        restore();
        m_fieldToCorrect = outcome.refusal->field;
        say(outcome.refusal->title, outcome.refusal->text, outcome.refusal->colour);
        return outcome;
    }
    const bool insert = state() == EditState::Insert;
    try {
        db::Transaction transaction(m_db);
        beforeWrite();
        // oldKey is read before a new key is put, so an edit updates the row under its stored key.
        // Details are written after the key is set because writeDetails uses it as TR_NO.
        // stampChange runs before writeRow so the markers are written with the row.
        const QString oldKey = text(m_def.key);
        if (insert)
            put(m_def.key, newKey(true));
        writeDetails();
        writeRelated(insert);
        stampChange();
        writeRow(insert, oldKey);
        transaction.commit();
    } catch (...) {
        restore();
        saveFailed();
        throw;
    }
    // New detail rows are marked stored only after the commit, so after a failed save they are
    // inserted again on the next save.
    for (DetailSet &set : m_details)
        for (DetailRow &r : set.rows)
            r.stored = true;
    setState(EditState::Browse);
    outcome.saved = true;
    m_savedNew = insert;
    saved();
    m_embedded = false;
    return outcome;
}

void EntryRecord::putDerived(const QString &column, const QVariant &value)
{
    // While editing an existing record, an empty derived value leaves the column as it is. In
    // Insert state an empty value is written.
    if (m_state == EditState::Edit && value.toString().trimmed().isEmpty())
        return;
    put(column, value);
}

// A changed record is exported again.
void EntryRecord::stampChange()
{
    // Each marker is cleared, and LAST_UPDATE set, only where the record's table has that column.
    for (const char *marker : {"EXPORT_DATE", "SELECT_FLAG"})
        if (hasColumn(m_def.table, marker))
            put(QString::fromLatin1(marker), QVariant());
    if (hasColumn(m_def.table, "LAST_UPDATE"))
        put(QStringLiteral("LAST_UPDATE"), now());
}

void EntryRecord::writeAtOnce(const QVariantMap &changes)
{
    // Applies only to a loaded record outside editing. On failure the values in memory are put
    // back.
    if (editing() || !loaded())
        return;
    const QVariantMap before = m_values;
    try {
        db::Transaction transaction(m_db);
        for (auto it = changes.begin(); it != changes.end(); ++it)
            put(it.key(), it.value());
        stampChange();
        writeRow(false, text(m_def.key));
        transaction.commit();
    } catch (...) {
        m_values = before;
        throw;
    }
}

QString EntryRecord::timeText(const QString &column) const
{
    // Only the first 19 characters, the "yyyy-MM-dd HH:mm:ss" part, are parsed. A text that does
    // not parse gives an empty string.
    const QDateTime t = QDateTime::fromString(text(column).left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return t.isValid() ? db::thaiDateTime(t) : QString();
}

bool EntryRecord::fillPerformer(const QString &idNoColumn)
{
    const QStringList columns = {QStringLiteral("PERFORM_NAME"), QStringLiteral("PERFORM_POS"), QStringLiteral("PERFORM_POS_OTHER"),
                                 idNoColumn};
    const QString code = text(QStringLiteral("PERFORM_CODE"));
    // The four values read are the performer's description, the position code, the position name
    // and the ID number. The position name is the performer's own other description when that is
    // not empty; otherwise it is the PER_POS description of the parent code.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT a.ID_DESC, a.ID_PARENT, COALESCE(NULLIF(a.ID_OTHER_DESC, ''), b.ID_DESC), a.ID_NO "
                                           "FROM id_setup a LEFT JOIN id_setup b ON b.ID_CODE = a.ID_PARENT AND b.ID_TYPE = 'PER_POS' "
                                           "WHERE a.ID_TYPE = 'PER_CODE' AND a.ID_CODE = ? LIMIT 1"),
                            {code});
    // An empty code clears all four columns and counts as filled.
    if (code.isEmpty()) {
        for (const QString &c : columns)
            put(c, QVariant());
        return true;
    }
    if (!q.next())
        return true; // a code outside the list keeps what it has
    for (int i = 0; i < columns.size(); ++i)
        put(columns[i], q.value(i));
    // Returns false only when the performer found has an empty ID number.
    return !q.value(3).toString().isEmpty();
}

void EntryRecord::warn(int row, const QString &title, const QString &text)
{
    // Warnings raised during a save's checks also go into its outcome. Warnings raised at other
    // times are only shown.
    const CheckMessage w{row, title, text, Colour::Red, {}};
    if (m_warnings)
        m_warnings->push_back(w);
    say(w.title, w.text, w.colour);
}

EntryRecord::Buttons EntryRecord::buttons() const
{
    const bool browse = !editing();
    // The flags at positions 1 and 6 hold whenever not editing, and those at positions 2 and 3
    // also need a loaded record. The flags at positions 4, 5 and 7 hold only while editing.
    return {browse, browse && loaded(), browse && loaded(), !browse, !browse, browse, !browse};
}

// ---------------------------------------------------------------- values

QDate EntryRecord::date(const QString &column) const { return db::storedDate(text(column)); }

void EntryRecord::set(const QString &column, const QVariant &value)
{
    // Outside editing, changes through set are ignored.
    if (editing())
        m_values.insert(column, value);
}

void EntryRecord::setDate(const QString &column, const QDate &date)
{
    set(column, date.isValid() ? QVariant(db::isoDate(date)) : QVariant());
}

QString EntryRecord::now() const { return db::isoDateTime(m_services.now()); }

bool EntryRecord::isReadOnly(const QString &column) const
{
    if (!editing())
        return true;
    // A column is read-only while any choice box shows one of the items its readOnlyWhen lists for
    // that column. Otherwise readOnlyRule decides.
    for (size_t b = 0; b < m_def.choices.size(); ++b)
        for (const auto &[columns, items] : m_def.choices[b].readOnlyWhen)
            if (columns.contains(column) && items.contains(boxItem(int(b))))
                return true;
    return readOnlyRule(column);
}

void EntryRecord::refuseField(const QString &column, const QString &title, const QString &message)
{
    // Any earlier refusal of the column is dropped first, so a column holds at most one refusal,
    // the latest. Outside editing nothing is recorded.
    acceptField(column);
    if (editing())
        m_refused.push_back({column, CheckMessage{0, title, message, Colour::Red, column}});
}

void EntryRecord::acceptField(const QString &column)
{
    std::erase_if(m_refused, [&](const auto &r) { return r.first == column; });
}

bool EntryRecord::isRefused(const QString &column) const
{
    return std::any_of(m_refused.begin(), m_refused.end(), [&](const auto &r) { return r.first == column; });
}

bool EntryRecord::typeDate(const QString &column, const QDate &date)
{
    if (!editing())
        return false;
    // An invalid date skips the check: it is stored as null and clears any refusal of the column.
    if (const std::optional<CheckMessage> refusal = date.isValid() ? dateRefusal(column, date) : std::nullopt) {
        refuseField(column, refusal->title, refusal->text);
        say(refusal->title, refusal->text, refusal->colour);
        return false;
    }
    setDate(column, date);
    acceptField(column);
    return true;
}

// The first stored date that its column may not hold, with the column to correct.
std::optional<CheckMessage> EntryRecord::refusedDate() const
{
    // m_values is ordered by column name, so the refusal returned is the first in name order.
    // Values that do not read as a date are skipped.
    for (auto it = m_values.begin(); it != m_values.end(); ++it) {
        const QDate d = db::storedDate(it.value());
        if (!d.isValid())
            continue;
        if (std::optional<CheckMessage> refusal = dateRefusal(it.key(), d)) {
            refusal->field = it.key();
            return refusal;
        }
    }
    return std::nullopt;
}

void EntryRecord::clearValues()
{
    // Refusals belong to the values, so they are dropped together with them.
    m_refused.clear();
    m_values.clear();
    for (const db::Column &c : db::findTable(m_def.table)->columns)
        m_values.insert(QString::fromLatin1(c.name), QVariant());
}

void EntryRecord::clearRecord()
{
    clearValues();
    for (DetailSet &set : m_details)
        set.rows.clear();
    readBoxes();
}

bool EntryRecord::readRow(const QString &key)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(m_def.table, m_def.key), {key});
    if (!q.next())
        return false;
    // Columns the query does not return stay null, and earlier refusals are dropped.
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
    for (const db::Column &c : db::findTable(m_def.table)->columns) {
        const QString name = QString::fromLatin1(c.name);
        columns << name;
        const QVariant v = m_values.value(name);
        // String values pass through textOrNull; every other value is bound as it is.
        values << (v.typeId() == QMetaType::QString ? db::textOrNull(v.toString()) : v);
    }
    // Table and column names are the catalogue's.
    if (insert) {
        m_db.exec(db::insertSql(m_def.table, columns), values);
        return;
    }
    // For an update the old key is bound last, for the WHERE on the key column.
    values << oldKey;
    m_db.exec(db::updateSql(m_def.table, columns, m_def.key), values);
}

// ---------------------------------------------------------------- detail sets

DetailSet *EntryRecord::detailSet(const QString &type)
{
    // The first set of the given type is returned, or null when there is none.
    for (DetailSet &set : m_details)
        if (set.type == type)
            return &set;
    return nullptr;
}

void EntryRecord::tick(const QString &type, int row, bool selected)
{
    DetailSet *set = detailSet(type);
    // An unknown type, a row out of range or a record not being edited is ignored without a
    // message.
    if (editing() && set && row >= 0 && row < int(set->rows.size()))
        set->rows[size_t(row)].selected = selected;
}

void EntryRecord::setNote(const QString &type, int row, const QString &note)
{
    DetailSet *set = detailSet(type);
    if (editing() && set && row >= 0 && row < int(set->rows.size()))
        set->rows[size_t(row)].note = note;
}

void EntryRecord::appendRow(const QString &type, DetailRow row)
{
    DetailSet *set = detailSet(type);
    if (!editing() || !set)
        return;
    // The row is made new whatever it held, so writeDetails inserts it and gives it a number.
    row.stored = false;
    row.tranNo.clear();
    set->rows.push_back(std::move(row));
}

void EntryRecord::removeRow(const QString &type, int row)
{
    DetailSet *set = detailSet(type);
    if (!editing() || !set || row < 0 || row >= int(set->rows.size()))
        return;
    const DetailRow &r = set->rows[size_t(row)];
    // Only rows already in the database are queued for deletion; unsaved rows are simply dropped.
    if (r.stored)
        set->removed << r.tranNo;
    set->rows.erase(set->rows.begin() + row);
}

void EntryRecord::newDetailRows()
{
    for (DetailSet &set : m_details) {
        set.rows.clear();
        set.removed.clear();
        if (!set.spec.listed)
            continue;
        // A listed set starts with every code of its list, picked by listType or, when that is
        // empty, by the set's own type. Sets that are not listed start empty.
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT ID_CODE, ID_DESC, %3 FROM %1 WHERE ID_TYPE = ? ORDER BY %2")
                                    .arg(set.spec.codeTable, orderOf(set.spec, QStringLiteral("ID_CODE")), criteriaOf(set.spec, {})),
                                {set.spec.listType.isEmpty() ? set.type : set.spec.listType});
        while (q.next()) {
            DetailRow row;
            row.code = q.value(0).toString();
            row.desc = q.value(1).toString();
            // A code whose criteria read "LockNote" locks its note.
            row.lockNote = q.value(2).toString() == QLatin1String("LockNote");
            set.rows.push_back(row);
        }
    }
}

void EntryRecord::loadDetails()
{
    for (DetailSet &set : m_details) {
        const DetailSpec &s = set.spec;
        set.rows.clear();
        set.removed.clear();
        // A row shows the name stored with it; a listed row stored without one,
        // the list's description.
        const QString desc = s.nameColumn.isEmpty() ? QStringLiteral("d.ID_DESC")
                             : s.listed            ? QStringLiteral("COALESCE(t.%1, d.ID_DESC)").arg(s.nameColumn)
                                                   : QStringLiteral("t.") + s.nameColumn;
        // The first arg fills %1 to %9 and the second fills %10 to %13. The select list is read
        // below in this order: row number, code, shown name, flag, note, criteria, sub code, sub
        // name and parent.
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT t.%1, t.%2, %10, t.SELECT_FLAG, %3, %13, %4, %11, %12 FROM %5 t "
                                               "LEFT JOIN %6 d ON d.ID_TYPE = ? AND d.ID_CODE = t.%2 "
                                               "WHERE t.%8 = ? AND t.%7 = ? ORDER BY %9")
                                    .arg(kRowNumberColumn, s.codeColumn, columnOrNull(s.noteColumn), columnOrNull(s.subCodeColumn),
                                         s.table, s.codeTable, s.typeColumn, kMasterColumn,
                                         orderOf(s, s.codeColumn, QStringLiteral("t.")))
                                    .arg(desc, columnOrNull(s.subNameColumn), columnOrNull(s.parentColumn), criteriaOf(s, QStringLiteral("d."))),
                                {s.listType.isEmpty() ? set.type : s.listType, text(m_def.key), set.type});
        while (q.next()) {
            DetailRow row;
            row.tranNo = q.value(0).toString();
            row.code = q.value(1).toString();
            row.desc = q.value(2).toString();
            row.selected = q.value(3).toString() == QLatin1String("Y");
            row.note = q.value(4).toString();
            row.lockNote = q.value(5).toString() == QLatin1String("LockNote");
            row.subCode = q.value(6).toString();
            row.subName = q.value(7).toString();
            row.parent = q.value(8).toString();
            row.stored = true;
            set.rows.push_back(row);
        }
    }
}

void EntryRecord::writeDetails()
{
    const QString key = text(m_def.key);
    for (DetailSet &set : m_details) {
        const DetailSpec &s = set.spec;
        // Rows removed during editing are deleted before the remaining rows are written.
        for (const QString &removed : std::as_const(set.removed))
            m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(s.table, kRowNumberColumn), {removed});
        set.removed.clear();
        // The name a listed row was stored with stays: a later change of the
        // list, or its code leaving the list, does not change a stored record.
        const bool keepStoredName = s.listed && !s.nameColumn.isEmpty();
        QStringList columns{kMasterColumn, s.codeColumn, s.typeColumn, QStringLiteral("SELECT_FLAG")};
        for (const QString &c : {s.noteColumn, s.nameColumn, s.subCodeColumn, s.subNameColumn, s.parentColumn})
            if (!c.isEmpty())
                columns << c;
        QStringList storedColumns = columns;
        if (keepStoredName)
            storedColumns.removeOne(s.nameColumn);
        for (DetailRow &r : set.rows) {
            // A selected row stores "Y"; an unselected row stores null.
            QVariantList values{key, r.code, set.type, r.selected ? QVariant(QStringLiteral("Y")) : QVariant()};
            if (!s.noteColumn.isEmpty())
                values << db::textOrNull(r.note);
            if (!s.nameColumn.isEmpty() && !(r.stored && keepStoredName))
                values << db::textOrNull(r.desc);
            if (!s.subCodeColumn.isEmpty())
                values << db::textOrNull(r.subCode);
            if (!s.subNameColumn.isEmpty())
                values << db::textOrNull(r.subName);
            if (!s.parentColumn.isEmpty())
                values << db::textOrNull(r.parent);
            if (r.stored) {
                // The row number is bound last, for the WHERE on TRAN_NO.
                values << r.tranNo;
                m_db.exec(db::updateSql(s.table, storedColumns, kRowNumberColumn), values);
                continue;
            }
            // The final number is taken here, in the save's transaction.
            r.tranNo = newDetailNumber();
            values << r.tranNo;
            m_db.exec(db::insertSql(s.table, QStringList(columns) << kRowNumberColumn), values);
        }
    }
}

// ---------------------------------------------------------------- choice boxes

void EntryRecord::readBoxes()
{
    for (size_t b = 0; b < m_def.choices.size(); ++b) {
        const ChoiceSpec &c = m_def.choices[b];
        // A code found in the list shows the item at the same position. An unknown or empty code
        // shows the fallback item, or empty text if the fallback is out of range. For example,
        // with codes {"1","2"} a stored "2" shows items[1].
        const qsizetype i = c.codes.indexOf(text(c.column));
        // Nothing shown while no record is.
        m_boxes[b] = !editing() && !loaded() ? QString() : c.items.value(i >= 0 ? i : c.fallback);
    }
}

int EntryRecord::boxItem(int box) const
{
    const ChoiceSpec &c = choice(box);
    const QString t = m_boxes.at(size_t(box));
    // The item text is matched exactly first. Failing that, a single digit n from 1 to the item
    // count picks item n-1, so "2" gives 1. Any other text gives -1.
    const qsizetype i = c.items.indexOf(t);
    if (i >= 0)
        return int(i);
    const int digit = t.size() == 1 ? t[0].digitValue() : -1;
    return digit >= 1 && digit <= c.items.size() ? digit - 1 : -1;
}

void EntryRecord::setBoxText(int box, const QString &text)
{
    m_boxes.at(size_t(box)) = text;
    if (editing())
        applyChoice(box);
}

bool EntryRecord::boxValid(int box) const
{
    const QString &t = m_boxes.at(size_t(box));
    // An optional box left empty is valid. Otherwise the text must be an item's exact text: a
    // typed digit passes only once leaveBox has replaced it.
    if (choice(box).optional && t.trimmed().isEmpty())
        return true;
    return boxItem(box) >= 0 && choice(box).items.contains(t);
}

bool EntryRecord::leaveBox(int box)
{
    const ChoiceSpec &c = choice(box);
    const QString t = m_boxes.at(size_t(box)).trimmed();
    // Leaving the box turns a typed digit into its item text, so "3" in a box of four items
    // becomes items[2].
    if (c.optional && t.isEmpty())
        m_boxes[size_t(box)].clear();
    const int digit = t.size() == 1 ? t[0].digitValue() : -1;
    if (digit >= 1 && digit <= c.items.size())
        m_boxes[size_t(box)] = c.items[digit - 1];
    // Outside editing, leaving a box is always accepted.
    if (!editing())
        return true;
    applyChoice(box);
    if (boxValid(box))
        return true;
    say(c.title, c.message);
    return false;
}

void EntryRecord::applyChoice(int box)
{
    const ChoiceSpec &c = choice(box);
    const int item = boxItem(box);
    // Unknown text changes nothing, except an empty optional box, which nulls its column and
    // reports item -1.
    if (item < 0) {
        if (c.optional && m_boxes.at(size_t(box)).trimmed().isEmpty()) {
            put(c.column, QVariant());
            choiceMade(box, -1);
        }
        return;
    }
    // The item's clear list, if it has one, is cleared. The box's own code is not put here;
    // storeChoice does that.
    if (size_t(item) < c.clears.size())
        for (const QString &column : c.clears[size_t(item)])
            clearColumn(column);
    choiceMade(box, item);
}

void EntryRecord::clearColumn(const QString &column)
{
    put(column, QVariant());
    // Any box bound to the cleared column is emptied as well, so the box text matches the null
    // value.
    for (size_t b = 0; b < m_def.choices.size(); ++b)
        if (m_def.choices[b].column == column)
            m_boxes[b].clear();
}

bool EntryRecord::storeChoice(int box)
{
    if (!boxValid(box))
        return false;
    const int item = boxItem(box);
    // An empty optional box stores null. A refused box stores nothing and returns false.
    put(choice(box).column, item < 0 ? QVariant() : QVariant(choice(box).codes.at(item)));
    return true;
}

// ---------------------------------------------------------------- code names

QStringList EntryRecord::codeColumns() const
{
    // Columns with a name lookup come first, then the other code columns, each listed only once.
    QStringList columns;
    for (const CodeNameSpec &spec : m_def.codeNames)
        columns << spec.codeColumn;
    for (const QString &column : m_def.codeColumns)
        if (!columns.contains(column))
            columns << column;
    return columns;
}

void EntryRecord::codeChanged(const QString &column)
{
    const QString code = text(column);
    for (const CodeNameSpec &spec : m_def.codeNames) {
        if (spec.codeColumn != column)
            continue;
        std::optional<QSqlQuery> row;
        if (!code.isEmpty()) {
            QStringList fields;
            for (const auto &name : spec.names)
                fields << name.first;
            // Fields and tables are the definitions' own; the code is bound.
            row = spec.listType.isEmpty()
                      ? m_db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE CODE = ? ORDER BY rowid LIMIT 1")
                                      .arg(fields.join(QStringLiteral(", ")), spec.codeTable),
                                  {code})
                      : m_db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE ID_TYPE = ? AND ID_CODE = ? ORDER BY rowid LIMIT 1")
                                      .arg(fields.join(QStringLiteral(", ")), spec.codeTable),
                                  {spec.listType, code});
            if (!row->next())
                row.reset();
        }
        for (size_t i = 0; i < spec.names.size(); ++i)
            put(spec.names[i].second, row ? row->value(int(i)) : QVariant());
    }
    // codeFilled runs once, after every lookup for the column is done.
    codeFilled(column);
}

} // namespace tavek
