#pragma once
// TfmMain, the main window.

#include <QMainWindow>

namespace quillory {

class TfmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmMain(QWidget* parent = nullptr);
};

} // namespace quillory
