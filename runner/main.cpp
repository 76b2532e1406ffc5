#include "main_window.h"
#include "platform_services.h"

#include "app/startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    zv::runner::nameApplication();
    zv::registerServices(zv::runner::platformServices());

    zv::runner::MainWindow window;
    zv::Startup startup(window);
    startup.run();
    return QApplication::exec();
}
