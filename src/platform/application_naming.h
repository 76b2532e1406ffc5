#pragma once

namespace zv {

// Gives the application object the app's names (organisation, domain, name,
// version, desktop entry), which the preference store and the standard folders
// are found by. The program and every test call this one function.
void nameApplication();

} // namespace zv
