// The outside VIA system's screenings into via_tran and via_tr, read from
// tables shaped like its Access file.

#include "core/app/datamod.h"
#include "core/db/mdbreader.h"
#include "core/import/oramimport.h"

#include "support/accesslike.h"
#include "support/testdata.h"

#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::import;

namespace {

// Tests the import of an outside system's provider and screening tables into via_tran and its
// problem-code rows in via_tr. Each test builds an in-memory Access-like file through
// Unit::import. That call opens the file with openOramFile and passes its provider and screening
// tables to importOram, against a registered unit's database seeded with two facilities. Results
// are read back column by column through Unit::via, keyed by screening number and unit code, or
// counted with raw SQL. The cases cover field mapping, problem rows per screening, skipping on
// repeat runs, provider additions, rollback on failure or stop, truncation, and refusal of files
// lacking the expected tables.
const QStringList kScreeningColumns = {
    "hc", "RID", "ScreenDate", "FName", "LName", "CID", "DOB", "SCREENAGE", "ADDR", "MOO", "TEL", "CHW", "AMP", "TMB",
    "PVAB", "SUSPCA", "SCJInv", "PAPDATE", "PAPREPORTDATE", "PAP", "VIA", "CRYO", "CRYODATE", "RC", "fu", "PROVIDERID",
    "DXDATE", "DX", "DXC", "LESIONSIZE", "COMMENT", "pid", "myoma", "Adnexalmass", "OtherGyneProblem", "OtherNonGyneProblem"};
// Provider rows passed to Unit::import are lists in this column order: the id first, then the
// name.
const QStringList kProviderColumns = {"providerid", "providername"};

using Row = QHash<QString, QString>;

// A screening with every column filled; a case overrides some.
Row screening(const QString &rid, const Row &changes = {})
{
    // Every field has a value, so a case only changes what it tests. The empty CRYO, RC and DX
    // fields give the plain screening no cryotherapy, no referral and no diagnosis.
    Row r = {{"hc", "H0001"},         {"RID", rid},          {"ScreenDate", "2010-03-01 00:00:00"},
             {"FName", "สมศรี"},     {"LName", "ใจดี"},     {"CID", "3500100012345"},
             {"DOB", "1975-10-05 00:00:00"}, {"SCREENAGE", "34"}, {"ADDR", "12 ถนนนิมมาน"},
             {"MOO", "3"},            {"TEL", "053111222"},  {"CHW", "50"},
             {"AMP", "01"},           {"TMB", "02"},         {"PVAB", "0"},
             {"SUSPCA", "0"},         {"SCJInv", "0"},       {"PAPDATE", "2009-12-01 00:00:00"},
             {"PAPREPORTDATE", "2009-12-20 00:00:00"}, {"PAP", "1"}, {"VIA", "1"},
             {"CRYO", ""},            {"CRYODATE", ""},      {"RC", ""},
             {"fu", "0"},             {"PROVIDERID", "1"},   {"DXDATE", ""},
             {"DX", ""},              {"DXC", ""},           {"LESIONSIZE", ""},
             {"COMMENT", ""},         {"pid", "0"},          {"myoma", "0"},
             {"Adnexalmass", "0"},    {"OtherGyneProblem", ""}, {"OtherNonGyneProblem", ""}};
    // An override replaces a default or adds a key. An override holding an empty string stands for
    // a blank cell of the file.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        r[it.key()] = it.value();
    return r;
}

// Fixture around a registered unit's data module. unit must stay declared before dm, because dm is
// a reference bound to unit.dm during member initialisation.
struct Unit {
    test::RegisteredUnit unit;
    Tdm &dm = unit.dm;
    Unit()
    {
        // H0001 is the unit of every default screening; H0002 is the referral and diagnosis
        // target. The expected HOSPITAL_NAME values show TITLE joined directly to NAME, and
        // HOS_AREA taken from AREA.
        for (const auto &[code, title, name, area] : {std::tuple{"H0001", "รพ.สต.", "บ้านหนองหอย", "500102"},
                                                      std::tuple{"H0002", "รพ.", "นครพิงค์", "500199"}})
            dm.main().exec("INSERT INTO id_hospital (CODE, TITLE, NAME, AREA) VALUES (?, ?, ?, ?)",
                           {QString::fromUtf8(code), QString::fromUtf8(title), QString::fromUtf8(name), QString::fromUtf8(area)});
    }
    // A fresh file is built on each call, so two imports of the same rows read identical tables.
    // The default provider list holds only id 1, and progress is handed to importOram unchanged.
    OramResult import(const std::vector<Row> &screenings, const std::vector<QStringList> &providers = {{"1", "นางพยาบาล หนึ่ง"}},
                      const OramProgress &progress = {})
    {
        test::AccessLikeFile file;
        file.table("provider", kProviderColumns, providers);
        file.table("screening", kScreeningColumns, screenings);
        OramFile oram = openOramFile(file.tables());
        return importOram(dm, *oram.providers, *oram.screenings, progress);
    }
    // The column name is spliced into the statement text, so it must name a via_tran column. A
    // null result means the column is empty or no row has that number and unit.
    QVariant via(const QString &rid, const QString &column, const QString &hc = "H0001")
    {
        return dm.main().scalar(QStringLiteral("SELECT %1 FROM via_tran WHERE VIA_NO = ? AND HOSPITAL_CODE = ?").arg(column), {rid, hc});
    }
    int count(const QString &sql, const QVariantList &values = {}) { return dm.main().scalar(sql, values).toInt(); }
};

} // namespace

