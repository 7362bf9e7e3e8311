/*
 * Dialog that searches the population through m_lookup for the local, provincial or system-wide
 * source and closes with 1 and the chosen identity number, or 2. search gathers the boxes into a
 * PopSearch, runs it with the current order, relabels the columns for the source and records each
 * shown column's model column and order, which a header click uses to search again sorted. The
 * local and system-wide windows can open a provincial window over the same names and pass its
 * choice on as their own.
 */
#include "ui/population/populationlookupwindow.h"

#include "ui/db/lookupgrid.h"

#include "ui/population/idnoedit.h"
#include "ui/population/listview.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tavek::ui {

namespace {

// First entry of the district and subdistrict combos, carrying an empty code.
const QString kAll = QStringLiteral("<ทั้งหมด>");

struct ColumnSpec {
    GridColumn column;
    PopOrder order;
};

// Every source starts with name, birth, age and identity in this order, so identity is always
// index 3; local adds address and remark, provincial the house-registration address, system-wide
// nothing more.
QList<ColumnSpec> columnsOf(PopSource source)
{
    QList<ColumnSpec> c = {{{QStringLiteral("full_name"), QStringLiteral("ชื่อ-นามสกุล")}, PopOrder::Name},
                           {{QStringLiteral("BIRTH_STRING"), QStringLiteral("วดป.เกิด")}, PopOrder::BirthString},
                           {{QStringLiteral("cal_age"), QStringLiteral("อายุ\nปัจจุบัน")}, PopOrder::Age},
                           {{QStringLiteral("ID_NO"), QStringLiteral("เลขประจำตัวประชาชน")}, PopOrder::IdNo}};
    if (source == PopSource::Local) {
        c.append({{QStringLiteral("full_law_addr"), QStringLiteral("ที่อยู่")}, PopOrder::Address});
        c.append({{QStringLiteral("INFO_ADDED"), QStringLiteral("หมายเหตุ")}, PopOrder::InfoAdded});
    } else if (source == PopSource::Provincial) {
        c.append({{QStringLiteral("full_law_addr"), QStringLiteral("ที่อยู่ตามทะเบียนบ้าน")}, PopOrder::Address});
    }
    return c;
}

QString captionOf(PopSource source)
{
    switch (source) {
    case PopSource::Local: return QStringLiteral("ค้นหารายการข้อมูลประชากรในพื้นที่");
    case PopSource::Provincial: return QStringLiteral("ค้นหารายการข้อมูลประชากรในจังหวัด");
    case PopSource::SystemWide: return QStringLiteral("ค้นหารายการข้อมูลประชากรในระบบ");
    }
    return {};
}

} // namespace

