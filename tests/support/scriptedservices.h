#pragma once
// The services of an entry record answered by the test: the clock, what was shown
// and asked, the answer to every question, the duplicate window's answer and what
// the record asked to print, refer or show.

#include "core/entry/entryrecord.h"

#include <QDateTime>
#include <QStringList>

#include <functional>

namespace tavek::test {

struct ScriptedServices : EntryServices {
    QDateTime clock{QDate(2010, 3, 5), QTime(10, 0)};
    QStringList shown;   // the texts of the messages
    QStringList asked;   // the texts of the questions; "duplicates" for the duplicate window
    bool answer = true;  // to every question
    int duplicateAnswer = 2; // 1 shows duplicateChoice, 2 goes on with a new record
    QString duplicateChoice;
    std::function<void()> whileDuplicatesShown;
    QStringList printed, referred, histories;

    QDateTime now() const override { return clock; }
    void message(const QString &, const QString &text, Colour) override { shown << text; }
    bool ask(const QString &, const QString &text, const QString &, const QString &) override
    {
        asked << text;
        return answer;
    }
    int duplicates(const QString &, QString *chosen) override
    {
        asked << QStringLiteral("duplicates");
        if (whileDuplicatesShown)
            whileDuplicatesShown();
        *chosen = duplicateChoice;
        return duplicateAnswer;
    }
    void printRequestForm(const QString &trNo) override { printed << trNo; }
    void referral(const QString &idNo) override { referred << idNo; }
    void showHistory(const QString &idNo) override { histories << idNo; }
};

} // namespace tavek::test
