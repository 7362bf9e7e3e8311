#pragma once
// A printed form, list or report described as data: the page, the bands and the
// items of each band. The engine (pagination.h) lays rows out on pages from it;
// painting.h draws the result. Positions and sizes are millimetres.

#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <vector>

namespace tavek::db {
class Database;
}

namespace tavek::reports {

// The one family of every printed text (fonts-thai-tlwg), so that previews, PDFs
// and paper look alike on every machine.
inline constexpr char kPrintFontFamily[] = "Garuda";

struct PageSetup {
    enum class Paper { A4, PrinterDefault }; // the default paper is A4 wherever no printer is asked
    Paper paper = Paper::A4;
    bool landscape = false;
    double margin = 10.0; // on every side
};

// How a field's value is shown.
enum class Format {
    Plain,
    ThaiDate,     // "dd mmm eeee"
    ThaiDateTime, // "dd mmm eeee hh:mm"
    Integer,      // "#,##0"
    TwoDecimals,  // "#,##0.00"
};

struct TextStyle {
    double points = 10.0;
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

inline TextStyle style(double points, bool bold = false, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    return {points, bold, align};
}

struct Item {
    enum class Kind {
        Text,       // a fixed caption
        Field,      // a column of the band's row, else a value of the report
        Memo,       // a field on as many lines as it needs, the band growing with it
        PageNumber, // the caption followed by the page's number
        Count,      // the caption's number of rows: of the group in a group footer, of all elsewhere
        Sum,        // the sum of a column over the same rows
        Percent,    // the sum of a column over the band's rows × 100 / the sum of `base` over
                    // its group's rows (of all rows outside groups); 0 when that sum is below 1
        PrintTime,  // the caption followed by the time the pages are laid out ("dd mmm eeee hh:mm")
        Line,       // from the rect's top-left to its bottom-right
        Box,
        Picture,
    };
    Kind kind = Kind::Text;
    QRectF rect;
    QString text; // the caption, or the column
    Format format = Format::Plain;
    TextStyle style;
    QImage picture;
    QString prefix; // printed before a field's value when the value is not empty
    QString suffix; // printed after a value (a unit, " %") when the value is not empty
    QString base;   // the column a percentage is taken of
};

// Item helpers, so that a layout reads as a list.
Item text(const QRectF &rect, const QString &caption, TextStyle style = {});
Item field(const QRectF &rect, const QString &column, Format format = Format::Plain, TextStyle style = {});
Item memo(const QRectF &rect, const QString &column, TextStyle style = {});
Item pageNumber(const QRectF &rect, const QString &caption, TextStyle style = {});
Item count(const QRectF &rect, Format format = Format::Integer, TextStyle style = {});
Item sum(const QRectF &rect, const QString &column, Format format = Format::Integer, TextStyle style = {});
Item percent(const QRectF &rect, const QString &column, const QString &base, TextStyle style = {});
Item printTime(const QRectF &rect, const QString &caption, TextStyle style = {});
Item line(const QPointF &from, const QPointF &to);
Item box(const QRectF &rect);
Item picture(const QRectF &rect, const QImage &image);

struct Band {
    enum class Kind {
        PageHeader,  // at the top of every page
        GroupHeader, // when the value of its group's key changes
        Detail,      // once per row
        GroupFooter, // after the last row of its group, with the group's totals
        Summary,     // once, after the last row
    };
    Kind kind = Kind::Detail;
    double height = 5.0; // the least height; memos make it taller
    std::vector<Item> items;
    int group = 0; // the group a header or footer belongs to (an index into Layout::groups)
};

struct Layout {
    QString title; // the document's name in a PDF or the print queue
    PageSetup page;
    QStringList groups; // the key column of each group, outermost first; rows come sorted by them
    std::vector<Band> bands;
};

using Row = QVariantMap;

// The one row of `SELECT * FROM table WHERE key = ?` as a report row (column
// names in capitals); an Error with `missing` when there is none.
Row recordRow(db::Database &db, const QString &table, const QString &key, const QString &id, const QString &missing);

struct ReportData {
    std::vector<Row> rows;
    QVariantMap values; // what the caller hands in: titles, conditions, passed totals
};

// The text of a value in a format; empty for an empty value.
QString formatValue(const QVariant &value, Format format);

} // namespace tavek::reports
