/*
 * Sorts an incoming record against the local record with the same number into New, Repeat, Edit,
 * Older or Wrong, and turns sets of those classes into flags and command-line words. classify
 * looks at the trimmed names first and the update times, to the second, only after that.
 * ImportChoice keeps one bool per class, and set can never store Repeat in it. fromWords builds an
 * ImportChoice from a comma list, and word and words turn one back into text. VerificationChoice
 * pairs the per-class counts with an ImportChoice: it refuses ticks on empty classes and releases
 * the choice only when it takes at least one record. kindInfo maps each RecordKind to its
 * sections, tables and column names.
 */
#include "core/import/importclass.h"

#include "core/exchange/values.h"

#include <QStringList>

namespace tavek::import {

using exchange::Section;

const KindInfo &kindInfo(RecordKind kind)
{
    // The rows are indexed by the enumerator's value, so they must stay in RecordKind's order. A
    // new kind needs its row at the matching place. Population has neither a detail section nor a
    // detail table.
    static const KindInfo kinds[] = {
        {RecordKind::Pap, Section::PapTran, Section::PapTr, "pap_tran", "pap_tr", "TR_NO", "FIRST_NAME", "LAST_NAME",
         "PAP_IMPORT_DATE", "Pap smear"},
        {RecordKind::Cytology, Section::PapLab, Section::PapLabSub, "pap_lab", "pap_lab_sub", "TR_NO", "PAP_FIRST_NAME",
         "PAP_LAST_NAME", "LAB_IMPORT_DATE", "cytology"},
        {RecordKind::Via, Section::ViaTran, Section::ViaTr, "via_tran", "via_tr", "TR_NO", "FIRST_NAME", "LAST_NAME", nullptr,
         "VIA"},
        {RecordKind::Colposcopy, Section::CplMas, Section::CplTran, "cpl_mas", "cpl_tran", "TR_NO", "FIRST_NAME", "LAST_NAME",
         nullptr, "colposcopy"},
        {RecordKind::Activity, Section::PapActivity, Section::PapTrFu, "pap_activity", "pap_tr", "TR_NO", "FIRST_NAME",
         "LAST_NAME", "FU_IMPORT_DATE", "activity"},
        {RecordKind::Population, Section::PopTran, std::nullopt, "pop_tran", nullptr, "POP_NO", "FIRST_NAME", "LAST_NAME",
         nullptr, "population"},
    };
    return kinds[int(kind)];
}

QString classFlag(ImportClass c)
{
    // The order must match ImportClass, from New = 0 to Wrong = 4, because the cast below indexes
    // this array.
    static const char *const flags[] = {"New", "Repeat", "Edit", "Older", "Wrong"};
    return QString::fromLatin1(flags[int(c)]);
}

// The command-line word is the lowercased flag, for example Older gives "older".
QString classWord(ImportClass c) { return classFlag(c).toLower(); }

ImportClass classify(const LocalRecord &local, const QString &first, const QString &last, const QDateTime &lastUpdate)
{
    if (!local.exists)
        return ImportClass::New;
    // Names are compared before times, so another person under the same number is Wrong even when
    // the times agree. Only blanks at the ends are ignored; a difference in letter case still
    // counts.
    if (local.first.trimmed() != first.trimmed() || local.last.trimmed() != last.trimmed())
        return ImportClass::Wrong;
    // An invalid time becomes an empty optional, so two unknown times compare equal. Cutting to
    // whole seconds means millisecond differences never make an Edit.
    const auto seconds = [](const QDateTime &t) { return t.isValid() ? t.toSecsSinceEpoch() : std::optional<qint64>(); };
    const std::optional<qint64> mine = seconds(local.lastUpdate), theirs = seconds(lastUpdate);
    if (mine == theirs)
        return ImportClass::Repeat;
    // Example: a local record at 10:00:05 against an incoming one at 10:00:00 gives Older, and
    // against 10:00:07 gives Edit. A local record without a time against an incoming one with a
    // time falls through to Edit.
    if (!theirs || (mine && *theirs < *mine))
        return ImportClass::Older;
    return ImportClass::Edit;
}

bool isRecordNumber(QStringView number, int width)
{
    // The width is counted in UTF-16 units.
    if (number.isEmpty() || number.size() > width)
        return false;
    for (qsizetype i = 0; i < number.size(); ++i) {
        const char16_t u = number[i].unicode();
        const bool alnum = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
        // Any character outside ASCII letters and digits is rejected, and '-', '_' and '.' are
        // refused only in first place. For example "-12" fails and "A1-00000001.x" passes.
        if (!alnum && (i == 0 || (u != '-' && u != '_' && u != '.')))
            return false;
    }
    return true;
}

QDateTime timeOf(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    // Typed values are used as they are; a date becomes the start of its day in local time.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    // Each format is tried first as a date-time and then as a date, and the first valid result
    // wins.
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime t = QDateTime::fromString(text, QLatin1StringView(format));
        if (t.isValid())
            return t;
        const QDate d = QDate::fromString(text, QLatin1StringView(format));
        if (d.isValid())
            return d.startOfDay();
    }
    // Text in none of the database formats goes to the exchange parser. Its error is turned into
    // an invalid time instead of being passed on.
    static const exchange::Field exchangeTime{"t", exchange::FieldType::DateTime, 0, false};
    try {
        return exchange::parseValue(exchangeTime, text).toDateTime();
    } catch (const Error &) {
        return {};
    }
}

