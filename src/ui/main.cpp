#include "ui/main.h"

namespace quillory {

TfmMain::TfmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Quillory"));
    resize(1000, 700);
}

} // namespace quillory
