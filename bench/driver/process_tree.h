#pragma once

#include <QList>

namespace zv::bench {

// A process and all its descendants, from /proc.
QList<int> processTree(int root);
// Proportional set size in kilobytes (smaps_rollup), 0 when the process is gone.
qint64 pssKb(int pid);
// User plus system CPU time in clock ticks.
qint64 cpuTicks(int pid);
qint64 ticksPerSecond();

qint64 treePssKb(int root);
qint64 treeCpuTicks(int root);
// One line a process: its kind (the engine's --type, or "main") and the PSS
// of its rollup's parts, for finding where a difference lies.
QByteArray treeBreakdown(int root);

} // namespace zv::bench
