#include "core/app/datamod.h"
#include "core/app/registercheck.h"
#include "core/db/database.h"
#include "core/exchange/archive.h"
#include "core/exchange/exim.h"
#include "core/import/exchangeimport.h"
#include "core/import/importclass.h"
#include "core/import/importlist.h"
#include "core/reports/pagination.h"

#include "support/testdata.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::import;
using exchange::Section;
using exchange::TransferTable;

namespace {

const QDateTime kLocalTime{QDate(2010, 3, 1), QTime(9, 30, 0)};
const QDateTime kNow{QDate(2010, 3, 5), QTime(14, 7, 9)};

// A record of a section: the values by column name.
using Values = QVariantMap;

struct Section_ {
    Section section;
    std::vector<Values> rows;
};

// The sections of a file in the order given, written as another unit's export would.
struct Unit : test::RegisteredUnit {
    QTemporaryDir outside; // where the files arrive
    Unit() { dm.ExecSql("INSERT INTO id_hospital (CODE, NAME, AREA) VALUES ('L0001', 'แล็บ', '500100')"); }

    QString write(const QString &name, const std::vector<Section_> &sections, quint32 key = 0)
    {
        const QString path = QDir(outside.path()).filePath(name);
        QFile::remove(path);
        for (const Section_ &s : sections) {
            TransferTable t(s.section);
            for (const Values &v : s.rows) {
                const qsizetype r = t.appendRow();
                for (auto it = v.begin(); it != v.end(); ++it)
                    t.setValue(r, it.key(), it.value());
            }
            exchange::SaveDsToFile(t, QString::fromLatin1(t.layout().name), path, key ? key : dm.values().scramble_key);
        }
        return path;
    }
    // Every row of the tables an import writes, to show what changed.
    QStringList snapshot()
    {
        QStringList rows;
        for (const char *table : {"pap_tran", "pap_tr", "pap_lab", "pap_lab_sub", "via_tran", "via_tr", "cpl_mas", "cpl_tran",
                                  "pap_activity", "pop_tran", "id_hospital_local", "pap_init"}) {
            QSqlQuery q = dm.main().exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
            while (q.next()) {
                QStringList cells{QLatin1String(table)};
                for (int i = 0; i < q.record().count(); ++i)
                    cells << q.value(i).toString();
                rows << cells.join(u'|');
            }
        }
        return rows;
    }
    QString value(const QString &sql, const QVariantList &values = {}) { return dm.main().scalar(sql, values).toString(); }
    int count(const QString &sql, const QVariantList &values = {}) { return dm.main().scalar(sql, values).toInt(); }

    ExchangeImport importer()
    {
        ExchangeImport i(dm);
        i.setClock([] { return kNow; });
        return i;
    }
    ImportResult import(const QString &path, const ImportChoice &choice = ImportChoice::standard())
    {
        ExchangeImport i = importer();
        i.load(path);
        return i.merge(choice);
    }
};

Values smear(const QString &trNo, const QString &first = QStringLiteral("สมศรี"), const QDateTime &updated = kLocalTime)
{
    return {{"TR_NO", trNo},          {"PAP_NO", "P-1"},          {"FIRST_NAME", first},     {"LAST_NAME", "ใจดี"},
            {"TITLE_NAME", "นาง"},     {"LAST_UPDATE", updated},    {"ID_NO", "1101700203476"}, {"HOSPITAL_CODE", "H0001"},
            {"HOSPITAL_NAME", "รพ.สต.บ้าน'ใหม่"}, {"HOS_AREA", "500101"}, {"AREA_CODE", "500101"}, {"AGE", 43},
            {"OBTAIN_DATE", QDateTime(QDate(2010, 2, 1), QTime(0, 0))}};
}

Values smearItem(const QString &tranNo, const QString &trNo) { return {{"TRAN_NO", tranNo}, {"TR_NO", trNo}, {"TR_CODE", "01"}}; }

// The local row of each kind, inserted with its names and update time.
void insertLocal(Unit &u, RecordKind kind, const QString &number, const QString &first, const QDateTime &updated)
{
    const KindInfo &k = kindInfo(kind);
    u.dm.ExecSql(QStringLiteral("INSERT INTO %1 (%2, %3, %4, LAST_UPDATE) VALUES (?, ?, 'ใจดี', ?)")
                     .arg(QLatin1String(k.table), QLatin1String(k.key), QLatin1String(k.first), QLatin1String(k.last)),
                 {number, first, updated.toString("yyyy-MM-dd HH:mm:ss")});
}

struct KindFile {
    RecordKind kind;
    const char *letter;
};

} // namespace

// Each class of each record kind, and what the default choice (New and Edit)
// does with it: only New and Edit replace the local record.
TEST(Import, ClassifiesEveryKindAndTakesOnlyNewAndEditByDefault)
{
    const KindFile kinds[] = {{RecordKind::Pap, "P"},        {RecordKind::Cytology, "C"}, {RecordKind::Via, "V"},
                              {RecordKind::Colposcopy, "L"}, {RecordKind::Activity, "T"}, {RecordKind::Population, "O"}};
    struct Case {
        ImportClass expected;
        bool local;
        const char *localFirst;
        QDateTime localTime;
    };
    const QDateTime incoming = kLocalTime;
    const Case cases[] = {
        {ImportClass::New, false, "", {}},
        {ImportClass::Repeat, true, "สมศรี", kLocalTime},
        {ImportClass::Edit, true, "สมศรี", kLocalTime.addDays(-1)},
        {ImportClass::Older, true, "สมศรี", kLocalTime.addSecs(60)},
        {ImportClass::Wrong, true, "มาลี", kLocalTime},
    };
    for (const KindFile &kf : kinds)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(kf.letter) + " " + classFlag(c.expected).toStdString());
            Unit u;
            const KindInfo &k = kindInfo(kf.kind);
            const QString number = QStringLiteral("H0001-00000001-abcde"); // the 20 characters a VIA number travels with
            if (c.local)
                insertLocal(u, kf.kind, number, QString::fromUtf8(c.localFirst), c.localTime);
            if (kf.kind == RecordKind::Cytology) // a reading comes back to the unit that took its smear
                insertLocal(u, RecordKind::Pap, number, QStringLiteral("สมศรี"), kLocalTime);
            const Values record{{k.key, number}, {k.first, "สมศรี"}, {k.last, "ใจดี"}, {"LAST_UPDATE", incoming}};
            const QString path = u.write(QStringLiteral("%1H0001-1003051407.Tavek10").arg(kf.letter), {{k.main, {record}}});
            ExchangeImport i = u.importer();
            i.load(path);
            ASSERT_EQ(i.steps().size(), 1u);
            const KindStep &step = i.steps().front();
            EXPECT_EQ(step.classes.front(), c.expected);
            EXPECT_EQ(countOf(step.counts, c.expected), 1);
            EXPECT_EQ(step.verified, kf.kind != RecordKind::Activity && kf.kind != RecordKind::Population);
            const ImportResult r = i.merge(ImportChoice::standard());
            const bool taken = c.expected == ImportClass::New || c.expected == ImportClass::Edit;
            EXPECT_EQ(r.kinds.front().merged, taken ? 1 : 0);
            EXPECT_EQ(r.kinds.front().skipped, taken ? 0 : 1);
            const QString first = u.value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                              .arg(QLatin1String(k.first), QLatin1String(k.table), QLatin1String(k.key)),
                                          {number});
            EXPECT_EQ(first, taken || !c.local ? QStringLiteral("สมศรี") : QString::fromUtf8(c.localFirst));
            EXPECT_EQ(u.count(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(k.table))), taken || c.local ? 1 : 0);
            if (k.importTime && taken)
                EXPECT_EQ(u.value(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(k.importTime), QLatin1String(k.table))),
                          QStringLiteral("2010-03-05 14:07:09"));
        }
}

