/*
 * Serialises events to text lines as they arrive and appends them to a file in batches. Append
 * puts a line in the deque and calls Flush once 32 wait; Flush joins the whole deque into one text
 * and passes it to AppendWholeLines, which answers with an error text, empty on success. The deque
 * is cleared only after success, so a failed batch keeps its order for the next try. While
 * _failing is set, Append stops flushing by itself, and the next try comes from a direct Flush
 * call or the destructor.
 */
#include "services/analytics/EventFileSink.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "platform/Log.h"

EventFileSink::EventFileSink(std::string name, std::filesystem::path file, Clock clock)
    : _name(std::move(name)), _file(std::move(file)) {
    SetClock(std::move(clock));
}

EventFileSink::~EventFileSink() {
    if (!_buffer.empty()) Flush();
}

// An empty clock is replaced by UnixSeconds, so Append can call _clock without a check.
void EventFileSink::SetClock(Clock clock) { _clock = clock ? std::move(clock) : Clock(&EventFileSink::UnixSeconds); }

double EventFileSink::UnixSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void EventFileSink::Append(const std::string& event, nlohmann::json parameters) {
    // Anything that is not an object, null included, becomes {}, so readers of the file find an
    // object in every line.
    if (!parameters.is_object()) parameters = nlohmann::json::object();
    nlohmann::json record = {{"name", event}, {"parameters", std::move(parameters)}, {"time", _clock()}};
    // Text from outside may not be valid UTF-8; a replaced character beats a lost event.
    _buffer.push_back(record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (_buffer.size() > MAX_BUFFERED) {
        _buffer.pop_front();
        Platform::Log::Warning(_name, fmt::format("More than {} events wait for {}; the oldest is dropped",
                                                  MAX_BUFFERED, _file.string()));
    }
    // Without the _failing test, each event past the 32nd would try the disk again during an
    // outage.
    if (_buffer.size() >= FLUSH_AT && !_failing) Flush();
}

// Appends `text` (whole lines) or nothing: a write cut short (a full disk) is
// undone, so the file always ends with a whole line and the next flush starts a
// fresh one. A file left without its last newline by a crash gets one first.
std::string EventFileSink::AppendWholeLines(std::string text) const {
    const int handle = ::open(_file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);  // read: the last byte
    if (handle < 0) return std::strerror(errno);
    struct stat info {};
    if (::fstat(handle, &info) != 0) {
        const std::string problem = std::strerror(errno);
        ::close(handle);
        return problem;
    }
    // The size before the write is the point to cut back to if the write breaks off.
    const off_t before = info.st_size;
    if (before > 0) {
        char last = '\n';
        if (::pread(handle, &last, 1, before - 1) == 1 && last != '\n') text.insert(text.begin(), '\n');
    }
    std::size_t written = 0;
    std::string problem;
    // A write may take fewer bytes than asked, so the loop goes on from `written`; a call
    // interrupted by a signal is simply repeated.
    while (written < text.size()) {
        const ssize_t count = ::write(handle, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            problem = count < 0 ? std::strerror(errno) : "nothing written";
            break;
        }
        written += static_cast<std::size_t>(count);
    }
    // With 500 bytes before and 120 of 300 new ones written, the file is cut back to 500. If no
    // byte was written there is nothing to undo.
    if (!problem.empty() && written > 0 && ::ftruncate(handle, before) != 0)
        problem += fmt::format("; the partial write could not be undone ({})", std::strerror(errno));
    if (::close(handle) != 0 && problem.empty()) problem = std::strerror(errno);
    return problem;
}

bool EventFileSink::Flush() {
    if (_buffer.empty()) return true;
    std::string text;
    for (const std::string& line : _buffer) {
        text += line;
        text += '\n';
    }
    std::error_code error;
    // The error is not looked at here: if the folder is missing, the open in AppendWholeLines
    // fails and supplies the reason.
    if (_file.has_parent_path()) std::filesystem::create_directories(_file.parent_path(), error);
    const std::string problem = AppendWholeLines(text);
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
