#pragma once
// What the entry-window benchmarks share: silent services, the median, a count
// of durable commits on a connection, and identity numbers of a large register.

#include "core/entry/entryrecord.h"

#include <QSqlDatabase>
#include <QSqlDriver>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace bench {

struct Quiet : tavek::EntryServices {
    void message(const QString &, const QString &, tavek::Colour) override {}
    bool ask(const QString &, const QString &, const QString &, const QString &) override { return false; }
    int duplicates(const QString &, QString *) override { return 2; }
};

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double worst(const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); }

// Counts the commits of write transactions on a connection (each a disk sync).
inline int g_commits = 0;
inline void countCommits(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    sqlite3_commit_hook(*static_cast<sqlite3 *const *>(v.constData()), [](void *) { return ++g_commits, 0; }, nullptr);
}

inline QString idNo(qint64 n) { return QStringLiteral("%1").arg(3100000000000ll + n * 7919 % 99999999999ll, 13, 10, QChar(u'0')); }

} // namespace bench
