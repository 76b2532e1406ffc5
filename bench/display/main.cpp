// Watches the X display for the bench page, the same way for every program:
// polls a strip of the root window every 5 ms and writes, on the steady clock,
// "zv-bench seen <ns>" when every pixel of the strip has the page's marker
// colour, and "zv-bench gone <ns>" when it leaves. Between the lines "frames on"
// and "frames off" on its input, it also polls a row across the whole screen at
// the strip's height every 2 ms and writes "zv-bench frame <ns>" each time the
// row changes: a new frame of a page whose element moves across it. It writes
// "zv-bench ready" once it reads the display. Ends when its input closes.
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
#include <memory>
#include <unistd.h>
#include <xcb/xcb.h>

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

// The row's pixels as the X server holds them, in one round trip: Qt's grab
// takes several and converts the image twice, too much every 2 ms on a machine
// the measured program shares. Empty when the server refuses.
QByteArray readRow(xcb_connection_t* connection, xcb_window_t root, const QRect& row)
{
    const xcb_get_image_cookie_t cookie =
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, qint16(row.x()), qint16(row.y()),
                      quint16(row.width()), quint16(row.height()), ~0U);
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection, cookie, nullptr), &std::free);
    if (!reply)
        return {};
    return QByteArray(reinterpret_cast<const char*>(xcb_get_image_data(reply.get())),
                      xcb_get_image_data_length(reply.get()));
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

    // Frames 16.7 ms apart at 60 Hz, and now and then closer: polled more often
    // than the strip, and only while asked, to leave the processor to the program.
    const QRect row(geometry.x(), strip.y(), geometry.width(), 1);
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // Xvfb has one screen.
    const xcb_window_t root =
        connection ? xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root : 0;
    QByteArray lastRow;
    QTimer frames;
    frames.setTimerType(Qt::PreciseTimer);
    frames.setInterval(2);
    QObject::connect(&frames, &QTimer::timeout, &app, [&] {
        const QByteArray pixels = readRow(connection, root, row);
        if (!lastRow.isEmpty() && !pixels.isEmpty() && pixels != lastRow)
            writeLine("frame");
        lastRow = pixels;
    });

    QByteArray commands;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0)
            return QGuiApplication::quit();
        commands.append(buffer, count);
        qsizetype end = 0;
        while ((end = commands.indexOf('\n')) >= 0) {
            const QByteArray command = commands.left(end).trimmed();
            commands.remove(0, end + 1);
            if (command == "frames on" && connection) {
                lastRow.clear();
                frames.start();
            } else if (command == "frames off") {
                frames.stop();
            }
        }
    });
    writeLine("ready", false);
    return QGuiApplication::exec();
}
