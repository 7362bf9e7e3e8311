/*
 * Reads and writes whole files, checking them before and after each write. A read goes through
 * requireRegularFile and then a read bounded by the size limit. A write uses either SafeFile, a
 * QSaveFile that lands only on commit, or writeThroughTemporary, which lets a caller fill a
 * temporary file beside the target and then links or renames it into place. Both check the target
 * against the process-wide list of protected register files, guarded by a mutex and filled by
 * protectRegisterFiles. The check is made once before writing and again just before the file takes
 * the target's name.
 */
#include "core/files/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace tavek::files {

namespace {

QString folderOf(const QString &path) { return QFileInfo(path).absolutePath(); }

// A volume Qt cannot identify counts as not full; only a valid one with no bytes available does.
bool diskFull(const QString &path)
{
    const QStorageInfo storage(folderOf(path));
    return storage.isValid() && storage.bytesAvailable() <= 0;
}

// Goes through QFile::encodeName so that std::filesystem sees the same bytes for a name as Qt's
// own file calls do.
std::filesystem::path fsPath(const QString &path) { return std::filesystem::path(QFile::encodeName(path).toStdString()); }

// The folder of a target exists and takes new files.
void requireWritableFolder(const QString &path)
{
    const QFileInfo folder(folderOf(path));
    if (!folder.isDir())
        throw FileError(QStringLiteral("เขียนแฟ้ม %1 ไม่ได้: ไม่พบ Folder %2").arg(shown(path), shown(folder.filePath())));
    if (!folder.isWritable())
        throw FileError(QStringLiteral("เขียนแฟ้ม %1 ไม่ได้: Folder %2 เป็นแบบอ่านอย่างเดียว")
                            .arg(shown(path), shown(folder.filePath())));
}

// The list is a function-local static, created on first use; every read or change of it holds
// protectedMutex.
std::mutex protectedMutex;
QStringList &protectedFiles()
{
    static QStringList files;
    return files;
}

} // namespace

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

void requireRegularFile(const QString &path, qint64 maxSize)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw FileError(QStringLiteral("ไม่พบแฟ้ม %1").arg(shown(path)));
    if (!info.isFile())
        throw FileError(QStringLiteral("%1 ไม่ใช่แฟ้มข้อมูล (เป็น Folder อุปกรณ์ หรือท่อ) จึงอ่านไม่ได้").arg(shown(path)));
    if (info.size() > maxSize)
        throw FileError(QStringLiteral("แฟ้ม %1 ใหญ่เกินไป: %2 ไบต์ รับได้ไม่เกิน %3 ไบต์")
                            .arg(shown(path))
                            .arg(info.size())
                            .arg(maxSize));
}

QByteArray readRegularFile(const QString &path, qint64 maxSize)
{
    requireRegularFile(path, maxSize);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("อ่านแฟ้ม %1 ไม่ได้: %2").arg(shown(path), file.errorString()));
    // Read the size found (a buffer of the limit would be allocated whole), and
    // no more than the limit even when the file grew after the check.
    QByteArray bytes = file.read(std::min(file.size(), maxSize));
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("อ่านแฟ้ม %1 ไม่ได้: %2").arg(shown(path), file.errorString()));
    // When the read stopped at the limit, reading one more byte tells a file that grew past the
    // limit from one exactly at it. For example, with maxSize 100 and a 100-byte file, read(1) is
    // empty and the bytes are accepted.
    if (bytes.size() >= maxSize && !file.read(1).isEmpty())
        throw FileError(QStringLiteral("แฟ้ม %1 ใหญ่เกินไป: รับได้ไม่เกิน %2 ไบต์").arg(shown(path)).arg(maxSize));
    return bytes;
}

