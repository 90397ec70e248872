/*
 * Renders a laid-out ReportDocument in several ways from the same page items. paintReportPage
 * draws a page with a QPainter at a given scale, for preview images and for PDF pages;
 * reportToHtml places each item as an absolutely positioned block sized in millimetres;
 * reportToRtf rebuilds each page as paragraphs of tab-separated items. writeReport picks one of
 * these by format and writes the bytes through writeFileAtomically. Every path uses DejaVu Sans
 * and the item rectangles unchanged, so positions agree across outputs.
 */
#include "reports/report_output.h"

#include "reports/report_text.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace quillory {

namespace {
// 1440 twips per inch over 25.4 millimetres per inch, about 56.69 twips per millimetre.
constexpr double kTwipsPerMm = 1440 / 25.4;
// 300 dots per inch is 300 / 25.4, about 11.81 pixels per millimetre, the scale PDF pages are
// painted at.
constexpr double kPdfDpi = 300;

QFont fontOf(const ReportFont& f, double pixelsPerMm) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // Points to millimetres (× 25.4 / 72), then to pixels: 9 pt is 3.175 mm, which at 11.81 px/mm
    // is 37.5 and rounds to 38 px; never below 1 px.
    font.setPixelSize(
        std::max(1, static_cast<int>(std::lround(f.pointSize * 25.4 / 72 * pixelsPerMm))));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    return font;
}

// Two decimals and the unit, for CSS: 215.9 gives "215.90mm".
QString mm(double value) {
    return QString::number(value, 'f', 2) + QStringLiteral("mm");
}

// RTF text: the specials escaped, everything beyond ASCII as \uN?.
QByteArray rtfText(const QString& text) {
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u < 0x20) {
            out += ' ';
        } else if (u < 0x80) {
            out += static_cast<char>(u);
        } else {
            out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + '?';
        }
    }
    return out;
}

// 215.9 mm gives 12240 twips.
int twips(double millimetres) {
    return static_cast<int>(std::lround(millimetres * kTwipsPerMm));
}
} // namespace

// Only the lower-case words pdf, html and rtf are known; anything else gives nullopt.
std::optional<ReportFormat> reportFormatOf(const QString& word) {
    if (word == u"pdf")
        return ReportFormat::Pdf;
    if (word == u"html")
        return ReportFormat::Html;
    if (word == u"rtf")
        return ReportFormat::Rtf;
    return std::nullopt;
}

void paintReportPage(QPainter& painter, const ReportPage& page, double pixelsPerMm) {
    // save and restore leave the caller's painter state as it was.
    painter.save();
    std::map<std::tuple<double, bool, bool>, std::pair<QFont, QFontMetricsF>> fonts;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const ReportItem& item : page.items) {
        const QRectF r(item.rect.x() * pixelsPerMm, item.rect.y() * pixelsPerMm,
                       item.rect.width() * pixelsPerMm, item.rect.height() * pixelsPerMm);
        switch (item.kind) {
        case ReportItemKind::Swatch:
            // Pen widths are millimetres scaled to pixels, never under 1 px, so thin rules still
            // show on a small preview.
            painter.setPen(QPen(Qt::black, std::max(1.0, 0.2 * pixelsPerMm)));
            painter.setBrush(item.fill);
            painter.drawRect(r);
            break;
        case ReportItemKind::Line:
            painter.setPen(QPen(Qt::black, std::max(1.0, 0.25 * pixelsPerMm)));
            // A Line item is drawn along the bottom edge of its rectangle.
            painter.drawLine(r.bottomLeft(), r.bottomRight());
            break;
        case ReportItemKind::Text: {
            // A page holds a few fonts and many items: each font and its metrics once.
            const auto key = std::make_tuple(item.font.pointSize, item.font.bold, item.font.italic);
            auto font = fonts.find(key);
            if (font == fonts.end()) {
                const QFont f = fontOf(item.font, pixelsPerMm);
                // The metrics are made for the painter's device, so elision matches what is drawn
                // there.
                font =
                    fonts.emplace(key, std::make_pair(f, QFontMetricsF(f, painter.device()))).first;
            }
            painter.setFont(font->second.first);
            painter.setPen(Qt::black);
            const QString text =
                font->second.second.elidedText(item.text, Qt::ElideRight, r.width());
            painter.drawText(r,
                             Qt::AlignVCenter | Qt::TextSingleLine |
                                 (item.alignRight ? Qt::AlignRight : Qt::AlignLeft),
                             text);
            break;
        }
        }
    }
    painter.restore();
}

