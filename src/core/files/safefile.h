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

// Refuses a target that exists and is not a regular file, and a folder that is
// missing or read-only.
void requireWritableTarget(const QString &path);

// A file being written: opened under a temporary name beside the target,
// renamed over it by commit(); dropped without a trace when not committed.
class SafeFile {
public:
    explicit SafeFile(const QString &path);
    ~SafeFile();
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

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

// For writers that need a file name of their own (libraries that open files
// themselves, database copies): write(temporary) fills a temporary name in
// the target's folder, which then replaces the target. With newNameOnly an
// existing target is refused instead of replaced.
void writeThroughTemporary(const QString &path, const std::function<void(const QString &temporary)> &write,
                           bool newNameOnly = false);

// A name in the folder of path that is not in use: path itself, else the
// stem with "-2", "-3", ... before the suffix.
QString unusedName(const QString &path);

// The message of a failed write: the disk is full, the folder is read-only,
// or the system's own reason.
QString writeFailure(const QString &path, const QString &systemReason);

} // namespace tavek::files
