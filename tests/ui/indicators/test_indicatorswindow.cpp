#include "ui/app/fpapmain.h"
#include "ui/db/thaidateedit.h"
#include "ui/indicators/indicatorcharts.h"
#include "ui/indicators/indicatorswindow.h"
#include "ui/reports/exporttoexcel.h"
#include "ui/statistics/fquery.h"

#include "core/app/datamod.h"
#include "core/indicators/indicators.h"
#include "core/statistics/seededregister.h"

#include "support/modalrecorder.h"
#include "support/testdata.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::ui;

namespace {

struct Register : test::RegisteredUnit {
    Register()
    {
        test::seedRegister(dm.main());
        // A unit of the test province, with a local unit of it.
        dm.main().exec("UPDATE pap_init SET AREA_CODE = '990101'");
        dm.main().exec("INSERT INTO id_hospital_local (CODE, NAME, TITLE, AREA) VALUES ('T1', 'หน่วยหนึ่ง', 'รพ.สต.', '990101')");
    }
};

// The seeded register's calendar year 2553, up to its "today".
void chooseYear(Tfrindicators &w)
{
    w.yearBox()->setValue(2553);
    w.yearKindBox()->setCurrentIndex(1);
    w.asOfBox()->setDate(test::kAsOf);
}

// The share of a picture's pixels that are not white.
double inkOf(const QImage &picture)
{
    qint64 ink = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ink += picture.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    return double(ink) / double(picture.width() * picture.height());
}

} // namespace

TEST(IndicatorsWindow, F6ShowsEveryIndicatorAndARowItsChartsAndNumbers)
{
    Register unit;
    Tfrindicators window(unit.dm);
    window.resize(1366, 768);
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ตัวชี้วัดการคัดกรอง"));
    EXPECT_LE(window.minimumSizeHint().width(), 1366);
    EXPECT_LE(window.minimumSizeHint().height(), 768);
    EXPECT_FALSE(window.printButton()->isEnabled()); // nothing to print before the first figures
    // The one choice of where: everything, the districts, the local units.
    EXPECT_EQ(window.areaBox()->itemText(0), QStringLiteral("<ทั้งหมด>"));
    EXPECT_GE(window.areaBox()->findText(QStringLiteral("อำเภอหนึ่ง"), Qt::MatchContains), 1);

    chooseYear(window);
    QTest::keyClick(&window, Qt::Key_F6);
    const auto &sheet = window.sheet();
    ASSERT_EQ(window.summary()->rowCount(), int(sheet.indicators.size()));
    EXPECT_GE(window.summary()->rowCount(), 15);
    EXPECT_TRUE(window.printButton()->isEnabled());
    EXPECT_EQ(window.summary()->item(0, 0)->text(), sheet.indicators[0].name);
    EXPECT_EQ(window.monthNumbers()->rowCount(), 12);
    EXPECT_EQ(window.monthNumbers()->item(0, 0)->text(), indicators::monthText(QDate(2010, 1, 1)));
    // Months after the day asked have no value.
    EXPECT_EQ(window.monthNumbers()->item(11, 3)->text(), QStringLiteral("—"));
    ASSERT_TRUE(window.monthView()->chart());

    // Down the list: the charts and numbers follow the row.
    QChart *before = window.monthView()->chart();
    window.summary()->setFocus();
    QTest::keyClick(window.summary(), Qt::Key_Down);
    EXPECT_NE(window.monthView()->chart(), before);
    const int row = window.summary()->currentRow();
    EXPECT_EQ(row, 1);
    EXPECT_EQ(window.monthNumbers()->item(0, 3)->text(),
              indicators::valueText(sheet.indicators[1].measure, sheet.indicators[1].months[0]));
    EXPECT_EQ(window.areaNumbers()->rowCount(), int(sheet.areas.size() + sheet.indicators[1].ages.size()));

    // A unit chosen: its code reaches the request.
    const int h = window.areaBox()->findText(QStringLiteral("T1 "), Qt::MatchStartsWith);
    ASSERT_GE(h, 0);
    window.areaBox()->setCurrentIndex(h);
    EXPECT_EQ(window.request().unit, QStringLiteral("T1"));
    EXPECT_EQ(window.request().district, QString());
}

TEST(IndicatorsWindow, PrintPreviewsAndExcelWritesTheNumbers)
{
    Register unit;
    Tfrindicators window(unit.dm);
    window.resize(1366, 768);
    window.show();
    chooseYear(window);
    window.compute();
    {
        test::ModalRecorder recorder(QDialog::Rejected);
        QTest::keyClick(&window, Qt::Key_F7);
        EXPECT_EQ(recorder.titles, QStringList{QStringLiteral("ตัวชี้วัดการคัดกรอง")});
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("indicators.xlsx");
    SaveFileChooser previous = setSaveFileChooser([&](QWidget *, const QString &) { return path; });
    {
        test::ModalRecorder recorder(QDialog::Rejected); // the offer to open the file
        window.excelButton()->click();
    }
    setSaveFileChooser(previous);
    EXPECT_TRUE(QFile::exists(path));
}

TEST(IndicatorsWindow, OpenedFromTheMainWindowAndTheReportQueryWindow)
{
    Register unit;
    {
        Tfrpapmain main(unit.dm);
        test::ModalRecorder recorder(QDialog::Rejected);
        main.button(MainButton::Indicators)->click();
        EXPECT_EQ(recorder.titles, QStringList{QStringLiteral("ตัวชี้วัดการคัดกรอง")});
    }
    {
        Tfrquery query(unit.dm);
        test::ModalRecorder recorder(QDialog::Rejected);
        query.indicatorsButton()->click();
        EXPECT_EQ(recorder.titles, QStringList{QStringLiteral("ตัวชี้วัดการคัดกรอง")});
    }
}

// Both charts of an indicator drawn without a window: a picture with ink on it.
TEST(IndicatorCharts, DrawnOffscreenIntoPictures)
{
    Register unit;
    const indicators::IndicatorSheet sheet =
        indicators::computeIndicators(unit.dm.main(), {2553, statistics::YearKind::Calendar, {}, {}, test::kAsOf});
    const indicators::Indicator &coverage = *sheet.find(QStringLiteral("coverage_5y"));
    const QImage months = chartPicture(monthChart(sheet, coverage), QSize(600, 360));
    const QImage areas = chartPicture(areaChart(sheet, coverage), QSize(600, 360));
    for (const QImage &picture : {months, areas}) {
        ASSERT_EQ(picture.size(), QSize(600, 360));
        EXPECT_GT(inkOf(picture), 0.02); // axes, labels, the line or bars, the target
        EXPECT_LT(inkOf(picture), 0.9);
    }
    // A picture per chart of every indicator, for the printed pages.
    const auto all = indicatorChartPictures(sheet);
    ASSERT_EQ(all.size(), sheet.indicators.size());
    EXPECT_FALSE(all.back().areas.isNull());
    if (qEnvironmentVariableIsSet("TAVEK_KEEP_CHARTS")) {
        months.save(QStringLiteral("/tmp/indicator-months.png"));
        areas.save(QStringLiteral("/tmp/indicator-areas.png"));
    }
}
