/*
 * Tests the exchange-file layer from single cells up to whole files: taking values out of record
 * lines, writing and parsing each field type, reading sections in bulk into a TransferTable, and
 * saving with SaveDsToFile then loading back with LoadFileToDsEn2_2. Files are either plain code
 * page 874 text from writePlain or keyed archives written with kKey, which unpackArchive opens
 * again. Failures arrive as Error or ValueError, and their message() text is compared word for
 * word. Several tests also check that a refused step leaves the file or the table as it was.
 */
#include "core/exchange/archive.h"
#include "core/exchange/codepage874.h"
#include "core/exchange/exim.h"
#include "core/exchange/values.h"

#include "support/testtext.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace tavek;
using namespace tavek::exchange;

namespace {

// Every save and load below uses this key; a file written under another key is refused on append.
constexpr quint32 kKey = 0x5EC7A2B4;

// Stand-alone fields for formatValue and parseValue: a text column five characters wide, and width
// 0 for the other types.
const Field kText5{"T", FieldType::Text, 5, false};
const Field kDateTime{"DT", FieldType::DateTime, 0, false};
const Field kDate{"D", FieldType::Date, 0, false};
const Field kNumber{"N", FieldType::Number, 0, false};
const Field kInteger{"I", FieldType::Integer, 0, false};

// A plain text file (no container) in code page 874 from UTF-8 lines.
QString writePlain(const QTemporaryDir &dir, const QString &name, const QStringList &lines)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    // EXPECT_TRUE rather than ASSERT_TRUE, because gtest's ASSERT macros only work in functions
    // returning void.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // Lines are joined with CRLF and end with one, then encoded to code page 874;
    // LoadFileToDsEn2_2 reads such an unwrapped file as well.
    f.write(toCp874(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    return path;
}

// Turns a load into its Error message, or a marker text when nothing is thrown, so a test can
// check the message with one EXPECT_EQ.
QString loadFailure(TransferTable &table, const QString &section, const QString &path)
{
    try {
        LoadFileToDsEn2_2(table, section, kKey, path);
    } catch (const Error &e) {
        return e.message();
    }
    return QStringLiteral("(loaded without error)");
}

} // namespace

TEST(Exim, ValuesAreTakenOutOfARecordLineStepByStep)
{
    struct Case {
        QByteArray line;
        int n;
        QByteArray value;
    };
    // Values count from 1; n of 0 or past the last value gives an empty array.
    const Case cases[] = {
        {"\"a\",\"b\",\"c\",", 1, "a"},
        {"\"a\",\"b\",\"c\",", 3, "c"},
        {"\"a\",\"b\",\"c\",", 4, ""},      // past the last value
        {"\"a\",\"b\",\"c\",", 9, ""},
        {"\"x, y\",\"z\",", 1, "x, y"},     // a comma inside quotes
        {"\"x, y\",\"z\",", 2, "z"},
        {"\"\",\"b\",", 1, ""},
        {"plain,\"q\",", 1, "plain"},       // unquoted up to the comma
        {"plain,\"q\",", 2, "q"},
        {"\"a\",\"last\"", 2, "\"last\""},  // no comma left: the whole rest, quotes and all
        {"\"a\",\"open,", 2, "open,"},      // a quote never closed runs to the end
        {"", 1, ""},
        {"\"a\",", 0, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetCsvField(c.line, c.n), c.value) << c.line.constData() << " #" << c.n;

    // A line is read up to 20,000 characters.
    const QByteArray longLine = "\"" + QByteArray(19990, 'a') + "\",\"bbbbbbbbbbbbbbbbbbbb\",\"c\",";
    EXPECT_EQ(GetCsvField(longLine, 2), QByteArray("\"bbbbbb"));
    EXPECT_EQ(GetCsvField(longLine, 3), QByteArray());
}

TEST(Exim, ValuesAreWrittenInTheirTextForm)
{
    struct Case {
        const Field &field;
        QVariant value;
        QString text;
    };
    // Midnight drops the time, and milliseconds are never written, so half a second past midnight
    // still writes the date alone. Years pad to four digits. Numbers drop trailing zeros and
    // exponents and keep 15 significant digits: 123456789012345678 becomes 123456789012346000. NaN
    // writes as empty.
    const Case cases[] = {
        {kDateTime, QDateTime(QDate(2010, 3, 5), QTime(0, 0)), "05/03/2010"},
        {kDateTime, QDateTime(QDate(2010, 3, 5), QTime(14, 7, 9)), "05/03/2010 14:07:09"},
        {kDateTime, QDateTime(QDate(2010, 3, 5), QTime(0, 0, 1)), "05/03/2010 00:00:01"},
        {kDate, QDate(1999, 12, 31), "31/12/1999"},
        {kDate, QDate(5, 1, 9), "09/01/0005"},
        {kDate, QDate(987, 10, 20), "20/10/0987"},
        {kDateTime, QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)), "31/12/9999 23:59:59"},
        {kDateTime, QDateTime(QDate(2010, 3, 5), QTime(0, 0, 0, 500)), "05/03/2010"},
        {kNumber, 34.0, "34"},
        {kNumber, 0.5, "0.5"},
        {kNumber, -2.25, "-2.25"},
        {kNumber, 0.1 + 0.2, "0.3"},
        {kNumber, -0.0, "0"},
        {kNumber, 1e20, "100000000000000000000"},
        {kNumber, 1.5e-7, "0.00000015"},
        {kNumber, 123456789012345678.0, "123456789012346000"},
        {kNumber, std::nan(""), ""},
        {kInteger, qlonglong(-7), "-7"},
        {kText5, QStringLiteral("abc"), "abc"},
        {kText5, QVariant(), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatValue(c.field, c.value), c.text) << c.text.toStdString();
}

TEST(Exim, ValuesAreReadBackByTheirColumnsType)
{
    struct Case {
        const Field &field;
        QString text;
        QVariant value; // invalid: the text is refused
    };
    const QVariant refused;
    // Day, month and hour may have one digit, but the year needs four and minutes and seconds two,
    // while seconds may be left out. A date column refuses a time. Numbers take '.' and exponents
    // but not ','. Text is cut to its width in characters.
    const Case cases[] = {
        {kDateTime, "05/03/2010", QDateTime(QDate(2010, 3, 5), QTime(0, 0))},
        {kDateTime, "05/03/2010 14:07:09", QDateTime(QDate(2010, 3, 5), QTime(14, 7, 9))},
        {kDateTime, "5/3/2010 9:07:09", QDateTime(QDate(2010, 3, 5), QTime(9, 7, 9))},
        {kDateTime, "05/03/2010 9:07", QDateTime(QDate(2010, 3, 5), QTime(9, 7))},
        {kDateTime, "31/02/2010", refused},
        {kDateTime, "2010-03-05", refused},
        {kDateTime, "05/03/10", refused},
        {kDateTime, "05/03/2010 25:00:00", refused},
        {kDateTime, "05/03/2010 9:7", refused},
        {kDate, "05/03/2010", QDate(2010, 3, 5)},
        {kDate, "05/03/2010 10:00:00", refused},
        {kNumber, "34", 34.0},
        {kNumber, "0.5", 0.5},
        {kNumber, "-1e3", -1000.0},
        {kNumber, "3,5", refused},
        {kNumber, "abc", refused},
        {kInteger, "12", qlonglong(12)},
        {kInteger, "-3", qlonglong(-3)},
        {kInteger, "1.5", refused},
        {kText5, "กขคงจฉช", QStringLiteral("กขคงจ")}, // cut in characters
        {kText5, "", QVariant()},
    };
    for (const Case &c : cases) {
        try {
            const QVariant v = parseValue(c.field, c.text);
            // Only an empty text may give an invalid QVariant without throwing; any other text
            // expected to be refused must raise ValueError, so a value returned for it is a
            // failure.
            if (!c.value.isValid() && !c.text.isEmpty())
                ADD_FAILURE() << c.text.toStdString() << " was read as " << v.toString().toStdString();
            else
                EXPECT_EQ(v, c.value) << c.text.toStdString();
        } catch (const ValueError &e) {
            EXPECT_FALSE(c.value.isValid()) << c.text.toStdString() << ": " << e.message().toStdString();
        }
    }
}

// A section's date-times read in bulk (repeated texts read once) are the very
// values each text gives read alone: odd texts, repeats among other values,
// more distinct texts than are kept at once.
TEST(Exim, DateTimesReadInBulkAreEachTextReadAlone)
{
    // The probe table supplies the LAST_UPDATE Field, so bulk results can be compared with
    // parseValue on the very same definition.
    TransferTable probe(Section::PapTran);
    const int at = probe.column(QStringLiteral("LAST_UPDATE"));
    ASSERT_GE(at, 0);
    const Field &field = probe.fields()[std::size_t(at)];
    ASSERT_EQ(field.type, FieldType::DateTime);
    // Builds a record line with a cell for every column: non-date cells hold 1, other date cells
    // stay empty, and LAST_UPDATE holds the text under test.
    const auto line = [&](const QByteArray &value) {
        QList<QByteArray> cells(probe.columnCount());
        for (int c = 0; c < probe.columnCount(); ++c) // a record line as long as a real one
            if (probe.fields()[std::size_t(c)].type != FieldType::Date && probe.fields()[std::size_t(c)].type != FieldType::DateTime)
                cells[c] = "1";
        cells[at] = value;
        return cells.join(',');
    };
    QList<QByteArray> texts = {
        "01/03/2553 09:30:00", // a Buddhist-era year is read as it is written
        "29/02/2012",          "29/02/2012 23:59:59", "29/02/2012", "1/2/2010 9:05", "01/02/2010",
        "01/02/2010 00:00:00", "1/2/2010",            "",           "01/02/2010",    "29/02/2012 23:59:59",
        " 01/02/2010 ",        "31/12/9999 23:59:59", "01/01/0001",
    };
    // For example, i = 0 gives "1/1/2010 0:10:10" and i = 51 gives "24/4/2010 3:11:11". The 5,000
    // texts push the early ones out before the same two texts come again at the end.
    for (int i = 0; i < 5000; ++i) // more than a column keeps, then the first ones again
        texts << QByteArray::number(i % 28 + 1) + "/" + QByteArray::number(i % 12 + 1) + "/2010 " + QByteArray::number(i % 24) + ":"
                     + QByteArray::number(10 + i % 50) + ":" + QByteArray::number(10 + (i / 50) % 50);
    texts << "01/03/2553 09:30:00" << "29/02/2012";
    // The first line stands for the column line and is not read as a record, so text r lands in
    // row r; ExStrSToDs returns the number of rows read.
    QList<QByteArray> lines{"column line"};
    for (const QByteArray &t : texts)
        lines << line(t);
    TransferTable read(Section::PapTran);
    int replaced = 0;
    ASSERT_EQ(ExStrSToDs(lines, read, &replaced), texts.size());
    EXPECT_EQ(replaced, 0);
    for (qsizetype r = 0; r < texts.size(); ++r) {
        const QVariant alone = parseValue(field, QString::fromLatin1(texts[r]));
        const QVariant bulk = read.value(r, at);
        EXPECT_EQ(bulk, alone) << texts[r].constData();
        EXPECT_EQ(bulk.typeId(), alone.typeId()) << texts[r].constData();
        if (alone.isValid()) {
            // Values must also be local times and give the same ISO text, which compares the
            // written fields and not only the instant that QDateTime equality compares.
            EXPECT_EQ(bulk.toDateTime().timeSpec(), Qt::LocalTime);
            EXPECT_EQ(bulk.toDateTime().toString(Qt::ISODate), alone.toDateTime().toString(Qt::ISODate));
        }
    }
    // The year 2553 stays 2553; no era is converted.
    EXPECT_EQ(read.value(0, at), QDateTime(QDate(2553, 3, 1), QTime(9, 30)));
    EXPECT_FALSE(read.value(8, at).isValid()); // empty

    // An impossible date refuses the section, after a valid text of the same
    // column and on its own; so does the 29th of February of a common year.
    for (const QByteArray &impossible : {QByteArray("30/02/2010"), QByteArray("29/02/2555 10:00:00"), QByteArray("29/02/2013")}) {
        TransferTable refused(Section::PapTran);
        EXPECT_THROW(ExStrSToDs(QList<QByteArray>{"column line", line("01/02/2010"), line(impossible)}, refused), ValueError)
            << impossible.constData();
        EXPECT_THROW(parseValue(field, QString::fromLatin1(impossible)), ValueError) << impossible.constData();
    }
}

TEST(Exim, SectionsAreFoundByExactNameAndMergedWithoutLaterColumnLines)
{
    QTemporaryDir dir;
    // PAP_TR appears twice, around a PAP_TR_FU section. The first record holds more values than
    // its column line names, and the later column line is shorter.
    const QString path = writePlain(dir, QStringLiteral("F07001-1003051407.Tavek10"), {
        QStringLiteral("[EXPORT_TABLE_NAME] = PAP_TR"),
        QStringLiteral("[RECORD_COUNT] = 2"),
        QStringLiteral("TRAN_NO,TR_NO,TR_CODE,TR_TYPE,TR_NOTE,SELECT_FLAG,TR_DETAIL,FU_DATE,"),
        QStringLiteral("\"T1\",\"R1\",\"01\",\"SPECIMEN\",\"ตกขาว, คัน\",\"Y\",\"\",\"05/03/2010\",\"G\",\"grade\",\"M\",\"morpho\","),
        QStringLiteral("\"T2\",\"R1\","),
        QString(),
        QStringLiteral("[EXPORT_TABLE_NAME] = PAP_TR_FU"),
        QStringLiteral("[RECORD_COUNT] = 1"),
        QStringLiteral("TRAN_NO,TR_NO,"),
        QStringLiteral("\"F1\",\"R9\","),
        QString(),
        QStringLiteral("[EXPORT_TABLE_NAME] = PAP_TR"),
        QStringLiteral("[RECORD_COUNT] = 1"),
        QStringLiteral("TRAN_NO,TR_NO,"),
        QStringLiteral("\"T3\",\"R2\","),
    });

    TransferTable tr(Section::PapTr);
    // Both PAP_TR sections merge into three rows. Values are placed by position in the table's own
    // field order, so MORPHO_NAME, the twelfth value, is filled although the column line stops at
    // eight names.
    EXPECT_EQ(LoadFileToDsEn2_2(tr, QStringLiteral("PAP_TR"), kKey, path), 3);
    ASSERT_EQ(tr.rowCount(), 3);
    EXPECT_EQ(tr.value(0, u"TRAN_NO"), QStringLiteral("T1"));
    EXPECT_EQ(tr.value(0, u"TR_NOTE"), QStringLiteral("ตกขาว, คัน"));
    EXPECT_EQ(tr.value(0, u"FU_DATE"), QDate(2010, 3, 5));
    EXPECT_EQ(tr.value(0, u"MORPHO_NAME"), QStringLiteral("morpho"));
    EXPECT_TRUE(tr.value(0, u"TR_DETAIL").isNull()); // empty reads as null
    EXPECT_EQ(tr.value(1, u"TR_NO"), QStringLiteral("R1"));
    for (int c = 2; c < tr.columnCount(); ++c) // a short line leaves the rest null
        EXPECT_TRUE(tr.value(1, c).isNull()) << c;
    EXPECT_EQ(tr.value(2, u"TRAN_NO"), QStringLiteral("T3"));

    TransferTable fu(Section::PapTrFu);
    EXPECT_EQ(LoadFileToDsEn2_2(fu, QStringLiteral("PAP_TR_FU"), kKey, path), 1);
    EXPECT_EQ(fu.value(0, u"TRAN_NO"), QStringLiteral("F1"));

    TransferTable lab(Section::PapLab);
    // A section absent from the file, or a missing file, loads zero rows without error; only
    // loading a section into a table of another section's layout throws.
    EXPECT_EQ(LoadFileToDsEn2_2(lab, QStringLiteral("PAP_LAB"), kKey, path), 0);
    EXPECT_THROW(LoadFileToDsEn2_2(lab, QStringLiteral("PAP_TR"), kKey, path), Error); // another layout
    EXPECT_EQ(LoadFileToDsEn2_2(lab, QStringLiteral("PAP_LAB"), kKey, dir.filePath(QStringLiteral("none"))), 0);
}

TEST(Exim, EveryValueTypeSurvivesAWriteAndARead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("R07001-1003051407.Tavek10"));
    TransferTable pap(Section::PapTran);
    const qsizetype r = pap.appendRow();
    pap.setValue(r, u"TR_NO", QStringLiteral("07001-00000001-1A2B3C4D5"));
    // Text in a date-time column is taken on writing and reads back as a QDateTime at midnight.
    pap.setValue(r, u"OBTAIN_DATE", QStringLiteral("2010-03-05 00:00:00")); // as the database holds it
    pap.setValue(r, u"LAST_UPDATE", QDateTime(QDate(2010, 3, 5), QTime(9, 7, 9)));
    pap.setValue(r, u"AGE", 34);
    pap.setValue(r, u"LMP_YEAR", 2552);
    pap.setValue(r, u"FIRST_NAME", QStringLiteral("สมศรี \"แดง\""));
    pap.setValue(r, u"PREV_RESULT", QStringLiteral("line one\r\nline two\rthree\nfour"));
    pap.setValue(r, u"ADDRESS", QStringLiteral("12, หมู่ 3")); // a comma inside a value
    pap.setValue(r, u"HN_NO", QString());
    // LAST_NAME comes back cut to its 40-character width.
    pap.setValue(r, u"LAST_NAME", QString(45, QChar(0x0E01))); // 45 characters into 40
    pap.setValue(r, u"CREATE_DATE", QDate(2010, 3, 1));        // a date into a text column
    pap.setValue(r, u"full_name", QStringLiteral("derived"));
    pap.setValue(r, u"VERSION", QStringLiteral("中文"));        // not in the code page
    const qsizetype r2 = pap.appendRow();
    pap.setValue(r2, u"TR_NO", QStringLiteral("second"));

