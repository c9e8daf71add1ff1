/*
 * Turns the text of a script into checked commands, and those commands into single input steps in
 * time order. loadScript reads the file and hands its text to parseScript, which splits each line
 * with splitScriptLine and has parseLine check the words against commandTable. The first bad line
 * ends the parse, so a caller gets either a whole script or an error. ScriptStepper then keeps a
 * heap with the next step of each unfinished command; when a step is taken, scriptStep makes the
 * one that follows it in the same command. Commands stay in file order, and only the stepper sorts
 * by time.
 */
#include "desktop/Script.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "desktop/ScriptCallbacks.h"
#include "desktop/TextParse.h"

namespace desktop {
namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMaxScriptBytes = kMaxScriptFileBytes;
/// Finger numbers accepted in scripts.
constexpr int64_t kMaxFinger = 9999;

using Kind = ScriptCommand::Kind;

// The words in `usage` must match `words` in number and order, because parseLine finds the name of
// a missing word by its position in `usage`.
struct CommandShape {
    Kind kind;
    const char* usage;  // the words after the command name, for messages
    size_t words;       // how many words follow the name (callbacks: at least 1)
};

// A new command needs a row here, a case in parseLine that reads its words and a case in
// scriptStep that makes its steps.
const std::map<std::string, CommandShape>& commandTable() {
    static const std::map<std::string, CommandShape> table = {
        {"tap", {Kind::Tap, "X Y", 2}},
        {"down", {Kind::Down, "ID X Y", 3}},
        {"move", {Kind::Move, "ID X Y", 3}},
        {"up", {Kind::Up, "ID X Y", 3}},
        {"drag", {Kind::Drag, "X1 Y1 X2 Y2 SECONDS", 5}},
        {"back", {Kind::Back, "", 0}},
        {"background", {Kind::Background, "", 0}},
        {"foreground", {Kind::Foreground, "", 0}},
        {"shot", {Kind::Shot, "FILE", 1}},
        {"callback", {Kind::Callback, "NAME [ARGS...]", 1}},
        {"quit", {Kind::Quit, "", 0}},
    };
    return table;
}

// The table is a std::map, so the names come out alphabetically: "back, background, callback,
// ...".
std::string commandNames() {
    std::string s;
    for (auto& [name, shape] : commandTable()) {
        if (!s.empty()) s += ", ";
        s += name;
    }
    return s;
}

/// Parses one non-empty line into `out`; returns the reason it is bad, or empty.
std::string parseLine(const std::vector<std::string>& w, ScriptCommand& out) {
    auto time = parseNumber(w[0]);
    if (!time) return "bad time '" + w[0] + "': expected seconds, a number of 0 or more";
    if (*time < 0) return "bad time '" + w[0] + "': it must not be negative";
    out.time = *time;
    if (w.size() < 2) return "a time with no command after it";
    auto it = commandTable().find(w[1]);
    if (it == commandTable().end()) return "unknown command '" + w[1] + "' (expected one of " + commandNames() + ")";
    const CommandShape& shape = it->second;
    out.kind = shape.kind;
    const std::string& name = it->first;
    // `a` holds the words after the command name, so a[0] is the first word of the usage text.
    std::vector<std::string> a(w.begin() + 2, w.end());
    std::string form = name + (shape.words ? " " + std::string(shape.usage) : "");

    if (shape.kind == Kind::Callback) {
        // A callback's words are only counted here as "at least a name"; how many arguments it
        // takes depends on that name and is checked by checkCallbackArgs below.
        if (a.empty()) return "callback: missing NAME (expected " + form + ")";
    } else if (a.size() != shape.words) {
        if (a.size() < shape.words) {
            // Name the first word that is missing.
            std::istringstream is(shape.usage);
            std::string word;
            // Reads one word more than the line supplied, which leaves the first missing one in
            // `word`. For "down 3", a.size() is 1, so the loop reads "ID" and then "X", and the
            // message says that X is missing.
            for (size_t i = 0; i <= a.size(); ++i) is >> word;
            return name + ": missing " + word + " (expected " + form + ")";
        }
        return name + ": too many words (expected " + form + ")";
    }

    // Reads word `i` as a coordinate into `dst` and returns the error text, empty on success. The
    // range is checked on the parsed value before it is narrowed to float; within 1e7 a float
    // still holds every whole number exactly. On an error `dst` keeps its old value.
    auto coord = [&](size_t i, const char* what, float& dst) -> std::string {
        auto v = parseNumber(a[i]);
        if (!v) return name + ": bad number '" + a[i] + "' for " + what;
        if (std::fabs(*v) > 1e7) return name + ": " + what + " " + a[i] + " is far outside the screen";
        dst = static_cast<float>(*v);
        return {};
    };
    // The range check comes before the cast, so the ID always fits the int it is stored in.
    auto finger = [&](size_t i) -> std::string {
        auto v = parseInteger(a[i]);
        if (!v) return name + ": bad finger ID '" + a[i] + "' (expected a whole number)";
        if (*v < 0 || *v > kMaxFinger) return name + ": finger ID " + a[i] + " is outside 0 to 9999";
        out.finger = static_cast<int>(*v);
        return {};
    };

    // In the cases below each `||` stops at the first reader that returns a text, so the leftmost
    // bad word is the one reported and `err` still holds its message on return.
    std::string err;
    switch (shape.kind) {
        case Kind::Tap:
            if (!(err = coord(0, "X", out.point.x)).empty() || !(err = coord(1, "Y", out.point.y)).empty()) return err;
            break;
        case Kind::Down:
        case Kind::Move:
        case Kind::Up:
            if (!(err = finger(0)).empty() || !(err = coord(1, "X", out.point.x)).empty() ||
                !(err = coord(2, "Y", out.point.y)).empty())
                return err;
            break;
        case Kind::Drag: {
            if (!(err = coord(0, "X1", out.point.x)).empty() || !(err = coord(1, "Y1", out.point.y)).empty() ||
                !(err = coord(2, "X2", out.to.x)).empty() || !(err = coord(3, "Y2", out.to.y)).empty())
                return err;
            auto s = parseNumber(a[4]);
            if (!s) return "drag: bad number '" + a[4] + "' for SECONDS";
            if (*s < 0) return "drag: SECONDS must not be negative";
            if (*s > kMaxDragSeconds) return "drag: SECONDS " + a[4] + " is longer than an hour";
            out.seconds = *s;
            break;
        }
        case Kind::Shot: {
            const std::string& f = a[0];
            // A word can be empty when the script writes it as a pair of quotes with nothing
            // between them.
            if (f.empty()) return "shot: missing FILE";
            std::string ext = fs::path(f).extension().string();
            // The extension is compared in lower case, so "a.PNG" passes. A file named just ".png"
            // is refused, because std::filesystem sees that as a name without an extension.
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
            if (ext != ".png") return "shot: the picture must be a .png file: " + f;
            std::error_code ec;
            // A bare name such as "a.png" has an empty parent path, which is_directory would
            // reject; making it absolute first yields the working directory. The error_code
            // overloads turn a file system failure into a script error instead of an exception.
            fs::path folder = fs::absolute(fs::path(f), ec).parent_path();
            if (ec || !fs::is_directory(folder, ec)) return "shot: no such folder for " + f;
            // The name is kept as written, so a relative one is resolved again from the working
            // directory when it is used.
            out.file = f;
            break;
        }
        case Kind::Callback: {
            const NativeCallbackSpec* spec = findNativeCallback(a[0]);
            if (!spec) {
                std::string names;
                for (auto& s : nativeCallbacks()) names += (names.empty() ? "" : ", ") + s.name;
                return "callback: unknown callback '" + a[0] + "' (expected one of " + names + ")";
            }
            std::vector<std::string> args(a.begin() + 1, a.end());
            // Checking the arguments at parse time reports a mistake with its script line, instead
            // of when the callback comes due.
            if (std::string why = checkCallbackArgs(*spec, args); !why.empty()) return "callback " + a[0] + ": " + why;
            out.callback = a[0];
            out.args = std::move(args);
            break;
        }
        case Kind::Back:
        case Kind::Background:
        case Kind::Foreground:
        case Kind::Quit:
            break;
    }
    return {};
}

}  // namespace

