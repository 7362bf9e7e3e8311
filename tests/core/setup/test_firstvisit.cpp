#include "core/app/codelisteditor.h"
#include "core/app/datamod.h"
#include "core/app/firstrun.h"
#include "core/pap/papvisit.h"
#include "core/setup/firststart.h"
#include "core/setup/setuplisteditor.h"

#include "support/scriptedservices.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

using namespace tavek;

namespace {

// Answers every question with yes and records the messages.
struct Screen : test::ScriptedServices {};

QString addStaff(Tdm &dm, StaffList list, const QString &name)
{
    StaffListEditor editor(dm, list);
    editor.list().add();
    editor.list().setText(name);
    editor.list().setValue(StaffListEditor::kPosition, QStringLiteral("2"));
    editor.list().setValue(StaffListEditor::kIdNo, QStringLiteral("3500100012345"));
    if (const auto refusal = editor.save())
        ADD_FAILURE() << refusal->text.toStdString();
    return editor.list().rows()[size_t(editor.list().current())].code;
}

} // namespace

// A new installation: nothing in the staff lists until the setup editors add
// a smear taker and a recorder; then the first Pap smear visit saves.
TEST(FirstVisit, StaffAddedThroughTheEditorsLetTheFirstPapVisitSave)
{
    test::TempDataFolder folder;
    Tdm dm(folder.path());
    FirstRun(dm).registerUnit(QStringLiteral("S5063"));
    for (const char *type : {"PER_CODE", "KEYIN", "CELL"})
        ASSERT_EQ(dm.main().scalar("SELECT COUNT(*) FROM id_setup WHERE ID_TYPE = ?", {type}).toInt(), 0) << type;

    Screen screen;
    PapVisit visit(dm, screen);
    const auto fill = [&](const QString &performer, const QString &recorder, const QString &lab) {
        visit.add();
        for (const auto &[c, v] : std::initializer_list<std::pair<const char *, QVariant>>{
                 {"LAW_AREA_CODE", "500101"}, {"AREA_CODE", "500101"}, {"TITLE_CODE", "01"}, {"FIRST_NAME", "สมศรี"},
                 {"LAST_NAME", "ใจดี"}, {"BIRTH_YEAR", "2518"}, {"AGE", 35}, {"PATENT_CODE", "01"}, {"LMP", "2010-02-20"},
                 {"ID_NO", "1101700203476"}, {"PERFORM_CODE", performer}, {"USER_UPDATE", recorder}, {"LAB_SHORT", lab}})
            visit.set(QString::fromLatin1(c), v);
        for (const char *c : {"TITLE_CODE", "PERFORM_CODE", "USER_UPDATE", "LAB_SHORT"})
            visit.codeChanged(QString::fromLatin1(c));
        visit.tick("SPECIMEN", 0, true);
    };
    fill({}, {}, {});
    const SaveOutcome refused = visit.save();
    ASSERT_TRUE(refused.refusal.has_value());
    EXPECT_EQ(refused.refusal->text, QStringLiteral("โปรดระบุผู้ทำสเมียร์ "));
    visit.cancel();

    FirstStartChecklist checklist(dm);
    EXPECT_FALSE(checklist.ready());
    const QString performer = addStaff(dm, StaffList::Providers, QStringLiteral("สมใจ พยาบาล"));
    const QString recorder = addStaff(dm, StaffList::Recorders, QStringLiteral("สมหมาย บันทึก"));
    CodeListRequest cells;
    cells.listType = QStringLiteral("CELL");
    cells.order = CodeOrder::Stored;
    CodeListEditor labs(dm.main(), [&] { return dm.numbers().gen_SET_CODE(); }, cells);
    labs.add();
    labs.setText(QStringLiteral("งานเซลล์วิทยา รพ.นครพิงค์"));
    ASSERT_EQ(labs.save(), CodeListEditor::SaveOutcome::Saved);
    dm.reloadLookupsOf(CodeTable::Setup, cells.listType); // as the editor's window does when it closes
    const QString lab = labs.rows()[0].code;
    checklist.refresh();
    // This hospital receives referrals, so its clinics are still wanted.
    EXPECT_EQ(checklist.missing(), std::vector{FirstStartItem::Clinics});

    // The shared lists the Pap window picks from already show them.
    EXPECT_GE(dm.lookup(Lookup::qIDPerform).find("ID_CODE", performer), 0);
    EXPECT_GE(dm.lookup(Lookup::qidkeyin).find("ID_CODE", recorder), 0);

    fill(performer, recorder, lab);
    const SaveOutcome saved = visit.save();
    ASSERT_TRUE(saved.saved) << (saved.refusal ? saved.refusal->text.toStdString() : "");
    EXPECT_EQ(dm.main().scalar("SELECT PERFORM_NAME || '|' || PERFORM_ID_NO || '|' || USER_UPDATE_NAME FROM pap_tran").toString(),
              QStringLiteral("สมใจ พยาบาล|3500100012345|สมหมาย บันทึก"));
}

namespace {

QString addToList(Tdm &dm, const char *type, const QString &name)
{
    CodeListRequest request;
    request.listType = QString::fromLatin1(type);
    request.order = CodeOrder::Stored;
    CodeListEditor editor(dm.main(), [&] { return dm.numbers().gen_SET_CODE(); }, request);
    editor.add();
    editor.setText(name);
    EXPECT_EQ(editor.save(), CodeListEditor::SaveOutcome::Saved);
    dm.reloadLookupsOf(CodeTable::Setup, request.listType);
    return editor.rows()[size_t(editor.current())].code;
}

} // namespace

