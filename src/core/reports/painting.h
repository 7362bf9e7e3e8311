#pragma once
// Draws laid-out pages with QPainter on any device: a PDF file, a picture, or
// (in the windows) the print preview's printer.

#include "core/reports/pagination.h"

#include <QFont>

class QPainter;

namespace tavek::files {
class SafeFile;
}

namespace tavek::reports {

// The printing font at a style's size and weight.
QFont printFont(const TextStyle &style);

// Draws one page; the painter's device gives the resolution.
void paintPage(QPainter &painter, const Page &page);

// Writes every page to a PDF file under a temporary name renamed into place, so
// a failure leaves no partial file and an earlier file untouched. Throws Error
// naming the file.
void writePdf(const Document &document, const QString &path);
// The same into a file opened beforehand (so that a target that cannot be
// written is known before the work whose result is printed), committed here.
void writePdf(const Document &document, files::SafeFile &file);
// Several documents in one file, one after another, each on its own paper.
void writePdf(const std::vector<Document> &documents, files::SafeFile &file);

// One page as a picture at a resolution (dots per inch), white behind.
QImage renderPage(const Document &document, int page, double dpi);

} // namespace tavek::reports
