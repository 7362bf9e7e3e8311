#pragma once
// The cycle every entry window shares: one record of a main table with its
// pending detail rows, held in memory while it is added or edited and written by
// the save in one transaction; checks in a fixed order that stop at the first
// refusal; coded choice boxes and code-name fills described as tables; dialogs,
// printing and the clock through services that tests replace.
//
// A window's rules derive from EntryRecord and fill its hooks: the record's
// numbers, defaults, rights, checks and extra writes.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <utility>
#include <vector>

namespace tavek::db {
class Database;
}

namespace tavek {

enum class EditState { Browse, Insert, Edit };

// The question before typed work is given up by closing its window; staying is
// the first answer and the safe one.
inline const QString kLeaveQuestion = QStringLiteral("ข้อมูลที่กำลังบันทึกยังไม่ได้เก็บ ต้องการออกโดยไม่เก็บข้อมูลหรือไม่");
inline const QString kLeaveStay = QStringLiteral("กลับไปบันทึกต่อ");
inline const QString kLeaveGo = QStringLiteral("ออกโดยไม่เก็บข้อมูล");

// The question before an edited record is printed again after its save; not
// printing is the safe answer.
inline const QString kPrintAgainTitle = QStringLiteral("พิมพ์");
inline const QString kPrintAgainQuestion = QStringLiteral("บันทึกการแก้ไขเรียบร้อยแล้ว  ต้องการพิมพ์อีกครั้งหรือไม่");
inline const QString kPrintAgainYes = QStringLiteral("พิมพ์");
inline const QString kPrintAgainNo = QStringLiteral("ไม่พิมพ์");

// Colours of the one-button messages.
enum class Colour { Plain, Red, Blue, Maroon };

// What the rules of a window need from the person at the screen.
class EntryServices {
public:
    virtual ~EntryServices() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    virtual void message(const QString &title, const QString &text, Colour colour) = 0;
    // A two-button question; true for the first button. The second is the safe
    // answer, given by Enter and Escape.
    virtual bool ask(const QString &title, const QString &text, const QString &first, const QString &second) = 0;
    // The same for a question whose first answer is the safe one (staying with typed work).
    virtual bool askSafeFirst(const QString &title, const QString &text, const QString &first, const QString &second)
    {
        return ask(title, text, first, second);
    }
    // The earlier records of a number: 1 to show the chosen one (its number in
    // chosenTrNo), 2 when the new record is not a duplicate.
    virtual int duplicates(const QString &idNo, QString *chosenTrNo) = 0;
    // The screening history of a woman, when that window is available.
    virtual void showHistory(const QString &idNo) { Q_UNUSED(idNo); }
    // A line typed by the user (a number another unit gave); nothing when the
    // user gives up, or where no one can type.
    virtual std::optional<QString> typeText(const QString &title, const QString &label)
    {
        Q_UNUSED(title);
        Q_UNUSED(label);
        return std::nullopt;
    }
    // The printed form of a saved record, when the form is available.
    virtual void printRequestForm(const QString &trNo) { Q_UNUSED(trNo); }
    // The follow-up and referral entry for a woman, when that window is available.
    virtual void referral(const QString &idNo) { Q_UNUSED(idNo); }
};

// A refusal or a warning of a check.
struct CheckMessage {
    int row = 0; // the check's place in the order
    QString title;
    QString text;
    Colour colour = Colour::Red;
    QString field; // the column (or detail set) to correct, when one is
};

struct SaveOutcome {
    bool saved = false;
    std::optional<CheckMessage> refusal; // the first failed check; nothing written
    std::vector<CheckMessage> warnings;  // shown, the save went on
};

// Where a detail set lives and where its codes come from. A new record gets one
// unticked row per code of the list.
struct DetailSpec {
    enum class Order { Code, Stored };
    QString type;                                    // the set's list type: its type column's value and the list's ID_TYPE
    QString table = QStringLiteral("pap_tr");
    QString codeColumn = QStringLiteral("TR_CODE");
    QString typeColumn = QStringLiteral("TR_TYPE");
    QString noteColumn = QStringLiteral("TR_NOTE");  // a typed note, or empty
    QString nameColumn;                              // a copy of the code's description, or empty
    QString subCodeColumn;                           // a second code kept as read, or empty
    QString subNameColumn;                           // the second code's description, or empty
    QString parentColumn;                            // the code's group, or empty
    QString codeTable = QStringLiteral("id_pap");    // id_pap or id_setup
    QString listType;                                // the list's ID_TYPE when it is not the set's type
    Order order = Order::Code;
    // A new record gets one unticked row per code of the list; otherwise its rows
    // come from the rules or the user, and their names are the stored ones.
    bool listed = true;
};

// One detail row: a code of a list, ticked or not, with a note. A row not yet
// stored has no number: it takes one inside the save.
struct DetailRow {
    QString tranNo;
    QString code;
    QString desc;
    bool selected = false;
    QString note;
    bool lockNote = false; // a ticked row needs a note
    bool stored = false;   // already in the database
    QString subCode;
    QString subName;
    QString parent;
};

struct DetailSet {
    DetailSpec spec;
    QString type; // spec.type
    std::vector<DetailRow> rows;
    QStringList removed; // numbers of stored rows taken out; deleted by the save
};

// A coded choice box: a text typed or chosen that stands for the code of a
// column. A bare digit stands for its item.
struct ChoiceSpec {
    QString column;                   // where the item's code is stored
    QStringList items;                // the texts offered
    QStringList codes;                // the code of each item
    int fallback = 0;                 // the item shown for a code not among them
    QString title, message;           // said when the text left is not an item
    std::vector<QStringList> clears;  // per item: the columns it empties when chosen
    // Columns read-only while the box shows one of the items (-1: a text that is
    // not an item, or an empty optional box).
    std::vector<std::pair<QStringList, QList<int>>> readOnlyWhen;
    // An empty text stands for no code: left without a message, stored as an
    // empty column.
    bool optional = false;
};

// A code column whose names follow it: on a change each name column takes its
// field of the code's row in the code table (emptied for no code).
struct CodeNameSpec {
    QString codeColumn;
    QString codeTable; // id_setup or id_pap; or id_hospital (by CODE, no list type)
    QString listType;
    std::vector<std::pair<QString, QString>> names; // code table field → record column
};

// The names of a facility code: "title name" and its area.
CodeNameSpec hospitalNames(const QString &codeColumn, const QString &nameColumn, const QString &areaColumn = {});

struct EntryDefinition {
    QString table;
    QString key;
    std::vector<DetailSpec> details;
    std::vector<ChoiceSpec> choices;
    std::vector<CodeNameSpec> codeNames;
    // Code columns whose change the rules answer beyond those of codeNames (a
    // performer's citizen number, a facility's area): the window hands every
    // change of a code column to codeChanged.
    QStringList codeColumns;
};

class EntryRecord {
public:
    EntryRecord(db::Database &db, EntryServices &services, EntryDefinition definition);
    virtual ~EntryRecord() = default;
    EntryRecord(const EntryRecord &) = delete;
    EntryRecord &operator=(const EntryRecord &) = delete;

