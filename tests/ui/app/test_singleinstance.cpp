/*
 * Starts the program twice on one registered data folder. The second start must end normally with
 * exit code 0 while the first copy keeps running. The tavek.lock file in the folder shows that the
 * first copy has started; the test polls for it for up to ten seconds, then waits a little longer
 * before starting the second copy.
 */
#include "core/app/datamod.h"
#include "core/app/firstrun.h"

#include "support/testdata.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace tavek;

TEST(SingleInstance, ASecondStartBringsTheFirstForwardAndEnds)
{
    test::TempDataFolder folder;
    {
        // Scoped so this Tdm is gone before the program opens the same folder.
        Tdm dm(folder.path());
        FirstRun(dm).registerUnit(QStringLiteral("S5063"));
    }
    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(QStringLiteral(TAVEK_PROGRAM), {QStringLiteral("--data"), folder.path()});
    ASSERT_TRUE(first.waitForStarted(10000));
    const QString lock = QDir(folder.path()).filePath(QStringLiteral("tavek.lock"));
    for (int i = 0; i < 200 && !QFile::exists(lock); ++i)
        QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(lock));
    QThread::msleep(300); // let the first copy start listening

    QProcess second;
    second.start(QStringLiteral(TAVEK_PROGRAM), {QStringLiteral("--data"), folder.path()});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0); // the first copy answered
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    if (!first.waitForFinished(5000))
        first.kill();
}
