/*
 * Checks writeSpreadsheet, which turns a title and a SheetTable of captions and text rows into an
 * .xlsx file, together with the width helpers visibleLength and columnWidth. Each test writes into
 * a QTemporaryDir, reads archive members back through the part helper, and searches the XML text
 * for cells, shared strings and styles. The title goes in row 1, the captions in row 2, and data
 * from row 3 on.
 */
#include "core/reports/spreadsheet.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::reports;

namespace {

QString part(const QString &xlsx, const QString &member)
{
    QProcess unzip;
    // Streams one archive member to standard output with the external unzip tool, waits at most 10
    // s, and decodes the output as UTF-8; without output the result is empty, so the contains
    // checks then fail.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, member});
    unzip.waitForFinished(10000);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

} // namespace

TEST(Spreadsheet, LaysOutTitleCaptionsAndRowsAsText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    // The two data rows become sheet rows 3 and 4; the first value of the second row is empty.
    const SheetTable table{{QStringLiteral("เลขประจำตัว"), QStringLiteral("ชื่อ"), QStringLiteral("หมู่")},
                           {{QStringLiteral("0012345678901"), QStringLiteral("สมศรี"), QStringLiteral("05")},
                            {QString(), QStringLiteral("O'Neil & <Co>"), QStringLiteral("12")}}};
    writeSpreadsheet(path, QStringLiteral("รายการตรวจ Papsmear ที่อื่น"), table);
    // No ".partial" file is left beside the result once writing has finished.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".partial")));

    const QString strings = part(path, QStringLiteral("xl/sharedStrings.xml"));
    // Leading zeros survive, as the "05" matched between tags shows, and &, < and > are escaped
    // for XML.
    for (const char *text : {"รายการตรวจ Papsmear ที่อื่น", "เลขประจำตัว", "0012345678901", "สมศรี", "O'Neil &amp; &lt;Co&gt;", ">05<"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;

    const QString sheet = part(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    for (const char *cell : {"r=\"A1\"", "r=\"A2\"", "r=\"C2\"", "r=\"A3\"", "r=\"C4\""})
        EXPECT_TRUE(sheet.contains(QLatin1StringView(cell))) << cell;
    EXPECT_FALSE(sheet.contains(QStringLiteral("r=\"A4\""))); // empty value, no cell
    // Each cell carries the shared-string type, so values such as "05" are stored as text.
    EXPECT_EQ(sheet.count(QStringLiteral("<c ")), sheet.count(QStringLiteral(" t=\"s\""))); // every cell is text
    EXPECT_TRUE(sheet.contains(QStringLiteral("<cols>")));

    const QString styles = part(path, QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(styles.contains(QStringLiteral("Tahoma")));
    EXPECT_TRUE(styles.contains(QStringLiteral("<sz val=\"14\"/>")));
    EXPECT_TRUE(styles.contains(QStringLiteral("<sz val=\"8\"/>")));
    EXPECT_TRUE(styles.contains(QStringLiteral("FFC0C0C0")));
    EXPECT_TRUE(styles.contains(QStringLiteral("<b/>")));
}

// The first word has five code points, one of them a vowel written above the line, which gives 4;
// the second has one base character and two marks, which gives 1.
TEST(Spreadsheet, WidthsFollowVisibleCharacters)
{
    // Thai marks above and below a consonant take no room of their own.
    EXPECT_EQ(visibleLength(QStringLiteral("สมศรี")), 4);
    EXPECT_EQ(visibleLength(QStringLiteral("ที่")), 1);
    EXPECT_LT(columnWidth(2), columnWidth(20));
    EXPECT_EQ(columnWidth(10000), columnWidth(20000)); // capped
}

TEST(Spreadsheet, AFolderThatDoesNotExistIsReportedAndNothingIsLeft)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/list.xlsx"));
    try {
        // A one-caption table written into a missing subfolder must throw an Error whose message
        // names the path.
        writeSpreadsheet(path, QStringLiteral("t"), {{QStringLiteral("a")}, {}});
        FAIL() << "wrote into a folder that does not exist";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(path));
    }
    // The temporary folder stays empty, with no file, partial file or subfolder created.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(Spreadsheet, CaptionsRunPastZIntoDoubleAndTripleLetters)
{
    QTemporaryDir dir;
    // Column 30 is AD because Z is 26, and column 703 is AAA because one- and two-letter names
    // cover 26 + 676 = 702 columns.
    for (const auto &[columns, last, beyond] : {std::tuple{30, "AD2", "AE2"}, std::tuple{703, "AAA2", "AAB2"}}) {
        SheetTable table;
        for (int c = 0; c < columns; ++c)
            table.captions << QStringLiteral("c%1").arg(c);
        const QString path = dir.filePath(QStringLiteral("wide%1.xlsx").arg(columns));
        writeSpreadsheet(path, QStringLiteral("t"), table);
        const QString sheet = part(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        EXPECT_TRUE(sheet.contains(QStringLiteral("r=\"%1\"").arg(QLatin1StringView(last)))) << last;
        EXPECT_FALSE(sheet.contains(QStringLiteral("r=\"%1\"").arg(QLatin1StringView(beyond)))) << beyond;
        // One cell per caption in row 2 plus the title cell, since there are no data rows.
        EXPECT_EQ(sheet.count(QStringLiteral("<c ")), columns + 1); // captions and the title
    }
}
