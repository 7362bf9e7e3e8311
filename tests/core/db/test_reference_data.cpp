/*
 * Checks the reference data a new database ships with: areas, sample facilities by province, and
 * the code lists the windows need. Also checks importing a hospital list from CSV. A good file
 * replaces id_hospital, reports unknown columns, keeps leading zeros and stores an empty number as
 * NULL. A bad file throws ReferenceDataError, whose message names the CSV line of the first fault,
 * and leaves the stored list unchanged. Further tests check that a large file is read in bounded
 * memory, and that CsvReader reading piece by piece agrees with parseCsv on the whole text.
 */
#include "core/db/csvreader.h"
#include "core/db/database.h"
#include "core/db/referencedata.h"

#include "support/coredata.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavek;
using namespace tavek::db;

namespace {

// Returns the first column of the first row as an int.
int count(Database &db, const QString &sql, const QVariantList &values = {})
{
    return db.scalar(sql, values).toInt();
}

// Every call writes the same file name and truncates it, so each case replaces the last. The QFile
// closes when it goes out of scope, which flushes the bytes before the import opens the path.
QString writeFile(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("hospitals.csv"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(content);
    return path;
}

} // namespace

TEST(ReferenceData, NewDatabaseHasEveryAreaOfTheCountry)
{
    test::CoreDataFolder folder;
    Database db(folder.papDb(), Database::Mode::OpenExisting);
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM id_area")), 8199);
    // Counts the area codes that end in four zeros.
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM id_area WHERE AREA_CODE LIKE '%0000'")), 77);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT CHANGWAT || '/' || TITLE FROM id_area WHERE AREA_CODE = '500000'"))
                  .toString(),
              QStringLiteral("เชียงใหม่/เขตสุขภาพที่ 1"));
}

TEST(ReferenceData, SampleFacilitiesFollowTheAreasOfAProvince)
{
    test::CoreDataFolder folder;
    Database db(folder.papDb(), Database::Mode::OpenExisting);
    const QVariantList cm{QStringLiteral("50")};
    // Codes starting with the province's "50" are split by their trailing zeros. A code ending in
    // "00" but not "0000" is counted as a district, and a code not ending in "00" as a
    // subdistrict.
    const int districts = count(db, QStringLiteral("SELECT count(*) FROM id_area WHERE AREA_CODE LIKE ? || '%' "
                                                   "AND AREA_CODE LIKE '%00' AND AREA_CODE NOT LIKE '%0000'"), cm);
    const int subdistricts = count(db, QStringLiteral("SELECT count(*) FROM id_area WHERE AREA_CODE LIKE ? || '%' "
                                                      "AND AREA_CODE NOT LIKE '%00'"), cm);
    ASSERT_GT(districts, 20);
    // NULL flags become empty before they are joined, so "YY" means exactly two of the five flags
    // are Y and the rest are empty.
    auto kind = [&](const char *title, const char *flags) {
        return count(db, QStringLiteral("SELECT count(*) FROM id_hospital WHERE AREA LIKE ? || '%' AND TITLE = ? "
                                        "AND IFNULL(ORG_CW,'')||IFNULL(ORG_AMP,'')||IFNULL(ORG_LAB,'')||"
                                        "IFNULL(ORG_PERFORM,'')||IFNULL(ORG_VIA,'') = ?"),
                     {cm[0], QString::fromUtf8(title), QString::fromUtf8(flags)});
    };
    EXPECT_EQ(kind("สสจ.", "Y"), 1);     // provincial health office: coordinates
    EXPECT_EQ(kind("รพท.", "YYY"), 1);   // provincial hospital: laboratory, smears, VIA
    EXPECT_EQ(kind("สสอ.", "Y"), districts);
    EXPECT_EQ(kind("รพช.", "YY"), districts);
    EXPECT_EQ(kind("รพ.สต.", "YY"), subdistricts);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT NAME FROM id_hospital WHERE AREA = '500000' AND TITLE = 'รพท.'"))
                  .toString(),
              QStringLiteral("โรงพยาบาลเชียงใหม่"));
    // codes: five characters, marked as sample, unique over the country
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM id_hospital WHERE length(CODE) <> 5 OR CODE NOT LIKE 'S%'")), 0);
    // count(DISTINCT) skips NULLs while count(*) counts them, so a duplicate or a NULL code would
    // make the difference non-zero.
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(DISTINCT CODE) - count(*) FROM id_hospital")), 0);
}

