#pragma once
// The shared message windows: one-button message, two-button question,
// explanation window and progress window, and the guard that turns an error of
// an action into a red message.

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tavek::ui {

// Modal results of the question window.
inline constexpr int kResultOk = 1;
inline constexpr int kResultCancel = 2;

// The answer of a question that gives nothing up: Enter on the window's default
// button, Escape and closing the window all give it, never the other one.
enum class SafeAnswer { Second, First };

class TFr1button : public QDialog {
    Q_OBJECT
public:
    TFr1button(const QString &caption, const QString &text, const QString &colour, QWidget *parent = nullptr);
    QLabel *label() const { return m_label; }
    QPushButton *okButton() const { return m_ok; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

    QLabel *m_label;
    QPushButton *m_ok;
};

class TFr2button final : public TFr1button {
    Q_OBJECT
public:
    TFr2button(const QString &caption, const QString &text, const QString &colour, QWidget *parent = nullptr);
    void setButtonCaptions(const QString &ok, const QString &cancel);
    // The second button unless told otherwise: most questions ask before doing something.
    void setSafeAnswer(SafeAnswer safe);
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *safeButton() const { return m_safe == SafeAnswer::First ? m_ok : m_cancel; }

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPushButton *m_cancel;
    SafeAnswer m_safe = SafeAnswer::Second;
};

// Read-only text with one button back to the main window.
class TFrmemo final : public QDialog {
    Q_OBJECT
public:
    explicit TFrmemo(QWidget *parent = nullptr);
    void setLines(const QStringList &lines);
    QPlainTextEdit *memo() const { return m_memo; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPlainTextEdit *m_memo;
};

// Progress of a long loop; closing it (by "Stop" or otherwise) asks the loop to stop.
class Tfrguage final : public QDialog {
    Q_OBJECT
public:
    explicit Tfrguage(QWidget *parent = nullptr);
    void setLabel(const QString &text);
    void setStopVisible(bool visible);
    bool stopRequested() const { return m_stopRequested; }
    void clearStopRequest() { m_stopRequested = false; }
    // Per record: processes pending events, moves the gauge when the whole
    // percentage changed, and tells whether the loop may go on.
    bool step(qint64 done, qint64 total);
    int percent() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_label;
    QProgressBar *m_gauge;
    QPushButton *m_stop;
    bool m_stopRequested = false;
};

// Every modal window is shown through this runner; tests replace it to answer
// windows without a user. Returns the previous runner.
using ModalRunner = std::function<int(QDialog &)>;
ModalRunner setModalRunner(ModalRunner runner);
int runModal(QDialog &dialog);

int ShowDlg1Button(const QString &caption, const QString &text, const QString &colour,
                   QWidget *parent = nullptr);
int ShowDlg2Button(const QString &caption, const QString &text, const QString &colour,
                   QWidget *parent = nullptr);
int ShowDlg2ButtonCaption(const QString &caption, const QString &text, const QString &colour,
                          const QString &okCaption, const QString &cancelCaption, QWidget *parent = nullptr,
                          SafeAnswer safe = SafeAnswer::Second);

// Runs an action; an error ends it with a red message showing the error's text.
// Returns whether the action completed.
bool guarded(QWidget *parent, const std::function<void()> &action);
// Called in a catch block: the text of the error being handled, and its red message.
QString caughtErrorText();
void showCaughtError(QWidget *parent);

} // namespace tavek::ui