// Older and Wrong records are taken only when chosen by name; "All" (the
// command line's "all", the window's "Import ทั้งหมด") is New and Edit.
TEST(Import, OlderAndWrongRecordsAreTakenOnlyWhenChosenExplicitly)
{
    Unit u;
    insertLocal(u, RecordKind::Pap, "H0001-00000001-older", "สมศรี", kLocalTime.addDays(1));
    insertLocal(u, RecordKind::Pap, "H0001-00000002-wrong", "มาลี", kLocalTime);
    const QString path = u.write("PH0001-1003051407.Tavek10",
                                 {{Section::PapTran, {smear("H0001-00000001-older"), smear("H0001-00000002-wrong")}}});
    QString error;
    EXPECT_EQ(u.import(path, *ImportChoice::fromWords("all", &error)).merged(), 0);
    EXPECT_EQ(u.value("SELECT FIRST_NAME FROM pap_tran WHERE TR_NO = 'H0001-00000002-wrong'"), QStringLiteral("มาลี"));
    const ImportResult r = u.import(path, *ImportChoice::fromWords("older,wrong", &error));
    EXPECT_EQ(r.merged(), 2);
    EXPECT_EQ(u.value("SELECT FIRST_NAME FROM pap_tran WHERE TR_NO = 'H0001-00000002-wrong'"), QStringLiteral("สมศรี"));
    EXPECT_EQ(u.value("SELECT LAST_UPDATE FROM pap_tran WHERE TR_NO = 'H0001-00000001-older'"), QStringLiteral("2010-03-01 09:30:00"));
}

TEST(Import, TheChoiceOfClassesFollowsTheTicks)
{
    ClassCounts counts{};
    counts[std::size_t(ImportClass::New)] = 2;
    counts[std::size_t(ImportClass::Repeat)] = 3;
    counts[std::size_t(ImportClass::Wrong)] = 1;
    VerificationChoice v(counts);
    EXPECT_TRUE(v.ticked(ImportClass::New));
    EXPECT_FALSE(v.ticked(ImportClass::Edit)); // no record: unticked and not tickable
    EXPECT_FALSE(v.tickable(ImportClass::Edit));
    EXPECT_FALSE(v.tickable(ImportClass::Repeat));
    EXPECT_FALSE(v.ticked(ImportClass::Wrong));
    EXPECT_TRUE(v.tickable(ImportClass::Wrong));
    EXPECT_EQ(v.total(), 6);
    EXPECT_EQ(v.wanted(), 2);
    EXPECT_EQ(v.choice().word(), QStringLiteral("New"));
    v.tick(ImportClass::Wrong, true);
    EXPECT_EQ(v.wanted(), 3);
    EXPECT_EQ(v.choice().word(), QStringLiteral("New&Wrong"));
    v.tick(ImportClass::New, false);
    EXPECT_EQ(v.choice().word(), QStringLiteral("Wrong"));
    v.tick(ImportClass::Wrong, false);
    EXPECT_FALSE(v.importTicked()); // the window says kChooseMessage and stays
    EXPECT_EQ(v.choice().word(), QStringLiteral("Cancel"));

    struct Words {
        const char *list, *word;
    };
    for (const Words &w : {Words{"new", "New"}, Words{"edit", "Edit"}, Words{"new,edit", "New&Edit"}, Words{"all", "New&Edit"},
                           Words{"edit,wrong", "Edit&Wrong"}, Words{"new, wrong", "New&Wrong"},
                           Words{"NEW,edit,wrong,older", "New&Edit&Wrong&Older"}}) {
        QString error;
        const std::optional<ImportChoice> c = ImportChoice::fromWords(QLatin1String(w.list), &error);
        ASSERT_TRUE(c) << w.list;
        EXPECT_EQ(c->word(), QLatin1String(w.word)) << w.list;
    }
    QString error;
    EXPECT_FALSE(ImportChoice::fromWords("new,repeat", &error));
    EXPECT_TRUE(error.contains("repeat"));
    EXPECT_FALSE(ImportChoice::fromWords("", &error));
}

TEST(Import, RecordNumbersMustLookLikeOne)
{
    EXPECT_TRUE(isRecordNumber(u"S5063-00000001-AbC012xyz", 30));
    EXPECT_TRUE(isRecordNumber(u"P1", 30));
    for (const char16_t *bad : {u"", u"x'; DELETE FROM pap_tran; --", u"a b", u"-1", u"../x", u"ก123", u"a\"b"})
        EXPECT_FALSE(isRecordNumber(bad, 30)) << QString::fromUtf16(bad).toStdString();
    EXPECT_FALSE(isRecordNumber(u"S5063-00000001-AbC012xyz", 20)); // longer than the section carries
}

// A record number with a quote or SQL is refused and counted; the other
// records go in and nothing else is touched.
TEST(Import, ARecordWithAHostileNumberIsRefusedAndCounted)
{
    Unit u;
    insertLocal(u, RecordKind::Pap, "H0001-00000009-keep", "มาลี", kLocalTime);
    const QString hostile = QStringLiteral("x' OR '1'='1");
    const QString path = u.write("PH0001-1003051407.Tavek10",
                                 {{Section::PapTran, {smear(hostile), smear("H0001-00000001-good")}},
                                  {Section::PapTr, {smearItem("H0001-00000001-t1", hostile), smearItem("x'--", "H0001-00000001-good")}}});
    const ImportResult r = u.import(path);
    const KindResult &pap = r.kinds.front();
    EXPECT_EQ(pap.inFile, 2);
    EXPECT_EQ(pap.merged, 1);
    EXPECT_EQ(pap.refused, 1);
    EXPECT_EQ(pap.detailsRefused, 1);
    EXPECT_EQ(pap.detailsSkipped, 1); // the row of the refused record
    EXPECT_EQ(u.count("SELECT count(*) FROM pap_tran"), 2);
    EXPECT_EQ(u.count("SELECT count(*) FROM pap_tr"), 0);
    EXPECT_TRUE(r.notes.join('\n').contains("PAP_TRAN: 1")) << r.notes.join('\n').toStdString();
    // The unit's name with its quote is stored as it is.
    EXPECT_EQ(u.value("SELECT NAME FROM id_hospital_local WHERE CODE = 'H0001'"), QStringLiteral("รพ.สต.บ้าน'ใหม่"));
}

// Only the detail rows of taken records are written: a repeated record keeps
// its local rows, a row of a record the file does not carry is left out.
TEST(Import, DetailRowsComeOnlyWithTheirTakenRecord)
{
    Unit u;
    insertLocal(u, RecordKind::Pap, "H0001-00000001-same", "สมศรี", kLocalTime);
    u.dm.ExecSql("INSERT INTO pap_tr (TRAN_NO, TR_NO, TR_CODE) VALUES ('H0001-00000001-own', 'H0001-00000001-same', '09')");
    const QString path = u.write("PH0001-1003051407.Tavek10",
                                 {{Section::PapTran, {smear("H0001-00000001-same"), smear("H0001-00000002-new")}},
                                  {Section::PapTr,
                                   {smearItem("H0001-00000001-graft", "H0001-00000001-same"), smearItem("H0001-00000002-a", "H0001-00000002-new"),
                                    smearItem("H0001-00000003-orphan", "H0001-00000003-none")}}});
    const ImportResult r = u.import(path);
    const KindResult &pap = r.kinds.front();
    EXPECT_EQ(pap.merged, 1);
    EXPECT_EQ(pap.skipped, 1);
    EXPECT_EQ(pap.detailsMerged, 1);
    EXPECT_EQ(pap.detailsSkipped, 2);
    EXPECT_EQ(u.value("SELECT group_concat(TRAN_NO) FROM pap_tr WHERE TR_NO = 'H0001-00000001-same'"), QStringLiteral("H0001-00000001-own"));
    EXPECT_EQ(u.count("SELECT count(*) FROM pap_tr WHERE TR_NO = 'H0001-00000002-new'"), 1);
    EXPECT_EQ(u.count("SELECT count(*) FROM pap_tr WHERE TRAN_NO = 'H0001-00000003-orphan'"), 0);
}