std::string ScriptError::describe() const {
    if (line > 0) return file + ":" + std::to_string(line) + ": " + reason;
    return file + ": " + reason;
}

// Scans the line once, one word per turn of the outer loop. Quotes count only at the start of a
// word: in ab"c the quote is an ordinary character. A '#' ends an unquoted word as well as
// starting a comment, so "back#x" gives "back", while inside quotes it is plain text. `error` is
// written only on failure and never cleared, so pass an empty string to tell a bad line from a
// blank one.
std::vector<std::string> splitScriptLine(std::string_view line, std::string* error) {
    std::vector<std::string> words;
    size_t i = 0, n = line.size();
    while (i < n) {
        // std::isspace is undefined for negative values, which a plain char can have for bytes
        // above 127; hence the cast.
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // A backslash escapes only a quote or another backslash. Before anything else it
                // stays in the word, so "pics\new" keeps its backslash.
                if (d == '\\' && i < n && (line[i] == '"' || line[i] == '\\')) d = line[i++];
                word += d;
            }
            if (!closed) {
                if (error) *error = "unfinished quote";
                return {};
            }
            // Refuses "a"b, which could be meant as one word or two; "a"#note is accepted, since
            // the comment ends the word.
            if (i < n && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != '#') {
                if (error) *error = "a quoted word must end at a blank";
                return {};
            }
        } else {
            while (i < n && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != '#') word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::optional<Script> parseScript(std::string_view text, const std::string& fileName, ScriptError* error) {
    Script script;
    script.fileName = fileName;
    int lineNo = 0;
    size_t pos = 0;
    // Captures lineNo by reference, so an error carries the line being read at that moment.
    auto fail = [&](const std::string& why) -> std::optional<Script> {
        if (error) *error = ScriptError{fileName, lineNo, why};
        return std::nullopt;
    };
    // The loop also runs for an empty text, as one blank line, and the result is then a script
    // with no commands and not an error.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // Blank and comment lines are counted too, so the number matches what a text editor shows.
        ++lineNo;
        pos = end + 1;
        // Lines ending in CR LF lose the CR here.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find('\0') != std::string_view::npos) return fail("a NUL byte: this is not a text file");
        // Must be a fresh string for each line, because splitScriptLine sets it only on failure.
        std::string why;
        std::vector<std::string> words = splitScriptLine(line, &why);
        if (!why.empty()) return fail(why);
        if (words.empty()) {
            if (end == text.size()) break;
            continue;
        }
        // Checked before the new command is added, so exactly kMaxScriptCommands are accepted.
        // Blank and comment lines do not count.
        if (script.commands.size() >= kMaxScriptCommands)
            return fail("more than " + std::to_string(kMaxScriptCommands) + " commands");
        ScriptCommand cmd;
        cmd.line = lineNo;
        if (std::string bad = parseLine(words, cmd); !bad.empty()) return fail(bad);
        script.commands.push_back(std::move(cmd));
        if (end == text.size()) break;
    }
    return script;
}

