#pragma once
// The facility-list window: search the country-wide list by province, district
// or name on the left, tick and copy across; the unit's own list on the right.

#include "core/setup/facilitylist.h"

#include "ui/shared/functionkeys.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

class Tfrhoslocal final : public QDialog {
    Q_OBJECT
public:
    enum Button { TickAll, UntickAll, CopySelected, DeleteRow, DeleteAll, Close, ButtonCount };

    Tfrhoslocal(Tdm &tdm, QWidget *parent = nullptr);

    FacilityList &list() { return m_list; }
    QPushButton *button(Button b) const { return m_buttons[b]; }
    QComboBox *provinceList() const { return m_province; }
    QComboBox *districtList() const { return m_district; }
    QComboBox *pickList() const { return m_pick; }
    QLineEdit *nameBox() const { return m_nameText; }
    QComboBox *nameList() const { return m_nameList; }
    QTableWidget *candidateGrid() const { return m_candidates; }
    QTableWidget *localGrid() const { return m_local; }

    // Runs the name search of the text box (as when it is left).
    void searchName();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void provinceChosen();
    void districtChosen();
    void showOne(const QString &code);
    void showCandidates();
    void showLocal();
    void onDeleteRow();
    void onDeleteAll();

    FacilityList m_list;
    QComboBox *m_province;
    QComboBox *m_district;
    QComboBox *m_pick;
    QLineEdit *m_nameText;
    QComboBox *m_nameList;
    QTableWidget *m_candidates;
    QTableWidget *m_local;
    QPushButton *m_buttons[ButtonCount] = {};
    FunctionKeys m_keys;
    QString m_searched; // the text of the last name search
};

// Opens the facility-list window; the shared facility lists follow every change.
void ShowFacilityList(Tdm &tdm, QWidget *parent = nullptr);

} // namespace tavek::ui
