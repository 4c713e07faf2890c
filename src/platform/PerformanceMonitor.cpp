/*
 * Keeps recent frame timings in a fixed ring and recent memory readings in a short list, and turns
 * both into figures a display can show. AddFrame fills the ring; Frames and FramesPerSecond read
 * it back from the write position. Name lookups and range-checked conversions for the monitor's
 * enums sit beside them.
 */
#include "platform/PerformanceMonitor.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>
#include <unistd.h>

#include <fstream>

namespace Platform {

namespace {
constexpr std::size_t MEMORY_HISTORY = 120;
// The three name tables are indexed by the enum's number without a range check, so their order
// must follow the enum declarations.
constexpr const char* MODULE_NAMES[] = {"Frame rate", "Memory", "Audio", "Advanced"};
constexpr const char* STATE_NAMES[] = {"Full", "Text", "Basic", "Background", "Off"};
constexpr const char* POSITION_NAMES[] = {"Top right", "Top left", "Bottom right", "Bottom left", "Free"};
}  // namespace

const char* ToString(MonitorModule module) { return MODULE_NAMES[static_cast<int>(module)]; }
const char* ToString(MonitorModuleState state) { return STATE_NAMES[static_cast<int>(state)]; }
const char* ToString(MonitorPosition position) { return POSITION_NAMES[static_cast<int>(position)]; }

// One count bounds both conversions because states and positions have five values each; if one
// enum grows alone, the two need separate limits.
std::optional<MonitorModuleState> MonitorModuleStateFrom(int value) {
    if (value < 0 || value >= MONITOR_CHOICE_COUNT) return std::nullopt;
    return static_cast<MonitorModuleState>(value);
}

std::optional<MonitorPosition> MonitorPositionFrom(int value) {
    if (value < 0 || value >= MONITOR_CHOICE_COUNT) return std::nullopt;
    return static_cast<MonitorPosition>(value);
}

void PerformanceMonitor::AddFrame(FrameTiming timing) {
    // _next is the slot to write; once the ring is full it also holds the oldest frame, which this
    // overwrites.
    _frames[_next] = timing;
    _next = (_next + 1) % HISTORY;
    if (_count < HISTORY) ++_count;
}

std::vector<FrameTiming> PerformanceMonitor::Frames() const {
    std::vector<FrameTiming> frames;
    frames.reserve(_count);
    // After 3 frames this gives (3 + 240 - 3) % 240 = 0; after 250 frames _next is 10 and the
    // oldest is slot 10. Adding HISTORY first keeps the unsigned subtraction from wrapping.
    const std::size_t first = (_next + HISTORY - _count) % HISTORY;
    for (std::size_t i = 0; i < _count; ++i) frames.push_back(_frames[(first + i) % HISTORY]);
    return frames;
}

float PerformanceMonitor::FramesPerSecond() const {
    float milliseconds = 0.0f;
    int frames = 0;
    // Walks back from the newest frame until a second is covered or the ring runs out. At 480
    // frames per second the 240 slots cover just 500 ms, and 1000 * 240 / 500 still gives 480.
    for (std::size_t i = 0; i < _count && milliseconds < 1000.0f; ++i) {
        milliseconds += _frames[(_next + HISTORY - 1 - i) % HISTORY].IntervalMs;
        ++frames;
    }
    return milliseconds > 0.0f ? 1000.0f * static_cast<float>(frames) / milliseconds : 0.0f;
}

float PerformanceMonitor::SampleMemory() {
    // statm: total and resident size in pages.
    std::ifstream statm("/proc/self/statm");
    long total = 0, resident = 0;
    float megabytes = 0.0f;
    if (statm >> total >> resident)
        megabytes =
            static_cast<float>(resident) * static_cast<float>(::sysconf(_SC_PAGESIZE)) / (1024.0f * 1024.0f);
    // A failed read is stored as 0 too, so the history advances by one with each sample.
    _memory.push_back(megabytes);
    if (_memory.size() > MEMORY_HISTORY) _memory.erase(_memory.begin());
    return megabytes;
}

std::vector<std::string> PerformanceMonitor::MachineFacts() const {
    std::vector<std::string> facts;
    facts.push_back(fmt::format("System: {}", SDL_GetPlatform()));
    facts.push_back(fmt::format("Processors: {}", SDL_GetCPUCount()));
    facts.push_back(fmt::format("Memory: {} MB", SDL_GetSystemRAM()));
    SDL_version version;
    SDL_GetVersion(&version);
    facts.push_back(fmt::format("SDL {}.{}.{}", version.major, version.minor, version.patch));
    // SDL returns null while no video driver is initialised, and the line is then left out.
    if (const char* driver = SDL_GetCurrentVideoDriver()) facts.push_back(fmt::format("Video: {}", driver));
    return facts;
}

}  // namespace Platform
