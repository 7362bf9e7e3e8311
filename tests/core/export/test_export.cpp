/*
 * Tests the export of register records into exchange files. They cover how files are named, which
 * sections and rows each data set writes, and how root rows are stamped, logged and unticked. They
 * also cover what a failure before the commit undoes, appending within one minute, copying VIA
 * pictures, the candidate list read at once or page by page, export summaries, and byte-level
 * equality with fixed digests. Three fixtures seed a registered unit's database: Fixture with a
 * few hand-written rows, Paged with hundreds of generated rows, and SeededRegister with every
 * column filled by a pattern. A test usually picks rows with tickedRows, writes them with
 * exportRecords, then reads the file back with the importer's loader and compares it with the
 * database. Each test builds its own fixture, since an export changes ticks and stamps.
 */
#include "core/app/datamod.h"
#include "core/db/catalogue.h"
#include "core/db/database.h"
#include "core/db/nativestatement.h"
#include "core/exchange/archive.h"
#include "core/exchange/exim.h"
#include "core/export/candidatelist.h"
#include "core/export/exporter.h"
#include "core/export/exportlist.h"
#include "core/export/exportsummary.h"
#include "core/reports/pagination.h"

#include "support/testdata.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <map>

using namespace tavek;
using namespace tavek::exporting;
using exchange::DataSet;
using exchange::Section;

namespace {

// The first woman's identity number, bound into every row that names her. The second woman's rows
// hold NULL there, so any lookup by number reaches only the first woman.
const QString kWoman = QStringLiteral("1101700203476");
// Fixed clock for exports whose options give no time. File names keep year, month, day, hour and
// minute and drop the seconds, so 2010-03-08 09:30:15 yields the suffix 1003080930.
const QDateTime kExportTime{QDate(2010, 3, 8), QTime(9, 30, 15)};

// One woman with a smear, its reading, a referral with a treatment line, a VIA
// screening with pictures and a colposcopy visit; a second woman without an
// identity number with a smear of another unit, its reading and a follow-up.
struct Fixture : test::RegisteredUnit {
    // Both smears are ticked 'Y'. The first belongs to unit S5063 and carries the identity number.
    // The second belongs to unit X0001 and has no number, which is why a Pap file of both is named
    // with XXXXX.
    Fixture()
    {
        exec("INSERT INTO pap_tran (TR_NO, PAP_NO, HOSPITAL_CODE, HOSPITAL_NAME, OBTAIN_DATE, LAST_UPDATE, CREATE_DATE, ID_NO, "
             "TITLE_NAME, FIRST_NAME, LAST_NAME, BIRTH_STRING, AGE, ADDRESS, MOO_NO, AREA_CODE, LAB_HOSPITAL_NAME, SELECT_FLAG) VALUES "
             "('S5063-00000001-A', '0001', 'S5063', 'รพ.เชียงใหม่', '2010-03-01 00:00:00', '2010-03-01 10:00:00', "
             "'2010-03-01 10:00:00', ?, 'นาง', 'สมศรี', 'ใจดี', '01/02/2515', 35, '12', '3', '500101', 'รพ.ลำพูน', 'Y'), "
             "('S5063-00000002-A', '0002', 'X0001', 'รพ.สต.อื่น', '2010-03-02 00:00:00', NULL, NULL, NULL, 'นาง', 'มาลี', "
             "'ไม่มีเลข', NULL, 41, NULL, NULL, NULL, 'รพ.ลำพูน', 'Y')",
             {kWoman});
        // T2 has no tick, yet every expectation that lists this smear's specimens includes it:
        // detail rows follow their root whatever their own tick.
        exec("INSERT INTO pap_tr (TRAN_NO, TR_NO, TR_CODE, TR_TYPE, SELECT_FLAG) VALUES "
             "('S5063-00000001-T1', 'S5063-00000001-A', '01', 'SPECIMEN', 'Y'), "
             "('S5063-00000001-T2', 'S5063-00000001-A', '02', 'SPECIMEN', NULL), "
             "('S5063-00000002-T1', 'S5063-00000002-A', '01', 'SPECIMEN', 'Y')");
        // The second reading has a NULL PAP_ID_NO, so the Pap export, which gathers readings by
        // identity number, finds only the first woman's reading.
        exec("INSERT INTO pap_lab (TR_NO, TRAN_NO, CYTO_NO, PAP_ID_NO, PAP_TITLE_NAME, PAP_FIRST_NAME, PAP_LAST_NAME, ADEQUACY, POS_NEG, "
             "CATE_200, HOSPITAL_LAB_CODE, HOSPITAL_LAB_NAME, REPORT_DATE, CREATE_DATE, SELECT_FLAG) VALUES "
             "('S5063-00000001-A', 'S5063-00000001-C', '53/0001', ?, 'นาง', 'สมศรี', 'ใจดี', '010', '2', 'Y', 'S5063', "
             "'รพ.เชียงใหม่', '2010-03-04 00:00:00', '2010-03-04 00:00:00', 'Y'), "
             "('S5063-00000002-A', 'S5063-00000002-C', '53/0002', NULL, 'นาง', 'มาลี', 'ไม่มีเลข', '010', '1', NULL, 'S5063', "
             "'รพ.เชียงใหม่', '2010-03-05 00:00:00', '2010-03-05 00:00:00', 'Y')",
             {kWoman});
        // L4 is ticked 'N'. The Pap and Cytology expectations leave it out, while the Referral
        // case lists all four of the first smear's findings.
        exec("INSERT INTO pap_lab_sub (TRAN_NO, TR_NO, CATE_SUB, CATE_TYPE, SELECT_FLAG, CATE_OTHER, TR_PARENT) VALUES "
             "('S5063-00000001-L1', 'S5063-00000001-A', '231', 'CATE_2', 'Y', NULL, '200'), "
             "('S5063-00000001-L2', 'S5063-00000001-A', '232', 'CATE_2', 'Y', 'ร่วมด้วย', '200'), "
             "('S5063-00000001-L3', 'S5063-00000001-A', '102', 'CATE_2', 'Y', NULL, '100'), "
             "('S5063-00000001-L4', 'S5063-00000001-A', '211', 'CATE_2', 'N', NULL, '200'), "
             "('S5063-00000002-L1', 'S5063-00000002-A', '121', 'CATE_2', 'Y', NULL, '120')");
        // One activity of each FOLLOW_TYPE: 'R' for the first woman and 'F' for the woman without
        // a number. The Referral and FollowUp lists each pick exactly one of them.
        exec("INSERT INTO pap_activity (TR_NO, FOLLOW_TYPE, HOSPITAL_CODE, HOSPITAL_NAME, TR_DATE, REFER_DATE, REFER_HOSPITAL_NAME, "
             "ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, BIRTH_STRING, AGE, ICD_NAME, FU_HOSPITAL_NAME, SELECT_FLAG) VALUES "
             "('S5063-00000001-R', 'R', 'S5063', 'รพ.เชียงใหม่', '2010-03-06 00:00:00', '2010-03-06 00:00:00', 'รพ.มหาราช', ?, "
             "'นาง', 'สมศรี', 'ใจดี', '01/02/2515', 35, 'CIN 3', NULL, 'Y'), "
             "('S5063-00000002-F', 'F', 'S5063', 'รพ.เชียงใหม่', '2010-03-07 00:00:00', NULL, NULL, NULL, "
             "'นาง', 'มาลี', 'ไม่มีเลข', NULL, 41, NULL, 'รพ.ลำปาง', 'Y')",
             {kWoman});
        // A follow-up line keyed to the referral's TR_NO. It is the only PapTrFu row, and its
        // detail, morphology and grade reappear in the referral's logged TR_DETAIL2.
        exec("INSERT INTO pap_tr (TRAN_NO, TR_NO, TR_TYPE, TR_DETAIL, FU_DATE, MORPHO_NAME, RESULT_GRADE_NAME, SELECT_FLAG) VALUES "
             "('S5063-00000001-FU1', 'S5063-00000001-R', 'FU', 'LEEP', '2010-03-06 00:00:00', 'CIN 2', 'Grade 1', 'Y')");
        // IMG1 names the picture written at the end of this constructor, IMG2 a file that does not
        // exist, and IMG3 a relative path leading out of the picture folder. The picture test
        // expects only IMG1 copied and the other two reported as missing.
        exec("INSERT INTO via_tran (TR_NO, VIA_NO, HOSPITAL_CODE, HOSPITAL_NAME, TR_DATE, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, AGE, "
             "PV_RESULT, VIA_RESULT, CRYO_STATE, CRYO_DATE, HOSPITAL_CRYO_NAME, IMG1, IMG2, IMG3, SELECT_FLAG) VALUES "
             "('S5063-00000003-V', 'V-17', 'S5063', 'รพ.เชียงใหม่', '2010-03-03 00:00:00', ?, 'นาง', 'สมศรี', 'ใจดี', 35, '1', '2', '1', "
             "'2010-03-03 00:00:00', 'รพ.ลำพูน', 'S5063-00000003-V_1.jpeg', 'gone.jpeg', '../pap.db', 'Y')",
             {kWoman});
        exec("INSERT INTO via_tr (TRAN_NO, TR_NO, TR_TYPE, TR_CODE, TR_NAME) VALUES "
             "('S5063-00000003-P1', 'S5063-00000003-V', 'VIA_P', '01', 'ตกขาว')");
        // DOCTOR_NAME, HIS_FIND and REFER_HOSPITAL_NAME are the values the colposcopy log rows are
        // checked against.
        exec("INSERT INTO cpl_mas (TR_NO, HOSPITAL_CODE, HOSPITAL_NAME, VISIT_DATE, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, AGE, "
             "DOCTOR_NAME, HIS_FIND, REFER_HOSPITAL_NAME, SELECT_FLAG) VALUES "
             "('S5063-000004', 'S5063', 'รพ.เชียงใหม่', '2010-03-07 00:00:00', ?, 'นาง', 'สมศรี', 'ใจดี', 35, 'นพ.ตรวจ', "
             "'CIN 2', 'รพ.สต.บ้านใหม่', 'Y')",
             {kWoman});
        exec("INSERT INTO cpl_tran (TRAN_NO, TR_NO, TR_TYPE, TR_CODE) VALUES ('S5063-000004-1', 'S5063-000004', 'TREAT', '1')");
        // The population row is keyed by POP_NO rather than TR_NO, which is why the section test
        // looks up that column for PopTran.
        exec("INSERT INTO pop_tran (POP_NO, HOSPITAL_CODE, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, LAW_ADDRESS, LAW_AREA_CODE, "
             "SELECT_FLAG) VALUES ('S5063-P1', 'S5063', ?, 'นาง', 'สมศรี', 'ใจดี', '12', '500101', 'Y')",
             {kWoman});
        // Writes a real source file into the unit's image folder, so the VIA export has one
        // picture to copy. Its bytes are compared byte for byte after the copy.
        QFile picture(QDir(dm.folder().imageFolder()).filePath("S5063-00000003-V_1.jpeg"));
        EXPECT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write("\xFF\xD8 a picture");
    }
    // Runs SQL through the data module with positional values, as the register's own code does.
    void exec(const char *sql, const QVariantList &values = {}) { dm.ExecSql(QString::fromUtf8(sql), values); }
    QVariant scalar(const QString &sql, const QVariantList &values = {}) { return dm.main().scalar(sql, values); }

