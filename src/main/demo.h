#pragma once
// `tavek demo`: a data folder without visits filled as a hospital in use (every
// window enabled), so that a new user sees a populated register.

#include <QTextStream>

namespace tavek {

struct CommandLine;
class Tdm;

int runDemo(const CommandLine &cl, QTextStream &out, QTextStream &err);
// Adds VIA screenings of women of the unit's register (demovia.cpp).
void addViaScreenings(Tdm &dm, QTextStream &out);
// Adds readings of most of the register's smears (democytology.cpp).
void addCytologyReadings(Tdm &dm, QTextStream &out);
// Referrals, follow-ups and received referrals for the women with an abnormal reading.
void addFollowUps(Tdm &dm, QTextStream &out);
// Adds colposcopy visits of women with Pap smears here (democolposcopy.cpp).
void addColposcopyVisits(Tdm &dm, QTextStream &out);
// Exports the three oldest smears a week ago (demoexport.cpp).
void addExports(Tdm &dm, QTextStream &out);
// Fills the provincial register and adds moved women and smears taken elsewhere (demopop.cpp).
void addPopulationDemo(Tdm &dm, QTextStream &out);

} // namespace tavek