QImage renderReportPage(const ReportDocument& document, int page, double pixelsPerMm) {
    // The image is the page at the given scale; page is checked by at(), which throws
    // std::out_of_range for an index beyond the pages.
    QImage image(static_cast<int>(std::lround(document.pageSize.width() * pixelsPerMm)),
                 static_cast<int>(std::lround(document.pageSize.height() * pixelsPerMm)),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    // The resolution is stored in dots per metre, px/mm × 1000, so the image carries its physical
    // size.
    image.setDotsPerMeterX(static_cast<int>(std::lround(pixelsPerMm * 1000)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(pixelsPerMm * 1000)));
    QPainter painter(&image);
    paintReportPage(painter, document.pages.at(static_cast<size_t>(page)), pixelsPerMm);
    return image;
}

QByteArray reportToHtml(const ReportDocument& document) {
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                                  "<title>%1</title>\n<style>\n"
                                  "body{background:#ddd;font-family:'DejaVu Sans',sans-serif}\n"
                                  ".page{position:relative;background:#fff;margin:8mm auto;"
                                  "width:%2;height:%3;page-break-after:always}\n"
                                  ".i{position:absolute;white-space:nowrap;overflow:hidden;"
                                  "text-overflow:ellipsis}\n"
                                  "</style></head><body>\n")
                       .arg(document.title.toHtmlEscaped(), mm(document.pageSize.width()),
                            mm(document.pageSize.height()));
    for (const ReportPage& page : document.pages) {
        html += QStringLiteral("<div class=\"page\">\n");
        for (const ReportItem& item : page.items) {
            // line-height equals the height, so the single line sits vertically centred, as
            // AlignVCenter does when painting.
            QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;line-height:%4;")
                                .arg(mm(item.rect.x()), mm(item.rect.y()), mm(item.rect.width()),
                                     mm(item.rect.height()));
            if (item.kind == ReportItemKind::Swatch) {
                // border-box keeps the border inside the rectangle, so swatches and rules take
                // exactly their laid-out size.
                html += QStringLiteral("<div class=\"i\" style=\"%1background:%2;"
                                       "border:0.2mm solid #000;box-sizing:border-box\"></div>\n")
                            .arg(style, item.fill.name());
                continue;
            }
            if (item.kind == ReportItemKind::Line) {
                html += QStringLiteral("<div class=\"i\" style=\"%1border-bottom:0.25mm solid "
                                       "#000;box-sizing:border-box\"></div>\n")
                            .arg(style);
                continue;
            }
            style += QStringLiteral("font-size:%1pt;").arg(item.font.pointSize);
            if (item.alignRight)
                style += QStringLiteral("text-align:right;");
            if (item.font.bold)
                style += QStringLiteral("font-weight:bold;");
            if (item.font.italic)
                style += QStringLiteral("font-style:italic;");
            html += QStringLiteral("<div class=\"i\" style=\"%1\">%2</div>\n")
                        .arg(style, item.text.toHtmlEscaped());
        }
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body></html>\n");
    return html.toUtf8();
}

QByteArray reportToRtf(const ReportDocument& document) {
    // One paragraph per line of items (items sharing a top edge), each item behind a tab stop at
    // its left edge, or its right edge when right-aligned; the line's height is kept exactly.
    std::vector<QColor> colors;
    // Swatch colours in first-seen order, each once; a colour's index is its position plus 1,
    // because the colour table opens with an empty default entry.
    for (const ReportPage& page : document.pages)
        for (const ReportItem& item : page.items)
            if (item.kind == ReportItemKind::Swatch &&
                std::find(colors.begin(), colors.end(), item.fill) == colors.end())
                colors.push_back(item.fill);
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\n"
                     "{\\colortbl;";
    for (const QColor& c : colors)
        rtf += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) +
               "\\blue" + QByteArray::number(c.blue()) + ';';
    rtf += "}\n{\\info{\\title " + rtfText(document.title) + "}}\n";
    rtf += "\\paperw" + QByteArray::number(twips(document.pageSize.width())) + "\\paperh" +
           QByteArray::number(twips(document.pageSize.height())) +
           "\\margl0\\margr0\\margt0\\margb0\n";
    for (size_t p = 0; p < document.pages.size(); ++p) {
        std::map<long, std::vector<const ReportItem*>> lines;
        for (const ReportItem& item : document.pages[p].items)
            if (item.kind != ReportItemKind::Line)
                lines[std::lround(item.rect.top() * 10)].push_back(&item);
        double y = 0;
        bool firstLine = true;
        for (auto& [top, items] : lines) {
            std::sort(items.begin(), items.end(), [](const ReportItem* a, const ReportItem* b) {
                return a->rect.left() < b->rect.left();
            });
            double height = 0;
            for (const ReportItem* item : items)
                height = std::max(height, item->rect.height());
            const double lineTop = static_cast<double>(top) / 10;
            rtf += "\\pard\\plain";
            // The first paragraph of each page after the first starts on a new page.
            if (p > 0 && firstLine)
                rtf += "\\pagebb";
            // Space before is the gap from the bottom of the previous line, never negative: a line
            // at 20 mm after one ending at 12.5 mm gets twips(7.5) = 425. The negative \sl makes
            // the line height exact rather than a minimum.
            rtf += "\\sb" + QByteArray::number(twips(std::max(0.0, lineTop - y))) + "\\sa0\\sl-" +
                   QByteArray::number(twips(height));
            // Right-aligned items get a right tab at their right edge, so their text ends there.
            for (const ReportItem* item : items)
                rtf += (item->alignRight ? "\\tqr\\tx" : "\\tx") +
                       QByteArray::number(
                           twips(item->alignRight ? item->rect.right() : item->rect.left()));
            rtf += ' ';
            for (const ReportItem* item : items) {
                rtf += "\\tab{";
                if (item->kind == ReportItemKind::Swatch) {
                    const auto index =
                        std::find(colors.begin(), colors.end(), item->fill) - colors.begin() + 1;
                    // A swatch is written as one character in its colour-table colour.
                    rtf += "\\cf" + QByteArray::number(static_cast<int>(index)) + " \\u9632?}";
                    continue;
                }
                // \fs counts half points, so 9 pt gives 18.
                rtf += "\\fs" + QByteArray::number(std::lround(item->font.pointSize * 2));
                if (item->font.bold)
                    rtf += "\\b";
                if (item->font.italic)
                    rtf += "\\i";
                rtf += ' ' + rtfText(item->text) + '}';
            }
            rtf += "\\par\n";
            // y becomes the bottom of this line's tallest item, the base for the next gap.
            y = lineTop + height;
            firstLine = false;
        }
    }
    rtf += "}\n";
    return rtf;
}

