#include "program.h"

namespace zv::bench {

QString nameOf(Program program)
{
    switch (program) {
    case Program::App:
        return QStringLiteral("app");
    case Program::Floor:
        return QStringLiteral("floor");
    case Program::FloorLoadingFirst:
        return QStringLiteral("floor-load-first");
    case Program::FloorInSoftware:
        return QStringLiteral("floor-software");
    case Program::FloorInSoftwarePaused:
        return QStringLiteral("floor-software-pause");
    case Program::Chromium:
        return QStringLiteral("chromium");
    }
    return {};
}

} // namespace zv::bench
