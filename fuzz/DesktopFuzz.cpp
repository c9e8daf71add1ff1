// The desktop program's own readers: scripts (and their steps), options, host-callback words.
#include <string>
#include <string_view>
#include <vector>

#include "bridge/NativeCallbacks.h"
#include "desktop/Options.h"
#include "desktop/Script.h"
#include "desktop/ScriptCallbacks.h"
#include "fuzz/FuzzTarget.h"

RUDUVUZ_FUZZ_TARGET(script) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    desktop::ScriptError err;
    auto script = desktop::parseScript(text, "fuzz.txt", &err);
    if (!script) {
        if (err.reason.empty()) __builtin_trap();
        return 0;
    }
    // Walk the first steps as a run would; the stepper never holds more than one per command.
    desktop::ScriptStepper stepper(*script, 1.0 / 60.0);
    desktop::ScriptStep s;
    double last = 0;
    for (int i = 0; i < 10000 && stepper.next(s); ++i) {
        if (s.time < last) __builtin_trap();
        last = s.time;
    }
    return 0;
}

RUDUVUZ_FUZZ_TARGET(options) {
    // One argument a line.
    std::vector<std::string> args;
    std::string cur;
    for (size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == '\n') {
            args.push_back(cur);
            cur.clear();
        } else {
            cur += char(data[i]);
        }
    }
    if (!cur.empty()) args.push_back(cur);
    desktop::ParseResult r = desktop::parseOptions(args);
    if (r.action == desktop::ParseResult::Action::Fail && r.exitCode != 2) __builtin_trap();
    return 0;
}

RUDUVUZ_FUZZ_TARGET(host_texts) {
    // The first line names a callback, the rest are its words as a script gives them.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)NativeCallbacks::leadingInteger(text);
    size_t eol = text.find('\n');
    std::string_view name = text.substr(0, eol);
    std::string why;
    std::vector<std::string> words =
        desktop::splitScriptLine(eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1), &why);
    for (const auto& spec : desktop::nativeCallbacks()) {
        if (!name.empty() && spec.name != name) continue;
        (void)desktop::checkCallbackArgs(spec, words);
    }
    return 0;
}