// The checklist of a new unit: the needed steps by kind of unit, each done by
// the first row of its list, ready only when none is missing.
TEST(FirstStart, ChecklistNamesWhatIsMissingUntilTheUnitIsReady)
{
    using I = FirstStartItem;
    struct Case {
        const char *unit;
        std::vector<I> missingAtStart;
    };
    // A health centre needs no clinic; the provincial hospital receives referrals and does.
    for (const Case &c : {Case{"S5066", {I::Providers, I::Recorders, I::Laboratories}},
                          Case{"S5063", {I::Providers, I::Recorders, I::Laboratories, I::Clinics}}}) {
        SCOPED_TRACE(c.unit);
        test::TempDataFolder folder;
        Tdm dm(folder.path());
        FirstRun(dm).registerUnit(QString::fromLatin1(c.unit));
        FirstStartChecklist checklist(dm);
        EXPECT_EQ(checklist.missing(), c.missingAtStart);
        EXPECT_FALSE(checklist.ready());
        EXPECT_TRUE(checklist.dueAtStart());
        EXPECT_EQ(checklist.verdict(), QStringLiteral("ยังไม่พร้อม: ต้องกำหนดอีก %1 รายการก่อนบันทึกการตรวจครั้งแรก")
                                           .arg(c.missingAtStart.size()));

        // A list filled after the checklist was made counts only once refreshed.
        addStaff(dm, StaffList::Providers, QStringLiteral("สมใจ พยาบาล"));
        EXPECT_EQ(checklist.missing(), c.missingAtStart);
        checklist.refresh();
        EXPECT_EQ(checklist.missing().front(), I::Recorders);
        EXPECT_EQ(FirstStartChecklist::stateText(checklist.steps()[0]), QStringLiteral("มีแล้ว 1 รายการ"));

        addStaff(dm, StaffList::Recorders, QStringLiteral("สมหมาย บันทึก"));
        addToList(dm, "CELL", QStringLiteral("งานเซลล์วิทยา รพ.นครพิงค์"));
        checklist.refresh();
        const bool clinicNeeded = c.missingAtStart.back() == I::Clinics;
        EXPECT_EQ(checklist.ready(), !clinicNeeded);
        EXPECT_EQ(FirstStartChecklist::stateText(checklist.steps()[3]),
                  clinicNeeded ? QStringLiteral("ยังไม่มี (ต้องกำหนด)") : QStringLiteral("ยังไม่มี (ไม่บังคับ)"));
        if (clinicNeeded) {
            addToList(dm, "Clinic", QStringLiteral("คลีนิกนรีเวช"));
            checklist.refresh();
        }
        EXPECT_TRUE(checklist.ready());
        EXPECT_FALSE(checklist.dueAtStart());
        EXPECT_EQ(checklist.verdict(), QStringLiteral("พร้อมใช้งาน: บันทึกการตรวจครั้งแรกได้แล้ว"));
    }
}

// The laboratory list is typed freely, but offers the facilities that read
// smears: those the unit keeps in its own facility list first.
// The checklist opens at the start of a new installation however its unit was
// registered, and no longer once the register holds a record of any kind.
TEST(FirstStart, DueAtStartUntilTheRegisterHoldsARecord)
{
    for (const char *table : {"pap_tran", "via_tran", "pap_lab", "cpl_mas", "pap_activity", "pap2_tran"}) {
        SCOPED_TRACE(table);
        test::TempDataFolder folder;
        Tdm dm(folder.path());
        FirstRun(dm).registerUnit(QStringLiteral("S5066"));
        EXPECT_TRUE(FirstStartChecklist(dm).dueAtStart());
        dm.ExecSql(QStringLiteral("INSERT INTO %1 (TR_NO) VALUES ('X-1')").arg(QLatin1String(table)));
        EXPECT_FALSE(FirstStartChecklist(dm).dueAtStart());
    }
}

TEST(FirstStart, LaboratoryListOffersTheFacilitiesThatReadSmears)
{
    test::TempDataFolder folder;
    Tdm dm(folder.path());
    FirstRun(dm).registerUnit(QStringLiteral("S5066"));
    const auto offered = [&](const char *type) {
        CodeListRequest request = cytologyUnitListRequest();
        request.listType = QString::fromLatin1(type);
        return CodeListEditor(dm.main(), [] { return QString(); }, request).offeredTexts();
    };
    const QStringList labs = offered("CELL");
    EXPECT_EQ(labs.size(), dm.main().scalar("SELECT COUNT(DISTINCT NAME) FROM id_hospital WHERE ORG_LAB = 'Y'").toInt());
    EXPECT_TRUE(labs.contains(QStringLiteral("โรงพยาบาลเชียงใหม่")));
    EXPECT_FALSE(labs.contains(QStringLiteral("โรงพยาบาลส่งเสริมสุขภาพตำบลศรีภูมิ"))); // takes smears, reads none
    EXPECT_TRUE(offered("PATENT").isEmpty());

    // A laboratory far away but kept in the unit's own list comes first.
    const QString farLab = labs.back();
    dm.ExecSql("INSERT INTO id_hospital_local (CODE, NAME, TITLE, AREA) "
               "SELECT CODE, NAME, TITLE, AREA FROM id_hospital WHERE NAME = ? AND ORG_LAB = 'Y'",
               {farLab});
    EXPECT_EQ(offered("CELL").front(), farLab);
}
