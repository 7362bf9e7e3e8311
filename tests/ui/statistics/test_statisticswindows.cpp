#include "ui/app/fpapmain.h"
#include "ui/reports/exporttoexcel.h"
#include "ui/statistics/fqpap.h"
#include "ui/statistics/fquery.h"
#include "ui/statistics/fqvia.h"

#include "core/app/datamod.h"
#include "core/statistics/reportcatalogue.h"
#include "core/statistics/reportrows.h"
#include "core/statistics/seededregister.h"

#include "support/modalrecorder.h"
#include "support/testdata.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::ui;

namespace {

struct Register : test::RegisteredUnit {
    Register() { test::seedRegister(dm.main()); }
};

// The conditions of a report over the seeded register's period.
statistics::ReportConditions periodOf(statistics::ReportPage page, const QString &code)
{
    statistics::ReportConditions c;
    c.page = page;
    c.code = code;
    c.from = test::kPeriodFirst;
    c.to = test::kPeriodLast;
    return c;
}

// A report of the smear-taking unit's page, or of the VIA page, over the
// seeded register's period, shown at the smallest screen.
void runPap(Tfrqpap &window, const QString &code)
{
    window.pap_list1_run(*statistics::findReport(statistics::ReportPage::Smear, code), periodOf(statistics::ReportPage::Smear, code));
    window.resize(1366, 768);
    window.show();
}

void runVia(Tfrqvia &window, const QString &code)
{
    window.via_list1_run(*statistics::findReport(statistics::ReportPage::Via, code), periodOf(statistics::ReportPage::Via, code));
    window.resize(1366, 768);
    window.show();
}

// "Excel" pressed, the file chosen and the offer to open it refused.
bool excelWritesAFile(QPushButton *excel)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("shown.xlsx");
    SaveFileChooser previous = setSaveFileChooser([&](QWidget *, const QString &) { return path; });
    test::ModalRecorder recorder(QDialog::Rejected);
    excel->click();
    setSaveFileChooser(previous);
    return QFile::exists(path);
}

QString cell(QAbstractItemModel *model, int row, int column) { return model->index(row, column).data().toString(); }

// The colour of a cell's text, whichever way its grid keeps it.
QColor colour(QAbstractItemModel *model, int row, int column)
{
    const QVariant v = model->index(row, column).data(Qt::ForegroundRole);
    return v.typeId() == QMetaType::QBrush ? v.value<QBrush>().color() : v.value<QColor>();
}

} // namespace

TEST(QueryWindow, KindsShowTheirPagesAndReportsShowTheirConditions)
{
    Register unit;
    Tfrquery window(unit.dm);
    window.resize(1366, 768);
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("วิเคราะห์ข้อมูล/รายงาน"));
    EXPECT_EQ(window.kindBox()->count(), 5);
    EXPECT_EQ(window.reportList()->count(), 16);
    window.kindBox()->setCurrentIndex(1);
    EXPECT_EQ(window.reportList()->count(), 8);
    EXPECT_FALSE(window.field("dates")->isVisible()); // the laboratory hands over no smear date
    window.kindBox()->setCurrentIndex(3);
    EXPECT_EQ(window.reportList()->count(), 7);
    EXPECT_TRUE(window.field("district")->isVisible());
    window.reportList()->setCurrentRow(6); // papvia_amp9 takes the year
    EXPECT_TRUE(window.field("yearPanel")->isVisible());
    EXPECT_FALSE(window.field("target")->isVisible());

    window.kindBox()->setCurrentIndex(0);
    window.reportList()->setCurrentRow(14); // pap_patent: the age range
    EXPECT_EQ(window.currentReport()->code, QStringLiteral("pap_patent"));
    EXPECT_TRUE(window.field("ageRange")->isVisible());
    EXPECT_FALSE(window.field("resultKinds")->isVisible());
    window.reportList()->setCurrentRow(15); // pap_list14: the result kinds
    EXPECT_TRUE(window.field("resultKinds")->isVisible());
    window.reportList()->setCurrentRow(12); // pap_spec1: the year, no report dates
    EXPECT_TRUE(window.field("yearPanel")->isVisible());
    EXPECT_FALSE(window.field("reportDates")->isVisible());
    EXPECT_TRUE(window.request().year.has_value());
    window.reportList()->setCurrentRow(3); // pap_list4
    EXPECT_FALSE(window.request().year.has_value());
    EXPECT_FALSE(window.request().from.isValid()); // "ทุกวันที่"

    // "แสดงข้อมูล" opens the statistics window.
    test::ModalRecorder recorder(QDialog::Accepted);
    window.showButton()->click();
    EXPECT_EQ(recorder.titles, QStringList{QStringLiteral("วิเคราะห์ข้อมูล/รายงานผลการคัดกรองมะเร็งปากมดลูกด้วยวิธีตรวจ Pap smear")});
}

