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
    int duplicates(const QString &idNo, QString *chosenTrNo) override { return m_duplicates(idNo, chosenTrNo); }
    void printRequestForm(const QString &trNo) override
    {
        if (m_print)
            m_print(trNo);
    }

private:
    QWidget *m_window;
    DuplicateWindow m_duplicates;
    PrintForm m_print;
};

} // namespace tavek::ui
