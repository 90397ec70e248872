/*
 * Turns the JSON text of a report template into a ReportTemplate. parseReportTemplate reads the
 * top-level object's name, margins and each band, handing every band object to parseBand, which
 * reads the band's height and items. loadReportTemplate registers the compiled-in resources, reads
 * ":/reports/NAME.json" and passes its bytes to the parser. Missing or mistyped keys fall back to
 * defaults. Only two cases are rejected: text that is not a JSON object, and a template without a
 * positive detail height.
 */
#include "reports/report_template.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Q_INIT_RESOURCE must stand outside any namespace; the library is static.
static void initReportResources() {
    Q_INIT_RESOURCE(reports);
}

namespace quillory {

namespace {
TemplateBand parseBand(const QJsonObject& band) {
    TemplateBand result;
    result.height = band.value(QStringLiteral("height")).toDouble();
    for (const QJsonValue& value : band.value(QStringLiteral("items")).toArray()) {
        const QJsonObject o = value.toObject();
        TemplateItem item;
        // A missing h gives 4.5 mm, while a missing x, y or w gives 0.
        item.rect = QRectF(
            o.value(QStringLiteral("x")).toDouble(), o.value(QStringLiteral("y")).toDouble(),
            o.value(QStringLiteral("w")).toDouble(), o.value(QStringLiteral("h")).toDouble(4.5));
        item.text = o.value(QStringLiteral("text")).toString();
        // Only the exact word "right" aligns right; any other value, or no value, keeps left
        // alignment.
        item.alignRight = o.value(QStringLiteral("align")).toString() == u"right";
        // A missing size gives 9 points; a missing bold or italic gives false.
        item.font.pointSize = o.value(QStringLiteral("size")).toDouble(9);
        item.font.bold = o.value(QStringLiteral("bold")).toBool();
        item.font.italic = o.value(QStringLiteral("italic")).toBool();
        const QString kind = o.value(QStringLiteral("kind")).toString();
        // Any other kind, or none, keeps the item's default Text kind.
        if (kind == u"swatch")
            item.kind = ReportItemKind::Swatch;
        else if (kind == u"line")
            item.kind = ReportItemKind::Line;
        item.fillField = o.value(QStringLiteral("fill")).toString();
        result.items.push_back(std::move(item));
    }
    return result;
}
} // namespace

std::optional<ReportTemplate> parseReportTemplate(const QByteArray& json, QString* error) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Both a syntax error and valid JSON whose top level is an array or a scalar end here.
    if (!document.isObject()) {
        if (error)
            *error = parseError.errorString();
        return std::nullopt;
    }
    const QJsonObject o = document.object();
    ReportTemplate t;
    t.name = o.value(QStringLiteral("name")).toString();
    const QJsonArray margins = o.value(QStringLiteral("margins")).toArray();
    // Margins are taken only from an array of exactly four numbers; any other length keeps the
    // defaults 10, 10, 8, 10.
    if (margins.size() == 4)
        t.margins = QMarginsF(margins[0].toDouble(), margins[1].toDouble(), margins[2].toDouble(),
                              margins[3].toDouble());
    t.pageHeader = parseBand(o.value(QStringLiteral("pageHeader")).toObject());
    t.columnHeader = parseBand(o.value(QStringLiteral("columnHeader")).toObject());
    // Groups keep the order of the JSON array; each entry fills field, header and footer in the
    // order of TemplateGroup's members.
    for (const QJsonValue& value : o.value(QStringLiteral("groups")).toArray()) {
        const QJsonObject g = value.toObject();
        t.groups.push_back({g.value(QStringLiteral("field")).toString(),
                            parseBand(g.value(QStringLiteral("header")).toObject()),
                            parseBand(g.value(QStringLiteral("footer")).toObject())});
    }
    t.detail = parseBand(o.value(QStringLiteral("detail")).toObject());
    t.summary = parseBand(o.value(QStringLiteral("summary")).toObject());
    t.pageFooter = parseBand(o.value(QStringLiteral("pageFooter")).toObject());
    // Detail is the only required band. A missing detail object parses to height 0 and rejects the
    // whole template, even after every other band was read.
    if (t.detail.height <= 0) {
        if (error)
            *error = QStringLiteral("the template has no detail band");
        return std::nullopt;
    }
    return t;
}

std::optional<ReportTemplate> loadReportTemplate(const QString& name) {
    initReportResources();
    // The name goes into the path as given: REP_TRANSACTIONS gives
    // ":/reports/REP_TRANSACTIONS.json".
    QFile file(QStringLiteral(":/reports/%1.json").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // No error string is passed, so the reason for a parse failure is dropped here.
    return parseReportTemplate(file.readAll());
}

} // namespace quillory
