#pragma once
// One woman's history and her referral and follow-up records (Tfractivity),
// the read-only history (Tfrhistory), the photographs of a VIA row
// (TfrshowImage) and the search of referral and follow-up records (TFrinqfu).

#include "core/followup/activityhistory.h"
#include "core/followup/receivinglist.h"
#include "ui/entry/windowlinks.h"

#include <QDialog>

#include <map>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

class ThaiDateEdit;

// Fills a list with history rows: date, kind, the lines stacked, the photograph
// hint; rows coloured by kind.
void fillHistoryTable(QTableWidget *table, const std::vector<HistoryRow> &rows);

// Sets the links through which lower windows open the history windows and a
// new referral.
void linkFollowupWindows();

class Tfractivity final : public QDialog {
    Q_OBJECT
public:
    enum Button { Add, Edit, Delete, Search, Print, Back, NameSearch };

    explicit Tfractivity(Tdm &dm, QWidget *parent = nullptr);

    // The woman of a number: her first Pap visit, else her other records.
    void load_name(const QString &idNo);
    // The woman as the registers and records know her (the receiving windows).
    void load_common_name(const QString &idNo);
    // A woman given field by field (the VIA window); a record without a number
    // shows only itself.
    void loadWoman(const ActivityWoman &woman, const QString &ownTrNo = {});
    // A woman's history from another window: normal size, only looking and
    // printing; the Pap-number and name boxes stay unless hidden too (the
    // receiving windows).
    void setLookOnly(bool hideFindBoxes = true);

    // "add": a referral for her through the entry window.
    void add();
    void edit();
    void remove();
    void print();
    void showPhotographs(int row);

    const std::optional<ActivityWoman> &woman() const { return m_woman; }
    const std::vector<HistoryRow> &rows() const { return m_rows; }
    QTableWidget *grid() const { return m_grid; }
    QPushButton *button(Button b) const { return m_buttons.at(b); }
    QLineEdit *papNo() const { return m_papNo; }
    QLineEdit *nameBox() const { return m_name; }

private:
    void query_his();
    bool requireWoman();
    const HistoryRow *currentRow() const;
    void papNoLeft();
    void nameSearch();

    Tdm &m_dm;
    std::optional<ActivityWoman> m_woman;
    QString m_ownTrNo;
    std::vector<HistoryRow> m_rows;
    QLabel *m_nameLabel, *m_idLabel, *m_birthLabel, *m_ageLabel;
    QLineEdit *m_papNo, *m_name;
    QTableWidget *m_grid;
    std::map<Button, QPushButton *> m_buttons;
};

// "ประวัติการตรวจ": read-only, optionally one kind, with its own wording.
class Tfrhistory final : public QDialog {
    Q_OBJECT
public:
    Tfrhistory(Tdm &dm, const QString &idNo, const QString &kind = {}, QWidget *parent = nullptr);
    bool hasRows() const { return !m_rows.empty(); }
    QTableWidget *grid() const { return m_grid; }

private:
    std::vector<HistoryRow> m_rows;
    QTableWidget *m_grid;
};

// "แสดงรูปถ่าย": the four photographs of a screening; empty names are skipped.
class TfrshowImage final : public QDialog {
    Q_OBJECT
public:
    TfrshowImage(const QStringList &paths, QWidget *parent = nullptr);
    int shown() const { return m_shown; }

private:
    int m_shown = 0;
};

// "ค้นหารายการส่งต่อ-ติดตามผู้ป่วย".
class TFrinqfu final : public QDialog {
    Q_OBJECT
public:
    explicit TFrinqfu(Tdm &dm, QWidget *parent = nullptr);
    void search();
    QString chosenTrNo() const;
    QCheckBox *allDates() const { return m_allDates; }
    QTableWidget *grid() const { return m_grid; }

private:
    Tdm &m_dm;
    QLineEdit *m_unit, *m_first, *m_last;
    ThaiDateEdit *m_from, *m_to;
    QCheckBox *m_allDates;
    QTableWidget *m_grid;
    QLabel *m_footer;
    std::vector<QVariantMap> m_found;
};

} // namespace tavek::ui
