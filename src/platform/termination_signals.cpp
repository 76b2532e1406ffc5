/*
 * Turns SIGTERM and SIGINT into a normal end of the Qt event loop. The signal handler writes a
 * byte to one end of a socket pair; a notifier on the other end then calls onSignal from the loop,
 * where ordinary code may run. The pair is shared by the whole process.
 */
#include "platform/termination_signals.h"

#include "utils/log.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace zv {

#ifdef Q_OS_UNIX
namespace {

// A handler may only do async-signal-safe work: it writes one byte, and the event
// loop does the rest.
int wakeUp[2] = {-1, -1};

void handle(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeUp[0], &byte, 1);
}

} // namespace
#endif

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
#ifdef Q_OS_UNIX
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, wakeUp) != 0) {
        qCWarning(lcApp).noquote() << QStringLiteral("TerminationSignals xatolik: socketpair");
        return;
    }
    auto* notifier = new QSocketNotifier(wakeUp[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TerminationSignals::onSignal);
    // Installed last, so the handler never runs before the pair and its notifier exist.
    struct sigaction action = {};
    action.sa_handler = handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
#endif
}

TerminationSignals::~TerminationSignals()
{
#ifdef Q_OS_UNIX
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
#endif
}

void TerminationSignals::onSignal()
{
#ifdef Q_OS_UNIX
    char byte = 0;
    // Takes the byte out; left unread, it would keep the notifier firing.
    [[maybe_unused]] const ssize_t read = ::read(wakeUp[1], &byte, 1);
#endif
    QCoreApplication::exit(0);
}

} // namespace zv
