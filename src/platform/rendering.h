#pragma once

#include <QString>

#include <optional>

namespace zv {

// How pages and the window are drawn: through OpenGL, or by the processor.
enum class Rendering { OpenGl, Software };

// What the choice rests on, read before the application object exists.
struct DisplayFacts {
    // The app will run on an X display, and it answered.
    bool x11 = false;
    // This client reaches it through the server's local socket. Over TCP
    // ("localhost:10.0" from ssh -X, "host:0") no direct rendering can work.
    bool localSocket = false;
    // DRI3Open handed this client a graphics device.
    bool dri3Opened = false;
    // The driver DRI2Connect named; empty where Xorg lists DRI2 (as it always
    // does) with no card behind it, as in a virtual machine without 3D.
    QString dri2Driver = {};
    // NVIDIA's own GLX, which reaches its cards without DRI.
    bool nvGlx = false;
    // The user asked Mesa for its software rasteriser (LIBGL_ALWAYS_SOFTWARE).
    bool softwareOpenGlAsked = false;
    // --drawing on the command line, which outranks everything else.
    std::optional<Rendering> asked = {};
};

struct RenderingChoice {
    Rendering rendering = Rendering::OpenGl;
    QString reason; // for the log
};

// Where OpenGL can only be emulated on the processor, composing pages through
// it costs more than composing them in software (loading the rasteriser alone
// holds the UI thread for about a tenth of a second at start), so the app draws
// in software; pages then have no WebGL. On X that is wherever this client has
// no way to a graphics card. Off X, and wherever the display cannot be asked,
// it keeps OpenGL.
RenderingChoice chooseRendering(const DisplayFacts& facts);

// "Drawing: software (the display is reached over the network)".
QString logLine(const RenderingChoice& choice);

// The value of --drawing: "software" or "opengl"; nothing for any other.
std::optional<Rendering> renderingNamed(const QString& name);

// Sets the rendering up for the process. Before the application object: Qt
// makes its OpenGL context for the engine as the application starts.
void useRendering(Rendering rendering);

// Whether the process draws in software.
bool drawsInSoftware();

} // namespace zv
