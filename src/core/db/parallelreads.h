#pragma once
// Independent reads of one database run at the same time, each on a
// connection of its own to the same file: a province's report made of several
// long statements takes the time of the longest share instead of their sum.

#include <functional>
#include <vector>

namespace tavek::db {

class Database;

// How many connections readInParallel would read `db` on: 1 (the connection
// itself) while it holds a transaction, whose writes and view of the file
// another connection would not share, or when it is not a file; else one per
// processor, at most four.
int parallelReadConnections(const Database &db);

// Runs every read, each exactly once, on `db` in the calling thread and on
// further read-only connections to its file opened in threads of their own
// (parallelReadConnections in all), each connection taking the next read not
// yet begun, in the order given: the longest first. A read gets the connection
// it runs on, and writes its result where its caller reads it afterwards; the
// statements it runs must be made beforehand, since a read may run in another
// thread. A connection that cannot be opened leaves its share to the others.
// The first read that failed (in the order given) is rethrown once all have
// ended.
void readInParallel(Database &db, const std::vector<std::function<void(Database &)>> &reads);

} // namespace tavek::db
