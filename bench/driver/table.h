#pragma once

#include <QJsonObject>

namespace zv::bench {

// The results as Markdown tables on standard output: the programs side by side,
// the restored session, then the tabs and history tools' values.
void printTable(const QJsonObject& out);

} // namespace zv::bench
