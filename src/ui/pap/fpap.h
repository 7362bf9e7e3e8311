/*
 * Declares the Pap smear registration window, an EntryWindow that owns the PapVisit it shows and
 * forwards the user's actions to. Members are built in declaration order, so m_services exists
 * before m_visit, and the person and address panels, detail grids and combo boxes are child
 * widgets reached through the accessors.
 */
#pragma once
// The Pap smear registration window: shows a PapVisit and forwards the user's
// actions to it.

#include "ui/entry/entrywindow.h"
#include "ui/entry/windowservices.h"

#include "core/app/lookups.h"
#include "core/pap/papvisit.h"

#include <map>

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;

namespace tavek::ui {

class AddressPanel;
class DetailGrid;
class IdNoEdit;
class PersonPanel;
class RecordBinder;

class Tfrpap final : public EntryWindow {
    Q_OBJECT
public:
    // The values index EntryWindow's button slots through button(). ButtonCount is the count, so
    // it must stay last.
    enum Button {
        Add, Repeat, Edit, Delete, Save, Cancel, Find, Print, History, CytoView, CytoSelf, SetPop, PopLocal, PopProvince,
        ClearName, CopyToLaw, CopyFromLaw, AreaPick, LawAreaPick, Back, ButtonCount
    };

    explicit Tfrpap(Tdm &dm, QWidget *parent = nullptr);
    ~Tfrpap() override;

    PapVisit &visit() { return m_visit; }
    void setEmbedded(bool embedded) { m_visit.setEmbedded(embedded); }
    QPushButton *button(Button b) const { return EntryWindow::button(b); }
    IdNoEdit *idNo() const;
    // Indexes m_boxes without a range check, so b must be below PapVisit::BoxCount.
    QComboBox *box(PapVisit::Box b) const { return m_boxes[b]; }
    QTableWidget *grid(const QString &type) const;
    QTabWidget *pages() const { return m_pages; }
    QLabel *inAreaLabel() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showRest() override;
    void columnChanged(const QString &column) override;
    void added() override;

private:
    QWidget *buildVisit();
    QWidget *buildPages();
    DetailGrid *makeGrid(const QString &type, const QString &noteCaption);
    QPushButton *listButton(const QString &caption, CodeTable table, const QString &type, CodeOrder order, const QString &title,
                            const QString &column);
    void enterReading();

    Tdm &m_dm;
    WindowServices m_services;
    PapVisit m_visit;
    PersonPanel *m_person = nullptr;
    AddressPanel *m_address = nullptr;
    // Keyed by the same type string that makeGrid() and grid() take.
    std::map<QString, DetailGrid *> m_grids;
    // Zero-initialised, so any box not yet built reads as null.
    QComboBox *m_boxes[PapVisit::BoxCount] = {};
    QTabWidget *m_pages = nullptr;
};

} // namespace tavek::ui
