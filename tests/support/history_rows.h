#pragma once

#include <QStringList>

namespace zv::test {

// The history table as "url|title" rows in insertion order, read through a
// connection of its own once the queued writes are done.
QStringList historyRows();

// How many history rows have this address.
int historyRowsFor(const QString& url);

} // namespace zv::test
