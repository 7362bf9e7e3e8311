// The application object every window runs under (the test program's own is
// one): the wheel rule of choice and number boxes, and the last guard of the
// event handlers.
#include "ui/shared/application.h"
#include "ui/shared/messages.h"

#include "core/db/dates.h"
#include "core/error.h"

#include "support/modalrecorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace tavek;
using namespace tavek::ui;

namespace {

// A wheel notch down as the window system delivers it: to the deepest widget
// under the pointer, spontaneous, so that the application hands on what a
// widget leaves to its parent.
void wheelDown(QWidget *over)
{
    const QPoint global = over->mapToGlobal(over->rect().center());
    QWidget *target = over->window()->childAt(over->window()->mapFromGlobal(global));
    ASSERT_NE(target, nullptr);
    QWheelEvent event(target->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(target, &event);
}

// A page taller than the screen, as the cytology window is: its boxes sit at
// the top of a scroll area.
struct Page {
    QScrollArea area;
    QWidget *content = new QWidget;
    QLineEdit *name = new QLineEdit;
    QComboBox *list = new QComboBox;
    QComboBox *typed = new QComboBox; // an editable one, as the entry windows' coded boxes
    QSpinBox *number = new QSpinBox;

    Page()
    {
        const QStringList items = {"01", "02", "03", "04", "05", "06", "07", "08"};
        list->addItems(items);
        typed->setEditable(true);
        typed->addItems(items);
        number->setRange(0, 99);
        number->setValue(50);
        auto *layout = new QVBoxLayout(content);
        for (QWidget *w : std::initializer_list<QWidget *>{name, list, typed, number})
            layout->addWidget(w);
        layout->addStretch();
        content->setMinimumHeight(3000);
        area.setWidget(content);
        area.setWidgetResizable(true);
        area.resize(400, 300);
        area.show();
        area.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&area));
    }
    QString valueOf(QWidget *w) const
    {
        if (auto *c = qobject_cast<QComboBox *>(w))
            return c->currentText();
        return QString::number(static_cast<QSpinBox *>(w)->value());
    }
};

} // namespace

// Over a box without the focus the wheel scrolls the page and the value stays;
// the wheel gives no focus either. Once the user has clicked the box, the wheel
// changes its value and leaves the page where it is.
TEST(WheelRule, ChangesAValueOnlyOnTheFocusedBoxOtherwiseScrollsThePage)
{
    Page page;
    for (QWidget *box : std::initializer_list<QWidget *>{page.list, page.typed, page.number}) {
        SCOPED_TRACE(box->metaObject()->className());
        page.area.verticalScrollBar()->setValue(0);
        page.name->setFocus();
        const QString before = page.valueOf(box);

        wheelDown(box);
        EXPECT_EQ(page.valueOf(box), before);
        EXPECT_GT(page.area.verticalScrollBar()->value(), 0);
        EXPECT_FALSE(box->hasFocus());

        page.area.verticalScrollBar()->setValue(0);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 4, box->height() / 2));
        if (auto *c = qobject_cast<QComboBox *>(box))
            c->hidePopup(); // the click opened its list
        ASSERT_TRUE(box->hasFocus() || box->isAncestorOf(QApplication::focusWidget()));
        wheelDown(box);
        EXPECT_NE(page.valueOf(box), before);
        EXPECT_EQ(page.area.verticalScrollBar()->value(), 0);
    }
}

namespace {

// A field whose handlers fail as a window's can: a key, and its button's click.
class Failing : public QLineEdit {
public:
    std::function<void()> fail;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_F9)
            fail();
        QLineEdit::keyPressEvent(event);
    }
};

} // namespace

