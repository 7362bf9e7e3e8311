/*
 * Provides the program's message windows: a one-button notice, a two-button question with a chosen
 * safe answer, a read-only text window and a progress gauge that long work polls. Every modal
 * window goes through a replaceable runner, which calls exec by default. The rest turns the
 * exception being handled into message text, and guarded runs an action and shows any
 * std::exception it throws.
 */
#include "ui/shared/messages.h"

#include "core/error.h"

#include <QApplication>
#include <new>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavek::ui {

namespace {

// Enter presses the focused button, else the window's default one.
QPushButton *plainButton(const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    // With auto-default set, Enter presses whichever of these buttons has the focus.
    b->setAutoDefault(true);
    b->setMinimumWidth(110);
    return b;
}

ModalRunner &currentRunner()
{
    // A function-local static: created on first use and shared by every runModal call.
    static ModalRunner runner = [](QDialog &dialog) { return dialog.exec(); };
    return runner;
}

} // namespace

TFr1button::TFr1button(const QString &caption, const QString &text, const QString &colour, QWidget *parent)
    : QDialog(parent), m_label(new QLabel(text, this)), m_ok(plainButton(QStringLiteral("ตกลง (F1)"), this))
{
    setWindowTitle(caption);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setMargin(16);
    m_label->setMinimumSize(380, 90);
    m_label->setAutoFillBackground(true);
    QPalette p = m_label->palette();
    // "Red" gives white text on red. Any other colour string, such as "Blue", gives black text on
    // light blue.
    if (colour == QLatin1String("Red")) {
        p.setColor(QPalette::Window, QColor(Qt::red));
        p.setColor(QPalette::WindowText, QColor(Qt::white));
    } else {
        p.setColor(QPalette::Window, QColor(0xCC, 0xE5, 0xFF));
        p.setColor(QPalette::WindowText, QColor(Qt::black));
    }
    m_label->setPalette(p);
    QFont f = m_label->font();
    f.setPointSizeF(f.pointSizeF() * 1.2);
    m_label->setFont(f);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label, 1);
    layout->addLayout(buttons);
    // OK ends the dialog with kResultOk, whatever the colour.
    connect(m_ok, &QPushButton::clicked, this, [this] { done(kResultOk); });
    m_ok->setDefault(true);
    m_ok->setFocus();
}

void TFr1button::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1)
        m_ok->click();
    else
        QDialog::keyPressEvent(event);
}

TFr2button::TFr2button(const QString &caption, const QString &text, const QString &colour, QWidget *parent)
    : TFr1button(caption, text, colour, parent), m_cancel(plainButton(QStringLiteral("ยกเลิก (F2)"), this))
{
    // The base layout holds the label at item 0 and the button row at item 1. That row is stretch,
    // OK, stretch, so inserting at index 2 puts Cancel just after OK and before the right-hand
    // stretch.
    auto *buttons = static_cast<QHBoxLayout *>(static_cast<QVBoxLayout *>(layout())->itemAt(1)->layout());
    buttons->insertWidget(2, m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(kResultCancel); });
    // Until a caller chooses otherwise, the safe answer is Second.
    setSafeAnswer(SafeAnswer::Second);
}

void TFr2button::setSafeAnswer(SafeAnswer safe)
{
    // The safe button becomes both the default and the focused button, so a plain Enter gives the
    // safe answer.
    m_safe = safe;
    safeButton()->setDefault(true);
    safeButton()->setFocus();
}

// Escape and the window's close button give the safe answer, never "rejected",
// which a caller could read as the other one.
void TFr2button::reject() { safeButton()->click(); }

void TFr2button::setButtonCaptions(const QString &ok, const QString &cancel)
{
    m_ok->setText(ok);
    m_cancel->setText(cancel);
}

void TFr2button::keyPressEvent(QKeyEvent *event)
{
    // Escape is routed to reject here, which clicks the safe button, instead of reaching QDialog's
    // own rejection.
    if (event->key() == Qt::Key_F2)
        m_cancel->click();
    else if (event->key() == Qt::Key_Escape)
        reject();
    else
        TFr1button::keyPressEvent(event);
}

