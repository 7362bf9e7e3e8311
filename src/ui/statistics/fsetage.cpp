/*
 * Edits the target ages of one screening kind for a chosen year. TargetAges holds the rows, the
 * current row, the editing state and the texts being typed, and this dialog only mirrors it. Each
 * widget signal is forwarded to m_ages; then showList rebuilds the grid, or showState refreshes
 * the buttons and fields from it. Every accepted year also becomes Tdm's report year, and every
 * successful write reloads the matching age lookup.
 */
#include "ui/statistics/fsetage.h"

#include "ui/db/editcolor.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavek::ui {

Tfrsetage::Tfrsetage(Tdm &dm, const QString &type, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_ages(dm.main(), type), m_year(new QLineEdit), m_grid(new QTableWidget(0, 2)),
      m_age(new QLineEdit), m_desc(new QLineEdit)
{
    // Any type other than VIA gets the PAP object name, so the two kinds carry different names.
    setObjectName(type == QLatin1String("VIA") ? QStringLiteral("TfrsetageVia") : QStringLiteral("Tfrsetage"));
    setWindowTitle(m_ages.caption());
    m_year->setMaxLength(4);
    m_year->setFixedWidth(80);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("อายุ"), m_ages.birthYearCaption()});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are never edited in the grid; typing goes through m_age and m_desc only.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setMinimumSize(360, 320);
    m_age->setMaxLength(3);
    m_age->setValidator(new QIntValidator(0, 150, m_age));
    m_desc->setMaxLength(20);

    // m_buttons must be filled here, before the connects below index it by Button.
    QHBoxLayout *buttons = createEditButtons(m_buttons, m_keys);
    m_keys.install(this);
    connect(m_buttons[Add], &QPushButton::clicked, this, &Tfrsetage::onAdd);
    connect(m_buttons[Edit], &QPushButton::clicked, this, &Tfrsetage::onEdit);
    connect(m_buttons[Delete], &QPushButton::clicked, this, &Tfrsetage::onDelete);
    connect(m_buttons[Save], &QPushButton::clicked, this, &Tfrsetage::onSave);
    connect(m_buttons[Cancel], &QPushButton::clicked, this, &Tfrsetage::onCancel);
    connect(m_buttons[Close], &QPushButton::clicked, this, &QDialog::accept);
    connect(m_year, &QLineEdit::textEdited, this, &Tfrsetage::yearTyped);
    // currentCellChanged passes the new row first, which is -1 when the grid has no current cell.
    // showList blocks this signal while it rebuilds.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        m_ages.setCurrent(row);
        showState();
    });
    // Typed texts go straight to m_ages; showState later writes them back through ageText and
    // descText.
    connect(m_age, &QLineEdit::textEdited, this, [this](const QString &t) { m_ages.setAgeText(t); });
    connect(m_desc, &QLineEdit::textEdited, this, [this](const QString &t) { m_ages.setDescText(t); });

    auto *yearRow = new QHBoxLayout;
    yearRow->addWidget(new QLabel(QStringLiteral("ปี พ.ศ.")));
    yearRow->addWidget(m_year);
    yearRow->addStretch();
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("อายุกลุ่มเป้าหมาย"), m_age);
    fields->addRow(QStringLiteral("คำอธิบาย"), m_desc);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(yearRow);
    layout->addWidget(m_grid, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // The fiscal year of today, as the report year of the run.
    const int year = statistics::TargetAges::openingYear(QDate::currentDate());
    m_year->setText(QString::number(year));
    // The report year is set on Tdm before the list loads, so the grid and the report year agree
    // from the start.
    m_dm.setReportYear(year);
    m_ages.setYear(year);
    showList();
}

void Tfrsetage::yearTyped(const QString &text)
{
    // A partial year (the first digits typed) changes nothing yet.
    const std::optional<int> year = statistics::TargetAges::wholeYear(text);
    // The box keeps the partial text while the list stays on the previous year.
    if (!year)
        return;
    m_dm.setReportYear(*year);
    m_ages.setYear(*year);
    showList();
}

void Tfrsetage::showList()
{
    // The blocker stops rebuilt rows and setCurrentCell from pushing row changes back into m_ages;
    // the grid only follows m_ages' current row.
    const QSignalBlocker block(m_grid);
    const auto &rows = m_ages.rows();
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        m_grid->setItem(r, 0, new QTableWidgetItem(QString::number(rows[size_t(r)].age)));
        m_grid->setItem(r, 1, new QTableWidgetItem(QString::number(rows[size_t(r)].birthYear)));
    }
    if (m_ages.current() >= 0)
        m_grid->setCurrentCell(m_ages.current(), 0);
    showState();
}

void Tfrsetage::showState()
{
    const bool editing = m_ages.editing();
    showEditButtons(m_buttons, editing, m_ages.current() >= 0);
    // While editing, the grid and the year are locked, so the current row cannot move in the
    // middle of an edit.
    m_grid->setEnabled(!editing);
    m_year->setEnabled(!editing);
    for (QLineEdit *box : {m_age, m_desc}) {
        box->setReadOnly(!editing);
        SetEditColor(box, editing);
    }
    SetEditColor(m_grid, editing);
    // setText does not emit textEdited, so refreshing the boxes never feeds back into m_ages.
    m_age->setText(m_ages.ageText());
    m_desc->setText(m_ages.descText());
}

void Tfrsetage::onAdd()
{
    m_ages.add();
    showState();
    m_age->setFocus();
}

void Tfrsetage::onEdit()
{
    // edit() can refuse by returning false, and then the window stays as it was.
    if (!m_ages.edit())
        return;
    showState();
    m_age->setFocus();
}

void Tfrsetage::onDelete()
{
    if (m_ages.current() < 0)
        return;
    if (ShowDlg2Button(QStringLiteral("ลบข้อมูล"), m_ages.deleteQuestion(), QStringLiteral("Blue"), this) != kResultOk)
        return;
    // The lookup reloads only when guarded reports that remove succeeded, but the list is rebuilt
    // either way.
    if (guarded(this, [this] { m_ages.remove(); }))
        written();
    showList();
}

void Tfrsetage::onSave()
{
    auto outcome = statistics::TargetAges::SaveOutcome::Saved;
    // outcome starts as Saved but is read only after guarded succeeds, so by then it holds save's
    // answer.
    if (!guarded(this, [&] { outcome = m_ages.save(); }))
        return; // the row stays being edited
    if (outcome != statistics::TargetAges::SaveOutcome::Saved) {
        // A refused save keeps the row in editing. NoAge picks kNoAge, and any other refusal picks
        // kAgeTaken.
        ShowDlg1Button(statistics::TargetAges::kSaveTitle,
                       outcome == statistics::TargetAges::SaveOutcome::NoAge ? statistics::TargetAges::kNoAge
                                                                             : statistics::TargetAges::kAgeTaken,
                       QStringLiteral("Red"), this);
        m_age->setFocus();
        return;
    }
    written();
    showList();
}

void Tfrsetage::onCancel()
{
    m_ages.cancel();
    showState();
}

void Tfrsetage::written()
{
    // Any type other than VIA reloads qage.
    m_dm.reloadLookup(m_ages.type() == QLatin1String("VIA") ? Lookup::qagevia : Lookup::qage);
}

void Tfrsetage::done(int result)
{
    // Every close, including the Close button's accept, passes through here. If mayCloseEditor
    // allows it, cancel drops the typed row before the dialog closes.
    if (!mayCloseEditor(this, m_ages.editing()))
        return;
    m_ages.cancel();
    QDialog::done(result);
}

} // namespace tavek::ui