    TransferTable via(Section::ViaTran);
    via.setValue(via.appendRow(), u"IMG_L_SCJ", 0.5);

    // The returned numbers are not row counts: two for PAP_TRAN, matching the two VERSION
    // characters that become "?", and zero for the one VIA_TRAN row. The second save appends its
    // section to the same file.
    EXPECT_EQ(SaveDsToFile(pap, QStringLiteral("PAP_TRAN"), path, kKey), 2);
    EXPECT_EQ(SaveDsToFile(via, QStringLiteral("VIA_TRAN"), path, kKey), 0);

    TransferTable back(Section::PapTran);
    ASSERT_EQ(LoadFileToDsEn2_2(back, QStringLiteral("PAP_TRAN"), kKey, path), 2);
    // Every column must come back unchanged except three. Straight quotes return as closing curly
    // quotes, each line-break character as one blank (so CRLF gives two), and characters outside
    // the code page as "?".
    for (int c = 0; c < back.columnCount(); ++c) {
        const char *name = back.fields()[std::size_t(c)].name;
        QVariant expected = pap.value(r, c);
        if (QLatin1StringView(name) == QLatin1StringView("FIRST_NAME"))
            expected = QStringLiteral("สมศรี \u201Dแดง\u201D");
        else if (QLatin1StringView(name) == QLatin1StringView("PREV_RESULT"))
            expected = QStringLiteral("line one  line two three four");
        else if (QLatin1StringView(name) == QLatin1StringView("VERSION"))
            expected = QStringLiteral("??");
        EXPECT_EQ(back.value(0, c), expected) << name;
    }
    EXPECT_EQ(back.value(0, u"OBTAIN_DATE"), QDateTime(QDate(2010, 3, 5), QTime(0, 0)));
    // Compared as text, since the integer set here and the value read back need not share a
    // QVariant type.
    EXPECT_EQ(back.value(0, u"AGE").toString(), QStringLiteral("34"));
    EXPECT_EQ(back.value(0, u"LAST_NAME").toString().size(), 40);
    // A date set in a text column is written, and read back, as its DD/MM/YYYY text.
    EXPECT_EQ(back.value(0, u"CREATE_DATE"), QStringLiteral("01/03/2010"));
    EXPECT_TRUE(back.value(0, u"HN_NO").isNull());
    EXPECT_EQ(back.value(1, u"TR_NO"), QStringLiteral("second"));

