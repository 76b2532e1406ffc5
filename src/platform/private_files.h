#pragma once

#include <QStringList>

namespace zv {

// The user's settings, history and web data are theirs alone: from here on the
// process creates files for the user only (0600 files, 0700 folders), and what
// an earlier version or another program left looser is tightened. No-op where
// the system has no such modes.
void keepFilesPrivate();

// The app's own files and folders that must be private, as they exist now.
QStringList privatePaths();

// Makes one file or folder the user's alone if it is looser than that.
void keepPrivate(const QString& path);

} // namespace zv
