/*
 * Declares the VIA screening entry window, built on EntryWindow, which owns one ViaScreening and
 * the widgets that show and edit it. The accessors return the buttons, code boxes, problem grid,
 * cryotherapy and picture groups, marker spin boxes, cervix plate and photo page, so callers can
 * reach each control directly. The protected overrides are the EntryWindow hooks for redrawing,
 * reacting to a changed column, after an add and saving. The private builders assemble the
 * window's pages. m_diagramOf records which record and edit state the diagram was last drawn for.
 */
#pragma once
// The VIA screening window: shows a ViaScreening and forwards the user's
// actions to it.

#include "ui/entry/entrywindow.h"
#include "ui/entry/windowservices.h"

#include "core/app/lookups.h"
#include "core/setup/setuplists.h"
#include "core/via/cervixplate.h"
#include "core/via/viascreening.h"

#include <map>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace tavek {
class Tdm;
}

namespace tavek::ui {

class AddressPanel;
class CervixPlateView;
class ViaPhotos;
class DetailGrid;
class IdNoEdit;
class PersonPanel;
class RecordBinder;

class Tfrvia final : public EntryWindow {
    Q_OBJECT
public:
    // The enumerators become indices through button(), and ButtonCount equals the number of
    // enumerators before it only while it stays last.
    enum Button {
        Add, Repeat, Edit, Delete, Save, Cancel, Find, Print, History, Refer, SetPop, PopLocal, PopProvince, ClearName,
        CopyToLaw, CopyFromLaw, AreaPick, LawAreaPick, Back,
        // Keeping the code and staff lists the boxes offer.
        PatentList, StatusList, ProblemList, SummaryList, DiagnosisList, ClinicList, RiskList, ProviderList, RecorderList,
        // "ดึงค่าผลผิดปกติ": the diagram of an abnormal finding.
        TakeAbnormal,
        // "ประวัติ Pap": her history limited to her smears.
        PapHistory,
        ButtonCount
    };

    explicit Tfrvia(Tdm &dm, QWidget *parent = nullptr);
    ~Tfrvia() override;

    ViaScreening &screening() { return m_screening; }
    QPushButton *button(Button b) const { return EntryWindow::button(b); }
    IdNoEdit *idNo() const;
    QComboBox *box(ViaScreening::Box b) const { return m_boxes[b]; }
    DetailGrid *problems() const { return m_problems; }
    QGroupBox *cryotherapy() const { return m_cryo; }
    // The cervix diagram and the photographs.
    QGroupBox *pictures() const { return m_pictures; }
    // Indexes the second dimension of m_spins, whose bound of 3 matches these three parts.
    enum MarkerPart { Clock, Distance, Size };
    // Neither index is checked, so marker must be below kCervixMarkerCount.
    QSpinBox *markerSpin(CervixMarker marker, MarkerPart part) const { return m_spins[int(marker)][part]; }
    CervixPlateView *plate() const { return m_plate; }
    ViaPhotos *photos() const { return m_photos; }

protected:
    void showRest() override;
    void columnChanged(const QString &column) override;
    void added() override;
    void save() override;

private:
    QWidget *buildScreening();
    QWidget *buildPreviousPap();
    QWidget *buildExamination();
    QWidget *buildSummary();
    QWidget *buildPictures();
    QWidget *buildDiagram();
    void showDiagram();
    CervixDiagram shownDiagram() const;
    QComboBox *codeBox(const QString &column, Lookup list, const QString &stored = QStringLiteral("ID_CODE"),
                       const QString &shown = QStringLiteral("ID_DESC"));
    QPushButton *listButton(Button id, CodeTable table, const QString &type, CodeOrder order, const QString &title,
                            const QString &columnCaption);
    QPushButton *staffButton(Button id, const QString &caption, StaffList list);
    void handOverPap();

    // The window holds a reference to the data module, so that module must outlive the window.
    Tdm &m_dm;
    WindowServices m_services;
    ViaScreening m_screening;
    PersonPanel *m_person = nullptr;
    AddressPanel *m_address = nullptr;
    DetailGrid *m_problems = nullptr;
    QGroupBox *m_cryo = nullptr;
    QGroupBox *m_pictures = nullptr;
    QWidget *m_papChoice = nullptr;
    QLabel *m_referDesc = nullptr;
    CervixPlateView *m_plate = nullptr;
    ViaPhotos *m_photos = nullptr;
    // Zero-initialised, so a spin box that has not been built is a null pointer.
    QSpinBox *m_spins[kCervixMarkerCount][3] = {};
    // The record and state last shown: a new one shows its markers as read.
    std::pair<QString, EditState> m_diagramOf;
    // Empty slots stay null, and box() hands out null for any box that was not built.
    QComboBox *m_boxes[ViaScreening::BoxCount] = {};
};

} // namespace tavek::ui
