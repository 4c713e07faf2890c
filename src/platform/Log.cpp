/*
 * Formats each line once, prints it to stderr if the console settings allow, then hands it to the
 * registered sinks. One process-wide state holds the settings and sinks under a single mutex, so
 * lines from different threads do not interleave. LogCapture is such a sink: it registers in its
 * constructor, stores lines under its own mutex and unregisters in its destructor.
 */
#include "platform/Log.h"

#include <cstdio>

namespace Platform {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    LogLevel consoleLevel = LogLevel::Info;
    bool consoleEnabled = true;
};

// Built on first use, so logging works even from another file's static initialisers.
LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace

std::string Log::Format(std::string_view component, std::string_view message) {
    return fmt::format("[{0}] {1}", component, message);
}

void Log::Write(LogLevel level, std::string_view component, std::string_view message) {
    const std::string line = Format(component, message);
    auto& state = State();
    // Held through the sink calls, and the mutex is not recursive: a sink must not log, or add or
    // remove sinks.
    std::lock_guard lock(state.mutex);
    // With the level at Warning, Info (0) is skipped while Warning (1) and Error (2) print.
    if (state.consoleEnabled && level >= state.consoleLevel) std::fprintf(stderr, "%s: %s\n", LevelName(level), line.c_str());
    for (auto& [id, sink] : state.sinks) sink(level, line);
}

void Log::Info(std::string_view component, std::string_view message) {
    Write(LogLevel::Info, component, message);
}
void Log::Warning(std::string_view component, std::string_view message) {
    Write(LogLevel::Warning, component, message);
}
void Log::Error(std::string_view component, std::string_view message) {
    Write(LogLevel::Error, component, message);
}

int Log::AddSink(Sink sink) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    const int id = state.nextId++;
    state.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetConsoleLevel(LogLevel level) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.consoleLevel = level;
}

void Log::SetConsoleEnabled(bool enabled) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.consoleEnabled = enabled;
}

LogCapture::LogCapture() {
    _sink = Log::AddSink([this](LogLevel level, const std::string& text) {
        std::lock_guard lock(_mutex);
        _lines.push_back({level, text});
    });
}

// RemoveSink takes the log's mutex, so no write is still inside the callback when the members are
// destroyed.
LogCapture::~LogCapture() { Log::RemoveSink(_sink); }

// Returns a copy, so the caller can walk it while other threads keep logging.
std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(_mutex);
    return _lines;
}

// Searches the formatted text, so a fragment may include the bracketed component; an empty one
// matches any line.
bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(_mutex);
    for (const auto& line : _lines)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(_mutex);
    for (const auto& line : _lines)
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    return false;
}

size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(_mutex);
    size_t count = 0;
    for (const auto& line : _lines) count += line.level == level;
    return count;
}

void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

}  // namespace Platform
