#pragma once

namespace zv {

// Ends the application with status 0. Work queued for the disk is finished while
// the application object goes away (see DatabaseService).
void exitApplication();

} // namespace zv
