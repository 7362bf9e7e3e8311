#pragma once
// `tavek demo`: a new data folder filled as a health centre in use, so that a
// new user sees a populated register.

#include <QTextStream>

namespace tavek {

struct CommandLine;

int runDemo(const CommandLine &cl, QTextStream &out, QTextStream &err);

} // namespace tavek
