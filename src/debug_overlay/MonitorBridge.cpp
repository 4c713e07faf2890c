/*
 * Keeps the performance monitor and the stored preferences in step. Start defers Load to the end
 * of the frame; Load either writes the monitor's settings or applies the stored ones. After that
 * each setter changes the monitor first and then calls Write, which reads everything back from the
 * monitor, so the store holds the monitor's state rather than the arguments.
 */
#include "debug_overlay/MonitorBridge.h"

#include <fmt/format.h>

#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"

namespace Tessel::DebugTool {

using Platform::MonitorModule;
using Platform::MonitorModuleState;
using Platform::MonitorPosition;

namespace {
constexpr std::pair<MonitorModule, const char*> MODULE_KEYS[] = {
    {MonitorModule::Fps, MonitorBridge::FPS_KEY},
    {MonitorModule::Ram, MonitorBridge::RAM_KEY},
    {MonitorModule::Audio, MonitorBridge::AUDIO_KEY},
    {MonitorModule::Advanced, MonitorBridge::ADVANCE_KEY}};
// These share one stored position; the advanced module has its own.
constexpr MonitorModule GRAPH_MODULES[] = {MonitorModule::Fps, MonitorModule::Ram, MonitorModule::Audio};
}  // namespace

// Fills only the pointers still null, so a monitor or store set beforehand is kept.
void MonitorBridge::Inject(Platform::Container& container) {
    if (!_preferences) _preferences = container.Resolve<Platform::Preferences>();
    if (!_monitor) _monitor = &container.Resolve<Platform::Engine>()->Service<Platform::PerformanceMonitor>();
}

void MonitorBridge::Start() { StartRoutine(LoadAtEndOfFrame()); }

Platform::Routine MonitorBridge::LoadAtEndOfFrame() {
    co_await Platform::WaitForEndOfFrame{};
    Load();
}

// A missing key reads as -1 and passes through the same conversion as a stored number. When the
// conversion yields nothing, the caller leaves that setting of the monitor as it is.
template <class Enum>
std::optional<Enum> MonitorBridge::Stored(const char* key, std::optional<Enum> (*from)(int)) const {
    const int value = _preferences->GetInt(key, -1);
    std::optional<Enum> choice = from(value);
    if (!choice)
        LogWarning(fmt::format("{} holds {}, which is no choice; the monitor keeps its own", key, value));
    return choice;
}

void MonitorBridge::Load() {
    // Leaving here keeps IsEnabled false.
    if (!_useMonitor || !_monitor || !_preferences) return;
    // This one key stands for the whole set, because Write stores it together with the others.
    if (!_preferences->HasKey(BACK_KEY)) {
        Write();
    } else {
        _monitor->SetBackground(_preferences->GetInt(BACK_KEY, 1) > 0);
        if (_preferences->GetInt(ENABLE_KEY, 1) > 0)
            _monitor->Show();
        else
            _monitor->Hide();
        if (auto position = Stored(MODULE_POS_KEY, &Platform::MonitorPositionFrom))
            for (MonitorModule module : GRAPH_MODULES) _monitor->SetPosition(module, *position);
        if (auto position = Stored(ADVANCE_POS_KEY, &Platform::MonitorPositionFrom))
            _monitor->SetPosition(MonitorModule::Advanced, *position);
        for (const auto& [module, key] : MODULE_KEYS)
            if (auto state = Stored(key, &Platform::MonitorModuleStateFrom))
                _monitor->SetState(module, *state);
    }
    _isEnabled = true;
}

void MonitorBridge::Write() {
    if (!_monitor || !_preferences) return;
    _preferences->SetInt(BACK_KEY, _monitor->IsBackgroundOn() ? 1 : 0);
    _preferences->SetInt(ENABLE_KEY, _monitor->IsShown() ? 1 : 0);
    for (const auto& [module, key] : MODULE_KEYS)
        _preferences->SetInt(key, static_cast<int>(_monitor->State(module)));
    // The frame-rate module's position is stored for all the graph modules, and Load gives it back
    // to each of them.
    _preferences->SetInt(MODULE_POS_KEY, static_cast<int>(_monitor->Position(MonitorModule::Fps)));
    _preferences->SetInt(ADVANCE_POS_KEY, static_cast<int>(_monitor->Position(MonitorModule::Advanced)));
}

// With the monitor out of use nothing changes and nothing is stored. With no preferences the
// monitor still changes, but Write returns early.
void MonitorBridge::SetShown(bool shown) {
    if (!Monitor()) return;
    if (shown)
        _monitor->Show();
    else
        _monitor->Hide();
    Write();
}

void MonitorBridge::SetBackground(bool on) {
    if (!Monitor()) return;
    _monitor->SetBackground(on);
    Write();
}

void MonitorBridge::SetModuleState(MonitorModule module, MonitorModuleState state) {
    if (!Monitor()) return;
    _monitor->SetState(module, state);
    Write();
}

void MonitorBridge::SetModulePosition(MonitorPosition position) {
    if (!Monitor()) return;
    for (MonitorModule module : GRAPH_MODULES) _monitor->SetPosition(module, position);
    Write();
}

void MonitorBridge::SetAdvancedPosition(MonitorPosition position) {
    if (!Monitor()) return;
    _monitor->SetPosition(MonitorModule::Advanced, position);
    Write();
}

}  // namespace Tessel::DebugTool
