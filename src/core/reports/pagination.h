#pragma once
// Lays the rows of a report out on pages: the page header on every page, group
// headers and footers where a key changes, a detail band per row and the summary
// once at the end. A band is never split across two pages; a band taller than a
// whole page is cut at the page's foot with a mark, so nothing is lost silently.

#include "core/reports/layout.h"

#include <QDateTime>
#include <QSizeF>

namespace tavek::reports {

inline constexpr double kMmPerInch = 25.4;

// One thing to draw, at its place on its page (millimetres from the paper's corner).
struct Placed {
    enum class Kind { Text, Line, Box, Picture };
    Kind kind = Kind::Text;
    QRectF rect;
    QString text;
    TextStyle style;
    QImage picture;
    Band::Kind band = Band::Kind::Detail;
    int row = -1; // the data row of a detail band (and of a group's first or last row)
};

struct Page {
    std::vector<Placed> items;
};

struct Document {
    QString title;
    QSizeF paper; // millimetres, turned for landscape
    bool landscape = false;
    std::vector<Page> pages;
};

// The mark left where a band taller than a page was cut.
QString cutMark();

// The paper of a setup in millimetres (A4 for the printer's default when no
// printer says otherwise).
QSizeF paperSize(const PageSetup &page);

// `paper` replaces the setup's paper (the printer's own, in a preview). Every
// print-time item shows `printedAt` (now when not given): the time the pages
// are made, not the time the rows were read.
Document layOut(const Layout &layout, const ReportData &data, QSizeF paper = {}, const QDateTime &printedAt = {});

// Splits a text into the lines it takes in a width at a style (Thai broken
// between words where the platform knows them, else anywhere).
QStringList wrapText(const QString &text, double width, const TextStyle &style);
// The width of a text on one line at a style.
double textWidth(const QString &text, const TextStyle &style);
// The height of one line of a style.
double lineHeight(const TextStyle &style);

} // namespace tavek::reports
