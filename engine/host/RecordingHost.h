#pragma once
// A host for tests: records every call in order with its argument. Which methods exist is
// configurable: by default every method exists; setAllMethodsExist(false) leaves only those
// added with addMethod, and removeMethod takes single methods away.
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/host/Host.h"

namespace engine {

class RecordingHost : public Host {
public:
    struct Call {
        HostRole role;
        std::string method;
        std::string signature;
        HostArg arg;
        /// "MainActivity.showMore()V", with the argument appended after a blank when there is one.
        std::string describe() const;
    };

    explicit RecordingHost(bool allMethodsExist = true) : _allExist(allMethodsExist) {}

    void setAllMethodsExist(bool on);
    void addMethod(HostRole role, const std::string& method, const std::string& signature);
    void removeMethod(HostRole role, const std::string& method, const std::string& signature);

    bool hasStaticMethod(HostRole role, const std::string& method, const std::string& signature) override;
    void callStaticMethod(HostRole role, const std::string& method, const std::string& signature,
                          const HostArg& arg) override;

    std::vector<Call> calls() const;
    /// The method names of the calls, in order.
    std::vector<std::string> methodNames() const;
    /// The calls' describe() texts, in order.
    std::vector<std::string> descriptions() const;
    size_t count(const std::string& method) const;
    void clear();

private:
    using Key = std::tuple<HostRole, std::string, std::string>;
    mutable std::mutex _mutex;
    bool _allExist;
    std::set<Key> _added;
    std::set<Key> _removed;
    std::vector<Call> _calls;
};

}  // namespace engine
