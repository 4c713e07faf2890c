#include "services/analytics/EventFileSink.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "platform/Log.h"

EventFileSink::EventFileSink(std::string name, std::filesystem::path file, Clock clock)
    : _name(std::move(name)), _file(std::move(file)) {
    SetClock(std::move(clock));
}

EventFileSink::~EventFileSink() {
    if (!_buffer.empty()) Flush();
}

void EventFileSink::SetClock(Clock clock) { _clock = clock ? std::move(clock) : Clock(&EventFileSink::UnixSeconds); }

double EventFileSink::UnixSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void EventFileSink::Append(const std::string& event, nlohmann::json parameters) {
    if (!parameters.is_object()) parameters = nlohmann::json::object();
    nlohmann::json record = {{"name", event}, {"parameters", std::move(parameters)}, {"time", _clock()}};
    // Text from outside may not be valid UTF-8; a replaced character beats a lost event.
    _buffer.push_back(record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (_buffer.size() > MAX_BUFFERED) {
        _buffer.pop_front();
        Platform::Log::Warning(_name, fmt::format("More than {} events wait for {}; the oldest is dropped",
                                                  MAX_BUFFERED, _file.string()));
    }
    if (_buffer.size() >= FLUSH_AT && !_failing) Flush();
}

bool EventFileSink::Flush() {
    if (_buffer.empty()) return true;
    std::string text;
    for (const std::string& line : _buffer) {
        text += line;
        text += '\n';
    }
    std::string problem;
    std::error_code error;
    if (_file.has_parent_path()) std::filesystem::create_directories(_file.parent_path(), error);
    std::ofstream output(_file, std::ios::binary | std::ios::app);
    if (!output) {
        problem = std::strerror(errno);
    } else {
        output.write(text.data(), static_cast<std::streamsize>(text.size()));
        output.flush();
        if (!output) problem = "write failed";
    }
    if (!problem.empty()) {
        if (!_failing)
            Platform::Log::Error(_name, fmt::format("Cannot write {} events to {}: {}; they are kept for the next try",
                                                    _buffer.size(), _file.string(), problem));
        _failing = true;
        return false;
    }
    if (_failing) Platform::Log::Info(_name, fmt::format("Writing to {} works again", _file.string()));
    _failing = false;
    _buffer.clear();
    return true;
}
