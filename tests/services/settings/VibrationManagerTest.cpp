/*
 * Exercises the vibration manager against a haptics backend that only counts, so pulses are
 * checked through its peek and pop counters. A test prepares the store first and then calls Make,
 * because the stored flag decides whether the new manager starts on. Game time is moved by Tick or
 * RunUntil, since the strike cooldown and the second peek of a nope both depend on it. The last
 * test needs no engine and calls the SDL backend and the service directly.
 */
#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "services/settings/Haptics.h"
#include "services/settings/SdlHaptics.h"
#include "services/settings/SettingsFixture.h"
#include "services/settings/VibrationManager.h"

namespace {

class VibrationManagerTest : public ::testing::Test, public SettingsFixture {
protected:
    VibrationManager& Make() {
        auto& object = engine->CreateGameObject("Vibration");
        return object.AddComponent<VibrationManager>();
    }
    // The cast is not checked at run time, so the fixture's engine must have a NullHaptics as its
    // backend.
    NullHaptics& Device() { return static_cast<NullHaptics&>(engine->Service<HapticsService>().Get()); }
};

TEST_F(VibrationManagerTest, OnlyAStoredOneMeansOn) {
    struct Case {
        bool stored;
        int value;
        bool on;
    };
    for (const Case c : {Case{false, 0, true}, Case{true, 1, true}, Case{true, 0, false}, Case{true, 2, false},
                         Case{true, -1, false}}) {
        // The first case writes nothing after this, so it tests the default: a missing flag means
        // on.
        store->DeleteAll();
        if (c.stored) store->SetInt(VibrationManager::IS_ON_STR, c.value);
        VibrationManager& vibration = Make();
        EXPECT_EQ(vibration.IsOn(), c.on) << "stored " << c.stored << " value " << c.value;
        engine->Destroy(vibration.GetGameObject());
        engine->Tick(STEP);
    }
}

TEST_F(VibrationManagerTest, TheSwitchPersistsAndSilencesEveryPulse) {
    VibrationManager& vibration = Make();
    vibration.Switch();
    EXPECT_FALSE(vibration.IsOn());
    EXPECT_EQ(store->GetInt(VibrationManager::IS_ON_STR, -1), 0);
    RunUntil(1);
    vibration.VibratePeek();
    vibration.VibratePop();
    vibration.VibratePeekTimeout();
    vibration.VibrateNope();
    // A nope sends its second peek 0.3 s after the call, so running on to 2 would also catch a
    // late pulse.
    RunUntil(2);
    EXPECT_EQ(Device().Peeks(), 0);
    EXPECT_EQ(Device().Pops(), 0);

    Restart();
    VibrationManager& reopened = Make();
    EXPECT_FALSE(reopened.IsOn());
    reopened.SetIsOn(true);
    EXPECT_EQ(store->GetInt(VibrationManager::IS_ON_STR, -1), 1);
    reopened.VibratePeek();
    reopened.VibratePop();
    EXPECT_EQ(Device().Peeks(), 1);
    EXPECT_EQ(Device().Pops(), 1);
}

TEST_F(VibrationManagerTest, StrikesWithinTheCooldownGiveOnePulse) {
    VibrationManager& vibration = Make();
    RunUntil(1);
    vibration.VibratePeekTimeout();
    engine->Tick(0.05f);
    vibration.VibratePeekTimeout();  // 0.05 s later: dropped
    EXPECT_EQ(Device().Peeks(), 1);
    // 0.05 + 0.0625 = 0.1125 s, so the test fixes the cooldown only to a range: above 0.05 s and
    // at most 0.1125 s.
    engine->Tick(0.0625f);
    vibration.VibratePeekTimeout();  // 0.1125 s after the first
    EXPECT_EQ(Device().Peeks(), 2);
}

TEST_F(VibrationManagerTest, ACooldownRunsAlsoWhileOff) {
    VibrationManager& vibration = Make();
    RunUntil(1);
    vibration.Mute();
    // No tick separates the two strikes, so they share one game time and the second falls inside
    // the cooldown that the muted one began.
    vibration.VibratePeekTimeout();
    vibration.Unmute();
    vibration.VibratePeekTimeout();  // still inside the cooldown of the silent strike
    EXPECT_EQ(Device().Peeks(), 0);
}

TEST_F(VibrationManagerTest, NopeIsTwoPeeksThreeTenthsApart) {
    VibrationManager& vibration = Make();
    vibration.VibrateNope();
    engine->Tick(STEP);
    EXPECT_EQ(Device().Peeks(), 1);
    RunUntil(0.25f);
    EXPECT_EQ(Device().Peeks(), 1);
    RunUntil(0.5f);
    EXPECT_EQ(Device().Peeks(), 2);
}

TEST_F(VibrationManagerTest, ADestroyedManagerDropsItsPendingNope) {
    VibrationManager& vibration = Make();
    vibration.VibrateNope();
    engine->Tick(STEP);
    // The first peek is already out and the second still waits; running on to 1 passes the moment
    // it was due.
    engine->Destroy(vibration.GetGameObject());
    RunUntil(1);
    EXPECT_EQ(Device().Peeks(), 1);
}

TEST(SdlHapticsTest, WithoutADeviceEveryPulseIsHarmless) {
    auto haptics = SdlHaptics::Create();
    ASSERT_NE(haptics, nullptr);
    haptics->Peek();
    haptics->Pop();
    HapticsService service;
    service.SetBackend(nullptr);  // ignored: there is always a backend
    service.Get().Peek();
}

}  // namespace
