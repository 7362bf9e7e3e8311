#pragma once
// The counts of the failsafe and recall lists, read in a worker thread on a
// connection of its own: on a province's register they take seconds, and no
// window waits for them.

#include "core/followup/failsafelist.h"
#include "core/followup/recalllist.h"

#include <QObject>

#include <functional>
#include <optional>

namespace tavek {

// -1: not asked for, or not readable (the file busy or gone).
struct ListCounts {
    qint64 failsafe = -1;
    qint64 recall = -1;
};

// Counts the lists asked for on the database file `path` in a pooled thread;
// `done` runs afterwards on the thread of `context`, and not at all once
// `context` is gone.
void countListsInBackground(const QString &path, std::optional<FailsafeConditions> failsafe, std::optional<RecallConditions> recall,
                            QObject *context, std::function<void(ListCounts)> done);

} // namespace tavek