TEST(PapStatisticsWindow, PlusOpensTheRecordsOfTheCurrentRowAndExcelSendsTheShownTable)
{
    Register unit;
    Tfrqpap window(unit.dm);
    statistics::ReportConditions c;
    c.code = QStringLiteral("pap_list4");
    c.from = test::kPeriodFirst;
    c.to = test::kPeriodLast;
    window.pap_list1_run(*statistics::findReport(statistics::ReportPage::Smear, c.code), c);
    window.resize(1366, 768);
    window.show();
    auto *model = window.table()->model();
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ดูรายละเอียด"));
    EXPECT_FALSE(window.rowOpen());

    window.toggleRow(); // the first row: the empty reason
    EXPECT_TRUE(window.rowOpen());
    EXPECT_EQ(window.printButton()->text(), QStringLiteral("พิมพ์รายละเอียดที่เลือก"));
    EXPECT_TRUE(window.printAllButton()->isVisible());
    EXPECT_EQ(window.detailTable()->model()->rowCount(), 2);
    window.table()->setCurrentIndex(model->index(3, 1)); // X1: re-read as the row changes
    EXPECT_EQ(window.detailTable()->model()->rowCount(), 1);

    // Excel sends the detail table while a row is open.
    EXPECT_TRUE(excelWritesAFile(window.excelButton()));

    window.toggleRow();
    EXPECT_FALSE(window.rowOpen());
    EXPECT_EQ(window.printButton()->text(), QStringLiteral("พิมพ์ตามหน้าจอ"));
}

TEST(PapStatisticsWindow, AListIsReadAsItsGridScrollsAndCountedOnceItsFirstScreenStands)
{
    Register unit;
    Tfrqpap window(unit.dm);
    runPap(window, QStringLiteral("pap_list1"));
    auto *rows = qobject_cast<statistics::ReportRowsModel *>(window.table()->model());
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->rowCount(), 6);
    EXPECT_EQ(cell(rows, 0, 0), QStringLiteral("S1"));
    EXPECT_EQ(rows->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Pap No"));
    auto *summary = window.findChild<QPlainTextEdit *>();
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->toPlainText(), QStringLiteral("กำลังนับจำนวน..."));
    QCoreApplication::processEvents();
    EXPECT_EQ(summary->toPlainText(), QStringLiteral("จำนวนทั้งหมด 6 ราย\nมีผลแล้ว 5 ราย"));
    EXPECT_TRUE(excelWritesAFile(window.excelButton()));

    // A grouped report's grid holds its groups; the records behind a row are
    // read as their grid scrolls.
    runPap(window, QStringLiteral("pap_list4"));
    EXPECT_EQ(qobject_cast<statistics::ReportRowsModel *>(window.table()->model()), nullptr);
    ASSERT_EQ(window.table()->model()->rowCount(), 4);
    window.toggleRow();
    ASSERT_TRUE(window.rowOpen());
    auto *records = qobject_cast<statistics::ReportRowsModel *>(window.detailTable()->model());
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(records->rowCount(), 2);
    EXPECT_TRUE(excelWritesAFile(window.excelButton()));
}

TEST(MainWindow, ReportsButtonOpensTheQueryWindow)
{
    Register unit;
    Tfrpapmain main(unit.dm);
    test::ModalRecorder recorder(QDialog::Rejected);
    main.button(MainButton::Reports)->setEnabled(true);
    main.button(MainButton::Reports)->click();
    EXPECT_TRUE(recorder.titles.contains(QStringLiteral("วิเคราะห์ข้อมูล/รายงาน"))) << recorder.titles.join(u',').toStdString();
}

