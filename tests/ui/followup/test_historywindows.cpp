// How the entry windows open a woman's history: the read-only history when her
// number is taken (only when she has one), and the look-only activity window
// from their history buttons.

#include "core/app/datamod.h"
#include "ui/cytology/fpaplab.h"
#include "ui/followup/factivity.h"
#include "ui/pap/fpap.h"
#include "ui/population/fpop.h"
#include "ui/population/idnoedit.h"
#include "ui/shared/messages.h"
#include "ui/via/fvia.h"

#include "support/testdata.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tavek;
using namespace tavek::ui;

namespace {

const QString kWoman = QStringLiteral("1101700203476");    // has a smear
const QString kNewWoman = QStringLiteral("3100000000004"); // has nothing

// Every modal window answered with OK; what each showed is kept.
struct Opened {
    struct Window {
        QString title;
        QString message;
        int historyRows = -1; // rows of a history list
        bool maximised = false;
        bool editButtonsHidden = false; // the activity window's add, edit, delete and search
    };
    std::vector<Window> windows;
    ModalRunner previous;
    Opened()
    {
        previous = setModalRunner([this](QDialog &d) {
            Window w{d.windowTitle()};
            if (auto *m = qobject_cast<TFr1button *>(&d))
                w.message = m->label()->text();
            if (auto *h = qobject_cast<Tfrhistory *>(&d))
                w.historyRows = h->grid()->rowCount();
            if (auto *a = qobject_cast<Tfractivity *>(&d)) {
                w.historyRows = a->grid()->rowCount();
                w.maximised = a->windowState() & Qt::WindowMaximized;
                w.editButtonsHidden = true;
                for (Tfractivity::Button b : {Tfractivity::Add, Tfractivity::Edit, Tfractivity::Delete, Tfractivity::Search})
                    w.editButtonsHidden = w.editButtonsHidden && a->button(b)->isHidden();
                w.editButtonsHidden = w.editButtonsHidden && !a->button(Tfractivity::Print)->isHidden();
            }
            windows.push_back(w);
            return kResultOk;
        });
    }
    ~Opened() { setModalRunner(previous); }
    int count(const QString &title) const
    {
        return int(std::count_if(windows.begin(), windows.end(), [&](const Window &w) { return w.title == title; }));
    }
    const Window *find(const QString &title) const
    {
        for (const Window &w : windows)
            if (w.title == title)
                return &w;
        return nullptr;
    }
};

struct Folder : test::RegisteredUnit {
    Folder()
    {
        linkFollowupWindows();
        dm.ExecSql("INSERT INTO pap_tran (TR_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, BIRTH_YEAR, OBTAIN_DATE, HOSPITAL_NAME) "
                   "VALUES ('PAP-1', ?, 'นาง', 'สมศรี', 'ใจดี', '2510', '2009-01-10 00:00:00', 'รพ.สต.')",
                   {kWoman});
        dm.ExecSql("INSERT INTO pap2_tran (TR_NO, ID_NO, FIRST_NAME, LAST_NAME, OBTAIN_DATE, HOSPITAL_NAME, RESULT_FLAG, RESULT_TEXT) "
                   "VALUES ('OTH-1', ?, 'สมศรี', 'ใจดี', '2010-06-01 00:00:00', 'คลินิก', 'A', 'HSIL')",
                   {kWoman});
    }
};

// Types a number into an identity field and leaves it with Tab, as staff do.
void typeNumber(QWidget *window, IdNoEdit *field, const QString &number)
{
    QTest::keyClick(window, Qt::Key_F1);
    field->setFocus();
    QTest::keyClicks(field, number);
    QTest::keyClick(field, Qt::Key_Tab);
}

} // namespace

