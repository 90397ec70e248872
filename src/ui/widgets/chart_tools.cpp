#include "ui/widgets/chart_tools.h"

#include "i18n/texts.h"
#include "ui/dialog_hooks.h"

#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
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
    return view.grab().save(fileName, "PNG");
}

void addChartContextMenu(QChartView& view) {
    auto* menu = new QMenu(&view);
    menu->setObjectName(view.objectName() + QStringLiteral("Menu"));
    QAction* save = menu->addAction(QString());
    save->setObjectName(QStringLiteral("acSaveChartPng"));
    QObject::connect(menu, &QMenu::aboutToShow, save,
                     [save] { save->setText(mainText(29171, "Save as PNG...")); });
    save->setText(mainText(29171, "Save as PNG..."));
    QObject::connect(save, &QAction::triggered, &view, [&view] {
        QString fileName =
            getSaveFileName(&view, mainText(29171, "Save as PNG..."),
                            QDir::home().filePath(view.objectName() + QStringLiteral(".png")),
                            mainText(29173, "PNG Images") + QStringLiteral(" (*.png)"));
        if (fileName.isEmpty())
            return;
        if (!fileName.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
            fileName += QStringLiteral(".png");
        if (!saveChartImage(view, fileName))
            showMessage(&view,
                        i18n::formatText(mainText(29172, "The chart could not be saved to \"%s\"."),
                                         {QDir::toNativeSeparators(fileName)}),
                        QMessageBox::Critical);
    });
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&view, &QWidget::customContextMenuRequested, menu,
                     [&view, menu](const QPoint& pos) { menu->popup(view.mapToGlobal(pos)); });
}

void showChartTip(QWidget* view, const QString& text) {
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(QCursor::pos(), text, view);
}

} // namespace quillory::ui