    TransferTable viaBack(Section::ViaTran);
    ASSERT_EQ(LoadFileToDsEn2_2(viaBack, QStringLiteral("VIA_TRAN"), kKey, path), 1);
    EXPECT_EQ(viaBack.value(0, u"IMG_L_SCJ"), QVariant(0.5));
}

// A value's line breaks become blanks and its quotes closing quotes, one
// character for one, whatever else the value holds; characters the code page
// lacks become "?" and are counted.
TEST(Exim, RecordLinesKeepEachValueOnItsLineWithinItsQuotes)
{
    struct Case {
        QString value;
        QByteArray cell;
        int replaced;
    };
    // Each line-break character becomes one blank. A straight quote is written as the same byte as
    // U+201D in the last case, and both characters outside the code page count.
    const Case cases[] = {
        {QStringLiteral("a\r\nb\rc\nd"), "a  b c d", 0},
        {QStringLiteral("\"ก\"\r\n"), "\x94\xA1\x94  ", 0},
        {QStringLiteral("x\U0001F600\"y\u00E9"), "x?\x94y?", 2},
        {QStringLiteral("\u201Cok\u201D"), "\x93ok\x94", 0},
    };
    for (const Case &c : cases) {
        TransferTable tr(Section::ViaTr);
        const qsizetype r = tr.appendRow();
        tr.setValue(r, u"TR_NAME", c.value);
        tr.setValue(r, u"TR_NO", QDateTime(QDate(2010, 3, 5), QTime(14, 7, 9)));
        int replaced = 0;
        // The cells follow the ViaTr column order, with TR_NO second and TR_NAME fifth. Every cell
        // is quoted and ends with a comma, and the date-time in the TR_NO text column is written
        // in its date-time form.
        const QByteArray expected = "\"\",\"05/03/2010 14:07:09\",\"\",\"\",\"" + c.cell + "\",\"\",";
        EXPECT_EQ(recordLine(tr, r, &replaced), expected) << c.cell.toStdString();
        EXPECT_EQ(replaced, c.replaced) << c.cell.toStdString();
        // appendRecordLine must add exactly what recordLine returns, after bytes already in the
        // buffer.
        QByteArray appended("before");
        appendRecordLine(appended, tr, r);
        EXPECT_EQ(appended, "before" + expected);
    }
}

