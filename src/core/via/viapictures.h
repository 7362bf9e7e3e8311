#pragma once
// The four photographs of a VIA screening: JPEG files of the data folder's
// Image folder named after the screening ("<TR_NO>_<n>.jpeg"). A chosen
// picture waits in memory and is written only by the save — under a temporary
// name inside its transaction, put in place after the commit — so a cancelled
// or failed save leaves the folder as it was.

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace tavek {

class ViaPictures {
public:
    static constexpr int kCount = 4;

    explicit ViaPictures(QString imageFolder) : m_folder(std::move(imageFolder)) {}

    // The picture column of picture n (1 … 4) and its file name for a screening.
    static QString column(int n);
    static QString fileName(const QString &trNo, int n);

    // Reads a chosen file: a JPEG that decodes, or an Error saying what is wrong
    // (nothing staged then).
    void choose(int n, const QString &path);
    void forget(int n);
    void forgetAll();
    // The chosen picture of n not yet saved.
    std::optional<QByteArray> staged(int n) const;

    // In the save, after the final number: the staged pictures written under
    // temporary names; the picture columns and file names to put.
    std::vector<std::pair<QString, QString>> writeStaged(const QString &trNo);
    // After the commit: the written pictures take their names. An Error names a
    // picture that could not be put in place.
    void commit();
    // After a failed save: the temporary files go; the staged pictures stay.
    void rollback();

    // The file a picture column names: empty for none; an Error for a name that
    // is not a plain file name (it may have come in an exchange file).
    QString pathOf(const QString &columnValue) const;

private:
    QString m_folder;
    std::array<std::optional<QByteArray>, kCount> m_staged;
    std::vector<std::pair<QString, QString>> m_written; // temporary file → its place
};

} // namespace tavek
