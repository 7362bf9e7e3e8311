/*
 * Runs a list of reads over several connections to one database file, the caller's own connection
 * among them, and rethrows the first failure in list order only after every helper thread has been
 * joined.
 */
#include "core/db/parallelreads.h"

#include "core/db/database.h"

#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace tavek::db {

int parallelReadConnections(const Database &db)
{
    if (db.transactionDepth() > 0 || !QFileInfo(db.path()).isFile())
        return 1;
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

void readInParallel(Database &db, const std::vector<std::function<void(Database &)>> &reads)
{
    std::vector<std::exception_ptr> failures(reads.size());
    std::atomic<size_t> next{0};
    auto work = [&](Database &connection) {
        // Each pass claims the next unclaimed index from the shared atomic, so every read runs
        // once on whichever connection reaches it first; a failure is stored at its own index, so
        // no two threads write the same slot.
        for (size_t i = next++; i < reads.size(); i = next++) {
            try {
                reads[i](connection);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        }
    };
    // Example: four connections and two reads give one helper thread; no reads give -1, which the
    // reserve below clamps to zero.
    const int helpers = std::min(parallelReadConnections(db), int(reads.size())) - 1;
    std::vector<std::thread> threads;
    threads.reserve(size_t(std::max(helpers, 0)));
    const QString path = db.path();
    for (int h = 0; h < helpers; ++h)
        threads.emplace_back([&work, path] {
            try {
                Database connection(path, Database::Mode::ReadOnly);
                work(connection);
            } catch (...) {
                // Not opened: the other connections take its share.
            }
        });
    work(db);
    for (std::thread &t : threads)
        t.join();
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace tavek::db