QString resolvedTarget(const QString &path)
{
    QFileInfo info(QDir::cleanPath(QDir(path).absolutePath()));
    // A name may be a chain of links; a loop ends where it is.
    for (int depth = 0; depth < 64 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    // canonicalFilePath resolves links in the folder but is empty when the folder does not exist;
    // the unresolved absolute path is kept then.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

void protectRegisterFiles(const QStringList &paths)
{
    const std::lock_guard lock(protectedMutex);
    // Folders gone since (a test's temporary folders) protect nothing any more.
    protectedFiles().removeIf([](const QString &file) { return !QFileInfo(folderOf(file)).isDir(); });
    for (const QString &path : paths) {
        // Paths are stored cleaned and absolute, each once. Links are resolved only when a path is
        // looked up, so a link created later still leads to its protected file.
        const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
        if (!protectedFiles().contains(absolute))
            protectedFiles() << absolute;
    }
}

QString protectedFileAt(const QString &path)
{
    // The list is copied under the lock, and the slower file-system checks below then run without
    // holding it.
    QStringList files;
    {
        const std::lock_guard lock(protectedMutex);
        files = protectedFiles();
    }
    if (files.isEmpty())
        return {};
    const QString target = resolvedTarget(path);
    const bool exists = QFileInfo::exists(target);
    for (const QString &file : files) {
        if (resolvedTarget(file) == target)
            return file;
        // Another name of the same file: a hard link, a mount seen twice.
        std::error_code error;
        // The same-file test needs both names to exist; a filesystem error counts as no match.
        if (exists && QFileInfo::exists(file) && std::filesystem::equivalent(fsPath(target), fsPath(file), error) && !error)
            return file;
    }
    return {};
}

void requireWritableTarget(const QString &path)
{
    // The protected check comes first, so the message names the register file rather than a folder
    // problem.
    if (const QString register_ = protectedFileAt(path); !register_.isEmpty())
        throw FileError(QStringLiteral("เขียนแฟ้ม %1 ไม่ได้: เป็นแฟ้ม %2 ของโปรแกรม (หรือลิงก์ไปยังแฟ้มนั้น) ให้เลือกชื่ออื่น")
                            .arg(shown(path), shown(register_)));
    const QFileInfo info(path);
    // A missing target passes here; only an existing entry that is not a regular file is refused.
    if (info.exists() && !info.isFile())
        throw FileError(QStringLiteral("เขียนแฟ้ม %1 ไม่ได้: ไม่ใช่แฟ้มข้อมูล (เป็น Folder อุปกรณ์ หรือท่อ)").arg(shown(path)));
    requireWritableFolder(path);
}

QString writeFailure(const QString &path, const QString &systemReason)
{
    if (diskFull(path))
        return QStringLiteral("เขียนแฟ้ม %1 ไม่ได้: ดิสก์เต็ม").arg(shown(path));
    if (!QFileInfo(folderOf(path)).isWritable())
        return QStringLiteral("เขียนแฟ้ม %1 ไม่ได้: Folder %2 เป็นแบบอ่านอย่างเดียว").arg(shown(path), shown(folderOf(path)));
    // Qt's default "Unknown error" text says nothing useful, so it is treated like no reason at
    // all.
    if (systemReason.isEmpty() || systemReason == QLatin1String("Unknown error"))
        return QStringLiteral("เขียนแฟ้ม %1 ไม่ได้").arg(shown(path));
    return QStringLiteral("เขียนแฟ้ม %1 ไม่ได้: %2").arg(shown(path), systemReason);
}

// The QSaveFile is created before the checks; if a check or open throws, the unique_ptr member
// releases it, though ~SafeFile does not run.
SafeFile::SafeFile(const QString &path) : m_path(path), m_file(std::make_unique<QSaveFile>(path))
{
    requireWritableTarget(path);
    if (!m_file->open(QIODevice::WriteOnly))
        throw FileError(writeFailure(path, m_file->errorString()));
}

SafeFile::~SafeFile()
{
    // An uncommitted file is still open, and cancelWriting discards its temporary; after commit
    // the device is closed and nothing is done.
    if (m_file->isOpen())
        m_file->cancelWriting();
}

QIODevice &SafeFile::device() { return *m_file; }

void SafeFile::write(QByteArrayView bytes)
{
    // A short write counts as a failure. The reason is read before cancelWriting, and after the
    // cancel a later commit cannot succeed.
    if (m_file->write(bytes.data(), bytes.size()) != bytes.size()) {
        const QString reason = m_file->errorString();
        m_file->cancelWriting();
        throw FileError(writeFailure(m_path, reason));
    }
}

void SafeFile::commit()
{
    // The target may have been replaced by something else since it was opened.
    requireWritableTarget(m_path);
    if (!m_file->commit())
        throw FileError(writeFailure(m_path, m_file->errorString()));
}

void writeFile(const QString &path, QByteArrayView bytes)
{
    SafeFile file(path);
    file.write(bytes);
    file.commit();
}

void writeThroughTemporary(const QString &path, const std::function<void(const QString &temporary)> &write, Target target)
{
    // NewName and NewRegisterFile both refuse a name already in use; only Replace may overwrite.
    const bool newNameOnly = target != Target::Replace;
    // Checked again before the rename: the target may change meanwhile.
    const auto check = [&] {
        // A register file being created may already be in the protected list, so only its folder
        // is checked.
        if (target == Target::NewRegisterFile)
            requireWritableFolder(path);
        else
            requireWritableTarget(path);
        const QFileInfo info(path);
        // isSymLink also catches a broken link, which exists() reports as missing.
        if (newNameOnly && (info.exists() || info.isSymLink()))
            throw FileError(QStringLiteral("เขียนแฟ้ม %1 ไม่ได้: มีแฟ้มชื่อนี้อยู่แล้ว").arg(shown(path)));
    };
    check();
    QString temporary;
    {
        // Reserve a fresh name beside the target; the writer fills it.
        QTemporaryFile reserve(QDir(folderOf(path)).filePath(QFileInfo(path).fileName() + QStringLiteral(".XXXXXX")));
        // Auto-removal is off so the reserved file survives the end of this scope, where
        // QTemporaryFile is destroyed.
        reserve.setAutoRemove(false);
        if (!reserve.open())
            throw FileError(writeFailure(path, reserve.errorString()));
        temporary = reserve.fileName();
    }
    try {
        write(temporary);
        check();
        std::error_code error;
        if (newNameOnly) {
            // A hard link never replaces: an existing name makes it fail.
            std::filesystem::create_hard_link(fsPath(temporary), fsPath(path), error);
            // After the link both names refer to the data, so dropping the temporary name leaves
            // only the target.
            if (!error)
                QFile::remove(temporary);
        } else {
            // rename replaces an existing target in one step.
            std::filesystem::rename(fsPath(temporary), fsPath(path), error);
        }
        if (error)
            throw FileError(writeFailure(path, QString::fromLocal8Bit(error.message().c_str())));
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
}

// The loop has no upper bound and stops at the first free name. "report.pdf" becomes
// "report-2.pdf", then "report-3.pdf". completeBaseName keeps inner dots, so "a.b.csv" becomes
// "a.b-2.csv". A free path comes back exactly as given; a generated one is absolute.
QString unusedName(const QString &path)
{
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = info.completeBaseName();
    for (int n = 2;; ++n) {
        const QString candidate = QDir(info.absolutePath()).filePath(QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(suffix));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

} // namespace tavek::files