TEST(HospitalList, ANationalListReplacesTheSample)
{
    test::CoreDataFolder folder;
    QTemporaryDir dir;
    // The file has a UTF-8 byte-order mark, CR LF line ends, a comma inside a quoted name, an
    // empty BED, a code with a leading zero, and a column the table lacks, EXTRA.
    const QString path = writeFile(dir, "\xEF\xBB\xBF" "CODE,NAME,TITLE,BED,AREA,ORG_LAB,EXTRA\r\n"
                                        "10669,\"สมุทรปราการ, ศูนย์\",โรงพยาบาลศูนย์,650,110100,Y,x\r\n"
                                        "03791,บ้านนา,รพ.สต.,,500101,,y\r\n");
    QStringList ignored;
    Database db(folder.papDb(), Database::Mode::OpenExisting);
    EXPECT_EQ(importHospitalCsv(db, path, &ignored), 2);
    EXPECT_EQ(ignored, QStringList{QStringLiteral("EXTRA")});
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM id_hospital")), 2);
    QSqlQuery q = db.exec(QStringLiteral("SELECT NAME, BED, ORG_LAB FROM id_hospital WHERE CODE = '10669'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("สมุทรปราการ, ศูนย์"));
    EXPECT_EQ(q.value(1).toDouble(), 650.0);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("Y"));
    // The empty BED field is stored as NULL, not as 0 or as empty text.
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT BED FROM id_hospital WHERE CODE = '03791'")).isNull());
    // A second list replaces the first; the table of codes read leaves no trace.
    EXPECT_EQ(importHospitalCsv(db, writeFile(dir, "CODE,NAME\n10669,ก\n")), 1);
    // The second file holds one row, and the count of 1 shows it replaced the previous list
    // instead of adding to it.
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM id_hospital")), 1);
}

// A refused file names the line of its first fault and leaves the stored list
// as it was, also when rows before the fault were already stored.
TEST(HospitalList, BadFilesAreRefusedNamingTheLine)
{
    test::CoreDataFolder folder;
    Database db(folder.papDb(), Database::Mode::OpenExisting);
    // Each refused case below must leave exactly this many rows.
    const int stored = count(db, QStringLiteral("SELECT count(*) FROM id_hospital"));
    ASSERT_GT(stored, 0);
    QTemporaryDir dir;
    QByteArray manyRows = "CODE,NAME\n";
    for (int i = 0; i < 5000; ++i)
        manyRows += QByteArray::number(i) + ",โรงพยาบาลส่งเสริมสุขภาพตำบลบ้านนา\n";
    const std::pair<QByteArray, const char *> cases[] = {
        {"NAME,TITLE\nบ้านนา,รพ.สต.\n", "CODE"},
        {"", "ว่างเปล่า"},
        {"CODE,NAME\n1,ก\n1,ข\n", "บรรทัด 3"},
        {manyRows + "17,ซ้ำ\n", "บรรทัด 5002: รหัส 17 ซ้ำ"},
        {"CODE,NAME\n1,ก\n2\n", "บรรทัด 3"},
        {"CODE,NAME\n../x,ก\n", "บรรทัด 2"},
        {"CODE,NAME\n12345678901,ก\n", "บรรทัด 2"},
        {"CODE,NAME,BED\n1,ก,many\n", "บรรทัด 2"},
        {"CODE,NAME\n1,\n", "บรรทัด 2"},
        {"CODE,NAME\n", "ไม่มีรายการ"},
        {"CODE,NAME\n1,\xA1\xA2\n", "UTF-8"},
        // Not UTF-8 far into the file, and a character cut off at its end.
        {manyRows + "x,\xA1\n", "UTF-8"},
        {"CODE,NAME\n1,\xE0\xB8", "UTF-8"},
        // A quote never closed would swallow the rows after it: refused at the
        // line where it opened.
        {"CODE,NAME\n1,ก\n2,\"ข\n3,ค\n4,ง\n", "บรรทัด 3: เครื่องหมายคำพูด"},
        {"CODE,NAME\n1,\"ก\"\"\n", "บรรทัด 2: เครื่องหมายคำพูด"},
        // Quotes out of place: text after the closing quote, a quote inside
        // an unquoted value, a name run over two lines by its quotes.
        {"CODE,NAME\n1,ก\n2,\"abc\"def\n", "บรรทัด 3: มีข้อความต่อจากเครื่องหมายคำพูดปิด"},
        {"CODE,NAME\n1,\"ก\" ,\n", "บรรทัด 2: มีข้อความต่อจากเครื่องหมายคำพูดปิด"},
        {"CODE,NAME\n1,ab\"c\"\n", "บรรทัด 2: มีเครื่องหมายคำพูด"},
        {"CODE,NAME\n1,ก\n2,\"ข\nค\"\n3,ง\n", "บรรทัด 3: ค่า"},
        // Control characters in a value, bare or quoted.
        {QByteArray("CODE,NAME\n1,ก\0ข\n", 17), "บรรทัด 2: มีอักขระควบคุม"},
        {"CODE,NAME\n1,ก\n2,ข\n3,\"ค\x07\"\n", "บรรทัด 4: มีอักขระควบคุม"},
        {"CODE,NAME\n1,ก\tข\n", "บรรทัด 2: มีอักขระควบคุม"},
    };
    // The row count is checked even when a case was wrongly accepted, so a partial store also
    // shows.
    for (const auto &[content, expected] : cases) {
        try {
            importHospitalCsv(db, writeFile(dir, content));
            ADD_FAILURE() << "accepted: " << content.left(200).toStdString();
        } catch (const ReferenceDataError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(expected)))
                << e.message().toStdString() << " for " << content.left(200).toStdString();
        }
        EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM id_hospital")), stored) << content.left(200).toStdString();
    }
    // The name across two lines says which value it is.
    try {
        // Here only the message wording is checked: the value spanning two lines is named by its
        // column.
        importHospitalCsv(db, writeFile(dir, "CODE,NAME\n2,\"ข\nค\"\n"));
    } catch (const ReferenceDataError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ของ NAME มีการขึ้นบรรทัดใหม่"))) << e.message().toStdString();
    }
}

