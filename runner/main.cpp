#include "bench_marks.h"
#include "command_line.h"
#include "main_window.h"
#include "platform_services.h"
#include "start_page_marks.h"

#include "app/startup.h"
#include "platform/application_naming.h"
#include "platform/deep_link_source.h"
#include "platform/display_facts.h"
#include "platform/launch_hand_over.h"
#include "platform/private_files.h"
#include "platform/rendering.h"
#include "platform/single_instance.h"
#include "platform/termination_signals.h"
#include "utils/log.h"
#include "views/controls/app_icon.h"

#include <QApplication>

#include <cstdio>
#include <optional>

namespace {

constexpr std::chrono::milliseconds handOverTime{900};
// How long a later launch waits for a running app that is closing to end.
constexpr std::chrono::milliseconds closingWait{5000};

void tell(const char* text)
{
    std::fprintf(stderr, "zarvona-uz: %s\n", text);
}

// What a later launch tells its caller when it did not hand its link over.
int report(zv::SingleInstance::HandOver result)
{
    using HandOver = zv::SingleInstance::HandOver;
    switch (result) {
    case HandOver::Delivered:
        return 0;
    case HandOver::TooLong:
        tell("havola juda uzun (8 KiB dan ortiq), ochilmadi; ilova oynasi oldinga chiqarildi.");
        return 1;
    case HandOver::NoAnswer:
        break;
    }
    tell("ishlab turgan ilova javob bermadi, so'rov topshirilmadi.");
    return 1;
}

// Before the application object, which makes Qt's OpenGL context for the engine.
void setUpDrawing(std::optional<zv::Rendering> asked)
{
    zv::DisplayFacts facts = zv::readDisplayFacts();
    facts.asked = asked;
    const zv::RenderingChoice choice = zv::chooseRendering(facts);
    qCInfo(lcApp).noquote() << zv::logLine(choice);
    zv::useRendering(choice.rendering);
}

zv::runner::CommandLine readCommandLine(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return zv::runner::CommandLine::read(arguments);
}

// Before the application object: --help and --version need no display, and
// neither they nor a refused option touch anything the app keeps.
std::optional<int> answerCommandLine(const zv::runner::CommandLine& command)
{
    using Action = zv::runner::CommandLine::Action;
    switch (command.action) {
    case Action::Help:
        std::fputs(zv::runner::usageText().toUtf8().constData(), stdout);
        return 0;
    case Action::Version:
        std::fputs(zv::runner::versionText().toUtf8().constData(), stdout);
        return 0;
    case Action::Refuse:
        tell(qPrintable(command.error + QStringLiteral(" (yordam: zarvona-uz --help)")));
        return 2;
    case Action::Run:
        break;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[])
{
    zv::runner::mark("main");
    const zv::runner::CommandLine command = readCommandLine(argc, argv);
    if (const std::optional<int> status = answerCommandLine(command))
        return *status;
    setUpDrawing(command.drawing);
    QApplication app(argc, argv);
    // Before anything finds its files by the app's names.
    zv::nameApplication();
    const QStringList arguments = QApplication::arguments().mid(1);

    // One running app per user: a later launch hands over its link, or asks for
    // the window, and ends, with status 0 only once the running app has taken it.
    // Without a private place for the guard the app runs unguarded rather than
    // not at all.
    zv::SingleInstance instance;
    const zv::LaunchHandOver launch =
        zv::claimOrHandOver(instance, zv::DeepLinkSource::messageFor(arguments),
                            zv::DeepLinkSource::raiseMessage, handOverTime, closingWait);
    switch (launch.outcome) {
    case zv::LaunchHandOver::Outcome::BecomeTheApp:
        break;
    case zv::LaunchHandOver::Outcome::HandedOver:
        return report(launch.result);
    case zv::LaunchHandOver::Outcome::ClosingAppStayed:
        tell("ishlab turgan ilova yopilmoqda, lekin o'z vaqtida yopilmadi; "
             "so'rov topshirilmadi.");
        return 1;
    }
    // The engine and the history write to the user's files until the process ends.
    instance.holdLockUntilExit();

    zv::keepFilesPrivate();
    zv::registerServices(zv::runner::platformServices());
    const zv::TerminationSignals termination;
    zv::DeepLinkSource links(arguments);
    QObject::connect(&instance, &zv::SingleInstance::messageReceived, &links,
                     &zv::DeepLinkSource::takeMessage);
    QApplication::setWindowIcon(zv::appIcon());

    zv::runner::MainWindow window;
    zv::runner::markFirstFullScreenFrame(window);
    zv::runner::markEngineSurfacePaints();
    zv::Startup startup(window, &links);
    startup.run();
    zv::runner::markStartPage(startup, window);
    return QApplication::exec();
}
