/*
 * Checks the bridge between the performance monitor and the stored preferences. At the end of its
 * first frame the bridge loads: stored values go to the monitor, and where none are stored the
 * monitor's own settings are written out. After that each change made through the bridge goes to
 * the monitor and to the store. A test therefore prepares the preferences or the monitor first,
 * calls Start, and then compares both sides.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug_overlay/MonitorBridge.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PerformanceMonitor.h"
#include "platform/Preferences.h"
#include "progression/TempPrefsDir.h"

using namespace Tessel::DebugTool;
using Platform::MonitorModule;
using Platform::MonitorModuleState;
using Platform::MonitorPosition;

namespace {

// The full set of keys, for tests that need them all present or all absent.
const char* const ALL_KEYS[] = {MonitorBridge::BACK_KEY,       MonitorBridge::ENABLE_KEY,
                                MonitorBridge::FPS_KEY,        MonitorBridge::RAM_KEY,
                                MonitorBridge::AUDIO_KEY,      MonitorBridge::ADVANCE_KEY,
                                MonitorBridge::MODULE_POS_KEY, MonitorBridge::ADVANCE_POS_KEY};

class MonitorBridgeTest : public ::testing::Test {
protected:
    MonitorBridgeTest() : _preferences(_folder.Path()) { _engine.GetContainer().Bind(_preferences); }

    // SetUseMonitor has to come before the tick, because the tick is when the bridge loads.
    // Whatever a test wants loaded must also be in place before this call.
    MonitorBridge& Start(bool useMonitor = true) {
        auto& bridge = _engine.CreateGameObject("Bridge").AddComponent<MonitorBridge>();
        bridge.SetUseMonitor(useMonitor);
        // It loads at the end of its first frame.
        EXPECT_FALSE(bridge.IsEnabled());
        _engine.Tick(1.0f / 60.0f);
        return bridge;
    }
    Platform::PerformanceMonitor& Monitor() { return _engine.Service<Platform::PerformanceMonitor>(); }

    // Reverse destruction takes the engine down first, while the preferences bound to it still
    // exist.
    TempPrefsDir _folder;
    Platform::Preferences _preferences;
    Platform::Engine _engine;
};

TEST_F(MonitorBridgeTest, FirstStartStoresTheMonitorsOwnSettings) {
    // The monitor is changed before the bridge starts, so the stored values can be traced to its
    // current state.
    Monitor().SetState(MonitorModule::Ram, MonitorModuleState::Basic);
    Monitor().Hide();
    MonitorBridge& bridge = Start();
    EXPECT_TRUE(bridge.IsEnabled());
    // The fallback of -1 is none of the values expected here, so a missing key cannot pass for a
    // stored 0.
    EXPECT_EQ(_preferences.GetInt(MonitorBridge::ENABLE_KEY, -1), 0);
    EXPECT_EQ(_preferences.GetInt(MonitorBridge::BACK_KEY, -1), 1);
    EXPECT_EQ(_preferences.GetInt(MonitorBridge::RAM_KEY, -1), static_cast<int>(MonitorModuleState::Basic));
    for (const char* key : ALL_KEYS) EXPECT_TRUE(_preferences.HasKey(key)) << key;
}

TEST_F(MonitorBridgeTest, StoredSettingsAreAppliedAndOutOfRangeOnesLeftAlone) {
    _preferences.SetInt(MonitorBridge::BACK_KEY, 0);
    _preferences.SetInt(MonitorBridge::ENABLE_KEY, 1);
    _preferences.SetInt(MonitorBridge::FPS_KEY, 1);
    _preferences.SetInt(MonitorBridge::RAM_KEY, 4);
    _preferences.SetInt(MonitorBridge::AUDIO_KEY, 17);  // no display state
    _preferences.SetInt(MonitorBridge::ADVANCE_KEY, 0);
    _preferences.SetInt(MonitorBridge::MODULE_POS_KEY, 3);
    _preferences.SetInt(MonitorBridge::ADVANCE_POS_KEY, 4);
    // Taken before Start, since the refused 17 must leave this state as it was.
    const MonitorModuleState audioBefore = Monitor().State(MonitorModule::Audio);
    Platform::LogCapture log;
    Start();
    EXPECT_FALSE(Monitor().IsBackgroundOn());
    EXPECT_TRUE(Monitor().IsShown());
    // The stored numbers arrive as states: 1 is Text, 4 is Off and 0 is Full. For positions, 3 is
    // BottomLeft and 4 is Free.
    EXPECT_EQ(Monitor().State(MonitorModule::Fps), MonitorModuleState::Text);
    EXPECT_EQ(Monitor().State(MonitorModule::Ram), MonitorModuleState::Off);
    EXPECT_EQ(Monitor().State(MonitorModule::Audio), audioBefore);
    EXPECT_EQ(Monitor().State(MonitorModule::Advanced), MonitorModuleState::Full);
    // The graph position goes to all three graph modules.
    for (MonitorModule module : {MonitorModule::Fps, MonitorModule::Ram, MonitorModule::Audio})
        EXPECT_EQ(Monitor().Position(module), MonitorPosition::BottomLeft);
    EXPECT_EQ(Monitor().Position(MonitorModule::Advanced), MonitorPosition::Free);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning, "DT_audio_prefs holds 17"));
}

TEST_F(MonitorBridgeTest, EveryChangeReachesTheMonitorAndRewritesAllKeys) {
    MonitorBridge& bridge = Start();
    // Start has already written the keys. With them deleted, finding all eight again shows that
    // one change rewrites the whole set.
    for (const char* key : ALL_KEYS) _preferences.DeleteKey(key);
    bridge.SetModulePosition(MonitorPosition::TopLeft);
    EXPECT_EQ(Monitor().Position(MonitorModule::Audio), MonitorPosition::TopLeft);
    EXPECT_EQ(_preferences.GetInt(MonitorBridge::MODULE_POS_KEY, -1),
              static_cast<int>(MonitorPosition::TopLeft));
    for (const char* key : ALL_KEYS) EXPECT_TRUE(_preferences.HasKey(key)) << key;
    bridge.SetShown(false);
    EXPECT_FALSE(Monitor().IsShown());
    EXPECT_EQ(_preferences.GetInt(MonitorBridge::ENABLE_KEY, -1), 0);
}

TEST_F(MonitorBridgeTest, WithoutTheMonitorNothingIsTouched) {
    MonitorBridge& bridge = Start(false);
    // The bridge is told to hide the monitor, yet with the monitor unused the call reaches neither
    // it nor the store.
    bridge.SetShown(false);
    EXPECT_FALSE(bridge.IsIconShown());
    EXPECT_FALSE(bridge.IsEnabled());
    EXPECT_TRUE(Monitor().IsShown());
    for (const char* key : ALL_KEYS) EXPECT_FALSE(_preferences.HasKey(key)) << key;
}

}  // namespace
