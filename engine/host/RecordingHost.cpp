/*
 * Answers method lookups from a default plus two sets of exceptions, and stores calls in a list
 * instead of performing them. One mutex guards all of this, and the queries return copies, so a
 * caller can walk a result while further calls are recorded.
 */
#include "engine/host/RecordingHost.h"

namespace engine {

std::string RecordingHost::Call::describe() const {
    std::string s = std::string(hostRoleName(role)) + "." + method + signature;
    if (arg.kind() != HostArg::Kind::None) s += " " + arg.describe();
    return s;
}

void RecordingHost::setAllMethodsExist(bool on) {
    std::lock_guard<std::mutex> lock(_mutex);
    _allExist = on;
}

// Keeps a key in at most one of the two sets, so the latest addMethod or removeMethod wins.
// Without the erase, an earlier removal would still hide the method.
void RecordingHost::addMethod(HostRole role, const std::string& method, const std::string& signature) {
    std::lock_guard<std::mutex> lock(_mutex);
    Key k{role, method, signature};
    _removed.erase(k);
    _added.insert(k);
}

void RecordingHost::removeMethod(HostRole role, const std::string& method, const std::string& signature) {
    std::lock_guard<std::mutex> lock(_mutex);
    Key k{role, method, signature};
    _added.erase(k);
    _removed.insert(k);
}

bool RecordingHost::hasStaticMethod(HostRole role, const std::string& method, const std::string& signature) {
    std::lock_guard<std::mutex> lock(_mutex);
    Key k{role, method, signature};
    // A removal outranks the default: with _allExist true, a removed method is still reported
    // missing.
    if (_removed.count(k)) return false;
    return _allExist || _added.count(k) > 0;
}

// Records without checking existence; callHostStaticMethod does its lookup beforehand.
void RecordingHost::callStaticMethod(HostRole role, const std::string& method, const std::string& signature,
                                     const HostArg& arg) {
    std::lock_guard<std::mutex> lock(_mutex);
    _calls.push_back({role, method, signature, arg});
}

std::vector<RecordingHost::Call> RecordingHost::calls() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _calls;
}

std::vector<std::string> RecordingHost::methodNames() const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<std::string> v;
    for (auto& c : _calls) v.push_back(c.method);
    return v;
}

// Reads _calls directly, since going through calls() would lock the non-recursive mutex twice.
std::vector<std::string> RecordingHost::descriptions() const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<std::string> v;
    for (auto& c : _calls) v.push_back(c.describe());
    return v;
}

size_t RecordingHost::count(const std::string& method) const {
    std::lock_guard<std::mutex> lock(_mutex);
    size_t n = 0;
    for (auto& c : _calls)
        if (c.method == method) ++n;
    return n;
}

// Forgets the calls but keeps which methods exist.
void RecordingHost::clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _calls.clear();
}

}  // namespace engine
