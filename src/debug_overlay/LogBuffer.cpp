/*
 * Registers a log sink that keeps the latest lines, and hands out copies taken under the same
 * mutex.
 */
#include "debug_overlay/LogBuffer.h"

namespace Tessel::DebugTool {

LogBuffer::LogBuffer() {
    _sink = Platform::Log::AddSink([this](Platform::LogLevel level, const std::string& text) {
        std::lock_guard lock(_mutex);
        _lines.push_back({level, text});
        if (_lines.size() > CAPACITY) _lines.pop_front();
        ++_total;
    });
}

// The sink captures this, so it has to go before the members it writes to are destroyed.
LogBuffer::~LogBuffer() { Platform::Log::RemoveSink(_sink); }

std::vector<Platform::LogLine> LogBuffer::Lines() const {
    std::lock_guard lock(_mutex);
    return {_lines.begin(), _lines.end()};
}

std::size_t LogBuffer::Total() const {
    std::lock_guard lock(_mutex);
    return _total;
}

}  // namespace Tessel::DebugTool
