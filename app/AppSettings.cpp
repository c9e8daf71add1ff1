/*
 * Keeps one id string for the process in a function-local static, created with the default at
 * first use; reading, replacing and restoring all go through that one reference.
 */
#include "app/AppSettings.h"

#include "engine/base/Log.h"

namespace {
std::string& trackingIdRef() {
    static std::string id = AppSettings::kDefaultTrackingId;
    return id;
}

bool allDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return !s.empty();
}
}  // namespace

std::string AppSettings::trackingId() { return trackingIdRef(); }

bool AppSettings::isTrackingId(std::string_view id) {
    // "UA-" + 9 digits + "-" + 1 digit
    if (id.size() != 3 + 9 + 1 + 1) return false;
    // The length check above makes these fixed offsets valid: digits at 3 to 11, the dash at 12,
    // the last digit at 13.
    return id.substr(0, 3) == "UA-" && allDigits(id.substr(3, 9)) && id[12] == '-' && allDigits(id.substr(13, 1));
}

bool AppSettings::setTrackingId(const std::string& id) {
    if (!isTrackingId(id)) {
        engine::log("AppSettings: \"%s\" is not an analytics property id (UA-nnnnnnnnn-n); keeping %s", id.c_str(),
                    trackingIdRef().c_str());
        return false;
    }
    trackingIdRef() = id;
    return true;
}

void AppSettings::reset() { trackingIdRef() = kDefaultTrackingId; }
