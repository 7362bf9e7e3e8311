#pragma once
// Independent -lh5- implementations to check ours against: liblhasa's decoder
// and the `lha` archiver of jlha-utils, with the LHA archive headers needed to
// hand raw -lh5- data to the archiver and to take it out of its archives.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tavek::test {

// CRC-16 of LHA archives (polynomial 0xA001, reflected, start 0).
quint16 lhaCrc16(QByteArrayView data);

// An LHA archive (header level 0, 1 or 2) holding one member `name` whose
// -lh5- data is `coded` and whose content is `original`, then the end mark.
QByteArray lhaArchive(QByteArrayView coded, QByteArrayView original, int level, const QByteArray &name);

struct LhaMember {
    QByteArray name;
    QByteArray method; // "-lh5-"
    QByteArray coded;
    qint64 originalSize = 0;
    quint16 crc = 0;
};
// The members of an LHA archive of header levels 0 to 2; nothing when damaged.
std::optional<std::vector<LhaMember>> parseLhaArchive(QByteArrayView archive);

// liblhasa's -lh5- decoder: `length` bytes, or nothing when it stops early.
std::optional<QByteArray> lhasaDecode(QByteArrayView coded, qsizetype length);

// The `lha` program of jlha-utils on PATH; empty when there is none.
QString lhaProgram();
// Runs lha with arguments in folder; false with its output in *log when it fails.
bool runLha(const QStringList &arguments, const QString &folder, QString *log);

} // namespace tavek::test