    // --- the cycle
    void add();           // F1: a new record with a provisional number; reads only
    bool edit();          // F2: false with the refusal shown
    bool remove();        // F3: true when deleted
    SaveOutcome save();   // F4
    void cancel();        // F5
    // Leaving the window: a record being added or edited is given up only when
    // the user agrees (then cancelled); true when the window may close.
    bool mayClose(const QString &windowTitle);
    bool load(const QString &key);

    const QString &table() const { return m_def.table; }
    EditState state() const { return m_state; }
    bool editing() const { return m_state != EditState::Browse; }
    bool loaded() const { return !text(m_def.key).isEmpty(); }
    // Started by another window: a mode the rules read; cleared by a save.
    void setEmbedded(bool embedded) { m_embedded = embedded; }
    bool embedded() const { return m_embedded; }

    // --- values
    QVariant value(const QString &column) const { return m_values.value(column); }
    QString text(const QString &column) const { return m_values.value(column).toString(); }
    QDate date(const QString &column) const;
    // Changes a column of the pending record; ignored while browsing.
    void set(const QString &column, const QVariant &value);
    void setDate(const QString &column, const QDate &date);
    // Columns a choice or the rules make read-only while editing.
    bool isReadOnly(const QString &column) const;
    // A field whose text was refused (a date that is no date) keeps the record
    // out of a save, with its message, until it is corrected or cleared.
    void refuseField(const QString &column, const QString &title, const QString &message);
    // The field the last refused save sends the user to (empty when none).
    const QString &fieldToCorrect() const { return m_fieldToCorrect; }
    void acceptField(const QString &column);
    bool isRefused(const QString &column) const;
    // A date typed into a column (null when emptied): taken, or refused with the
    // rules' message (said) and kept out of the record like a text that is no date.
    bool typeDate(const QString &column, const QDate &date);

