/*
 * Turns a typed prefix into index ranges for SQLite: each case spelling of its first Latin letters
 * becomes a half-open range, and a LIKE is added when letters remain beyond those spelled.
 */
#include "core/db/prefixrange.h"

#include "core/db/database.h"

namespace tavek::db {

namespace {

bool isLatinLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

} // namespace

// The surrogate pair 0xDBFF 0xDFFF is U+10FFFF, the highest Unicode code point.
QString prefixEnd(const QString &prefix) { return prefix + QString(QChar(0xDBFF)) + QChar(0xDFFF); }

QStringList prefixSpellings(const QString &prefix, bool *exact, int letters)
{
    // The prefix up to its letters'th Latin letter; the rest is left to LIKE.
    qsizetype cut = prefix.size();
    std::vector<qsizetype> at;
    for (qsizetype i = 0; i < prefix.size(); ++i)
        if (isLatinLetter(prefix[i].unicode())) {
            // Example with letters 3: "abcd" stops at 'd', so the head is "abc", exact is false
            // and LIKE checks the rest; "12" has no letters and gives one spelling.
            if (int(at.size()) == letters) {
                cut = i;
                break;
            }
            at.push_back(i);
        }
    if (exact)
        *exact = cut == prefix.size();
    const QString head = prefix.left(cut);
    QStringList spellings;
    for (unsigned mask = 0; mask < (1u << at.size()); ++mask) {
        QString s = head;
        for (size_t k = 0; k < at.size(); ++k) {
            const QChar c = s[at[k]];
            // Bit k of the mask picks lower case for the k-th letter, so the 2^n masks give every
            // case combination.
            s[at[k]] = mask & (1u << k) ? c.toLower() : c.toUpper();
        }
        spellings << s;
    }
    return spellings;
}

void prefixCondition(QString &where, QVariantList &values, QLatin1StringView column, const QString &prefix)
{
    if (prefix.isEmpty())
        return;
    bool exact = true;
    const QStringList spellings = prefixSpellings(prefix, &exact);
    QStringList ranges;
    for (const QString &s : spellings) {
        ranges << QStringLiteral("%1 >= ? AND %1 < ?").arg(column);
        // Two values per spelling, in the order of its placeholders; the LIKE value comes after
        // all of them.
        values << s << prefixEnd(s);
    }
    where += spellings.size() == 1 ? QStringLiteral(" AND ") + ranges.front()
                                   : QStringLiteral(" AND (") + ranges.join(QStringLiteral(" OR ")) + u')';
    if (!exact) {
        where += QStringLiteral(" AND %1 LIKE ? ESCAPE '\\'").arg(column);
        values << likeEscaped(prefix) + u'%';
    }
}

QString orderBesidePrefixes(const QString &order, std::initializer_list<QString> prefixes)
{
    for (const QString &prefix : prefixes)
        if (prefixSpellings(prefix, nullptr).size() > 1)
            return u'+' + order;
    return order;
}

} // namespace tavek::db
