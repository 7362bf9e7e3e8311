#pragma once
// The rule every woman's record keeps for the date of its visit (smear,
// screening, colposcopy): never after today, never before her birth. Refused
// when typed (the record keeps its date), and by the save once her birth is
// known after the date was typed. Each record's tests run it on their own record.

#include "core/db/database.h"
#include "core/population/woman.h"

#include <gtest/gtest.h>

#include <functional>

namespace tavek::test {

// `fill` starts a record every check accepts, dated today, 5 March 2010; `shown`
// collects the messages of the record's services.
inline void expectVisitDateRule(WomanRecord &record, db::Database &db, const std::function<void()> &fill,
                                const QString &column, const QStringList &shown, const QString &future,
                                const QString &beforeBirth)
{
    const QDate today(2010, 3, 5);
    const auto rows = [&] { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(record.table())).toInt(); };
    const int before = rows();
    const auto setBirth = [&](const char *day, const char *month, const char *year) {
        record.set(QStringLiteral("BIRTH_DAY"), QString::fromLatin1(day));
        record.set(QStringLiteral("BIRTH_MONTH"), QString::fromLatin1(month));
        record.set(QStringLiteral("BIRTH_YEAR"), QString::fromLatin1(year));
    };
    struct Case {
        const char *name;
        const char *day, *month, *year; // her birth parts
        QDate typed;
        QString said; // empty: taken
    };
    const Case cases[] = {
        {"tomorrow", "", "", "2518", today.addDays(1), future},
        {"today", "", "", "2518", today, {}},
        {"the day before her birth", "1", "3", "2553", QDate(2010, 2, 28), beforeBirth},
        {"her birth day", "1", "3", "2553", QDate(2010, 3, 1), {}},
        {"before her birth year, no day or month known", "", "", "2553", QDate(2009, 12, 31), beforeBirth},
        {"in her birth year, no day or month known", "", "", "2553", QDate(2010, 1, 1), {}},
        {"before her birth month, the day unknown", "", "3", "2553", QDate(2010, 2, 28), beforeBirth},
        {"her birth not known", "", "", "", QDate(1900, 1, 1), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fill();
        setBirth(c.day, c.month, c.year);
        const qsizetype said = shown.size();
        const bool taken = record.typeDate(column, c.typed);
        EXPECT_EQ(taken, c.said.isEmpty());
        EXPECT_EQ(record.date(column), taken ? c.typed : today);
        EXPECT_EQ(shown.mid(said), c.said.isEmpty() ? QStringList() : QStringList{c.said});
        if (!taken) {
            const SaveOutcome outcome = record.save();
            ASSERT_TRUE(outcome.refusal);
            EXPECT_EQ(outcome.refusal->text, c.said);
            EXPECT_EQ(record.fieldToCorrect(), column);
        }
        record.cancel();
    }

    // Dated before her birth while it was not known: the save refuses it once it is.
    fill();
    setBirth("", "", "");
    ASSERT_TRUE(record.typeDate(column, QDate(2010, 2, 28)));
    setBirth("1", "3", "2553");
    const SaveOutcome outcome = record.save();
    ASSERT_TRUE(outcome.refusal);
    EXPECT_EQ(outcome.refusal->text, beforeBirth);
    EXPECT_EQ(record.fieldToCorrect(), column);
    EXPECT_EQ(rows(), before);
    ASSERT_TRUE(record.typeDate(column, QDate(2010, 3, 1)));
    EXPECT_TRUE(record.save().saved);
    EXPECT_EQ(rows(), before + 1);
}

} // namespace tavek::test
