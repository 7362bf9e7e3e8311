/*
 * Lays a report's bands out on pages. Paginator first flattens groups and rows into an ordered
 * list of band instances, each carrying the row ranges its totals and percentages cover. It then
 * fills each instance (texts, wrapped memos and the items they push down) and places it, opening a
 * new page with the page headers whenever the band does not fit. All texts are measured on one
 * fixed 720 dpi image, so the layout in millimetres does not depend on the device it is later
 * drawn on. The result is a Document of pages whose items are placed in millimetres from the
 * paper's corner.
 */
#include "core/reports/pagination.h"

#include "core/reports/painting.h"

#include <QDateTime>

#include <QFontMetricsF>
#include <QPageSize>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace tavek::reports {

namespace {

// Texts are measured on a fixed resolution, so a layout is the same whatever
// device it is drawn on.
constexpr double kMeasureDpi = 720.0;

QPaintDevice *measureDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // 720 / 25.4 × 1000 is about 28346.46; adding 0.5 before truncation rounds it, giving
        // 28346 dots per metre.
        const int dotsPerMetre = int(kMeasureDpi / kMmPerInch * 1000.0 + 0.5);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return &device;
}

// At 720 dpi, 72 pixels are 2.54 mm.
double toMm(double pixels) { return pixels * kMmPerInch / kMeasureDpi; }
double toPixels(double mm) { return mm * kMeasureDpi / kMmPerInch; }

// One band as it is printed this time: its items placed from its top, and its height.
struct Filled {
    std::vector<Placed> items;
    // The height is at least the band's layout height, and more when memos grew.
    double height = 0;
};

// A band to print: the row it shows, the rows its totals cover and the rows of
// the group around it (what a percentage is taken of).
struct Instance {
    const Band *band;
    int row;
    int first, last; // the rows a count or sum covers; last < first for none
    // The scope is set to the band's own range when the instance is added, then overwritten with
    // the innermost group's rows when that group closes.
    int scopeFirst = 0, scopeLast = -1;
};

class Paginator {
public:
    Paginator(const Layout &layout, const ReportData &data, QSizeF paper, const QDateTime &printedAt)
        : m_layout(layout), m_data(data), m_printedAt(printedAt.isValid() ? printedAt : QDateTime::currentDateTime())
    {
        m_doc.title = layout.title;
        m_doc.paper = paper;
        m_doc.landscape = layout.page.landscape;
        m_top = layout.page.margin;
        // For A4 portrait with a 10 mm margin, the body ends 287 mm from the top.
        m_bottom = paper.height() - layout.page.margin;
    }

    Document run()
    {
        for (const Instance &instance : instances())
            place(instance);
        // A report with no bands to print still yields one page, carrying the page headers.
        if (m_doc.pages.empty())
            newPage();
        return std::move(m_doc);
    }

private:
    std::vector<const Band *> bandsOf(Band::Kind kind, int group = -1) const
    {
        std::vector<const Band *> out;
        // A negative group selects the bands of that kind in every group.
        for (const Band &b : m_layout.bands)
            if (b.kind == kind && (group < 0 || b.group == group))
                out.push_back(&b);
        return out;
    }