TEST(Exim, SectionTextIsLaidOutLineByLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("V07001-1003051407.Tavek10"));
    TransferTable tr(Section::ViaTr);
    const qsizetype r = tr.appendRow();
    tr.setValue(r, u"TRAN_NO", QStringLiteral("07001-00000002-ABCDEF123")); // 24 characters into 20
    tr.setValue(r, u"TR_NAME", QStringLiteral("ปกติ"));
    SaveDsToFile(tr, QStringLiteral("VIA_TR"), path, kKey);
    // Saving an empty table still writes its header and column line. The appended section follows
    // the first after an empty line.
    SaveDsToFile(TransferTable(Section::ViaTr), QStringLiteral("VIA_TR"), path, kKey);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = unpackArchive(f.readAll(), kKey);
    // TRAN_NO is cut to its 20-character width, the Thai name is written as code page 874 bytes,
    // and [RECORD_COUNT] holds the number of rows saved.
    EXPECT_EQ(text, QByteArray("[EXPORT_TABLE_NAME] = VIA_TR\r\n"
                               "[RECORD_COUNT] = 1\r\n"
                               "TRAN_NO,TR_NO,TR_TYPE,TR_CODE,TR_NAME,SELECT_FLAG,\r\n"
                               "\"07001-00000002-ABCDE\",\"\",\"\",\"\",\"\xBB\xA1\xB5\xD4\",\"\",\r\n"
                               "\r\n"
                               "[EXPORT_TABLE_NAME] = VIA_TR\r\n"
                               "[RECORD_COUNT] = 0\r\n"
                               "TRAN_NO,TR_NO,TR_TYPE,TR_CODE,TR_NAME,SELECT_FLAG,\r\n"));
}

