#pragma once
// What every chart of the program shares: its look, its print preview, saving it as a picture
// and the tip that shows a hovered figure exactly.

#include <QString>

class QChartView;
class QMenu;
class QWidget;

namespace quillory::ui {

// White, flat, antialiased, no border, with margin pixels around the plot.
void setUpChartView(QChartView& view, int margin);
// The print preview of the chart as it stands (the printed reports replace it later).
void printChart(QChartView& view);
// The chart as a PNG picture; false when the file could not be written.
bool saveChartImage(QChartView& view, const QString& fileName);
// The chart as an SVG drawing, its texts kept as text; false when the file could not be
// written (a file that was there stays as it was).
bool saveChartSvg(QChartView& view, const QString& fileName);
// Its context menu: "Save as PNG..." and "Save as SVG..." ask for a file and say when it
// could not be written. Callers may add their own actions to the menu returned.
QMenu* addChartContextMenu(QChartView& view);
// A tip near the mouse with text, or none when text is empty.
void showChartTip(QWidget* view, const QString& text);

} // namespace quillory::ui
