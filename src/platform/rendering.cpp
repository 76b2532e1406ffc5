#include "platform/rendering.h"

#include <QByteArray>
#include <QtGlobal>

#ifdef ZV_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace zv {

namespace {

bool softwareOpenGlAsked()
{
    const QByteArray value = qgetenv("LIBGL_ALWAYS_SOFTWARE");
    return !value.isEmpty() && value != "0" && value.toLower() != "false";
}

#ifdef ZV_HAVE_XCB
// Qt picks X unless told otherwise or in a Wayland session; where that is not
// certain the facts say no X.
bool runsOnX11()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return platform.startsWith("xcb");
    return !qEnvironmentVariableIsEmpty("DISPLAY") && qgetenv("XDG_SESSION_TYPE") != "wayland";
}

struct XcbConnection {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ~XcbConnection() { xcb_disconnect(connection); }
    bool usable() const { return xcb_connection_has_error(connection) == 0; }
};

struct ExtensionReply {
    xcb_query_extension_reply_t* reply;
    ~ExtensionReply() { std::free(reply); }
    bool present() const { return reply && reply->present; }
};

xcb_query_extension_cookie_t askForExtension(xcb_connection_t* connection, const char* name)
{
    return xcb_query_extension(connection, static_cast<uint16_t>(std::strlen(name)), name);
}
#endif

} // namespace

Rendering chooseRendering(const DisplayFacts& facts)
{
    if (!facts.x11)
        return Rendering::OpenGl;
    if (facts.softwareOpenGlAsked || !facts.directRendering)
        return Rendering::Software;
    return Rendering::OpenGl;
}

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
    // Both questions go out before either answer is read: one round trip.
    const xcb_query_extension_cookie_t dri3 = askForExtension(display.connection, "DRI3");
    const xcb_query_extension_cookie_t dri2 = askForExtension(display.connection, "DRI2");
    const ExtensionReply dri3Reply{xcb_query_extension_reply(display.connection, dri3, nullptr)};
    const ExtensionReply dri2Reply{xcb_query_extension_reply(display.connection, dri2, nullptr)};
    facts.directRendering = dri3Reply.present() || dri2Reply.present();
#endif
    return facts;
}

void useRendering(Rendering rendering)
{
    if (rendering != Rendering::Software)
        return;
    // No OpenGL at all: Qt's context for the engine would load the rasteriser.
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    // The engine sets Qt Quick to OpenGL as the application starts; the
    // environment's choice of backend outranks that.
    qputenv("QT_QUICK_BACKEND", "software");
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.isEmpty())
        flags += ' ';
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + "--disable-gpu");
}

bool drawsInSoftware()
{
    // What Qt Quick, and so the engine's views, go by.
    return qgetenv("QT_QUICK_BACKEND") == "software";
}

} // namespace zv
