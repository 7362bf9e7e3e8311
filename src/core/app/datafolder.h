#pragma once
// The data folder: databases, Image/, exchange files and tavek.conf.

#include <QString>
#include <QStringList>

#include <optional>

namespace tavek {

class DataFolder {
public:
    explicit DataFolder(const QString &path);

    // --data DIR when given, else $TAVEK_DATA, else $XDG_DATA_HOME/Tavek2010.
    static QString resolve(const QString &commandLineValue);

    const QString &path() const { return m_path; }
    QString papDb() const;
    QString popDb() const;
    QString imageFolder() const;
    QString file(const QString &name) const;
    // The files of the register: both databases with their journals, the
    // settings and the lock. No file the program writes may take their place.
    QStringList registerFiles() const;

private:
    QString m_path;
};

// Creates the folder when missing. Returns the system's message when it cannot
// be created ("สร้าง Folder ไม่ได้ " + path), nothing otherwise.
std::optional<QString> EnsureFolder(const QString &path);

} // namespace tavek
