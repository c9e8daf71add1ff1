/*
 * Keeps the process's current host behind one mutex and forwards calls to its static methods. A
 * call passes two checks in turn: the argument must fit the signature, then the host must know the
 * method. Each failure costs one log line and yields false without calling the host. Lookup and
 * call work on a shared pointer copied under the lock, so the lock is already released when the
 * host's own code runs.
 */
#include "engine/host/Host.h"

#include <cstdio>
#include <mutex>

#include "engine/base/Log.h"

namespace engine {
namespace {

// A function-local static is built on first use, so a host can be installed even while other
// static objects are still being constructed.
std::mutex& hostMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<Host>& hostRef() {
    static std::shared_ptr<Host> h;
    return h;
}

// Returns a counted copy. Since the lock ends here, a host method may itself call setHost or
// getHost without blocking on this non-recursive mutex.
std::shared_ptr<Host> currentHost() {
    std::lock_guard<std::mutex> lock(hostMutex());
    return hostRef();
}

// A null host takes the same path as a missing method. The host is a parameter so that
// callHostStaticMethod asks and then calls the same object.
bool lookUp(const std::shared_ptr<Host>& host, HostRole role, const std::string& method,
            const std::string& signature) {
    if (host && host->hasStaticMethod(role, method, signature)) return true;
    platformLog(LogPriority::Error, "Host", "Failed to find static method %s%s of %s", method.c_str(),
                signature.c_str(), hostRoleName(role));
    return false;
}

const char* kindName(HostArg::Kind k) {
    switch (k) {
        case HostArg::Kind::None: return "no argument";
        case HostArg::Kind::Text: return "a text";
        case HostArg::Kind::Flag: return "a flag";
        case HostArg::Kind::Number: return "a number";
    }
    return "?";
}

}  // namespace

const char* hostRoleName(HostRole role) {
    switch (role) {
        case HostRole::MainActivity: return "MainActivity";
        case HostRole::PromotionActivity: return "PromotionActivity";
        case HostRole::GLView: return "GLView";
        case HostRole::Analytics: return "Analytics";
        case HostRole::HostBridge: return "HostBridge";
    }
    return "UnknownRole";
}

HostArg HostArg::text(std::string s) {
    HostArg a;
    a._kind = Kind::Text;
    a._text = std::move(s);
    return a;
}

HostArg HostArg::flag(bool b) {
    HostArg a;
    a._kind = Kind::Flag;
    a._flag = b;
    return a;
}

HostArg HostArg::number(double d) {
    HostArg a;
    a._kind = Kind::Number;
    a._number = d;
    return a;
}

std::string HostArg::describe() const {
    switch (_kind) {
        case Kind::None: return {};
        case Kind::Text: return "\"" + _text + "\"";
        case Kind::Flag: return _flag ? "true" : "false";
        case Kind::Number: {
            char buf[64];
            // 17 significant digits are enough to read the same double back: 0.1 prints as
            // 0.10000000000000001, while 5.0 prints as 5.
            std::snprintf(buf, sizeof buf, "%.17g", _number);
            return buf;
        }
    }
    return {};
}

std::optional<HostArg::Kind> hostArgKindOf(const std::string& signature) {
    if (signature == "()V") return HostArg::Kind::None;
    if (signature == "(Ljava/lang/String;)V") return HostArg::Kind::Text;
    if (signature == "(Z)V") return HostArg::Kind::Flag;
    if (signature == "(I)V" || signature == "(J)V" || signature == "(F)V" || signature == "(D)V")
        return HostArg::Kind::Number;
    return std::nullopt;
}

void setHost(std::shared_ptr<Host> host) {
    std::lock_guard<std::mutex> lock(hostMutex());
    hostRef() = std::move(host);
}

Host* getHost() {
    std::lock_guard<std::mutex> lock(hostMutex());
    return hostRef().get();
}

bool findHostStaticMethod(HostRole role, const std::string& method, const std::string& signature) {
    return lookUp(currentHost(), role, method, signature);
}

bool callHostStaticMethod(HostRole role, const std::string& method, const std::string& signature,
                          const HostArg& arg) {
    auto wanted = hostArgKindOf(signature);
    // The empty optional is tested first, because reading it would be undefined. For example
    // "(Z)V" with HostArg::number(1) compares Flag with Number and stops here, before any host is
    // consulted.
    if (!wanted || *wanted != arg.kind()) {
        platformLog(LogPriority::Error, "Host", "Host call %s%s of %s skipped: called with %s", method.c_str(),
                    signature.c_str(), hostRoleName(role), kindName(arg.kind()));
        return false;
    }
    // Held for the call, so the host stays alive even if another one is installed meanwhile.
    std::shared_ptr<Host> host = currentHost();
    if (!lookUp(host, role, method, signature)) return false;
    host->callStaticMethod(role, method, signature, arg);
    return true;
}

}  // namespace engine
