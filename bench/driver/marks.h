#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace zv::bench {

// The marks the app and the floor write when ZV_BENCH_MARKS is set, read from
// their output; Chromium writes none.

// The first full-screen frame of the window; 0 before.
qint64 windowMark(const QByteArray& output);

// The first paint of the page's surface after its load event: when the user can
// see it. 0 before.
qint64 surfaceAfter(const QByteArray& output, qint64 loaded);

// The first time of every other mark, by name ("main", "page-ready", "tab",
// "load-began", ...).
QMap<QString, qint64> firstMarks(const QByteArray& output);

} // namespace zv::bench
