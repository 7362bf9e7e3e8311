#pragma once
// An exchange file made from a data folder's own records, so that the import's
// verification window shows every class: for the screenshots.

#include <QString>

namespace tavek {

class Tdm;

// A P file (letter 'P', the Pap smears) or a C file ('C', the readings) in
// folder: records of the database as they are (repeats), some changed at the
// origin later (edits) or earlier (older), one under another name (wrong), some
// new ones and one with a broken number. Returns its path. Throws Error.
QString writeDemoExchangeFile(Tdm &dm, char letter, const QString &folder);

} // namespace tavek
