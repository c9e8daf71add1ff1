/*
 * Hands one text at a time to a static method of the host's analytics class. Both public calls go
 * through one helper, which looks the method up first and sends the text only when it is found.
 */
#include "bridge/GoogleAnalytics.h"

#include "engine/base/Log.h"
#include "engine/host/Host.h"

namespace {
constexpr const char* kTextArg = "(Ljava/lang/String;)V";

void callAnalytics(const char* method, const std::string& text) {
    engine::Host* host = engine::getHost();
    // Having no host at all ends the same way as a missing method: the text is dropped.
    if (!host || !host->hasStaticMethod(engine::HostRole::Analytics, method, kTextArg)) {
        engine::platformLog(engine::LogPriority::Debug, GoogleAnalytics::kLogTag, "Failed to find static method of %s",
                            method);
        return;
    }
    engine::callHostStaticMethod(engine::HostRole::Analytics, method, kTextArg, engine::HostArg::text(text));
}
}  // namespace

void GoogleAnalytics::setTrackerWithTrackingId(const std::string& trackingId) {
    callAnalytics("setTrackerWithTrackingId", trackingId);
}

void GoogleAnalytics::sendScreen(const std::string& screenName) {
    engine::platformLog(engine::LogPriority::Debug, kLogTag, "called");
    callAnalytics("sendScreen", screenName);
}
