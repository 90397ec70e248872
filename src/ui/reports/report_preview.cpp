/*
 * Shows a laid-out report page by page in a dialog. The constructor runs the Layout callback once
 * for the preview's page size. The resulting document is what the page view paints, what
 * navigation steps through and what export writes. setPage and setZoom clamp their input and then
 * call showState, which refreshes the page label, the enabled arrows and the page view's size.
 * Printing runs the layout again when the chosen paper differs from the preview's page size.
 */
#include "ui/reports/report_preview.h"

#include "i18n/texts.h"
#include "reports/report_layout.h"
#include "ui/dialog_hooks.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace quillory {

namespace {
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 4.0;

// The current page at the preview's zoom, on a grey desk.
class PageView final : public QWidget {
public:
    PageView(const ReportPreview& preview, QWidget* parent) : QWidget(parent), m_preview(preview) {
        setObjectName(QStringLiteral("pageView"));
    }
    // At zoom 1.0 on a 96 dpi screen this is 96 / 25.4, about 3.78 pixels per millimetre.
    double pixelsPerMm() const { return m_preview.zoom() * logicalDpiX() / 25.4; }
    // This is the page at the current zoom plus a 12-pixel desk margin on every side. showState
    // resizes the view to this size so the scroll area can scroll it.
    QSize sizeHint() const override {
        const QSizeF page = m_preview.document().pageSize * pixelsPerMm();
        return {static_cast<int>(page.width()) + 2 * kDesk,
                static_cast<int>(page.height()) + 2 * kDesk};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        const ReportDocument& document = m_preview.document();
        if (document.pages.empty())
            return;
        const QSizeF page = document.pageSize * pixelsPerMm();
        const QRectF paper(kDesk, kDesk, page.width(), page.height());
        // A darker rectangle three pixels down and to the right of the paper serves as its shadow.
        painter.fillRect(paper.translated(3, 3), QColor(0x50, 0x50, 0x50));
        painter.fillRect(paper, Qt::white);
        // Moving the origin to the paper's corner lets paintReportPage draw in page coordinates
        // starting at 0,0.
        painter.translate(paper.topLeft());
        paintReportPage(painter, document.pages[static_cast<size_t>(m_preview.currentPage())],
                        pixelsPerMm());
    }

private:
    static constexpr int kDesk = 12;
    const ReportPreview& m_preview;
};

QAction* toolAction(QToolBar* bar, const char* name, const QString& text, const char* icon,
                    const QKeySequence& key = {}) {
    QAction* action = bar->addAction(QIcon::fromTheme(QString::fromLatin1(icon)), text);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    return action;
}
} // namespace

