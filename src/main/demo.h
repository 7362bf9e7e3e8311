#pragma once
// `tavek demo`: a new data folder filled as a health centre in use, so that a
// new user sees a populated register.

#include <QTextStream>

namespace tavek {

struct CommandLine;
class Tdm;

int runDemo(const CommandLine &cl, QTextStream &out, QTextStream &err);
// Adds VIA screenings of women of the unit's register (demovia.cpp).
void addViaScreenings(Tdm &dm, QTextStream &out);

} // namespace tavek
