/*
 * Builds a main window marked only by its object name.
 */
#include "main_window.h"

namespace zv::runner {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
}

} // namespace zv::runner
