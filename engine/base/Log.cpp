#include "engine/base/Log.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <vector>

namespace engine {
namespace {

// The mutex and the sink are function-local statics, so they exist even when another file logs
// during static initialisation.
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
LogSink& sinkRef() {
    static LogSink s;
    return s;
}
LogPriority g_level = LogPriority::Debug;

const char* priorityName(LogPriority p) {
    switch (p) {
        case LogPriority::Verbose: return "V";
        case LogPriority::Debug: return "D";
        case LogPriority::Info: return "I";
        case LogPriority::Warn: return "W";
        case LogPriority::Error: return "E";
    }
    return "?";
}

// The format runs twice, first to measure and then to write. The first pass uses a copy because
// vsnprintf consumes its argument list. An empty result or a formatting error gives an empty
// string.
std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    return std::string(buf.data(), static_cast<size_t>(n));
}

void emit(LogLine line) {
    LogSink sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex());
        // The sink is copied under the lock but called after its release, so a sink may itself log
        // or replace the sink without deadlock.
        sink = sinkRef();
    }
    if (sink) {
        sink(line);
        return;
    }
    // The level is tested only here, so an installed sink receives lines of every priority.
    if (static_cast<int>(line.priority) < static_cast<int>(g_level)) return;
    std::string s = formatLogLine(line);
    std::fprintf(stderr, "%s\n", s.c_str());
}

}  // namespace

std::string formatLogLine(const LogLine& line) {
    if (line.platform) return std::string(priorityName(line.priority)) + "/" + line.tag + ": " + line.text;
    return line.text;
}

void logv(const char* format, va_list args) {
    LogLine line;
    line.text = vformat(format, args);
    emit(std::move(line));
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logv(format, args);
    va_end(args);
}

void platformLog(LogPriority priority, const char* tag, const char* format, ...) {
    LogLine line;
    line.platform = true;
    line.priority = priority;
    line.tag = tag ? tag : "";
    va_list args;
    va_start(args, format);
    line.text = vformat(format, args);
    va_end(args);
    emit(std::move(line));
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink old = std::move(sinkRef());
    sinkRef() = std::move(sink);
    return old;
}

void setLogLevel(LogPriority level) { g_level = level; }
LogPriority logLevel() { return g_level; }

namespace {
std::mutex g_onceMutex;
std::set<std::string>& loggedKeys() {
    static std::set<std::string> seen;
    return seen;
}
// True only for the call that inserts the key; testing and inserting under one lock lets a single
// thread win.
bool firstTime(const std::string& key) {
    std::lock_guard<std::mutex> lock(g_onceMutex);
    return loggedKeys().insert(key).second;
}
}  // namespace

void logOnce(const std::string& key, const char* format, ...) {
    if (!firstTime(key)) return;
    va_list args;
    va_start(args, format);
    logv(format, args);
    va_end(args);
}

namespace {
std::set<std::string>& standInNames() {
    static std::set<std::string> names;
    return names;
}
size_t g_standIns[5] = {};

// The platform flag stays false, so the default sink prints the text without a "W/" prefix.
void warnv(const char* format, va_list args) {
    LogLine line;
    line.priority = LogPriority::Warn;
    line.text = vformat(format, args);
    emit(std::move(line));
}

}  // namespace

void forgetLoggedOnce() {
    std::lock_guard<std::mutex> lock(g_onceMutex);
    loggedKeys().clear();
    // Names and counts are cleared together; a name left in the set would not be counted again.
    standInNames().clear();
    for (size_t& n : g_standIns) n = 0;
}

void logWarn(const char* format, ...) {
    va_list args;
    va_start(args, format);
    warnv(format, args);
    va_end(args);
}

void logWarnOnce(const std::string& key, const char* format, ...) {
    if (!firstTime(key)) return;
    va_list args;
    va_start(args, format);
    warnv(format, args);
    va_end(args);
}

void countStandIn(StandIn kind, const std::string& name) {
    std::lock_guard<std::mutex> lock(g_onceMutex);
    // The kind is part of the key, so "hero" as a Picture ("0:hero") and as a Sound ("3:hero")
    // count separately.
    if (standInNames().insert(std::to_string(static_cast<int>(kind)) + ":" + name).second)
        ++g_standIns[static_cast<size_t>(kind)];
}

size_t standInCount(StandIn kind) {
    std::lock_guard<std::mutex> lock(g_onceMutex);
    return g_standIns[static_cast<size_t>(kind)];
}

}  // namespace engine