// An error escaping a handler, whatever its kind and however the handler was
// reached, is shown in a red message; the window stays with what was typed in
// it and goes on taking keys.
TEST(LastGuard, AnErrorEscapingAHandlerIsShownAndTheWindowGoesOn)
{
    struct Case {
        const char *name;
        std::function<void()> fail;
        QString shown;
    };
    const Case cases[] = {
        {"an error of the program", [] { throw Error(QStringLiteral("เก็บข้อมูลไม่ได้")); }, QStringLiteral("เก็บข้อมูลไม่ได้")},
        {"a date that is not one", [] { db::ThaiDateTimeToDate(QStringLiteral("31/02/2569")); },
         QStringLiteral("ไม่มีวันที่ \"31/02/2569\" ในปฏิทิน")},
        {"a standard exception", [] { throw std::out_of_range("index 9"); }, QStringLiteral("index 9")},
        {"out of memory", [] { throw std::bad_alloc(); }, outOfMemoryMessage()},
        {"anything else", [] { throw 27; }, QStringLiteral("เกิดข้อผิดพลาดที่ไม่ทราบสาเหตุ  งานนี้ถูกยกเลิก")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *work = new QLineEdit(&window);
        auto *field = new Failing;
        field->setParent(&window);
        field->move(0, 40);
        auto *button = new QPushButton(QStringLiteral("ค้นหา"), &window);
        button->move(0, 80);
        QObject::connect(button, &QPushButton::clicked, c.fail);
        field->fail = c.fail;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::keyClicks(work, QStringLiteral("typed work"));

        test::ModalRecorder recorder(kResultOk);
        QTest::keyClick(field, Qt::Key_F9);          // a key handler
        QTest::mouseClick(button, Qt::LeftButton);   // a slot of a click
        QTimer::singleShot(0, &window, c.fail);      // a queued call
        QCoreApplication::processEvents();
        EXPECT_EQ(recorder.texts, QStringList({c.shown, c.shown, c.shown}));
        EXPECT_EQ(recorder.titles.value(0), QStringLiteral("ข้อผิดพลาด"));

        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(work->text(), QStringLiteral("typed work"));
        QTest::keyClicks(field, QStringLiteral("12"));
        EXPECT_EQ(field->text(), QStringLiteral("12"));
    }
}

// An error of the message window itself, or of a handler run while it is shown,
// opens no second message over it: the program goes on.
TEST(LastGuard, AnErrorWhileItsMessageIsShownOpensNoOther)
{
    QWidget window;
    auto *field = new Failing;
    field->setParent(&window);
    field->fail = [] { throw Error(QStringLiteral("ครั้งแรก")); };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QStringList shown;
    const ModalRunner previous = setModalRunner([&](QDialog &d) {
        shown << static_cast<TFr1button &>(d).label()->text();
        field->fail = [] { throw Error(QStringLiteral("ครั้งที่สอง")); };
        QTest::keyClick(field, Qt::Key_F9); // while the first message is up
        return kResultOk;
    });
    QTest::keyClick(field, Qt::Key_F9);
    setModalRunner(previous);
    EXPECT_EQ(shown, QStringList{QStringLiteral("ครั้งแรก")});
    EXPECT_TRUE(window.isVisible());
}

namespace {

// Pixels of the highlight colour along the control's edge, as drawn now.
int markedEdgePixels(QWidget *w)
{
    const QImage image = w->grab().toImage();
    const QRgb mark = w->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    int marked = 0;
    for (int x = 0; x < image.width(); ++x)
        for (int y : {0, image.height() - 1})
            marked += image.pixel(x, y) == mark;
    for (int y = 0; y < image.height(); ++y)
        for (int x : {0, image.width() - 1})
            marked += image.pixel(x, y) == mark;
    return marked;
}

} // namespace

TEST(FocusMark, EveryControlReachedByTabOrEnterShowsIt)
{
    QWidget window;
    auto *name = new QLineEdit;
    auto *choice = new QComboBox; // takes no typing
    choice->addItems({QStringLiteral("1 ยังมีประจำเดือน"), QStringLiteral("3 หมดประจำเดือน")});
    auto *tick = new QCheckBox(QStringLiteral("ทุกวันที่"));
    auto *save = new QPushButton(QStringLiteral("F4:บันทึก"));
    auto *layout = new QVBoxLayout(&window);
    for (QWidget *w : std::initializer_list<QWidget *>{name, choice, tick, save})
        layout->addWidget(w);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    name->setFocus();
    const QList<QWidget *> marked{choice, tick, save};
    for (QWidget *w : marked)
        EXPECT_EQ(markedEdgePixels(w), 0) << w->metaObject()->className();
    for (QWidget *w : marked) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), w);
        const QSize size = w->size();
        // The whole edge, less the rounded corners a style may leave.
        EXPECT_GT(markedEdgePixels(w), size.width() + size.height()) << w->metaObject()->className();
    }
    // Given by the program (as Enter moves through an entry page), not by Tab.
    choice->setFocus();
    EXPECT_GT(markedEdgePixels(choice), choice->width());
    EXPECT_EQ(markedEdgePixels(save), 0);
}

TEST(StandardCaptions, QtsOwnDialogsAndButtonsSpeakThai)
{
    QFileDialog files(nullptr, QStringLiteral("บันทึกเป็น Excel"));
    files.setAcceptMode(QFileDialog::AcceptSave);
    files.show();
    QStringList buttons;
    for (QPushButton *b : files.findChildren<QPushButton *>())
        buttons << b->text();
    EXPECT_TRUE(buttons.contains(QStringLiteral("บันทึก"))) << buttons.join(u'|').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("ยกเลิก"))) << buttons.join(u'|').toStdString();
    EXPECT_EQ(files.labelText(QFileDialog::FileName), QStringLiteral("ชื่อแฟ้ม:"));
    EXPECT_EQ(files.labelText(QFileDialog::LookIn), QStringLiteral("ค้นใน:"));
    files.close();

    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text(), QStringLiteral("ใช่"));
    EXPECT_EQ(box.button(QDialogButtonBox::No)->text(), QStringLiteral("ไม่ใช่"));
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("ตกลง"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("ยกเลิก"));

    QInputDialog input;
    EXPECT_EQ(input.okButtonText(), QStringLiteral("ตกลง"));
    EXPECT_EQ(input.cancelButtonText(), QStringLiteral("ยกเลิก"));
    // A program's own text keeps what it was written with.
    EXPECT_EQ(QCoreApplication::translate("tavek::ui::Tfrpap", "Save"), QStringLiteral("Save"));
}
