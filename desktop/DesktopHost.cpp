/*
 * Answers the game's calls to its host from a fixed table of methods and logs each call. Two of
 * them switch multi-touch and one ends the run through the leave handler; the rest stop at the log
 * line.
 */
#include "desktop/DesktopHost.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"

namespace desktop {

using engine::HostRole;

const std::vector<DesktopHost::Method>& DesktopHost::methods() {
    static const char* const kNone = "()V";
    static const char* const kText = "(Ljava/lang/String;)V";
    // hasStaticMethod() answers from this list alone, while callStaticMethod() never consults it,
    // so a method with an effect below has to be listed here too. The signatures are in JNI form:
    // no argument, or one string, and no result.
    static const std::vector<Method> list = {
        {HostRole::MainActivity, "getInstance", kNone},
        {HostRole::MainActivity, "showMore", kNone},
        {HostRole::MainActivity, "hideMore", kNone},
        {HostRole::MainActivity, "mainScreenTrue", kNone},
        {HostRole::MainActivity, "mainScreenFalse", kNone},
        {HostRole::MainActivity, "adshow", kNone},
        {HostRole::MainActivity, "MoreAppBTNOnClickListenerF", kNone},
        {HostRole::PromotionActivity, "showInterstitialAd", kNone},
        {HostRole::GLView, "multitouchon", kNone},
        {HostRole::GLView, "multitouchoff", kNone},
        {HostRole::Analytics, "setTrackerWithTrackingId", kText},
        {HostRole::Analytics, "sendScreen", kText},
        {HostRole::HostBridge, "taskbarRemoveCallback", kNone},
    };
    return list;
}

// Role, name and signature must all match; a known name with another signature counts as missing.
bool DesktopHost::hasStaticMethod(HostRole role, const std::string& method, const std::string& signature) {
    for (const Method& m : methods())
        if (m.role == role && method == m.name && signature == m.signature) return true;
    return false;
}

void DesktopHost::callStaticMethod(HostRole role, const std::string& method, const std::string& signature,
                                   const engine::HostArg& arg) {
    if (arg.kind() == engine::HostArg::Kind::None)
        engine::platformLog(engine::LogPriority::Info, kLogTag, "host: %s", method.c_str());
    else
        engine::platformLog(engine::LogPriority::Info, kLogTag, "host: %s %s", method.c_str(), arg.describe().c_str());

    if (role == HostRole::GLView && (method == "multitouchon" || method == "multitouchoff")) {
        bool on = method == "multitouchon";
        // The switch is remembered even when there is no dispatcher to pass it to.
        _multiTouch = on;
        if (auto* dispatcher = engine::Director::getInstance()->getEventDispatcher())
            dispatcher->setMultiTouchEnabled(on);
    }
    // Without a leave handler the call is only logged.
    if (role == HostRole::MainActivity && method == "getInstance" && _leave) {
        engine::platformLog(engine::LogPriority::Info, kLogTag, "the back key on the main menu: leaving");
        _leave();
    }
    // Everything else (banner, interstitial, promotion button, home-screen popup, analytics)
    // has nothing to show on a desktop.
}

}  // namespace desktop
