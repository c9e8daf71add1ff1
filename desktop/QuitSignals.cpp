#include "desktop/QuitSignals.h"

#include <SDL2/SDL.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace desktop {
namespace {

std::atomic<int> g_signal{0};
std::atomic<int> g_count{0};
static_assert(std::atomic<int>::is_always_lock_free);

void onQuitSignal(int sig) {
    if (g_count.fetch_add(1) == 0) {
        g_signal.store(sig);
        return;
    }
    // The second one: the run did not end in time (or the player insists). Only
    // async-signal-safe calls from here on.
    static const char kLine[] = "ruduvuz: second signal, ending at once\n";
    ssize_t ignored = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
    (void)ignored;
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);  // not reached unless the signal is blocked elsewhere
}

}  // namespace

void installQuitSignals() {
    // SDL would otherwise turn these signals into quit events, which a stuck main loop never reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
}

int quitSignal() { return g_signal.load(); }

}  // namespace desktop
