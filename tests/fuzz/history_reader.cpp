// Hands one back/forward list to the engine's own reader, as a tab reopened
// from the session file does (in >> *page->history()), and says how much memory
// the process held before and at most after. Run by tst_history_on_engine, which
// bounds the time and memory the reading may take; the process also bounds its
// own address space once the engine has started, so a reading that grows past
// the bound ends it rather than the machine's memory.
// Usage: fuzz_history_reader FILE
#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <sys/resource.h>

#include <cstdio>

namespace {

// Beyond what reading any list the engine writes allocates.
constexpr rlim_t addressSpaceRoom = rlim_t(1) << 30;

long statusKilobytes(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const QByteArray stream = file.readAll();
    // Off the record: nothing of the run stays on the disk.
    QWebEngineProfile profile;
    QWebEnginePage page(&profile);
    // The engine reserves gigabytes of address space as it starts (a fixed
    // limit below that stops it starting), so the room is counted from here.
    const long reserved = statusKilobytes("VmSize:");
    const rlimit bound{rlim_t(reserved) * 1024 + addressSpaceRoom,
                       rlim_t(reserved) * 1024 + addressSpaceRoom};
    if (reserved <= 0 || setrlimit(RLIMIT_AS, &bound) != 0) {
        std::fprintf(stderr, "cannot bound the address space\n");
        return 2;
    }
    std::printf("reading, resident %ld kB\n", statusKilobytes("VmRSS:"));
    std::fflush(stdout);
    QDataStream in(stream);
    in.setVersion(QDataStream::Qt_6_4);
    in >> *page.history();
    std::printf("read %d entries, peak %ld kB\n", page.history()->count(), peakKilobytes());
    std::fflush(stdout);
    return in.status() == QDataStream::Ok ? 0 : 3;
}
