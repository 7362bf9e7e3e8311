// The shared entry cycle driven by a rules class of its own: a screening of
// via_tran with the specimen list as its detail set in via_tr.
#include "core/db/database.h"
#include "core/entry/entryrecord.h"
#include "core/entry/otherunitreference.h"

#include "support/coredata.h"
#include "support/scriptedservices.h"

#include <gtest/gtest.h>

using namespace tavek;

namespace {

struct Screen : test::ScriptedServices {
    // The real clock: the records of this test are dated today.
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    std::optional<QString> typed; // what the user types when asked to
    int typings = 0;
    std::optional<QString> typeText(const QString &, const QString &) override
    {
        ++typings;
        return typed;
    }
};

EntryDefinition screeningDefinition()
{
    EntryDefinition d;
    d.table = QStringLiteral("via_tran");
    d.key = QStringLiteral("TR_NO");
    DetailSpec specimens;
    specimens.type = QStringLiteral("SPECIMEN");
    specimens.table = QStringLiteral("via_tr");
    specimens.noteColumn.clear();
    specimens.nameColumn = QStringLiteral("TR_NAME");
    d.details = {specimens};
    d.choices = {{"VIA_RESULT",
                  {QStringLiteral("1 : ลบ"), QStringLiteral("2 : บวก")},
                  {"1", "2"},
                  0,
                  QStringLiteral("ผล"),
                  QStringLiteral("โปรดเลือก 1 หรือ 2"),
                  {{"CRYO_DATE"}, {}},
                  {{{"CRYO_DATE"}, {0, -1}}}}};
    d.codeNames = {{"TITLE_CODE", QStringLiteral("id_setup"), QStringLiteral("TITLE"), {{"ID_DESC", "TITLE_NAME"}}}};
    d.codeColumns = {"PERFORM_CODE", "TITLE_CODE"};
    return d;
}

// Numbers from counters of its own; a name is needed, a missing HN is warned.
class Screening final : public EntryRecord {
public:
    Screening(db::Database &db, Screen &screen) : EntryRecord(db, screen, screeningDefinition()) {}
    int keysTaken = 0;
    int rowNumbers = 0;

protected:
    QString newKey(bool final) override
    {
        if (final)
            ++keysTaken;
        return QStringLiteral("V-%1").arg(keysTaken + (final ? 0 : 1));
    }
    QString newDetailNumber() override { return QStringLiteral("R-%1").arg(++rowNumbers); }
    void setDefaults() override { put(QStringLiteral("VIA_RESULT"), QStringLiteral("1")); }
    std::optional<CheckMessage> check() override
    {
        if (text(QStringLiteral("FIRST_NAME")).isEmpty())
            return CheckMessage{1, QStringLiteral("ชื่อ"), QStringLiteral("โปรดระบุชื่อ")};
        if (!storeChoice(0))
            return CheckMessage{2, choice(0).title, choice(0).message};
        if (text(QStringLiteral("HN_NO")).isEmpty())
            warn(3, QStringLiteral("HN"), QStringLiteral("ไม่มี HN"));
        return std::nullopt;
    }
    // A screening is never dated before its cryotherapy appointment was made.
    std::optional<CheckMessage> dateRefusal(const QString &column, const QDate &date) const override
    {
        const QDate made = this->date(QStringLiteral("APPOINT_CRYO_DATE"));
        if (column == QLatin1String("TR_DATE") && made.isValid() && date > made)
            return CheckMessage{0, QStringLiteral("วันที่"), QStringLiteral("หลังวันนัด")};
        return std::nullopt;
    }
};

struct Fixture : test::CoreUnit {
    Screen screen;
    Screening record{dm.main(), screen};
    int count(const QString &sql) { return dm.main().scalar(sql).toInt(); }
    int changes() { return dm.main().scalar(QStringLiteral("SELECT total_changes()")).toInt(); }
};

} // namespace

