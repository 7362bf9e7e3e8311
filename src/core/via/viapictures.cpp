/*
 * Keeps up to kCount chosen JPEG pictures of a screening in memory and writes them beside the
 * record in two steps. choose checks a file and stages its bytes under a 1-based slot. writeStaged
 * writes each staged picture to a .part file next to its target and returns the record columns and
 * file names. commit then renames every .part onto its target and clears the staging, while
 * rollback deletes the .part files written so far.
 */
#include "core/via/viapictures.h"

#include "core/files/safefile.h"

#include "core/db/plainname.h"
#include "core/error.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <filesystem>
#include <system_error>

namespace tavek {

namespace {

// A picture of at most this size is taken (a photograph of the cervix is a few MB).
constexpr qint64 kLargestPicture = 32ll * 1024 * 1024; // bytes

} // namespace

QString ViaPictures::column(int n) { return QStringLiteral("IMG%1").arg(n); }

QString ViaPictures::fileName(const QString &trNo, int n) { return trNo + QStringLiteral("_%1.jpeg").arg(n); }

void ViaPictures::choose(int n, const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        throw Error(QStringLiteral("แฟ้ม %1 ไม่ใช่แฟ้มรูปภาพ").arg(path));
    if (info.size() > kLargestPicture)
        throw Error(QStringLiteral("แฟ้มรูป %1 ใหญ่เกินไป (ไม่เกิน 32 MB)").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("อ่านแฟ้มรูป %1 ไม่ได้: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // Stored as chosen, once it is known to be a JPEG that decodes.
    QBuffer buffer;
    // The decode only proves the bytes are a readable JPEG. The bytes stored are the file's own,
    // not re-encoded.
    buffer.setData(bytes);
    QImageReader reader(&buffer, "jpeg");
    if (reader.read().isNull())
        throw Error(QStringLiteral("แฟ้ม %1 ไม่ใช่รูปภาพ JPEG ที่อ่านได้").arg(path));
    // Staged only after every check passes, so a rejected file leaves the slot's earlier picture
    // in place. Slot n is index n - 1, and at() throws for a slot out of range.
    m_staged.at(size_t(n - 1)) = bytes;
}

void ViaPictures::forget(int n) { m_staged.at(size_t(n - 1)).reset(); }

void ViaPictures::forgetAll()
{
    for (auto &s : m_staged)
        s.reset();
    m_written.clear();
}

std::optional<QByteArray> ViaPictures::staged(int n) const { return m_staged.at(size_t(n - 1)); }

std::vector<std::pair<QString, QString>> ViaPictures::writeStaged(const QString &trNo)
{
    std::vector<std::pair<QString, QString>> columns;
    // Only this call's temporaries are tracked. An empty slot is skipped and contributes no
    // column.
    m_written.clear();
    for (int n = 1; n <= kCount; ++n) {
        const auto &bytes = m_staged.at(size_t(n - 1));
        if (!bytes)
            continue;
        const QString name = fileName(trNo, n);
        if (!db::isPlainFileName(name))
            throw Error(QStringLiteral("ชื่อแฟ้มรูป %1 ไม่ถูกต้อง").arg(name));
        if (!QDir().mkpath(m_folder))
            throw Error(QStringLiteral("สร้าง Folder ไม่ได้ %1").arg(m_folder));
        const QString target = QDir(m_folder).filePath(name);
        try {
            // If the target may not be replaced, the temporaries written earlier in this call are
            // removed before the error goes up.
            files::requireWritableTarget(target); // a picture replaces only a picture file
        } catch (const files::FileError &e) {
            rollback();
            throw Error(e.message());
        }
        // Written under .part first, so an earlier picture at target stays whole until commit
        // renames over it.
        const QString temporary = target + QStringLiteral(".part");
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*bytes) != bytes->size() || !file.flush()) {
            const QString why = file.errorString();
            file.close();
            QFile::remove(temporary);
            rollback();
            throw Error(QStringLiteral("เขียนแฟ้มรูป %1 ไม่ได้: %2").arg(target, why));
        }
        file.close();
        m_written.emplace_back(temporary, target);
        columns.emplace_back(column(n), name);
    }
    return columns;
}

void ViaPictures::commit()
{
    QStringList failed;
    // Every rename is tried even after one fails. The failed targets are reported together once
    // the staging has been cleared.
    for (const auto &[temporary, target] : m_written) {
        // Replaces the earlier picture in one step: never neither of them.
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(temporary.toStdU16String()),
                                std::filesystem::path(target.toStdU16String()), error);
        if (error)
            failed << target;
    }
    m_written.clear();
    for (auto &s : m_staged)
        s.reset();
    if (!failed.isEmpty())
        throw Error(QStringLiteral("บันทึกข้อมูลแล้ว แต่วางแฟ้มรูปไม่ได้: %1").arg(failed.join(QStringLiteral(", "))));
}

void ViaPictures::rollback()
{
    for (const auto &[temporary, target] : m_written)
        QFile::remove(temporary);
    m_written.clear();
}

QString ViaPictures::pathOf(const QString &columnValue) const
{
    if (columnValue.isEmpty())
        return {};
    if (!db::isPlainFileName(columnValue))
        throw Error(QStringLiteral("ชื่อแฟ้มรูป %1 ไม่ถูกต้อง").arg(columnValue.left(80)));
    return QDir(m_folder).filePath(columnValue);
}

} // namespace tavek