TEST(ViaStatisticsWindow, ListsShowPositiveRowsInRedAndATitleOrdersTheReport)
{
    Register unit;
    Tfrqvia window(unit.dm);
    runVia(window, QStringLiteral("via_list1"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("วิเคราะห์ข้อมูล/รายงานผลการคัดกรองมะเร็งปากมดลูกด้วยวิธี VIA"));
    auto *model = window.table()->model();
    ASSERT_EQ(model->rowCount(), 4); // V1 … V4 of the period
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Ref.VIA No"));
    EXPECT_FALSE(window.helpButton()->isVisible());
    // V1 and V2 are VIA-positive: red; V3 is not.
    EXPECT_EQ(cell(model, 0, 0), QStringLiteral("V1"));
    EXPECT_EQ(colour(model, 0, 0), QColor(Qt::red));
    EXPECT_EQ(cell(model, 2, 0), QStringLiteral("V3"));
    EXPECT_NE(colour(model, 2, 0), QColor(Qt::red));
    EXPECT_TRUE(window.table()->isColumnHidden(13)); // VIA_RESULT only colours

    // A clicked title orders by its column: "ผล VIA" by the result, so the
    // negative V3 and V4 come first; the address through its area code.
    window.table()->horizontalHeader()->sectionClicked(7);
    EXPECT_EQ(window.sortColumn(), QStringLiteral("via"));
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(cell(model, 0, 0), QStringLiteral("V3"));
    EXPECT_EQ(colour(model, 3, 0), QColor(Qt::red));
    window.titleClicked(6);
    EXPECT_EQ(window.sortColumn(), QStringLiteral("changwat"));
    EXPECT_EQ(model->rowCount(), 4);
}

TEST(ViaStatisticsWindow, GroupsOpenTheirWomenReReadAsTheRowChangesAndExcelSendsThem)
{
    Register unit;
    Tfrqvia window(unit.dm);
    runVia(window, QStringLiteral("via_list6"));
    auto *model = window.table()->model();
    ASSERT_EQ(model->rowCount(), 2); // VIA results 1 and 2, two screenings each
    EXPECT_TRUE(window.table()->isColumnHidden(1)); // CODE
    EXPECT_EQ(cell(model, 0, 3), QStringLiteral("2"));
    EXPECT_EQ(cell(model, 0, 4), QStringLiteral("50.00"));
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ดูรายละเอียด"));
    EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("สัดส่วน"));
    EXPECT_FALSE(window.footer()->isVisible());

    window.toggleRow();
    ASSERT_TRUE(window.rowOpen());
    auto *women = window.detailTable()->model();
    ASSERT_EQ(women->rowCount(), 2);
    EXPECT_EQ(cell(women, 0, 13), QStringLiteral("1"));
    window.table()->setCurrentIndex(model->index(1, 2)); // result 2: re-read, in red
    ASSERT_EQ(women->rowCount(), 2);
    EXPECT_EQ(cell(women, 0, 13), QStringLiteral("2"));
    EXPECT_EQ(colour(women, 0, 0), QColor(Qt::red));

    // The count's title orders the groups; the open row is read again.
    window.titleClicked(3);
    EXPECT_EQ(window.sortColumn(), QStringLiteral("COUNT(*)"));
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_TRUE(window.rowOpen());

    EXPECT_TRUE(excelWritesAFile(window.excelButton()));
}

TEST(ViaStatisticsWindow, CryotherapyGroupsCarryTheirTotalAndCoverageShowsItsLines)
{
    Register unit;
    Tfrqvia window(unit.dm);
    runVia(window, QStringLiteral("via_list9"));
    ASSERT_EQ(window.table()->model()->rowCount(), 1); // V1 and V2: no cryotherapy state
    EXPECT_EQ(cell(window.table()->model(), 0, 2), QStringLiteral("ไม่ต้องจี้เย็น"));
    EXPECT_TRUE(window.footer()->isVisible());
    EXPECT_EQ(window.footer()->text(), QStringLiteral("รวม 2"));

    runVia(window, QStringLiteral("via_list13"));
    EXPECT_FALSE(window.footer()->isVisible());
    EXPECT_EQ(window.table()->model()->rowCount(), 10);
    EXPECT_TRUE(window.table()->isColumnHidden(0)); // ORDER_NO
}