    std::vector<Instance> instances() const
    {
        std::vector<Instance> out;
        const int n = int(m_data.rows.size());
        const int levels = int(m_layout.groups.size());
        std::vector<int> start(size_t(levels), 0);
        // Bands of the innermost group still open, given its rows when it closes.
        size_t open = 0;
        auto close = [&out, &open](int first, int last) {
            for (; open < out.size(); ++open) {
                out[open].scopeFirst = first;
                out[open].scopeLast = last;
            }
        };
        auto add = [&out](const std::vector<const Band *> &bands, int row, int first, int last) {
            for (const Band *b : bands)
                out.push_back({b, row, first, last, first, last});
        };
        // Example with one group on key A and rows A = x, x, y. Row 0 adds the header (opening the
        // group at row 0) and detail 0; row 1 adds detail 1. At row 2 the header and both details
        // get scope 0..1, then a footer over 0..1 is added. After that come the header and detail
        // for y. At the end, scope and footer cover 2..2, and the summary covers 0..2.
        for (int i = 0; i < n; ++i) {
            // `changed` is the outermost level whose key differs from the previous row. On the
            // first row it is 0, which opens every group; a value of `levels` means no group
            // changed.
            int changed = i == 0 ? 0 : levels;
            for (int l = 0; i > 0 && l < levels; ++l) {
                const QString &key = m_layout.groups[l];
                if (m_data.rows[size_t(i)].value(key) != m_data.rows[size_t(i - 1)].value(key)) {
                    changed = l;
                    break;
                }
            }
            if (i > 0 && changed < levels) {
                // Before the footers are added, the bands collected since the last close get the
                // innermost group's rows as their percentage scope. That range runs from the
                // group's start to the previous row.
                close(start[size_t(levels - 1)], i - 1);
                // Footers close from the innermost group out to the changed level, and each one
                // covers its own group's rows.
                for (int l = levels - 1; l >= changed; --l)
                    add(bandsOf(Band::Kind::GroupFooter, l), i - 1, start[size_t(l)], i - 1);
                open = out.size(); // a footer keeps its own group
            }
            for (int l = changed; l < levels; ++l) {
                start[size_t(l)] = i;
                // Headers open from the changed level inwards. Their range (i to -1) is empty, so
                // a count or a sum there gives 0.
                add(bandsOf(Band::Kind::GroupHeader, l), i, i, -1);
            }
            // A detail band covers only its own row.
            add(bandsOf(Band::Kind::Detail), i, i, i);
        }
        // After the last row, the remaining bands take the innermost group's rows as scope, or all
        // rows when there are no groups. With no rows, the scope is empty.
        close(levels > 0 ? start[size_t(levels - 1)] : 0, n - 1);
        // With no rows, no footers are added, but the summary still is; it covers 0..-1 and counts
        // 0.
        for (int l = levels - 1; n > 0 && l >= 0; --l)
            add(bandsOf(Band::Kind::GroupFooter, l), n - 1, start[size_t(l)], n - 1);
        add(bandsOf(Band::Kind::Summary), -1, 0, n - 1);
        return out;
    }

    double sumOf(const QString &column, int first, int last) const
    {
        if (last < first)
            return 0;
        // Results are cached per range and column. Past 4096 entries the cache is emptied rather
        // than grown.
        const auto key = std::make_tuple(first, last, column);
        const auto it = m_sums.find(key);
        if (it != m_sums.end())
            return it->second;
        double total = 0;
        for (int r = first; r <= last; ++r)
            total += m_data.rows[size_t(r)].value(column).toDouble();
        if (m_sums.size() > 4096)
            m_sums.clear();
        m_sums.emplace(key, total);
        return total;
    }

    QVariant valueOf(const QString &column, int row) const
    {
        if (row >= 0) {
            const Row &r = m_data.rows[size_t(row)];
            // A column present in the row wins even when its value is null. Only a column the row
            // lacks falls back to the report's values, as does every lookup for row -1.
            const auto it = r.constFind(column);
            if (it != r.cend())
                return *it;
        }
        return m_data.values.value(column);
    }

    QString textOf(const Item &item, const Instance &at) const
    {
        const QString value = valueText(item, at);
        // The prefix and suffix surround only a non-empty value, so an empty field prints nothing
        // at all.
        return value.isEmpty() ? value : item.prefix + value + item.suffix;
    }

    QString valueText(const Item &item, const Instance &at) const
    {
        switch (item.kind) {
        case Item::Kind::Text:
            return item.text;
        case Item::Kind::Field:
        case Item::Kind::Memo:
            return formatValue(valueOf(item.text, at.row), item.format);
        case Item::Kind::PageNumber:
            // The page count is the current page's 1-based number, because a page is pushed before
            // its bands are filled.
            return item.text + QString::number(m_doc.pages.size());
        case Item::Kind::PrintTime:
            return item.text + formatValue(m_printedAt, Format::ThaiDateTime);
        case Item::Kind::Count:
            return formatValue(std::max(0, at.last - at.first + 1), item.format);
        case Item::Kind::Sum:
            return formatValue(sumOf(item.text, at.first, at.last), item.format);
        case Item::Kind::Percent: {
            // A group of no weight has no share to divide: 0 for each of its rows.
            const double whole = sumOf(item.base, at.scopeFirst, at.scopeLast);
            // Example: a sum of 1 over a base of 3 gives round(3333.33) / 100 = 33.33.
            const double share = whole < 1 ? 0.0 : std::round(sumOf(item.text, at.first, at.last) * 10000.0 / whole) / 100.0;
            return formatValue(share, item.format);
        }
        default:
            return {};
        }
    }