TEST(EntryRecord, AddReadsOnlyAndTheSaveWritesEverythingInOneGo)
{
    Fixture f;
    const int before = f.changes();
    f.record.add();
    EXPECT_EQ(f.changes(), before); // nothing written, no number burnt
    EXPECT_EQ(f.record.text("TR_NO"), QStringLiteral("V-1"));
    const DetailSet *set = f.record.detailSet("SPECIMEN");
    ASSERT_EQ(set->rows.size(), size_t(f.count("SELECT COUNT(*) FROM id_pap WHERE ID_TYPE = 'SPECIMEN'")));
    for (const DetailRow &r : set->rows)
        EXPECT_TRUE(r.tranNo.isEmpty()); // provisional: numbered by the save

    // A refusal writes nothing and keeps what was typed.
    f.record.set("HN_NO", "H1");
    f.record.tick("SPECIMEN", 1, true);
    SaveOutcome outcome = f.record.save();
    ASSERT_TRUE(outcome.refusal);
    EXPECT_EQ(outcome.refusal->row, 1);
    EXPECT_EQ(f.screen.shown, QStringList{"โปรดระบุชื่อ"});
    EXPECT_EQ(f.changes(), before);
    EXPECT_EQ(f.record.state(), EditState::Insert);
    EXPECT_EQ(f.record.text("HN_NO"), QStringLiteral("H1"));

    // A warning is said and the save goes on: the record, its rows with their
    // numbers and names, the exchange markers cleared.
    f.record.set("FIRST_NAME", "สมศรี");
    f.record.set("HN_NO", QVariant());
    f.record.set("EXPORT_DATE", "2010-01-01 00:00:00");
    f.screen.shown.clear();
    outcome = f.record.save();
    ASSERT_TRUE(outcome.saved);
    EXPECT_EQ(f.screen.shown, QStringList{"ไม่มี HN"});
    ASSERT_EQ(outcome.warnings.size(), 1u);
    EXPECT_EQ(f.record.state(), EditState::Browse);
    EXPECT_EQ(f.record.text("TR_NO"), QStringLiteral("V-1"));
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM via_tran WHERE TR_NO = 'V-1' AND EXPORT_DATE IS NULL AND LAST_UPDATE IS NOT NULL"), 1);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM via_tr WHERE TR_NO = 'V-1'"), int(set->rows.size()));
    EXPECT_EQ(f.count("SELECT COUNT(DISTINCT TRAN_NO) FROM via_tr"), int(set->rows.size()));
    EXPECT_EQ(f.dm.main().scalar("SELECT TR_NAME FROM via_tr WHERE SELECT_FLAG = 'Y'").toString(), set->rows[1].desc);

    // Edited again: the stored rows are updated in place, not doubled.
    ASSERT_TRUE(f.record.edit());
    f.record.tick("SPECIMEN", 1, false);
    ASSERT_TRUE(f.record.save().saved);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM via_tr"), int(set->rows.size()));
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM via_tr WHERE SELECT_FLAG = 'Y'"), 0);
    EXPECT_EQ(f.record.rowNumbers, int(set->rows.size()));
}

// A row's name is a copy taken when the row was made: a later change of the
// list, or its code leaving the list, changes neither the record nor its grid.
TEST(EntryRecord, AStoredRowKeepsTheNameItWasStoredWith)
{
    Fixture f;
    f.record.add();
    f.record.set("FIRST_NAME", "สมศรี");
    ASSERT_TRUE(f.record.save().saved);
    const auto storedNames = [&f] {
        QStringList names;
        QSqlQuery q = f.dm.main().exec(QStringLiteral("SELECT TR_CODE || '=' || COALESCE(TR_NAME, '<none>') FROM via_tr ORDER BY TR_CODE"));
        while (q.next())
            names << q.value(0).toString();
        return names;
    };
    const DetailSet *set = f.record.detailSet("SPECIMEN");
    ASSERT_GE(set->rows.size(), 4u);
    const QString renamed = set->rows[0].code, gone = set->rows[1].code, imported = set->rows[2].code, unnamed = set->rows[3].code;
    f.dm.ExecSql("UPDATE via_tr SET TR_NAME = 'ชื่อจากแฟ้มที่รับเข้า' WHERE TR_CODE = ?", {imported});
    f.dm.ExecSql("UPDATE via_tr SET TR_NAME = NULL WHERE TR_CODE = ?", {unnamed});
    f.dm.ExecSql("UPDATE id_pap SET ID_DESC = 'ชื่อใหม่ของรายการ' WHERE ID_TYPE = 'SPECIMEN' AND ID_CODE = ?", {renamed});
    f.dm.ExecSql("DELETE FROM id_pap WHERE ID_TYPE = 'SPECIMEN' AND ID_CODE = ?", {gone});
    const QStringList before = storedNames();

    ASSERT_TRUE(f.record.load(QStringLiteral("V-1")));
    const auto shownName = [&f](const QString &code) {
        for (const DetailRow &r : f.record.detailSet("SPECIMEN")->rows)
            if (r.code == code)
                return r.desc;
        return QStringLiteral("<no row>");
    };
    EXPECT_EQ(shownName(imported), QStringLiteral("ชื่อจากแฟ้มที่รับเข้า"));
    EXPECT_NE(shownName(renamed), QStringLiteral("ชื่อใหม่ของรายการ"));
    EXPECT_FALSE(shownName(gone).isEmpty());
    // Stored without a name: the list's text is shown, and nothing is stored.
    EXPECT_EQ(shownName(unnamed),
              f.dm.main().scalar("SELECT ID_DESC FROM id_pap WHERE ID_TYPE = 'SPECIMEN' AND ID_CODE = ?", {unnamed}).toString());
    ASSERT_TRUE(f.record.edit());
    f.record.tick("SPECIMEN", 0, true);
    ASSERT_TRUE(f.record.save().saved);
    EXPECT_EQ(storedNames(), before);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM via_tr WHERE SELECT_FLAG = 'Y'"), 1);
}

