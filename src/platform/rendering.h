#pragma once

namespace zv {

// How pages and the window are drawn: through OpenGL, or by the processor.
enum class Rendering { OpenGl, Software };

// What the choice rests on, read before the application object exists.
struct DisplayFacts {
    // The app will run on an X display.
    bool x11 = false;
    // That display offers DRI2 or DRI3, the only ways OpenGL on X reaches a
    // graphics card; without them Mesa draws OpenGL on the processor.
    bool directRendering = false;
    // The user asked Mesa for its software rasteriser (LIBGL_ALWAYS_SOFTWARE).
    bool softwareOpenGlAsked = false;
};

// Where OpenGL can only be emulated on the processor, composing pages through
// it costs more than composing them in software (loading the rasteriser alone
// holds the UI thread for about a tenth of a second at start), so the app draws
// in software; pages then have no WebGL. Elsewhere, and wherever the facts are
// uncertain, it keeps OpenGL.
Rendering chooseRendering(const DisplayFacts& facts);

// Asks the display; a display that cannot be reached reports no X, so the
// choice stays OpenGL and Qt reports the display itself.
DisplayFacts readDisplayFacts();

// Sets the rendering up for the process. Before the application object: Qt
// makes its OpenGL context for the engine as the application starts.
void useRendering(Rendering rendering);

// Whether the process draws in software.
bool drawsInSoftware();

} // namespace zv
