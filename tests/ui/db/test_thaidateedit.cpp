#include "ui/db/thaidateedit.h"

#include "core/db/dates.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace tavek::ui;

TEST(ThaiDateEdit, ShowsAndTakesBuddhistYears)
{
    ThaiDateEdit edit;
    EXPECT_TRUE(edit.date().isNull());
    edit.setDate(QDate(2009, 12, 31));
    EXPECT_EQ(edit.text(), QStringLiteral("31/12/2552"));
    EXPECT_EQ(edit.date(), QDate(2009, 12, 31));

    edit.clear();
    edit.show();
    edit.setFocus();
    edit.home(false);
    QTest::keyClicks(&edit, QStringLiteral("05032553"));
    EXPECT_EQ(edit.date(), QDate(2010, 3, 5));

    edit.setText(QStringLiteral("31/02/2553"));
    EXPECT_THROW(edit.date(), tavek::db::DateError);
    edit.setText(QStringLiteral("05/03/2"));
    EXPECT_THROW(edit.date(), tavek::db::DateError);
}
