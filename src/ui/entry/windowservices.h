#pragma once
// The services of an entry window's rules, answered by the shared message and
// question windows.

#include "core/entry/entryrecord.h"

#include <functional>

class QWidget;

namespace tavek::ui {

// The colour name the message windows take.
QString colourName(Colour colour);

class WindowServices final : public EntryServices {
public:
    using DuplicateWindow = std::function<int(const QString &idNo, QString *chosenTrNo)>;
    using PrintForm = std::function<void(const QString &trNo)>;
    WindowServices(QWidget *window, DuplicateWindow duplicates, PrintForm print = {})
        : m_window(window), m_duplicates(std::move(duplicates)), m_print(std::move(print))
    {
    }

    void message(const QString &title, const QString &text, Colour colour) override;
    bool ask(const QString &title, const QString &text, const QString &first, const QString &second) override;
    bool askSafeFirst(const QString &title, const QString &text, const QString &first, const QString &second) override;
    std::optional<QString> typeText(const QString &title, const QString &label) override;
    int duplicates(const QString &idNo, QString *chosenTrNo) override { return m_duplicates(idNo, chosenTrNo); }
    void printRequestForm(const QString &trNo) override
    {
        if (m_print)
            m_print(trNo);
    }
    // The follow-up and referral entry the window offers, when it does.
    void setReferral(std::function<void(const QString &idNo)> referral) { m_referral = std::move(referral); }
    void referral(const QString &idNo) override
    {
        if (m_referral)
            m_referral(idNo);
    }
    // Her screening history, when the window offers it.
    void setHistory(std::function<void(const QString &idNo)> history) { m_history = std::move(history); }
    void showHistory(const QString &idNo) override
    {
        if (m_history)
            m_history(idNo);
    }

private:
    QWidget *m_window;
    DuplicateWindow m_duplicates;
    PrintForm m_print;
    std::function<void(const QString &)> m_referral;
    std::function<void(const QString &)> m_history;
};

} // namespace tavek::ui
