#pragma once

#include <QMainWindow>

namespace zv::runner {

// The main window; start-up sets its size, title and full-screen state.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace zv::runner
