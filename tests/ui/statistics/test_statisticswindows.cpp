#include "ui/app/fpapmain.h"
#include "ui/reports/exporttoexcel.h"
#include "ui/statistics/fqpap.h"
#include "ui/statistics/fquery.h"

#include "core/app/datamod.h"
#include "core/statistics/reportcatalogue.h"
#include "core/statistics/seededregister.h"

#include "support/modalrecorder.h"
#include "support/testdata.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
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
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("+"));
    EXPECT_FALSE(window.rowOpen());

    window.toggleRow(); // the first row: the empty reason
    EXPECT_TRUE(window.rowOpen());
    EXPECT_EQ(window.printButton()->text(), QStringLiteral("พิมพ์รายละเอียดที่เลือก"));
    EXPECT_TRUE(window.printAllButton()->isVisible());
    EXPECT_EQ(window.detailTable()->model()->rowCount(), 2);
    window.table()->setCurrentIndex(model->index(3, 1)); // X1: re-read as the row changes
    EXPECT_EQ(window.detailTable()->model()->rowCount(), 1);

    // Excel sends the detail table while a row is open.
    QTemporaryDir dir;
    const QString path = dir.filePath("shown.xlsx");
    SaveFileChooser previous = setSaveFileChooser([&](QWidget *, const QString &) { return path; });
    test::ModalRecorder recorder(QDialog::Rejected);
    window.excelButton()->click();
    setSaveFileChooser(previous);
    EXPECT_TRUE(QFile::exists(path));

    window.toggleRow();
    EXPECT_FALSE(window.rowOpen());
    EXPECT_EQ(window.printButton()->text(), QStringLiteral("พิมพ์ตามหน้าจอ"));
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
