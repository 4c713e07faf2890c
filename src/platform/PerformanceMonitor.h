#pragma once
// The performance monitor the developer overlay shows (an engine service): a
// frame-rate, a memory and an audio module with graphs, and an advanced module
// with facts about the machine. It holds the monitor's settings (shown or not,
// background, a display state and a screen position per module) and the frame
// timings the window loop reports; drawing it is the overlay's job. Reporting a
// frame is a write into a ring, so the monitor costs nothing worth measuring
// while nobody looks.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

enum class MonitorModule { Fps = 0, Ram = 1, Audio = 2, Advanced = 3 };
inline constexpr int MONITOR_MODULE_COUNT = 4;

// Full: graph and figures; Text: figures; Basic: the main figure alone;
// Background: a strip in the module's health colour; Off: not drawn.
enum class MonitorModuleState { Full = 0, Text = 1, Basic = 2, Background = 3, Off = 4 };
enum class MonitorPosition { TopRight = 0, TopLeft = 1, BottomRight = 2, BottomLeft = 3, Free = 4 };
inline constexpr int MONITOR_CHOICE_COUNT = 5;

const char* ToString(MonitorModule module);
const char* ToString(MonitorModuleState state);
const char* ToString(MonitorPosition position);
// A stored number as a state or position; empty when out of range.
std::optional<MonitorModuleState> MonitorModuleStateFrom(int value);
std::optional<MonitorPosition> MonitorPositionFrom(int value);

struct FrameTiming {
    float WorkMs = 0.0f;      // update and draw of the frame
    float IntervalMs = 0.0f;  // since the previous frame
};

class PerformanceMonitor {
public:
    static constexpr std::size_t HISTORY = 240;  // frames kept for the graphs

    bool IsShown() const { return _shown; }
    void Show() { _shown = true; }
    void Hide() { _shown = false; }
    bool IsBackgroundOn() const { return _background; }
    void SetBackground(bool on) { _background = on; }
    MonitorModuleState State(MonitorModule module) const { return _states[Index(module)]; }
    void SetState(MonitorModule module, MonitorModuleState state) { _states[Index(module)] = state; }
    MonitorPosition Position(MonitorModule module) const { return _positions[Index(module)]; }
    void SetPosition(MonitorModule module, MonitorPosition position) { _positions[Index(module)] = position; }

    void AddFrame(FrameTiming timing);
    // Oldest first, at most HISTORY.
    std::vector<FrameTiming> Frames() const;
    std::size_t FrameCount() const { return _count; }
    // Frames per second over the intervals of the last second reported; 0 before any.
    float FramesPerSecond() const;

    // Resident memory in megabytes, read from the system when sampled (0 where unknown).
    float SampleMemory();
    const std::vector<float>& MemoryHistory() const { return _memory; }
    // Processor, system and renderer facts as short lines.
    std::vector<std::string> MachineFacts() const;

private:
    static std::size_t Index(MonitorModule module) { return static_cast<std::size_t>(module); }

    bool _shown = true;
    bool _background = true;
    std::array<MonitorModuleState, MONITOR_MODULE_COUNT> _states{
        MonitorModuleState::Full, MonitorModuleState::Text, MonitorModuleState::Basic,
        MonitorModuleState::Off};
    std::array<MonitorPosition, MONITOR_MODULE_COUNT> _positions{
        MonitorPosition::TopRight, MonitorPosition::TopRight, MonitorPosition::TopRight,
        MonitorPosition::BottomLeft};
    std::array<FrameTiming, HISTORY> _frames{};
    std::size_t _next = 0;
    std::size_t _count = 0;
    std::vector<float> _memory;
};

}  // namespace Platform
