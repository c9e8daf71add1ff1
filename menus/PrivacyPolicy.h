#pragma once
// The address of the privacy-policy page that the main menu's "Privacy Policy" link opens. It
// is fixed in code and may be replaced before the menu is shown (by the desktop program's
// options or by tests); it is not kept in the settings store.
#include <string>
#include <string_view>

class PrivacyPolicy {
public:
    /// The address used when none is set.
    static constexpr const char* kDefaultURL = "https://www.example.com/ruduvuz/privacy-policy.html";

    /// The address the link opens.
    static std::string url();
    /// Sets the address. Only an "http://" or "https://" address with a host part, without
    /// blanks or control characters, is taken; anything else is refused with a log line and the
    /// previous address is kept. Returns whether the address was taken.
    static bool setURL(const std::string& url);
    /// Whether the text is an address setURL takes.
    static bool isPageURL(std::string_view url);
    /// Back to the default.
    static void reset();
};