    // --- detail sets
    const std::vector<DetailSet> &details() const { return m_details; }
    DetailSet *detailSet(const QString &type);
    void tick(const QString &type, int row, bool selected);
    void setNote(const QString &type, int row, const QString &note);
    // Rows of a set while the record is edited: appended rows take their number
    // in the save; a stored row taken out is deleted by the save.
    void appendRow(const QString &type, DetailRow row);
    void removeRow(const QString &type, int row);

    // --- choice boxes
    const ChoiceSpec &choice(int box) const { return m_def.choices.at(size_t(box)); }
    QString boxText(int box) const { return m_boxes.at(size_t(box)); }
    // Typing or choosing.
    void setBoxText(int box, const QString &text);
    // Leaving the box: a bare digit becomes its item; a text that is no item is
    // said (the box's message) and stays; false then.
    bool leaveBox(int box);
    bool boxValid(int box) const;
    // The item the box shows, a bare digit counting as its item; -1 for none.
    int boxItem(int box) const;

    // --- code columns: fills the names that follow a changed code.
    void codeChanged(const QString &column);
    // The columns codeChanged answers: those whose names follow them and the
    // definition's other code columns.
    QStringList codeColumns() const;
    bool isCode(const QString &column) const { return codeColumns().contains(column); }

    // The texts of the window's status row.
    virtual QStringList statusTexts() const { return {}; }

    // A time stamp of the record as shown in the status bar ("dd mmm eeee hh:mm").
    QString timeText(const QString &column) const;

    // Which buttons of the cycle work now; `browsing` for the window's other
    // actions (find, print, history, back), `editing` for those of a record
    // being typed (pickers, copies).
    struct Buttons {
        bool add, edit, remove, save, cancel, browsing, editing;
    };
    Buttons buttons() const;

protected:
    db::Database &db() { return m_db; }
    EntryServices &services() { return m_services; }
    const EntryDefinition &definition() const { return m_def; }
    QVariantMap &values() { return m_values; }
    void setState(EditState state) { m_state = state; }
    // Sets regardless of the state (the rules' own assignments).
    void put(const QString &column, const QVariant &value) { m_values.insert(column, value); }
    // A value taken from elsewhere (a register, an earlier record) for the
    // record's woman. While a stored record is edited, an empty value (what the
    // source cannot give) leaves the column as the record holds it.
    void putDerived(const QString &column, const QVariant &value);
    QString now() const;
    QDate today() const { return m_services.now().date(); }
    void say(const QString &title, const QString &text, Colour colour = Colour::Red) { m_services.message(title, text, colour); }
    // A warning of a check: shown at once, kept in the outcome; the save goes on.
    void warn(int row, const QString &title, const QString &text);
    // Stores the code of a valid box in its column; false when the text is no item.
    bool storeChoice(int box);
    // Reads the boxes from their columns.
    void readBoxes();
    // Empties the record and its detail sets.
    void clearRecord();
    // Applies what a box's current item does: its clears, then choiceMade
    // (item -1 for an emptied optional box).
    void applyChoice(int box);
    // Empties a column and any box that shows it.
    void clearColumn(const QString &column);
    // Writes columns of the loaded record (not being edited) at once, as a save
    // would: in one transaction, the exchange markers cleared and LAST_UPDATE
    // stamped, so the change travels in the next export.
    void writeAtOnce(const QVariantMap &changes);
    // The performer of a code of the staff list (PER_CODE): name, position,
    // position text and citizen number into idNoColumn; emptied for no code.
    // False when the performer has no citizen number.
    bool fillPerformer(const QString &idNoColumn);

