#pragma once
// Draws the performance monitor's modules in their screen corners (or a window
// the user may move, for the free position): the frame rate, memory and audio
// with graphs or figures as each module's display state says, and the advanced
// module's facts about the machine.
#include <imgui.h>

namespace Platform {
class Engine;
class PerformanceMonitor;
}  // namespace Platform

namespace Tessel::DebugTool {

class MonitorPanel {
public:
    static constexpr double MEMORY_SAMPLE_SECONDS = 0.25;

    explicit MonitorPanel(Platform::Engine& engine) : _engine(&engine) {}
    void Draw(Platform::PerformanceMonitor& monitor, double realTime);

private:
    void DrawModule(Platform::PerformanceMonitor& monitor, int module);

    Platform::Engine* _engine;
    double _nextMemorySample = 0.0;
};

}  // namespace Tessel::DebugTool
