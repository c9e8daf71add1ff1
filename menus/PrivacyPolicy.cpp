/*
 * Holds the one address of the policy page for the whole process. It starts as the default, and
 * setURL replaces it only with text that passes isPageURL, so a refused address leaves the
 * previous one in force.
 */
#include "menus/PrivacyPolicy.h"

#include "engine/base/Log.h"

namespace {
std::string& current() {
    static std::string url = PrivacyPolicy::kDefaultURL;
    return url;
}

// Only the text is lowered, so the prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}
}  // namespace

std::string PrivacyPolicy::url() { return current(); }

bool PrivacyPolicy::isPageURL(std::string_view url) {
    size_t rest;
    if (startsWithNoCase(url, "https://"))
        rest = 8;
    else if (startsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    if (rest >= url.size() || url[rest] == '/') return false;  // no host
    for (char c : url) {
        // Where char is signed, bytes from 0x80 up would be negative and be refused as control
        // characters by the test below.
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool PrivacyPolicy::setURL(const std::string& url) {
    if (!isPageURL(url)) {
        // Logged by length only: the text may hold anything.
        engine::log("PrivacyPolicy: refusing an address of %zu bytes that is not an http or https page; keeping %s",
                    url.size(), current().c_str());
        return false;
    }
    current() = url;
    return true;
}

void PrivacyPolicy::reset() { current() = kDefaultURL; }
