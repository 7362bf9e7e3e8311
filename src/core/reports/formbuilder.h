#pragma once
// The pieces printed forms and lists are laid out with: captions and the values
// beside them in one type size, headings, tick boxes; and a list's columns side
// by side, each a caption over its values.

#include "core/reports/layout.h"

#include <QVariantMap>

#include <vector>

namespace tavek::reports {

class FormBuilder {
public:
    // Captions in `points`, values in bold; `width` across the page. A blank
    // form shows dots where a filled one shows the value.
    explicit FormBuilder(double points, double width = 190.0, bool filled = true);

    std::vector<Item> items;

    void caption(double x, double y, double w, const QString &text) { caption(x, y, w, text, style(m_points)); }
    void caption(double x, double y, double w, const QString &text, TextStyle s);
    // A value on one line.
    void value(double x, double y, double w, const QString &column, Format format = Format::Plain);
    // A caption followed by its value (dots on a blank form: `dots`, or as many
    // as fill the width).
    void entry(double x, double y, double captionWidth, double valueWidth, const QString &label, const QString &column,
               Format format = Format::Plain, const QString &dots = {});
    // A caption with a value to the right edge that wraps and pushes what lies below.
    void memoEntry(double y, double captionWidth, const QString &label, const QString &column);
    // A heading over the whole width, underlined.
    void heading(double y, const QString &text);
    // A tick box with its text.
    void tick(double x, double y, const QString &text, double points = 7.0);

private:
    double m_points;
    double m_width;
    bool m_filled;
};

// A column of a printed list: its caption, the row's column it shows, its
// width on paper and its format.
struct ListColumn {
    const char *caption;
    const char *column;
    double width;
    Format format = Format::Plain;
};

// Lays the columns side by side from the left edge, a millimetre apart: each
// caption (wrapping, in bold, read from `values` as "caption_<column>") in the
// header at `captionTop`, each value in the detail band: a plain text wraps, a
// formatted one (a date) keeps its line.
void addListColumns(Band &header, Band &detail, double captionTop, const std::vector<ListColumn> &columns, QVariantMap &values,
                    double points = 8);

} // namespace tavek::reports
