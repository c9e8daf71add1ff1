#pragma once
// The desktop program's log: every entry of the engine log and of the platform log becomes
// one line on standard error. Platform lines carry their priority and tag ("D/main: ..."),
// engine lines stand as the game wrote them. Entries below the chosen level are dropped
// (engine lines count as debug, except the warnings: missing or damaged assets, files that
// cannot be written).
#include <cstdio>

#include "engine/base/Log.h"

namespace desktop {

/// The line printed for an entry. A line break inside the text is written as "\n" and a
/// trailing one is dropped, so every entry stays on one line.
std::string formatDesktopLogLine(const engine::LogLine& line);

/// Whether an entry of that kind passes the level.
bool passesLogLevel(const engine::LogLine& line, engine::LogPriority level);

/// Routes the logs to `out` (standard error by default) from any thread, one whole line at a
/// time, at the level given. Returns the sink that was installed before.
engine::LogSink installDesktopLog(engine::LogPriority level, std::FILE* out = stderr);

}  // namespace desktop
