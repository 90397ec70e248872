#include "ui/main.h"

namespace quillory {

TfmMain::TfmMain(Tdm& dm, QWidget* parent) : QMainWindow(parent), FDm(dm) {
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Quillory"));
    resize(1000, 700);
}

} // namespace quillory