TEST(Exim, AFailedExportLeavesTheEarlierFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("O07001-1003051407.Tavek10"));
    TransferTable pop(Section::PopTran);
    pop.setValue(pop.appendRow(), u"POP_NO", QStringLiteral("P1"));
    // Appending with kKey to a file written under another key must throw the lock message and
    // leave every byte unchanged. Appending rows whose layout does not match the section name must
    // do the same.
    SaveDsToFile(pop, QStringLiteral("POP_TRAN"), path, 0x11111111); // another installation's key
    const QByteArray before = test::fileBytes(path);
    try {
        SaveDsToFile(pop, QStringLiteral("POP_TRAN"), path, kKey);
        ADD_FAILURE() << "appended to a file of another key";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("File locked -- valid key required"));
    }
    EXPECT_EQ(test::fileBytes(path), before);
    EXPECT_THROW(SaveDsToFile(pop, QStringLiteral("PAP_TRAN"), path, kKey), Error); // rows of another layout
    EXPECT_EQ(test::fileBytes(path), before);
}

TEST(Exim, AValueOfTheWrongTypeStopsTheReadingAtItsRecord)
{
    QTemporaryDir dir;
    // The column line names one column, yet values still go by position. The second record's
    // FU_DATE is impossible, so the third record is never reached.
    const QString path = writePlain(dir, QStringLiteral("P07001-1003051407.Tavek10"), {
        QStringLiteral("[EXPORT_TABLE_NAME] = PAP_TR"),
        QStringLiteral("[RECORD_COUNT] = 2"),
        QStringLiteral("TRAN_NO,"),
        QStringLiteral("\"T1\",\"R1\",\"\",\"\",\"\",\"\",\"\",\"05/03/2010\","),
        QStringLiteral("\"T2\",\"R1\",\"\",\"\",\"\",\"\",\"\",\"31/02/2010\","),
        QStringLiteral("\"T3\","),
    });
    TransferTable tr(Section::PapTr);
    // The message gives the section, the record counted from 1, the column and the refused text
    // with its expected form. Rows read before the failure stay in the table.
    EXPECT_EQ(loadFailure(tr, QStringLiteral("PAP_TR"), path),
              QStringLiteral("Section PAP_TR, record 2, column FU_DATE: \"31/02/2010\" is not a date (DD/MM/YYYY)"));
    ASSERT_GE(tr.rowCount(), 1);
    EXPECT_EQ(tr.value(0, u"TRAN_NO"), QStringLiteral("T1"));
}

