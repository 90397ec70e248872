#pragma once
// ReportTemplate: a declarative banded report (page header, column header, groups with header
// and footer, detail, summary, page footer), read from the JSON resources ":/reports/NAME.json".
//
// A band has a height and items at millimetre positions relative to the band's top left and
// the page's left margin. An item's text holds literal text and placeholders: [Name] a report
// variable, {field} the current row's field, {sum:field} the field's sum over the band's scope
// (the group for its footer, everything for the summary), {page}, {pages} and {now}.

#include "reports/report_document.h"

#include <QByteArray>
#include <QMarginsF>
#include <optional>

namespace quillory {

struct TemplateItem {
    ReportItemKind kind = ReportItemKind::Text;
    QRectF rect;
    QString text;
    bool alignRight = false;
    ReportFont font;
    QString fillField; // a swatch takes its colour from this field of the current row
};

struct TemplateBand {
    double height = 0; // millimetres; 0: the band is absent
    std::vector<TemplateItem> items;
};

struct TemplateGroup {
    QString field; // a new group starts where this field's value changes
    TemplateBand header;
    TemplateBand footer;
};

struct ReportTemplate {
    QString name;
    QMarginsF margins{10, 10, 8, 10}; // left, top, right, bottom, millimetres
    TemplateBand pageHeader;
    TemplateBand columnHeader;         // under the page header on every page
    std::vector<TemplateGroup> groups; // outermost first
    TemplateBand detail;
    TemplateBand summary;
    TemplateBand pageFooter; // at the bottom of every page
};

// The template of that JSON text; nothing (and why, in error) when it is not one.
std::optional<ReportTemplate> parseReportTemplate(const QByteArray& json, QString* error = nullptr);
// The template resource of that name (REP_TRANSACTIONS, ...); nothing when there is none.
std::optional<ReportTemplate> loadReportTemplate(const QString& name);

} // namespace quillory
