#pragma once
// The analytics wrapper. Both operations call a static method of the host's analytics class
// with one text ("(Ljava/lang/String;)V"). When the host lacks the method, the line
// "Failed to find static method of <method>" goes to the platform log (debug, tag
// "GoogleAnalyticsJni") and nothing else happens.
#include <string>

class GoogleAnalytics {
public:
    static constexpr const char* kLogTag = "GoogleAnalyticsJni";

    /// Sets the tracker's property id (once, at start-up).
    static void setTrackerWithTrackingId(const std::string& trackingId);
    /// Reports a screen name; first logs "called" (debug, tag "GoogleAnalyticsJni").
    static void sendScreen(const std::string& screenName);
};