Result writeReport(const ReportDocument& document, ReportFormat format, const QString& fileName) {
    // A PDF is refused unless a QGuiApplication runs; the failure text names the file.
    if (format == ReportFormat::Pdf &&
        !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return Result::failure(
            QStringLiteral("%1\nPDF needs fonts: no GUI application runs.").arg(fileName));
    // HTML and RTF are built whole in memory and written with writeAll; the lambda's false fails
    // the whole write.
    return writeFileAtomically(fileName, [&](QIODevice& out) {
        if (format == ReportFormat::Html)
            return writeAll(out, reportToHtml(document));
        if (format == ReportFormat::Rtf)
            return writeAll(out, reportToRtf(document));
        // The PDF engine ignores short writes: it writes to memory, which goes out checked.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setTitle(document.title);
        pdf.setCreator(QStringLiteral("Quillory"));
        pdf.setResolution(static_cast<int>(kPdfDpi));
        // The page size is in millimetres and the margins are zero, so page coordinates match the
        // document's item rectangles.
        pdf.setPageSize(QPageSize(document.pageSize, QPageSize::Millimeter));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&pdf))
            return false;
        for (size_t p = 0; p < document.pages.size(); ++p) {
            // newPage only between pages, since the painter begun on the writer already holds the
            // first one.
            if (p > 0)
                pdf.newPage();
            paintReportPage(painter, document.pages[p], kPdfDpi / 25.4);
        }
        // The PDF counts as written only when painting ends cleanly and the buffered bytes all go
        // out.
        return painter.end() && writeAll(out, buffer.data());
    });
}

} // namespace quillory
