// The binder's date fields driven by real clicks and keys, over a record whose
// date of service may not be after today.
#include "ui/db/thaidateedit.h"
#include "ui/entry/recordbinder.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"
#include "core/entry/entryrecord.h"

#include "support/scriptedservices.h"
#include "support/modalrecorder.h"
#include "support/testdata.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::ui;

namespace {

struct Screen : test::ScriptedServices {
    Screen() { clock = test::RegisteredUnit::kNow; }
};

const QString kFuture = QStringLiteral("โปรดระบุวันที่ให้บริการที่ไม่เกินวันนี้");

class Screening final : public EntryRecord {
public:
    Screening(db::Database &db, Screen &screen) : EntryRecord(db, screen, {QStringLiteral("via_tran"), QStringLiteral("TR_NO"), {}, {}, {}}) {}

protected:
    QString newKey(bool) override { return QStringLiteral("V-1"); }
    QString newDetailNumber() override { return QStringLiteral("R-1"); }
    void setDefaults() override { setDate(QStringLiteral("TR_DATE"), today()); }
    std::optional<CheckMessage> check() override { return std::nullopt; }
    std::optional<CheckMessage> dateRefusal(const QString &column, const QDate &date) const override
    {
        if (column == QLatin1String("TR_DATE") && date > today())
            return CheckMessage{0, QStringLiteral("วันที่ให้บริการ"), kFuture};
        return std::nullopt;
    }
};

struct Form : test::RegisteredUnit {
    Screen screen;
    Screening record{dm.main(), screen};
    QWidget window;
    RecordBinder binder{record, &window};
    ThaiDateEdit *date = new ThaiDateEdit(&window);
    QLineEdit *name = new QLineEdit(&window);

    Form()
    {
        date->setMaximumWidth(QWIDGETSIZE_MAX);
        date->setGeometry(0, 0, 260, date->sizeHint().height());
        name->move(0, 40);
        binder.date(date, QStringLiteral("TR_DATE"));
        binder.text(name, QStringLiteral("FIRST_NAME"));
        binder.onChanged([this](const QString &) { binder.refresh(); }); // as the windows do
        record.add();
        binder.refresh();
        binder.applyState();
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        name->setFocus();
    }
    // A click into the year of the shown date, the digits, and Tab out.
    void typeDate(const QString &digits)
    {
        QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() * 3 / 4, date->height() / 2));
        QTest::keyClicks(date, digits);
        QTest::keyClick(date, Qt::Key_Tab);
    }
};

} // namespace

// Typing over the filled date of a new record replaces it whole.
TEST(RecordBinder, ADateTypedOverTheFilledOneReplacesIt)
{
    Form f;
    ASSERT_EQ(f.date->text(), QStringLiteral("05/03/2553"));
    f.typeDate(QStringLiteral("04032553"));
    EXPECT_EQ(f.record.date("TR_DATE"), QDate(2010, 3, 4));
    EXPECT_EQ(f.date->text(), QStringLiteral("04/03/2553"));
}

// A refused date, not a date or one the record refuses, stays in the field when
// the rest of the record is shown again (her data filled in), and keeps the save
// refused with its message until it is corrected.
TEST(RecordBinder, ARefusedDateStaysInSightAndKeepsTheSaveRefused)
{
    struct Case {
        const char *name;
        QString typed, shownAs, said;
    };
    const Case cases[] = {
        {"a day that does not exist", "31022553", "31/02/2553", QStringLiteral("ไม่มีวันที่ \"31/02/2553\" ในปฏิทิน")},
        {"after today", "06032553", "06/03/2553", kFuture},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Form f;
        test::ModalRecorder recorder(kResultOk);
        f.typeDate(c.typed);
        EXPECT_EQ(recorder.texts + f.screen.shown, QStringList{c.said});
        EXPECT_EQ(f.record.date("TR_DATE"), QDate(2010, 3, 5));

        QTest::keyClicks(f.name, QStringLiteral("Somsri")); // each key shows the record again
        f.record.set("LAST_NAME", "ใจดี");
        f.binder.refresh();
        EXPECT_EQ(f.date->text(), c.shownAs);

        recorder.texts.clear();
        f.screen.shown.clear();
        SaveOutcome outcome = f.record.save();
        ASSERT_TRUE(outcome.refusal);
        EXPECT_EQ(outcome.refusal->text, c.said);
        EXPECT_EQ(f.record.fieldToCorrect(), QStringLiteral("TR_DATE"));

        f.typeDate(QStringLiteral("04032553"));
        EXPECT_EQ(f.date->text(), QStringLiteral("04/03/2553"));
        outcome = f.record.save();
        EXPECT_TRUE(outcome.saved);
        EXPECT_EQ(f.dm.main().scalar("SELECT TR_DATE FROM via_tran").toString().left(10), QStringLiteral("2010-03-04"));
        EXPECT_EQ(f.dm.main().scalar("SELECT FIRST_NAME FROM via_tran").toString(), QStringLiteral("Somsri"));
    }
}

// A box of the binder is never squeezed below its value (a four-digit year in
// a narrow column), and a text longer than its box is shown from its start.
TEST(RecordBinder, BoxesShowTheirValueFromItsStartAndAreNeverSqueezedAway)
{
    Form f;
    QLineEdit *year = f.binder.line(QStringLiteral("PAP_YEAR"));
    QLineEdit *address = f.binder.line(QStringLiteral("LAW_ADDRESS"));
    EXPECT_GE(year->minimumWidth(), year->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
    year->setParent(&f.window);
    address->setParent(&f.window);
    address->setGeometry(0, 80, address->minimumWidth(), address->sizeHint().height());
    address->show();
    f.record.set(QStringLiteral("LAW_ADDRESS"), QStringLiteral("บ้านเลขที่ 12/345 หมู่บ้านสวนมะม่วง ถนนเชียงใหม่-ลำปาง ตำบลท่าศาลา"));
    f.binder.refresh();
    EXPECT_EQ(address->cursorPosition(), 0); // its start in sight
    // Being typed in, the cursor stays where the user is.
    address->setFocus();
    address->end(false);
    QTest::keyClicks(address, QStringLiteral("x"));
    f.binder.refresh();
    EXPECT_EQ(address->cursorPosition(), address->text().size());
}
