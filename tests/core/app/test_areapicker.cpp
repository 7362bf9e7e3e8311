/*
 * Tests AreaPicker on the test data's area table. It checks where the picker opens for a given
 * initial code, that parent rows and rows with status X are left out, and that choosing a province
 * refills the lists below it. The Picker fixture bundles a temporary data folder, its Tdm and an
 * AreaPicker.
 */
#include "core/app/areapicker.h"
#include "core/app/datamod.h"

#include "support/testdata.h"

#include <gtest/gtest.h>

using namespace tavek;

namespace {

// Members initialise in declaration order, and each one uses the one before it: the folder path,
// then dm, then dm.main().
struct Picker {
    test::TempDataFolder folder;
    Tdm dm{folder.path()};
    AreaPicker picker{dm.main()};
    QString code(AreaPicker::Level l) const
    {
        // A current index of -1 means no row is selected, and the helper then returns an empty
        // code.
        const int c = picker.current(l);
        return c < 0 ? QString() : picker.items(l)[size_t(c)].code;
    }
    QStringList codes(AreaPicker::Level l) const
    {
        QStringList out;
        for (const AreaItem &i : picker.items(l))
            out << i.code;
        return out;
    }
};

using L = AreaPicker::Level;

} // namespace

TEST(AreaPicker, OpensOnTheInitialCodeOrOnFirstRows)
{
    // An empty province, district or subdistrict code means the test expects row 0 at that level,
    // or -1 for a subdistrict list that is empty.
    struct Case {
        const char *initial;
        const char *group, *province, *district, *subdistrict;
    };
    // Lists are ordered by name: Mueang Chiang Mai (5001) is not the first district.
    const Case cases[] = {
        {"", "เขตสุขภาพที่ 1", "", "", ""},
        {"50", "เขตสุขภาพที่ 1", "500000", "", ""},
        {"500101", "เขตสุขภาพที่ 1", "500000", "500100", "500101"},
        {"100199", "เขตสุขภาพที่ 13", "100000", "100100", ""},
    };
    // A fresh Picker for each case, so nothing carries over between cases.
    for (const Case &c : cases) {
        Picker p;
        p.picker.start(QString::fromUtf8(c.initial));
        SCOPED_TRACE(c.initial);
        EXPECT_EQ(p.code(L::Group), QString::fromUtf8(c.group));
        if (*c.province)
            EXPECT_EQ(p.code(L::Province), QString::fromLatin1(c.province));
        else
            EXPECT_EQ(p.picker.current(L::Province), 0);
        if (*c.district)
            EXPECT_EQ(p.code(L::District), QString::fromLatin1(c.district));
        else
            EXPECT_EQ(p.picker.current(L::District), 0);
        if (*c.subdistrict)
            EXPECT_EQ(p.code(L::Subdistrict), QString::fromLatin1(c.subdistrict));
        else // the first row, or none: some districts of the list have no subdistricts
            EXPECT_EQ(p.picker.current(L::Subdistrict), p.picker.items(L::Subdistrict).empty() ? -1 : 0);
        // Subdistrict codes share the district's first four digits; for example, 500101 starts
        // with the 5001 of district 500100.
        for (const QString &code : p.codes(L::Subdistrict))
            EXPECT_TRUE(code.startsWith(p.code(L::District).left(4)));
        // A choice exists only when there is a subdistrict to choose.
        EXPECT_EQ(p.picker.choice().has_value(), !p.picker.items(L::Subdistrict).empty());
    }
    Picker p;
    p.picker.start(QStringLiteral("500101"));
    EXPECT_EQ(p.picker.caption(), QStringLiteral("แสดงรหัส : เขตสุขภาพที่ 1-50-5001-500101"));
}

TEST(AreaPicker, ParentAndRetiredRowsAreNotOffered)
{
    Picker p;
    // Rows 500102 and 500200 are retired here, while 500000 and 500100 are the province and
    // district rows that must not show up one level down.
    p.dm.ExecSql(QStringLiteral("UPDATE id_area SET STATUS = 'X' WHERE AREA_CODE IN ('500102', '500200')"));
    p.picker.start(QStringLiteral("500101"));
    const QStringList districts = p.codes(L::District);
    EXPECT_FALSE(districts.contains("500000"));
    EXPECT_FALSE(districts.contains("500200"));
    EXPECT_TRUE(districts.contains("500300"));
    const QStringList subdistricts = p.codes(L::Subdistrict);
    EXPECT_FALSE(subdistricts.contains("500100"));
    EXPECT_FALSE(subdistricts.contains("500102"));
    EXPECT_TRUE(subdistricts.contains("500103"));
}

TEST(AreaPicker, ChoosingARowRefillsTheListsAfterIt)
{
    Picker p;
    p.picker.start(QStringLiteral("500101"));
    // The index is searched for because the lists are ordered by name, not by code.
    const int lamphun = [&] {
        const auto &items = p.picker.items(L::Province);
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].code == "510000")
                return int(i);
        return -1;
    }();
    ASSERT_GE(lamphun, 0);
    p.picker.choose(L::Province, lamphun);
    EXPECT_EQ(p.picker.current(L::District), 0);
    for (const QString &code : p.codes(L::District))
        EXPECT_TRUE(code.startsWith("51"));
    const auto choice = p.picker.choice();
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->changwat, QStringLiteral("ลำพูน"));
    EXPECT_EQ(choice->areaCode, p.code(L::Subdistrict));
    // After a province is chosen, the district goes back to row 0, and the choice carries that
    // district's name.
    EXPECT_EQ(choice->amphor, p.picker.items(L::District)[0].name);
}
