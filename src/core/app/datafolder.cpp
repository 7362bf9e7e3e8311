/*
 * Builds every path of the data folder from one absolute, cleaned root, and picks the folder used
 * when none is given.
 */
#include "core/app/datafolder.h"

#include <QDir>
#include <QStandardPaths>

namespace tavek {

// The path is made absolute against the current directory and cleaned, so a relative value and one
// with a trailing separator give the same m_path.
DataFolder::DataFolder(const QString &path) : m_path(QDir::cleanPath(QDir(path).absolutePath())) {}

QString DataFolder::resolve(const QString &commandLineValue)
{
    // An empty value falls through to the environment variable, and an empty variable falls
    // through to the platform's generic data location.
    if (!commandLineValue.isEmpty())
        return commandLineValue;
    const QString fromEnvironment = qEnvironmentVariable("TAVEK_DATA");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Tavek2010"));
}

QString DataFolder::papDb() const { return file(QStringLiteral("pap.db")); }
QString DataFolder::popDb() const { return file(QStringLiteral("pop.db")); }
QString DataFolder::imageFolder() const { return file(QStringLiteral("Image")); }
QString DataFolder::file(const QString &name) const { return QDir(m_path).filePath(name); }

QStringList DataFolder::registerFiles() const
{
    QStringList files;
    // Each database yields four entries, the file plus its three suffixed companions. Two
    // databases and three folder files make eleven names.
    for (const QString &database : {papDb(), popDb()})
        for (const char *suffix : {"", "-journal", "-wal", "-shm"})
            files << database + QLatin1StringView(suffix);
    for (const char *name : {"tavek.conf", "tavek.conf.lock", "tavek.lock"})
        files << file(QLatin1StringView(name));
    return files;
}

std::optional<QString> EnsureFolder(const QString &path)
{
    // An existing folder, or one that mkpath creates together with any missing parents, gives no
    // message.
    if (QDir(path).exists() || QDir().mkpath(path))
        return std::nullopt;
    return QStringLiteral("สร้าง Folder ไม่ได้ ") + path;
}

} // namespace tavek