// A failure late in the file (the database refusing the last record) leaves
// every table as it was, and no picture is copied.
TEST(Import, AFailureInTheMiddleLeavesEverythingAsItWas)
{
    Unit u;
    insertLocal(u, RecordKind::Via, "V0001-00000001-old", "สมศรี", kLocalTime.addDays(-3));
    const QString path = u.write("VH0001-1003051407.Tavek10",
                                 {{Section::ViaTran,
                                   {{{"TR_NO", "V0001-00000001-old"}, {"FIRST_NAME", "สมศรี"}, {"LAST_NAME", "ใจดี"},
                                     {"LAST_UPDATE", kLocalTime}, {"ID_NO", "1101700203476"}, {"AREA_CODE", "500101"},
                                     {"HOSPITAL_CODE", "H0001"}, {"IMG1", "p1.png"}},
                                    {{"TR_NO", "V0001-00000002-bad"}, {"FIRST_NAME", "มาลี"}, {"LAST_NAME", "ใจดี"}}}},
                                  {Section::ViaTr, {{{"TRAN_NO", "V0001-00000001-t"}, {"TR_NO", "V0001-00000001-old"}}}}});
    const QString pics = exchange::pictureFolderName(QStringLiteral("VH0001-1003051407.Tavek10"));
    QDir(u.outside.path()).mkdir(pics);
    QImage(4, 4, QImage::Format_RGB32).save(QDir(u.outside.path()).filePath(pics + "/p1.png"));
    u.dm.ExecSql("CREATE TEMP TRIGGER refuse BEFORE INSERT ON via_tran WHEN NEW.TR_NO = 'V0001-00000002-bad' "
                 "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    const QStringList before = u.snapshot();
    ExchangeImport i = u.importer();
    i.load(path);
    EXPECT_THROW(i.merge(ImportChoice::standard()), Error);
    EXPECT_EQ(u.snapshot(), before);
    EXPECT_FALSE(QFile::exists(QDir(u.dm.folder().imageFolder()).filePath("p1.png")));
    EXPECT_EQ(u.dm.main().transactionDepth(), 0);

    // A stop asked for half-way keeps nothing either.
    u.dm.ExecSql("DROP TRIGGER refuse");
    ExchangeImport again = u.importer();
    again.load(path);
    const ImportResult stopped = again.merge(ImportChoice::standard(), [](qint64 done, qint64) { return done < 1; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(u.snapshot(), before);
    EXPECT_FALSE(QFile::exists(QDir(u.dm.folder().imageFolder()).filePath("p1.png")));
    // Without the failure the same file goes in with its picture.
    ExchangeImport whole = u.importer();
    whole.load(path);
    EXPECT_EQ(whole.merge(ImportChoice::standard()).picturesCopied, 1);
    EXPECT_TRUE(QFile::exists(QDir(u.dm.folder().imageFolder()).filePath("p1.png")));
    EXPECT_EQ(u.count("SELECT count(*) FROM via_tran"), 2);
}

// Pictures: only IMG1..IMG4 of taken screenings, plain names only, into the
// Image folder and nowhere else.
TEST(Import, OnlyThePicturesOfTakenScreeningsAreCopiedUnderPlainNames)
{
    Unit u;
    insertLocal(u, RecordKind::Via, "V0001-00000002-same", "สมศรี", kLocalTime);
    const auto screening = [](const char *trNo, std::initializer_list<std::pair<const char *, const char *>> images) {
        Values v{{"TR_NO", trNo}, {"FIRST_NAME", "สมศรี"}, {"LAST_NAME", "ใจดี"}, {"LAST_UPDATE", kLocalTime}, {"HOSPITAL_CODE", "H0001"}};
        for (const auto &[column, name] : images)
            v.insert(column, name);
        return v;
    };
    const QString path = u.write("vH0001-1003051407.Tavek10",
                                 {{Section::ViaTran,
                                   {screening("V0001-00000001-new", {{"IMG1", "a.png"}, {"IMG2", "../evil.png"}, {"IMG3", "sub/b.png"},
                                                                     {"IMG4", "missing.png"}}),
                                    screening("V0001-00000002-same", {{"IMG1", "repeat.png"}})}}});
    // The folder beside the file, its name in capitals as another system makes it.
    const QDir pics(QDir(u.outside.path()).filePath(exchange::pictureFolderName(QStringLiteral("VH0001-1003051407.Tavek10")).toUpper()));
    ASSERT_TRUE(QDir().mkpath(pics.filePath("sub")));
    for (const char *name : {"a.png", "repeat.png", "other.png", "sub/b.png"})
        QImage(4, 4, QImage::Format_RGB32).save(pics.filePath(QLatin1String(name)));
    QImage(4, 4, QImage::Format_RGB32).save(QDir(u.outside.path()).filePath("evil.png"));

    const ImportResult r = u.import(path);
    EXPECT_EQ(r.picturesCopied, 1);
    const QDir image(u.dm.folder().imageFolder());
    EXPECT_EQ(image.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"a.png"});
    EXPECT_FALSE(QFile::exists(QDir(u.dm.folder().path()).filePath("evil.png")));
    const QString notes = r.notes.join('\n');
    EXPECT_TRUE(notes.contains("../evil.png")) << notes.toStdString();
    EXPECT_TRUE(notes.contains("sub/b.png")) << notes.toStdString();
    EXPECT_TRUE(notes.contains("missing.png")) << notes.toStdString();
}

// The same files a second time: nothing changes, for records with details,
// activities with their treatment lines and the local register.
TEST(Import, ASecondImportOfTheSameFileChangesNothing)
{
    Unit u;
    const QString p = u.write("PH0001-1003051407.Tavek10",
                              {{Section::PapTran, {smear("H0001-00000001-a")}},
                               {Section::PapTr, {smearItem("H0001-00000001-t1", "H0001-00000001-a")}}});
    const Values activity{{"TR_NO", "H0001-00000005-act"}, {"FIRST_NAME", "สมศรี"}, {"LAST_NAME", "ใจดี"}, {"LAST_UPDATE", kLocalTime},
                          {"FOLLOW_TYPE", "R"}, {"ID_NO", "1101700203476"}, {"HOSPITAL_CODE", "H0001"}};
    const Values line{{"TRAN_NO", "H0001-00000006-fu"}, {"TR_NO", "H0001-00000005-act"}, {"TR_TYPE", "FU"}};
    const QString r = u.write("RH0001-1003051407.Tavek10",
                              {{Section::PapActivity, {activity, activity}}, {Section::PapTrFu, {line, line}},
                               {Section::PapTran, {smear("H0001-00000002-b")}}});
    const Values person{{"POP_NO", "H0001-00000007-pop"}, {"FIRST_NAME", "มาลี"}, {"LAST_NAME", "ดีใจ"}, {"ID_NO", "3500100012346"},
                        {"LAST_UPDATE", kLocalTime}, {"HOSPITAL_CODE", "H0001"}};
    const QString o = u.write("OH0001-1003051407.Tavek10", {{Section::PopTran, {person}}});
    for (const QString &file : {p, r, o})
        EXPECT_GT(u.import(file).merged(), 0) << file.toStdString();
    EXPECT_EQ(u.count("SELECT count(*) FROM pap_activity"), 1);
    EXPECT_EQ(u.count("SELECT count(*) FROM pap_tr WHERE TR_TYPE = 'FU'"), 1);
    EXPECT_EQ(u.count("SELECT count(*) FROM pop_tran WHERE ID_NO = '3500100012346'"), 1);
    const QStringList after = u.snapshot();
    for (const QString &file : {p, r, o}) {
        const ImportResult again = u.import(file);
        EXPECT_EQ(again.merged(), 0) << file.toStdString();
    }
    EXPECT_EQ(u.snapshot(), after);

    // The same woman under another register number is not entered twice.
    Values again = person;
    again.insert("POP_NO", "H0002-00000001-pop");
    const ImportResult other = u.import(u.write("OH0002-1003051407.Tavek10", {{Section::PopTran, {again}}}));
    EXPECT_EQ(other.merged(), 0);
    EXPECT_TRUE(other.notes.join('\n').contains("POP_TRAN: 1")) << other.notes.join('\n').toStdString();
    EXPECT_EQ(u.snapshot(), after);
}

// A record is copied into the file while it is ticked for export: the
// receiving unit stores it unticked (it would otherwise send it on as its own)
// and keeps the sender's stamps. The flag of a detail row is data (a chosen
// finding, a treatment method) and stays.
TEST(Import, RecordsArriveUntickedWithTheSendersStamps)
{
    Unit u;
    const QDateTime sent(QDate(2010, 3, 1), QTime(8, 5, 0));
    const auto record = [&](const char *trNo, const char *first, const char *last) {
        return Values{{"TR_NO", trNo}, {first, "สมศรี"}, {last, "ใจดี"}, {"LAST_UPDATE", kLocalTime}, {"SELECT_FLAG", "Y"},
                      {"EXPORT_DATE", sent}};
    };
    Values reading = record("H0001-00000001-a", "PAP_FIRST_NAME", "PAP_LAST_NAME");
    reading.insert("TRAN_NO", "L0001-00000001-c");
    Values received = record("H0002-00000001-g", "FIRST_NAME", "LAST_NAME");
    received.insert("FOLLOW_TYPE", "G");
    const struct {
        const char *file, *table;
        std::vector<Section_> sections;
        const char *detailTable, *detailFlag; // the detail row's own flag, kept
    } cases[] = {
        {"PH0001-1003051407.Tavek10", "pap_tran",
         {{Section::PapTran, {record("H0001-00000001-a", "FIRST_NAME", "LAST_NAME")}},
          {Section::PapTr, {smearItem("H0001-00000001-t1", "H0001-00000001-a")}}},
         nullptr, nullptr},
        {"CL0001-H0001-1003051407.Tavek10", "pap_lab",
         {{Section::PapLab, {reading}},
          {Section::PapLabSub, {{{"TRAN_NO", "L0001-00000002-s"}, {"TR_NO", "H0001-00000001-a"}, {"SELECT_FLAG", "Y"}}}}},
         "pap_lab_sub", "Y"},
        {"TH0002-1003051407.Tavek10", "pap_activity",
         {{Section::PapActivity, {received}},
          {Section::PapTrFu, {{{"TRAN_NO", "H0002-00000002-fu"}, {"TR_NO", "H0002-00000001-g"}, {"TR_TYPE", "FU"}, {"SELECT_FLAG", "1"}}}}},
         "pap_tr", "1"},
        {"LH0002-1003051407.Tavek10", "cpl_mas", {{Section::CplMas, {record("H0002-00000003-l", "FIRST_NAME", "LAST_NAME")}}}, nullptr,
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(u.import(u.write(c.file, c.sections)).merged(), 1);
        EXPECT_EQ(u.count(QStringLiteral("SELECT count(*) FROM %1 WHERE SELECT_FLAG IS NULL AND EXPORT_DATE = ?").arg(QLatin1String(c.table)),
                          {sent.toString("yyyy-MM-dd HH:mm:ss")}),
                  1);
        if (c.detailTable)
            EXPECT_EQ(u.value(QStringLiteral("SELECT SELECT_FLAG FROM %1 ORDER BY rowid DESC LIMIT 1").arg(QLatin1String(c.detailTable))), QLatin1String(c.detailFlag));
    }
}

// Pap smears and screenings of women of the local province enter or refresh
// the local register; others leave it alone.
TEST(Import, WomenOfTheLocalProvinceJoinTheRegister)
{
    Unit u;
    Values outsider = smear("H0001-00000002-out");
    outsider.insert("ID_NO", "3500100012346");
    outsider.insert("AREA_CODE", "100101");
    Values second = smear("H0001-00000003-in", QStringLiteral("กมลา"));
    second.insert("ID_NO", "3500100012346");
    second.insert("AREA_CODE", "500101");
    const QString path =
        u.write("PH0001-1003051407.Tavek10", {{Section::PapTran, {smear("H0001-00000001-in"), outsider, second}}});
    EXPECT_EQ(u.import(path).merged(), 3);
    EXPECT_EQ(u.count("SELECT count(*) FROM pop_tran"), 2);
    EXPECT_EQ(u.value("SELECT FIRST_NAME FROM pop_tran WHERE ID_NO = '1101700203476'"), QStringLiteral("สมศรี"));
    // Register numbers one after the other, the counter left at the last; the
    // name key as the connection's own function makes it.
    const QString stamp = u.dm.numbers().GetTrNo();
    EXPECT_EQ(u.value("SELECT group_concat(POP_NO, ' ') FROM (SELECT POP_NO FROM pop_tran ORDER BY rowid)"),
              QStringLiteral("S5063-00000001-%1 S5063-00000002-%1").arg(stamp));
    EXPECT_EQ(u.value("SELECT POP_NO FROM pap_init"), QStringLiteral("00000002"));
    EXPECT_EQ(u.count("SELECT count(*) FROM pop_tran WHERE NAME_SORT = thai_sort_key(FIRST_NAME, LAST_NAME)"), 2);
}

// What a merge stores, value by value, for smears with Thai names, empty and
// missing values, dates at the calendar's edges and Buddhist-era birth years:
// the smears, their detail rows (not one whose number another record holds)
// and the women of the local province entered in or refreshed in the register
// with the key of their names. Afterwards the connection keys rows written
// without one again.
TEST(Import, StoresEveryValueOfTheFileAsSent)
{
    Unit u;
    u.dm.ExecSql("INSERT INTO pop_tran (POP_NO, ID_NO, FIRST_NAME, LAST_NAME, ADDRESS) VALUES ('S5063-00000009-x', '3500100012346', 'เดิม', 'เก่า', '1 ม.1')");
    u.dm.ExecSql("INSERT INTO pap_tr (TRAN_NO, TR_NO, TR_CODE) VALUES ('H0001-00000009-t', 'H0001-00000009-other', '02')");
    Values leap = smear("H0001-00000001-a", QStringLiteral("ณัฐฐ์ชญาน์"));
    leap.insert("OBTAIN_DATE", QDateTime(QDate(2012, 2, 29), QTime(0, 0)));
    leap.insert("LAST_UPDATE", QDateTime(QDate(2012, 2, 29), QTime(23, 59, 59)));
    leap.insert("BIRTH_DAY", "29");
    leap.insert("BIRTH_MONTH", "02");
    leap.insert("BIRTH_YEAR", "2510");
    leap.insert("BIRTH_STRING", "29 ก.พ. 2510");
    leap.insert("ADDRESS", "99/1");
    Values bare = smear("H0001-00000002-b", QString());
    bare.insert("LAST_NAME", QString());
    bare.insert("TITLE_NAME", QString());
    bare.insert("ID_NO", "3500100012346");
    bare.insert("AGE", QVariant());
    bare.insert("OBTAIN_DATE", QDateTime(QDate(1999, 12, 31), QTime(0, 0)));
    Values outsider = smear("H0001-00000003-c", QStringLiteral("มาลี"));
    outsider.insert("ID_NO", "3100100012347");
    outsider.insert("AREA_CODE", "100101");
    const QString path = u.write("PH0001-1003051407.Tavek10",
                                 {{Section::PapTran, {leap, bare, outsider}},
                                  {Section::PapTr,
                                   {smearItem("H0001-00000001-t1", "H0001-00000001-a"), smearItem("H0001-00000001-t2", "H0001-00000001-a"),
                                    smearItem("H0001-00000009-t", "H0001-00000002-b")}}});
    const ImportResult r = u.import(path);
    ASSERT_EQ(r.merged(), 3);
    EXPECT_EQ(r.kinds.front().detailsMerged, 2);
    EXPECT_EQ(r.kinds.front().detailsSkipped, 1);
    const auto rows = [&](const QString &sql) { return test::rowsAsText(u.dm.main(), sql); };
    EXPECT_EQ(rows("SELECT TR_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, ID_NO, AGE, OBTAIN_DATE, LAST_UPDATE, BIRTH_YEAR, "
                   "BIRTH_STRING, ADDRESS, HOSPITAL_NAME, PAP_IMPORT_DATE FROM pap_tran ORDER BY TR_NO"),
              (QStringList{"H0001-00000001-a|นาง|ณัฐฐ์ชญาน์|ใจดี|1101700203476|43|2012-02-29 00:00:00|2012-02-29 23:59:59|2510|"
                           "29 ก.พ. 2510|99/1|รพ.สต.บ้าน'ใหม่|2010-03-05 14:07:09",
                           "H0001-00000002-b|NULL|NULL|NULL|3500100012346|NULL|1999-12-31 00:00:00|2010-03-01 09:30:00|NULL|"
                           "NULL|NULL|รพ.สต.บ้าน'ใหม่|2010-03-05 14:07:09",
                           "H0001-00000003-c|นาง|มาลี|ใจดี|3100100012347|43|2010-02-01 00:00:00|2010-03-01 09:30:00|NULL|"
                           "NULL|NULL|รพ.สต.บ้าน'ใหม่|2010-03-05 14:07:09"}));
    EXPECT_EQ(rows("SELECT TRAN_NO, TR_NO, TR_CODE FROM pap_tr ORDER BY TRAN_NO"),
              (QStringList{"H0001-00000001-t1|H0001-00000001-a|01", "H0001-00000001-t2|H0001-00000001-a|01",
                           "H0001-00000009-t|H0001-00000009-other|02"}));
    const QString stamp = u.dm.numbers().GetTrNo();
    EXPECT_EQ(rows("SELECT POP_NO, ID_NO, FIRST_NAME, LAST_NAME, BIRTH_DAY, BIRTH_MONTH, BIRTH_YEAR, BIRTH_STRING, ADDRESS, "
                   "AREA_CODE, HOSPITAL_CODE, NAME_SORT = thai_sort_key(IFNULL(FIRST_NAME, ''), IFNULL(LAST_NAME, '')) "
                   "FROM pop_tran ORDER BY ID_NO"),
              (QStringList{"S5063-00000001-" + stamp + "|1101700203476|ณัฐฐ์ชญาน์|ใจดี|29|02|2510|29 ก.พ. 2510|99/1|500101|H0001|1",
                           "S5063-00000009-x|3500100012346|NULL|NULL|NULL|NULL|NULL|NULL|NULL|500101|NULL|1"}));
    // The smears' name keys, of their names as stored (none for the bare one).
    EXPECT_EQ(u.count("SELECT count(*) FROM pap_tran WHERE NAME_SORT = thai_sort_key(IFNULL(FIRST_NAME, ''), IFNULL(LAST_NAME, ''))"), 3);
    u.dm.ExecSql("INSERT INTO pop_tran (ID_NO, FIRST_NAME, LAST_NAME) VALUES ('9', 'มาลี', 'ดีใจ')");
    EXPECT_EQ(u.count("SELECT count(*) FROM pop_tran WHERE ID_NO = '9' AND NAME_SORT = thai_sort_key('มาลี', 'ดีใจ')"), 1);
    // A row copied with another's key gets its own.
    u.dm.ExecSql("INSERT INTO pap_tran (TR_NO, FIRST_NAME, LAST_NAME, NAME_SORT) "
                 "SELECT 'copy', 'มาลี', 'ดีใจ', NAME_SORT FROM pap_tran WHERE TR_NO = 'H0001-00000001-a'");
    EXPECT_EQ(u.count("SELECT count(*) FROM pap_tran WHERE TR_NO = 'copy' AND NAME_SORT = thai_sort_key('มาลี', 'ดีใจ')"), 1);
}

// A record classified New is stored without a delete first only while nothing
// was written since its file was read: a record of the same number stored in
// between (by this connection or another program) is replaced, not doubled,
// and its detail rows go with it.
TEST(Import, ARecordStoredSinceTheFileWasReadIsReplacedNotDoubled)
{
    const struct {
        const char *name;
        bool otherConnection;
    } writers[] = {{"this connection", false}, {"another connection", true}};
    for (const auto &w : writers) {
        SCOPED_TRACE(w.name);
        Unit u;
        const QString path = u.write("PH0001-1003051407.Tavek10",
                                     {{Section::PapTran, {smear("H0001-00000001-a"), smear("H0001-00000002-b")}},
                                      {Section::PapTr, {smearItem("H0001-00000001-t1", "H0001-00000001-a")}}});
        ExchangeImport i = u.importer();
        i.load(path);
        ASSERT_EQ(i.step(RecordKind::Pap)->counts[std::size_t(ImportClass::New)], 2);
        const QString insertSmear = QStringLiteral("INSERT INTO pap_tran (TR_NO, FIRST_NAME, LAST_NAME, PAP_NO) VALUES ('H0001-00000001-a', 'สมศรี', 'ใจดี', 'here')");
        const QString insertLine = QStringLiteral("INSERT INTO pap_tr (TRAN_NO, TR_NO, TR_CODE) VALUES ('H0001-00000001-here', 'H0001-00000001-a', '09')");
        if (w.otherConnection) {
            db::Database other(u.dm.main().path(), db::Database::Mode::OpenExisting);
            other.exec(insertSmear);
            other.exec(insertLine);
        } else {
            u.dm.ExecSql(insertSmear);
            u.dm.ExecSql(insertLine);
        }
        EXPECT_EQ(i.merge(ImportChoice::standard()).merged(), 2);
        EXPECT_EQ(test::rowsAsText(u.dm.main(), "SELECT TR_NO, PAP_NO FROM pap_tran ORDER BY TR_NO"),
                  (QStringList{"H0001-00000001-a|P-1", "H0001-00000002-b|P-1"}));
        EXPECT_EQ(test::rowsAsText(u.dm.main(), "SELECT TRAN_NO, TR_NO, TR_CODE FROM pap_tr ORDER BY TRAN_NO"),
                  (QStringList{"H0001-00000001-t1|H0001-00000001-a|01"}));
    }
}

// A smear of a woman the register holds rewrites her row only when it would
// change it: the same values and name key leave the row as it is; a changed
// value, or a name key that is not her names' key, is written as before.
TEST(Import, TheRegisterRowOfAWomanIsWrittenOnlyWhenItChanges)
{
    const QString key = QStringLiteral("thai_sort_key(IFNULL(FIRST_NAME, ''), IFNULL(LAST_NAME, ''))");
    const struct {
        const char *name;
        const char *stored;  // FIRST_NAME, LAST_NAME, ADDRESS, TEL_NO, TITLE_NAME, AREA_CODE before the import
        const char *nameKey; // NAME_SORT before the import
        bool rewritten;
    } cases[] = {
        {"the same values", "'สมศรี', 'ใจดี', NULL, NULL, 'นาง', '500101'", "KEY", false},
        {"another first name", "'สมศรีเดิม', 'ใจดี', NULL, NULL, 'นาง', '500101'", "KEY", true},
        {"an address the smear lacks", "'สมศรี', 'ใจดี', '9/9', NULL, 'นาง', '500101'", "KEY", true},
        {"an empty text where the smear has none", "'สมศรี', 'ใจดี', NULL, '', 'นาง', '500101'", "KEY", true},
        {"another area", "'สมศรี', 'ใจดี', NULL, NULL, 'นาง', '500102'", "KEY", true},
        {"a stale name key", "'สมศรี', 'ใจดี', NULL, NULL, 'นาง', '500101'", "'stale'", true},
        {"no name key", "'สมศรี', 'ใจดี', NULL, NULL, 'นาง', '500101'", "NULL", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Unit u;
        u.dm.ExecSql(QStringLiteral("INSERT INTO pop_tran (POP_NO, ID_NO, FIRST_NAME, LAST_NAME, ADDRESS, TEL_NO, TITLE_NAME, AREA_CODE) "
                                    "VALUES ('S5063-00000009-x', '1101700203476', %1)").arg(QString::fromUtf8(c.stored)));
        {
            // Keyed from another connection: this one's triggers would put the key right.
            db::Database other(u.dm.main().path(), db::Database::Mode::OpenExisting);
            const QString stored = u.value(QStringLiteral("SELECT %1 FROM pop_tran").arg(key));
            if (QLatin1String(c.nameKey) == QLatin1String("KEY"))
                other.exec(QStringLiteral("UPDATE pop_tran SET NAME_SORT = ?"), {stored});
            else
                other.exec(QStringLiteral("UPDATE pop_tran SET NAME_SORT = %1").arg(QLatin1String(c.nameKey)));
        }
        u.dm.ExecSql("CREATE TEMP TABLE writes (n)");
        u.dm.ExecSql("CREATE TEMP TRIGGER count_writes AFTER UPDATE ON main.pop_tran BEGIN INSERT INTO writes VALUES (1); END");
        const QStringList before = test::rowsAsText(u.dm.main(), "SELECT * FROM pop_tran");
        ASSERT_EQ(u.import(u.write("PH0001-1003051407.Tavek10", {{Section::PapTran, {smear("H0001-00000001-a")}}})).merged(), 1);
        // Whether written or not, the row holds what the smear says, keyed by her names.
        EXPECT_EQ(test::rowsAsText(u.dm.main(), QStringLiteral("SELECT POP_NO, FIRST_NAME, LAST_NAME, ADDRESS, TEL_NO, TITLE_NAME, AREA_CODE, "
                                                               "NAME_SORT = %1 FROM pop_tran").arg(key)),
                  QStringList{QStringLiteral("S5063-00000009-x|สมศรี|ใจดี|NULL|NULL|นาง|500101|1")});
        EXPECT_EQ(u.count("SELECT count(*) FROM writes") > 0, c.rewritten);
        if (!c.rewritten)
            EXPECT_EQ(test::rowsAsText(u.dm.main(), "SELECT * FROM pop_tran"), before);
    }
}

// Inside an R file nobody verifies: a local reading updated after the
// incoming one stays, even when older records are asked for.
TEST(Import, AReadingInsideAReferralNeverRevertsANewerLocalReading)
{
    Unit u;
    insertLocal(u, RecordKind::Cytology, "H0001-00000001-smear", "สมศรี", kLocalTime.addDays(2));
    insertLocal(u, RecordKind::Pap, "H0001-00000001-smear", "สมศรี", kLocalTime);
    const Values reading{{"TR_NO", "H0001-00000001-smear"}, {"PAP_FIRST_NAME", "สมศรี"}, {"PAP_LAST_NAME", "ใจดี"},
                         {"LAST_UPDATE", kLocalTime}, {"CATE", "old"}, {"HOSPITAL_LAB_CODE", "L0001"}};
    const QString path = u.write("RH0001-1003051407.Tavek10", {{Section::PapLab, {reading}}});
    QString error;
    const ImportResult r = u.import(path, *ImportChoice::fromWords("new,edit,older", &error));
    ASSERT_NE(r.kind(RecordKind::Cytology), nullptr);
    EXPECT_EQ(r.kind(RecordKind::Cytology)->merged, 0);
    EXPECT_EQ(u.value("SELECT LAST_UPDATE FROM pap_lab"), QStringLiteral("2010-03-03 09:30:00"));
    // The same reading in a C file, verified, is taken when older is ticked.
    const QString c = u.write("CS5063-H0001-1003051407.Tavek10", {{Section::PapLab, {reading}}});
    EXPECT_EQ(u.import(c, *ImportChoice::fromWords("older", &error)).merged(), 1);
    EXPECT_EQ(u.value("SELECT CATE FROM pap_lab"), QStringLiteral("old"));
    EXPECT_EQ(u.value("SELECT AREA FROM id_hospital_local WHERE CODE = 'L0001'"), QStringLiteral("500100"));
}

// What was skipped is said: a file of no data set, an F file imported as a
// T file, sections a P file carries without importing them.
TEST(Import, WhatIsLeftOutIsSaid)
{
    Unit u;
    const QString x = u.write("XH0001-1003051407.Tavek10", {{Section::PapTran, {smear("H0001-00000001-a")}}});
    try {
        u.importer().load(x);
        ADD_FAILURE() << "an X file was loaded";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains("XH0001-1003051407.Tavek10")) << e.message().toStdString();
    }
    const Values activity{{"TR_NO", "H0001-00000005-act"}, {"FIRST_NAME", "สมศรี"}, {"LAST_NAME", "ใจดี"}, {"FOLLOW_TYPE", "F"}};
    const QString f = u.write("fH0001-1003051407.Tavek10", {{Section::PapActivity, {activity}}});
    ExchangeImport fi = u.importer();
    fi.load(f);
    EXPECT_TRUE(fi.notes().join('\n').contains("ไฟล์ F"));
    EXPECT_EQ(fi.merge(ImportChoice::standard()).merged(), 1);

    const QString p = u.write("PH0001-1003051407.Tavek10",
                              {{Section::PapTran, {smear("H0001-00000001-a")}},
                               {Section::PapLab, {{{"TR_NO", "H0001-00000001-a"}, {"PAP_FIRST_NAME", "สมศรี"}}}}});
    ExchangeImport pi = u.importer();
    pi.load(p);
    EXPECT_TRUE(pi.notes().join('\n').contains("PAP_LAB: 1")) << pi.notes().join('\n').toStdString();
    EXPECT_EQ(u.count("SELECT count(*) FROM pap_lab"), 0);
}

// The "no data" message follows what was merged: records without detail rows
// are data; a file of repeats is not.
TEST(Import, TheMessagesCountWhatWasMerged)
{
    Unit u;
    const QString path = u.write("PH0001-1003051407.Tavek10", {{Section::PapTran, {smear("H0001-00000001-a"), smear("bad number")}}});
    const ImportResult first = u.import(path);
    EXPECT_EQ(first.merged(), 1);
    EXPECT_EQ(doneQuestion(first, RecordKind::Pap),
              QStringLiteral("Import ข้อมูลพื้นฐานการตรวจ Pap smear จำนวน 1 ราย  เรียบร้อยแล้ว  \n"
                             "ปฏิเสธ 1 ราย (เลขที่อ้างอิงไม่ถูกต้อง) จากทั้งหมด 2 รายในไฟล์\nต้องการให้แสดงรายละเอียดหรือไม่"));
    const ImportResult second = u.import(path);
    EXPECT_EQ(second.merged(), 0);
    EXPECT_EQ(leftOutLine(second.kinds.front()), QStringLiteral("ไม่ได้ Import 1 ราย  ปฏิเสธ 1 ราย (เลขที่อ้างอิงไม่ถูกต้อง) จากทั้งหมด 2 รายในไฟล์"));

    // The printed list: one line per merged record under the file's name.
    const ImportList list = importList(first, RecordKind::Pap, kNow);
    EXPECT_EQ(list.layout.title, QStringLiteral("รายงานการ Import ข้อมูลพื้นฐานการตรวจ Pap Smear"));
    const reports::Document doc = reports::layOut(list.layout, list.data);
    QStringList texts;
    for (const reports::Page &page : doc.pages)
        for (const reports::Placed &t : page.items)
            texts << t.text;
    const QString all = texts.join('|');
    EXPECT_TRUE(all.contains("ไฟล์ PH0001-1003051407.TAVEK10  จำนวน 1 ราย")) << all.toStdString();
    EXPECT_TRUE(all.contains("H0001-00000001-a"));
    EXPECT_TRUE(all.contains("นางสมศรี ใจดี"));
    EXPECT_TRUE(all.contains("วันที่พิมพ์รายงาน : "));
}

namespace {

// The file is refused whole, with a message that says `says`, and nothing changes.
void expectRefused(Unit &u, const QString &path, const char *says, const QStringList &before)
{
    ExchangeImport i = u.importer();
    try {
        i.load(path);
        ADD_FAILURE() << "loaded";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(says))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("ไม่ได้ Import ข้อมูลใด ๆ")) << e.message().toStdString();
    }
    EXPECT_TRUE(i.steps().empty());
    EXPECT_EQ(u.snapshot(), before);
}

} // namespace

// Hostile files: each gives a clear message and changes nothing.
TEST(Import, HostileFilesChangeNothing)
{
    Unit u;
    insertLocal(u, RecordKind::Pap, "H0001-00000009-keep", "มาลี", kLocalTime);
    const QStringList before = u.snapshot();
    const QString good = u.write("PH0001-1003051407.Tavek10", {{Section::PapTran, {smear("H0001-00000001-a"), smear("H0001-00000002-b")}}});
    QList<QByteArray> lines = exchange::LoadListFromArchive(good, u.dm.values().scramble_key);
    const auto variant = [&](const char *name, const std::function<void(QList<QByteArray> &)> &change) {
        QList<QByteArray> copy = lines;
        change(copy);
        const QString path = QDir(u.outside.path()).filePath(QLatin1String(name));
        exchange::SaveListToArchive(copy, path, u.dm.values().scramble_key);
        return path;
    };
    struct Hostile {
        QString path;
        const char *says;
    };
    QByteArray bytes = test::fileBytes(good);
    const QString truncated = QDir(u.outside.path()).filePath("PH0001-truncated.Tavek10");
    { QFile f(truncated); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write(bytes.left(bytes.size() / 2)); }
    const QString huge = QDir(u.outside.path()).filePath("PH0001-huge.Tavek10");
    {
        QByteArray claim = bytes;
        const qint32 length = 0x7FFFFFF0; // 2 GB
        memcpy(claim.data() + 8, &length, 4);
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(claim);
    }
    const Hostile files[] = {
        {variant("PH0001-more.Tavek10", [](QList<QByteArray> &l) { l[4] += "\"extra\","; }), "มี 101 ค่า"},
        {variant("PH0001-fewer.Tavek10", [](QList<QByteArray> &l) { l[4].chop(l[4].size() - l[4].lastIndexOf("\",\"") - 2); }),
         "แต่ต้องมี 100 ค่า"},
        {variant("PH0001-type.Tavek10", [](QList<QByteArray> &l) { l[4].replace("01/03/2010 09:30:00", "yesterday"); }), "เสียหาย"},
        {u.write("PH0001-otherkey.Tavek10", {{Section::PapTran, {smear("H0001-00000001-a")}}}, 0x12345678u), "valid key required"},
        {truncated, "อ่านไม่ได้"},
        {huge, "อ่านไม่ได้"},
    };
    for (const Hostile &h : files) {
        SCOPED_TRACE(h.path.toStdString());
        expectRefused(u, h.path, h.says, before);
    }
}

// A damaged detail section (read while the records are) is refused as damaged
// records are, changing nothing; when both are damaged the records' fault is
// the one reported.
TEST(Import, ADamagedDetailSectionChangesNothing)
{
    Unit u;
    const QStringList before = u.snapshot();
    const QString good = u.write("PH0001-1003051407.Tavek10",
                                 {{Section::PapTran, {smear("H0001-00000001-a")}},
                                  {Section::PapTr, {smearItem("H0001-00000001-t1", "H0001-00000001-a")}}});
    const QList<QByteArray> lines = exchange::LoadListFromArchive(good, u.dm.values().scramble_key);
    // The first record line of a section: after its name, count and column lines.
    const auto recordOf = [&](const char *section) {
        const QByteArray marker = QByteArray(exchange::kSectionMarker.data(), exchange::kSectionMarker.size()) + section;
        return lines.indexOf(marker) + 3;
    };
    const qsizetype smearLine = recordOf("PAP_TRAN"), itemLine = recordOf("PAP_TR");
    ASSERT_GT(smearLine, 2);
    ASSERT_GT(itemLine, smearLine);
    const auto damaged = [&](const char *name, bool smearToo) {
        QList<QByteArray> copy = lines;
        copy[itemLine] += "\"extra\",";
        if (smearToo)
            copy[smearLine] += "\"extra\",";
        const QString path = QDir(u.outside.path()).filePath(QLatin1String(name));
        exchange::SaveListToArchive(copy, path, u.dm.values().scramble_key);
        return path;
    };
    const std::pair<QString, const char *> cases[] = {
        {damaged("PH0001-items.Tavek10", false), "ของ PAP_TR มี 13 ค่า"},
        {damaged("PH0001-both.Tavek10", true), "ของ PAP_TRAN มี 101 ค่า"},
    };
    for (const auto &[path, says] : cases) {
        SCOPED_TRACE(path.toStdString());
        expectRefused(u, path, says, before);
    }
}

// Two exports of one minute share a file: the second run of sections holds the
// record as it was edited in between. The later copy is taken, with the detail
// rows of its run (a row deleted in the edit stays deleted, a changed row is
// the changed one); a record sent once keeps its rows; a second import changes
// nothing.
TEST(Import, TheLaterCopyOfARecordInAnAppendedFileWins)
{
    Unit u;
    const QDateTime edited = kLocalTime.addSecs(40);
    Values before = smear("H0001-00000001-a");
    Values after = smear("H0001-00000001-a", QStringLiteral("สมศรี"), edited);
    after.insert("PAP_NO", "P-2");
    Values changedItem = smearItem("H0001-00000001-t1", "H0001-00000001-a");
    changedItem.insert("TR_CODE", "05");
    const QString path = u.write("PH0001-1003051407.Tavek10",
                                 {{Section::PapTran, {before, smear("H0001-00000002-b")}},
                                  {Section::PapTr,
                                   {smearItem("H0001-00000001-t1", "H0001-00000001-a"), smearItem("H0001-00000001-t2", "H0001-00000001-a"),
                                    smearItem("H0001-00000002-t1", "H0001-00000002-b")}},
                                  {Section::PapTran, {after}},
                                  {Section::PapTr, {changedItem}}});
    const ImportResult first = u.import(path);
    EXPECT_EQ(first.merged(), 2);
    EXPECT_EQ(u.value("SELECT PAP_NO || ' ' || LAST_UPDATE FROM pap_tran WHERE TR_NO = 'H0001-00000001-a'"),
              QStringLiteral("P-2 2010-03-01 09:30:40"));
    EXPECT_EQ(u.value("SELECT group_concat(TRAN_NO || ' ' || TR_CODE) FROM pap_tr WHERE TR_NO = 'H0001-00000001-a'"),
              QStringLiteral("H0001-00000001-t1 05"));
    EXPECT_EQ(u.count("SELECT count(*) FROM pap_tr WHERE TR_NO = 'H0001-00000002-b'"), 1);
    const QStringList imported = u.snapshot();
    EXPECT_EQ(u.import(path).merged(), 0);
    EXPECT_EQ(u.snapshot(), imported);
}

// Pictures that did not come with a screening arrive with the same file
// later: those the local screening names and the Image folder lacks. A
// picture already there is not replaced, nor is one of another woman's
// screening under the same number.
TEST(Import, PicturesThatDidNotArriveComeWithTheSameFileLater)
{
    Unit u;
    insertLocal(u, RecordKind::Via, "V0001-00000002-w", "มาลี", kLocalTime);
    u.dm.ExecSql("UPDATE via_tran SET IMG1 = 'w.png'");
    const auto screening = [](const char *trNo, const char *img1, const char *img2) {
        return Values{{"TR_NO", trNo}, {"FIRST_NAME", "สมศรี"}, {"LAST_NAME", "ใจดี"}, {"LAST_UPDATE", kLocalTime},
                      {"HOSPITAL_CODE", "H0001"}, {"IMG1", img1}, {"IMG2", img2}};
    };
    const QString path = u.write("VH0001-1003051407.Tavek10",
                                 {{Section::ViaTran, {screening("V0001-00000001-a", "a.png", "b.png"),
                                                      screening("V0001-00000002-w", "w.png", "")}}});
    const ImportResult first = u.import(path); // no picture folder beside it
    EXPECT_EQ(first.merged(), 1);
    EXPECT_EQ(first.picturesCopied, 0);

    const QDir pics(QDir(u.outside.path()).filePath(exchange::pictureFolderName(QStringLiteral("VH0001-1003051407.Tavek10"))));
    ASSERT_TRUE(QDir().mkpath(pics.path()));
    for (const char *name : {"a.png", "b.png", "w.png"})
        ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(pics.filePath(QLatin1String(name))));
    const QDir image(u.dm.folder().imageFolder());
    ASSERT_TRUE(QDir().mkpath(image.path()));
    QImage placed(2, 2, QImage::Format_RGB32);
    placed.fill(Qt::red);
    ASSERT_TRUE(placed.save(image.filePath("b.png")));
    const QByteArray placedBytes = test::fileBytes(image.filePath("b.png"));

    const QStringList records = u.snapshot();
    const ImportResult again = u.import(path);
    EXPECT_EQ(again.merged(), 0);
    EXPECT_EQ(again.picturesCopied, 1);
    EXPECT_EQ(u.snapshot(), records);
    EXPECT_EQ(image.entryList(QDir::Files), QStringList({"a.png", "b.png"}));
    EXPECT_EQ(test::fileBytes(image.filePath("b.png")), placedBytes);
}