    // --- hooks
    // The record's number: provisional (nothing advanced) or final (in the save).
    virtual QString newKey(bool final) = 0;
    // The number of a detail row, taken inside the save.
    virtual QString newDetailNumber() = 0;
    // Values of a new record (the record is empty and being added).
    virtual void setDefaults() {}
    // After a new record's rows and boxes are in place.
    virtual void started() {}
    // May the loaded record be edited / deleted; each shows its own refusal.
    virtual bool mayEdit() { return true; }
    virtual void editStarted() {}
    virtual bool mayDelete() { return true; }
    // Asked before a delete; true to go on.
    virtual bool confirmDelete() { return true; }
    // Rows of other tables that go with a deleted record (in its transaction).
    virtual void deleteRelated(const QString &key) { Q_UNUSED(key); }
    // After a delete is committed, the record's values still in hand: what goes
    // with it outside the database.
    virtual void deleted() {}
    // The checks in their order: the first refusal, nothing when all pass.
    virtual std::optional<CheckMessage> check() = 0;
    // In the save's transaction: before the final number, and after the detail
    // rows before the record's row.
    virtual void beforeWrite() {}
    virtual void writeRelated(bool insert) { Q_UNUSED(insert); }
    // After a save, back in browse.
    virtual void saved() {}
    // Called from saved(): the record's printed form, at once after a new record
    // is saved; after an edit the user is asked first (it was printed when added).
    void printAfterSave(const QString &number);
    // After a save failed (its transaction undone, the record restored).
    virtual void saveFailed() {}
    // After a record was read, and after the record was emptied.
    virtual void loadedRecord() {}
    virtual void cleared() {}
    // A choice made an item current (its clears done).
    virtual void choiceMade(int box, int item) { Q_UNUSED(box); Q_UNUSED(item); }
    // A code column changed (the table's names filled first).
    virtual void codeFilled(const QString &column) { Q_UNUSED(column); }
    // Read-only rules beyond the choices.
    virtual bool readOnlyRule(const QString &column) const { Q_UNUSED(column); return false; }
    // A date a column may never hold (a visit after today): its refusal, asked
    // when the date is typed and again by every save, after check().
    virtual std::optional<CheckMessage> dateRefusal(const QString &column, const QDate &date) const
    {
        Q_UNUSED(column);
        Q_UNUSED(date);
        return std::nullopt;
    }

private:
    void clearValues();
    bool readRow(const QString &key);
    void writeRow(bool insert, const QString &oldKey);
    void newDetailRows();
    void loadDetails();
    void writeDetails();
    void stampChange();
    std::optional<CheckMessage> refusedDate() const;

    db::Database &m_db;
    EntryServices &m_services;
    EntryDefinition m_def;
    EditState m_state = EditState::Browse;
    bool m_embedded = false;
    bool m_savedNew = false; // the last save added its record
    QVariantMap m_values;
    std::vector<DetailSet> m_details;
    std::vector<QString> m_boxes;
    std::vector<CheckMessage> *m_warnings = nullptr;
    std::vector<std::pair<QString, CheckMessage>> m_refused;
    QString m_fieldToCorrect;
};

} // namespace tavek