TEST(OramImport, MapsEachScreeningAsTheRulesSay)
{
    Unit u;
    struct Case {
        const char *what;
        Row changes;
        std::vector<std::pair<const char *, QVariant>> expected; // a null QVariant: stored empty
    };
    // A null QVariant in expected means the stored value must be NULL, which is checked separately
    // from an empty string.
    const QVariant empty;
    // Worked mapping: DOB 1975-10-05 gives day 5, month 10 and Buddhist-era year 1975 + 543 =
    // 2518. The yes spellings 1, -1 and True store 2, while 0, empty and False store 1. VIA_SUM is
    // 4 for a referral whatever fu says, 3 for fu 1 without referral, and 1 otherwise.
    const std::vector<Case> cases = {
        {"every column of a plain screening",
         {},
         {{"HOSPITAL_CODE", "H0001"}, {"HOSPITAL_NAME", "รพ.สต.บ้านหนองหอย"}, {"HOS_AREA", "500102"},
          {"TR_DATE", "2010-03-01 00:00:00"}, {"FIRST_NAME", "สมศรี"}, {"LAST_NAME", "ใจดี"}, {"ID_NO", "3500100012345"},
          {"BIRTH_DATE", "1975-10-05 00:00:00"}, {"AGE", 34}, {"BIRTH_DAY", "5"}, {"BIRTH_MONTH", "10"}, {"BIRTH_YEAR", "2518"},
          {"BIRTH_STRING", "5 ต.ค 2518"}, {"ADDRESS", "12 ถนนนิมมาน"}, {"MOO_NO", "3"}, {"TEL_NO", "053111222"},
          {"AREA_CODE", "500102"}, {"PV_RESULT", "1"}, {"DBT_CANCER", "1"}, {"SCJ_SEEN", "1"},
          {"PAP_DATE", "2009-12-01 00:00:00"}, {"PAP_REPORT_DATE", "2009-12-20 00:00:00"}, {"PAP_OF_VIA", "1"},
          {"VIA_RESULT", "1"}, {"CRYO_STATE", empty}, {"REFER_TO_HOS", empty}, {"REFER_TO_HOS_NAME", empty},
          {"VIA_SUM", "1"}, {"VIA_SUM_NAME", "ไม่มีนัดต่อ"}, {"PERFORM_CODE", "S5063-1"}, {"PERFORM_NAME", "นางพยาบาล หนึ่ง"},
          {"DIAG_CODE", empty}, {"DIAG_NAME", empty}, {"SELECT_FLAG", empty}, {"EXPORT_DATE", empty}}},
        {"yes in each of its spellings", {{"PVAB", "1"}, {"SUSPCA", "-1"}, {"SCJInv", "True"}},
         {{"PV_RESULT", "2"}, {"DBT_CANCER", "2"}, {"SCJ_SEEN", "2"}}},
        {"no and empty are no", {{"PVAB", ""}, {"SUSPCA", "0"}, {"SCJInv", "False"}},
         {{"PV_RESULT", "1"}, {"DBT_CANCER", "1"}, {"SCJ_SEEN", "1"}}},
        {"CRYO 1 is state 3", {{"CRYO", "1"}, {"CRYODATE", "2010-03-02 00:00:00"}}, {{"CRYO_STATE", "3"}, {"CRYO_DATE", "2010-03-02 00:00:00"}}},
        {"CRYO 2 is state 1", {{"CRYO", "2"}}, {{"CRYO_STATE", "1"}}},
        {"CRYO 3 is state 2", {{"CRYO", "3"}}, {{"CRYO_STATE", "2"}}},
        {"CRYO 4 stays 4", {{"CRYO", "4"}}, {{"CRYO_STATE", "4"}}},
        {"another CRYO leaves the state empty", {{"CRYO", "9"}}, {{"CRYO_STATE", empty}}},
        {"a referral, whatever the follow-up says", {{"RC", "H0002"}, {"fu", "1"}},
         {{"REFER_TO_HOS", "H0002"}, {"REFER_TO_HOS_NAME", "รพ.นครพิงค์"}, {"VIA_SUM", "4"}, {"VIA_SUM_NAME", "Refer"}}},
        {"a follow-up without referral", {{"fu", "1"}},
         {{"REFER_TO_HOS", empty}, {"REFER_TO_HOS_NAME", empty}, {"VIA_SUM", "3"}, {"VIA_SUM_NAME", "นัด Follow up"}}},
        {"no birth date", {{"DOB", ""}},
         {{"BIRTH_DATE", empty}, {"BIRTH_DAY", empty}, {"BIRTH_MONTH", empty}, {"BIRTH_YEAR", empty}, {"BIRTH_STRING", empty}}},
        {"VIA positive diagnosis", {{"DX", "1"}, {"DXDATE", "2010-03-05 00:00:00"}, {"DXC", "H0002"}},
         {{"DIAG_CODE", "02"}, {"DIAG_NAME", "VIA Positive"}, {"DIAG_DATE", "2010-03-05 00:00:00"}, {"DIAG_HOS", "H0002"}}},
        {"another diagnosis", {{"DX", "2"}}, {{"DIAG_CODE", empty}, {"DIAG_NAME", empty}}},
        {"a unit the facility list lacks", {{"hc", "X9999"}}, {{"HOSPITAL_CODE", "X9999"}, {"HOSPITAL_NAME", empty}, {"HOS_AREA", empty}}},
        {"lesion and remarks", {{"LESIONSIZE", "2"}, {"COMMENT", "ตกขาวมาก"}}, {{"LESION_SIZE", "2"}, {"VIA_MEMO", "ตกขาวมาก"}}},
        {"a provider the list lacks", {{"PROVIDERID", "2"}}, {{"PERFORM_CODE", "S5063-2"}, {"PERFORM_NAME", "นางพยาบาล สอง"}}},
        {"no provider", {{"PROVIDERID", ""}}, {{"PERFORM_CODE", empty}, {"PERFORM_NAME", empty}}},
    };
    // Each case becomes a screening numbered 1000 plus its index, so rows are told apart by number
    // within one import.
    std::vector<Row> rows;
    for (size_t i = 0; i < cases.size(); ++i)
        rows.push_back(screening(QString::number(1000 + i), cases[i].changes));
    // Provider 2 is supplied so the PROVIDERID 2 case resolves to a name. All cases run in one
    // import, so added must equal the case count and nothing may be skipped.
    const OramResult result = u.import(rows, {{"1", "นางพยาบาล หนึ่ง"}, {"2", "นางพยาบาล สอง"}});
    EXPECT_EQ(result.added, qint64(cases.size()));
    EXPECT_EQ(result.skipped, 0);
    for (size_t i = 0; i < cases.size(); ++i) {
        const QString rid = QString::number(1000 + i);
        // The unit is read from the row, because one case stores under X9999 instead of H0001.
        const QString hc = rows[i]["hc"];
        for (const auto &[column, want] : cases[i].expected) {
            const QVariant got = u.via(rid, QString::fromLatin1(column), hc);
            // A wanted null demands a NULL; any other value is compared as text, so the 34 of AGE
            // matches whatever type is stored.
            if (want.isNull())
                EXPECT_TRUE(got.isNull()) << cases[i].what << ": " << column << " is " << got.toString().toStdString();
            else
                EXPECT_EQ(got.toString(), want.toString()) << cases[i].what << ": " << column;
        }
        // A record number of the unit and the moment of the import.
        EXPECT_TRUE(u.via(rid, "TR_NO", hc).toString().startsWith("S5063-")) << cases[i].what;
        // Both stamps must be set at import and be equal, since the record is new.
        EXPECT_FALSE(u.via(rid, "CREATE_DATE", hc).isNull());
        EXPECT_EQ(u.via(rid, "CREATE_DATE", hc), u.via(rid, "LAST_UPDATE", hc));
    }
    // No two screenings may share a TR_NO.
    EXPECT_EQ(u.count("SELECT COUNT(DISTINCT TR_NO) FROM via_tran"), int(cases.size()));
}

