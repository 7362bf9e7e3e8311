#pragma once
// What an incoming record is against the local one of the same number, which
// classes the user takes, and what a record number must look like.

#include "core/exchange/sections.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

namespace tavek::import {

// The record kinds an exchange file brings, each with its own table.
enum class RecordKind { Pap, Cytology, Via, Colposcopy, Activity, Population };

struct KindInfo {
    RecordKind kind;
    exchange::Section main;
    std::optional<exchange::Section> detail; // rows replaced with their record
    const char *table;
    const char *detailTable; // nullptr without details
    const char *key;         // the record number: TR_NO, POP_NO
    const char *first;       // the person's names in the section and the table
    const char *last;
    const char *importTime;  // set to the moment of import; nullptr for none
    const char *caption;     // for texts: "Pap smear", "cytology", ...
};
const KindInfo &kindInfo(RecordKind kind);

// New: no local record. Repeat: the same person and update time. Edit: the same
// person, updated later at its origin. Older: the same person, but the local
// record was updated after the incoming one (taking it would revert newer data).
// Wrong: another person under the same number.
enum class ImportClass { New, Repeat, Edit, Older, Wrong };
inline constexpr int kClassCount = 5;
inline constexpr std::array<ImportClass, kClassCount> kClasses{ImportClass::New, ImportClass::Repeat, ImportClass::Edit,
                                                               ImportClass::Older, ImportClass::Wrong};
// The text of the derived column import_flag, and the word of the command line
// ("new", "repeat", "edit", "older", "wrong").
QString classFlag(ImportClass c);
QString classWord(ImportClass c);

struct LocalRecord {
    bool exists = false;
    QString first, last;
    QDateTime lastUpdate; // invalid when unknown
};

// Names compare as exact texts (blanks at the ends aside, the local ones cut to
// the width they travel with); update times to the second. An incoming record
// without a time is never newer than a local one with a time.
ImportClass classify(const LocalRecord &local, const QString &first, const QString &last, const QDateTime &lastUpdate);

// A record number as the generators make them (unit code, "-", counter, "-",
// stamp) or as other installations send them: 1 to `width` characters, letters
// A-Z/a-z, digits, '-', '_' and '.', starting with a letter or a digit.
bool isRecordNumber(QStringView number, int width);

// A date-time of the database ("yyyy-MM-dd HH:mm:ss") or of an exchange file
// ("DD/MM/YYYY[ HH:MM[:SS]]"); invalid when the text is neither.
QDateTime timeOf(const QVariant &value);

using ClassCounts = std::array<qint64, kClassCount>;
inline qint64 countOf(const ClassCounts &counts, ImportClass c) { return counts[std::size_t(c)]; }

// The classes the user takes. Repeat is never taken; Wrong and Older only when
// chosen explicitly ("Import ทั้งหมด" takes New and Edit).
class ImportChoice {
public:
    ImportChoice() = default;
    // New and Edit: the ticks a verification window starts with, and "All".
    static ImportChoice standard();
    // A list of command-line words ("new,edit,wrong,older"); nothing and an
    // error text when a word is unknown or the list is empty.
    static std::optional<ImportChoice> fromWords(const QString &list, QString *error);

    bool takes(ImportClass c) const { return c != ImportClass::Repeat && m_taken[std::size_t(c)]; }
    void set(ImportClass c, bool taken) { m_taken[std::size_t(c)] = c != ImportClass::Repeat && taken; }
    ImportChoice without(ImportClass c) const
    {
        ImportChoice copy = *this;
        copy.set(c, false);
        return copy;
    }
    // The records of these counts that would be taken.
    qint64 wanted(const ClassCounts &counts) const;
    // "New", "Edit", "Wrong", "New&Edit", "Edit&Wrong", "New&Wrong", "New&Edit&Wrong", with "&Older"
    // when older records are taken; "Cancel" when nothing is.
    QString word() const;
    // The command-line words, "new,edit".
    QString words() const;

private:
    std::array<bool, kClassCount> m_taken{};
};

// The rules of the verification window: a class with no record cannot be
// ticked, New and Edit start ticked when they hold records, Repeat has no tick.
class VerificationChoice {
public:
    explicit VerificationChoice(const ClassCounts &counts);

    const ClassCounts &counts() const { return m_counts; }
    bool tickable(ImportClass c) const;
    bool ticked(ImportClass c) const { return m_choice.takes(c); }
    void tick(ImportClass c, bool on);
    qint64 wanted() const { return m_choice.wanted(m_counts); }
    qint64 total() const;
    const ImportChoice &choice() const { return m_choice; }
    // "Import ข้อมูล": the choice, or nothing when the ticked classes hold no record
    // (the window then says kChooseMessage and stays).
    std::optional<ImportChoice> importTicked() const;
    static const QString kChooseMessage;

private:
    ClassCounts m_counts;
    ImportChoice m_choice;
};

} // namespace tavek::import
