#pragma once

#include "platform/rendering.h"

namespace zv {

// Asks the display what this client could draw OpenGL with, before the
// application object exists. A display that cannot be reached reports no X, so
// the choice stays OpenGL and Qt reports the display itself. The command line's
// choice is not the display's to know: `asked` stays empty.
DisplayFacts readDisplayFacts();

} // namespace zv
