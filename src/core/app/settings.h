#pragma once
// The installation's settings file tavek.conf in the data folder. Each setting
// keeps its key and its default together.

#include <QString>
#include <QVariant>

namespace tavek {

template <typename T> struct Setting {
    const char *key;
    T defaultValue;
};

// The key that scrambles the unit identity and locks exchange files. Every
// installation shares this default; files of another key cannot be read.
inline constexpr Setting<quint32> kScrambleKey{"exchange/key", 0x5EC7A2B4u};

class AppSettings {
public:
    explicit AppSettings(const QString &dataFolder);

    quint32 scrambleKey() const;

    // The order of the Thai name collation the databases' indexes were built
    // with (empty when not recorded yet).
    QString thaiCollation() const;
    void setThaiCollation(const QString &fingerprint);

    const QString &path() const { return m_path; }

private:
    QString m_path;
};

} // namespace tavek
