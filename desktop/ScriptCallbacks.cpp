/*
 * Holds the table of callbacks a script may name, with the kinds of argument each takes, and
 * checks a script's words against it. The script parser looks a name up with findNativeCallback
 * and passes the entry to checkCallbackArgs, which returns an empty string or the reason for
 * refusal. The words are only checked here, not converted: the script keeps them as strings.
 */
#include "desktop/ScriptCallbacks.h"

#include <climits>

#include "desktop/TextParse.h"

namespace desktop {

// Built on the first call and constant afterwards, so pointers to its entries stay valid.
const std::vector<NativeCallbackSpec>& nativeCallbacks() {
    using A = CallbackArg;
    static const std::vector<NativeCallbackSpec> specs = {
        {"getMorePath", {A::Text}},
        {"isMoreAppShowFromService", {A::Flag}},
        {"isshowFullAdAtLevelScreenFromService", {A::Flag}},
        {"PauseView", {}},
        {"ResumeView", {}},
        {"FullAdClosedCallback", {A::Flag}},
        {"getMoreAppImgPath", {A::TextList, A::TextList}},
        {"getMoreAppBtnImgPath", {A::TextList, A::TextList}},
        {"getMoreAppExtras", {A::IntegerList}},
        {"InternetFalseCallback", {}},
        {"InternetTrueCallback", {}},
        {"SignInSuccessfully", {}},
        {"SignOutSuccessfully", {}},
        {"ScaleMyView", {A::Text}},
    };
    return specs;
}

// The match is exact, including case: "pauseView" does not find "PauseView".
const NativeCallbackSpec* findNativeCallback(std::string_view name) {
    for (const auto& s : nativeCallbacks())
        if (s.name == name) return &s;
    return nullptr;
}

// A lone "-" is the way to write an empty list, as an empty word gives one empty item. Empty items
// are kept: "a,,b" gives three.
std::vector<std::string> splitListWord(const std::string& word) {
    std::vector<std::string> items;
    if (word == "-") return items;
    size_t start = 0;
    while (true) {
        size_t comma = word.find(',', start);
        items.push_back(word.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return items;
}

// A list is a single word: "1,2,3" suits getMoreAppExtras, while "1 2 3" is refused as three
// arguments.
std::string checkCallbackArgs(const NativeCallbackSpec& spec, const std::vector<std::string>& words) {
    auto describe = [](CallbackArg a) {
        switch (a) {
            case CallbackArg::Text: return "TEXT";
            case CallbackArg::Flag: return "true|false";
            case CallbackArg::TextList: return "TEXT,TEXT,...";
            case CallbackArg::IntegerList: return "N,N,...";
        }
        return "?";
    };
    std::string form = spec.name;
    for (CallbackArg a : spec.args) form += std::string(" ") + describe(a);
    // Must precede the loop, which uses the index of a word for spec.args as well.
    if (words.size() != spec.args.size()) {
        std::string count = spec.args.empty()          ? "no arguments"
                            : spec.args.size() == 1 ? "1 argument"
                                                    : std::to_string(spec.args.size()) + " arguments";
        return "takes " + count + " (expected " + form + "), got " + std::to_string(words.size());
    }
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        switch (spec.args[i]) {
            case CallbackArg::Text:
            case CallbackArg::TextList:
                break;
            case CallbackArg::Flag:
                if (!parseFlag(w)) return "bad flag '" + w + "' (expected true or false)";
                break;
            case CallbackArg::IntegerList:
                // For "-" the loop has no turns, so an empty list passes.
                for (const std::string& item : splitListWord(w)) {
                    auto n = parseInteger(item);
                    if (!n) return "bad number '" + item + "' in the list '" + w + "'";
                    // 2147483647 is the largest number accepted.
                    if (*n < INT_MIN || *n > INT_MAX) return "number " + item + " does not fit a 32-bit integer";
                }
                break;
        }
    }
    return {};
}

}  // namespace desktop
