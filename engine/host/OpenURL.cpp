/*
 * Validates an address and passes it either to the installed handler or to a new process running
 * the opener program. The settings sit in one mutex-guarded state, which openURL copies before
 * acting, so neither the handler nor the process start runs under the lock. A started process is
 * waited for by the caller or by a detached thread.
 */
#include "engine/host/OpenURL.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/Log.h"

extern char** environ;

namespace engine {
namespace {

const char kDefaultOpener[] = "xdg-open";

struct OpenerState {
    std::mutex mutex;
    std::string program = kDefaultOpener;
    bool wait = false;
    URLHandler handler;
};

OpenerState& state() {
    static OpenerState s;
    return s;
}

}  // namespace

bool isOpenableURL(const std::string& url) {
    if (url.empty() || url.find('\0') != std::string::npos) return false;
    // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (size_t i = 1; i < url.size(); ++i) {
        // isalnum is undefined for negative values, which a plain char can hold for bytes above
        // 127.
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (c == ':') return true;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return false;
}

void setURLOpener(const std::string& program) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().program = program.empty() ? kDefaultOpener : program;
}

std::string getURLOpener() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().program;
}

void setURLOpenerWaits(bool wait) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().wait = wait;
}

void setURLHandler(URLHandler handler) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().handler = std::move(handler);
}

bool openURL(const std::string& url) {
    if (!isOpenableURL(url)) {
        log("openURL: refusing \"%s\": not a web address", url.c_str());
        return false;
    }
    std::string program;
    bool wait;
    URLHandler handler;
    {
        // Copying lets a handler call setURLHandler or setURLOpener without deadlocking.
        std::lock_guard<std::mutex> lock(state().mutex);
        program = state().program;
        wait = state().wait;
        handler = state().handler;
    }
    if (handler) return handler(url);

    // argv needs writable, NUL-terminated buffers, which a const std::string does not offer.
    std::vector<char> prog(program.begin(), program.end());
    prog.push_back('\0');
    std::vector<char> arg(url.begin(), url.end());
    arg.push_back('\0');
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, hence strerror(rc) rather than errno.
    int rc = ::posix_spawnp(&pid, prog.data(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        log("openURL: cannot start '%s': %s", program.c_str(), std::strerror(rc));
        return false;
    }
    // Captures pid by value because the detached thread may outlive this call.
    auto reap = [pid]() {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return status;
    };
    if (wait) {
        int status = reap();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            log("openURL: '%s' failed for \"%s\"", program.c_str(), url.c_str());
            return false;
        }
        return true;
    }
    // An unreaped child would stay a zombie. True here says that the opener started, not that it
    // succeeded.
    std::thread([reap]() { reap(); }).detach();
    return true;
}

}  // namespace engine
