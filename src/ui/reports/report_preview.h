#pragma once
// ReportPreview: the print preview of a laid-out report, with page navigation, zoom, printing
// through the system print dialog and export as PDF, HTML or RTF.

#include "reports/report_document.h"
#include "reports/report_output.h"

#include <QDialog>
#include <functional>

class QAction;
class QLabel;
class QScrollArea;

namespace quillory {

class ReportPreview final : public QDialog {
    Q_OBJECT
public:
    // Lays the report out for a page size in millimetres (US Letter first, the printer's paper
    // when the print dialog chose another); a document without pages when the user stopped it.
    using Layout = std::function<ReportDocument(QSizeF pageSize)>;

    explicit ReportPreview(Layout layout, QWidget* parent = nullptr);

    // Shows the preview of the report modally; nothing when its layout was stopped.
    static void showReport(const Layout& layout, QWidget* parent);

    const ReportDocument& document() const { return m_document; }
    int currentPage() const { return m_page; }
    void setPage(int page);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);

    // The system print dialog, then every chosen page on the printer.
    void print();
    // Asks for a file name, then writes the report in format.
    void exportAs(ReportFormat format);

private:
    void showState();

    Layout m_layout;
    ReportDocument m_document;
    int m_page = 0;
    double m_zoom = 1.0;
    QWidget* m_pageView = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_pageLabel = nullptr;
    QAction* m_acFirst = nullptr;
    QAction* m_acPrevious = nullptr;
    QAction* m_acNext = nullptr;
    QAction* m_acLast = nullptr;
};

} // namespace quillory
