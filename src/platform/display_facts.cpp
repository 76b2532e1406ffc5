/*
 * Opens a brief X connection of its own and fills a DisplayFacts from environment variables and
 * the server's answers. The environment is read first, then come the connection, the kind of
 * socket and, over a local socket with a root window, the extension questions. Each early stop
 * leaves the facts not yet read at their defaults. Without ZV_HAVE_XCB only the software OpenGL
 * wish is filled in.
 */
#include "platform/display_facts.h"

#include <QByteArray>
#include <QtGlobal>

#ifdef ZV_HAVE_XCB
#include <xcb/dri2.h>
#include <xcb/dri3.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace zv {

namespace {

bool softwareOpenGlAsked()
{
    const QByteArray value = qgetenv("LIBGL_ALWAYS_SOFTWARE");
    // Unset and empty both count as no, as do "0" and "false" in any letter case; other text, such
    // as "1" or "no", counts as yes.
    return !value.isEmpty() && value != "0" && value.toLower() != "false";
}

#ifdef ZV_HAVE_XCB
// Qt picks X unless told otherwise or in a Wayland session; where that is not
// certain the facts say no X.
bool runsOnX11()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // The prefix also accepts "xcb" followed by options or fallbacks, while "wayland;xcb" counts
    // as no X.
    if (!platform.isEmpty())
        return platform.startsWith("xcb");
    return !qEnvironmentVariableIsEmpty("DISPLAY") && qgetenv("XDG_SESSION_TYPE") != "wayland";
}

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

struct XcbConnection {
    // Must stay declared above `connection`, whose initialiser writes the screen number here; the
    // other way round, the 0 would overwrite it.
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    // xcb_connect gives an object even when it fails, so this holds for an unusable connection
    // too.
    ~XcbConnection() { xcb_disconnect(connection); }
    bool usable() const { return xcb_connection_has_error(connection) == 0; }
};

// Whatever DISPLAY says, the socket tells how the server is reached.
bool throughLocalSocket(xcb_connection_t* connection)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    return ::getsockname(xcb_get_file_descriptor(connection), reinterpret_cast<sockaddr*>(&address),
                         &length)
               == 0
           && address.ss_family == AF_UNIX;
}

xcb_window_t rootWindow(xcb_connection_t* connection, int screen)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Screen 1 of 2 takes one step and leaves `rem` at 1; a number past the last screen runs `rem`
    // down to 0 and gives XCB_NONE.
    for (; screen > 0 && screens.rem > 0; --screen)
        xcb_screen_next(&screens);
    return screens.rem > 0 ? screens.data->root : XCB_NONE;
}

bool listed(xcb_connection_t* connection, xcb_extension_t* extension)
{
    // xcb keeps this data with the connection, so unlike a reply it must not be freed.
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection, extension);
    return data && data->present;
}

// The device is only proof that the card draws for this client.
bool opened(xcb_connection_t* connection, xcb_dri3_open_cookie_t cookie)
{
    const Reply<xcb_dri3_open_reply_t> reply{xcb_dri3_open_reply(connection, cookie, nullptr)};
    if (!reply || reply->nfd < 1)
        return false;
    // The descriptors lie in the reply's memory but stay open when it is freed, so each is closed
    // here.
    const int* devices = xcb_dri3_open_reply_fds(connection, reply.get());
    for (int i = 0; i < reply->nfd; ++i)
        ::close(devices[i]);
    return true;
}

QString driverName(xcb_connection_t* connection, xcb_dri2_connect_cookie_t cookie)
{
    const Reply<xcb_dri2_connect_reply_t> reply{
        xcb_dri2_connect_reply(connection, cookie, nullptr)};
    if (!reply)
        return {};
    // The name in the reply has no closing null, so its length must go along.
    return QString::fromLatin1(xcb_dri2_connect_driver_name(reply.get()),
                               xcb_dri2_connect_driver_name_length(reply.get()));
}

void askForDirectRendering(xcb_connection_t* connection, xcb_window_t root, DisplayFacts& facts)
{
    // Questions go out together: two round trips in all.
    xcb_prefetch_extension_data(connection, &xcb_dri3_id);
    xcb_prefetch_extension_data(connection, &xcb_dri2_id);
    static constexpr char nvGlx[] = "NV-GLX";
    const xcb_query_extension_cookie_t nvGlxCookie =
        xcb_query_extension(connection, sizeof nvGlx - 1, nvGlx);
    // A request of an extension the server lacks would close the connection.
    const bool dri3 = listed(connection, &xcb_dri3_id);
    const bool dri2 = listed(connection, &xcb_dri2_id);
    // An empty cookie is never waited on: the reads below test `dri3` and `dri2` first.
    const xcb_dri3_open_cookie_t open =
        dri3 ? xcb_dri3_open(connection, root, XCB_NONE) : xcb_dri3_open_cookie_t{};
    const xcb_dri2_connect_cookie_t connect =
        dri2 ? xcb_dri2_connect(connection, root, XCB_DRI2_DRIVER_TYPE_DRI)
             : xcb_dri2_connect_cookie_t{};
    const Reply<xcb_query_extension_reply_t> nvGlxReply{
        xcb_query_extension_reply(connection, nvGlxCookie, nullptr)};
    facts.nvGlx = nvGlxReply && nvGlxReply->present;
    facts.dri3Opened = dri3 && opened(connection, open);
    if (dri2)
        facts.dri2Driver = driverName(connection, connect);
}
#endif

} // namespace

DisplayFacts readDisplayFacts()
{
    DisplayFacts facts;
    facts.softwareOpenGlAsked = softwareOpenGlAsked();
#ifdef ZV_HAVE_XCB
    if (!runsOnX11())
        return facts;
    const XcbConnection display;
    if (!display.usable())
        return facts;
    facts.x11 = true;
    // The server hands DRI to local clients alone.
    facts.localSocket = throughLocalSocket(display.connection);
    const xcb_window_t root = rootWindow(display.connection, display.screen);
    if (facts.localSocket && root != XCB_NONE)
        askForDirectRendering(display.connection, root, facts);
#endif
    return facts;
}

} // namespace zv
