#pragma once
// The overlay's settings of the performance monitor, kept in the preferences
// store: whether it shows, its background, a display state for each module and
// the screen positions of the graph modules and of the advanced module. It loads
// them at the end of the frame after it first becomes active: the first time
// ever it writes the monitor's own settings, later it applies the stored ones.
// Every change made through it reaches the monitor at once and writes all eight
// keys. Without the monitor (UseMonitor off) it stays hidden and untouched.
#include <optional>

#include "debug_overlay/DebugToolBehaviour.h"
#include "platform/PerformanceMonitor.h"

namespace Platform {
class Preferences;
}

namespace Tessel::DebugTool {

class MonitorBridge : public DebugToolBehaviour {
public:
    static constexpr const char* BACK_KEY = "DT_back_prefs";
    static constexpr const char* ENABLE_KEY = "DT_enable_prefs";
    static constexpr const char* FPS_KEY = "DT_fps_prefs";
    static constexpr const char* RAM_KEY = "DT_ram_prefs";
    static constexpr const char* AUDIO_KEY = "DT_audio_prefs";
    static constexpr const char* ADVANCE_KEY = "DT_advance_prefs";
    static constexpr const char* MODULE_POS_KEY = "DT_module_pos_prefs";
    static constexpr const char* ADVANCE_POS_KEY = "DT_advance_pos_prefs";

    void Inject(Platform::Container& container) override;
    void SetUseMonitor(bool use) { _useMonitor = use; }
    bool UseMonitor() const { return _useMonitor; }
    void SetMonitor(Platform::PerformanceMonitor* monitor) { _monitor = monitor; }
    void SetPreferences(Platform::Preferences* preferences) { _preferences = preferences; }
    // The monitor's icon (and its settings) show only with the monitor in use.
    bool IsIconShown() const { return _useMonitor; }
    // The settings were loaded and the controls reflect the monitor.
    bool IsEnabled() const { return _isEnabled; }

    // Step 3 of the start: first time ever, store the monitor's settings; else apply the stored ones.
    void Load();

    // The controls; each applies at once and stores all eight keys.
    void SetShown(bool shown);
    void SetBackground(bool on);
    void SetModuleState(Platform::MonitorModule module, Platform::MonitorModuleState state);
    // The frame-rate, memory and audio modules move together.
    void SetModulePosition(Platform::MonitorPosition position);
    void SetAdvancedPosition(Platform::MonitorPosition position);
    Platform::PerformanceMonitor* Monitor() const { return _useMonitor ? _monitor : nullptr; }

protected:
    void Start() override;

private:
    Platform::Routine LoadAtEndOfFrame();
    void Write();
    template <class Enum>
    std::optional<Enum> Stored(const char* key, std::optional<Enum> (*from)(int)) const;

    bool _useMonitor = true;
    bool _isEnabled = false;
    Platform::PerformanceMonitor* _monitor = nullptr;
    Platform::Preferences* _preferences = nullptr;
};

}  // namespace Tessel::DebugTool