std::optional<Script> loadScript(const std::string& path, ScriptError* error) {
    auto fail = [&](const std::string& why) -> std::optional<Script> {
        if (error) *error = ScriptError{path, 0, why};
        return std::nullopt;
    };
    std::error_code ec;
    if (!fs::exists(path, ec)) return fail("cannot read the script: no such file");
    if (!fs::is_regular_file(path, ec)) return fail("cannot read the script: not a regular file");
    auto size = fs::file_size(path, ec);
    // Has to come before the size test: on failure file_size returns the largest possible value,
    // which would be reported as a file that is too large.
    if (ec) return fail("cannot read the script: " + ec.message());
    if (size > kMaxScriptBytes) return fail("cannot read the script: larger than 1 MiB");
    // Binary mode passes the bytes on unchanged; parseScript deals with the line endings itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(std::string("cannot read the script: ") + std::strerror(errno));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return fail("cannot read the script: read error");
    return parseScript(text, path, error);
}

// --- steps, made as they come due --------------------------------------------------------------

namespace {

/// How many steps a command makes: a tap two, a drag its down, one move a frame (at least one)
/// and its up, everything else one.
int64_t stepCount(const ScriptCommand& c, double frameStep) {
    switch (c.kind) {
        case Kind::Tap: return 2;
        case Kind::Drag: return dragFrames(c, frameStep) + 2;
        default: return 1;
    }
}

}  // namespace

int64_t dragFrames(const ScriptCommand& c, double frameStep) {
    return std::max<int64_t>(1, static_cast<int64_t>(std::ceil(c.seconds / frameStep - 1e-6)));
}