// A reading is stored with its smear: a C file at a unit that does not hold the
// smear refuses that reading with a note; a smear in the same R file is enough.
// The register check then finds nothing.
TEST(Import, AReadingIsKeptOnlyWithItsSmear)
{
    Unit u;
    insertLocal(u, RecordKind::Pap, "H0001-00000001-held", "สมศรี", kLocalTime);
    const auto reading = [](const char *trNo, const char *tranNo) {
        return Values{{"TR_NO", trNo}, {"TRAN_NO", tranNo}, {"PAP_FIRST_NAME", "สมศรี"}, {"PAP_LAST_NAME", "ใจดี"},
                      {"LAST_UPDATE", kLocalTime}, {"HOSPITAL_LAB_CODE", "L0001"}};
    };
    const QString c = u.write("CL0001-H0001-1003051407.Tavek10",
                              {{Section::PapLab, {reading("H0001-00000001-held", "L0001-00000001-c"),
                                                  reading("H0001-00000002-away", "L0001-00000002-c")}},
                               {Section::PapLabSub, {{{"TRAN_NO", "L0001-00000003-s"}, {"TR_NO", "H0001-00000002-away"}}}}});
    ExchangeImport i = u.importer();
    i.load(c);
    const KindStep &step = i.steps().front();
    EXPECT_EQ(step.refused, 1);
    EXPECT_EQ(step.withoutSmear, 1);
    EXPECT_EQ(step.classes[1], std::nullopt);
    EXPECT_TRUE(i.notes().join('\n').contains("ไม่มีในเครื่องนี้")) << i.notes().join('\n').toStdString();
    const ImportResult r = i.merge(ImportChoice::standard());
    EXPECT_EQ(r.merged(), 1);
    EXPECT_EQ(u.value("SELECT group_concat(TR_NO) FROM pap_lab"), QStringLiteral("H0001-00000001-held"));
    EXPECT_EQ(u.count("SELECT count(*) FROM pap_lab_sub"), 0);
    EXPECT_EQ(leftOutLine(r.kinds.front()),
              QStringLiteral("ปฏิเสธ 1 ราย (ไม่มีข้อมูล Pap smear ของผลการอ่านในเครื่องนี้) จากทั้งหมด 2 รายในไฟล์"));

    // Inside a referral the smear comes first.
    const QString referral = u.write("RH0001-1003051407.Tavek10",
                                     {{Section::PapTran, {smear("H0001-00000002-away")}},
                                      {Section::PapLab, {reading("H0001-00000002-away", "L0001-00000002-c"),
                                                         reading("H0001-00000003-none", "L0001-00000004-c")}}});
    const ImportResult withSmear = u.import(referral);
    EXPECT_EQ(withSmear.kind(RecordKind::Cytology)->merged, 1);
    EXPECT_EQ(withSmear.kind(RecordKind::Cytology)->withoutSmear, 1);
    EXPECT_EQ(u.count("SELECT count(*) FROM pap_lab WHERE TR_NO = 'H0001-00000002-away'"), 1);
    EXPECT_EQ(checkDataFolder(u.dm.folder()).problems, QStringList());
}

