#pragma once
// The entry of one referral or follow-up record with its treatment lines: the
// sending side (Tfrfollow: "R" refer, "F" follow up); the receiving side
// (Tfrfollow2, ffollow2.h: "G", "T", "H", "N") is the same shell. The caller
// owns the record, already added or put in edit; result 1 when saved, anything
// else when discarded.

#include "core/followup/followrecord.h"
#include "ui/entry/entrywindow.h"

#include <functional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

class IdNoEdit;
class RecordBinder;

class Tfrfollow : public EntryWindow {
    Q_OBJECT
public:
    enum Button { Save, Cancel, Back, AddLine, DeleteLine, CancelTreatment, Import, History };

    Tfrfollow(Tdm &dm, FollowRecord &record, QWidget *parent = nullptr);
    ~Tfrfollow() override;

    FollowRecord &record() { return m_record; }
    QTableWidget *grid(FollowRecord::LineKind kind) const { return kind == FollowRecord::Treatment ? m_treatment : m_other; }
    QComboBox *followType() const { return m_type; }
    IdNoEdit *idNo() const { return m_idNo; }
    QComboBox *unit() const { return m_unit; }
    QWidget *field(const QString &column) const { return fieldWidget(column); }
    QComboBox *place() const { return m_place; }
    QTabWidget *tabs() const { return m_tabs; }
    // The receiving side's "รับผู้ป่วยจากการ Import" and "ประวัติการตรวจ".
    void setImportPick(std::function<QString()> pick) { m_importPick = std::move(pick); }
    void setHistory(std::function<void(const QString &idNo)> history) { m_history = std::move(history); }

protected:
    void showRest() override;
    void columnChanged(const QString &column) override;
    void save() override;
    void cancel() override;

private:
    QWidget *buildWoman();
    QWidget *buildReferral();
    QWidget *buildTreatment();
    QComboBox *codeBox(const QString &column, int list, const QString &stored = QStringLiteral("ID_CODE"),
                       const QString &shown = QStringLiteral("ID_DESC"));
    void fillGrid(FollowRecord::LineKind kind);
    void identityLeft();
    void nameLeft(bool first);
    // The field to fill after a woman was picked by name.
    void focusAfterWoman();

    Tdm &m_dm;
    FollowRecord &m_record;
    IdNoEdit *m_idNo = nullptr;
    QComboBox *m_type = nullptr;
    QComboBox *m_unit = nullptr;
    QLineEdit *m_birthDay = nullptr;
    QComboBox *m_place = nullptr;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_referralPage = nullptr;
    QWidget *m_treatmentPage = nullptr;
    std::vector<QWidget *> m_followDate; // the follow-up date and its label
    QTableWidget *m_treatment = nullptr;
    QTableWidget *m_other = nullptr;
    std::function<QString()> m_importPick;
    std::function<void(const QString &)> m_history;
    bool m_filling = false;
};

} // namespace tavek::ui
