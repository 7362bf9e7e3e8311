/*
 * Lists the earlier records that share an identity number and lets the user answer with one of two
 * results. DuplicateIdWindow builds a table in which the first cell of each row also carries that
 * row's TR_NO and ID number in custom roles. The Pap and VIA subclasses run their query, add one
 * row per record, then call finishRows. finishRows selects the first row and starts updating the
 * number label from the current row. After the dialog ends, selectedTrNo reads the TR_NO of
 * whichever row is current.
 */
#include "ui/population/duplicateidwindow.h"

#include "ui/population/listview.h"

#include "core/db/dates.h"
#include "core/population/personqueries.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace tavek::ui {

namespace {

// Roles above Qt::UserRole keep these values apart from the first cell's display text.
const int kTrNoRole = Qt::UserRole + 1;
const int kIdNoRole = Qt::UserRole + 2;

QString dateText(const QVariant &iso)
{
    // When storedDate gives an invalid date, the cell is empty instead of showing an invalid date.
    const QDate d = db::storedDate(iso.toString());
    return d.isValid() ? db::ThaiDateText(d) : QString();
}

} // namespace

DuplicateIdWindow::DuplicateIdWindow(const QStringList &captions, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("เลขประจำตัวประชาชนซ้ำ"));
    // One column per caption; each row's texts must line up with these captions.
    m_model = new QStandardItemModel(0, int(captions.size()), this);
    m_model->setHorizontalHeaderLabels(captions);
    m_grid = new QTableView;
    m_grid->setModel(m_model);
    setUpListGrid(m_grid, 760, 220);
    m_number = new QLabel;
    auto *notDuplicate = new QPushButton(QStringLiteral("F4:ยืนยันว่าไม่ซ้ำ  ต้องการบันทึกข้อมูลต่อ"));
    auto *show = new QPushButton(QStringLiteral("แสดงข้อมูลเดิมที่เลือก  เพื่อดูรายละเอียดก่อนตัดสินใจ"));
    // Each button ends the dialog with its own result code, which ShowDuplicates passes back to
    // the caller.
    connect(notDuplicate, &QPushButton::clicked, this, [this] { done(kNotDuplicate); });
    connect(show, &QPushButton::clicked, this, [this] { done(kShowExisting); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(notDuplicate);
    buttons->addWidget(show);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_number);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    m_keys.bind(Qt::Key_F4, notDuplicate);
    m_keys.install(this);
}

void DuplicateIdWindow::addRow(const QString &trNo, const QString &idNo, const QStringList &texts)
{
    QList<QStandardItem *> items;
    for (const QString &t : texts)
        items << new QStandardItem(t);
    // texts must not be empty, since both keys are stored on the first item.
    items.front()->setData(trNo, kTrNoRole);
    items.front()->setData(idNo, kIdNoRole);
    m_model->appendRow(items);
}

void DuplicateIdWindow::finishRows()
{
    m_grid->resizeColumnsToContents();
    // Connected only here, once the rows exist, so the label tracks the current row from then on.
    // Subclasses must call finishRows after their last addRow.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DuplicateIdWindow::showCurrentNumber);
    // With no rows nothing is selected, and the label shows its caption followed by an empty
    // number.
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
    showCurrentNumber();
}

void DuplicateIdWindow::showCurrentNumber()
{
    const QModelIndex current = m_grid->currentIndex();
    // The number is read from column 0 of the current row, whatever column the current cell is in.
    const QString idNo = current.isValid() ? m_model->item(current.row(), 0)->data(kIdNoRole).toString() : QString();
    m_number->setText(QStringLiteral("เลขประจำตัวประชาชน ") + idNo);
}

QString DuplicateIdWindow::selectedTrNo() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? m_model->item(current.row(), 0)->data(kTrNoRole).toString() : QString();
}

Tfrid_nocheck::Tfrid_nocheck(db::Database &db, const QString &idNo, QWidget *parent)
    : DuplicateIdWindow({QStringLiteral("Ref.PapNo"), QStringLiteral("ชื่อ-นามสกุล"), QStringLiteral("วดป.เกิด"),
                         QStringLiteral("อายุ"), QStringLiteral("Pap No"), QStringLiteral("วันที่ป้าย"),
                         QStringLiteral("ที่อยู่"), QStringLiteral("ผลการอ่านเซลล์วิทยา")},
                        parent)
{
    QSqlQuery q = papVisitsOf(db, idNo);
    // Adds one row per visit returned by papVisitsOf, in the query's order.
    while (q.next()) {
        const auto v = [&q](const char *c) { return q.value(QLatin1StringView(c)).toString(); };
        // The last column is the text papResultSummary builds from the four category columns and
        // items.
        addRow(v("TR_NO"), v("ID_NO"),
               {v("full_pap"), v("full_name"), v("BIRTH_STRING"), v("age_desc"), v("PAP_NO"),
                dateText(q.value(QStringLiteral("OBTAIN_DATE"))), v("changwat"),
                papResultSummary(v("CATE_100"), v("CATE_200"), v("CATE_220"), v("CATE_300"), v("items"))});
    }
    finishRows();
}

Tfrid_nocheck_via::Tfrid_nocheck_via(db::Database &db, const QString &idNo, QWidget *parent)
    : DuplicateIdWindow({QStringLiteral("ชื่อ-นามสกุล"), QStringLiteral("วดป.เกิด"), QStringLiteral("อายุ"),
                         QStringLiteral("ที่อยู่"), QStringLiteral("วันที่ทำ VIA"), QStringLiteral("ผลการตรวจ VIA")},
                        parent)
{
    // Same pattern as the Pap window, with six columns and the VIA date taken from TR_DATE.
    QSqlQuery q = viaVisitsOf(db, idNo);
    while (q.next()) {
        const auto v = [&q](const char *c) { return q.value(QLatin1StringView(c)).toString(); };
        addRow(v("TR_NO"), v("ID_NO"),
               {v("full_name"), v("BIRTH_STRING"), v("age_desc"), v("changwat"),
                dateText(q.value(QStringLiteral("TR_DATE"))), v("via_result_name")});
    }
    finishRows();
}

} // namespace tavek::ui