PopulationLookupWindow::PopulationLookupWindow(Tdm &dm, PopSource source, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_source(source), m_lookup(dm.main(), dm.pop(), dm.values().area_code, dm.areaNames(), source)
{
    setWindowTitle(captionOf(source));
    m_idNo = new IdNoEdit;
    m_first = new QLineEdit;
    m_last = new QLineEdit;
    // One caption and key per Button value; key 0 binds nothing, so the provincial button has F8
    // only in the local window.
    const std::pair<QString, int> buttons[ButtonCount] = {
        {QStringLiteral("F6:ค้นหา"), Qt::Key_F6}, {QStringLiteral("F2:ล้างข้อความ"), Qt::Key_F2},
        {QStringLiteral("F4:OK"), Qt::Key_F4}, {QStringLiteral("F5:กลับหน้าจอหลัก"), Qt::Key_F5},
        {source == PopSource::Local ? QStringLiteral("ค้นหาประชากรในฐานจังหวัด") : QStringLiteral("ค้นหาประชากร\nในฐานจังหวัด"),
         source == PopSource::Local ? int(Qt::Key_F8) : 0}};
    for (int b = 0; b < ButtonCount; ++b) {
        m_buttons[b] = new QPushButton(buttons[b].first);
        m_buttons[b]->setAutoDefault(false);
        if (buttons[b].second)
            m_keys.bind(buttons[b].second, m_buttons[b]);
    }
    // The provincial window hides its own provincial button.
    m_buttons[Provincial]->setVisible(source != PopSource::Provincial);
    m_keys.install(this);

    auto *bar = new QGridLayout;
    bar->addWidget(new QLabel(QStringLiteral("เลขประจำตัวประชาชน")), 0, 0);
    bar->addWidget(m_idNo, 0, 1);
    bar->addWidget(new QLabel(QStringLiteral("ชื่อ")), 0, 2);
    bar->addWidget(m_first, 0, 3);
    bar->addWidget(new QLabel(QStringLiteral("นามสกุล")), 0, 4);
    bar->addWidget(m_last, 0, 5);
    // Only the provincial window gets district and subdistrict combos; search reads the area
    // filters only when m_district exists.
    if (source == PopSource::Provincial) {
        m_district = new QComboBox;
        m_subdistrict = new QComboBox;
        bar->addWidget(new QLabel(QStringLiteral("อำเภอ")), 1, 0);
        bar->addWidget(m_district, 1, 1);
        bar->addWidget(new QLabel(QStringLiteral("ตำบล")), 1, 2);
        bar->addWidget(m_subdistrict, 1, 3);
        m_district->addItem(kAll, QString());
        for (const auto &[code, name] : m_lookup.districts())
            m_district->addItem(name, code);
        // Subdistricts are filled once for the All entry and again on every district change.
        fillSubdistricts();
        connect(m_district, &QComboBox::currentIndexChanged, this, [this] { guarded(this, [this] { fillSubdistricts(); }); });
    }
    // The system-wide window has no target-only box, so its searches never restrict to this year's
    // target group.
    if (source != PopSource::SystemWide) {
        m_target = new QCheckBox(QStringLiteral("เฉพาะกลุ่มเป้าหมายปีนี้"));
        bar->addWidget(m_target, 1, 4, 1, 2);
    }
    auto *commands = new QHBoxLayout;
    for (Button b : {Search, Clear, Provincial})
        commands->addWidget(m_buttons[b]);
    commands->addStretch();
    commands->addWidget(m_buttons[Ok]);
    commands->addWidget(m_buttons[Cancel]);

    m_grid = new QTableView;
    m_grid->setModel(m_lookup.model());
    setUpListGrid(m_grid, 900, 380);
    // The column titles come with the first search; before it the grid is blank.
    m_grid->horizontalHeader()->hide();
    m_footer = new QLabel(QStringLiteral("0"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(commands);
    layout->addWidget(m_grid);
    layout->addWidget(m_footer);

    connect(m_buttons[Search], &QPushButton::clicked, this, [this] { guarded(this, [this] { search(); }); });
    connect(m_buttons[Clear], &QPushButton::clicked, this, &PopulationLookupWindow::clearBoxes);
    connect(m_buttons[Ok], &QPushButton::clicked, this, &PopulationLookupWindow::confirm);
    connect(m_buttons[Cancel], &QPushButton::clicked, this, [this] { done(2); });
    connect(m_buttons[Provincial], &QPushButton::clicked, this, [this] { guarded(this, [this] { openProvincial(); }); });
    connect(m_grid, &QTableView::doubleClicked, this, &PopulationLookupWindow::confirm);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &PopulationLookupWindow::orderBy);
}

void PopulationLookupWindow::setNames(const QString &first, const QString &last)
{
    m_first->setText(first);
    m_last->setText(last);
    // With both names empty no search runs, and the grid stays blank until the user searches.
    if (!first.isEmpty() || !last.isEmpty())
        guarded(this, [this] { search(); });
}

void PopulationLookupWindow::fillSubdistricts()
{
    // The chosen district's code, empty for All, selects which subdistricts are listed.
    const QString district = m_district->currentData().toString();
    m_subdistrict->clear();
    m_subdistrict->addItem(kAll, QString());
    for (const auto &[code, name] : m_lookup.subdistricts(district))
        m_subdistrict->addItem(name, code);
}

void PopulationLookupWindow::search()
{
    PopSearch s;
    s.idNo = m_idNo->value();
    s.firstName = m_first->text();
    s.lastName = m_last->text();
    s.targetOnly = m_target && m_target->isChecked();
    s.via = m_via;
    if (m_district) {
        s.district = m_district->currentData().toString();
        s.subdistrict = m_subdistrict->currentData().toString();
    }
    // Restore's destructor puts the cursor back on every way out, including an exception from the
    // search.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    m_lookup.search(s, m_order, QDate::currentDate());
    QList<GridColumn> columns;
    // m_columnOrders is rebuilt in the same order as the columns given to showColumns, so its
    // index i matches m_columns[i].
    m_columnOrders.clear();
    for (const ColumnSpec &c : columnsOf(m_source)) {
        columns << c.column;
        m_columnOrders << c.order;
    }
    m_columns = showColumns(m_grid, m_lookup.model(), columns);
    m_grid->horizontalHeader()->show();
    // m_columns[3] is the ID_NO model column, or -1 if the model lacks it.
    showAsIdNumbers(m_grid, m_columns[3]);
    m_grid->resizeColumnsToContents();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    if (m_lookup.model()->rowCount() > 0)
        m_grid->selectRow(0);
    m_footer->clear();
    // The footer is emptied first and set by the callback once showCountAfterFirstScreen supplies
    // the count.
    showCountAfterFirstScreen(m_grid, m_lookup.model(), [this](qint64 count) { m_footer->setText(QString::number(count)); });
}

void PopulationLookupWindow::orderBy(int column)
{
    // The clicked section is a model column, and only a shown one has an order. Example: clicking
    // the age column gives i of 2, so the next search orders by PopOrder::Age.
    const int i = int(m_columns.indexOf(column));
    if (i < 0)
        return;
    m_order = m_columnOrders[i];
    guarded(this, [this] { search(); });
}

QString PopulationLookupWindow::currentIdNo() const
{
    // Empty when no row is current, so confirm can close with 1 and an empty number.
    const int row = m_grid->currentIndex().row();
    return row < 0 ? QString() : m_lookup.model()->text(row, QStringLiteral("ID_NO"));
}

void PopulationLookupWindow::confirm()
{
    m_chosen = currentIdNo();
    done(1);
}

void PopulationLookupWindow::clearBoxes()
{
    m_idNo->clear();
    m_first->clear();
    m_last->clear();
}

void PopulationLookupWindow::openProvincial()
{
    // The choice is cleared first, so a cancelled provincial window leaves nothing chosen here.
    m_chosen.clear();
    TFrinqpopprov provincial(m_dm, this);
    // The provincial window takes this window's m_via and names; setNames searches it at once when
    // a name is given.
    provincial.setViaMode(m_via);
    provincial.setNames(m_first->text(), m_last->text());
    if (runModal(provincial) != 1)
        return; // nothing picked there: stay here rather than hand back an empty number
    m_chosen = provincial.currentIdNo();
    done(1);
}

} // namespace tavek::ui
