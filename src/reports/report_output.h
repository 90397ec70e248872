#pragma once
// The outputs of a laid-out report: painted by QPainter (preview, printer, PDF, images) and
// written as HTML and RTF, all from the same pages.

#include "model/result.h"
#include "reports/report_document.h"

#include <QByteArray>
#include <QImage>
#include <optional>

class QPainter;

namespace quillory {

enum class ReportFormat { Pdf, Html, Rtf };
// "pdf", "html", "rtf"; nothing for any other word.
std::optional<ReportFormat> reportFormatOf(const QString& word);

// Paints page with its top left corner at the painter's origin, at pixelsPerMm device pixels
// per millimetre.
void paintReportPage(QPainter& painter, const ReportPage& page, double pixelsPerMm);
// One page as an image on white paper.
QImage renderReportPage(const ReportDocument& document, int page, double pixelsPerMm);

QByteArray reportToHtml(const ReportDocument& document);
QByteArray reportToRtf(const ReportDocument& document);
// The whole document in format, written whole or not at all. PDF needs a QGuiApplication.
Result writeReport(const ReportDocument& document, ReportFormat format, const QString& fileName);

} // namespace quillory