// A file that holds no section of its data set is not a file of no records:
// it is refused, saying so, and nothing changes. A file of the data set whose
// sections hold no record reads as such.
TEST(Import, AFileWithoutASectionOfItsDataSetIsRefused)
{
    Unit u;
    const QStringList before = u.snapshot();
    const auto raw = [&](const char *name, const QByteArray &bytes) {
        const QString path = QDir(u.outside.path()).filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    QByteArray noise(4096, '\0');
    quint32 seed = 12345;
    for (char &b : noise) // never a zero byte, which the reader refuses before any section is sought
        b = char(((seed = seed * 1103515245u + 12345u) >> 24) | 1u);
    const QString population = u.write("OH0001-1003051407.Tavek10", {{Section::PopTran, {{{"POP_NO", "H0001-00000001-p"}}}}});
    const QString renamed = QDir(u.outside.path()).filePath("PH0001-renamed.Tavek10");
    ASSERT_TRUE(QFile::copy(population, renamed));
    const QString files[] = {
        raw("PH0001-empty.Tavek10", {}),
        raw("CH0001-noise.Tavek10", noise),
        raw("VH0001-header.Tavek10", exchange::packArchive({}, u.dm.values().scramble_key)),
        raw("LH0001-text.Tavek10", "[EXPORT_TABLE_NAME] = PAP_TRAN\r\n[RECORD_COUNT] = 0\r\nTR_NO,\r\n"),
        renamed,
    };
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        ExchangeImport i = u.importer();
        try {
            i.load(path);
            ADD_FAILURE() << "loaded";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains("ไม่มีข้อมูลของชุด")) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QFileInfo(path).fileName())) << e.message().toStdString();
        }
        EXPECT_EQ(u.snapshot(), before);
    }
    const QString none = u.write("PH0001-none.Tavek10", {{Section::PapTran, {}}});
    EXPECT_EQ(u.import(none).merged(), 0);
}

