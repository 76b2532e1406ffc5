#pragma once

#include "app/service_registry.h"

namespace zv::runner {

// Names the application so that QSettings and QStandardPaths use stable
// per-user locations. Must run right after the application object exists.
void nameApplication();

// The platform services the app relies on, in the order they are prepared.
QList<ServiceRegistration> platformServices();

} // namespace zv::runner
