/*
 * Checks that ExportToExcel turns a model into a SheetTable and writes it to the path the user
 * chose. The save chooser and the modal runner are swapped for lambdas, so no dialog opens, and
 * both are put back at the end.
 */
#include "ui/shared/messages.h"
#include "ui/reports/exporttoexcel.h"

#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavek::ui;

TEST(ExportToExcel, WritesTheShownTableWhereTheUserChose)
{
    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("เลขประจำตัว"), QStringLiteral("ชื่อ")});
    model.setItem(0, 0, new QStandardItem(QStringLiteral("0012345678901")));
    model.setItem(0, 1, new QStandardItem(QStringLiteral("สมศรี")));
    model.setItem(1, 1, new QStandardItem(QStringLiteral("มาลี")));
    // tableOf takes the captions from the horizontal header and one string list per row; a cell
    // never set becomes a null QString, as row 1 column 0 shows.
    const tavek::reports::SheetTable table = tableOf(model);
    EXPECT_EQ(table.captions, (QStringList{QStringLiteral("เลขประจำตัว"), QStringLiteral("ชื่อ")}));
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0], (QStringList{QStringLiteral("0012345678901"), QStringLiteral("สมศรี")}));
    EXPECT_EQ(table.rows[1], (QStringList{QString(), QStringLiteral("มาลี")}));

    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("list"));
    // The chooser returns a path without extension, and the export adds .xlsx to it.
    SaveFileChooser previousChooser = setSaveFileChooser([&](QWidget *, const QString &) { return chosen; });
    QStringList asked;
    ModalRunner previousRunner = setModalRunner([&](QDialog &d) {
        asked << d.windowTitle();
        return kResultCancel; // do not open it
    });
    // After writing, exactly one dialog is run, and the runner cancels it.
    ExportToExcel(nullptr, QStringLiteral("รายการ"), model);
    EXPECT_TRUE(QFile::exists(chosen + QStringLiteral(".xlsx")));
    EXPECT_EQ(asked, QStringList{QStringLiteral("ส่งออก Excel")});

    // cancelling the file choice writes nothing and asks nothing
    setSaveFileChooser([](QWidget *, const QString &) { return QString(); });
    // An empty path from the chooser counts as cancelling the choice.
    asked.clear();
    ExportToExcel(nullptr, QStringLiteral("รายการ"), model);
    EXPECT_TRUE(asked.isEmpty());
    setSaveFileChooser(previousChooser);
    setModalRunner(previousRunner);
}
