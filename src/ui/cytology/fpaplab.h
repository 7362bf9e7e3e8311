#pragma once
// The cytology window (Tfrpaplab, "Cytologic Report"): the smear read-only
// above, the reading below; shows a CytologyReading and forwards the user's
// actions to it.

#include "ui/entry/entrywindow.h"
#include "ui/entry/windowservices.h"

#include "core/cytology/cytologyreading.h"

#include <functional>
#include <map>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;

namespace tavek {
struct CytologyLookupConditions;
}

namespace tavek::ui {

class DetailGrid;
class RecordBinder;

class Tfrpaplab final : public EntryWindow {
    Q_OBJECT
public:
    enum Button {
        Read, Delete, Save, Cancel, Find, AddPap, Request, Print, History, Recommend, FindPap, FindName, Back,
        ClearNegative, ClearSquamous, ClearGlandular, ClearOther, ButtonCount
    };

    explicit Tfrpaplab(Tdm &dm, QWidget *parent = nullptr);
    ~Tfrpaplab() override;

    CytologyReading &reading() { return m_reading; }
    QPushButton *button(Button b) const { return EntryWindow::button(b); }
    QLineEdit *papBox() const { return m_papBox; }
    QLineEdit *nameBox() const { return m_nameBox; }
    QComboBox *box(CytologyReading::Box b) const { return m_boxes[b]; }
    QTableWidget *grid(CytologyReading::Group group) const;
    QTableWidget *limitations() const;
    QTabWidget *findings() const { return m_findings; }
    QPlainTextEdit *summary() const { return m_summary; }
    QWidget *labUnit() const;

    // Opens a smear and its reading (a new one when it has none).
    bool openSmear(const QString &trNo);
    // A reading entered by the unit that took the smear: the window closes
    // after its save or cancel.
    bool openEmbedded(const QString &trNo, const QString &labManualNo, const QString &labCode, const QString &labName);
    // The look-up with these conditions: one row found is taken at once,
    // otherwise the window is shown for a choice.
    void findSmear(const CytologyLookupConditions &conditions, bool showAlways);
    // "บันทึก Pap เอง": the registration of a smear at this unit, given by the
    // window that opens this one; it returns the smear's number once saved.
    using SmearRegistration = std::function<QString(const QString &manualNo)>;
    void setSmearRegistration(SmearRegistration registration)
    {
        m_registration = std::move(registration);
        showRecord();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showRest() override;
    QStringList shownStatus() const override;
    void columnChanged(const QString &column) override;
    void save() override;
    void cancel() override;

private:
    QWidget *buildSmear();
    QWidget *buildAdequacy();
    QWidget *buildFindings();
    QWidget *buildReaders();
    void registerSmear();
    void orderFields();

    Tdm &m_dm;
    WindowServices m_services;
    CytologyReading m_reading;
    QLineEdit *m_papBox = nullptr;
    QLineEdit *m_nameBox = nullptr;
    std::map<QString, QLabel *> m_smearLabels;
    QComboBox *m_boxes[CytologyReading::BoxCount] = {};
    QComboBox *m_recommend = nullptr;
    QPushButton *m_recommendSetup = nullptr;
    std::vector<QComboBox *> m_readerLists;
    std::vector<QPushButton *> m_readerSetups;
    SmearRegistration m_registration;
    std::vector<DetailGrid *> m_grids; // the limitations, then the four groups
    QTabWidget *m_findings = nullptr;
    QPlainTextEdit *m_summary = nullptr;
    QLabel *m_hint = nullptr;
    QLabel *m_labName = nullptr;
    QWidget *m_labUnit = nullptr;
};

// Sets the links through which the Pap window opens a smear's reading.
void linkCytologyWindows();

} // namespace tavek::ui
