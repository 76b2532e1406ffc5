#include "platform/rendering.h"

#include <QByteArray>
#include <QtGlobal>

namespace zv {

RenderingChoice chooseRendering(const DisplayFacts& facts)
{
    using enum Rendering;
    if (facts.asked)
        return {*facts.asked, QStringLiteral("asked for on the command line")};
    if (!facts.x11)
        return {OpenGl, QStringLiteral("not an X display")};
    if (facts.softwareOpenGlAsked)
        return {Software, QStringLiteral("LIBGL_ALWAYS_SOFTWARE is set")};
    // The server refuses DRI to clients that are not local, whatever it lists.
    if (!facts.localSocket)
        return {Software, QStringLiteral("the display is reached over the network")};
    if (facts.dri3Opened)
        return {OpenGl, QStringLiteral("DRI3 opened a graphics device")};
    if (!facts.dri2Driver.isEmpty())
        return {OpenGl, QStringLiteral("DRI2 driver ") + facts.dri2Driver};
    if (facts.nvGlx)
        return {OpenGl, QStringLiteral("NVIDIA's GLX")};
    return {Software, QStringLiteral("no DRI3, DRI2 driver or NVIDIA GLX on the display")};
}

QString logLine(const RenderingChoice& choice)
{
    const QString how = choice.rendering == Rendering::Software ? QStringLiteral("software")
                                                                : QStringLiteral("OpenGL");
    return QStringLiteral("Drawing: %1 (%2)").arg(how, choice.reason);
}

std::optional<Rendering> renderingNamed(const QString& name)
{
    if (name == QLatin1String("software"))
        return Rendering::Software;
    if (name == QLatin1String("opengl"))
        return Rendering::OpenGl;
    return std::nullopt;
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
