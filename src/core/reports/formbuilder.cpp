/*
 * Builds the items of printed forms and lists in millimetres. A FormBuilder collects items in its
 * public `items` vector at its own type size and page width, and each helper pushes one or more
 * items made by the layout.h factories. addListColumns fills a header band and a detail band in
 * one pass, and it also puts each column's caption text into the report values under a generated
 * name.
 */
#include "core/reports/formbuilder.h"

namespace tavek::reports {

FormBuilder::FormBuilder(double points, double width, bool filled) : m_points(points), m_width(width), m_filled(filled) {}

void FormBuilder::caption(double x, double y, double w, const QString &text, TextStyle s)
{
    items.push_back(reports::text({x, y, w, 5}, text, s));
}

void FormBuilder::value(double x, double y, double w, const QString &column, Format format)
{
    // Values are always bold at the builder's size; the column is read from the band's row when
    // the band is laid out.
    items.push_back(field({x, y, w, 5}, column, format, style(m_points, true)));
}

void FormBuilder::entry(double x, double y, double captionWidth, double valueWidth, const QString &label, const QString &column,
                        Format format, const QString &dots)
{
    caption(x, y, captionWidth, label);
    // A blank form prints dots instead of the value. With no `dots` given, it prints one dot per
    // 1.1 mm of value width, so a 33 mm value gets 30 dots.
    if (m_filled)
        value(x + captionWidth, y, valueWidth, column, format);
    else
        caption(x + captionWidth, y, valueWidth, dots.isEmpty() ? QString(int(valueWidth / 1.1), u'.') : dots);
}

void FormBuilder::memoEntry(double y, double captionWidth, const QString &label, const QString &column)
{
    caption(0, y, captionWidth, label);
    // The memo runs from the caption to the builder's width, so a 190 mm form with a 30 mm caption
    // gets a 160 mm value.
    items.push_back(memo({captionWidth, y, m_width - captionWidth, 5}, column, style(m_points, true)));
}

void FormBuilder::heading(double y, const QString &text)
{
    // The heading is one point larger than the builder's size and bold, with a rule along the
    // bottom of its 6 mm height.
    items.push_back(reports::text({0, y, m_width, 6}, text, style(m_points + 1, true)));
    items.push_back(line({0, y + 6}, {m_width, y + 6}));
}

void FormBuilder::tick(double x, double y, const QString &text, double points)
{
    // The 2.4 mm box sits 0.6 mm below `y`, and its text starts 1 mm to the box's right.
    items.push_back(box({x, y + 0.6, 2.4, 2.4}));
    items.push_back(reports::text({x + 3.4, y, 90, 3.6}, text, style(points)));
}

void addListColumns(Band &header, Band &detail, double captionTop, const std::vector<ListColumn> &columns, QVariantMap &values,
                    double points)
{
    double x = 0;
    for (const ListColumn &c : columns) {
        // The caption text is stored in `values` under this name, and the header memo reads it
        // back like any other column.
        const QString caption = QStringLiteral("caption_") + QLatin1String(c.column);
        header.items.push_back(memo({x, captionTop, c.width - 1, 8}, caption, style(points, true)));
        values.insert(caption, QString::fromUtf8(c.caption));
        if (c.format == Format::Plain)
            detail.items.push_back(memo({x, 0.5, c.width - 1, 5}, QLatin1String(c.column), style(points)));
        else
            detail.items.push_back(field({x, 0.5, c.width - 1, 5}, QLatin1String(c.column), c.format, style(points)));
        // Each column advances by its full width while its items are 1 mm narrower, which leaves
        // the gap between columns.
        x += c.width;
    }
}

} // namespace tavek::reports
