/*
 * Turns each host call into a task for the main thread, which sets a global, pauses or resumes the
 * director, writes log lines or starts the banner squeeze. Arrays are copied before posting, since
 * the task runs after the host's call has returned. The globals set here are read elsewhere:
 * MoreAppBTNCommon polls the path and its flag, and demoClass turns ScalePixels into a ratio.
 */
#include "bridge/NativeCallbacks.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "bridge/demoClass.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/host/Host.h"
#include "engine/host/HostCallback.h"

namespace {

using TextList = std::vector<std::string>;

// Takes the values while the host's array is still valid. A null pointer gives an empty list
// whatever the count says.
std::vector<int> copyHostIntList(const int* values, size_t count) {
    if (!values) return {};
    return std::vector<int>(values, values + count);
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

// Reads in one pass and stops at the first character that is not a digit, so " -12px" gives -12
// and "px12" gives 0. The sign is kept apart and applied at the end.
int NativeCallbacks::leadingInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Magnitude saturates just past the int range, so any number of digits is safe.
    const int64_t limit = static_cast<int64_t>(INT_MAX) + 1;
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Capping after each digit keeps the next multiplication far inside 64 bits. "99999999999"
        // stays at 2147483648, which is then cut to INT_MAX; with a minus sign the same magnitude
        // is exactly INT_MIN, which is why the limit lies one past INT_MAX.
        if (magnitude > limit) magnitude = limit;
    }
    int64_t value = negative ? -magnitude : magnitude;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

void NativeCallbacks::getMorePath(const char* path) {
    engine::postHostCallback(
        [](const std::string& p) {
            // Assigned on the main thread, where the button's update reads it, so the string is
            // not read halfway through a change.
            MoreAppPath = p;
            engine::log("MoreAppBTNImgPath : %s", p.c_str());
            engine::log("img Path 1");
        },
        path);
}

void NativeCallbacks::isMoreAppShowFromService(bool show) {
    // The leading :: selects the global; without it the name would mean this member function.
    engine::postHostCallback([](bool s) { ::isMoreAppShowFromService = s; }, show);
}

void NativeCallbacks::isshowFullAdAtLevelScreenFromService(bool show) {
    engine::postHostCallback([](bool s) { ::isshowFullAdAtLevelScreenFromService = s; }, show);
}

void NativeCallbacks::PauseView() {
    engine::postHostCallback([] { engine::Director::getInstance()->pause(); });
}

void NativeCallbacks::ResumeView() {
    // This can take effect only because posted tasks still run while the director is paused.
    engine::postHostCallback([] { engine::Director::getInstance()->resume(); });
}

void NativeCallbacks::FullAdClosedCallback(bool closed) {
    engine::postHostCallback([](bool) {}, closed);
}

void NativeCallbacks::getMoreAppImgPath(const char* const* files, size_t fileCount, const char* const* urls,
                                        size_t urlCount) {
    // Copied on the host's thread because the caller may free its arrays as soon as this returns,
    // as the desktop delivery does with its HostTextList.
    TextList fileCopies = engine::copyHostTextList(files, fileCount);
    TextList urlCopies = engine::copyHostTextList(urls, urlCount);
    // The urls travel with the task, but only the files are logged.
    engine::postHostCallback(
        [](const TextList& fs, const TextList&) {
            engine::log("img Path");
            for (const std::string& f : fs) engine::log("MoreAppImgPath : %s", f.c_str());
            engine::log("img Path 1");
            engine::log("img Path over");
        },
        std::move(fileCopies), std::move(urlCopies));
}

void NativeCallbacks::getMoreAppBtnImgPath(const char* const* files, size_t fileCount, const char* const* urls,
                                           size_t urlCount) {
    TextList fileCopies = engine::copyHostTextList(files, fileCount);
    TextList urlCopies = engine::copyHostTextList(urls, urlCount);
    // Unlike getMoreAppImgPath, this logs both lists, the files first and then the urls.
    engine::postHostCallback(
        [](const TextList& fs, const TextList& us) {
            engine::log("img Path");
            for (const std::string& f : fs) engine::log("MoreAppBTNImgPath : %s", f.c_str());
            engine::log("img Path 1");
            for (const std::string& u : us) engine::log("MoreAppBTNImgUrl : %s", u.c_str());
            engine::log("img Path 2");
            engine::log("img Path over");
        },
        std::move(fileCopies), std::move(urlCopies));
}

void NativeCallbacks::getMoreAppExtras(const int* values, size_t count) {
    engine::postHostCallback(
        [](const std::vector<int>& vs) {
            engine::log("img Path");
            for (int v : vs) engine::log("MoreAppExtras : %d", v);
            engine::log("img Path 2");
            engine::log("img Path over");
        },
        copyHostIntList(values, count));
}

void NativeCallbacks::InternetFalseCallback() {
    engine::postHostCallback([] { engine::log("Internet False Callback"); });
}

void NativeCallbacks::InternetTrueCallback() {
    engine::postHostCallback([] { engine::log("Internet True Callback"); });
}

void NativeCallbacks::SignInSuccessfully() {
    engine::postHostCallback([] {});
}

void NativeCallbacks::SignOutSuccessfully() {
    engine::postHostCallback([] {});
}

void NativeCallbacks::ScaleMyView(const char* text) {
    engine::postHostCallback(
        [](const std::string& t) {
            // The text "50" gives n = 50 and ScalePixels = 51, which the squeeze reads as a ratio
            // of 0.51. Text without leading digits gives n = 0 and ScalePixels = 1.
            int n = leadingInteger(t);
            // In float: n may be INT_MAX, where n + 1 would overflow an int.
            ScalePixels = static_cast<float>(n) + 1.0f;
            // ScalePixels must be set before this point, because ScaleMyView_Global reads it. With
            // no running scene that function would return without doing anything, so the host is
            // told instead.
            if (engine::Director::getInstance()->getRunningScene()) {
                demoClass::ScaleMyView_Global();
            } else {
                engine::callHostStaticMethod(engine::HostRole::HostBridge, "taskbarRemoveCallback", "()V");
            }
            engine::log("%d View Scale", n);
        },
        text);
}
