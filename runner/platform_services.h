#pragma once

#include "app/service_registry.h"

namespace zv::runner {

// The platform services the app relies on, in the order they are prepared.
QList<ServiceRegistration> platformServices();

} // namespace zv::runner
