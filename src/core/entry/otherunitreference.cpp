/*
 * Asks whether the other unit's reference is known: if not, one is made from the next export
 * number; if so, the typed text is taken trimmed, or nothing when blank or given up.
 */
#include "core/entry/otherunitreference.h"

#include "core/entry/entryrecord.h"

namespace tavek {

std::optional<QString> otherUnitReference(EntryServices &services, db::RecordNumbers numbers, const ReferenceQuestion &question)
{
    // Enter and Escape give the second answer, so they lead to a made reference.
    if (!services.ask(question.title, question.question, QStringLiteral("ทราบ"), QStringLiteral("ไม่ทราบ")))
        return madeReference(numbers);
    const std::optional<QString> typed = services.typeText(question.typeTitle, question.typeLabel);
    if (!typed || typed->trimmed().isEmpty())
        return std::nullopt;
    return typed->trimmed();
}

QString madeReference(db::RecordNumbers &numbers) { return QStringLiteral("M") + numbers.gen_exportno(); }

} // namespace tavek