TEST(OramImport, EveryScreeningGetsARowPerProblemCodeTickedByItsFindings)
{
    Unit u;
    // Screening 1 ticks PID and adnexal mass with a non-gyne problem. Screening 2 ticks myoma and
    // has both other-problem texts. Screening 3 ticks nothing.
    u.import({screening("1", {{"pid", "1"}, {"Adnexalmass", "1"}, {"OtherNonGyneProblem", "ปวดหลัง"}}),
              screening("2", {{"myoma", "1"}, {"OtherGyneProblem", "ตกขาว"}, {"OtherNonGyneProblem", "ปวดหลัง"}}),
              screening("3")});
    // One line per via_tr row of the screening, ordered by code: code, name, type and flag, with
    // '-' for a NULL flag. The words " same number" are appended when the detail's TRAN_NO equals
    // the screening's TR_NO.
    auto rows = [&](const QString &rid) {
        QStringList out;
        QSqlQuery q = u.dm.main().exec("SELECT d.TR_CODE, d.TR_NAME, d.TR_TYPE, COALESCE(d.SELECT_FLAG, '-'), d.TRAN_NO <> v.TR_NO "
                                       "FROM via_tr d JOIN via_tran v ON v.TR_NO = d.TR_NO WHERE v.VIA_NO = ? ORDER BY d.TR_CODE",
                                       {rid});
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString())
                       + (q.value(4).toBool() ? "" : " same number");
        return out;
    };
    EXPECT_EQ(rows("1"), (QStringList{"01 PID VIA_P Y", "02 MYOMA VIA_P -", "03 ADNEXAL MASS VIA_P Y", "04 ขนาดรอยโรคใหญ่เกิน VIA_P -",
                                      "05 สงสัยมะเร็ง VIA_P -", "09 ปวดหลัง VIA_P Y"}));
    // When both other-problem texts are filled, row 09 carries the gyne one.
    EXPECT_EQ(rows("2"), (QStringList{"01 PID VIA_P -", "02 MYOMA VIA_P Y", "03 ADNEXAL MASS VIA_P -", "04 ขนาดรอยโรคใหญ่เกิน VIA_P -",
                                      "05 สงสัยมะเร็ง VIA_P -", "09 ตกขาว VIA_P Y"}));
    // With no other problem written, row 09 keeps its default name and is not ticked.
    EXPECT_EQ(rows("3").last(), QStringLiteral("09 ปัญหาอื่นๆ VIA_P -"));
    // Three screenings times six codes gives 18 distinct detail numbers, so each via_tr row has
    // its own TRAN_NO.
    EXPECT_EQ(u.count("SELECT COUNT(DISTINCT TRAN_NO) FROM via_tr"), 18);
}

