/*
 * Reads and writes tavek.conf in INI format, opening a new QSettings on every call, so each read
 * sees the file as it stands and each write reaches the file when its QSettings object is
 * destroyed.
 */
#include "core/app/settings.h"

#include <QDir>
#include <QSettings>

namespace tavek {

AppSettings::AppSettings(const QString &dataFolder) : m_path(QDir(dataFolder).filePath(QStringLiteral("tavek.conf")))
{
}

quint32 AppSettings::scrambleKey() const
{
    const QSettings s(m_path, QSettings::IniFormat);
    const QString text = s.value(QLatin1StringView(kScrambleKey.key)).toString().trimmed();
    bool ok = false;
    // Base 0 follows C's prefixes, so a leading 0 reads as octal. Unreadable text gives the shared
    // default key.
    const quint32 key = text.toUInt(&ok, 0); // decimal or 0x hexadecimal
    return ok ? key : kScrambleKey.defaultValue;
}

QString AppSettings::thaiCollation() const
{
    return QSettings(m_path, QSettings::IniFormat).value(QStringLiteral("collation/thai")).toString();
}

void AppSettings::setThaiCollation(const QString &fingerprint)
{
    QSettings s(m_path, QSettings::IniFormat);
    s.setValue(QStringLiteral("collation/thai"), fingerprint);
}

int AppSettings::number(const Setting<int> &setting) const
{
    const QString text = QSettings(m_path, QSettings::IniFormat).value(QLatin1StringView(setting.key)).toString().trimmed();
    bool ok = false;
    const int value = text.toInt(&ok);
    // Example: " 45 " gives 45, while 0, -5 or empty text give the default. setNumber stores any
    // value, even one this would reject.
    return ok && value >= 1 ? value : setting.defaultValue;
}

void AppSettings::setNumber(const Setting<int> &setting, int value)
{
    QSettings s(m_path, QSettings::IniFormat);
    s.setValue(QLatin1StringView(setting.key), value);
}

} // namespace tavek
