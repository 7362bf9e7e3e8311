#include "main/commandline.h"
#include "main/commands.h"

#include "support/testdata.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tavek;

TEST(Commands, UpgradeSaysWhenTheImageFolderCannotBeMade)
{
    test::TempDataFolder folder;
    const QString image = QDir(folder.path()).filePath("Image");
    ASSERT_TRUE(QDir(image).removeRecursively());
    QFile blocker(image);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    const int code = runUpgrade(CommandLine::parse({"upgrade", "--data", folder.path()}), out, err);
    out.flush();
    err.flush();
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(errText.contains(QStringLiteral("สร้าง Folder %1 ไม่ได้").arg(image))) << errText.toStdString();
    EXPECT_FALSE(outText.contains("Folder")) << outText.toStdString();
    EXPECT_FALSE(outText.contains("up to date")) << outText.toStdString();
}