// Lines far too short for their cells (a bomb of short lines: each becomes a
// row of every column) are refused before any row is made; lines of honest
// length, some of them short, are read.
TEST(Exim, RecordLinesTooShortForTheirCellsAreRefusedBeforeAnyRow)
{
    // RECORD_COUNT says 0 while thousands of records follow, yet the honest text below is read in
    // full, so this count does not limit reading.
    const QByteArray header = "[EXPORT_TABLE_NAME] = PAP_TRAN\r\n[RECORD_COUNT] = 0\r\nTR_NO,\r\n";
    QByteArray bomb = header;
    // Each 3-byte line would become a row of 100 cells: 5,000 lines of 3 bytes give the 15,000
    // bytes in the message.
    bomb += QByteArray("x\r\n").repeated(5000); // 5,000 rows of 100 cells from 15 kB
    TransferTable table(Section::PapTran);
    try {
        // Both entry points refuse: ExStrSToDs on lines already split, and below
        // collectSectionLines on the raw text before it builds the list.
        ExStrSToDs(collectSectionLines(splitLines(bomb), "PAP_TRAN"), table); // lines already listed
        ADD_FAILURE() << "read " << table.rowCount() << " rows";
    } catch (const ValueError &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Section PAP_TRAN: 5000 records of 100 columns in 15000 bytes of text -- not an exchange file"));
    }
    EXPECT_EQ(table.rowCount(), 0);
    // Over the text, already before its lines are listed: a list of 64 MiB of
    // such lines would take several times the text.
    try {
        collectSectionLines(QByteArrayView(bomb), "PAP_TRAN");
        ADD_FAILURE() << "listed the lines";
    } catch (const ValueError &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Section PAP_TRAN: 5000 records of 100 columns in 15000 bytes of text -- not an exchange file"));
    }

    // One line in ten holds a single cell and the rest all 100, which gives enough bytes per
    // record to pass the same check while still testing short lines.
    QByteArray honest = header;
    const QByteArray full = QByteArray("\"\",").repeated(100) + "\r\n";
    for (int i = 0; i < 5000; ++i)
        honest += i % 10 == 0 ? QByteArray("\"T\",\r\n") : full;
    TransferTable read(Section::PapTran);
    EXPECT_EQ(ExStrSToDs(collectSectionLines(QByteArrayView(honest), "PAP_TRAN"), read), 5000);
}

