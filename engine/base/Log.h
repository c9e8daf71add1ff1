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
/// Lines below this priority are dropped by the default sink (engine lines count as Debug).
void setLogLevel(LogPriority level);
LogPriority logLevel();
/// Formats an entry as the default sink prints it.
std::string formatLogLine(const LogLine& line);

/// Logs a misuse only the first time the given key is seen (per process).
void logOnce(const std::string& key, const char* format, ...) __attribute__((format(printf, 2, 3)));
/// Forgets which misuses were logged, so each is logged once more (a restart of the engine, tests).
void forgetLoggedOnce();

}  // namespace engine
