#pragma once
// The cycle every entry window shares: one record of a main table with its
// pending detail rows, held in memory while it is added or edited and written by
// the save in one transaction; checks in a fixed order that stop at the first
// refusal; dialogs, printing and the clock through services that tests replace.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace tavek::db {
class Database;
}

namespace tavek {

enum class EditState { Browse, Insert, Edit };

// What the rules of a window need from the person at the screen.
class EntryServices {
public:
    virtual ~EntryServices() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    // A one-button message; colour "Red", "Blue", "Maroon" or empty.
    virtual void message(const QString &title, const QString &text, const QString &colour) = 0;
    // A two-button question; true for the first button.
    virtual bool ask(const QString &title, const QString &text, const QString &first, const QString &second) = 0;
    // The earlier records of a number: 1 to show the chosen one (its number in
    // chosenTrNo), 2 when the new record is not a duplicate.
    virtual int duplicates(const QString &idNo, QString *chosenTrNo) = 0;
    // The screening history of a woman, when that window is available.
    virtual void showHistory(const QString &idNo) { Q_UNUSED(idNo); }
    // The request form of a saved record, when the form is available.
    virtual void printRequestForm(const QString &trNo) { Q_UNUSED(trNo); }
};

// A refusal or a warning of a check.
struct CheckMessage {
    int row = 0; // the check's place in the order
    QString title;
    QString text;
    QString colour = QStringLiteral("Red");
};

struct SaveOutcome {
    bool saved = false;
    std::optional<CheckMessage> refusal; // the first failed check; nothing written
    std::vector<CheckMessage> warnings;  // shown, the save went on
};

// One detail row: a code of a list, ticked or not, with a note.
struct DetailRow {
    QString tranNo;
    QString code;
    QString desc;
    bool selected = false;
    QString note;
    bool lockNote = false; // a ticked row needs a note
    bool stored = false;   // already in the database
};

struct DetailSet {
    QString type;
    std::vector<DetailRow> rows;
};

class EntryRecord {
public:
    EntryRecord(db::Database &db, EntryServices &services, QString table, QString keyColumn);
    virtual ~EntryRecord() = default;

    EditState state() const { return m_state; }
    bool editing() const { return m_state != EditState::Browse; }
    bool loaded() const { return !text(m_key).isEmpty(); }

    QVariant value(const QString &column) const { return m_values.value(column); }
    QString text(const QString &column) const { return m_values.value(column).toString(); }
    QDate date(const QString &column) const;
    // Changes a column of the pending record; ignored while browsing.
    void set(const QString &column, const QVariant &value);
    void setDate(const QString &column, const QDate &date);

    const std::vector<DetailSet> &details() const { return m_details; }
    DetailSet *detailSet(const QString &type);
    void tick(const QString &type, int row, bool selected);
    void setNote(const QString &type, int row, const QString &note);

protected:
    db::Database &db() { return m_db; }
    EntryServices &services() { return m_services; }
    void setState(EditState state) { m_state = state; }
    QVariantMap &values() { return m_values; }
    std::vector<DetailSet> &detailSets() { return m_details; }
    // Sets regardless of the state (the rules' own assignments).
    void put(const QString &column, const QVariant &value) { m_values.insert(column, value); }
    QString now() const;

    // An empty record with every column of the table.
    void clearValues();
    // Reads the record of a key; false when there is none.
    bool readRow(const QString &key);
    // Writes the record (insert or update by the key it was read with).
    void writeRow(bool insert, const QString &oldKey = {});

private:
    db::Database &m_db;
    EntryServices &m_services;
    QString m_table;
    QString m_key;
    EditState m_state = EditState::Browse;
    QVariantMap m_values;
    std::vector<DetailSet> m_details;
};

} // namespace tavek
