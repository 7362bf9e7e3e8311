/*
 * Declares the colposcopy entry window, an EntryWindow that owns a ColposcopyVisit and the
 * WindowServices it is built with. Each of the seven build...Page methods makes one tab of
 * m_pages. codeBox, listButton, staffButton, withButton and memo are helpers for the fields on
 * those pages. The public accessors return the window's buttons, fields, boxes and grids by their
 * enum ids. showRest, columnChanged and added override EntryWindow's protected virtuals.
 */
#pragma once
// The colposcopy window (Tfrcolpol): shows a ColposcopyVisit and forwards the
// user's actions to it.

#include "ui/entry/entrywindow.h"
#include "ui/entry/windowservices.h"

#include "core/app/lookups.h"
#include "core/colposcopy/colposcopyvisit.h"
#include "core/setup/setuplists.h"

#include <map>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

class AnswerGrid;
class CytologyGrid;
class DetailGrid;
class FreeRowsGrid;
class IdNoEdit;
class PersonPanel;
class RecordBinder;

class Tfrcolpol final : public EntryWindow {
    Q_OBJECT
public:
    // Ids of all the window's buttons, passed to EntryWindow::button; ButtonCount stays last
    // because it is the number of ids before it.
    enum Button {
        Add, Edit, Delete, Save, Cancel, Find, Print, History, Back, PopLocal, PopProvince, ClearName,
        Show, AddPlanRow, RemovePlanRow, AddFamilyRow, RemoveFamilyRow,
        // "Clear All" of the four cytology pages.
        ClearNegative, ClearSquamous, ClearGlandular, ClearOther,
        // Keeping the code and staff lists the boxes offer.
        ClinicList, IcdList, ProblemList, GravidityList, ContraList, ImpressionList, PathologyList, RecommendationList,
        TreatmentList, RelationshipList, CancerKindList, DoctorList, HospitalList, ImpressionTexts, HistologyTexts,
        // The pages, in the order of Page.
        ReferButton, HistoryButton, RiskButton, ColposcopyButton, ProcedureButton, RemarksButton, CytologyButton,
        ButtonCount
    };
    // Tab order of m_pages; PageCount stays last as the count of pages.
    enum Page { ReferPage, HistoryPage, RiskPage, ColposcopyPage, ProcedurePage, RemarksPage, CytologyPage, PageCount };

    explicit Tfrcolpol(Tdm &dm, QWidget *parent = nullptr);
    ~Tfrcolpol() override;

    ColposcopyVisit &visit() { return m_visit; }
    QPushButton *button(Button b) const { return EntryWindow::button(b); }
    IdNoEdit *idNo() const;
    QWidget *field(const QString &column) const { return fieldWidget(column); }
    // Indexes m_boxes directly with no bounds check, so b must be below ColposcopyVisit::BoxCount;
    // a box not yet built is still null.
    QComboBox *box(ColposcopyVisit::Box b) const { return m_boxes[b]; }
    QTabWidget *pages() const { return m_pages; }
    // at() throws std::out_of_range for a group with no grid in m_cytology.
    CytologyGrid *cytologyGrid(ColposcopyVisit::CytologyGroup group) const { return m_cytology.at(size_t(group)); }
    QTabWidget *cytologyPages() const { return m_cytologyPages; }

protected:
    void showRest() override;
    void columnChanged(const QString &column) override;
    void added() override;

private:
    QWidget *buildHeader();
    QWidget *buildReferPage();
    QWidget *buildHistoryPage();
    QWidget *buildRiskPage();
    QWidget *buildColposcopyPage();
    QWidget *buildProcedurePage();
    QWidget *buildRemarksPage();
    QWidget *buildCytologyPage();
    // By default a box stores the lookup's ID_CODE and shows its ID_DESC.
    QComboBox *codeBox(const QString &column, Lookup list, const QString &stored = QStringLiteral("ID_CODE"),
                       const QString &shown = QStringLiteral("ID_DESC"));
    QWidget *withButton(QWidget *field, QPushButton *button);
    QPushButton *listButton(Button id, CodeTable table, const QString &type, CodeOrder order, const QString &title,
                            const QString &columnCaption);
    QPushButton *staffButton(Button id, StaffList list);
    QPlainTextEdit *memo(const QString &column, int height = 60);

    // Members are built in declaration order, so m_dm and m_services already exist when m_visit is
    // constructed.
    Tdm &m_dm;
    WindowServices m_services;
    ColposcopyVisit m_visit;
    PersonPanel *m_person = nullptr;
    QTabWidget *m_pages = nullptr;
    QTabWidget *m_cytologyPages = nullptr;
    AnswerGrid *m_diseases = nullptr;
    AnswerGrid *m_risks = nullptr;
    DetailGrid *m_treatments = nullptr;
    DetailGrid *m_procedures = nullptr;
    FreeRowsGrid *m_family = nullptr;
    FreeRowsGrid *m_plan = nullptr;
    // Indexed by ColposcopyVisit::CytologyGroup through cytologyGrid.
    std::vector<CytologyGrid *> m_cytology;
    QComboBox *m_impressionTemplate = nullptr;
    QComboBox *m_histologyTemplate = nullptr;
    QLabel *m_score = nullptr;
    // One combo box per ColposcopyVisit::Box, null until built.
    QComboBox *m_boxes[ColposcopyVisit::BoxCount] = {};
};

} // namespace tavek::ui