ReportPreview::ReportPreview(Layout layout, QWidget* parent)
    : QDialog(parent), m_layout(std::move(layout)), m_document(m_layout(kLetterSizeMm)) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(mainText(29180, "Print Preview") + QStringLiteral(" - ") + m_document.title);
    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbPreview"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layoutBox->addWidget(bar);

    QAction* print = toolAction(bar, "acPrint", mainText(29181, "Print..."), "document-print",
                                QKeySequence::Print);
    QAction* pdf =
        toolAction(bar, "acExportPdf", mainText(29182, "Export as PDF..."), "document-export");
    QAction* html = toolAction(bar, "acExportHtml", mainText(29183, "Export as HTML..."), "");
    QAction* rtf = toolAction(bar, "acExportRtf", mainText(29184, "Export as RTF..."), "");
    bar->addSeparator();
    m_acFirst = toolAction(bar, "acFirstPage", QStringLiteral("\u00AB"), "go-first", Qt::Key_Home);
    m_acPrevious = toolAction(bar, "acPreviousPage", mainText(29188, "Previous Page"),
                              "go-previous", Qt::Key_PageUp);
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setObjectName(QStringLiteral("laPage"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(m_pageLabel);
    m_acNext =
        toolAction(bar, "acNextPage", mainText(29189, "Next Page"), "go-next", Qt::Key_PageDown);
    m_acLast = toolAction(bar, "acLastPage", QStringLiteral("\u00BB"), "go-last", Qt::Key_End);
    bar->addSeparator();
    QAction* zoomIn =
        toolAction(bar, "acZoomIn", mainText(29185, "Zoom In"), "zoom-in", QKeySequence::ZoomIn);
    QAction* zoomOut = toolAction(bar, "acZoomOut", mainText(29186, "Zoom Out"), "zoom-out",
                                  QKeySequence::ZoomOut);
    QAction* wholePage =
        toolAction(bar, "acWholePage", mainText(29187, "Whole Page"), "zoom-fit-best");

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("saPages"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_pageView = new PageView(*this, m_scroll);
    m_scroll->setWidget(m_pageView);
    layoutBox->addWidget(m_scroll, 1);

    connect(print, &QAction::triggered, this, &ReportPreview::print);
    connect(pdf, &QAction::triggered, this, [this] { exportAs(ReportFormat::Pdf); });
    connect(html, &QAction::triggered, this, [this] { exportAs(ReportFormat::Html); });
    connect(rtf, &QAction::triggered, this, [this] { exportAs(ReportFormat::Rtf); });
    connect(m_acFirst, &QAction::triggered, this, [this] { setPage(0); });
    connect(m_acPrevious, &QAction::triggered, this, [this] { setPage(m_page - 1); });
    connect(m_acNext, &QAction::triggered, this, [this] { setPage(m_page + 1); });
    connect(m_acLast, &QAction::triggered, this,
            [this] { setPage(static_cast<int>(m_document.pages.size()) - 1); });
    // Each step multiplies or divides the zoom by 1.25. Starting from 1.0, seven steps in give
    // 4.77, which setZoom clamps to 4.0.
    connect(zoomIn, &QAction::triggered, this, [this] { setZoom(m_zoom * 1.25); });
    connect(zoomOut, &QAction::triggered, this, [this] { setZoom(m_zoom / 1.25); });
    // Fits the whole page into the visible area less 24 pixels, which is the desk margin on both
    // sides. A 200 x 280 mm page at 96 dpi is about 756 x 1058 pixels. In an 876 x 700 viewport
    // the room is 852 x 676, so the zoom becomes min(1.13, 0.64) = 0.64.
    connect(wholePage, &QAction::triggered, this, [this] {
        const QSizeF page = m_document.pageSize * (m_pageView->logicalDpiX() / 25.4);
        const QSize room = m_scroll->viewport()->size() - QSize(24, 24);
        setZoom(std::min(room.width() / page.width(), room.height() / page.height()));
    });
    resize(900, 820);
    showState();
}

void ReportPreview::showReport(const Layout& layout, QWidget* parent) {
    // The layout runs inside the constructor, so an empty document here means the layout was
    // stopped and no dialog is shown.
    ReportPreview preview(layout, parent);
    // No pages: the user stopped the layout.
    if (!preview.document().pages.empty())
        ui::execDialog(preview);
}

void ReportPreview::setPage(int page) {
    const int last = static_cast<int>(m_document.pages.size()) - 1;
    // The upper bound is kept at 0 or more, so std::clamp gets a valid range even for a document
    // without pages. With 3 pages, setPage(5) gives page 2.
    m_page = std::clamp(page, 0, std::max(0, last));
    showState();
}

void ReportPreview::setZoom(double zoom) {
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    showState();
}

void ReportPreview::showState() {
    const int count = static_cast<int>(m_document.pages.size());
    // With the second of five pages shown, the label reads the translated form of "Page 2 of 5".
    m_pageLabel->setText(QStringLiteral("%1 %2 %3 %4")
                             .arg(mainText(29131, "Page"))
                             .arg(m_page + 1)
                             .arg(mainText(29132, "of"))
                             .arg(count));
    m_acFirst->setEnabled(m_page > 0);
    m_acPrevious->setEnabled(m_page > 0);
    m_acNext->setEnabled(m_page + 1 < count);
    m_acLast->setEnabled(m_page + 1 < count);
    // The scroll area shows the page view at the view's own size, so a new zoom takes effect only
    // through this resize.
    m_pageView->resize(m_pageView->sizeHint());
    m_pageView->update();
}

void ReportPreview::print() {
    QPrinter printer(QPrinter::HighResolution);
    // Offers the preview's page size and full page range in the dialog. Full-page mode puts the
    // painter's origin at the paper corner, matching how the preview draws.
    printer.setPageSize(QPageSize(m_document.pageSize, QPageSize::Millimeter));
    printer.setFullPage(true);
    printer.setFromTo(1, static_cast<int>(m_document.pages.size()));
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (ui::execDialog(dialog) != QDialog::Accepted)
        return;
    // The user's paper: the pages are laid out again for it.
    const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    // If either side differs by more than half a millimetre, the paper counts as different and the
    // report is laid out again. Otherwise the preview's pages are printed as they are.
    const ReportDocument document =
        std::abs(paper.width() - m_document.pageSize.width()) > 0.5 ||
                std::abs(paper.height() - m_document.pageSize.height()) > 0.5
            ? m_layout(paper)
            : m_document;
    const int count = static_cast<int>(document.pages.size());
    if (count == 0)
        return;
    // A page number of 0 means no range was chosen, so printing covers the whole document. The end
    // is capped at the laid-out page count, which can differ from the range offered before a new
    // layout.
    const int from = printer.fromPage() > 0 ? printer.fromPage() : 1;
    const int to = printer.toPage() > 0 ? std::min(printer.toPage(), count) : count;
    QPainter painter;
    if (!painter.begin(&printer)) {
        ui::showMessage(this, printer.outputFileName(), QMessageBox::Critical);
        return;
    }
    const double pixelsPerMm = printer.resolution() / 25.4;
    for (int page = from; page <= to; ++page) {
        // Every page after the first starts a new sheet. The first page uses the sheet begun with
        // the painter.
        if (page > from)
            printer.newPage();
        paintReportPage(painter, document.pages[static_cast<size_t>(page - 1)], pixelsPerMm);
    }
    painter.end();
}

void ReportPreview::exportAs(ReportFormat format) {
    static const struct {
        ReportFormat format;
        const char* suffix;
        const char* filter;
    } kinds[] = {{ReportFormat::Pdf, "pdf", "PDF (*.pdf)"},
                 {ReportFormat::Html, "html", "HTML (*.html *.htm)"},
                 {ReportFormat::Rtf, "rtf", "RTF (*.rtf)"}};
    // Only the entry matching format acts. It proposes the report title with that suffix and
    // limits the dialog's filter to that file type.
    for (const auto& kind : kinds) {
        if (kind.format != format)
            continue;
        QString fileName = ui::getSaveFileName(
            this, windowTitle(), m_document.title + QLatin1Char('.') + QLatin1String(kind.suffix),
            QString::fromLatin1(kind.filter));
        if (fileName.isEmpty())
            return;
        // A name typed without a suffix gets the format's suffix, so "budget" is written as
        // "budget.pdf" for PDF.
        if (QFileInfo(fileName).suffix().isEmpty())
            fileName += QLatin1Char('.') + QLatin1String(kind.suffix);
        const Result written = writeReport(m_document, format, fileName);
        if (!written.ok)
            ui::showMessage(this, written.message, QMessageBox::Critical);
    }
}

} // namespace quillory
