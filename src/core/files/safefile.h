#pragma once
// Files the program reads and writes whole.
//
// Reading: only a regular file (never a device, a FIFO or a folder), and never
// more than a stated size, each refused with a message naming the file.
// Writing: the target must be a regular file or a new name; the content goes to
// a temporary file in the same folder, which replaces the target in one rename
// only when it is complete. A device, FIFO or folder is never opened or replaced.

#include "core/error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QIODevice;
class QSaveFile;

namespace tavek::files {

class FileError : public Error {
public:
    using Error::Error;
};

// The path as the user gave it, for messages.
QString shown(const QString &path);

// Refuses a path that is missing, not a regular file, or larger than maxSize bytes.
void requireRegularFile(const QString &path, qint64 maxSize);
// The bytes of a regular file of at most maxSize bytes. Throws FileError.
QByteArray readRegularFile(const QString &path, qint64 maxSize);

// The file a write to path lands on: the links of its name followed (as a
// writer that replaces a linked file does), the folder's links resolved.
QString resolvedTarget(const QString &path);

// The files of an open register (its databases with their journals, its
// settings, its lock): no writer here replaces one, writes through a link to
// one, or writes onto another name of the same file. Kept for the life of
// the process; whoever opens a data folder adds its files.
void protectRegisterFiles(const QStringList &paths);
// The protected file that a write to path would replace, or an empty string.
QString protectedFileAt(const QString &path);

// Refuses a target that exists and is not a regular file, a folder that is
// missing or read-only, and a target that is (or leads to) a protected file.
void requireWritableTarget(const QString &path);

// A file being written: opened under a temporary name beside the target,
// renamed over it by commit(); dropped without a trace when not committed.
class SafeFile {
public:
    explicit SafeFile(const QString &path);
    ~SafeFile();
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    const QString &path() const { return m_path; }
    QIODevice &device();
    void write(QByteArrayView bytes);
    // Puts the file in place; throws FileError naming the cause (a full disk, ...).
    void commit();

private:
    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
};

// Writes bytes to path through a SafeFile.
void writeFile(const QString &path, QByteArrayView bytes);

// What writeThroughTemporary may do to the target's name.
enum class Target {
    Replace,         // a regular file there is replaced
    NewName,         // an existing name (a link too, even a broken one) is refused
    NewRegisterFile, // NewName, for the creation of a protected file itself
};

// For writers that need a file name of their own (libraries that open files
// themselves, database copies): write(temporary) fills a temporary name in
// the target's folder, which then takes the target's name.
void writeThroughTemporary(const QString &path, const std::function<void(const QString &temporary)> &write,
                           Target target = Target::Replace);

// A name in the folder of path that is not in use: path itself, else the
// stem with "-2", "-3", ... before the suffix.
QString unusedName(const QString &path);

// The message of a failed write: the disk is full, the folder is read-only,
// or the system's own reason.
QString writeFailure(const QString &path, const QString &systemReason);

} // namespace tavek::files
