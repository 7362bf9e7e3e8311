#pragma once

#include <QString>

#include <stdexcept>

namespace tavek {

// Base of every error the program reports to the user: its text is readable.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace tavek