    Filled fill(const Instance &at) const
    {
        const Band &band = *at.band;
        // Memos grow downwards; whatever lies below a memo moves down with it.
        struct Growth {
            // `bottom` is the memo's layout bottom, and `by` is how far the memo's lines run past
            // it.
            double bottom, by;
        };
        std::vector<Growth> growths;
        std::vector<QStringList> memoLines(band.items.size());
        for (size_t i = 0; i < band.items.size(); ++i) {
            const Item &item = band.items[i];
            if (item.kind != Item::Kind::Memo)
                continue;
            // Every memo is wrapped first, because its growth decides where every later item goes.
            memoLines[i] = wrapText(textOf(item, at), item.rect.width(), item.style);
            const double needed = memoLines[i].size() * lineHeight(item.style);
            // Only growth beyond the memo's own rectangle is recorded, together with the bottom it
            // pushes from.
            if (needed > item.rect.height())
                growths.push_back({item.rect.bottom(), needed - item.rect.height()});
        }
        // Memos side by side (one bottom) push what lies under them by the most
        // any of them grew, not by their sum.
        auto shiftOf = [&growths](double top) {
            // Growths are grouped by bottom to a hundredth of a millimetre. An item is pushed by
            // every group whose bottom lies at or above its top (within 0.01 mm). Example: memos
            // ending at 10 mm that grew by 4 and 6, plus one ending at 20 mm that grew by 3, push
            // an item at 25 mm down by 6 + 3 = 9.
            std::map<double, double> byBottom;
            for (const Growth &g : growths)
                if (g.bottom <= top + 0.01) {
                    double &by = byBottom[std::round(g.bottom * 100.0) / 100.0];
                    by = std::max(by, g.by);
                }
            double shift = 0;
            for (const auto &[bottom, by] : byBottom)
                shift += by;
            return shift;
        };

        Filled out;
        out.height = band.height;
        for (size_t i = 0; i < band.items.size(); ++i) {
            const Item &item = band.items[i];
            // The shift applies to every kind of item, lines, boxes and pictures included.
            const double shift = shiftOf(item.rect.top());
            Placed p;
            p.band = band.kind;
            p.row = at.row;
            p.style = item.style;
            p.rect = item.rect.translated(0, shift);
            switch (item.kind) {
            case Item::Kind::Line: p.kind = Placed::Kind::Line; break;
            case Item::Kind::Box: p.kind = Placed::Kind::Box; break;
            case Item::Kind::Picture:
                p.kind = Placed::Kind::Picture;
                p.picture = item.picture;
                break;
            case Item::Kind::Memo: {
                const double lh = lineHeight(item.style);
                for (int l = 0; l < memoLines[i].size(); ++l) {
                    Placed linePlaced = p;
                    linePlaced.text = memoLines[i][l];
                    linePlaced.rect = QRectF(p.rect.left(), p.rect.top() + l * lh, p.rect.width(), lh);
                    // Each line is top-aligned in its own rectangle, one line high, keeping only
                    // the horizontal part of the memo's alignment.
                    linePlaced.style.align = (item.style.align & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
                    out.items.push_back(linePlaced);
                    // The layout space below the memo is kept below its last line. For example,
                    // with a 5 mm band and a memo rectangle ending at 4 mm, a last line ending at
                    // 12 mm makes the band 13 mm.
                    out.height = std::max(out.height, linePlaced.rect.bottom() + band.height - item.rect.bottom());
                }
                // The lines were pushed one by one, so the memo item itself is not added; an empty
                // memo adds nothing.
                continue;
            }
            default:
                p.text = textOf(item, at);
                // Texts, fields and totals that come out empty are dropped.
                if (p.text.isEmpty())
                    continue;
            }
            out.items.push_back(p);
            // The band is as tall as its layout height plus whatever the items above pushed this
            // item down.
            out.height = std::max(out.height, band.height + shift);
        }
        return out;
    }

    void newPage()
    {
        m_doc.pages.emplace_back();
        m_y = m_top;
        for (const Band *header : bandsOf(Band::Kind::PageHeader))
            put(fill({header, -1, 0, int(m_data.rows.size()) - 1}));
        // This is reset so the first body band on a page is placed even when it does not fit,
        // instead of opening page after page.
        m_bodyStarted = false;
    }

    void put(const Filled &filled)
    {
        for (Placed p : filled.items) {
            // Band coordinates move by the left margin and the running height, which starts at the
            // top margin.
            p.rect.translate(m_layout.page.margin, m_y);
            m_doc.pages.back().items.push_back(std::move(p));
        }
        m_y += filled.height;
    }

    void place(const Instance &at)
    {
        Filled filled = fill(at);
        // The band is filled first to learn its height. It moves to a new page only when part of
        // the body is already on the current one.
        if (m_doc.pages.empty() || (m_bodyStarted && m_y + filled.height > m_bottom + 0.01)) {
            newPage();
            filled = fill(at); // a page number in the band is the new page's
        }
        const double room = m_bottom - m_y;
        // A band that still does not fit, now first on its page, is cut.
        if (filled.height > room + 0.01)
            cut(filled, room, at);
        put(filled);
        m_bodyStarted = true;
    }

    // A band taller than a page keeps what fits above a mark at the page's foot.
    void cut(Filled &filled, double room, const Instance &at) const
    {
        const TextStyle markStyle{8.0, true, Qt::AlignLeft | Qt::AlignVCenter};
        const double markHeight = lineHeight(markStyle);
        // Items ending below the room less one mark line are dropped. Only whole items are
        // dropped, never part of one.
        const double limit = room - markHeight;
        std::erase_if(filled.items, [limit](const Placed &p) { return p.rect.bottom() > limit + 0.01; });
        Placed mark;
        mark.text = cutMark();
        mark.style = markStyle;
        mark.band = at.band->kind;
        mark.row = at.row;
        // The mark spans the width between the margins, at the foot of the kept part.
        mark.rect = QRectF(0, limit, m_doc.paper.width() - 2 * m_layout.page.margin, markHeight);
        filled.items.push_back(mark);
        // The band takes all the remaining room, so any following band of nonzero height starts a
        // new page.
        filled.height = room;
    }

    const Layout &m_layout;
    const ReportData &m_data;
    const QDateTime m_printedAt;
    // The cache is mutable so that sums can be stored from const members.
    mutable std::map<std::tuple<int, int, QString>, double> m_sums;
    Document m_doc;
    double m_top = 0, m_bottom = 0, m_y = 0;
    bool m_bodyStarted = false;
};

} // namespace

