#include "core/followup/listcounts.h"

#include "core/db/database.h"

#include <QThreadPool>

namespace tavek {

namespace {

// Carries the counts from the worker to the caller's thread; a queued signal
// to a context object is dropped when the context is destroyed first.
class CountRelay final : public QObject {
    Q_OBJECT
signals:
    void counted(qint64 failsafe, qint64 recall);
};

} // namespace

void countListsInBackground(const QString &path, std::optional<FailsafeConditions> failsafe, std::optional<RecallConditions> recall,
                            QObject *context, std::function<void(ListCounts)> done)
{
    auto *relay = new CountRelay;
    QObject::connect(relay, &CountRelay::counted, context,
                     [done = std::move(done)](qint64 f, qint64 r) { done(ListCounts{f, r}); }, Qt::QueuedConnection);
    QThreadPool::globalInstance()->start([relay, path, failsafe, recall] {
        ListCounts counts;
        try {
            db::Database db(path, db::Database::Mode::OpenExisting);
            if (failsafe)
                counts.failsafe = failsafeCount(db, *failsafe);
            if (recall)
                counts.recall = recallCount(db, *recall);
        } catch (...) {
            // A count that cannot be read is shown as none; the lists still open.
        }
        emit relay->counted(counts.failsafe, counts.recall);
        relay->deleteLater();
    });
}

} // namespace tavek

#include "listcounts.moc"
