#pragma once
// A shown table written to an .xlsx spreadsheet: the title in A1 (size 14), the
// captions in row 2 (bold on silver), the rows from row 3, Tahoma 8, columns fitted
// to their contents. Every value is written as text, so identity numbers and codes
// keep their leading zeros.

#include "core/error.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tavek::reports {

struct SheetTable {
    QStringList captions;
    std::vector<QStringList> rows;
};

// Writes the file under a temporary name and renames it into place, so a failure
// never destroys a file already there. Throws Error naming the file.
void writeSpreadsheet(const QString &path, const QString &title, const SheetTable &table);

// Width of a column, in the spreadsheet's character units, for texts of this many
// visible characters at Tahoma 8.
double columnWidth(int visibleCharacters);
// Characters that take room on the line (Thai vowel and tone marks above or below
// a consonant do not).
int visibleLength(const QString &text);

} // namespace tavek::reports