// Works from the command and `index` alone, so steps can be made one at a time without storing the
// rest. `index` must be below stepCount(); commands with a single step ignore it.
ScriptStep scriptStep(const ScriptCommand& c, int64_t index, double frameStep) {
    ScriptStep s;
    s.time = c.time;
    s.line = c.line;
    s.finger = c.finger;
    s.point = c.point;
    switch (c.kind) {
        case Kind::Tap:
            // Both steps of a tap keep the command's time; only their order separates them.
            s.finger = 0;
            s.kind = index == 0 ? ScriptStep::Kind::Down : ScriptStep::Kind::Up;
            break;
        case Kind::Down: s.kind = ScriptStep::Kind::Down; break;
        case Kind::Move: s.kind = ScriptStep::Kind::Move; break;
        case Kind::Up: s.kind = ScriptStep::Kind::Up; break;
        case Kind::Drag: {
            // Down at the start, then one move a frame along the line, and the finger lifts
            // where the last move put it.
            s.finger = 0;
            int64_t frames = dragFrames(c, frameStep);
            if (index == 0) {
                s.kind = ScriptStep::Kind::Down;
            } else if (index <= frames) {
                // For 3 frames of 0.1 s the moves fall at 1/3, 2/3 and 3/3 of the line, at 0.1,
                // 0.2 and 0.3 s after the command's time.
                double f = static_cast<double>(index) / static_cast<double>(frames);
                s.kind = ScriptStep::Kind::Move;
                s.time = c.time + static_cast<double>(index) * frameStep;
                // The last move takes the end point itself, since the interpolated value could
                // differ from it by a rounding error.
                s.point = index == frames ? c.to
                                          : engine::Vec2(static_cast<float>(c.point.x + (c.to.x - c.point.x) * f),
                                                         static_cast<float>(c.point.y + (c.to.y - c.point.y) * f));
            } else {
                s.kind = ScriptStep::Kind::Up;
                // Same time as the last move.
                s.time = c.time + static_cast<double>(frames) * frameStep;
                s.point = c.to;
            }
            break;
        }
        case Kind::Back: s.kind = ScriptStep::Kind::Back; break;
        case Kind::Background: s.kind = ScriptStep::Kind::Background; break;
        case Kind::Foreground: s.kind = ScriptStep::Kind::Foreground; break;
        case Kind::Shot:
            s.kind = ScriptStep::Kind::Shot;
            s.file = c.file;
            break;
        case Kind::Callback:
            s.kind = ScriptStep::Kind::Callback;
            s.callback = c.callback;
            s.args = c.args;
            break;
        case Kind::Quit: s.kind = ScriptStep::Kind::Quit; break;
    }
    return s;
}

// A frame step of zero or less becomes 1/60 s, as dragFrames divides by it.
ScriptStepper::ScriptStepper(const Script& script, double frameStep)
    : _script(&script), _frameStep(frameStep > 0 ? frameStep : 1.0 / 60.0) {
    // next() removes a step before it adds one, so the heap never outgrows this reservation.
    _pending.reserve(script.commands.size());
    for (size_t i = 0; i < script.commands.size(); ++i) push({scriptStep(script.commands[i], 0, _frameStep), i, 0});
}

bool ScriptStepper::Later::operator()(const Pending& a, const Pending& b) const {
    // The heap's top is the earliest step; of steps at one time, the one of the earlier command
    // in the file, and within a command the earlier step.
    if (a.step.time != b.step.time) return a.step.time > b.step.time;
    // A tap and a shot, both at 1 s and in that order, give down, up, shot: the tap's up enters
    // the heap after its down is taken, and still beats the later command.
    if (a.command != b.command) return a.command > b.command;
    return a.index > b.index;
}

void ScriptStepper::push(Pending p) {
    _pending.push_back(std::move(p));
    std::push_heap(_pending.begin(), _pending.end(), Later{});
}

// Points into the heap, so the pointer must not be used after a call to next().
const ScriptStep* ScriptStepper::peek() const { return _pending.empty() ? nullptr : &_pending.front().step; }

// Holding one step per command is enough because the times within a command never decrease: the
// step added here is never due before the one just taken. `out` is left alone when nothing
// remains.
bool ScriptStepper::next(ScriptStep& out) {
    if (_pending.empty()) return false;
    std::pop_heap(_pending.begin(), _pending.end(), Later{});
    // pop_heap has moved the earliest step to the back, where it can be taken out without
    // disturbing the heap.
    Pending p = std::move(_pending.back());
    _pending.pop_back();
    const ScriptCommand& c = _script->commands[p.command];
    if (p.index + 1 < stepCount(c, _frameStep)) push({scriptStep(c, p.index + 1, _frameStep), p.command, p.index + 1});
    out = std::move(p.step);
    return true;
}

std::vector<ScriptStep> scriptSteps(const Script& script, double frameStep) {
    std::vector<ScriptStep> out;
    ScriptStepper stepper(script, frameStep);
    // One object serves all turns; next() assigns it whole, so moving from it in the loop is fine.
    ScriptStep s;
    while (stepper.next(s)) out.push_back(std::move(s));
    return out;
}

}  // namespace desktop