// A value far too long is quoted by its start only.
TEST(HospitalList, ATooLongValueIsQuotedShort)
{
    test::CoreDataFolder folder;
    Database db(folder.papDb(), Database::Mode::OpenExisting);
    QTemporaryDir dir;
    // "ก" takes three UTF-8 bytes, so the name is 100000 characters long. The message must stay
    // short but still give that length.
    const QByteArray name = QByteArray("ก").repeated(100000);
    try {
        importHospitalCsv(db, writeFile(dir, "CODE,NAME\n1," + name + "\n"));
        ADD_FAILURE() << "accepted a name of 100000 characters";
    } catch (const ReferenceDataError &e) {
        EXPECT_LT(e.message().size(), 400) << e.message().left(400).toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("100000"))) << e.message().left(400).toStdString();
    }
}

// A list of 40 MB is stored by a process allowed 100 MB more address space
// than it had: the file is never held whole, nor its rows.
TEST(HospitalList, ALongListIsReadRowByRow)
{
    test::CoreDataFolder folder;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hospitals.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CODE,NAME,TITLE,AREA\n");
        QByteArray rows;
        // Rows are written about every 1 MiB, so the test itself never holds the 40 MiB file in
        // memory.
        for (int i = 0; i < 400000; ++i) {
            rows += QByteArray::number(1000000 + i) + ",\"โรงพยาบาลส่งเสริมสุขภาพตำบล " + QByteArray::number(i) +
                    "\",รพ.สต.,500101\n";
            if (rows.size() > (1 << 20)) {
                f.write(rows);
                rows.clear();
            }
        }
        f.write(rows);
        ASSERT_GT(f.size(), 40 << 20);
    }
    // The child's exit code: 0 stored, 1 refused, 2 out of memory.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QFile status(QStringLiteral("/proc/self/status"));
        status.open(QIODevice::ReadOnly);
        const QByteArray text = status.readAll();
        const qsizetype at = text.indexOf("VmSize:");
        // VmSize is given in kB. It is converted to bytes so the limit is the current address
        // space plus 100 MiB, as both soft and hard limit.
        const rlim_t now = text.mid(at + 7, text.indexOf('\n', at) - at - 7).trimmed().split(' ').first().toULongLong() * 1024;
        const rlimit limit{now + (rlim_t(100) << 20), now + (rlim_t(100) << 20)};
        setrlimit(RLIMIT_AS, &limit);
        int code = 0;
        try {
            Database db(folder.papDb(), Database::Mode::OpenExisting);
            code = importHospitalCsv(db, path) == 400000 ? 0 : 1;
        } catch (const std::bad_alloc &) {
            code = 2;
        } catch (...) {
            code = 1;
        }
        // _exit does not unwind the stack or run exit handlers. The child therefore does not
        // delete the temporary folders the parent still uses.
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The test requires a normal exit with code 0, then reopens the file to see all 400000 rows.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    Database db(folder.papDb(), Database::Mode::OpenExisting);
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM id_hospital")), 400000);
}