    // Exports exactly the rows ticked at the moment of the call. A caller that leaves now unset
    // gets kExportTime, so file names and stamps stay fixed; a caller's own time is kept.
    ExportResult run(DataSet set, ExportOptions options = {})
    {
        if (!options.now.isValid())
            options.now = kExportTime;
        return exportRecords(dm, set, tickedRows(dm.main(), set), options);
    }
    // The rows of one section of the written file, read back as an importer reads it.
    exchange::TransferTable read(const QString &path, Section section)
    {
        exchange::TransferTable t(section);
        // Reads with the same scramble key the export wrote with, and with the section's layout
        // name, so only that section's rows come back.
        exchange::LoadFileToDsEn2_2(t, QString::fromLatin1(t.layout().name), dm.values().scramble_key, path);
        return t;
    }
    QStringList column(const exchange::TransferTable &t, const char *name)
    {
        // One text per row, in the order the rows stand in the file.
        QStringList values;
        for (qsizetype r = 0; r < t.rowCount(); ++r)
            values << t.value(r, QString::fromLatin1(name)).toString();
        return values;
    }
    QStringList folderEntries()
    {
        // Lists hidden entries too, sorted by name, so a temporary file or picture folder left
        // behind shows up when listings taken before and after are compared.
        return QDir(dm.folder().path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

// Only the unit matters for file naming, so every row shares the key "k" and is ticked.
Candidate row(const QString &unit) { return {QStringLiteral("k"), true, unit, {}}; }

QStringList keysOf(const std::vector<Candidate> &rows)
{
    // Keys in the order of the rows, so comparisons also check order.
    QStringList k;
    for (const Candidate &c : rows)
        k << c.key;
    return k;
}

} // namespace

TEST(ExportFileName, FollowsTheDataSetAndTheUnitsOfTheRows)
{
    // The registered unit's own code is S5063, as the expected names of the unit-wide data sets
    // show.
    test::RegisteredUnit unit;
    const QDateTime when{QDate(2010, 3, 5), QTime(14, 7, 59)};
    struct Case {
        DataSet set;
        std::vector<Candidate> rows;
        const char *name;
    };
    // Pap and Colposcopy names carry the rows' single unit, or XXXXX when units differ or one is
    // empty. Cytology names carry S5063 and then that same unit or XXXXX. Referral, FollowUp,
    // Treatment, Via and Population names carry S5063 whatever the rows hold. For example
    // 2010-03-05 14:07:59 becomes 1003051407, with the seconds dropped.
    const Case cases[] = {
        {DataSet::Pap, {row("S0001"), row("S0001")}, "PS0001-1003051407.Tavek10"},
        {DataSet::Pap, {row("S0001"), row("S0002")}, "PXXXXX-1003051407.Tavek10"},
        {DataSet::Pap, {row("S0001"), row("")}, "PXXXXX-1003051407.Tavek10"},
        {DataSet::Cytology, {row("S0002"), row("S0001"), row("S0002")}, "CS5063-XXXXX-1003051407.Tavek10"},
        {DataSet::Cytology, {row("S0001")}, "CS5063-S0001-1003051407.Tavek10"},
        {DataSet::Colposcopy, {row("S0009")}, "LS0009-1003051407.Tavek10"},
        {DataSet::Colposcopy, {row("S0009"), row("S0001")}, "LXXXXX-1003051407.Tavek10"},
        {DataSet::Referral, {row("S0001"), row("S0002")}, "RS5063-1003051407.Tavek10"},
        {DataSet::FollowUp, {row("S0001")}, "FS5063-1003051407.Tavek10"},
        {DataSet::Treatment, {row("S0001")}, "TS5063-1003051407.Tavek10"},
        {DataSet::Via, {row("S0001"), row("S0002")}, "VS5063-1003051407.Tavek10"},
        {DataSet::Population, {row("S0001")}, "OS5063-1003051407.Tavek10"},
    };
    // Each case calls the name builder alone; no file is written.
    for (const Case &c : cases)
        EXPECT_EQ(exportFileName(unit.dm, c.set, c.rows, when), QString::fromLatin1(c.name));
}

// Each data set writes its sections in order, with the root rows and their
// dependants; a woman's history comes by her identity number only.
TEST(Export, EachDataSetWritesItsSectionsAndRows)
{
    struct Case {
        DataSet set;
        std::map<Section, QStringList> keys; // the record numbers of each section
    };
    // The two smears' TR_NO values, reused as keys in several sections and cases.
    const QString s1 = "S5063-00000001-A", s2 = "S5063-00000002-A";
    // The Referral case gathers the first woman's smear, specimens, reading, all four findings and
    // VIA screening through her number. Her colposcopy visit is not among them.
    const Case cases[] = {
        {DataSet::Pap,
         {{Section::PapTran, {s1, s2}},
          {Section::PapTr, {"S5063-00000001-T1", "S5063-00000001-T2", "S5063-00000002-T1"}},
          // Only her readings by number; the second woman has none that match.
          {Section::PapLab, {s1}},
          {Section::PapLabSub, {"S5063-00000001-L1", "S5063-00000001-L2", "S5063-00000001-L3"}}}},
        {DataSet::Cytology,
         {{Section::PapLab, {s1, s2}},
          {Section::PapLabSub, {"S5063-00000001-L1", "S5063-00000001-L2", "S5063-00000001-L3", "S5063-00000002-L1"}},
          {Section::PapTran, {s1, s2}},
          {Section::PapTr, {"S5063-00000001-T1", "S5063-00000001-T2", "S5063-00000002-T1"}}}},
        {DataSet::Referral,
         {{Section::PapActivity, {"S5063-00000001-R"}},
          {Section::PapTrFu, {"S5063-00000001-FU1"}},
          {Section::PapTran, {s1}},
          {Section::PapTr, {"S5063-00000001-T1", "S5063-00000001-T2"}},
          {Section::PapLab, {s1}},
          {Section::PapLabSub, {"S5063-00000001-L1", "S5063-00000001-L2", "S5063-00000001-L3", "S5063-00000001-L4"}},
          {Section::ViaTran, {"S5063-00000003-V"}},
          {Section::ViaTr, {"S5063-00000003-P1"}}}},
        // The woman without a number: her follow-up and nothing of anybody else.
        {DataSet::FollowUp,
         {{Section::PapActivity, {"S5063-00000002-F"}},
          {Section::PapTrFu, {}},
          {Section::PapTran, {}},
          {Section::PapTr, {}},
          {Section::PapLab, {}},
          {Section::PapLabSub, {}}}},
        {DataSet::Via, {{Section::ViaTran, {"S5063-00000003-V"}}, {Section::ViaTr, {"S5063-00000003-P1"}}}},
        {DataSet::Population, {{Section::PopTran, {"S5063-P1"}}}},
        {DataSet::Colposcopy, {{Section::CplMas, {"S5063-000004"}}, {Section::CplTran, {"S5063-000004-1"}}}},
    };
    // A fresh Fixture per case, because an export unticks or stamps its rows and would empty the
    // next case's candidates.
    for (const Case &c : cases) {
        SCOPED_TRACE(exchange::dataSetInfo(c.set).letter);
        Fixture f;
        const ExportResult result = f.run(c.set);
        ASSERT_TRUE(QFileInfo(result.filePath).isFile());
        // The result's fileName is the bare name of the path it reports.
        EXPECT_EQ(QFileInfo(result.filePath).fileName(), result.fileName);
        const exchange::DataSetInfo &info = exchange::dataSetInfo(c.set);
        // The result has one entry per section of the data set's layout, in the layout's order,
        // including sections that came out empty.
        ASSERT_EQ(result.sections.size(), info.sections.size());
        for (size_t i = 0; i < info.sections.size(); ++i) {
            const Section s = info.sections[i];
            const exchange::TransferTable t = f.read(result.filePath, s);
            // Detail sections are keyed by TRAN_NO, population rows by POP_NO, and every other
            // section by TR_NO.
            const bool detail = s == Section::PapTr || s == Section::PapTrFu || s == Section::PapLabSub || s == Section::ViaTr
                                || s == Section::CplTran;
            const char *key = detail ? "TRAN_NO" : s == Section::PopTran ? "POP_NO" : "TR_NO";
            EXPECT_EQ(f.column(t, key), c.keys.at(s)) << t.layout().name;
            EXPECT_EQ(result.sections[i].section, QString::fromLatin1(t.layout().name));
            // The reported record count of each section must equal the rows the importer reads
            // back.
            EXPECT_EQ(result.sections[i].records, t.rowCount());
        }
    }
    // A number listed twice is one record of the file, its count announced as such.
    Fixture f;
    // Appends a copy of the first candidate, so smear 1 is requested twice.
    std::vector<Candidate> twice = tickedRows(f.dm.main(), DataSet::Pap);
    twice.push_back(twice.front());
    ExportOptions options;
    options.now = kExportTime;
    const ExportResult result = exportRecords(f.dm, DataSet::Pap, twice, options);
    const exchange::TransferTable smears = f.read(result.filePath, Section::PapTran);
    EXPECT_EQ(f.column(smears, "TR_NO"), (QStringList{s1, s2}));
    // The first section counts 2, not the 3 candidates passed.
    EXPECT_EQ(result.sections.front().records, 2);
    const QList<QByteArray> lines = exchange::LoadListFromArchive(result.filePath, f.dm.values().scramble_key);
    EXPECT_EQ(lines.at(1), QByteArray(exchange::kRecordCountMarker.data(), exchange::kRecordCountMarker.size()) + "2");
}

TEST(Export, StampsTheRootRowsLogsThemAndClearsTheirTicks)
{
    Fixture f;
    const ExportResult result = f.run(DataSet::Pap);
    // PXXXXX because the two smears are of S5063 and X0001; 1003080930 comes from kExportTime.
    EXPECT_EQ(result.fileName, "PXXXXX-1003080930.Tavek10");
    EXPECT_EQ(result.records, 2);
    // Stamped, unticked; the readings gathered with them are not.
    for (const char *trNo : {"S5063-00000001-A", "S5063-00000002-A"}) {
        // Reads one named column of the current smear by its TR_NO.
        const auto v = [&](const char *c) {
            return f.scalar(QStringLiteral("SELECT %1 FROM pap_tran WHERE TR_NO = ?").arg(QLatin1String(c)), {QString::fromLatin1(trNo)});
        };
        // The database keeps the export time as yyyy-MM-dd hh:mm:ss, seconds included.
        EXPECT_EQ(v("EXPORT_DATE").toString(), "2010-03-08 09:30:15");
        EXPECT_EQ(v("FILE_EXPORT").toString(), result.fileName);
        EXPECT_EQ(v("EXPORT_HOS_CODE").toString(), "S5063");
        EXPECT_EQ(v("EXPORT_HOS_NAME").toString(), exportingUnitName(f.dm));
        // NULL here means the tick was cleared, not set to another value.
        EXPECT_TRUE(v("SELECT_FLAG").isNull());
    }
    // The reading exported along with smear 1 keeps a NULL EXPORT_DATE.
    EXPECT_TRUE(f.scalar("SELECT EXPORT_DATE FROM pap_lab WHERE TR_NO = 'S5063-00000001-A'").isNull());
    // The file carries the stamp of the root rows.
    const exchange::TransferTable smears = f.read(result.filePath, Section::PapTran);
    EXPECT_EQ(f.column(smears, "FILE_EXPORT"), QStringList({result.fileName, result.fileName}));
    // The same stamp reads 08/03/2010 09:30:15 in the file: day first, while the database holds it
    // year first.
    EXPECT_EQ(smears.value(0, u"EXPORT_DATE").toString(), "08/03/2010 09:30:15"); // a text column of the section
    // full_name is derived: the title runs straight into the first name, and a space separates the
    // last name.
    EXPECT_EQ(smears.value(0, u"full_name").toString(), "นางสมศรี ใจดี");

    // One log row per root record, with the smear's columns.
    QSqlQuery q = f.dm.main().exec("SELECT * FROM export_tran ORDER BY TR_NO");
    ASSERT_TRUE(q.next());
    const auto c = [&](const char *name) { return q.value(QLatin1String(name)).toString(); };
    // EXPORT_NO is only checked to be filled, since its value is not fixed by the inputs.
    EXPECT_FALSE(c("EXPORT_NO").isEmpty());
    EXPECT_EQ(c("FILE_EXPORT"), result.fileName);
    EXPECT_EQ(c("EXPORT_DATE"), "2010-03-08 09:30:15");
    EXPECT_EQ(c("TR_NO"), "S5063-00000001-A");
    EXPECT_EQ(c("HOSPITAL_CODE"), "S5063");
    EXPECT_EQ(c("HOSPITAL_NAME"), "รพ.เชียงใหม่");
    EXPECT_EQ(c("TR_DATE"), "2010-03-01 00:00:00");
    // OTHER_TR_NO takes the smear's PAP_NO and OTHER_HOSPITAL_NAME its LAB_HOSPITAL_NAME.
    EXPECT_EQ(c("OTHER_TR_NO"), "0001");
    EXPECT_EQ(c("OTHER_HOSPITAL_NAME"), "รพ.ลำพูน");
    EXPECT_EQ(c("ID_NO"), kWoman);
    EXPECT_EQ(c("FULL_NAME"), "นางสมศรี ใจดี");
    EXPECT_EQ(c("BIRTH_STRING"), "01/02/2515");
    EXPECT_EQ(c("AGE_DESC"), "35");
    // The address begins with ADDRESS and then MOO_NO. Only this prefix is checked, since the rest
    // depends on the area code's lookup.
    EXPECT_TRUE(c("FULL_ADDR").startsWith("12 หมู่ที่ 3")) << c("FULL_ADDR").toStdString();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(c("TR_NO"), "S5063-00000002-A");
    // Exactly two log rows, one per root smear.
    EXPECT_FALSE(q.next());

    // V and L keep their tick; the period's first item no longer lists them.
    f.run(DataSet::Via);
    // Unlike Pap, a VIA export leaves SELECT_FLAG at 'Y'.
    EXPECT_EQ(f.scalar("SELECT SELECT_FLAG FROM via_tran").toString(), "Y");
    EXPECT_TRUE(tickedRows(f.dm.main(), DataSet::Via).empty()); // not sent again unless changed
    // A VIA list needs a unit, as the listing test shows, so the unsent period is paired with
    // S5063.
    ExportConditions unsent;
    unsent.unit = "S5063";
    EXPECT_TRUE(listCandidates(f.dm.main(), DataSet::Via, unsent).empty());
}

// The export_tran texts of readings, referrals and VIA screenings.
TEST(Export, LogsTheSummariesOfReadingsTreatmentsAndScreenings)
{
    Fixture f;
    // Four exports on one fixture. A smear's TR_NO is logged by both the Cytology and the Pap-side
    // files, so log rows are told apart by their file's first letter.
    f.run(DataSet::Cytology);
    f.run(DataSet::Referral);
    f.run(DataSet::Via);
    f.run(DataSet::Colposcopy);
    // Matches FILE_EXPORT with LIKE on the data set's letter followed by '%'.
    const auto log = [&](const char *column, const char *trNo, const char *file) {
        return f.scalar(QStringLiteral("SELECT %1 FROM export_tran WHERE TR_NO = ? AND FILE_EXPORT LIKE ?").arg(QLatin1String(column)),
                        {QString::fromLatin1(trNo), QString::fromLatin1(file) + u'%'})
            .toString();
    };
    // The reading's ADEQUACY code '010' is logged as its text.
    EXPECT_EQ(log("TR_DETAIL", "S5063-00000001-A", "C"), "Satisfactory for evaluation");
    // Holds the findings ticked 'Y', L1, L2 and L3, with L2's CATE_OTHER text after its finding;
    // L4, ticked 'N', adds nothing.
    EXPECT_EQ(log("TR_DETAIL2", "S5063-00000001-A", "C"),
              " : HSIL, CIN II , HSIL, CIN III ร่วมด้วย , Candida spp.");
    EXPECT_EQ(log("TR_DETAIL2", "S5063-00000002-A", "C"),
              "Negative for Intraepithelial Lesion or Malignancy : Reactive changes : inflammation");
    // A reading's log row takes its number and dates from both records: the reading's TRAN_NO and
    // CYTO_NO, the smear's PAP_NO and OBTAIN_DATE, and the lab's hospital name.
    EXPECT_EQ(log("TRAN_NO", "S5063-00000001-A", "C"), "S5063-00000001-C");
    EXPECT_EQ(log("OTHER_TR_NO", "S5063-00000001-A", "C"), "53/0001");
    EXPECT_EQ(log("TR_DOC_NO", "S5063-00000001-A", "C"), "0001");
    EXPECT_EQ(log("OTHER_HOSPITAL_NAME", "S5063-00000001-A", "C"), "รพ.เชียงใหม่");
    EXPECT_EQ(log("OTHER_TR_DATE", "S5063-00000001-A", "C"), "2010-03-01 00:00:00");

    EXPECT_EQ(log("TR_DETAIL", "S5063-00000001-R", "R"), "ส่งต่อไปที่ รพ.มหาราช");
    // The treatment date 2010-03-06 is written with a Thai short month and the two-digit
    // Buddhist-era year: 2010 + 543 = 2553, shown as 53.
    EXPECT_EQ(log("TR_DETAIL2", "S5063-00000001-R", "R"),
              "การวินิจฉัยโรค/ผลผิดปกติ : CIN 3   วันที่ 06 มี.ค. 53 รักษาโดย LEEP [CIN 2,Grade 1]");
    // The log holds "-" for this referral's other hospital, not an empty text.
    EXPECT_EQ(log("OTHER_HOSPITAL_NAME", "S5063-00000001-R", "R"), "-");

    EXPECT_EQ(log("TR_DETAIL", "S5063-00000003-V", "V"), "ผลการตรวจภายใน : ปกติ  ผลการตรวจ VIA : VIA ผลบวก (Positive)  ");
    // The cryotherapy date uses the full Buddhist-era year, 2553, unlike the referral's two-digit
    // form.
    EXPECT_EQ(log("TR_DETAIL2", "S5063-00000003-V", "V"),
              "การจี้เย็น : จี้เย็นทันที  จี้เย็นวันที่ : 03 มี.ค. 2553  จี้เย็นที่ : รพ.ลำพูน  ");
    // OTHER_TR_NO of a VIA log row is the screening's VIA_NO.
    EXPECT_EQ(log("OTHER_TR_NO", "S5063-00000003-V", "V"), "V-17");

    EXPECT_EQ(log("TR_DETAIL", "S5063-000004", "L"), "นพ.ตรวจ");
    EXPECT_EQ(log("TR_DETAIL2", "S5063-000004", "L"), "CIN 2");
    EXPECT_EQ(log("OTHER_HOSPITAL_NAME", "S5063-000004", "L"), "รพ.สต.บ้านใหม่");
}

TEST(Export, AFailureBeforeTheCommitLeavesNoStampNoLogAndNoFile)
{
    Fixture f;
    // The folder listing before the export, compared afterwards to prove nothing was left behind.
    const QStringList before = f.folderEntries();
    ExportOptions failing;
    // The hook runs after the file is written and before the stamps are committed; throwing there
    // simulates a failure at that point.
    failing.beforeCommit = [] { throw Error("disk gone"); };
    EXPECT_THROW(f.run(DataSet::Referral, failing), Error);
    EXPECT_EQ(f.folderEntries(), before); // no file, no temporary, no picture folder
    EXPECT_EQ(f.scalar("SELECT count(*) FROM export_tran").toInt(), 0);
    EXPECT_EQ(f.scalar("SELECT count(*) FROM pap_activity WHERE EXPORT_DATE IS NOT NULL OR FILE_EXPORT IS NOT NULL").toInt(), 0);
    // Both activities are still ticked, so the failed export can be retried.
    EXPECT_EQ(f.scalar("SELECT count(*) FROM pap_activity WHERE SELECT_FLAG = 'Y'").toInt(), 2);

    // A failed second export of the same minute leaves the first file as it was.
    const ExportResult first = f.run(DataSet::Via);
    const QByteArray written = test::fileBytes(first.filePath);
    // Clearing the stamp makes the screening a candidate again. A second run at the same
    // kExportTime then targets the same file name.
    f.exec("UPDATE via_tran SET EXPORT_DATE = NULL");
    EXPECT_THROW(f.run(DataSet::Via, failing), Error);
    // The failed run would have appended to this file; it must be back to its earlier bytes
    // exactly.
    EXPECT_EQ(test::fileBytes(first.filePath), written);
    EXPECT_EQ(f.scalar("SELECT count(*) FROM export_tran").toInt(), 1);
}

// The file has its name, complete and on disk, before the stamps are
// committed: an end between the two (a kill, a power cut) leaves at worst a
// file whose records are offered again, never stamped records without it.
// A commit that fails afterwards takes the file away again, or puts the
// earlier file of the same minute back byte for byte.
TEST(Export, TheFileHasItsNameBeforeTheStampsAreCommitted)
{
    Fixture f;
    // The path is computed beforehand from the same rows and time the export will use, so the hook
    // can open the file by its final name.
    const QString path = f.dm.folder().file(exportFileName(f.dm, DataSet::Via, tickedRows(f.dm.main(), DataSet::Via), kExportTime));
    QStringList atCommit;
    ExportOptions watched;
    // Records what the file and the log hold at commit time. The uncommitted log row is visible on
    // the same connection, so the count reads 1.
    watched.beforeCommit = [&] {
        atCommit = f.column(f.read(path, Section::ViaTran), "TR_NO");
        atCommit << f.scalar("SELECT count(*) FROM export_tran").toString();
    };
    const ExportResult first = f.run(DataSet::Via, watched);
    EXPECT_EQ(first.filePath, path);
    EXPECT_EQ(atCommit, QStringList({"S5063-00000003-V", "1"}));

    const QByteArray written = test::fileBytes(path);
    // The new VIA_NO makes the second write differ in content, so restoring the file is a real
    // check.
    f.exec("UPDATE via_tran SET EXPORT_DATE = NULL, VIA_NO = 'V-18'");
    ExportOptions failing = watched;
    // 20 seconds later is still minute 09:30, so the second export targets the same file name and
    // appends to it.
    failing.now = kExportTime.addSecs(20);
    // Records the state at commit, as before, and then fails.
    failing.beforeCommit = [&] {
        watched.beforeCommit();
        throw Error("disk gone");
    };
    EXPECT_THROW(f.run(DataSet::Via, failing), Error);
    // At the second commit the file held both the first record and the appended one, and the log
    // counted 2 rows. After the failure, the file is back to the first write and the log to one
    // row.
    EXPECT_EQ(atCommit, QStringList({"S5063-00000003-V", "S5063-00000003-V", "2"}));
    EXPECT_EQ(test::fileBytes(path), written);
    EXPECT_EQ(f.scalar("SELECT count(*) FROM export_tran").toInt(), 1);
    // The screening stays unstamped after the failed run.
    EXPECT_EQ(f.scalar("SELECT count(*) FROM via_tran WHERE EXPORT_DATE IS NULL").toInt(), 1);
}

TEST(Export, ASecondExportInTheSameMinuteAppendsToTheFile)
{
    Fixture f;
    // Only smear 1 is ticked, so the first file is named after S5063 alone.
    f.exec("UPDATE pap_tran SET SELECT_FLAG = NULL WHERE TR_NO = 'S5063-00000002-A'");
    const ExportResult first = f.run(DataSet::Pap);
    // Reticks both smears and gives both unit S5063, so the second name matches the first; with
    // units X0001 and S5063 it would be PXXXXX. Smear 1 is ticked again although already stamped.
    f.exec("UPDATE pap_tran SET SELECT_FLAG = 'Y', HOSPITAL_CODE = 'S5063'");
    ExportOptions later;
    // 09:30:45 falls in the same minute as the first export.
    later.now = kExportTime.addSecs(30);
    const ExportResult second = f.run(DataSet::Pap, later);
    EXPECT_FALSE(first.appended);
    EXPECT_TRUE(second.appended);
    ASSERT_EQ(second.filePath, first.filePath);
    // The first export's smear 1, then the second export's smears 1 and 2, in file order.
    EXPECT_EQ(f.column(f.read(second.filePath, Section::PapTran), "TR_NO"),
              QStringList({"S5063-00000001-A", "S5063-00000001-A", "S5063-00000002-A"}));
    // All three log rows name the one shared file.
    EXPECT_EQ(f.scalar("SELECT count(*) FROM export_tran WHERE FILE_EXPORT = ?", {first.fileName}).toInt(), 3);
}

TEST(Export, CopiesTheVIAPicturesAndListsTheMissingOnes)
{
    Fixture f;
    const ExportResult result = f.run(DataSet::Via);
    // Missing pictures are listed in the order of the image columns. The path leading outside the
    // folder is reported, not copied.
    EXPECT_EQ(result.missingPictures, QStringList({"gone.jpeg", "../pap.db"}));
    // The folder's name is PIC- followed by the file's base name, with .Tav in place of .Tavek10.
    EXPECT_EQ(result.pictureFolder, f.dm.folder().file("PIC-VS5063-1003080930.Tav"));
    EXPECT_EQ(QDir(result.pictureFolder).entryList(QDir::Files), QStringList({"S5063-00000003-V_1.jpeg"}));
    EXPECT_EQ(test::fileBytes(QDir(result.pictureFolder).filePath("S5063-00000003-V_1.jpeg")), QByteArray("\xFF\xD8 a picture"));
    EXPECT_TRUE(writtenText(result).endsWith(" พร้อม Folder เก็บรูป ชื่อ PIC-VS5063-1003080930.Tav"));

    // Without "Export รูป VIA ด้วย" no folder is made.
    Fixture g;
    ExportOptions without;
    without.viaPictures = false;
    const ExportResult plain = g.run(DataSet::Via, without);
    EXPECT_TRUE(plain.pictureFolder.isEmpty());
    // No folder exists under the name the picture export would have used.
    EXPECT_FALSE(QFileInfo::exists(g.dm.folder().file("PIC-VS5063-1003080930.Tav")));
}

TEST(ExportList, ListsByTheConditionsAndTicks)
{
    Fixture f;
    db::Database &db = f.dm.main();
    // An alias for keysOf, to keep the checks short.
    const auto keys = keysOf;
    // Default conditions list both unsent smears, ordered by TR_NO.
    ExportConditions c;
    EXPECT_EQ(keys(listCandidates(db, DataSet::Pap, c)), QStringList({"S5063-00000001-A", "S5063-00000002-A"}));
    // The unit filter keeps only the smear of X0001.
    c.unit = "X0001";
    EXPECT_EQ(keys(listCandidates(db, DataSet::Pap, c)), QStringList({"S5063-00000002-A"}));
    c.unit.clear();
    // A range of the single day 2010-03-02 keeps smear 2, obtained at midnight that day.
    c.period = ExportConditions::Period::Range;
    c.from = QDate(2010, 3, 2);
    c.to = QDate(2010, 3, 2); // the whole last day
    EXPECT_EQ(keys(listCandidates(db, DataSet::Pap, c)), QStringList({"S5063-00000002-A"}));
    // Back to the unsent period, the age range 30 to 35 keeps the 35-year-old and drops the
    // 41-year-old.
    c.period = ExportConditions::Period::Unsent;
    c.ages = ExportConditions::Ages::Range;
    c.ageFrom = 30;
    c.ageTo = 35;
    EXPECT_EQ(keys(listCandidates(db, DataSet::Pap, c)), QStringList({"S5063-00000001-A"}));
    c.ages = ExportConditions::Ages::All;
    c.rightChosen = true; // no right chosen: the rows without one
    EXPECT_EQ(listCandidates(db, DataSet::Pap, c).size(), 2u);
    // No smear carries right P1, so nothing is listed.
    c.right = "P1";
    EXPECT_TRUE(listCandidates(db, DataSet::Pap, c).empty());

    // Referral and FollowUp list activities by their FOLLOW_TYPE, one each here.
    EXPECT_EQ(keys(listCandidates(db, DataSet::Referral, {})), QStringList({"S5063-00000001-R"}));
    EXPECT_EQ(keys(listCandidates(db, DataSet::FollowUp, {})), QStringList({"S5063-00000002-F"}));
    // No fixture row qualifies for the Treatment list.
    EXPECT_TRUE(listCandidates(db, DataSet::Treatment, {}).empty());
    // A VIA list without a unit must throw, and the message must be kNoViaUnit.
    try {
        listCandidates(db, DataSet::Via, {});
        ADD_FAILURE() << "a VIA list needs its unit";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), kNoViaUnit);
    }

