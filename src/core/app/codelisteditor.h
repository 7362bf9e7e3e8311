#pragma once
// Maintenance of one code list (rows of one list type of id_setup or id_pap):
// add, edit, delete; one shown text column and any further text columns. New
// rows get a code from the unit's code counter unless the user types one.

#include "core/app/lookups.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tavek::db {
class Database;
}

namespace tavek {

class Tdm;

struct CodeListRequest {
    CodeTable table = CodeTable::Setup;
    QString listType;                         // ID_TYPE of the rows shown and of new rows
    CodeOrder order = CodeOrder::Desc;
    QString column = QStringLiteral("ID_DESC"); // the one column shown and edited
    QString parentCode;                       // ID_PARENT of new rows
    QString title;                            // follows "กำหนดข้อมูล" in the caption
    QString columnCaption;
    // Further text columns edited with the row. "ID_CODE" here lets the user
    // type the code (a new one is generated only when left empty); "ID_PARENT"
    // here takes the place of parentCode.
    QStringList fields;
    QString lock; // only rows of this ID_LOCK (id_setup), which new rows get
};

class CodeListEditor {
public:
    enum class State { Browse, Insert, Edit };
    enum class SaveOutcome { Saved, EmptyText, CodeInUse };
    enum class DeleteCheck { Allowed, Locked, NoRow };

    struct Row {
        qint64 rowid = 0;
        QString code;
        QString text;
        bool locked = false; // ID_LOCK "Y"
        QStringList values;  // of the request's fields, in their order
    };

    static inline const QString kSaveTitle = QStringLiteral("เก็บข้อมูล");
    static inline const QString kEmptyText = QStringLiteral("กรุณาระบุรายการ  โปรดตรวจสอบ");
    static inline const QString kLockedText = QStringLiteral("ไม่สามารถลบได้.");

    // newCode hands out the code of a new row (the unit's code counter). Throws
    // Error when the column or a field is not a text column of the table.
    CodeListEditor(db::Database &db, std::function<QString()> newCode, CodeListRequest request);
    // A list of the data folder's main database; new codes from the unit's code counter.
    CodeListEditor(Tdm &dm, CodeListRequest request);

    const CodeListRequest &request() const { return m_request; }
    QString caption() const { return QStringLiteral("กำหนดข้อมูล") + m_request.title; }
    int maxLength() const { return maxLengthOf(m_request.column); }
    // Width of a text column of the table; 0 for memo columns.
    int maxLengthOf(const QString &column) const;

    const std::vector<Row> &rows() const { return m_rows; }
    int current() const { return m_current; }
    void setCurrent(int row);
    State state() const { return m_state; }

    // The text being edited (the current row's text while browsing).
    QString text() const;
    void setText(const QString &text);
    // A field being edited (the current row's while browsing).
    QString value(const QString &field) const;
    void setValue(const QString &field, const QString &text);

    void add();
    bool edit(); // false when there is no current row
    // Writes the pending row in one transaction, re-reads the list and positions
    // on it. A typed code that another row of the list already has is refused.
    // Database errors reach the caller with nothing written.
    SaveOutcome save();
    void cancel();

    DeleteCheck deleteCheck() const;
    QString deleteQuestion() const; // "ยืนยันการลบข้อมูล " + the row's text
    void remove();                   // deletes the current row (after deleteCheck)

    // Re-reads the list.
    void reload();

    // Texts offered while the row's text is typed; a text of one's own stays
    // possible. The cytology-unit list offers the facilities that read smears,
    // those of the unit's own facility list first.
    QStringList offeredTexts() const;

private:
    QString tableName() const;
    bool codeTyped() const { return m_request.fields.contains(QStringLiteral("ID_CODE")); }
    bool codeUsedElsewhere(const QString &code, qint64 rowid) const;

    db::Database &m_db;
    std::function<QString()> m_newCode;
    CodeListRequest m_request;
    std::vector<Row> m_rows;
    int m_current = -1;
    State m_state = State::Browse;
    QString m_pending;
    QStringList m_pendingValues;
};

} // namespace tavek
