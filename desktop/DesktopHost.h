#pragma once
// The host on the desktop: what the phone's host application is to the game. It answers every
// host method the bridge calls and writes each call to the log at info level as
// "host: <method>" (with the argument after a blank when there is one). Advertising, the
// promotion button, the home-screen popup and analytics have nothing to show on a desktop;
// the GL view's multitouchon / multitouchoff switch the event dispatcher's multi-touch. The
// back key the main menu hands over (the main activity's getInstance) leaves the program, as it
// leaves the app on a phone.
// Methods it does not know are missing, as on a host that lacks them.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "engine/host/Host.h"

namespace desktop {

class DesktopHost : public engine::Host {
public:
    /// Tag of the host's log lines.
    static constexpr const char* kLogTag = "ruduvuz";

    struct Method {
        engine::HostRole role;
        const char* name;
        const char* signature;
    };
    /// The methods the desktop host has.
    static const std::vector<Method>& methods();

    bool hasStaticMethod(engine::HostRole role, const std::string& method, const std::string& signature) override;
    void callStaticMethod(engine::HostRole role, const std::string& method, const std::string& signature,
                          const engine::HostArg& arg) override;

    /// The multi-touch switch as the game last set it (off at start).
    bool isMultiTouchOn() const { return _multiTouch; }

    /// Called when the game hands the back key over to leave (the desktop run ends).
    void setLeaveHandler(std::function<void()> handler) { _leave = std::move(handler); }

private:
    std::function<void()> _leave;
    std::atomic<bool> _multiTouch{false};
};

}  // namespace desktop