// The Pap and VIA entries show her earlier screenings as soon as her number is
// left, and nothing when she has none.
TEST(HistoryWindows, HerNumberOpensHerHistoryOnlyWhenSheHasOne)
{
    const std::pair<const char *, std::function<std::unique_ptr<QWidget>(Tdm &)>> windows[] = {
        {"Pap", [](Tdm &dm) { return std::unique_ptr<QWidget>(new Tfrpap(dm)); }},
        {"VIA", [](Tdm &dm) { return std::unique_ptr<QWidget>(new Tfrvia(dm)); }},
    };
    for (const auto &[name, make] : windows) {
        SCOPED_TRACE(name);
        for (const QString &number : {kWoman, kNewWoman}) {
            Folder folder;
            std::unique_ptr<QWidget> w = make(folder.dm);
            w->show();
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
            IdNoEdit *field = name == std::string("Pap") ? static_cast<Tfrpap *>(w.get())->idNo() : static_cast<Tfrvia *>(w.get())->idNo();
            Opened opened;
            typeNumber(w.get(), field, number);
            const Opened::Window *history = opened.find(QStringLiteral("ประวัติการตรวจ"));
            if (number == kWoman) {
                ASSERT_NE(history, nullptr);
                EXPECT_EQ(opened.count(QStringLiteral("ประวัติการตรวจ")), 1);
                EXPECT_EQ(history->historyRows, 2); // her smear here and the one taken elsewhere
            } else {
                EXPECT_EQ(history, nullptr);
            }
        }
    }
}

// The history buttons open her history to look at, never the referral entry;
// without a woman each says so in its own words.
TEST(HistoryWindows, HistoryButtonsOpenTheLookOnlyHistory)
{
    Folder folder;
    {
        Tfrpap w(folder.dm);
        w.show();
        {
            Opened opened;
            w.button(Tfrpap::History)->click();
            ASSERT_EQ(opened.windows.size(), 1u);
            EXPECT_EQ(opened.windows[0].message, kChooseWoman);
        }
        ASSERT_TRUE(w.visit().load(QStringLiteral("PAP-1")));
        w.showRecord();
        Opened opened;
        w.button(Tfrpap::History)->click();
        ASSERT_EQ(opened.windows.size(), 1u);
        const Opened::Window &history = opened.windows[0];
        EXPECT_EQ(history.title, QStringLiteral("ประวัติการตรวจของผู้มารับบริการ"));
        EXPECT_TRUE(history.editButtonsHidden);
        EXPECT_FALSE(history.maximised);
        EXPECT_EQ(history.historyRows, 2);
    }
    {
        Tfrpaplab w(folder.dm);
        w.show();
        ASSERT_TRUE(w.reading().takeSmear(QStringLiteral("PAP-1")));
        w.reading().cancel();
        w.showRecord();
        Opened opened;
        w.button(Tfrpaplab::History)->click();
        ASSERT_EQ(opened.windows.size(), 1u);
        EXPECT_EQ(opened.windows[0].title, QStringLiteral("ประวัติการตรวจของผู้มารับบริการ"));
        EXPECT_TRUE(opened.windows[0].editButtonsHidden);
    }
    {
        TFRPOP w(folder.dm);
        w.show();
        Opened opened;
        w.button(TFRPOP::History)->click();
        ASSERT_EQ(opened.windows.size(), 1u);
        EXPECT_EQ(opened.windows[0].message, QStringLiteral("โปรดเลือกประชากรในพื้นที่  "));
    }
    {
        // The VIA entry's button: the read-only history list itself.
        folder.dm.ExecSql("INSERT INTO via_tran (TR_NO, ID_NO, FIRST_NAME, LAST_NAME, TR_DATE, HOSPITAL_NAME) "
                          "VALUES ('VIA-1', ?, 'สมศรี', 'ใจดี', '2011-02-01 00:00:00', 'รพ.สต.')",
                          {kWoman});
        Tfrvia w(folder.dm);
        w.show();
        ASSERT_TRUE(w.screening().load(QStringLiteral("VIA-1")));
        w.showRecord();
        Opened opened;
        w.button(Tfrvia::History)->click();
        ASSERT_EQ(opened.windows.size(), 1u);
        EXPECT_EQ(opened.windows[0].title, QStringLiteral("ประวัติการตรวจ"));
        EXPECT_EQ(opened.windows[0].historyRows, 3);
        // "ประวัติ Pap": her smears, here and elsewhere, without the screening.
        w.button(Tfrvia::PapHistory)->click();
        ASSERT_EQ(opened.windows.size(), 2u);
        EXPECT_EQ(opened.windows[1].title, QStringLiteral("ประวัติการตรวจ"));
        EXPECT_EQ(opened.windows[1].historyRows, 2);
    }
}