// Numbers of this unit that come back in a file move its counters past them
// in the same transaction (never back); the register check finds no counter
// behind.
TEST(Import, NumbersOfThisUnitMoveItsCountersPastThem)
{
    Unit u;
    u.dm.ExecSql("UPDATE pap_init SET ACTIVITY_NO = '00000900', PAP_NO = '00000007'");
    Values own = smear("S5063-00000120-abcdefghi");
    const QString p = u.write("PS5063-1003051407.Tavek10",
                              {{Section::PapTran, {own, smear("S5063-00000003-abcdefghi"), smear("X5063-00000999-other")}},
                               {Section::PapTr, {smearItem("S5063-00000300-t", "S5063-00000120-abcdefghi")}}});
    const QString c = u.write("CL0001-S5063-1003051407.Tavek10",
                              {{Section::PapLab, {{{"TR_NO", "S5063-00000120-abcdefghi"}, {"TRAN_NO", "s5063-00000042-c"},
                                                   {"PAP_FIRST_NAME", "สมศรี"}, {"PAP_LAST_NAME", "ใจดี"}}}}});
    const QString l = u.write("LS5063-1003051407.Tavek10",
                              {{Section::CplMas, {{{"TR_NO", "S5063-00000015-l"}, {"FIRST_NAME", "สมศรี"}, {"LAST_NAME", "ใจดี"}}}}});
    const QString o = u.write("OH0001-1003051407.Tavek10",
                              {{Section::PopTran, {{{"POP_NO", "S5063-00000077-p"}, {"FIRST_NAME", "มาลี"}, {"ID_NO", "3500100012346"}}}}});
    for (const QString &file : {p, c, l, o})
        EXPECT_GT(u.import(file).merged(), 0) << file.toStdString();
    EXPECT_EQ(u.value("SELECT PAP_NO || ' ' || ACTIVITY_NO || ' ' || CYTO_NO || ' ' || COLPO_NO || ' ' || POP_NO FROM pap_init"),
              QStringLiteral("00000120 00000900 00000042 00000015 00000077"));
    EXPECT_EQ(checkDataFolder(u.dm.folder()).problems, QStringList());
    // The next smear of this unit follows the returned one.
    EXPECT_TRUE(u.dm.numbers().gen_PAPno(false).startsWith("S5063-00000121-"));
}