    // Ticks are stored in the rows; the target group by the PAP bands' ages.
    const std::vector<Candidate> smears = listCandidates(db, DataSet::Pap, {});
    // Unticks every listed smear, writing the ticks into the rows.
    setTicks(db, DataSet::Pap, keys(smears), false);
    EXPECT_TRUE(tickedRows(db, DataSet::Pap).empty());
    // The PAP bands are replaced by the single age 35. The VIA band of 41 is present but must not
    // count for a Pap list.
    f.exec("DELETE FROM pap_age WHERE TR_TYPE = 'PAP'");
    f.exec("INSERT INTO pap_age (TR_TYPE, FROM_AGE, TO_AGE) VALUES ('PAP', 35, 35), ('VIA', 41, 41)");
    // Ticks the listed rows of the target group only, so only the 35-year-old is ticked.
    setListedTicks(db, DataSet::Pap, {}, true, true);
    EXPECT_EQ(keys(tickedRows(db, DataSet::Pap)), QStringList({"S5063-00000001-A"}));
    // The ticks in the listed candidates agree with the rows' own ticks.
    EXPECT_EQ(tickedKeys(listCandidates(db, DataSet::Pap, {})), QStringList({"S5063-00000001-A"}));
}

namespace {

// A register of more rows than the list reads at once: smears of two units,
// some sent already, ticked or not, with Thai, empty and missing names, ages
// 30 to 60; readings of two smears in three, some without a creation date; and
// women with Thai, empty and missing names.
struct Paged : test::RegisteredUnit {
    // Both counts are well above the 256 rows the paging test requires before it expects more than
    // one page.
    static constexpr int kSmears = 700;
    static constexpr int kWomen = 600;
    Paged()
    {
        // The names mix NULL, the empty text and Thai words whose order depends on vowel and tone
        // marks. They cycle with periods 8 and 5, so neighbouring rows differ.
        const QVariantList firsts{QVariant(), QString(), QStringLiteral("สมศรี"), QStringLiteral("มาลี"), QStringLiteral("กมล"),
                                  QStringLiteral("ไก่"), QStringLiteral("เก๋"), QStringLiteral("ข้าว")};
        const QVariantList lasts{QStringLiteral("ใจดี"), QVariant(), QStringLiteral("แก้วมา"), QString(), QStringLiteral("กิ่งทอง")};
        // One transaction for all the inserts.
        db::Transaction tx(dm.main());
        for (int i = 0; i < kSmears; ++i) {
            // Numbers out of their order of entry, so that the order is the list's own.
            const QString trNo = QStringLiteral("S5063-%1-A").arg((i * 389) % kSmears, 8, 10, QChar(u'0'));
            // Obtain dates cycle over the 90 days from 2010-01-01.
            const QString day = QDate(2010, 1, 1).addDays(i % 90).toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
            // Every fourth smear (i % 4 == 3) belongs to X0001, ages run 30 to 60, every ninth is
            // already stamped and every fifth is ticked.
            dm.ExecSql(QStringLiteral("INSERT INTO pap_tran (TR_NO, PAP_NO, HOSPITAL_CODE, HOSPITAL_NAME, OBTAIN_DATE, TITLE_NAME, "
                                      "FIRST_NAME, LAST_NAME, AGE, EXPORT_DATE, SELECT_FLAG) VALUES (?, ?, ?, 'รพ.', ?, 'นาง', ?, ?, ?, ?, ?)"),
                       {trNo, QString::number(i), i % 4 == 3 ? QStringLiteral("X0001") : QStringLiteral("S5063"), day,
                        firsts[i % firsts.size()], lasts[i % lasts.size()], 30 + i % 31,
                        i % 9 == 0 ? QVariant(QStringLiteral("2010-04-01 00:00:00")) : QVariant(),
                        i % 5 == 0 ? QVariant(QStringLiteral("Y")) : QVariant()});
            // Two smears in three get a reading. Its CREATE_DATE is NULL when i % 7 == 0, empty
            // when i % 7 == 1, and otherwise a date in early February.
            if (i % 3 < 2)
                dm.ExecSql(QStringLiteral("INSERT INTO pap_lab (TR_NO, TRAN_NO, CYTO_NO, PAP_FIRST_NAME, REPORT_DATE, CREATE_DATE) "
                                          "VALUES (?, ?, ?, ?, ?, ?)"),
                           {trNo, trNo + QStringLiteral("-C"), QString::number(i), firsts[i % firsts.size()], day,
                            i % 7 == 0 ? QVariant() : i % 7 == 1 ? QVariant(QString()) : QVariant(QDate(2010, 2, 1).addDays(i % 13).toString(Qt::ISODate))});
        }
        // 211 shares no factor with 600, so the POP_NO numbers are a permutation of 0 to 599. Last
        // names change only every third woman.
        for (int i = 0; i < kWomen; ++i)
            dm.ExecSql(QStringLiteral("INSERT INTO pop_tran (POP_NO, HOSPITAL_CODE, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, AGE) "
                                      "VALUES (?, 'S5063', ?, 'นาง', ?, ?, ?)"),
                       {QStringLiteral("S5063-P%1").arg((i * 211) % kWomen), QString::number(3500100000000LL + i),
                        firsts[i % firsts.size()], lasts[(i / 3) % lasts.size()], 30 + i % 31});
        tx.commit();
    }
};

} // namespace

// The list read as the grid scrolls shows the rows of the list read at once,
// in the same order, with the same ticks, units and cells, a page at a time;
// its counts are the list's.
TEST(CandidateList, ReadsTheSameRowsInTheSameOrderPageByPage)
{
    Paged f;
    db::Database &db = f.dm.main();
    // Three condition sets: the default unsent period, an obtain-date range, and the unit S5063.
    ExportConditions unsent, range, unit;
    range.period = ExportConditions::Period::Range;
    range.from = QDate(2010, 1, 10);
    range.to = QDate(2010, 3, 1);
    unit.unit = QStringLiteral("S5063");
    const struct {
        DataSet set;
        ExportConditions conditions;
    } cases[] = {{DataSet::Pap, unsent}, {DataSet::Pap, range}, {DataSet::Pap, unit}, {DataSet::Cytology, unsent},
                 {DataSet::Cytology, range}, {DataSet::Population, unsent}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::number(int(c.set)).toStdString() + " " + QString::number(int(c.conditions.period)).toStdString());
        // The reference list, read at once, against which every page is checked.
        const std::vector<Candidate> all = listCandidates(db, c.set, c.conditions);
        ASSERT_GT(all.size(), 256u); // more than a page
        CandidateListModel model(c.set);
        // Reads only the first page.
        model.list(db, c.conditions);
        EXPECT_LT(size_t(model.rowCount()), all.size()); // the first page only
        const std::vector<ListColumn> columns = listColumns(c.set);
        int pages = 1;
        // r continues across pages, so each pass checks only the rows the latest fetch added, and
        // pages counts the fetches.
        for (int r = 0;; ++pages) {
            for (; r < model.rowCount(); ++r) {
                const Candidate row = model.candidate(r);
                ASSERT_LT(size_t(r), all.size());
                const Candidate &expected = all[size_t(r)];
                ASSERT_EQ(row.key, expected.key) << "row " << r;
                EXPECT_EQ(row.ticked, expected.ticked);
                EXPECT_EQ(row.hospitalCode, expected.hospitalCode);
                EXPECT_EQ(row.row, expected.row);
                // Column 0 carries the tick as a check state; the listed columns start at column
                // 1.
                EXPECT_EQ(model.index(r, 0).data(Qt::CheckStateRole).toInt(), expected.ticked ? Qt::Checked : Qt::Unchecked);
                for (size_t col = 0; col < columns.size(); ++col)
                    EXPECT_EQ(model.index(r, int(col) + 1).data().toString(),
                              listedText(expected.row.value(columns[col].column), columns[col].date));
            }
            if (!model.canFetchMore())
                break;
            model.fetchMore();
        }
        EXPECT_GT(pages, 1);
        EXPECT_EQ(size_t(model.rowCount()), all.size());
        // count and tickedCount give the whole list's totals, even while only some pages have been
        // read.
        EXPECT_EQ(model.count(), qint64(all.size()));
        EXPECT_EQ(model.tickedCount(), qint64(tickedKeys(all).size()));
        EXPECT_EQ(keysOf(model.ticked()), tickedKeys(all));
    }
}

