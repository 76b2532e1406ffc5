// Watches the X display for the bench page, the same way for every program:
// polls a strip of the root window every 5 ms and writes, on the steady clock,
// "zv-bench seen <ns>" when every pixel of the strip has the page's marker
// colour, and "zv-bench gone <ns>" when it leaves. It writes "zv-bench ready"
// once it reads the display. Ends when its input closes.
//   zv-bench-display RRGGBB
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

void writeLine(const char* what, bool withTime = true)
{
    if (withTime) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("zv-bench %s %lld\n", what,
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    } else {
        std::printf("zv-bench %s\n", what);
    }
    std::fflush(stdout);
}

// A software compositor may round a channel by one.
bool near(QRgb pixel, QRgb marker)
{
    return std::abs(qRed(pixel) - qRed(marker)) <= 2
           && std::abs(qGreen(pixel) - qGreen(marker)) <= 2
           && std::abs(qBlue(pixel) - qBlue(marker)) <= 2;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    bool valid = false;
    const QRgb marker = arguments.value(1).toUInt(&valid, 16);
    if (arguments.size() != 2 || !valid) {
        std::fprintf(stderr, "usage: zv-bench-display RRGGBB\n");
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    // A band across the middle, low on the screen: below any program's header
    // and inside the marker block of the page, whichever program shows it.
    const QRect geometry = screen->geometry();
    const QRect strip(geometry.width() / 2 - 100, geometry.height() * 7 / 10, 200, 2);

    bool seen = false;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        const QImage image =
            screen->grabWindow(0, strip.x(), strip.y(), strip.width(), strip.height()).toImage();
        bool all = !image.isNull();
        for (int y = 0; all && y < image.height(); ++y)
            for (int x = 0; all && x < image.width(); ++x)
                all = near(image.pixel(x, y), marker);
        if (all != seen) {
            seen = all;
            writeLine(seen ? "seen" : "gone");
        }
    });
    poll.start();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            QGuiApplication::quit();
    });
    writeLine("ready", false);
    return QGuiApplication::exec();
}
