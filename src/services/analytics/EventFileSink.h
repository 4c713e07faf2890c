#pragma once
// The stand-in for an analytics back end: events are kept in memory and appended
// to a file as JSON lines, one object per event: {"name", "parameters", "time"}.
// A write that fails is logged once and retried at the next flush; the events
// stay buffered (up to MAX_BUFFERED, oldest dropped first), and the game goes on.
// A failed write leaves the file as it was, ending in a whole line.
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

class EventFileSink {
public:
    // Seconds for the "time" field; wall-clock Unix time unless a test sets another.
    using Clock = std::function<double()>;

    static constexpr std::size_t FLUSH_AT = 32;
    static constexpr std::size_t MAX_BUFFERED = 4096;

    // `name` is the component name in log lines ("AppAnalytics", "AttributionSdk", ...).
    EventFileSink(std::string name, std::filesystem::path file, Clock clock = {});
    // Writes what is still buffered.
    ~EventFileSink();
    EventFileSink(const EventFileSink&) = delete;
    EventFileSink& operator=(const EventFileSink&) = delete;

    // Buffers the event; flushes once FLUSH_AT events are waiting.
    void Append(const std::string& event, nlohmann::json parameters);
    // Appends every buffered event to the file; false (logged) when the write failed.
    bool Flush();

    std::size_t BufferedCount() const { return _buffer.size(); }
    const std::filesystem::path& File() const { return _file; }
    void SetFile(std::filesystem::path file) { _file = std::move(file); }
    void SetClock(Clock clock);

    static double UnixSeconds();

private:
    std::string AppendWholeLines(std::string text) const;

    std::string _name;
    std::filesystem::path _file;
    Clock _clock;
    std::deque<std::string> _buffer;  // serialised lines without the newline
    bool _failing = false;            // the last flush failed (report a failure streak once)
};
