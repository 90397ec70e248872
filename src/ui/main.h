#pragma once
// TfmMain, the main window.

#include <QMainWindow>

namespace quillory {

class Tdm;

class TfmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmMain(Tdm& dm, QWidget* parent = nullptr);

private:
    Tdm& FDm;
};

} // namespace quillory
