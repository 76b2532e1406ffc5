#include "bench_marks.h"
#include "main_window.h"
#include "platform_services.h"

#include "app/startup.h"
#include "platform/deep_link_source.h"
#include "platform/single_instance.h"
#include "platform/termination_signals.h"
#include "views/app_icon.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    zv::runner::nameApplication();
    const QStringList arguments = QApplication::arguments().mid(1);

    // One running app per user: a later launch hands over its link, or asks for
    // the window, and ends.
    zv::SingleInstance instance;
    if (!instance.claim()) {
        instance.send(zv::DeepLinkSource::messageFor(arguments), std::chrono::milliseconds(900));
        return 0;
    }

    zv::registerServices(zv::runner::platformServices());
    const zv::TerminationSignals termination;
    zv::DeepLinkSource links(arguments);
    QObject::connect(&instance, &zv::SingleInstance::messageReceived, &links,
                     &zv::DeepLinkSource::takeMessage);
    QApplication::setWindowIcon(zv::appIcon());

    zv::runner::MainWindow window;
    zv::runner::markFirstFullScreenFrame(window);
    zv::Startup startup(window, &links);
    startup.run();
    return QApplication::exec();
}
