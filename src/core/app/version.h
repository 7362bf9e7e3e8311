#pragma once

#include <QString>

namespace tavek {

// Shown on the main window and stored in VERSION of new Pap, VIA and cytology rows.
inline QString versionLabel() { return QStringLiteral("Tavek 2010 [Build 1.30] "); }

} // namespace tavek
