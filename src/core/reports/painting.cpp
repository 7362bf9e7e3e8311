/*
 * Draws laid-out pages onto any QPainter and writes them out as PDF files or page images.
 * paintPage turns the millimetre rectangles of placed items into device pixels using the painter's
 * logical resolution, so the same Page draws on an image, a printer or a PDF. writeDocuments puts
 * one or more documents into a single PDF through a SafeFile, giving each page its own document's
 * paper. It commits the file only after the writer is finished. renderPage paints one page into a
 * white image at a chosen resolution.
 */
#include "core/reports/painting.h"

#include "core/files/safefile.h"

#include "core/error.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace tavek::reports {

// PDFs are drawn at the resolution texts are measured at.
constexpr int kPdfDpi = 720;

QFont printFont(const TextStyle &style)
{
    // Every style uses the one print family; only the size and weight vary.
    QFont font(QString::fromLatin1(kPrintFontFamily));
    font.setPointSizeF(style.points);
    font.setBold(style.bold);
    // Unhinted glyphs keep their widths in proportion at every resolution.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void paintPage(QPainter &painter, const Page &page)
{
    // X and Y are scaled separately, because a device may have different resolutions across and
    // down.
    const double dotsPerMm = painter.device()->logicalDpiX() / kMmPerInch;
    const double dotsPerMmY = painter.device()->logicalDpiY() / kMmPerInch;
    auto toDevice = [&](const QRectF &r) {
        return QRectF(r.left() * dotsPerMm, r.top() * dotsPerMmY, r.width() * dotsPerMm, r.height() * dotsPerMmY);
    };
    painter.save();
    QPen pen(Qt::black);
    // The pen width is set in device pixels; at 720 dpi a quarter of a millimetre is about 7
    // pixels.
    pen.setWidthF(0.25 * dotsPerMm); // a quarter of a millimetre
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const Placed &p : page.items) {
        const QRectF r = toDevice(p.rect);
        switch (p.kind) {
        case Placed::Kind::Text:
            painter.setFont(printFont(p.style));
            // Alignment comes from the style, and memo lines arrive already top-aligned.
            painter.drawText(r, int(p.style.align), p.text);
            break;
        case Placed::Kind::Line:
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case Placed::Kind::Box:
            painter.drawRect(r);
            break;
        case Placed::Kind::Picture:
            painter.drawImage(r, p.picture);
            break;
        }
    }
    painter.restore();
}

namespace {

QPageLayout pageLayoutOf(const Document &document)
{
    // The document's paper is already turned for landscape, so it is turned back to portrait
    // before the orientation is applied.
    const QSizeF portrait = document.landscape ? document.paper.transposed() : document.paper;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       document.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

// The documents one after another, each on its own paper, in one file.
void writeDocuments(const std::vector<const Document *> &documents, files::SafeFile &file)
{
    {
        // The writer and the painter live in this inner scope, so the PDF is finished before the
        // file is committed.
        QPdfWriter writer(&file.device());
        writer.setTitle(documents.empty() ? QString() : documents.front()->title);
        writer.setCreator(QStringLiteral("Tavek"));
        writer.setResolution(kPdfDpi);
        // The first page uses the layout set before painting begins. Each later page sets its
        // document's layout before newPage, so documents on different papers can share one file.
        if (!documents.empty())
            writer.setPageLayout(pageLayoutOf(*documents.front()));
        QPainter painter;
        // If painting cannot begin, an Error naming the file is thrown and commit is never
        // reached.
        if (!painter.begin(&writer))
            throw Error(QStringLiteral("เขียนแฟ้ม %1 ไม่ได้").arg(files::shown(file.path())));
        bool first = true;
        for (const Document *document : documents) {
            for (const Page &page : document->pages) {
                if (!first) {
                    writer.setPageLayout(pageLayoutOf(*document));
                    writer.newPage();
                }
                first = false;
                paintPage(painter, page);
            }
        }
        painter.end();
    }
    file.commit();
}

} // namespace

void writePdf(const Document &document, const QString &path)
{
    files::SafeFile file(path);
    writePdf(document, file);
}

void writePdf(const Document &document, files::SafeFile &file) { writeDocuments({&document}, file); }

void writePdf(const std::vector<Document> &documents, files::SafeFile &file)
{
    std::vector<const Document *> all;
    for (const Document &d : documents)
        all.push_back(&d);
    writeDocuments(all, file);
}

QImage renderPage(const Document &document, int page, double dpi)
{
    // The pixel size is rounded from millimetres: A4's 210 mm at 96 dpi is 793.7, which gives 794
    // pixels.
    const QSize size(int(document.paper.width() * dpi / kMmPerInch + 0.5), int(document.paper.height() * dpi / kMmPerInch + 0.5));
    QImage image(size, QImage::Format_RGB32);
    const int dotsPerMetre = int(dpi / kMmPerInch * 1000.0 + 0.5);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    // A fresh RGB32 image has no defined colour, so it is painted white first.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // at() throws std::out_of_range for a page number outside the document.
    paintPage(painter, document.pages.at(size_t(page)));
    return image;
}

} // namespace tavek::reports
