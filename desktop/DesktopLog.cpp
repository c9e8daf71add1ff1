/*
 * Turns log entries into single lines and writes them to a C stream through a sink that filters by
 * level.
 */
#include "desktop/DesktopLog.h"

#include <memory>
#include <mutex>
#include <string>

namespace desktop {

std::string formatDesktopLogLine(const engine::LogLine& line) {
    engine::LogLine l = line;
    while (!l.text.empty() && (l.text.back() == '\n' || l.text.back() == '\r')) l.text.pop_back();
    std::string text;
    text.reserve(l.text.size());
    // Breaks at the end are already gone, so "a\nb\r\n" comes out as a, a backslash, n and b.
    for (char c : l.text) {
        if (c == '\n') text += "\\n";
        else if (c == '\r') text += "\\r";
        else text += c;
    }
    l.text = std::move(text);
    return engine::formatLogLine(l);
}

bool passesLogLevel(const engine::LogLine& line, engine::LogPriority level) {
    return static_cast<int>(line.priority) >= static_cast<int>(level);
}

engine::LogSink installDesktopLog(engine::LogPriority level, std::FILE* out) {
    engine::setLogLevel(level);
    // Shared because a mutex cannot be copied: copies of the sink still lock the same one.
    auto mutex = std::make_shared<std::mutex>();
    return engine::setLogSink([level, out, mutex](const engine::LogLine& line) {
        if (!passesLogLevel(line, level)) return;
        std::string s = formatDesktopLogLine(line);
        s += '\n';
        // The line is complete before the lock is taken, which keeps the lock short.
        std::lock_guard<std::mutex> lock(*mutex);
        std::fwrite(s.data(), 1, s.size(), out);
        std::fflush(out);
    });
}

}  // namespace desktop
