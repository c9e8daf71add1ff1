#pragma once
// The host: the application around the game (on a phone, the platform app that offers ads, a
// promotion button, multi-touch switching and analytics). The game reaches it through static
// methods looked up by the class's role, the method name and a signature in the host's own
// notation: "()V" (no argument), "(Ljava/lang/String;)V" (a text), "(Z)V" (a flag), and
// "(I)V", "(J)V", "(F)V" or "(D)V" (a number). Every such method returns nothing.
//
// One host is current for the process (none: every method is missing). Calls are made on the
// main thread. The desktop program installs a desktop host, tests a RecordingHost.
#include <memory>
#include <optional>
#include <string>

namespace engine {

enum class HostRole { MainActivity, PromotionActivity, GLView, Analytics, HostBridge };

/// "MainActivity", "PromotionActivity", "GLView", "Analytics", "HostBridge".
const char* hostRoleName(HostRole role);

/// The one argument of a host call, or none.
class HostArg {
public:
    enum class Kind { None, Text, Flag, Number };

    HostArg() = default;
    static HostArg text(std::string s);
    static HostArg flag(bool b);
    static HostArg number(double d);

    Kind kind() const { return _kind; }
    const std::string& getText() const { return _text; }
    bool getFlag() const { return _flag; }
    double getNumber() const { return _number; }
    /// For logs: "", a quoted text, "true"/"false" or the number.
    std::string describe() const;
    bool operator==(const HostArg& o) const = default;

private:
    Kind _kind = Kind::None;
    std::string _text;
    bool _flag = false;
    double _number = 0.0;
};

/// The argument kind a signature takes; nothing for a signature the host layer does not use.
std::optional<HostArg::Kind> hostArgKindOf(const std::string& signature);

class Host {
public:
    virtual ~Host() = default;
    /// Does the host class of that role have a static method of that name and signature?
    virtual bool hasStaticMethod(HostRole role, const std::string& method, const std::string& signature) = 0;
    /// Calls a method that exists; the argument fits the signature.
    virtual void callStaticMethod(HostRole role, const std::string& method, const std::string& signature,
                                  const HostArg& arg) = 0;
};

/// Installs the current host (null: none).
void setHost(std::shared_ptr<Host> host);
/// The current host, or null.
Host* getHost();

/// Looks a static method up on the current host. A missing method (or no host) gives one
/// platform log line ("Failed to find static method ...", tag "Host") and false.
bool findHostStaticMethod(HostRole role, const std::string& method, const std::string& signature);
/// Looks up and calls. Returns false, skipping the call, when the method is missing (one log
/// line, as above) or the argument does not fit the signature (one log line as well).
bool callHostStaticMethod(HostRole role, const std::string& method, const std::string& signature,
                          const HostArg& arg = HostArg());

}  // namespace engine