TEST(OramImport, SkipsScreeningsAlreadyHereAndARunAgainAddsNothing)
{
    Unit u;
    // Entered here before: same unit and number; and a woman screened on the same day.
    u.dm.main().exec("INSERT INTO via_tran (TR_NO, HOSPITAL_CODE, VIA_NO) VALUES ('X-1', 'H0001', '7')");
    const std::vector<Row> rows = {
        screening("7"),                                     // skipped: same unit and number
        screening("7", {{"hc", "H0002"}}),                  // the same number under another unit
        screening("", {{"CID", "1101700203476"}}),          // no number: by identity number, unit and date
        screening("", {{"hc", ""}, {"CID", "1101700203477"}}), // no unit
        screening("", {{"CID", ""}, {"FName", "ไม่มีเลข"}}),  // no number and no identity number: by name
        screening("", {{"CID", "1101700203476"}, {"ScreenDate", "2010-04-01 00:00:00"}}), // her next visit
    };
    // Of the six rows, only the first matches the pre-entered record on unit H0001 and number 7.
    // The other five are added.
    OramResult first = u.import(rows);
    EXPECT_EQ(first.added, 5);
    EXPECT_EQ(first.skipped, 1);
    // Number 7 now exists twice: the pre-entered record and the one under H0002.
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM via_tran WHERE VIA_NO = '7'"), 2);
    const int stored = u.count("SELECT COUNT(*) FROM via_tran");
    const int details = u.count("SELECT COUNT(*) FROM via_tr");

    // On the second run each of the six rows matches something already stored, so neither table
    // grows.
    const OramResult again = u.import(rows);
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(again.skipped, 6);
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM via_tran"), stored);
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM via_tr"), details);
    // Across both runs, provider 1 is stored as a performer exactly once.
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM id_setup WHERE ID_TYPE = 'PER_CODE' AND ID_CODE = 'S5063-1'"), 1);
}

