/*
 * Tests LocalRegister, which lists women of the provincial register in dm.pop() by area and copies
 * them into pop_tran of the main database. It also lists, counts and prints local women with their
 * Pap and VIA histories, and deletes only those without screening or follow-up records. Copy calls
 * act on the rows of the last searchProvince, and the model, delete and print calls act on the
 * rows of the last searchLocal. The second part drives PopPerson, the entry window for one local
 * woman, through add, set, the field-exit handlers, save, edit and remove, with a ScriptedServices
 * clerk.
 */
#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/population/localregister.h"
#include "core/population/popperson.h"

#include "support/scriptedservices.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

using namespace tavek;

namespace {

// A unit of province 50 with Pap target ages 35 and 40 and VIA target age 30.
struct Unit : test::RegisteredUnit {
    LocalRegister reg{dm};
    Unit()
    {
        dm.ExecSql("DELETE FROM pap_age");
        // Only FROM_AGE acts as the target age below. A woman of 36 in 2553 is not copied even
        // though 36 lies in the 35–39 row.
        dm.ExecSql("INSERT INTO pap_age (TR_TYPE, FROM_AGE, TO_AGE) VALUES ('PAP', 35, 39), ('PAP', 40, 44), ('VIA', 30, 34)");
    }
    // A woman of the provincial register.
    void provincial(const QString &idNo, const QString &first, const QString &birthYear, const QString &area = "500101",
                    const QString &moo = "1")
    {
        // POP_NO is "P-" followed by the first name. An empty number or birth year goes in as
        // NULL. AGE is always 30, and the law and permanent addresses share one area.
        dm.pop().exec("INSERT INTO pop_tran (POP_NO, ID_NO, FIRST_NAME, LAST_NAME, BIRTH_YEAR, LAW_AREA_CODE, LAW_MOO_NO, AREA_CODE, AGE) "
                      "VALUES (?, ?, ?, 'ใจดี', ?, ?, ?, ?, 30)",
                      {"P-" + first, db::textOrNull(idNo), first, db::textOrNull(birthYear), area, moo, area});
    }
    QStringList localNames()
    {
        QStringList names;
        // Ordered by name so that list comparisons do not depend on insert order.
        QSqlQuery q = dm.main().exec("SELECT FIRST_NAME FROM pop_tran ORDER BY FIRST_NAME");
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
    int count(const QString &sql) { return dm.main().scalar(sql).toInt(); }
};

} // namespace

TEST(LocalRegister, TheTargetYearOpensOnTheFiscalYearAndRunsToNextYear)
{
    // The year switches on 1 October. On 30 September 2009 it is 2552 (2009 + 543), and from 1
    // October it is 2553.
    EXPECT_EQ(LocalRegister::openingTargetYear(QDate(2009, 9, 30)), 2552);
    EXPECT_EQ(LocalRegister::openingTargetYear(QDate(2009, 10, 1)), 2553);
    EXPECT_EQ(LocalRegister::openingTargetYear(QDate(2009, 12, 31)), 2553);
    EXPECT_EQ(LocalRegister::openingTargetYear(QDate(2010, 1, 1)), 2553);
    // Years after the old fixed list can be chosen.
    EXPECT_EQ(LocalRegister::lastTargetYear(QDate(2016, 12, 31)), 2560);
    EXPECT_EQ(LocalRegister::lastTargetYear(QDate(2026, 12, 13)), 2570);
}

TEST(LocalRegister, CopiesOneWomanThenAllListedOnceEach)
{
    Unit u;
    u.provincial("3100600000001", "ก", "2518");
    u.provincial("3100600000002", "ข", "2500");
    u.provincial("", "ไม่มีเลข", "2518");
    // The first three share area 500101 and one has no number; the fourth lives in 500102 and is
    // never listed.
    u.provincial("3100600000003", "ที่อื่น", "2518", "500102");
    ASSERT_TRUE(u.reg.searchProvince({{}, "500101", {}}));
    EXPECT_EQ(u.reg.provincialCount(), 3);

    // The argument is a row of the provincial list, which is in name order.
    RegisterCopyReport one = u.reg.copyOne(0); // "ก" in name order
    EXPECT_EQ(LocalRegister::copyMessage(one), QStringLiteral("Copy ฐานข้อมูลประชากรจากฐานจังหวัด จำนวน 1 จากจำนวน 1 ราย เรียบร้อยแล้ว"));
    // A second copy of the same woman copies nobody.
    EXPECT_EQ(u.reg.copyOne(0).copied, 0); // already there
    // A row past the end of the list examines nothing.
    EXPECT_EQ(u.reg.copyOne(7).examined, 0); // no such row

    RegisterCopyReport all = u.reg.copyListed();
    // Of the three listed, ก is already local, the woman without a number is skipped, and only ข
    // is copied.
    EXPECT_EQ(all.examined, 3);
    EXPECT_EQ(all.copied, 1);
    EXPECT_EQ(all.withoutIdNo, 1);
    EXPECT_EQ(all.alreadyThere, 1);
    EXPECT_EQ(u.localNames(), (QStringList{"ก", "ข"}));
    // A copied row takes the unit's code, keeps her provincial POP_NO and AGE, and gets a
    // LAST_UPDATE stamp.
    EXPECT_EQ(u.dm.main().scalar("SELECT HOSPITAL_CODE || '|' || POP_NO || '|' || AGE || '|' || (LAST_UPDATE IS NOT NULL) "
                                 "FROM pop_tran WHERE FIRST_NAME = 'ข'").toString(),
              QStringLiteral("S5063|P-ข|30|1"));
    // The same area again copies nobody.
    EXPECT_EQ(u.reg.copyListed().copied, 0);
}

TEST(LocalRegister, TheTargetGroupOfTheYearChosenAtTheYearsEdges)
{
    // The year offered on opening at each edge, and the women its Pap group takes.
    struct Case {
        QDate today;
        QStringList copied;
    };
    // Age is the target year minus the birth year. In 2553 the women born in 2518 and 2513 are 35
    // and 40. From 1 October 2010 the year is 2554, so only the woman born in 2519 is 35.
    const std::vector<Case> cases = {
        {QDate(2010, 9, 30), {"35ในปี2553", "40ในปี2553"}},  // 2553
        {QDate(2010, 10, 1), {"35ในปี2554"}},                // 2554
        {QDate(2010, 12, 31), {"35ในปี2554"}},
        {QDate(2011, 1, 1), {"35ในปี2554"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        Unit u;
        u.provincial("3100600000001", "35ในปี2553", "2518");
        u.provincial("3100600000002", "40ในปี2553", "2513");
        u.provincial("3100600000003", "35ในปี2554", "2519");
        u.provincial("3100600000004", "ไม่มีปีเกิด", "");
        u.provincial("3100600000005", "ปีเกิดผิด", "25x8");
        u.provincial("3100600000006", "36ในปี2553", "2517");
        // "5001" in the first field widens the search to all six women of the district.
        ASSERT_TRUE(u.reg.searchProvince({"5001", {}, {}}));
        const RegisterCopyReport r = u.reg.copyListed(LocalRegister::openingTargetYear(c.today));
        EXPECT_EQ(u.localNames(), c.copied);
        // Women without a birth year are skipped and counted; the copy goes on.
        EXPECT_EQ(r.withoutBirthYear, 2);
        EXPECT_TRUE(LocalRegister::copyMessage(r).endsWith(QStringLiteral("ไม่ได้ Copy ผู้ที่ไม่มีปีเกิด จำนวน 2 ราย")));
    }
    // The VIA group of a year.
    Unit u;
    u.provincial("3100600000001", "30ในปี2553", "2523");
    u.provincial("3100600000002", "35ในปี2553", "2518");
    ASSERT_TRUE(u.reg.searchProvince({}));
    // The VIA flag uses the VIA age of 30, which only the woman born in 2523 reaches in 2553.
    EXPECT_EQ(u.reg.copyListed(2553, true).copied, 1);
    EXPECT_EQ(u.localNames(), QStringList{"30ในปี2553"});
}

TEST(LocalRegister, AStoppedCopyKeepsWhatItCopiedAndVillagesMatchWithoutTheirZero)
{
    Unit u;
    // Numbers run 3100600000000 to …04. Odd rows have moo "05" and even rows "5".
    for (int i = 0; i < 5; ++i)
        u.provincial(QStringLiteral("31006000000%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("หญิง%1").arg(i), "2518", "500101",
                     i % 2 ? "05" : "5");
    ASSERT_TRUE(u.reg.searchProvince({{}, {}, "05"}));
    EXPECT_EQ(u.reg.provincialCount(), 5);
    ASSERT_TRUE(u.reg.searchProvince({{}, {}, "5"}));
    // Searching "05" also lists the "5" rows, while searching "5" lists only its own three.
    EXPECT_EQ(u.reg.provincialCount(), 3);
    ASSERT_TRUE(u.reg.searchProvince({{}, {}, "05"}));
    std::vector<std::pair<qint64, qint64>> steps;
    // The callback returns false once done reaches 2, which stops the copy after two women.
    const RegisterCopyReport r = u.reg.copyListed({}, false, [&](qint64 done, qint64 total) {
        steps.push_back({done, total});
        return done < 2;
    });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.copied, 2);
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM pop_tran"), 2);
    // The last progress report gives done as 2 and total as the 5 listed.
    EXPECT_EQ(steps.back(), (std::pair<qint64, qint64>{2, 5}));
    // The rest on the next copy, in batches of two.
    EXPECT_EQ(u.reg.copyListed({}, false, {}, 2).copied, 3);
}

TEST(LocalRegister, AProvinceListOverTheLimitIsRefused)
{
    Unit u;
    // The recursive CTE writes 50001 women into one area, one more than the list accepts.
    u.dm.pop().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50001) "
                    "INSERT INTO pop_tran (ID_NO, LAW_AREA_CODE) SELECT 3000000000000 + i, '500101' FROM n");
    EXPECT_FALSE(u.reg.searchProvince({}));
    EXPECT_EQ(u.reg.provincialCount(), 50001);
    EXPECT_EQ(u.reg.provincialModel()->rowCount(), 0);
    // The refused list shows no rows, but a copy of the area still copies every woman in it.
    EXPECT_EQ(u.reg.copyListed().copied, 0 + 50001); // a copy still works on the area
}

TEST(LocalRegister, TheLocalListCountsFiltersAndHistories)
{
    Unit u;
    // P2 is dead, and P3 has left the area with an added note. P4's POP_NO starts with the unit's
    // code, which the footer and the Blue colour treat as a woman added here. The count left is 4
    // - 1 dead - 1 moved out = 2.
    u.dm.ExecSql("INSERT INTO pop_tran (POP_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, BIRTH_YEAR, LAW_AREA_CODE, LAW_ADDRESS, "
                 "LAW_MOO_NO, DEAD_FLAG, DEAD_YEAR, EXIT_FLAG, INFO_ADDED) VALUES "
                 "('P1', '3100600000001', 'นาง', 'ก', 'หนึ่ง', '2518', '500101', '12', '3', NULL, NULL, NULL, NULL), "
                 "('P2', '3100600000002', NULL, 'ข', 'สอง', '2518', '500101', NULL, NULL, 'Y', '2552', NULL, NULL), "
                 "('P3', '3100600000003', NULL, 'ค', 'สาม', '2513', '500102', NULL, NULL, NULL, NULL, 'Y', 'เปลี่ยนชื่อ'), "
                 "('S5063-00000001-x', '3100600000004', NULL, 'ง', 'สี่', '2500', '500101', NULL, NULL, NULL, NULL, NULL, NULL)");
    u.dm.ExecSql("INSERT INTO pap_tran (TR_NO, ID_NO, HOSPITAL_NAME, OBTAIN_DATE) VALUES "
                 "('T1', '3100600000001', 'รพ.ก', '2009-05-01 00:00:00'), ('T2', '3100600000001', 'รพ.ก', '2010-02-01 00:00:00')");
    u.dm.ExecSql("INSERT INTO pap_lab (TR_NO, ADEQUACY, POS_NEG) VALUES ('T1', '010', '1'), ('T2', '010', '2')");
    u.dm.ExecSql("INSERT INTO pap2_tran (TR_NO, ID_NO, HOSPITAL_NAME, OBTAIN_DATE, RESULT_FLAG, RESULT_TEXT) VALUES "
                 "('E1', '3100600000001', 'คลินิก', '2008-01-02 00:00:00', 'A', 'ASC-US')");
    u.dm.ExecSql("INSERT INTO via_tran (TR_NO, ID_NO, HOSPITAL_NAME, TR_DATE, VIA_RESULT, CRYO_DATE) VALUES "
                 "('V1', '3100600000003', 'สอ.ค', '2010-01-05 00:00:00', '2', '2010-01-05 00:00:00')");

    LocalSearch all;
    u.reg.searchLocal(all, RegisterOrder::Name);
    LocalListModel *m = u.reg.localModel();
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_EQ(u.reg.footers(), (QStringList{"4 ราย", "เสียชีวิต :1 เพิ่มเอง :1", "ย้ายที่อยู่ :1 คงเหลือ 2"}));
    EXPECT_EQ(m->text(0, LocalListModel::Name), QStringLiteral("นางก หนึ่ง"));
    // Visits here come newest first, with POS_NEG '2' shown as Pos. and '1' as Neg. The smear done
    // elsewhere follows with its result text. Years are in the Buddhist era.
    EXPECT_EQ(m->text(0, LocalListModel::Pap),
              QStringLiteral("ตรวจ Pap ที่รพ.ก เมื่อ 01 ก.พ. 2553 (Pos.)\nตรวจ Pap ที่รพ.ก เมื่อ 01 พ.ค. 2552 (Neg.)\n"
                             "ตรวจ Pap ที่คลินิก เมื่อ 02 ม.ค. 2551 (ผลผิดปกติ : ASC-US)"));
    EXPECT_EQ(m->text(2, LocalListModel::Via), QStringLiteral("ตรวจ VIA ที่สอ.ค เมื่อ 05 ม.ค. 2553 (ผลบวก : จี้เย็น)"));
    EXPECT_TRUE(m->text(0, LocalListModel::Address).startsWith(QStringLiteral("12 หมู่ที่ 3 ")));
    EXPECT_EQ(m->text(1, LocalListModel::Info), QStringLiteral("เสียชีวิตเมื่อปี 2552"));
    EXPECT_EQ(m->text(2, LocalListModel::Info), QStringLiteral("ย้ายที่อยู่ออกจากพื้นที่รับผิดชอบ เปลี่ยนชื่อ"));
    EXPECT_EQ(m->colourOf(0), LocalListModel::Colour::Default);
    EXPECT_EQ(m->colourOf(1), LocalListModel::Colour::Red);
    EXPECT_EQ(m->colourOf(2), LocalListModel::Colour::Purple);
    EXPECT_EQ(m->colourOf(3), LocalListModel::Colour::Blue);

    // The Pap group of 2553 (ages 35 and 40), then those of them never screened by Pap.
    LocalSearch group{{}, RegisterGroup::Pap, 2553, ScreeningFilter::All};
    // The women born in 2518 are 35 in 2553 and the one born in 2513 is 40, so P1, P2 and P3 are
    // listed. Age order puts the 40-year-old first.
    u.reg.searchLocal(group, RegisterOrder::Age);
    EXPECT_EQ(u.reg.counts().listed, 3);
    EXPECT_EQ(m->text(0, LocalListModel::Age), QStringLiteral("40"));
    group.screening = ScreeningFilter::NoPap;
    // NoPap drops P1, who has Pap visits.
    u.reg.searchLocal(group, RegisterOrder::Name);
    EXPECT_EQ(u.reg.counts().listed, 2);
    group.screening = ScreeningFilter::NoPapVia;
    // NoPapVia also drops P3, who has a VIA record, which leaves only ข.
    u.reg.searchLocal(group, RegisterOrder::Name);
    ASSERT_EQ(u.reg.counts().listed, 1);
    EXPECT_EQ(m->stored(0, "FIRST_NAME"), QStringLiteral("ข"));
    // The narrower area, 500102, holds only P3.
    LocalSearch area{{"5001", "500102", {}}, RegisterGroup::All, 0, ScreeningFilter::All};
    u.reg.searchLocal(area, RegisterOrder::Name);
    EXPECT_EQ(u.reg.counts().listed, 1);

    // The printed list carries the counts and a row per woman.
    u.reg.searchLocal(all, RegisterOrder::Name);
    const auto [layout, data] = u.reg.printedList(true, QStringLiteral("ต.ศรีภูมิ"), QDateTime(QDate(2010, 3, 5), QTime(9, 0)));
    EXPECT_EQ(data.rows.size(), 4u);
    // The printed counts join the three footer lines into one line.
    EXPECT_EQ(data.values.value("counts").toString(), QStringLiteral("4 ราย เสียชีวิต :1 เพิ่มเอง :1 ย้ายที่อยู่ :1   คงเหลือ 2"));
    EXPECT_EQ(data.values.value("title").toString(), QStringLiteral("รายงานรายชื่อประชากรในพื้นที่และข้อมูลการตรวจ Pap,VIA"));
}

TEST(LocalRegister, DeletesOnlyWomenWithoutPapOrFollowUpRecords)
{
    Unit u;
    u.dm.ExecSql("INSERT INTO pop_tran (POP_NO, ID_NO, FIRST_NAME, LAST_NAME) VALUES "
                 "('P1', '3100600000001', 'ก', 'มีแปป'), ('P2', '3100600000002', 'ข', 'ส่งต่อ'), "
                 "('P3', '3100600000003', 'ค', 'มีแต่วีไอเอ'), ('P4', NULL, 'ง', 'ไม่มีเลข')");
    // T0 has no number, so it must not block ง, whose number is also NULL.
    u.dm.ExecSql("INSERT INTO pap_tran (TR_NO, ID_NO, OBTAIN_DATE) VALUES ('T1', '3100600000001', '2009-05-01 00:00:00'), "
                 "('T0', NULL, '2009-05-01 00:00:00')");
    u.dm.ExecSql("INSERT INTO pap_activity (TR_NO, ID_NO, TR_DATE) VALUES ('A1', '3100600000002', '2010-01-05 00:00:00')");
    u.dm.ExecSql("INSERT INTO via_tran (TR_NO, ID_NO, TR_DATE) VALUES ('V1', '3100600000003', '2010-01-05 00:00:00')");
    u.reg.searchLocal({}, RegisterOrder::Name);
    // The refusal names her and the date of her first Pap visit, with the month in full and the
    // year in the Buddhist era.
    EXPECT_EQ(u.reg.deleteWoman(0),
              std::optional<QString>(QStringLiteral("ไม่สามารถลบได้  เนื่องจากผู้รับบริการชื่อ ก มีแปป มีการตรวจ pap smear เมื่อวันที่ 1 พฤษภาคม 2552")));
    // A pap_activity row refuses the deletion just as a Pap visit does.
    EXPECT_EQ(u.reg.deleteWoman(1),
              std::optional<QString>(QStringLiteral("ไม่สามารถลบได้  เนื่องจากผู้รับบริการมีการรักษา/ส่งต่อ-ติดตามผล เมื่อวันที่ 5 มกราคม 2553")));
    // Both refusals left every row in place.
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM pop_tran"), 4);
    const LocalRegister::DeleteAllReport r = u.reg.deleteListed();
    EXPECT_EQ(r.deleted, 2); // the VIA-only woman and the one without a number
    EXPECT_EQ(r.refusals.size(), 2);
    // The women who were refused remain.
    EXPECT_EQ(u.localNames(), (QStringList{"ก", "ข"}));
}

// What the register window says before it deletes: the refusal and the
// question of a row, the question of the whole list with its count; a row
// past the list refuses nothing and deletes nothing.
TEST(LocalRegister, TheDeleteQuestionsAndRefusalsOfTheList)
{
    Unit u;
    u.dm.ExecSql("INSERT INTO pop_tran (POP_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME) VALUES "
                 "('P1', '3100600000001', 'นาง', 'ก', 'มีแปป'), ('P2', '3100600000002', 'นาง', 'ข', 'ไม่มีอะไร')");
    u.dm.ExecSql("INSERT INTO pap_tran (TR_NO, ID_NO, OBTAIN_DATE) VALUES ('T1', '3100600000001', '2009-05-01 00:00:00')");
    u.reg.searchLocal({}, RegisterOrder::Name);
    EXPECT_EQ(u.reg.deleteRefusal(0),
              std::optional<QString>(QStringLiteral("ไม่สามารถลบได้  เนื่องจากผู้รับบริการชื่อ ก มีแปป มีการตรวจ pap smear เมื่อวันที่ 1 พฤษภาคม 2552")));
    // A row without records is not refused, and row 2, past the two listed, is not refused either.
    EXPECT_EQ(u.reg.deleteRefusal(1), std::nullopt);
    EXPECT_EQ(u.reg.deleteRefusal(2), std::nullopt);
    EXPECT_EQ(u.reg.deleteQuestion(1), QStringLiteral("ต้องการลบ นางข ไม่มีอะไร ?"));
    EXPECT_EQ(u.reg.deleteAllQuestion(),
              QStringLiteral("ต้องการลบประชากรที่แสดงทั้งหมด 2 ราย ? (ผู้ที่มีการตรวจ Pap smear หรือการรักษา/ส่งต่อ-ติดตามผล จะไม่ถูกลบ)"));
    // Deleting past the end of the list returns nothing and removes nobody.
    EXPECT_EQ(u.reg.deleteWoman(2), std::nullopt);
    EXPECT_EQ(u.count("SELECT COUNT(*) FROM pop_tran"), 2);
}

// A copy before any provincial woman is listed is refused; the progress line
// names what is copied and where; a clicked title orders by name, age or
// address only; the printed list's area is the narrowest one chosen.
TEST(LocalRegister, CopyRefusalCopyLabelOrderAndAreaName)
{
    Unit u;
    // Refused before any provincial search has been made.
    EXPECT_EQ(u.reg.copyRefusal(),
              std::optional<QString>(QStringLiteral("โปรดค้นหาข้อมูลประชากรจากฐานจังหวัด ที่ต้องการ Copy ไปยังฐานประชากรในพื้นที่")));
    ASSERT_TRUE(u.reg.searchProvince({{}, "500101", {}}));
    // Also refused after a search that listed nobody.
    EXPECT_TRUE(u.reg.copyRefusal().has_value()); // listed, but nobody there
    u.provincial("3100600000001", "ก", "2518");
    ASSERT_TRUE(u.reg.searchProvince({{}, "500101", {}}));
    EXPECT_EQ(u.reg.copyRefusal(), std::nullopt);

    // Without a group and a year the label copies all that is shown. false names the Pap group and
    // true the VIA group, each with its year. An empty moo leaves the word with nothing after it.
    EXPECT_EQ(LocalRegister::copyLabel(std::nullopt, std::nullopt, "เมือง", "ในเมือง", "3"),
              QStringLiteral("Copy ทั้งหมดที่แสดง อำเภอเมือง ตำบลในเมือง หมู่ 3"));
    EXPECT_EQ(LocalRegister::copyLabel(false, 2553, "เมือง", "<ทั้งหมด>", ""),
              QStringLiteral("Copy เฉพาะกลุ่มเป้าหมาย Pap ปี 2553 อำเภอเมือง ตำบล<ทั้งหมด> หมู่ "));
    EXPECT_EQ(LocalRegister::copyLabel(true, 2554, "เมือง", "ในเมือง", "1"),
              QStringLiteral("Copy เฉพาะกลุ่มเป้าหมาย VIA ปี 2554 อำเภอเมือง ตำบลในเมือง หมู่ 1"));

    const struct {
        int column;
        std::optional<RegisterOrder> order;
    } orders[] = {{LocalListModel::Name, RegisterOrder::Name},
                  {LocalListModel::Age, RegisterOrder::Age},
                  {LocalListModel::Address, RegisterOrder::Address},
                  {LocalListModel::IdNo, std::nullopt},
                  {LocalListModel::Pap, std::nullopt},
                  {LocalListModel::Info, std::nullopt},
                  {-1, std::nullopt}};
    // Only the name, age and address titles give an order; any other column, and -1, give none.
    for (const auto &o : orders)
        EXPECT_EQ(LocalRegister::orderOfColumn(o.column), o.order) << o.column;

    // The subdistrict is used when it is given, otherwise the district; with both empty the name
    // is empty.
    EXPECT_EQ(LocalRegister::areaName("เมือง", "ในเมือง"), QStringLiteral("ตำบลในเมือง"));
    EXPECT_EQ(LocalRegister::areaName("เมือง", ""), QStringLiteral("อำเภอเมือง"));
    EXPECT_EQ(LocalRegister::areaName("", ""), QString());
}

// ---------------------------------------------------------------- the person entry window's rules

namespace {

struct Clerk : test::ScriptedServices {};

// Built on Unit, so PopPerson shares its dm and the pap_age rows set there.
struct Entry : Unit {
    Clerk clerk;
    PopPerson person{dm, clerk};
    Entry() { dm.setStampInputs({[this] { return clerk.clock; }, kMachine, QStringLiteral("/opt/tavek/")}); }
    // Opens a new person and fills the fields each save checks. birthYearExit then works the age
    // out from the birth year.
    void fill(const QString &idNo)
    {
        person.add();
        person.set("ID_NO", idNo);
        person.set("FIRST_NAME", "สมศรี");
        person.set("LAST_NAME", "ใจดี");
        person.set("BIRTH_YEAR", "2518");
        person.birthYearExit();
    }
};

} // namespace

TEST(PopPerson, EachCheckRefusesInItsOrder)
{
    Entry e;
    // P1 already holds 3100600000001, which the duplicate case reuses.
    e.dm.ExecSql("INSERT INTO pop_tran (POP_NO, ID_NO, FIRST_NAME, LAST_NAME) VALUES ('P1', '3100600000001', 'มาลี', 'มีอยู่')");
    struct Case {
        const char *column;
        QVariant value;
        int row;
        QString message;
    };
    // The first case is a space plus 12 digits. The last puts the death year, 2510, before her
    // birth year, 2518.
    const std::vector<Case> cases = {
        {"ID_NO", " 310060000000", 1, "โปรดระบุเลขประจำตัวประชาชน"},
        {"ID_NO", "3100600000001", 2, "เลขประจำตัวประชาชนนี้ตรงกับข้อมูลในระบบบ เป็นของประชากรชื่อ มาลี มีอยู่   ไม่สามารถระบุซ้ำได้"},
        {"FIRST_NAME", " ", 3, "โปรดระบุชื่อ"},
        {"LAST_NAME", "", 4, "โปรดระบุนามสกุล"},
        {"AGE", QVariant(), 5, "โปรดระบุอายุหรือวันเดือนปีเกิด"},
        {"DEAD_YEAR", "2510", 6, "โปรดระบุวันเดือนปีเสียชีวิตที่ถูกต้อง"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        e.fill("3100600000002");
        // Ticked in every case so that the death fields are open to the last case.
        e.person.deadTicked(true);
        e.person.set(c.column, c.value);
        e.clerk.shown.clear();
        const SaveOutcome o = e.person.save();
        ASSERT_TRUE(o.refusal.has_value());
        EXPECT_EQ(o.refusal->row, c.row);
        EXPECT_EQ(e.clerk.shown, QStringList{c.message});
        // cancel drops the refused record so the next fill starts from a fresh add().
        e.person.cancel();
    }
    // None of the refused saves wrote a row; only P1 remains.
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM pop_tran"), 1);
}

TEST(PopPerson, ASaveMarksTheChangeForTheNextExportAndHerOwnNumberIsNoDuplicate)
{
    Entry e;
    e.dm.ExecSql("INSERT INTO pop_tran (POP_NO, ID_NO, FIRST_NAME, LAST_NAME, BIRTH_YEAR, AGE, EXPORT_DATE, SELECT_FLAG, LAST_UPDATE) "
                 "VALUES ('P1', '3100600000001', 'มาลี', 'เดิม', '2518', 35, '2010-01-01 00:00:00', 'Y', '2010-01-01 00:00:00'), "
                 "('P2', '3100600000002', 'สมใจ', 'อื่น', '2518', 35, NULL, NULL, NULL)");
    ASSERT_TRUE(e.person.load("P1"));
    ASSERT_TRUE(e.person.edit());
    e.person.set("ID_NO", "3100600000001");
    e.person.identityExit();
    // Her own stored number is not reported as a duplicate.
    EXPECT_TRUE(e.clerk.shown.filter(QStringLiteral("ตรงกับข้อมูลในระบบบ")).isEmpty()); // not against herself
    e.person.set("LAST_NAME", "ใหม่");
    ASSERT_TRUE(e.person.save().saved);
    // The save clears EXPORT_DATE and SELECT_FLAG and stamps LAST_UPDATE from the clerk's clock.
    // BIRTH_STRING shows the missing day and month as "-".
    EXPECT_EQ(e.dm.main().scalar("SELECT LAST_NAME || '|' || IFNULL(EXPORT_DATE, '-') || '|' || IFNULL(SELECT_FLAG, '-') || '|' || "
                                 "LAST_UPDATE || '|' || BIRTH_STRING FROM pop_tran WHERE POP_NO = 'P1'").toString(),
              QStringLiteral("ใหม่|-|-|2010-03-05 10:00:00|- - 2518"));

    // Another woman's number is said on leaving the field and refused at the save.
    ASSERT_TRUE(e.person.edit());
    e.person.set("ID_NO", "3100600000002");
    e.person.identityExit();
    EXPECT_EQ(e.clerk.shown.filter(QStringLiteral("ตรงกับข้อมูลในระบบบ เป็นของประชากรชื่อ สมใจ อื่น   โปรดตรวจสอบ")).size(), 1);
    // Another woman's number is refused by check 2, the same one the entry checks use.
    EXPECT_EQ(e.person.save().refusal->row, 2);
}

// The number of a stored register row corrected: the data of a Pap visit of
// the new number is taken, what the visit lacks stays as stored; a number with
// no visit changes nothing but itself. Saved, the row holds both.
TEST(PopPerson, ACorrectedNumberTakesAVisitsDataAndKeepsWhatItLacks)
{
    // Number …09 has no visit, so only the number changes. Number …01 takes the visit's first name
    // and birth year 2513. The visit's NULL last name leaves "ใจดี". ADDRESS and TEL_NO, which the
    // visit lacks, stay as stored.
    const std::pair<const char *, const char *> cases[] = {
        {"3100600000009", "สมศรี|ใจดี|12|053111111|2518"},
        {"3100600000001", "จากแปป|ใจดี|12|053111111|2513"},
    };
    for (const auto &[idNo, expected] : cases) {
        SCOPED_TRACE(idNo);
        Entry e;
        e.dm.ExecSql("INSERT INTO pap_tran (TR_NO, ID_NO, FIRST_NAME, LAST_NAME, BIRTH_YEAR, OBTAIN_DATE) "
                     "VALUES ('T1', '3100600000001', 'จากแปป', NULL, '2513', '2009-05-01 00:00:00')");
        e.fill("3100600000002");
        e.person.set("ADDRESS", "12");
        e.person.set("TEL_NO", "053111111");
        ASSERT_TRUE(e.person.save().saved);
        ASSERT_TRUE(e.person.edit());
        e.person.set("ID_NO", QString::fromLatin1(idNo));
        e.person.identityExit();
        ASSERT_TRUE(e.person.save().saved);
        EXPECT_EQ(e.dm.main()
                      .scalar("SELECT FIRST_NAME || '|' || LAST_NAME || '|' || ADDRESS || '|' || TEL_NO || '|' || BIRTH_YEAR "
                              "FROM pop_tran WHERE ID_NO = ?",
                              {QString::fromLatin1(idNo)})
                      .toString(),
                  QString::fromUtf8(expected));
    }
}

TEST(PopPerson, AgeDeathAndTheDataOfAPapVisit)
{
    Entry e;
    e.dm.ExecSql("INSERT INTO pap_tran (TR_NO, ID_NO, FIRST_NAME, LAST_NAME, BIRTH_DAY, BIRTH_MONTH, BIRTH_YEAR, LAW_AREA_CODE, "
                 "OBTAIN_DATE) VALUES ('T1', '3100600000001', 'จากแปป', 'สเมียร์', '5', '6', '2513', '500101', '2009-05-01 00:00:00')");
    e.person.add();
    EXPECT_EQ(e.person.text("HOSPITAL_CODE"), QStringLiteral("S5063"));
    // POP_NO is given the unit's code as its prefix when the record is added.
    EXPECT_TRUE(e.person.text("POP_NO").startsWith(QStringLiteral("S5063-")));
    e.person.set("ID_NO", "3100600000001");
    e.person.identityExit();
    EXPECT_EQ(e.person.text("FIRST_NAME"), QStringLiteral("จากแปป"));
    // Her birth year 2513 from the visit gives 2553 - 2513 = 40.
    EXPECT_EQ(e.person.text("AGE").toInt(), 40);
    EXPECT_EQ(e.person.text("LAW_AREA_CODE"), QStringLiteral("500101"));
    // Typing another age forgets the day and month.
    e.person.ageTyped(41);
    // An age of 41 gives 2553 - 41 = 2512, and the day and month from the visit are cleared.
    EXPECT_EQ(e.person.text("BIRTH_YEAR"), QStringLiteral("2512"));
    EXPECT_TRUE(e.person.text("BIRTH_DAY").isEmpty() && e.person.text("BIRTH_MONTH").isEmpty());
    // The death date is typed only while she is dead; unticking clears it.
    EXPECT_TRUE(e.person.isReadOnly("DEAD_YEAR"));
    e.person.deadTicked(true);
    EXPECT_FALSE(e.person.isReadOnly("DEAD_YEAR"));
    e.person.set("DEAD_YEAR", "2500");
    // 2500 is before her birth year, 2512, so leaving the field fails and the message below is
    // shown.
    EXPECT_FALSE(e.person.deathPartsExit(true));
    EXPECT_EQ(e.clerk.shown.last(), QStringLiteral("วันเดือนปีที่เสียชีวิตไม่สอดคล้องกับวันเดือนปีเกิด  โปรดตรวจสอบ"));
    e.person.deadTicked(false);
    // Unticking clears both the year and the flag, so the stored row shows "-".
    EXPECT_TRUE(e.person.text("DEAD_YEAR").isEmpty());
    EXPECT_TRUE(e.person.text("DEAD_FLAG").isEmpty());
    ASSERT_TRUE(e.person.save().saved);
    EXPECT_EQ(e.dm.main().scalar("SELECT IFNULL(DEAD_FLAG, '-') || '|' || AGE FROM pop_tran").toString(), QStringLiteral("-|41"));

    // With a Pap smear she stays; asked first otherwise.
    EXPECT_FALSE(e.person.remove());
    EXPECT_EQ(e.clerk.shown.last(), QStringLiteral("ไม่สามารถลบได้  เนื่องจากผู้รับบริการมีการตรวจ pap smear เมื่อวันที่ 1 พฤษภาคม 2552"));
    e.dm.ExecSql("DELETE FROM pap_tran");
    e.clerk.answer = false;
    // The clerk answers no to the question, so nothing is deleted.
    EXPECT_FALSE(e.person.remove());
    EXPECT_EQ(e.clerk.asked.last(), QStringLiteral("ต้องการลบ จากแปป สเมียร์ ?"));
    e.clerk.answer = true;
    // Once the clerk answers yes, the row is deleted.
    EXPECT_TRUE(e.person.remove());
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM pop_tran"), 0);
}
