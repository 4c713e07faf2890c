#pragma once
// The game's log: every line is "[{component}] {message}". Sinks let tests and the
// developer overlay see lines; the console sink is always on unless muted.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace Platform {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Info(std::string_view component, std::string_view message);
    static void Warning(std::string_view component, std::string_view message);
    static void Error(std::string_view component, std::string_view message);
    static void Write(LogLevel level, std::string_view component, std::string_view message);

    // Formats "[{0}] {1}" exactly as every log line of the game reads.
    static std::string Format(std::string_view component, std::string_view message);

    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Lines below this level are not printed to stderr (sinks still get them).
    static void SetConsoleLevel(LogLevel level);
    // Nothing is printed to stderr while off (tools that feed millions of bad inputs); sinks still get every line.
    static void SetConsoleEnabled(bool enabled);
};

// Collects every line written while it lives (tests assert on them).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    size_t Count(LogLevel level) const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<LogLine> _lines;
    int _sink = 0;
};

}  // namespace Platform