TEST(OramImport, AddsEveryProviderTheListLacksNotOnlyWhenTheFirstIsMissing)
{
    Unit u;
    // The performer exists under another name; the import must keep that name rather than
    // overwrite it.
    u.dm.main().exec("INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC) VALUES ('PER_CODE', 'S5063-1', 'ชื่อเดิม')");
    ASSERT_LT(u.dm.lookup(Lookup::qIDPerform).find("ID_CODE", "S5063-3"), 0); // the list read before
    // Provider 1 exists and the row with an empty id is not taken, so only provider 3 is added,
    // even though provider 1 comes first in the list.
    const OramResult result = u.import({screening("1", {{"PROVIDERID", "3"}})},
                                       {{"1", "ชื่อใหม่"}, {"3", "ผู้ตรวจเพิ่มภายหลัง"}, {"", "ไม่มีรหัส"}});
    EXPECT_EQ(result.performersAdded, 1);
    EXPECT_EQ(u.dm.main().scalar("SELECT ID_DESC FROM id_setup WHERE ID_TYPE = 'PER_CODE' AND ID_CODE = 'S5063-1'").toString(), "ชื่อเดิม");
    EXPECT_EQ(u.dm.main().scalar("SELECT ID_DESC FROM id_setup WHERE ID_TYPE = 'PER_CODE' AND ID_CODE = 'S5063-3'").toString(),
              "ผู้ตรวจเพิ่มภายหลัง");
    // The screening gets the name of the performer just added.
    EXPECT_EQ(u.via("1", "PERFORM_NAME").toString(), "ผู้ตรวจเพิ่มภายหลัง");
    // The shared list shows the new performer at once.
    EXPECT_GE(u.dm.lookup(Lookup::qIDPerform).find("ID_CODE", "S5063-3"), 0);
}

