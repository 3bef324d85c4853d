#include "desktop/signals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace {

// The handler may only do what is safe at any instant: it writes one byte to
// a socket whose other end the event loop watches.
int SignalPipe[2] = {-1, -1};

extern "C" void OnQuitSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // Non-blocking: a burst of signals fills the socket and the rest are
    // dropped, which is fine, one byte already asks for the end.
    [[maybe_unused]] const ssize_t n = ::write(SignalPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

void CatchQuitSignals(std::function<void()> onSignal) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, SignalPipe) != 0) return;
    ::fcntl(SignalPipe[1], F_SETFL, ::fcntl(SignalPipe[1], F_GETFL) | O_NONBLOCK);
    ::fcntl(SignalPipe[0], F_SETFL, ::fcntl(SignalPipe[0], F_GETFL) | O_NONBLOCK);

    auto* notifier =
        new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [onSignal = std::move(onSignal)] {
                         char bytes[64];
                         while (::read(SignalPipe[0], bytes, sizeof bytes) > 0) {
                         }
                         // Whatever the end waits on (a save on a stuck disk,
                         // a dialog), the alarm's default action ends the
                         // program a few seconds on. The first signal sets it.
                         static bool alarmSet = false;
                         if (!alarmSet) ::alarm(QuitWithinSeconds);
                         alarmSet = true;
                         onSignal();
                     });

    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = OnQuitSignal;
        ::sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(sig, &action, nullptr);
    }
}
