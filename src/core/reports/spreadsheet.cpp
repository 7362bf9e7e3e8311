/*
 * Exports a table to an .xlsx workbook through libxlsxwriter, writing to the temporary name that
 * files::writeThroughTemporary supplies. writeWorkbook builds three formats and writes the title,
 * captions and rows as strings. It tracks the widest visible text of each column, sets each column
 * width from columnWidth, and then closes the book. The first library error stops any further
 * writes and is thrown as Error naming the target path.
 */
#include "core/reports/spreadsheet.h"

#include "core/files/safefile.h"

#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>

namespace tavek::reports {

namespace {

constexpr lxw_color_t kSilver = 0xC0C0C0;
constexpr double kMaxWidth = 80.0;

// Writes the workbook to the file partial; path names the target in messages.
void writeWorkbook(const QString &partial, const QString &path, const QString &title, const SheetTable &table);

} // namespace

int visibleLength(const QString &text)
{
    // Counts QChar code units but skips non-spacing and enclosing marks; an empty text gives 0.
    int n = 0;
    for (QChar c : text)
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_Enclosing)
            ++n;
    return n;
}

// Example: 10 visible characters give 10 × 0.85 + 2 = 10.5; from 92 characters up the result is
// held at kMaxWidth, 80.
double columnWidth(int visibleCharacters)
{
    // Tahoma 8 is about 0.8 of the default font's character width, plus a margin.
    return std::min(kMaxWidth, visibleCharacters * 0.85 + 2.0);
}

void writeSpreadsheet(const QString &path, const QString &title, const SheetTable &table)
{
    files::writeThroughTemporary(path, [&](const QString &partial) { writeWorkbook(partial, path, title, table); });
}

namespace {

void writeWorkbook(const QString &partial, const QString &path, const QString &title, const SheetTable &table)
{
    const QByteArray partialName = QFile::encodeName(partial);
    lxw_workbook *book = workbook_new(partialName.constData());
    if (!book)
        throw Error(QStringLiteral("สร้างแฟ้ม %1 ไม่ได้").arg(path));
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);

    lxw_format *cell = workbook_add_format(book);
    format_set_font_name(cell, "Tahoma");
    format_set_font_size(cell, 8);
    lxw_format *header = workbook_add_format(book);
    format_set_font_name(header, "Tahoma");
    format_set_font_size(header, 8);
    format_set_bold(header);
    format_set_pattern(header, LXW_PATTERN_SOLID);
    format_set_bg_color(header, kSilver);
    lxw_format *titleFormat = workbook_add_format(book);
    format_set_font_name(titleFormat, "Tahoma");
    format_set_font_size(titleFormat, 14);

    // status keeps the first error; once it is set, later cell writes and column settings are
    // skipped.
    lxw_error status = LXW_NO_ERROR;
    auto write = [&](int row, int column, const QString &text, lxw_format *format) {
        // An empty text leaves its cell blank instead of writing an empty string.
        if (status == LXW_NO_ERROR && !text.isEmpty())
            status = worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(),
                                            format);
    };

    // There is one width per caption, so row values beyond the caption count are neither written
    // nor measured.
    std::vector<int> widths(table.captions.size(), 0);
    write(0, 0, title, titleFormat);
    for (int c = 0; c < table.captions.size(); ++c) {
        write(1, c, table.captions[c], header);
        widths[c] = visibleLength(table.captions[c]);
    }
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const QStringList &row = table.rows[r];
        for (int c = 0; c < row.size() && c < int(widths.size()); ++c) {
            write(int(r) + 2, c, row[c], cell);
            widths[c] = std::max(widths[c], visibleLength(row[c]));
        }
    }
    for (size_t c = 0; c < widths.size() && status == LXW_NO_ERROR; ++c)
        status = worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), columnWidth(widths[c]), cell);

    // The book is closed even after a failed write; its own error is reported only when nothing
    // failed before.
    const lxw_error closed = workbook_close(book);
    if (status == LXW_NO_ERROR)
        status = closed;
    if (status != LXW_NO_ERROR)
        throw Error(files::writeFailure(path, QString::fromUtf8(lxw_strerror(status))));
}

} // namespace

} // namespace tavek::reports
