/*
 * Tests ScrambleText and UnscrambleText as a keyed transform of bytes. The output keeps the
 * input's length, the same input and key give the same output, and unscrambling restores any
 * bytes. Changing the key changes the result, and one hex output for the default key is pinned.
 */
#include "core/app/scramble.h"
#include "core/app/settings.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace tavek;

TEST(Scramble, RoundTripsAnyBytesAndIsDeterministic)
{
    // A fixed seed makes the random samples the same on every run.
    QRandomGenerator random(7);
    QList<QByteArray> samples{QByteArray(), QByteArray(1, '\0'), QStringLiteral("โรงพยาบาลเชียงใหม่").toUtf8(),
                              QByteArray("\x00\xFF\x80\x7F", 4)};
    for (int n : {1, 17, 255, 4096}) {
        QByteArray bytes(n, Qt::Uninitialized);
        for (char &c : bytes)
            c = char(random.bounded(256));
        samples << bytes;
    }
    // The extremes 0 and 0xFFFFFFFF are tried next to the default key.
    for (quint32 key : {0u, kScrambleKey.defaultValue, 0xFFFFFFFFu}) {
        for (const QByteArray &s : samples) {
            const QByteArray scrambled = ScrambleText(s, key);
            EXPECT_EQ(scrambled.size(), s.size());
            EXPECT_EQ(ScrambleText(s, key), scrambled);
            EXPECT_EQ(UnscrambleText(scrambled, key), s);
        }
    }
}

TEST(Scramble, HidesTheTextAndDependsOnTheKey)
{
    const QByteArray code("S5063");
    EXPECT_NE(ScrambleText(code, kScrambleKey.defaultValue), code);
    EXPECT_NE(ScrambleText(code, kScrambleKey.defaultValue), ScrambleText(code, kScrambleKey.defaultValue + 1));
    // Pinned output: every installation must keep reading settings rows it wrote.
    EXPECT_EQ(ScrambleText(code, kScrambleKey.defaultValue).toHex(), QByteArray("f1f9cc19af"));
}
