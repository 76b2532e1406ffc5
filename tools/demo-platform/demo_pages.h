#pragma once

#include "https_platform.h"

namespace zv::demo {

// Realistic pages for every service of the demo deployment, on both its
// production and its test host.
void addDemoPages(test::HttpsPlatform& platform);

} // namespace zv::demo
