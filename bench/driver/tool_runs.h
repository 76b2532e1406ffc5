#pragma once

#include <QJsonObject>
#include <QStringList>

namespace zv::bench {

class Launcher;

// Runs one of the bench's own tools ("tabs", "history") in the programs'
// environment and returns the "zv-bench <name> <value>" lines it printed.
QJsonObject runTool(const Launcher& launcher, const QString& tool, const QStringList& arguments);

} // namespace zv::bench
