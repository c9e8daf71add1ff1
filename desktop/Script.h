#pragma once
// Scripts: timed input for a run, one command a line.
//
//   T tap X Y                    finger 0 down and up at (X, Y)
//   T down ID X Y                finger ID goes down
//   T move ID X Y                finger ID moves
//   T up ID X Y                  finger ID lifts
//   T drag X1 Y1 X2 Y2 SECONDS   finger 0 down at the first point, moved every frame along the
//                                line, lifted at the second point SECONDS later
//   T back                       the back key (pressed and released)
//   T background / T foreground  the application leaves the screen / comes back
//   T shot FILE                  saves a PNG picture of the game as it stands at T
//   T callback NAME [ARGS...]    a host callback, called from a thread of its own
//   T quit                       ends the run
//
// T is seconds of game time from the start of the run (0 or more), X and Y are design units
// (origin bottom left, y up). Words are separated by blanks; a word in double quotes may hold
// blanks (\" and \\ inside). '#' starts a comment that runs to the end of the line; blank lines
// are skipped. Commands run in the order of their times, those of one time in the order of
// the file.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"

namespace desktop {

/// Limits of a script: its file, its commands, the length of one drag.
constexpr std::uintmax_t kMaxScriptFileBytes = 1u << 20;
constexpr size_t kMaxScriptCommands = 100000;
constexpr double kMaxDragSeconds = 3600;

struct ScriptCommand {
    enum class Kind { Tap, Down, Move, Up, Drag, Back, Background, Foreground, Shot, Callback, Quit };
    Kind kind = Kind::Quit;
    double time = 0;
    int line = 0;                   ///< line of the script, from 1
    int finger = 0;                 ///< down, move, up (tap and drag use finger 0)
    engine::Vec2 point;             ///< tap, down, move, up; drag: where it starts
    engine::Vec2 to;                ///< drag: where it ends
    double seconds = 0;             ///< drag: how long it takes
    std::string file;               ///< shot: the picture, as written
    std::string callback;           ///< callback: its name
    std::vector<std::string> args;  ///< callback: its arguments, as written
};

struct Script {
    std::string fileName;
    std::vector<ScriptCommand> commands;  ///< in the order of the file
};

struct ScriptError {
    std::string file;
    int line = 0;  ///< 0: the error is about the whole file
    std::string reason;
    /// "file:line: reason", or "file: reason" without a line.
    std::string describe() const;
};

/// Reads a script from text; `fileName` names it in errors. Relative picture names of `shot`
/// are taken from the working directory; their folder must exist.
std::optional<Script> parseScript(std::string_view text, const std::string& fileName, ScriptError* error);
/// Reads the script file.
std::optional<Script> loadScript(const std::string& path, ScriptError* error);

/// The words of a line, with quotes resolved and the comment dropped. Empty with `error` set
/// for an unfinished quote.
std::vector<std::string> splitScriptLine(std::string_view line, std::string* error);

/// One thing the player does at one time: a script command broken down to single steps
/// (a tap is a down and an up, a drag a down, one move per frame and an up).
struct ScriptStep {
    enum class Kind { Down, Move, Up, Back, Background, Foreground, Shot, Callback, Quit };
    Kind kind = Kind::Quit;
    double time = 0;
    int line = 0;
    int finger = 0;
    engine::Vec2 point;
    std::string file;
    std::string callback;
    std::vector<std::string> args;
};

/// The steps of a script one after the other in the order they happen, for frames of
/// `frameStep` seconds, each made when it is asked for: the stepper holds one step per command,
/// however long the drags, so a script's memory follows its size and not its length in time.
class ScriptStepper {
public:
    /// The script must outlive the stepper.
    ScriptStepper(const Script& script, double frameStep);
    /// The next step without taking it; nullptr after the last.
    const ScriptStep* peek() const;
    /// Takes the next step; false after the last.
    bool next(ScriptStep& out);
    /// Steps made and waiting: at most one per command.
    size_t pending() const { return _pending.size(); }

private:
    struct Pending {
        ScriptStep step;
        size_t command;  ///< its command's place in the script
        int64_t index;   ///< which step of its command
    };
    struct Later {
        bool operator()(const Pending& a, const Pending& b) const;
    };
    void push(Pending p);

    const Script* _script;
    double _frameStep;
    std::vector<Pending> _pending;  ///< a heap, earliest on top
};

/// All the steps of a script at once (what a ScriptStepper hands out; for short scripts and tests).
std::vector<ScriptStep> scriptSteps(const Script& script, double frameStep);
/// Step `index` of a command (a tap: 0 down, 1 up; a drag: 0 down, 1 to N the moves, N + 1 up).
ScriptStep scriptStep(const ScriptCommand& command, int64_t index, double frameStep);
/// The moves of a drag: one a frame over its seconds, at least one.
int64_t dragFrames(const ScriptCommand& drag, double frameStep);

}  // namespace desktop
