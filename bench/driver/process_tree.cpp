/*
 * Reads parentage, memory and CPU time of processes from Linux's /proc. The tree-wide readings
 * first list the processes under a root, then sum or print one reading for each. Nothing is kept
 * between calls, so each call sees the tree as it is at that moment. A process that ends between
 * the listing and its reading adds 0 to a sum.
 */
#include "process_tree.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <unistd.h>

namespace zv::bench {

namespace {

QByteArray readProc(int pid, const char* file)
{
    QFile proc(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    return proc.open(QIODevice::ReadOnly) ? proc.readAll() : QByteArray();
}

// The fields of /proc/PID/stat after the command name (which may hold spaces).
QList<QByteArray> statFields(int pid)
{
    const QByteArray stat = readProc(pid, "stat");
    // The last parenthesis, because the name may hold some itself: "12 (a) b) S 1" gives the
    // fields "S" and "1".
    const qsizetype close = stat.lastIndexOf(')');
    return close < 0 ? QList<QByteArray>() : stat.mid(close + 2).split(' ');
}

} // namespace

QList<int> processTree(int root)
{
    QHash<int, QList<int>> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool ok = false;
        const int pid = entry.toInt(&ok);
        // Entries that are not numbers, such as "self", are no processes of their own.
        if (!ok)
            continue;
        const QList<QByteArray> fields = statFields(pid);
        if (fields.size() > 1)
            children[fields.at(1).toInt()].append(pid); // field 4: the parent
    }
    QList<int> tree{root};
    // The list grows while it is walked, level by level. Walking by index matters: appending may
    // move the storage under an iterator.
    for (qsizetype i = 0; i < tree.size(); ++i)
        tree.append(children.value(tree.at(i)));
    return tree;
}

qint64 pssKb(int pid)
{
    for (const QByteArray& line : readProc(pid, "smaps_rollup").split('\n')) {
        // The colon keeps out the parts, such as "Pss_Anon:", which would otherwise be taken for
        // the total.
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

qint64 cpuTicks(int pid)
{
    const QList<QByteArray> fields = statFields(pid);
    // utime and stime: fields 14 and 15, here 11 and 12 counted from 0 after the name.
    return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : 0;
}

qint64 ticksPerSecond()
{
    return sysconf(_SC_CLK_TCK);
}

qint64 treePssKb(int root)
{
    qint64 total = 0;
    for (const int pid : processTree(root))
        total += pssKb(pid);
    return total;
}

qint64 treeCpuTicks(int root)
{
    qint64 total = 0;
    for (const int pid : processTree(root))
        total += cpuTicks(pid);
    return total;
}

QByteArray treeBreakdown(int root)
{
    QByteArray out;
    for (const int pid : processTree(root)) {
        QByteArray kind = "main";
        // The engine rewrites its helpers' command lines as one text.
        QByteArray commandLine = readProc(pid, "cmdline").replace('\0', ' ');
        // "--type=utility" followed by "--utility-sub-type=x" gives "utility/x".
        for (const QByteArray& argument : commandLine.split(' ')) {
            if (argument.startsWith("--type="))
                kind = argument.mid(7);
            if (argument.startsWith("--utility-sub-type="))
                kind += '/' + argument.mid(19);
        }
        out += QByteArray::number(pid) + ' ' + kind;
        for (const QByteArray& line : readProc(pid, "smaps_rollup").split('\n')) {
            // No colon here, so the parts are printed beside the total.
            if (line.startsWith("Pss"))
                out += ' ' + line.simplified().replace(" kB", "");
        }
        out += '\n';
    }
    return out;
}

} // namespace zv::bench
