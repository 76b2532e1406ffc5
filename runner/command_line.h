#pragma once

#include "platform/rendering.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zv::runner {

// What the command line asks for, read before the application object exists:
// the options need no display and touch nothing the app keeps.
//
// Only options of the form "--name" are the program's to judge. Single-dash ones
// (-platform, -display, -style, and -psn_… or -NS… that macOS adds) are Qt's, as
// are Qt's own names with two dashes (--platform, --style…), and everything
// after "--webEngineArgs" is Qt WebEngine's: they are never refused.
struct CommandLine {
    enum class Action { Run, Help, Version, Refuse };
    Action action = Action::Run;
    QString error;                         // why it was refused, in one line
    std::optional<Rendering> drawing = {}; // --drawing=software|opengl

    static CommandLine read(const QStringList& arguments);
};

// The usage, in Uzbek, for --help.
QString usageText();
// "Zarvona Uz 1.0.0", for --version.
QString versionText();

} // namespace zv::runner
