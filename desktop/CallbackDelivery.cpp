// Sends a script's host callback to the game the way the phone host does: on a thread of its
// own, with the host-side kinds of arguments (C texts, lists of C texts, integer arrays).
#include <thread>
#include <vector>

#include "bridge/NativeCallbacks.h"
#include "desktop/ScriptCallbacks.h"
#include "desktop/TextParse.h"
#include "engine/base/Log.h"

namespace desktop {
namespace {

/// A list of texts as the host holds it for the call: the strings and pointers to them.
struct HostTextList {
    explicit HostTextList(const std::string& word) : items(splitListWord(word)) {
        for (auto& s : items) pointers.push_back(s.c_str());
    }
    const char* const* data() const { return pointers.empty() ? nullptr : pointers.data(); }
    size_t size() const { return pointers.size(); }
    std::vector<std::string> items;
    std::vector<const char*> pointers;
};

std::vector<int> integerList(const std::string& word) {
    std::vector<int> v;
    for (const std::string& item : splitListWord(word)) v.push_back(static_cast<int>(parseInteger(item).value_or(0)));
    return v;
}

bool flag(const std::string& word) { return parseFlag(word).value_or(false); }

}  // namespace

bool deliverNativeCallback(const std::string& name, const std::vector<std::string>& w) {
    const NativeCallbackSpec* spec = findNativeCallback(name);
    if (!spec || w.size() != spec->args.size()) {
        engine::log("script: callback %s cannot be sent", name.c_str());
        return false;
    }
    auto call = [&]() {
        if (name == "getMorePath") NativeCallbacks::getMorePath(w[0].c_str());
        else if (name == "isMoreAppShowFromService") NativeCallbacks::isMoreAppShowFromService(flag(w[0]));
        else if (name == "isshowFullAdAtLevelScreenFromService") NativeCallbacks::isshowFullAdAtLevelScreenFromService(flag(w[0]));
        else if (name == "PauseView") NativeCallbacks::PauseView();
        else if (name == "ResumeView") NativeCallbacks::ResumeView();
        else if (name == "FullAdClosedCallback") NativeCallbacks::FullAdClosedCallback(flag(w[0]));
        else if (name == "getMoreAppImgPath" || name == "getMoreAppBtnImgPath") {
            HostTextList files(w[0]), urls(w[1]);
            if (name == "getMoreAppImgPath")
                NativeCallbacks::getMoreAppImgPath(files.data(), files.size(), urls.data(), urls.size());
            else
                NativeCallbacks::getMoreAppBtnImgPath(files.data(), files.size(), urls.data(), urls.size());
        } else if (name == "getMoreAppExtras") {
            std::vector<int> v = integerList(w[0]);
            NativeCallbacks::getMoreAppExtras(v.empty() ? nullptr : v.data(), v.size());
        } else if (name == "InternetFalseCallback") NativeCallbacks::InternetFalseCallback();
        else if (name == "InternetTrueCallback") NativeCallbacks::InternetTrueCallback();
        else if (name == "SignInSuccessfully") NativeCallbacks::SignInSuccessfully();
        else if (name == "SignOutSuccessfully") NativeCallbacks::SignOutSuccessfully();
        else if (name == "ScaleMyView") NativeCallbacks::ScaleMyView(w[0].c_str());
    };
    // The host's thread: the callback copies what it needs and returns at once.
    std::thread hostThread(call);
    hostThread.join();
    return true;
}

}  // namespace desktop