TEST(EntryRecord, AFailedWriteLeavesNothingAndTheRecordAsTyped)
{
    Fixture f;
    f.dm.ExecSql("CREATE TRIGGER refuse BEFORE INSERT ON via_tran BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    f.record.add();
    f.record.set("FIRST_NAME", "สมศรี");
    f.record.set("HN_NO", "H1");
    EXPECT_THROW(f.record.save(), Error);
    EXPECT_EQ(f.record.state(), EditState::Insert);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM via_tr") + f.count("SELECT COUNT(*) FROM via_tran"), 0);
    for (const DetailRow &r : f.record.detailSet("SPECIMEN")->rows)
        EXPECT_TRUE(r.tranNo.isEmpty() && !r.stored);
    EXPECT_EQ(f.record.text("TR_NO"), QStringLiteral("V-1"));
    f.dm.ExecSql("DROP TRIGGER refuse");
    ASSERT_TRUE(f.record.save().saved);
    EXPECT_EQ(f.dm.main().scalar("SELECT COUNT(*) FROM via_tr WHERE TR_NO = ?", {f.record.text("TR_NO")}).toInt(),
              int(f.record.detailSet("SPECIMEN")->rows.size()));
}

TEST(EntryRecord, ChoiceBoxesAsATable)
{
    Fixture f;
    f.record.add();
    EXPECT_EQ(f.record.boxText(0), QStringLiteral("1 : ลบ")); // read from the column's code
    EXPECT_TRUE(f.record.isReadOnly("CRYO_DATE"));
    // A bare digit is its item on leaving; the item's rules follow.
    f.record.setBoxText(0, "2");
    EXPECT_TRUE(f.record.leaveBox(0));
    EXPECT_EQ(f.record.boxText(0), QStringLiteral("2 : บวก"));
    EXPECT_FALSE(f.record.isReadOnly("CRYO_DATE"));
    f.record.set("CRYO_DATE", "2010-03-05 00:00:00");
    f.record.setBoxText(0, "1 : ลบ");
    EXPECT_TRUE(f.record.text("CRYO_DATE").isEmpty()); // cleared by the first item
    // A text that is no item is said on leaving, stays, and is refused by the save.
    for (const char *stray : {"3", "x", ""}) {
        f.screen.shown.clear();
        f.record.setBoxText(0, QString::fromUtf8(stray));
        EXPECT_FALSE(f.record.leaveBox(0)) << stray;
        EXPECT_EQ(f.screen.shown, QStringList{"โปรดเลือก 1 หรือ 2"});
        EXPECT_EQ(f.record.boxText(0), QString::fromUtf8(stray));
        EXPECT_TRUE(f.record.isReadOnly("CRYO_DATE"));
    }
    f.record.set("FIRST_NAME", "สมศรี");
    const SaveOutcome refused = f.record.save();
    ASSERT_TRUE(refused.refusal);
    EXPECT_EQ(refused.refusal->row, 2);
    f.record.setBoxText(0, "2 : บวก");
    ASSERT_TRUE(f.record.save().saved);
    EXPECT_EQ(f.dm.main().scalar("SELECT VIA_RESULT FROM via_tran").toString(), QStringLiteral("2"));
}

TEST(EntryRecord, NamesFollowTheirCodeAndARefusedFieldBlocksTheSave)
{
    Fixture f;
    f.dm.ExecSql("INSERT INTO id_setup (ID_TYPE, ID_CODE, ID_DESC) VALUES ('TITLE', '91', 'นางสาว')");
    f.record.add();
    f.record.set("TITLE_CODE", "91");
    f.record.codeChanged("TITLE_CODE");
    EXPECT_EQ(f.record.text("TITLE_NAME"), QStringLiteral("นางสาว"));
    f.record.set("TITLE_CODE", "no such code");
    f.record.codeChanged("TITLE_CODE");
    EXPECT_TRUE(f.record.text("TITLE_NAME").isEmpty());

    f.record.set("FIRST_NAME", "สมศรี");
    f.record.set("HN_NO", "H1");
    f.record.refuseField("TR_DATE", "วันที่", "31/02/2553 ไม่ใช่วันที่");
    const SaveOutcome outcome = f.record.save();
    ASSERT_TRUE(outcome.refusal);
    EXPECT_EQ(outcome.refusal->text, QStringLiteral("31/02/2553 ไม่ใช่วันที่"));
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM via_tran"), 0);
    f.record.acceptField("TR_DATE");
    EXPECT_TRUE(f.record.save().saved);
}

// A date its column may not hold is refused when typed (kept out of the record,
// said, the save refused until it is corrected), and again by the save when it
// became wrong after it was typed; the save then sends the user to it.
TEST(EntryRecord, ADateItsColumnMayNotHoldIsRefusedWhenTypedAndWhenSaved)
{
    Fixture f;
    f.record.add();
    f.record.set("FIRST_NAME", "สมศรี");
    f.record.set("HN_NO", "H1");
    f.record.setDate("APPOINT_CRYO_DATE", QDate(2010, 3, 5));

    EXPECT_FALSE(f.record.typeDate("TR_DATE", QDate(2010, 3, 6)));
    EXPECT_EQ(f.screen.shown, QStringList{"หลังวันนัด"});
    EXPECT_TRUE(f.record.isRefused("TR_DATE"));
    EXPECT_FALSE(f.record.date("TR_DATE").isValid());
    SaveOutcome outcome = f.record.save();
    ASSERT_TRUE(outcome.refusal);
    EXPECT_EQ(outcome.refusal->text, QStringLiteral("หลังวันนัด"));
    EXPECT_EQ(f.record.fieldToCorrect(), QStringLiteral("TR_DATE"));

    EXPECT_TRUE(f.record.typeDate("TR_DATE", QDate(2010, 3, 5))); // the last day allowed
    EXPECT_FALSE(f.record.isRefused("TR_DATE"));
    EXPECT_EQ(f.record.date("TR_DATE"), QDate(2010, 3, 5));

    // The date was right when typed; the appointment moved before it afterwards.
    f.record.setDate("APPOINT_CRYO_DATE", QDate(2010, 3, 1));
    f.screen.shown.clear();
    outcome = f.record.save();
    ASSERT_TRUE(outcome.refusal);
    EXPECT_EQ(f.screen.shown, QStringList{"หลังวันนัด"});
    EXPECT_EQ(f.record.fieldToCorrect(), QStringLiteral("TR_DATE"));
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM via_tran"), 0);

    EXPECT_TRUE(f.record.typeDate("TR_DATE", QDate()));  // emptied: nothing to refuse
    EXPECT_TRUE(f.record.save().saved);
}

TEST(EntryRecord, CancelEditDeleteAndClosing)
{
    Fixture f;
    f.record.add();
    f.record.set("FIRST_NAME", "สมศรี");
    f.record.set("HN_NO", "H1");
    f.record.tick("SPECIMEN", 0, true);
    ASSERT_TRUE(f.record.save().saved);
    const QString key = f.record.text("TR_NO");

    ASSERT_TRUE(f.record.edit());
    f.record.set("FIRST_NAME", "อื่น");
    f.record.tick("SPECIMEN", 0, false);
    // Closing while editing asks; "stay" (the first button) keeps the typed work.
    f.screen.answer = true;
    EXPECT_FALSE(f.record.mayClose("หน้าต่าง"));
    EXPECT_EQ(f.record.text("FIRST_NAME"), QStringLiteral("อื่น"));
    f.screen.answer = false;
    EXPECT_TRUE(f.record.mayClose("หน้าต่าง")); // given up: the stored record again
    EXPECT_EQ(f.record.state(), EditState::Browse);
    EXPECT_EQ(f.record.text("FIRST_NAME"), QStringLiteral("สมศรี"));
    EXPECT_TRUE(f.record.detailSet("SPECIMEN")->rows[0].selected);
    EXPECT_EQ(f.screen.asked.size(), 2);
    EXPECT_TRUE(f.record.mayClose("หน้าต่าง")); // browsing: no question
    EXPECT_EQ(f.screen.asked.size(), 2);

    // A new record cancelled leaves an empty window.
    f.record.add();
    f.record.cancel();
    EXPECT_FALSE(f.record.loaded());
    EXPECT_TRUE(f.record.detailSet("SPECIMEN")->rows.empty());

    ASSERT_TRUE(f.record.load(key));
    EXPECT_TRUE(f.record.remove());
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM via_tran") + f.count("SELECT COUNT(*) FROM via_tr"), 0);
    EXPECT_FALSE(f.record.loaded());
}

TEST(EntryRecord, TheButtonsFollowTheState)
{
    Fixture f;
    const auto on = [&f] {
        const EntryRecord::Buttons b = f.record.buttons();
        return QString::fromLatin1("%1%2%3%4%5%6%7")
            .arg(b.add).arg(b.edit).arg(b.remove).arg(b.save).arg(b.cancel).arg(b.browsing).arg(b.editing);
    };
    EXPECT_EQ(on(), QStringLiteral("1000010")); // nothing shown: add only
    f.record.add();
    EXPECT_EQ(on(), QStringLiteral("0001101"));
    f.record.set("FIRST_NAME", "สมศรี");
    f.record.set("HN_NO", "H1");
    ASSERT_TRUE(f.record.save().saved);
    EXPECT_EQ(on(), QStringLiteral("1110010")); // a record shown: edit and delete too
    ASSERT_TRUE(f.record.edit());
    EXPECT_EQ(on(), QStringLiteral("0001101"));
}

// The code columns a window hands to the rules: those whose names follow them
// and the definition's others, each once; any other column is no code.
TEST(EntryRecord, CodeColumnsComeFromTheDefinition)
{
    Fixture f;
    EXPECT_EQ(f.record.codeColumns(), (QStringList{"TITLE_CODE", "PERFORM_CODE"}));
    EXPECT_TRUE(f.record.isCode("PERFORM_CODE"));
    EXPECT_FALSE(f.record.isCode("TITLE_NAME"));
    EXPECT_FALSE(f.record.isCode("FIRST_NAME"));
}

// Another unit's reference: typed when the user knows it, made here otherwise;
// a typing given up or left blank gives none and burns no number.
TEST(OtherUnitReference, TypedWhenKnownElseMade)
{
    Fixture f;
    const ReferenceQuestion question{QStringLiteral("บันทึกเอง"), QStringLiteral("ทราบเลขหรือไม่"), QStringLiteral("พิมพ์เลข"),
                                     QStringLiteral("เลขของหน่วยอื่น")};
    f.screen.answer = false;
    const std::optional<QString> first = otherUnitReference(f.screen, f.dm.numbers(), question);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->startsWith(u'M'));
    EXPECT_GT(first->size(), 1);
    EXPECT_EQ(f.screen.asked, QStringList{"ทราบเลขหรือไม่"});
    EXPECT_EQ(f.screen.typings, 0);

    const auto counter = [&f] { return f.dm.main().scalar(QStringLiteral("SELECT EXPORT_NO FROM pap_init")).toString(); };
    const QString counterAfterFirst = counter();
    f.screen.answer = true;
    const struct {
        std::optional<QString> typed;
        std::optional<QString> reference;
    } known[] = {{QStringLiteral("  C-77 "), QStringLiteral("C-77")}, {QStringLiteral("   "), std::nullopt}, {std::nullopt, std::nullopt}};
    for (const auto &c : known) {
        f.screen.typed = c.typed;
        EXPECT_EQ(otherUnitReference(f.screen, f.dm.numbers(), question), c.reference) << c.typed.value_or("<given up>").toStdString();
    }
    EXPECT_EQ(f.screen.typings, 3);
    EXPECT_EQ(counter(), counterAfterFirst);

    // Each made reference is a new one.
    f.screen.answer = false;
    const std::optional<QString> second = otherUnitReference(f.screen, f.dm.numbers(), question);
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first);
    EXPECT_NE(counter(), counterAfterFirst);
}