// Records read from a file a piece at a time are those of the text read whole,
// also where a piece ends inside a character, a doubled quote or a CR LF.
TEST(CsvReader, AFileReadPieceByPieceGivesTheRecordsOfTheWholeText)
{
    // Each row has a quoted field with doubled quotes and an embedded CR LF, a run of 0..6 x's
    // before the Thai text, and a blank line after it. The varying lengths make pieces end at
    // different places, across more than 300000 bytes.
    QByteArray text = "\xEF\xBB\xBF" "a,b\r\n";
    int row = 0;
    while (text.size() < 300000) {
        text += QByteArray::number(++row) + ",\"ก \"\"ข\"\" ค\r\nง\",";
        text += QByteArray(row % 7, 'x') + "ไทย\r\n\r\n";
    }
    QTemporaryDir dir;
    const QString path = writeFile(dir, text);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    CsvReader reader(f, path);
    const std::vector<CsvRecord> whole = parseCsv(QString::fromUtf8(text));
    // The blank lines produce no record, so there are the header plus one record per row.
    ASSERT_EQ(whole.size(), size_t(row + 1));
    EXPECT_EQ(whole[1].fields, (QStringList{QStringLiteral("1"), QStringLiteral("ก \"ข\" ค\r\nง"),
                                            QStringLiteral("xไทย")}));
    CsvRecord record;
    for (const CsvRecord &expected : whole) {
        ASSERT_TRUE(reader.next(record));
        EXPECT_EQ(record.line, expected.line);
        EXPECT_EQ(record.fields, expected.fields) << expected.line;
    }
    // After the last record, next() returns false.
    EXPECT_FALSE(reader.next(record));
}

TEST(CodeLists, ShippedListsCarryTheCodesTheWindowsUse)
{
    test::CoreDataFolder folder;
    Database db(folder.papDb(), Database::Mode::OpenExisting);
    const std::pair<const char *, std::vector<const char *>> expected[] = {
        {"id_pap ADEQ", {"010", "030"}},
        {"id_pap ADEQ_PRE", {"011", "012"}},
        {"id_pap ADEQ_REJ", {"031", "032"}},
        {"id_pap CATE_2", {"211", "212", "221", "222", "231", "232", "234", "241", "251", "261", "262", "263",
                           "271", "272", "273", "281", "291", "292", "293", "301", "308"}},
        {"id_pap CRYO_STATE", {"1", "2", "3", "4"}},
        {"id_setup TREAT_FU", {"102", "991"}},
        {"id_setup METHOD", {"01", "02"}},
    };
    for (const auto &[list, codes] : expected) {
        // Each entry is a table name and an ID_TYPE separated by a space.
        const QStringList parts = QString::fromLatin1(list).split(u' ');
        for (const char *code : codes)
            EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_TYPE = ? AND ID_CODE = ?").arg(parts[0]),
                            {parts[1], QString::fromLatin1(code)}), 1)
                << list << ' ' << code;
    }
    // Codes are text: leading zeros kept.
    EXPECT_EQ(db.scalar("SELECT typeof(ID_CODE) FROM id_pap WHERE ID_CODE = '010' LIMIT 1").toString(), QStringLiteral("text"));
}

TEST(CodeLists, BadListFilesAreRefusedNamingTheLine)
{
    const char *header = "ID_TYPE,ID_CODE,ID_DESC\n";
    const std::pair<const char *, const char *> cases[] = {
        {"TITLE,01,นาง\nTITLE,01,นางสาว\n", "บรรทัด 3"},          // the same code twice
        {"TITLE,,นาง\n", "บรรทัด 2"},                              // no code
        {"TITLE,01\n", "บรรทัด 2"},                                // a field short
        {"TITLE,01234567890123456789012345678901,x\n", "ID_CODE"}, // wider than its column
    };
    for (const auto &[body, where] : cases) {
        try {
            readCodeListCsv(QStringLiteral("id_setup"), QString::fromUtf8(header) + QString::fromUtf8(body), QStringLiteral("x.csv"));
            ADD_FAILURE() << "accepted: " << body;
        } catch (const ReferenceDataError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(where))) << e.message().toStdString();
        }
    }
    // A header column the table does not have is refused outright.
    EXPECT_THROW(readCodeListCsv(QStringLiteral("id_setup"), QStringLiteral("ID_TYPE,ID_CODE,NOT_A_COLUMN\n"), "x.csv"),
                 ReferenceDataError);
}
