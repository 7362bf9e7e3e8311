#include "ui/statistics/fqpap.h"

#include "ui/reports/exporttoexcel.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"
#include "core/db/dates.h"
#include "core/statistics/reportoutput.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace tavek::ui {

namespace {

// Dates as "dd mmm eeee"; other cells as written to CSV.
QString shown(const QString &column, const QVariant &value)
{
    if (column.endsWith(QLatin1String("_DATE")))
        return db::thaiStoredDate(value);
    return statistics::cellText(value);
}

void fill(QStandardItemModel &model, const statistics::ReportTable &t, bool withOpen)
{
    model.clear();
    QStringList captions = t.captions.isEmpty() ? t.columns : t.captions;
    if (withOpen)
        captions.prepend(QStringLiteral("+"));
    model.setHorizontalHeaderLabels(captions);
    for (const QVariantList &row : t.rows) {
        QList<QStandardItem *> items;
        if (withOpen) {
            auto *open = new QStandardItem(QStringLiteral("+"));
            open->setToolTip(QStringLiteral("ดูรายละเอียด"));
            open->setTextAlignment(Qt::AlignCenter);
            items << open;
        }
        for (int i = 0; i < t.columns.size(); ++i) {
            auto *item = new QStandardItem(shown(t.columns[i], row.value(i)));
            const int type = row.value(i).typeId();
            if (type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Double)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << item;
        }
        for (QStandardItem *item : items)
            item->setEditable(false);
        model.appendRow(items);
    }
}

QTableView *tableView(QWidget *parent, QStandardItemModel *model)
{
    auto *view = new QTableView(parent);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->horizontalHeader()->setHighlightSections(false);
    return view;
}

} // namespace

Tfrqpap::Tfrqpap(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("Tfrqpap"));
    setWindowTitle(QStringLiteral("วิเคราะห์ข้อมูล/รายงานผลการคัดกรองมะเร็งปากมดลูกด้วยวิธีตรวจ Pap smear"));
    resize(1300, 700);
    auto *layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    QFont big = m_title->font();
    big.setPointSize(big.pointSize() + 3);
    big.setBold(true);
    m_title->setFont(big);
    m_title->setWordWrap(true);
    m_conditionsLine = new QLabel(this);
    m_conditionsLine->setWordWrap(true);
    layout->addWidget(m_title);
    layout->addWidget(m_conditionsLine);

    m_model = new QStandardItemModel(this);
    m_detailModel = new QStandardItemModel(this);
    m_secondModel = new QStandardItemModel(this);
    auto *split = new QSplitter(Qt::Vertical, this);
    m_table = tableView(split, m_model);
    auto *detailBox = new QWidget(split);
    auto *detailLayout = new QVBoxLayout(detailBox);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    m_detailsCaption = new QLabel(detailBox);
    m_details = tableView(detailBox, m_detailModel);
    m_secondDetails = tableView(detailBox, m_secondModel);
    detailLayout->addWidget(m_detailsCaption);
    detailLayout->addWidget(m_details);
    detailLayout->addWidget(m_secondDetails);
    detailBox->hide();
    m_summary = new QPlainTextEdit(split);
    m_summary->setReadOnly(true);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 3);
    split->setStretchFactor(2, 1);
    layout->addWidget(split, 1);

    auto *buttons = new QHBoxLayout;
    m_print = new QPushButton(QStringLiteral("พิมพ์ตามหน้าจอ"), this);
    m_printAll = new QPushButton(QStringLiteral("พิมพ์รายละเอียดทั้งหมด"), this);
    m_printAll->hide();
    m_excel = new QPushButton(QStringLiteral("Excel"), this);
    auto *help = new QPushButton(QStringLiteral("อธิบายการสั่งพิมพ์"), this);
    auto *back = new QPushButton(QStringLiteral("กลับหน้าจอหลัก"), this);
    for (QPushButton *b : {m_print, m_printAll, m_excel, help})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(back);
    layout->addLayout(buttons);

    // The printed layouts are not built yet: the print buttons print nothing.
    connect(m_excel, &QPushButton::clicked, this, [this] {
        guarded(this, [this] {
            if (m_open)
                ExportToExcel(this, m_result.title, *m_detailModel);
            else
                ExportToExcel(this, m_result.title, *m_model);
        });
    });
    connect(help, &QPushButton::clicked, this, [this] {
        ShowDlg1Button(QStringLiteral("อธิบายการสั่งพิมพ์"), QStringLiteral("พิมพ์รายงานสรุป กดปุ่ม \"พิมพ์ตามหน้าจอ\" โดยไม่ต้องเปิดรายละเอียด\n"
                                             "พิมพ์รายละเอียด เปิดรายการด้วยปุ่ม \"+\" แล้วพิมพ์รายละเอียดที่เลือก "
                                             "หรือพิมพ์รายละเอียดทั้งหมด"),
                       QString(), this);
    });
    connect(back, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == 0 && m_report && m_report->details)
            toggleRow();
    });
    auto *plus = new QShortcut(QKeySequence(Qt::Key_Plus), m_table);
    connect(plus, &QShortcut::activated, this, [this] {
        if (m_report && m_report->details)
            toggleRow();
    });
    m_detailBox = detailBox;
}

void Tfrqpap::pap_list1_run(const statistics::ReportDefinition &report, const statistics::ReportConditions &conditions)
{
    m_report = &report;
    m_conditions = conditions;
    m_result = statistics::runReport(m_dm.main(), report, conditions);
    m_title->setText(m_result.title);
    m_conditionsLine->setText(m_result.conditionsLine);
    m_summary->setPlainText(m_result.table.summary.join(u'\n'));
    fill(*m_model, m_result.table, bool(report.details));
    m_table->resizeColumnsToContents();
    m_print->setVisible(report.code != QLatin1String("papvia_amp9"));
    setOpen(false);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (m_open)
            guarded(this, [this] { showDetails(); });
    });
    if (m_model->rowCount() > 0)
        m_table->setCurrentIndex(m_model->index(0, 0));
}

void Tfrqpap::toggleRow()
{
    if (m_open) {
        setOpen(false);
        return;
    }
    guarded(this, [this] {
        showDetails();
        setOpen(true);
    });
}

void Tfrqpap::showDetails()
{
    const int row = m_table->currentIndex().row();
    const int keyColumn = m_result.table.column(m_result.table.keyColumn);
    if (row < 0 || row >= int(m_result.table.rows.size()) || keyColumn < 0)
        return;
    const QString key = statistics::cellText(m_result.table.rows[size_t(row)][keyColumn]);
    fill(*m_detailModel, m_report->details(m_dm.main(), m_conditions, key), false);
    m_details->resizeColumnsToContents();
    m_detailsCaption->setText(m_report->secondDetails ? QStringLiteral("ป้ายที่หน่วยป้าย") : QStringLiteral("รายละเอียด"));
    if (m_report->secondDetails) {
        fill(*m_secondModel, m_report->secondDetails(m_dm.main(), m_conditions, key), false);
        m_secondDetails->resizeColumnsToContents();
    }
    m_secondDetails->setVisible(bool(m_report->secondDetails));
}

void Tfrqpap::setOpen(bool open)
{
    m_open = open;
    m_detailBox->setVisible(open);
    m_print->setText(open ? QStringLiteral("พิมพ์รายละเอียดที่เลือก") : QStringLiteral("พิมพ์ตามหน้าจอ"));
    m_printAll->setVisible(open);
}

} // namespace tavek::ui