ImportChoice ImportChoice::standard()
{
    ImportChoice c;
    c.set(ImportClass::New, true);
    c.set(ImportClass::Edit, true);
    return c;
}

std::optional<ImportChoice> ImportChoice::fromWords(const QString &list, QString *error)
{
    ImportChoice c;
    // Empty pieces are skipped, so ",new,," reads as "new". A blank piece such as " " survives the
    // split, trims to nothing and is then reported unknown.
    const QStringList words = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &raw : words) {
        const QString w = raw.trimmed().toLower();
        bool known = false;
        // Repeat is left out of the loop, so "repeat" ends up as an unknown word.
        for (ImportClass k : kClasses)
            if (k != ImportClass::Repeat && w == classWord(k)) {
                c.set(k, true);
                known = true;
            }
        // "all" takes New and Edit only; Wrong and Older must be named.
        if (w == QLatin1String("all")) {
            c.set(ImportClass::New, true);
            c.set(ImportClass::Edit, true);
            known = true;
        }
        if (!known) {
            if (error)
                *error = QStringLiteral("unknown class \"%1\" (take: new, edit, wrong, older, all = new and edit)").arg(raw.trimmed());
            return std::nullopt;
        }
    }
    // This is reached for "" or ",," because the split leaves no word.
    if (words.isEmpty()) {
        if (error)
            *error = QStringLiteral("--take needs a list of classes: new, edit, wrong, older");
        return std::nullopt;
    }
    return c;
}

qint64 ImportChoice::wanted(const ClassCounts &counts) const
{
    qint64 n = 0;
    for (ImportClass c : kClasses)
        if (takes(c))
            n += countOf(counts, c);
    return n;
}

QString ImportChoice::word() const
{
    QStringList parts;
    // The order is fixed and independent of the enum, for example New plus Older gives
    // "New&Older".
    for (ImportClass c : {ImportClass::New, ImportClass::Edit, ImportClass::Wrong, ImportClass::Older})
        if (takes(c))
            parts << classFlag(c);
    return parts.isEmpty() ? QStringLiteral("Cancel") : parts.join(QLatin1Char('&'));
}

QString ImportChoice::words() const
{
    QStringList parts;
    for (ImportClass c : {ImportClass::New, ImportClass::Edit, ImportClass::Wrong, ImportClass::Older})
        if (takes(c))
            parts << classWord(c);
    return parts.join(QLatin1Char(','));
}

const QString VerificationChoice::kChooseMessage = QStringLiteral("โปรดระบุประเภทข้อมูลที่ต้องการ Import");

VerificationChoice::VerificationChoice(const ClassCounts &counts) : m_counts(counts)
{
    // Only New and Edit start ticked, and only when they hold records.
    for (ImportClass c : {ImportClass::New, ImportClass::Edit})
        m_choice.set(c, countOf(counts, c) > 0);
}

bool VerificationChoice::tickable(ImportClass c) const { return c != ImportClass::Repeat && countOf(m_counts, c) > 0; }

void VerificationChoice::tick(ImportClass c, bool on)
{
    if (tickable(c))
        m_choice.set(c, on);
}

qint64 VerificationChoice::total() const
{
    qint64 n = 0;
    // The total includes Repeat records, which are never taken.
    for (qint64 v : m_counts)
        n += v;
    return n;
}

std::optional<ImportChoice> VerificationChoice::importTicked() const
{
    // Ticks can only sit on classes with records, so zero here means nothing is ticked.
    if (wanted() == 0)
        return std::nullopt;
    return m_choice;
}

} // namespace tavek::import