TEST(QueryWindow, ViaPageOpensTheViaWindowAndTheAgeButtonsTheirWindows)
{
    Register unit;
    Tfrquery window(unit.dm);
    window.kindBox()->setCurrentIndex(4);
    window.reportList()->setCurrentRow(0);

    // The VIA page asks "ทุกวันที่" as a check box (the radio pair hidden); unticked,
    // the service dates are the condition; ticked again, every date.
    QCheckBox *allDates = nullptr;
    for (QCheckBox *box : window.findChildren<QCheckBox *>())
        if (box->text() == QStringLiteral("ทุกวันที่"))
            allDates = box;
    ASSERT_NE(allDates, nullptr);
    EXPECT_FALSE(allDates->isHidden());
    for (QRadioButton *radio : window.field("dates")->findChildren<QRadioButton *>())
        EXPECT_FALSE(radio->isVisibleTo(&window)) << radio->text().toStdString();
    allDates->setChecked(false);
    EXPECT_TRUE(window.request().from.isValid());
    allDates->setChecked(true);
    EXPECT_FALSE(window.request().from.isValid());
    window.kindBox()->setCurrentIndex(0); // the Pap pages keep the radio pair
    EXPECT_TRUE(allDates->isHidden());
    window.kindBox()->setCurrentIndex(4);
    window.reportList()->setCurrentRow(0);
    QStringList titles;
    int rows = -1;
    ModalRunner previous = setModalRunner([&](QDialog &d) {
        titles << d.windowTitle();
        if (auto *via = qobject_cast<Tfrqvia *>(&d))
            rows = via->table()->model()->rowCount();
        return int(QDialog::Rejected);
    });
    window.showButton()->click();
    window.papAgesButton()->click();
    window.viaAgesButton()->click();
    setModalRunner(previous);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("วิเคราะห์ข้อมูล/รายงานผลการคัดกรองมะเร็งปากมดลูกด้วยวิธี VIA"),
                                   QStringLiteral("อายุกลุ่มเป้าหมาย Pap"), QStringLiteral("อายุกลุ่มเป้าหมาย VIA")}));
    EXPECT_EQ(rows, 4); // every date: the four screenings
}

// The print buttons open the preview of each layout of the state: the shown
// table, the open row's records (smears here and elsewhere), every row's.
TEST(PapStatisticsWindow, PrintButtonsOpenThePreviewOfTheShownTableTheOpenRowOrEveryRow)
{
    Register unit;
    Tfrqpap window(unit.dm);
    statistics::ReportConditions c;
    c.code = QStringLiteral("pap_list2_2");
    c.from = test::kPeriodFirst;
    c.to = test::kPeriodLast;
    c.asOf = test::kAsOf;
    window.pap_list1_run(*statistics::findReport(statistics::ReportPage::Smear, c.code), c);
    window.resize(1366, 768);
    window.show();
    std::vector<int> pages; // of each preview opened
    QStringList titles;
    ModalRunner previous = setModalRunner([&](QDialog &d) {
        d.show();
        auto *view = d.findChild<QPrintPreviewWidget *>();
        if (view) {
            view->updatePreview();
            pages.push_back(view->pageCount());
        }
        titles << d.windowTitle();
        return int(QDialog::Rejected);
    });
    window.printButton()->click();
    EXPECT_EQ(pages, std::vector<int>{1});
    window.table()->setCurrentIndex(window.table()->model()->index(1, 1)); // the band of 35
    window.toggleRow();
    pages.clear();
    window.printButton()->click();
    EXPECT_EQ(pages, (std::vector<int>{1, 1}));
    pages.clear();
    window.printAllButton()->click();
    EXPECT_EQ(pages, (std::vector<int>{1, 1}));
    setModalRunner(previous);
    EXPECT_EQ(titles.size(), 5);
    EXPECT_EQ(titles.filter(QRegularExpression(QStringLiteral("^รายงานความครอบคลุม"))).size(), 5);

    // The VIA window prints no records of every row: its groups open on one.
    Tfrqvia via(unit.dm);
    runVia(via, QStringLiteral("via_list6"));
    via.toggleRow();
    EXPECT_TRUE(via.rowOpen());
    EXPECT_FALSE(via.printAllButton()->isVisible());
    test::ModalRecorder recorder(QDialog::Rejected);
    via.printButton()->click();
    EXPECT_EQ(recorder.titles.size(), 1);
}
