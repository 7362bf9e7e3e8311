#pragma once
// Exchange files as readable text, for support: what is in a file, and a file
// made from a text in the section layout.

#include <QString>

class QTextStream;

namespace tavek::exchange {

// Every section of the exchange file at path with its records, one value per
// line under its column name (the file's own column line), written to out as
// it is read: memory holds the file's text and one record. Throws Error.
void dumpExchangeFile(const QString &path, quint32 key, QTextStream &out);

// Writes the UTF-8 text file at textPath (section layout, any line breaks, an
// optional byte-order mark) as an exchange file in code page 874 with CR LF
// lines, replacing the file at path once it is complete. The text is read a
// piece at a time: memory holds a piece and the coder's window. Returns the
// number of characters the code page lacks (written as "?"). Throws Error.
int packExchangeFile(const QString &textPath, const QString &path, quint32 key);

} // namespace tavek::exchange
