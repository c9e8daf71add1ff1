#pragma once
// Settings of the application that are fixed in code but may be overridden before start-up
// (by the desktop program's options or by tests). They are not kept in the settings store.
#include <string>
#include <string_view>

class AppSettings {
public:
    /// The analytics property id used when none is set: the vendor's prefix "UA", nine digits
    /// and one digit.
    static constexpr const char* kDefaultTrackingId = "UA-000000000-0";

    /// The analytics property id that start-up hands to the tracker.
    static std::string trackingId();
    /// Sets the property id; an id not of the form "UA-" nine digits "-" one digit is refused
    /// with a log line and the previous id is kept. Returns whether the id was taken.
    static bool setTrackingId(const std::string& id);
    /// Whether the text is a property id of the form above.
    static bool isTrackingId(std::string_view id);

    /// Back to the defaults.
    static void reset();
};
