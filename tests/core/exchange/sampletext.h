#pragma once
// Exchange-like text for tests and benchmarks: sections of Pap smear, cytology
// and VIA records with Thai names and addresses, as an export writes them.

#include <QByteArray>

namespace tavek::test {

// At least `bytes` bytes of code-page-874 text with CR LF lines, the same for
// the same seed.
QByteArray exchangeSampleText(qsizetype bytes, unsigned seed = 1);

} // namespace tavek::test
