#pragma once
// The engine log (printf-style lines) and the platform log (priority and tag), both routed to
// one sink. The default sink writes one line per entry to standard error; tests and the desktop
// program install their own.
#include <cstdarg>
#include <functional>
#include <string>

namespace engine {

enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

struct LogLine {
    bool platform = false;     ///< false: engine log; true: platform log
    LogPriority priority = LogPriority::Debug;
    std::string tag;           ///< platform tag; empty for engine lines
    std::string text;
};

using LogSink = std::function<void(const LogLine&)>;

/// Engine log: printf-style format.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* format, va_list args);
/// Platform log with priority and tag.
void platformLog(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

/// Replaces the sink; returns the previous one. An empty sink restores the default.
LogSink setLogSink(LogSink sink);
/// Lines below this priority are dropped by the default sink (engine lines count as Debug,
/// those of logWarn as Warn).
void setLogLevel(LogPriority level);
LogPriority logLevel();
/// Formats an entry as the default sink prints it.
std::string formatLogLine(const LogLine& line);

/// Logs a misuse only the first time the given key is seen (per process).
void logOnce(const std::string& key, const char* format, ...) __attribute__((format(printf, 2, 3)));
/// Forgets which misuses were logged, so each is logged once more (a restart of the engine, tests);
/// the stand-in counts start again from zero as well.
void forgetLoggedOnce();

/// Engine lines at warn priority: a missing or damaged asset, what a player most needs to know.
/// The text stands as written, like any engine line; only its priority differs.
void logWarn(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// logWarn only the first time the key is seen (keys are shared with logOnce).
void logWarnOnce(const std::string& key, const char* format, ...) __attribute__((format(printf, 2, 3)));

/// The kinds of asset that are replaced by a stand-in when missing or damaged.
enum class StandIn { Picture, Skeleton, ParticleFile, Sound, Font };
/// Counts an asset of that kind and name as replaced by a stand-in (each name once).
void countStandIn(StandIn kind, const std::string& name);
/// How many assets of the kind were replaced since the start (or forgetLoggedOnce).
size_t standInCount(StandIn kind);

}  // namespace engine