QString cutMark() { return QStringLiteral("[ตัดส่วนที่ยาวเกินหนึ่งหน้า]"); }

QSizeF paperSize(const PageSetup &page)
{
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    // Both papers of PageSetup give A4 here, turned for landscape.
    return page.landscape ? a4.transposed() : a4;
}

double lineHeight(const TextStyle &style)
{
    // Heights are measured on the 720 dpi image and converted to millimetres, so the result is the
    // same whatever device draws it.
    return toMm(QFontMetricsF(printFont(style), measureDevice()).lineSpacing());
}

double textWidth(const QString &text, const TextStyle &style)
{
    return toMm(QFontMetricsF(printFont(style), measureDevice()).horizontalAdvance(text));
}

QStringList wrapText(const QString &text, double width, const TextStyle &style)
{
    QStringList lines;
    // An empty text has no lines, so an empty memo adds nothing to its band.
    if (text.isEmpty())
        return lines;
    const QFont font = printFont(style);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &paragraph : text.split(u'\n')) {
        // A blank paragraph keeps its place as an empty line, so blank lines in a memo still take
        // height.
        if (paragraph.trimmed().isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font, measureDevice());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            // The width is given in pixels of the measuring image. Each line's text is cut from
            // the paragraph and trimmed of the spaces at its break.
            l.setLineWidth(toPixels(width));
            lines << paragraph.mid(l.textStart(), l.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

Document layOut(const Layout &layout, const ReportData &data, QSizeF paper, const QDateTime &printedAt)
{
    // An empty size falls back to the layout's own paper.
    if (paper.isEmpty())
        paper = paperSize(layout.page);
    return Paginator(layout, data, paper, printedAt).run();
}

} // namespace tavek::reports
