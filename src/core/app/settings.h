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

// The unit's follow-up rules: days after which an open item is overdue on the
// failsafe list, and the years after which a woman is due for screening again.
inline constexpr Setting<int> kFailsafeDaysPap{"failsafe/days-pap", 60};
inline constexpr Setting<int> kFailsafeDaysVia{"failsafe/days-via", 30};
inline constexpr Setting<int> kFailsafeDaysRefer{"failsafe/days-refer", 90};
inline constexpr Setting<int> kFailsafeDaysReading{"failsafe/days-reading", 30};
inline constexpr Setting<int> kRecallYears{"recall/years", 5};

class AppSettings {
public:
    explicit AppSettings(const QString &dataFolder);

    quint32 scrambleKey() const;

    // The order of the Thai name collation the databases' indexes were built
    // with (empty when not recorded yet).
    QString thaiCollation() const;
    void setThaiCollation(const QString &fingerprint);

    // A whole number of at least 1 (a missing or wrong value gives the default).
    int number(const Setting<int> &setting) const;
    void setNumber(const Setting<int> &setting, int value);

    const QString &path() const { return m_path; }

private:
    QString m_path;
};

} // namespace tavek
