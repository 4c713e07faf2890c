#pragma once
// The latest log lines for the overlay's log panel. It listens to the game's
// log while it lives; lines may come from any thread.
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/Log.h"

namespace Tessel::DebugTool {

class LogBuffer {
public:
    static constexpr std::size_t CAPACITY = 300;

    LogBuffer();
    ~LogBuffer();
    LogBuffer(const LogBuffer&) = delete;
    LogBuffer& operator=(const LogBuffer&) = delete;

    // Oldest first.
    std::vector<Platform::LogLine> Lines() const;
    // Grows with every line; lets the panel tell when to scroll to the end.
    std::size_t Total() const;

private:
    mutable std::mutex _mutex;
    std::deque<Platform::LogLine> _lines;
    std::size_t _total = 0;
    int _sink = 0;
};

}  // namespace Tessel::DebugTool