// Stored text and dates written from their bytes give what the table's path
// (fieldValue, then appendField) writes of the same stored text; a date is
// taken from its digits only where that path would read the same date.
TEST(Exim, ValuesReadInPlaceAreWrittenAsTheirTableCells)
{
    // The reference path turns stored text into the field's value with fieldValue, then formats it
    // with appendField. The in-place writers must produce the same bytes.
    const auto reference = [](const Field &field, const QString &stored) {
        QByteArray line;
        appendField(line, field, fieldValue(field, stored));
        return line;
    };
    const QString texts[] = {
        QString(), QStringLiteral("abc"), QStringLiteral("abcdefgh"), QStringLiteral("สมศรี ใจดี"),
        QStringLiteral("ก\"ข\"\r\nค"), QStringLiteral("a\rb\nc"), QStringLiteral("x\U0001F600y\U0001F600z\U0001F600"),
        QStringLiteral("\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"), QStringLiteral("é-ñ"),
        QStringLiteral("12345"), QStringLiteral("ab\"cd"),
    };
    // appendTextField works from UTF-8 bytes and must match the reference bytes and replacement
    // count. That includes cutting to five characters, where a surrogate pair counts as one, and
    // writing "?".
    for (const QString &t : texts) {
        SCOPED_TRACE(t.toStdString());
        int replaced = 0, referenceReplaced = 0;
        QByteArray line("before");
        appendTextField(line, kText5, t.toUtf8(), &replaced);
        QByteArray expected("before");
        appendField(expected, kText5, fieldValue(kText5, t), &referenceReplaced);
        EXPECT_EQ(line, expected);
        EXPECT_EQ(replaced, referenceReplaced);
    }
    // A number kept as text in a number column.
    QByteArray number;
    appendTextField(number, kNumber, "12.50");
    EXPECT_EQ(number, reference(kNumber, QStringLiteral("12.50")));

    const Field kText16{"T16", FieldType::Text, 16, false};
    const Field kText20{"T20", FieldType::Text, 20, false};
    struct DateCase {
        const char *stored;
        bool fromDigits;
    };
    // Only the exact forms YYYY-MM-DD and YYYY-MM-DD HH:MM:SS naming a real date and time are
    // taken from their digits. Any other form, or an impossible date, must return false and write
    // nothing.
    const DateCase dates[] = {
        {"2010-03-05 14:07:09", true}, {"2010-03-05 00:00:00", true}, {"2010-03-05", true}, {"2012-02-29 23:59:59", true},
        {"0001-01-01 00:00:01", true}, {"0999-12-31", true}, {"9999-12-31 23:59:59", true},
        {"2011-02-29", false}, {"2010-13-01", false}, {"2010-00-10", false}, {"0000-01-01", false},
        {"2010-03-05 24:00:00", false}, {"2010-03-05 23:60:00", false}, {"2010-03-05 23:59:60", false},
        {"2010-03-05T14:07:09", false}, {"2010/03/05", false}, {"2010-3-5", false}, {"20100305", false},
        {"2010-03-05 14:07", false}, {"2010-03-05 14:07:09.5", false}, {"+010-03-05", false}, {"2010-03-0a", false},
    };
    for (const DateCase &d : dates) {
        SCOPED_TRACE(d.stored);
        for (const Field &field : {kDate, kDateTime}) {
            QByteArray line;
            EXPECT_EQ(appendStoredDate(line, field, d.stored), d.fromDigits);
            if (d.fromDigits)
                EXPECT_EQ(line, reference(field, QString::fromLatin1(d.stored)));
            else
                EXPECT_TRUE(line.isEmpty());
        }
        // In a text column a date with its time travels as the date-time field
        // writes it, cut to the column's width; a date alone stays as it is.
        const bool timed = std::strlen(d.stored) == 19;
        for (const Field &field : {kText16, kText20}) {
            QByteArray line;
            EXPECT_EQ(appendStoredDate(line, field, d.stored), d.fromDigits && timed);
            if (d.fromDigits && timed) {
                const QByteArray dateTime = reference(kDateTime, QString::fromLatin1(d.stored));
                // The reference output is a quoted cell plus a comma, so dropping its first byte
                // and last two leaves the bare text. For example "05/03/2010 14:07:09" in the
                // 16-wide column keeps "05/03/2010 14:07".
                const QByteArray text = dateTime.mid(1, dateTime.size() - 3); // without its quotes and comma
                EXPECT_EQ(line, "\"" + text.left(field.width) + "\",");
            }
        }
    }
    QByteArray none;
    // Number and integer columns never take a stored date in place, and nothing is written for
    // them.
    EXPECT_FALSE(appendStoredDate(none, kNumber, "2010-03-05"));
    EXPECT_FALSE(appendStoredDate(none, kInteger, "2010-03-05 14:07:09"));
    EXPECT_TRUE(none.isEmpty());
}
