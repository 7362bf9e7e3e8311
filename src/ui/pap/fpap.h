#pragma once
// The Pap smear registration window: shows a PapVisit and forwards the user's
// actions to it.

#include <QDialog>

#include "core/app/lookups.h"
#include "core/pap/papvisit.h"

#include "ui/entry/functionkeys.h"
#include "ui/entry/windowservices.h"

#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace tavek::ui {

class IdNoEdit;
class RecordBinder;
class ThaiDateEdit;

class Tfrpap final : public QDialog {
    Q_OBJECT
public:
    enum Button {
        Add, Repeat, Edit, Delete, Save, Cancel, Find, Print, History, CytoView, CytoSelf, SetPop, PopLocal, PopProvince,
        ClearName, CopyToLaw, CopyFromLaw, AreaPick, LawAreaPick, Back, ButtonCount
    };

    explicit Tfrpap(Tdm &dm, QWidget *parent = nullptr);
    ~Tfrpap() override;

    PapVisit &visit() { return m_visit; }
    void setEmbedded(bool embedded) { m_visit.setEmbedded(embedded); }
    QPushButton *button(Button b) const { return m_buttons.at(b); }
    IdNoEdit *idNo() const { return m_idNo; }
    QLineEdit *field(const QString &column) const;
    QComboBox *box(PapVisit::Box b) const { return m_boxes[b]; }
    QTableWidget *grid(const QString &type) const;
    QTabWidget *pages() const { return m_pages; }
    QLabel *inAreaLabel() const { return m_inArea; }
    QStringList statusTexts() const;
    // Shows the record and the state of every control.
    void showVisit();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildPerson();
    QWidget *buildAddress();
    QWidget *buildVisit();
    QWidget *buildPages();
    QTableWidget *makeGrid(const QString &type, const QString &noteCaption);
    QPushButton *makeButton(Button b, const QString &caption, int key = 0);
    QPushButton *listButton(const QString &caption, CodeTable table, const QString &type, CodeOrder order, const QString &title,
                            const QString &column);
    void act(const std::function<void()> &action);
    void identityLeft();
    void nameLeft(bool first);
    void pickPopulation(bool provincial);
    void pickArea(bool registered);
    void changed(const QString &column);
    void showGrids();

    Tdm &m_dm;
    WindowServices m_services;
    PapVisit m_visit;
    RecordBinder *m_binder;
    FunctionKeys m_keys;
    std::map<Button, QPushButton *> m_buttons;
    std::map<QString, QLineEdit *> m_fields;
    std::map<QString, QTableWidget *> m_grids;
    IdNoEdit *m_idNo = nullptr;
    QComboBox *m_boxes[PapVisit::BoxCount] = {};
    QTabWidget *m_pages = nullptr;
    QLabel *m_inArea = nullptr;
    QLabel *m_target = nullptr;
    QLabel *m_address = nullptr;
    QLabel *m_lawAddress = nullptr;
    QLabel *m_status[3] = {};
    bool m_showing = false;
};

} // namespace tavek::ui
