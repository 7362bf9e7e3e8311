#pragma once
// Exchange-like text for tests and benchmarks: sections of Pap smear, cytology
// and VIA records with Thai names and addresses, as an export writes them.

#include <QByteArray>

namespace tavek::test {

// At least `bytes` bytes of code-page-874 text with CR LF lines, the same for
// the same seed.
QByteArray exchangeSampleText(qsizetype bytes, unsigned seed = 1);

// The text of a Pap smear export (data set P) of `smears` visits of one
// health centre with their cytology readings: PAP_TRAN, PAP_TR, PAP_LAB and
// PAP_LAB_SUB, one section each, the columns filled as the windows fill them
// (sequential record numbers, Thai names and addresses, staff, code names).
QByteArray papExportSampleText(int smears, unsigned seed = 1);

} // namespace tavek::test