TEST(OramImport, AFailureOrAStopStoresNothingNotEvenThePerformers)
{
    Unit u;
    // Folds both table counts into one number. id_setup is scaled by 1000, so a change in either
    // table changes the result while via_tran holds fewer than 1000 rows.
    const auto before = [&] { return u.count("SELECT COUNT(*) FROM id_setup") * 1000 + u.count("SELECT COUNT(*) FROM via_tran"); };
    const int was = before();
    try {
        // The second row's day does not convert. The first row and the new provider 5 must
        // therefore be undone too. The error must name the row number and the TR_DATE column.
        u.import({screening("1"), screening("2", {{"ScreenDate", "31/02/2553"}})}, {{"5", "ผู้ตรวจใหม่"}});
        ADD_FAILURE() << "a date that does not convert was stored";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains("แถวที่ 2")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("TR_DATE")) << e.message().toStdString();
    }
    EXPECT_EQ(before(), was);

    // The callback returns false once done reaches 2, which stops the run. A stop also leaves both
    // tables as they were.
    const OramResult stopped = u.import({screening("1"), screening("2")}, {{"5", "ผู้ตรวจใหม่"}},
                                        [](qint64 done, qint64) { return done < 2; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(before(), was);
}

TEST(OramImport, TextLongerThanItsColumnIsCutAndCounted)
{
    Unit u;
    // 60 characters against a FIRST_NAME kept at 50, and a two-character lesion size against a
    // column kept at one. The 120-character provider name is cut once for id_setup and again for
    // PERFORM_NAME.
    const QString longName = QString(60, u'ก');
    const OramResult result = u.import({screening("1", {{"FName", longName}, {"LESIONSIZE", "12"}})},
                                       {{"1", QString(120, u'ข')}});
    EXPECT_EQ(result.added, 1);
    EXPECT_EQ(u.via("1", "FIRST_NAME").toString(), longName.left(50));
    EXPECT_EQ(u.via("1", "LESION_SIZE").toString(), "1");
    EXPECT_EQ(result.cut.value("via_tran.FIRST_NAME"), 1);
    EXPECT_EQ(result.cut.value("via_tran.LESION_SIZE"), 1);
    EXPECT_EQ(result.cut.value("id_setup.ID_DESC"), 1);
    EXPECT_EQ(result.cut.value("via_tran.PERFORM_NAME"), 1); // the performer's cut name, cut again to its column
    // Four cut values in all, each counted under its own table and column.
    EXPECT_EQ(result.cutTotal(), 4);
    EXPECT_TRUE(result.lines().join('\n').contains("ตัดให้พอดี 4 ค่า")) << result.lines().join('\n').toStdString();
}

TEST(OramImport, AFileWithoutItsTablesIsRefusedByName)
{
    const QString sample = QStringLiteral(TAVEK_TEST_DATA "/DateTestDatabase.mdb");
    // The real Access file is read end to end: every table, every row.
    db::MdbFile file(sample);
    qint64 rows = 0;
    for (const QString &t : file.tables()) {
        std::unique_ptr<db::RowSource> source = file.open(t);
        EXPECT_FALSE(source->columns().isEmpty());
        while (source->next())
            ++rows;
    }
    // The sample file holds six rows over all its tables.
    EXPECT_EQ(rows, 6);
    // The file reads correctly but lacks the provider and screening tables, so it is refused with
    // a message naming both.
    try {
        openOramFile(sample);
        ADD_FAILURE() << "the sample was taken for an ORAM file";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains("ไม่ใช่ฐานข้อมูลของระบบ ORAM")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("provider, screening")) << e.message().toStdString();
    }
    // A file with a provider table but no screening table is refused as well.
    test::AccessLikeFile onlyProviders;
    onlyProviders.table("Provider", kProviderColumns, std::vector<QStringList>{});
    EXPECT_THROW(openOramFile(onlyProviders.tables()), Error);
}
