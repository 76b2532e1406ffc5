// How the app draws, chosen from what this client can use of the display, and
// the line that says so in the log.
#include "platform/rendering.h"

#include <QtTest>

using namespace zv;
using namespace Qt::StringLiterals;

// Makes the types known to Qt's meta-type system, through which test columns store and fetch them.
// The macro belongs at global scope, hence the qualified names.
Q_DECLARE_METATYPE(zv::DisplayFacts)
Q_DECLARE_METATYPE(std::optional<zv::Rendering>)

class TestDrawingChoice : public QObject {
    Q_OBJECT

private slots:
    // Each row sets only the facts that matter to it; the rest keep their defaults. The later rows
    // combine facts that pull in opposite directions, to fix which one wins.
    void whatTheClientCanUseDecides_data()
    {
        QTest::addColumn<DisplayFacts>("facts");
        QTest::addColumn<bool>("software");
        QTest::addColumn<QString>("line");
        const auto row =
            [](const char* name, const DisplayFacts& facts, bool software, const QString& reason) {
                // Builds the full expected log line from the outcome and reason, for example
                // "Drawing: OpenGL (DRI2 driver i965)".
                QTest::newRow(name)
                    << facts << software
                    << u"Drawing: %1 (%2)"_s.arg(software ? u"software"_s : u"OpenGL"_s, reason);
            };
        const QString network = u"the display is reached over the network"_s;
        const QString noCard = u"no DRI3, DRI2 driver or NVIDIA GLX on the display"_s;
        const QString commandLine = u"asked for on the command line"_s;
        using enum Rendering;
        row("local Xorg whose DRI3 opens a device",
            {.x11 = true, .localSocket = true, .dri3Opened = true, .dri2Driver = u"iris"_s}, false,
            u"DRI3 opened a graphics device"_s);
        row("local Xorg, DRI2 alone, with a driver",
            {.x11 = true, .localSocket = true, .dri2Driver = u"i965"_s}, false,
            u"DRI2 driver i965"_s);
        // Differs from the row above only in the driver name: without one, DRI2 does not count and
        // drawing falls to software.
        row("local Xorg listing DRI2, whose connect names no driver (virtual machine)",
            {.x11 = true, .localSocket = true}, true, noCard);
        // localSocket is left unset, and that outweighs the DRI3 and DRI2 support that would give
        // OpenGL locally.
        row("remote DISPLAY whose server has DRI3 and DRI2",
            {.x11 = true, .dri3Opened = true, .dri2Driver = u"iris"_s}, true, network);
        row("NV-GLX under Xinerama, which turns DRI off",
            {.x11 = true, .localSocket = true, .nvGlx = true}, false, u"NVIDIA's GLX"_s);
        row("NV-GLX over the network", {.x11 = true, .nvGlx = true}, true, network);
        row("LIBGL_ALWAYS_SOFTWARE, DRI3 opens",
            {.x11 = true, .localSocket = true, .dri3Opened = true, .softwareOpenGlAsked = true},
            true, u"LIBGL_ALWAYS_SOFTWARE is set"_s);
        // An explicit choice beats both the network and the environment variable, each of which
        // leads to software elsewhere in this table.
        row("--drawing=opengl over the network, LIBGL_ALWAYS_SOFTWARE set",
            {.x11 = true, .softwareOpenGlAsked = true, .asked = OpenGl}, false, commandLine);
        row("--drawing=software, DRI3 opens",
            {.x11 = true, .localSocket = true, .dri3Opened = true, .asked = Software}, true,
            commandLine);
        row("--drawing=software off X", {.asked = Software}, true, commandLine);
        row("not X (macOS, Wayland, unknown)", {}, false, u"not an X display"_s);
        // Off X the variable does not change the choice: the result and reason match the row with
        // no facts set.
        row("not X, LIBGL_ALWAYS_SOFTWARE", {.softwareOpenGlAsked = true}, false,
            u"not an X display"_s);
    }

    void whatTheClientCanUseDecides()
    {
        QFETCH(DisplayFacts, facts);
        QFETCH(bool, software);
        QFETCH(QString, line);
        const RenderingChoice choice = chooseRendering(facts);
        QCOMPARE(choice.rendering == Rendering::Software, software);
        // Comparing the text as well catches a right choice made for the wrong reason.
        QCOMPARE(logLine(choice), line);
    }

    void theCommandLineNamesADrawing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<Rendering>>("rendering");
        QTest::newRow("software") << u"software"_s << std::optional(Rendering::Software);
        QTest::newRow("opengl") << u"opengl"_s << std::optional(Rendering::OpenGl);
        // An unknown name gives an empty optional, not a default drawing, so a caller can tell a
        // bad name from a valid one.
        QTest::newRow("another") << u"gpu"_s << std::optional<Rendering>();
        // Matching is case-sensitive: "opengl" is accepted and "OpenGL" is not.
        QTest::newRow("not in lower case") << u"OpenGL"_s << std::optional<Rendering>();
        QTest::newRow("empty") << QString() << std::optional<Rendering>();
    }

    void theCommandLineNamesADrawing()
    {
        QFETCH(QString, name);
        QFETCH(std::optional<Rendering>, rendering);
        QCOMPARE(renderingNamed(name), rendering);
    }
};

// Runs without an application object. The facts are passed in as plain values, so the rows give
// the same result whatever display the machine has.
QTEST_APPLESS_MAIN(TestDrawingChoice)
#include "tst_drawing_choice.moc"
