#pragma once
// The editor of one staff or text list: the shared code-list editor with the
// list's fields, the checks of a save in their order, the in-use test of a
// delete, and the shared look-up lists re-read after every write.

#include "core/app/codelisteditor.h"
#include "core/setup/setuplists.h"

#include <QString>

#include <optional>

namespace tavek {

class Tdm;

class StaffListEditor {
public:
    struct Refusal {
        QString title;
        QString text;
        bool operator==(const Refusal &) const = default;
    };

    static inline const QString kSaveTitle = QStringLiteral("เก็บข้อมูล");
    static inline const QString kDeleteTitle = QStringLiteral("ลบข้อมูล");
    static inline const QString kNameMissing = QStringLiteral("กรุณาระบุชื่อ  โปรดตรวจสอบ");
    static inline const QString kPositionMissing = QStringLiteral("กรุณาระบุตำแหน่ง  โปรดตรวจสอบ");
    static inline const QString kIdNoMissing = QStringLiteral("โปรดระบุเลขประจำตัวประชาชน");
    static inline const QString kCodeInUse = QStringLiteral("รหัสนี้มีอยู่ในรายการแล้ว  โปรดตรวจสอบ");

    // Field names of the editor's boxes.
    static inline const QString kCode = QStringLiteral("ID_CODE");
    static inline const QString kPosition = QStringLiteral("ID_PARENT");
    static inline const QString kIdNo = QStringLiteral("ID_NO");
    static inline const QString kTemplate = QStringLiteral("TEMPLATE");

    StaffListEditor(Tdm &tdm, StaffList list);

    const StaffListConfig &config() const { return m_config; }
    bool hasField(const QString &field) const { return m_list.request().fields.contains(field); }

    // Rows, state, current row and the pending values. Saves and deletes go
    // through this class, which checks them first.
    CodeListEditor &list() { return m_list; }
    const CodeListEditor &list() const { return m_list; }

    // The name of a row's position (its ID_PARENT in the positions list).
    QString positionName(int row) const;

    // Checks the pending row in order (name, position, identity number, typed
    // code) and writes it when all pass; the first failure is returned and the
    // row stays being edited.
    std::optional<Refusal> save();

    // The current row's code is used by a record: it cannot be deleted.
    std::optional<Refusal> deleteRefusal() const;
    QString deleteQuestion() const;
    void remove();

private:
    void listsChanged();

    Tdm &m_tdm;
    const StaffListConfig &m_config;
    CodeListEditor m_list;
};

} // namespace tavek
