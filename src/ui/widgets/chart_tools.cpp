/*
 * Shared chart helpers: they set a view's look, print it through a print preview, and save it as
 * PNG or SVG. addChartContextMenu wires the two save functions into a context menu through
 * addSaveAction. That menu asks for a file name, adds the extension when it is missing, and
 * reports a failed save. showChartTip shows or hides the hover tip.
 */
#include "ui/widgets/chart_tools.h"

#include "i18n/texts.h"
#include "ui/dialog_hooks.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QToolTip>

namespace quillory::ui {

void setUpChartView(QChartView& view, int margin) {
    view.setRenderHint(QPainter::Antialiasing);
    QChart* chart = view.chart();
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(margin, margin, margin, margin));
}

void printChart(QChartView& view) {
    // High resolution lets the printed chart render at the printer's full resolution rather than
    // screen resolution.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer, &view);
    preview.setObjectName(QStringLiteral("ChartPrintPreview"));
    QObject::connect(
        &preview, &QPrintPreviewDialog::paintRequested, &view, [&view](QPrinter* target) {
            QPainter painter(target);
            painter.setRenderHint(QPainter::Antialiasing);
            // The chart as shown, scaled to the page with its proportions.
            view.render(&painter,
                        QRectF(target->pageLayout().paintRectPixels(target->resolution())),
                        view.viewport()->rect());
        });
    execDialog(preview);
}

bool saveChartImage(QChartView& view, const QString& fileName) {
    // grab renders the view at its current on-screen size. The format is PNG whatever the file's
    // extension.
    return view.grab().save(fileName, "PNG");
}

bool saveChartSvg(QChartView& view, const QString& fileName) {
    // The drawing goes to memory first, so nothing touches the file if painting fails.
    QBuffer drawing;
    QSvgGenerator generator;
    generator.setOutputDevice(&drawing);
    generator.setSize(view.size());
    // The size and view box are equal, giving one SVG unit per view pixel.
    generator.setViewBox(QRect(QPoint(0, 0), view.size()));
    generator.setTitle(view.chart()->title());
    QPainter painter;
    if (!painter.begin(&generator))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    view.render(&painter, QRectF(QPoint(0, 0), view.size()), view.viewport()->rect());
    painter.end();
    // QSaveFile replaces the target only on commit, and a short write makes the call return false.
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(drawing.data()) == drawing.size() &&
           file.commit();
}

namespace {

// One "Save as ..." entry: asks for a file with the extension and says when saving failed.
void addSaveAction(QMenu& menu, QChartView& view, const char* name, quint16 titleId,
                   const char* title, quint16 filterId, const char* filter, const QString& suffix,
                   bool (*save)(QChartView&, const QString&)) {
    QAction* action = menu.addAction(mainText(titleId, title));
    action->setObjectName(QString::fromLatin1(name));
    QObject::connect(&menu, &QMenu::aboutToShow, action,
                     [action, titleId, title] { action->setText(mainText(titleId, title)); });
    QObject::connect(action, &QAction::triggered, &view, [=, &view] {
        QString fileName = getSaveFileName(
            &view, mainText(titleId, title), QDir::home().filePath(view.objectName() + suffix),
            mainText(filterId, filter) + QStringLiteral(" (*") + suffix + QLatin1Char(')'));
        if (fileName.isEmpty())
            return;
        // The check ignores case, so "chart.PNG" is kept as typed.
        if (!fileName.endsWith(suffix, Qt::CaseInsensitive))
            fileName += suffix;
        if (!save(view, fileName))
            showMessage(&view,
                        i18n::formatText(mainText(29172, "The chart could not be saved to \"%s\"."),
                                         {QDir::toNativeSeparators(fileName)}),
                        QMessageBox::Critical);
    });
}

} // namespace

QMenu* addChartContextMenu(QChartView& view) {
    // Parented to the view, the menu is deleted with it.
    auto* menu = new QMenu(&view);
    menu->setObjectName(view.objectName() + QStringLiteral("Menu"));
    addSaveAction(*menu, view, "acSaveChartPng", 29171, "Save as PNG...", 29173, "PNG Images",
                  QStringLiteral(".png"), saveChartImage);
    addSaveAction(*menu, view, "acSaveChartSvg", 29160, "Save as SVG...", 29161, "SVG Images",
                  QStringLiteral(".svg"), saveChartSvg);
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&view, &QWidget::customContextMenuRequested, menu,
                     [&view, menu](const QPoint& pos) { menu->popup(view.mapToGlobal(pos)); });
    return menu;
}

void showChartTip(QWidget* view, const QString& text) {
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(QCursor::pos(), text, view);
}

} // namespace quillory::ui
