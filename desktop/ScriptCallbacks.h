#pragma once
// The host callbacks a script can send: the game's native callbacks, each with the arguments
// the host passes. In a script the arguments are words: a text is one word (quote it to hold
// blanks), a flag is true or false (also 1/0, yes/no, on/off), a list is one word of items
// separated by commas ("a.png,b.png", "1,2,3"), and "-" is an empty list.
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

enum class CallbackArg { Text, Flag, TextList, IntegerList };

struct NativeCallbackSpec {
    std::string name;
    std::vector<CallbackArg> args;
};

/// Every callback, in the order the host bridge declares them.
const std::vector<NativeCallbackSpec>& nativeCallbacks();
/// The callback of that name (exact case), or nullptr.
const NativeCallbackSpec* findNativeCallback(std::string_view name);
/// Empty when the words fit the callback, else the reason they do not.
std::string checkCallbackArgs(const NativeCallbackSpec& spec, const std::vector<std::string>& words);
/// The items of a list word ("-" is the empty list).
std::vector<std::string> splitListWord(const std::string& word);

/// Calls the game's native callback as the host does: from a thread of its own, which is
/// joined before this returns (the callback itself only hands its work to the main thread).
/// The words must have passed checkCallbackArgs. False (with a log line) for an unknown name.
bool deliverNativeCallback(const std::string& name, const std::vector<std::string>& words);

}  // namespace desktop
