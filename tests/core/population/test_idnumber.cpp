/*
 * Tests the 13-digit identity number rules: check_id_no for the check digit, idNoIsPlausible for
 * whether a number can be saved, idNoValidFlag, which stores "Y" or "N", and formatIdNo for
 * display. It also tests papResultSummary, the one-line reading of an earlier visit's result.
 */
#include "core/population/idnumber.h"
#include "core/population/personqueries.h"

#include <gtest/gtest.h>

using namespace tavek;

TEST(IdNumber, CheckDigitRule)
{
    // Going by the case notes, the check digit is (11 - S mod 11) mod 10. For example, S mod 11 =
    // 5 gives 6, as in …476; 0 gives 1 and 1 gives 0.
    const std::pair<const char *, bool> cases[] = {
        {"1101700203476", true},   // S mod 11 = 5
        {"1101700203531", true},   // S mod 11 = 0: check digit 1
        {"1101700203450", true},   // S mod 11 = 1: check digit 0
        {"1101700203477", false},  // wrong check digit
        {"110170020347", false},   // 12 digits
        {"11017002034_6", false},  // an unfilled mask position
        {"11017002034 6", false},
        {"1101700203476 ", false}, // 14 characters
        {"", false},
        {"1111111111111", false},  // uniform strings before any arithmetic
        {"0000000000000", false},
        {"             ", false},
    };
    for (const auto &[text, valid] : cases)
        EXPECT_EQ(check_id_no(QString::fromUtf8(text)), valid) << text;
    // Thai digits are not ASCII digits.
    EXPECT_FALSE(check_id_no(QStringLiteral("๑๑๐๑๗๐๐๒๐๓๔๗๖")));
    // A string of thirteen equal digits is implausible for every digit from 0 to 9.
    for (char d = '0'; d <= '9'; ++d)
        EXPECT_FALSE(idNoIsPlausible(QString(13, QLatin1Char(d))));
    // A wrong check digit alone does not stop a save; the number is kept with flag "N".
    EXPECT_TRUE(idNoIsPlausible(QStringLiteral("1101700203477"))); // savable, flagged "N"
    EXPECT_EQ(idNoValidFlag(QStringLiteral("1101700203477")), QStringLiteral("N"));
    EXPECT_EQ(idNoValidFlag(QStringLiteral("1101700203476")), QStringLiteral("Y"));
    // Digits are grouped 1-4-5-2-1.
    EXPECT_EQ(formatIdNo(QStringLiteral("1101700203476")), QStringLiteral("1-1017-00203-47-6"));
}

TEST(IdNumber, ReadingSummaryOfAnEarlierVisit)
{
    const char *neg = "Negative for Intraepithelial Lesion or Malignancy";
    struct Case {
        const char *c100, *c200, *c220, *c300, *items;
        QString expected;
    };
    // c100 alone gives the negative reading, and items follow after " : ". Adding c200 and c300
    // puts ",," between them. With nothing ticked the result is an empty string.
    const Case cases[] = {
        {"Y", "", "", "", "", QString::fromLatin1(neg)},
        {"Y", "Y", "", "Y", "ASC-US ,LSIL", QString::fromLatin1(neg) + ",, : ASC-US ,LSIL"},
        {"", "Y", "", "", "HSIL", QStringLiteral(" : HSIL")},
        {"", "", "", "", "", QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(papResultSummary(c.c100, c.c200, c.c220, c.c300, QString::fromUtf8(c.items)), c.expected);
}
