#pragma once
// Lays a template out once over its rows: the pages of positioned items every output renders.

#include "model/progress.h"
#include "reports/report_data.h"
#include "reports/report_document.h"
#include "reports/report_template.h"

#include <QDateTime>
#include <QLocale>
#include <functional>

namespace quillory {

// The text of report variable name while row (-1: none) is the current row; empty for a name
// it does not know.
using ReportVariables = std::function<QString(const QString& name, int row)>;

struct ReportOptions {
    QString title;
    QSizeF pageSize = kLetterSizeMm; // the user's paper, where a printer dialog set one
    QLocale locale;
    QDateTime printedAt;       // {now}
    ProgressCallback progress; // rows laid out; a stop gives a document without pages
};

ReportDocument layoutReport(const ReportTemplate& report, const ReportData& data,
                            const ReportVariables& variables, const ReportOptions& options);

// A stored colour text as a swatch shows it: the window colour (white) when empty or a system
// colour.
QColor reportColor(const QString& colorText);

} // namespace quillory
