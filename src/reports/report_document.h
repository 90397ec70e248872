#pragma once
// A laid-out report: pages of positioned items, in millimetres. The preview, the printer, PDF,
// HTML and RTF all render these same pages, so every output shows the same figures.

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

namespace quillory {

enum class ReportItemKind { Text, Swatch, Line };

struct ReportFont {
    double pointSize = 9;
    bool bold = false;
    bool italic = false;
};

struct ReportItem {
    ReportItemKind kind = ReportItemKind::Text;
    QRectF rect; // millimetres from the page's top left corner
    QString text;
    bool alignRight = false;
    ReportFont font;
    QColor fill; // a swatch's colour
};

struct ReportPage {
    std::vector<ReportItem> items;
};

// US Letter, the paper every template is drawn for.
inline constexpr QSizeF kLetterSizeMm{215.9, 279.4};

struct ReportDocument {
    QString title;
    QSizeF pageSize = kLetterSizeMm;
    std::vector<ReportPage> pages;
};

} // namespace quillory