// Ticks set through the list, one by one, on the whole list before its rows
// are read and on its target group, are the rows' own and the ones exported;
// rows outside the list keep theirs.
TEST(CandidateList, TicksSetThroughTheListAreTheRowsExported)
{
    Paged f;
    db::Database &db = f.dm.main();
    // Counts ticked smears that also meet the given condition.
    const auto flagged = [&](const QString &where) {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM pap_tran WHERE SELECT_FLAG = 'Y' AND ") + where).toInt();
    };
    // Ticked rows outside the list, whether already sent or of another unit. They must keep their
    // ticks through everything below.
    const int outsideTicked = flagged(QStringLiteral("(EXPORT_DATE IS NOT NULL OR HOSPITAL_CODE <> 'S5063')"));
    ASSERT_GT(outsideTicked, 0);
    ExportConditions c;
    c.unit = QStringLiteral("S5063");
    CandidateListModel model(DataSet::Pap);
    QObject::connect(&model, &CandidateListModel::tickFailed, [](const QString &m) { ADD_FAILURE() << m.toStdString(); });
    model.list(db, c);
    const std::vector<Candidate> listed = listCandidates(db, DataSet::Pap, c);
    const int read = model.rowCount();
    ASSERT_LT(size_t(read), listed.size());

    // Ticks every listed row, including rows the model has not yet read.
    model.tickListed(true);
    EXPECT_EQ(model.rowCount(), read); // read again as far as before
    EXPECT_EQ(model.tickedCount(), qint64(listed.size()));
    while (model.canFetchMore())
        model.fetchMore();
    for (int r = 0; r < model.rowCount(); ++r)
        ASSERT_TRUE(model.candidate(r).ticked) << r; // rows read after the tick hold it
    // The database holds exactly the listed number of ticked rows inside the list's bounds.
    EXPECT_EQ(flagged(QStringLiteral("EXPORT_DATE IS NULL AND HOSPITAL_CODE = 'S5063'")), int(listed.size()));

    // Unticking the list clears only the list's rows; the count outside stays as it was.
    model.tickListed(false);
    EXPECT_EQ(model.tickedCount(), 0);
    EXPECT_TRUE(model.ticked().empty());
    EXPECT_EQ(flagged(QStringLiteral("(EXPORT_DATE IS NOT NULL OR HOSPITAL_CODE <> 'S5063')")), outsideTicked);

    // The target group: the rows whose age is one of the PAP bands' ages.
    f.dm.ExecSql(QStringLiteral("DELETE FROM pap_age WHERE TR_TYPE = 'PAP'"));
    f.dm.ExecSql(QStringLiteral("INSERT INTO pap_age (TR_TYPE, FROM_AGE, TO_AGE) VALUES ('PAP', 35, 39), ('PAP', 40, 44), "
                                "('PAP', NULL, NULL), ('VIA', 31, 31)"));
    // Ticks only the target group. The whole list was unticked just before, so these are the only
    // ticks.
    model.tickListed(true, true);
    QStringList target;
    for (const Candidate &row : listed)
        if (const int age = row.row.value("AGE").toInt(); age == 35 || age == 40)
            target << row.key;
    ASSERT_FALSE(target.isEmpty());
    EXPECT_EQ(keysOf(model.ticked()), target);
    EXPECT_EQ(model.tickedCount(), target.size());

    // One by one: a row read at the end and one at the start.
    while (model.canFetchMore())
        model.fetchMore();
    const int last = model.rowCount() - 1;
    const bool lastWas = model.candidate(last).ticked;
    // Flips the last row through the view's check-state path.
    EXPECT_TRUE(model.setData(model.index(last, 0), lastWas ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(model.index(last, 0).data(Qt::CheckStateRole).toInt(), lastWas ? Qt::Unchecked : Qt::Checked);
    // Flips row 0 through the model's direct tick call.
    model.tick(0, !model.candidate(0).ticked);
    QStringList expected;
    for (int r = 0; r < model.rowCount(); ++r)
        if (model.candidate(r).ticked)
            expected << model.candidate(r).key;
    EXPECT_EQ(keysOf(model.ticked()), expected);
    EXPECT_EQ(model.tickedCount(), expected.size());
    // The rows' stored ticks, listed again, match what the model reports.
    EXPECT_EQ(tickedKeys(listCandidates(db, DataSet::Pap, c)), expected);

    // The export sends exactly those, stamped and logged.
    ExportOptions options;
    options.now = kExportTime;
    // Exports the model's ticked rows, so the stamps can be compared with them.
    const ExportResult result = exportRecords(f.dm, DataSet::Pap, model.ticked(), options);
    QStringList stamped;
    QSqlQuery q = db.exec(QStringLiteral("SELECT TR_NO FROM pap_tran WHERE FILE_EXPORT = ? ORDER BY TR_NO"), {result.fileName});
    while (q.next())
        stamped << q.value(0).toString();
    EXPECT_EQ(stamped, expected);
    // One log row per exported smear.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM export_tran").toInt(), expected.size());
}

TEST(ExportSummary, ListsTheLoggedRowsOfTheFile)
{
    Fixture f;
    const ExportResult result = f.run(DataSet::Pap);
    // The summary is given the file, a conditions text shown on the report, and the time it is
    // printed.
    const ExportSummary s = exportSummary(f.dm, result.fileName, "วันที่ป้ายเสมียร์ 1 มี.ค. 2553 ถึงวันที่ 2 มี.ค. 2553",
                                          QDateTime(QDate(2010, 3, 8), QTime(10, 0)));
    EXPECT_EQ(s.layout.title, "รายงานการ Export ข้อมูลพื้นฐานการตรวจ Pap Smear");
    ASSERT_EQ(s.data.rows.size(), 2u);
    EXPECT_EQ(s.data.rows[0].value("TR_NO").toString(), "S5063-00000001-A");
    // Lays the report out into pages; every placed text is gathered to look for the expected
    // strings.
    const reports::Document doc = reports::layOut(s.layout, s.data);
    QStringList texts;
    for (const auto &page : doc.pages)
        for (const reports::Placed &item : page.items)
            texts << item.text;
    EXPECT_TRUE(texts.contains("รับรองข้อมูลถูกต้อง"));
    EXPECT_TRUE(texts.contains("นางมาลี ไม่มีเลข"));
    EXPECT_TRUE(texts.contains("2")); // the count
    // A file name with no logged rows makes the summary throw.
    EXPECT_THROW(exportSummary(f.dm, "PNONE-1003080930.Tavek10", {}, QDateTime::currentDateTime()), Error);

    EnquiryConditions all;
    ASSERT_EQ(exportFiles(f.dm.main(), all).size(), 1u);
    EnquiryConditions other;
    // Filtering by the letter C finds nothing, since only a P file was written.
    other.letter = 'C';
    EXPECT_TRUE(exportFiles(f.dm.main(), other).empty());
    const std::vector<ExportedRow> rows = exportedRows(f.dm.main(), result.fileName);
    ASSERT_EQ(rows.size(), 2u);
    // A logged row's detail shows the obtain date with the Buddhist-era year 2553 and the lab
    // unit's name.
    EXPECT_EQ(rows[0].detail, "วันที่ป้าย : 01 มี.ค. 2553 ส่งหน่วยอ่านเซลล์ : รพ.ลำพูน");
    // The enquiry's grid reads the same rows as it scrolls, and counts them apart.
    db::LookupRowsModel model({});
    model.search(f.dm.main(), exportedRowsQuery(result.fileName));
    EXPECT_EQ(model.count(), 2);
    ASSERT_EQ(model.rowCount(), 2);
    for (int r = 0; r < 2; ++r) {
        const ExportedRow &row = rows[size_t(r)];
        EXPECT_EQ(model.row(r).cells, (QStringList{row.fullName, row.age, row.unit, row.detail})) << r;
    }
    // An unknown file gives an empty grid rather than an error.
    model.search(f.dm.main(), exportedRowsQuery("PNONE-1003080930.Tavek10"));
    EXPECT_EQ(model.rowCount(), 0);
}

namespace {

// A register seeded with every column of the exported tables filled by a
// fixed pattern: NULL and '' alike in keys, identity numbers and names, Thai
// text, a double quote, dates with and without a time; women with several
// smears, readings found by identity number, findings ticked and not.
struct SeededRegister : test::RegisteredUnit {
    SeededRegister()
    {
        db::Database &db = dm.main();
        db::Transaction tx(db);
        // The identity numbers include an empty one, one of blanks, and the first number again
        // with a trailing space. NULL is also used whenever i % 7 == 3.
        const QStringList ids = {"1101700203476", "", "3500100112233", "   ", "3500100445566", "1101700203476 "};
        // Names with a double quote, Latin text and long Thai words.
        const QStringList thai = {"สมศรี", "มาลี \"ดอกไม้\"", "ก้อย", "Ann-Marie", "เฉลิมพระเกียรติ", "บุญมี"};
        for (int i = 0; i < 24; ++i) {
            const QString tr = QStringLiteral("S5063-%1-A").arg(i, 8, 10, QLatin1Char('0'));
            const QString idNo = ids[i % ids.size()];
            QVariant id = i % 7 == 3 ? QVariant() : QVariant(idNo);
            // Every fifth smear (i % 5 == 4) belongs to X0001, and every sixth (i % 6 == 5) is
            // unticked.
            fill(db, "pap_tran", i, {{"TR_NO", tr}, {"ID_NO", id}, {"HOSPITAL_CODE", i % 5 == 4 ? "X0001" : "S5063"},
                                     {"SELECT_FLAG", i % 6 == 5 ? QVariant() : QVariant("Y")}});
            // Zero to three specimen lines per smear; the third is typed FU.
            for (int d = 0; d < i % 4; ++d)
                fill(db, "pap_tr", i * 10 + d, {{"TR_NO", tr}, {"TRAN_NO", QStringLiteral("%1-T%2").arg(tr).arg(d)},
                                                {"TR_TYPE", d == 2 ? "FU" : "SPECIMEN"}});
            if (i % 3 != 2) {
                // POS_NEG alternates, CATE_220 is empty every fourth smear, and the reading is
                // unticked when i % 5 == 1.
                fill(db, "pap_lab", i, {{"TR_NO", tr}, {"TRAN_NO", tr + "-C"}, {"PAP_ID_NO", id}, {"ADEQUACY", "010"},
                                        {"POS_NEG", i % 2 ? "1" : "2"}, {"CATE_200", "Y"}, {"CATE_220", i % 4 ? "Y" : ""},
                                        {"SELECT_FLAG", i % 5 == 1 ? QVariant() : QVariant("Y")}});
                // One to three findings per reading; the third is ticked 'N'.
                for (int d = 0; d < 1 + i % 3; ++d)
                    fill(db, "pap_lab_sub", i * 10 + d,
                         {{"TR_NO", tr}, {"TRAN_NO", QStringLiteral("%1-L%2").arg(tr).arg(d)}, {"CATE_TYPE", "CATE_2"},
                          {"TR_PARENT", d == 1 ? "100" : "200"}, {"CATE_SUB", QString::number(231 + d)},
                          {"SELECT_FLAG", d == 2 ? "N" : "Y"}});
            }
            if (i % 4 == 0) {
                // Activity types cycle F, R, T: i = 0 gives F, 4 gives R, 8 gives T and 12 gives F
                // again.
                const QString type = QStringList{"F", "R", "T"}[(i / 4) % 3];
                const QString act = QStringLiteral("S5063-%1-%2").arg(i, 8, 10, QLatin1Char('0')).arg(type);
                fill(db, "pap_activity", i, {{"TR_NO", act}, {"ID_NO", id}, {"FOLLOW_TYPE", type},
                                             {"SELECT_FLAG", "Y"}});
                fill(db, "pap_tr", i * 10 + 9, {{"TR_NO", act}, {"TRAN_NO", act + "-FU"}, {"TR_TYPE", "FU"}});
            }
            if (i % 3 == 0) {
                const QString via = QStringLiteral("S5063-%1-V").arg(i, 8, 10, QLatin1Char('0'));
                // The image columns are NULL, so VIA exports of this register copy no pictures.
                fill(db, "via_tran", i, {{"TR_NO", via}, {"ID_NO", id}, {"HOSPITAL_CODE", "S5063"}, {"SELECT_FLAG", "Y"},
                                         {"EXPORT_DATE", QVariant()}, {"IMG1", QVariant()}, {"IMG2", QVariant()},
                                         {"IMG3", QVariant()}, {"IMG4", QVariant()}});
                fill(db, "via_tr", i, {{"TR_NO", via}, {"TRAN_NO", via + "-P1"}});
            }
            if (i % 5 == 0) {
                // Colposcopy numbers have six digits, unlike the eight of the smears.
                const QString cpl = QStringLiteral("S5063-%1").arg(i, 6, 10, QLatin1Char('0'));
                fill(db, "cpl_mas", i, {{"TR_NO", cpl}, {"ID_NO", id}, {"SELECT_FLAG", "Y"}, {"EXPORT_DATE", QVariant()}});
                fill(db, "cpl_tran", i, {{"TR_NO", cpl}, {"TRAN_NO", cpl + "-1"}});
            }
            // Every row gets a woman in the population, ticked.
            fill(db, "pop_tran", i, {{"POP_NO", QStringLiteral("S5063-P%1").arg(i)}, {"ID_NO", id},
                                     {"FIRST_NAME", thai[i % thai.size()]}, {"SELECT_FLAG", "Y"}});
        }
        tx.commit();
    }

    // One row with every column of the table set from the row number and the
    // column's place, the given values taking their place.
    static void fill(db::Database &db, const char *table, int row, const std::map<QString, QVariant> &fixed)
    {
        // Works through the table's own column list, so every column of the table is filled.
        const db::Table *t = db::findTable(QString::fromLatin1(table));
        QStringList columns;
        QVariantList values;
        int c = 0;
        for (const db::Column &column : t->columns) {
            const QString name = QString::fromLatin1(column.name);
            columns << name;
            const auto f = fixed.find(name);
            if (f != fixed.end()) {
                values << f->second;
                continue;
            }
            // k cycles from 0 to 5 over both the row and the column's place. For example, row 2's
            // third unfixed column (c = 2) gives k = 4.
            const int k = (row + c++) % 6;
            // Unit codes are only NULL or S5063, never pattern text.
            if (name.startsWith(QLatin1String("HOSPITAL")) && name.endsWith(QLatin1String("_CODE"))) {
                values << (k == 0 ? QVariant() : QVariant(QStringLiteral("S5063")));
                continue;
            }
            switch (column.type) {
            case db::ColumnType::DateTime:
                // Dates are NULL for k = 0 and empty for k = 1; otherwise the row picks the month,
                // k the day, and k = 3 adds 10:15:30. For example row 13 with k = 3 gives
                // 2010-02-04 10:15:30.
                values << (k == 0 ? QVariant() : k == 1 ? QVariant(QString()) : QVariant(QStringLiteral("2010-%1-%2 %3")
                          .arg(1 + row % 12, 2, 10, QLatin1Char('0')).arg(1 + k, 2, 10, QLatin1Char('0'))
                          .arg(k == 3 ? "10:15:30" : "00:00:00")));
                break;
            case db::ColumnType::Number:
            case db::ColumnType::Integer:
                // Numbers are row * 3 + k, NULL when k = 0.
                values << (k == 0 ? QVariant() : QVariant(row * 3 + k));
                break;
            default: {
                static const QStringList texts = {"ก", "นาง", "x\"y", "รพ.เชียงใหม่", "12/3"};
                const QString v = k == 0 ? QString() : texts[k - 1];
                // When k = 0, odd rows get NULL and even rows the empty text. Texts are cut to the
                // column's width when it has one.
                values << (k == 0 && row % 2 ? QVariant() : QVariant(column.width ? v.left(column.width) : v));
            }
            }
        }
        db.exec(db::insertSql(QString::fromLatin1(table), columns), values);
    }
};

// The smears of a file's PAP_TRAN sections in their order: each one's number
// and its line (column names with their values), the stamps left out;
// *sectionBytes gets the size of the sections' text.
std::vector<std::pair<QByteArray, QByteArray>> smearLines(const QString &path, quint32 key, qsizetype *sectionBytes = nullptr)
{
    // The layout supplies the column count used to split each CSV line.
    const exchange::TransferTable layout(Section::PapTran);
    // Gathers the PAP_TRAN section lines from the whole archive, so appended sections are
    // included.
    const QList<QByteArray> section = exchange::collectSectionLines(exchange::LoadListFromArchive(path, key), "PAP_TRAN");
    if (sectionBytes)
        *sectionBytes = exchange::joinLines(section).size();
    // The section's first line holds the column names; later lines are matched to them by
    // position.
    const QList<QByteArrayView> names = exchange::csvFields(section.front(), layout.columnCount());
    std::vector<std::pair<QByteArray, QByteArray>> numbered;
    for (qsizetype i = 1; i < section.size(); ++i) {
        const QList<QByteArrayView> fields = exchange::csvFields(section[i], layout.columnCount());
        QByteArray line, number;
        for (int c = 0; c < layout.columnCount(); ++c) {
            // Upper-cased so that names match whatever case the file writes them in.
            const QByteArray name = names[c].toByteArray().toUpper();
            if (name == "TR_NO")
                number = fields[c].toByteArray();
            // The stamp columns are left out, since only the file whose root is the smear stamps
            // them.
            if (!QList<QByteArray>{"EXPORT_DATE", "SELECT_FLAG", "FILE_EXPORT", "EXPORT_HOS_CODE", "EXPORT_HOS_NAME"}.contains(name))
                line += name + '=' + fields[c].toByteArray() + '|';
        }
        numbered.emplace_back(number, line);
    }
    return numbered;
}

QString digest(const QString &path)
{
    // The first 16 hex characters of the file's SHA-256, enough to tell files apart in a
    // comparison.
    return QString::fromLatin1(QCryptographicHash::hash(test::fileBytes(path), QCryptographicHash::Sha256).toHex().left(16));
}

} // namespace

// The files of each data set, and of a second export appended to the first in
// the same minute, are byte for byte those of the writer that gathered every
// record in memory before writing the file (their digests were taken from it).
TEST(Export, WritesTheSameBytesAsTheReferenceWriter)
{
    // The expected digest of each data set's file written from SeededRegister at kExportTime.
    const std::pair<DataSet, const char *> cases[] = {
        {DataSet::Pap, "fb59fc56e1cacf7d"}, {DataSet::Cytology, "6319155f9794e630"}, {DataSet::Referral, "d6a896a813b027d5"}, {DataSet::FollowUp, "e79b03c1f736acb3"},
        {DataSet::Treatment, "90781f3b4497667d"}, {DataSet::Via, "e48555a5f3da034e"}, {DataSet::Population, "a611152068196db5"}, {DataSet::Colposcopy, "ed8ed7cc859ef95a"},
    };
    for (const auto &[set, expected] : cases) {
        SCOPED_TRACE(exchange::dataSetInfo(set).letter);
        // A fresh register per case, since each export changes ticks and stamps.
        SeededRegister r;
        ExportOptions options;
        options.now = kExportTime;
        const ExportResult result = exportRecords(r.dm, set, tickedRows(r.dm.main(), set), options);
        EXPECT_EQ(digest(result.filePath), QLatin1String(expected));
    }
    SeededRegister r;
    ExportOptions options;
    options.now = kExportTime;
    std::vector<Candidate> rows = tickedRows(r.dm.main(), DataSet::Pap);
    // Splits the ticked smears: the first five go in one export, the rest in a second.
    const std::vector<Candidate> later(rows.begin() + 5, rows.end());
    rows.resize(5);
    exportRecords(r.dm, DataSet::Pap, rows, options);
    // 20 seconds later, in the same minute, so the second export appends to the first file.
    options.now = kExportTime.addSecs(20);
    const ExportResult second = exportRecords(r.dm, DataSet::Pap, later, options);
    EXPECT_TRUE(second.appended);
    EXPECT_EQ(digest(second.filePath), QLatin1String("fbf05ecab9009cde"));
}

// A smear's record line is the same whether its row is read in place (a smear
// file, whose root it is) or kept (a reading file, which carries the smear),
// whatever its columns hold: text beyond its width, quotes and line breaks,
// characters the code page lacks, numbers in text, dates with and without a
// time, midnight as 24:00:00, NULL and ''. Only the smear file's stamps differ.
TEST(Export, ASmearsLineIsTheSameReadInPlaceOrKept)
{
    SeededRegister r;
    db::Database &db = r.dm.main();
    // Text values cover NULL, the empty text, 300 characters, a quote with CR and LF, a character
    // outside the Basic Multilingual Plane, numbers, and dates including 2010-02-30 and a date
    // without a time.
    const QVariantList texts = {QVariant(), QString(""), QString(300, QChar(u'ก')), QStringLiteral("ก\"ข\r\nค"),
                                QStringLiteral("x\U0001F600y"), qlonglong(42), 4.25, QStringLiteral("2010-03-05 14:07:09"),
                                QStringLiteral("2010-03-05 00:00:00"), QStringLiteral("2010-02-30 10:00:00"),
                                QStringLiteral("2010-03-05")};
    // Date values include midnight as 24:00:00 and the year 0999.
    const QVariantList dates = {QVariant(), QString(""), QStringLiteral("2010-03-05 14:07:09"), QStringLiteral("2010-03-05"),
                                QStringLiteral("2010-03-05 00:00:00"), QStringLiteral("2010-03-05 24:00:00"),
                                QStringLiteral("0999-12-31 23:59:59")};
    const QVariantList numbers = {QVariant(), QString(""), qlonglong(12), QStringLiteral("7")};
    const QStringList kept = {"TR_NO", "SELECT_FLAG", "EXPORT_DATE", "HOSPITAL_CODE"}; // choose what is exported
    const exchange::TransferTable layout(Section::PapTran);
    const db::Table *table = db::findTable(u"pap_tran");
    {
        db::Transaction tx(db);
        int c = 0;
        // Sets each stored, non-derived layout field that pap_tran has and that is not kept, using
        // the value list of its type.
        for (const exchange::Field &f : layout.fields()) {
            const QString name = QString::fromLatin1(f.name).toUpper();
            if (f.derived || !table->column(name) || kept.contains(name))
                continue;
            const QVariantList &values = f.type == exchange::FieldType::Text ? texts
                                         : f.type == exchange::FieldType::Date || f.type == exchange::FieldType::DateTime
                                             ? dates
                                             : numbers;
            ++c;
            // One prepared statement per column, rebound for each of the 24 seeded smears by
            // rowid.
            db::NativeStatement update(db, QStringLiteral("UPDATE pap_tran SET %1 = ? WHERE rowid = ?").arg(name));
            for (int row = 1; row <= 24; ++row) {
                // The column counter c shifts the cycle, so one row's columns take different
                // values.
                update.bind(0, values[(row + c) % values.size()]);
                update.bind(1, row);
                update.run();
            }
        }
        tx.commit();
    }
    ExportOptions options;
    options.now = kExportTime;
    // The reading file comes first and carries the smears unstamped. The smear file follows 60
    // seconds later, in another minute, so it is a separate file.
    const ExportResult readings = exportRecords(r.dm, DataSet::Cytology, tickedRows(db, DataSet::Cytology), options);
    options.now = kExportTime.addSecs(60);
    const ExportResult smears = exportRecords(r.dm, DataSet::Pap, tickedRows(db, DataSet::Pap), options);

    // Each smear's line by its number, the stamp columns left out.
    const auto inPlaceLines = smearLines(smears.filePath, r.dm.values().scramble_key);
    const auto keptLines = smearLines(readings.filePath, r.dm.values().scramble_key);
    const std::map<QByteArray, QByteArray> inPlace(inPlaceLines.begin(), inPlaceLines.end()), keptRows(keptLines.begin(), keptLines.end());
    // At least ten smears reach the reading file, so the comparison covers a good part of the
    // values.
    ASSERT_GE(keptRows.size(), 10u);
    for (const auto &[number, line] : keptRows) {
        SCOPED_TRACE(number.toStdString());
        ASSERT_TRUE(inPlace.count(number));
        EXPECT_EQ(inPlace.at(number), line);
    }
    // The odd values did reach the file.
    const QByteArray all = exchange::joinLines(exchange::LoadListFromArchive(smears.filePath, r.dm.values().scramble_key));
    // Date and time values reach the file quoted and day first; the year 0999 keeps its four
    // digits.
    EXPECT_TRUE(all.contains("\"05/03/2010 14:07:09\","));
    EXPECT_TRUE(all.contains("\"31/12/0999 23:59:59\","));
    // The character outside the Basic Multilingual Plane comes out as '?'.
    EXPECT_TRUE(all.contains("x?y"));
}

// Files larger than the chunks their sections are written in: the smear file's
// root section goes to the writer chunk by chunk as it is written, a reading
// file's smears are spilled and handed on whole. Every smear is in both, once,
// in the list's order, with the same line.
TEST(Export, SectionsLargerThanAChunkKeepEveryRecordOnceInOrder)
{
    test::RegisteredUnit r;
    db::Database &db = r.dm.main();
    const int smears = 5000;
    {
        db::Transaction tx(db);
        // A 400-character note per smear makes each row large enough for the sections to pass two
        // megabytes.
        const QString note = QString(400, QChar(u'ข'));
        // A recursive CTE numbers 1 to 5000, one smear each: dates spread over 28 days and 60
        // minutes, ages from 30 to 59, and each CLINICAL_DX the note followed by its number.
        db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO pap_tran (TR_NO, PAP_NO, HOSPITAL_CODE, OBTAIN_DATE, FIRST_NAME, LAST_NAME, CLINICAL_DX, "
                               "AGE, SELECT_FLAG) SELECT printf('S5063-%08d-A', i), i, 'S5063', printf('2010-03-%02d 10:%02d:00', 1 + i % 28, i % 60), "
                               "'สมศรี' || i, 'ใจดี', ? || i, 30 + i % 30, 'Y' FROM n")
                    .arg(smears),
                {note});
        // One ticked reading per smear, so the Cytology file carries all 5000 smears.
        db.exec(QStringLiteral("INSERT INTO pap_lab (TR_NO, TRAN_NO, CYTO_NO, ADEQUACY, POS_NEG, HOSPITAL_LAB_CODE, REPORT_DATE, "
                               "CREATE_DATE, SELECT_FLAG) SELECT TR_NO, TR_NO || '-C', PAP_NO, '010', '1', 'S5063', OBTAIN_DATE, "
                               "OBTAIN_DATE, 'Y' FROM pap_tran"));
        tx.commit();
    }
    ExportOptions options;
    options.now = kExportTime;
    const ExportResult readings = exportRecords(r.dm, DataSet::Cytology, tickedRows(db, DataSet::Cytology), options);
    options.now = kExportTime.addSecs(60);
    const std::vector<Candidate> listed = tickedRows(db, DataSet::Pap);
    ASSERT_EQ(listed.size(), size_t(smears));
    const ExportResult smearFile = exportRecords(r.dm, DataSet::Pap, listed, options);

    // Both section sizes must pass 2 << 20 = 2,097,152 bytes.
    qsizetype inPlaceBytes = 0, spilledBytes = 0;
    const auto inPlace = smearLines(smearFile.filePath, r.dm.values().scramble_key, &inPlaceBytes);
    const auto spilled = smearLines(readings.filePath, r.dm.values().scramble_key, &spilledBytes);
    EXPECT_GT(inPlaceBytes, 2 << 20); // the smears take more than two chunks
    EXPECT_GT(spilledBytes, 2 << 20);
    ASSERT_EQ(inPlace.size(), size_t(smears));
    ASSERT_EQ(spilled.size(), size_t(smears));
    const std::map<QByteArray, QByteArray> spilledByNumber(spilled.begin(), spilled.end());
    ASSERT_EQ(spilledByNumber.size(), size_t(smears));
    for (int i = 0; i < smears; ++i) {
        const auto &[number, line] = inPlace[size_t(i)];
        // The smear file keeps the order of the listed candidates, one line each.
        EXPECT_EQ(number, listed[size_t(i)].key.toUtf8()) << i;
        ASSERT_TRUE(spilledByNumber.count(number)) << i;
        // Each smear's line is the same in both files.
        EXPECT_EQ(line, spilledByNumber.at(number)) << i;
    }
    EXPECT_EQ(smearFile.sections.front().records, smears);
}