// F1 and F2 end this window with kResultOk and kResultCancel, matching the keys of the message
// dialogs.
TFrmemo::TFrmemo(QWidget *parent) : QDialog(parent), m_memo(new QPlainTextEdit(this))
{
    m_memo->setReadOnly(true);
    m_memo->setMinimumSize(520, 300);
    auto *back = plainButton(QStringLiteral("กลับหน้าจอหลัก"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_memo, 1);
    layout->addWidget(back, 0, Qt::AlignRight);
    connect(back, &QPushButton::clicked, this, [this] { done(kResultOk); });
    back->setDefault(true);
}

void TFrmemo::setLines(const QStringList &lines) { m_memo->setPlainText(lines.join(u'\n')); }

void TFrmemo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1)
        done(kResultOk);
    else if (event->key() == Qt::Key_F2)
        done(kResultCancel);
    else
        QDialog::keyPressEvent(event);
}

Tfrguage::Tfrguage(QWidget *parent)
    : QDialog(parent), m_label(new QLabel(this)), m_gauge(new QProgressBar(this)),
      m_stop(plainButton(QStringLiteral("Stop"), this))
{
    setWindowTitle(QStringLiteral("Processing ..."));
    // Kept on top so the gauge stays visible over the window doing the work.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    m_stop->setAutoDefault(false); // a stray Enter must not stop the work
    m_gauge->setRange(0, 100);
    m_gauge->setValue(0);
    m_gauge->setMinimumWidth(360);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_gauge);
    layout->addWidget(m_stop, 0, Qt::AlignRight);
    // Both Stop and the window's close button lead to closeEvent, which records the stop request.
    connect(m_stop, &QPushButton::clicked, this, &QWidget::close);
}

void Tfrguage::setLabel(const QString &text) { m_label->setText(text); }

void Tfrguage::setStopVisible(bool visible) { m_stop->setVisible(visible); }

int Tfrguage::percent() const { return m_gauge->value(); }

// The caller calls this once per unit of work and must end its work when it returns false.
bool Tfrguage::step(qint64 done, qint64 total)
{
    // Handling pending events here is what lets a Stop click register in the middle of the work.
    QApplication::processEvents();
    if (m_stopRequested)
        return false;
    // For example, done 37 of total 200 gives 3700 / 200 = 18 percent. A total of zero or less
    // shows 0.
    const int pct = total > 0 ? int(done * 100 / total) : 0;
    if (pct != m_gauge->value())
        m_gauge->setValue(pct);
    return true;
}

void Tfrguage::closeEvent(QCloseEvent *event)
{
    m_stopRequested = true;
    QDialog::closeEvent(event);
}

ModalRunner setModalRunner(ModalRunner runner)
{
    // The previous runner is returned so the caller can put it back later.
    ModalRunner previous = std::move(currentRunner());
    currentRunner() = std::move(runner);
    return previous;
}

int runModal(QDialog &dialog) { return currentRunner()(dialog); }

int ShowDlg1Button(const QString &caption, const QString &text, const QString &colour, QWidget *parent)
{
    TFr1button dlg(caption, text, colour, parent);
    return runModal(dlg);
}

int ShowDlg2Button(const QString &caption, const QString &text, const QString &colour, QWidget *parent)
{
    TFr2button dlg(caption, text, colour, parent);
    return runModal(dlg);
}

int ShowDlg2ButtonCaption(const QString &caption, const QString &text, const QString &colour,
                          const QString &okCaption, const QString &cancelCaption, QWidget *parent, SafeAnswer safe)
{
    TFr2button dlg(caption, text, colour, parent);
    dlg.setButtonCaptions(okCaption, cancelCaption);
    dlg.setSafeAnswer(safe);
    return runModal(dlg);
}

// Must be called from inside a catch handler, because the bare throw rethrows the exception
// currently being handled.
QString caughtErrorText()
{
    try {
        throw;
    } catch (const Error &e) {
        return e.message();
    } catch (const std::bad_alloc &) {
        return outOfMemoryMessage();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("เกิดข้อผิดพลาดที่ไม่ทราบสาเหตุ  งานนี้ถูกยกเลิก");
    }
}

void showCaughtError(QWidget *parent)
{
    ShowDlg1Button(QStringLiteral("ข้อผิดพลาด"), caughtErrorText(), QStringLiteral("Red"), parent);
}

bool guarded(QWidget *parent, const std::function<void()> &action)
{
    // Only exceptions derived from std::exception are caught and shown. Anything else propagates
    // to the caller.
    try {
        action();
        return true;
    } catch (const std::exception &) {
        showCaughtError(parent);
    }
    return false;
}

} // namespace tavek::ui
