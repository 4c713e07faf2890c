/*
 * Ends a running battle by a key press and checks that the outcome matches the key. Each KeyCase
 * pairs a key with the journal entry its press must produce; the test boots a one-stage level,
 * starts the battle, injects the press and lets the engine run on.
 */
#include <gtest/gtest.h>

#include <string>

#include "flow/BattleHarness.h"
#include "flow/GameplayController.h"
#include "platform/Keyboard.h"

namespace {

using namespace BattleTest;

struct KeyCase {
    const char* name;
    SDL_Keycode key;
    const char* stop;
};

class DebugKeys : public ::testing::TestWithParam<KeyCase> {};

// Debug builds wire the battle controller's W and L to the keyboard.
TEST_P(DebugKeys, EndTheRunningBattle) {
#ifdef NDEBUG
    GTEST_SKIP() << "the keys are wired in debug builds only";
#endif
    nlohmann::json stage = StageJson({BuildingJson("p", 0, -4), BuildingJson("b", 0, 4)}, "p", {"b"});
    BattleHarness harness(MakeLevelList({{"levels/keys.json", LevelJson("keys", {stage})}}));
    harness.Boot();
    ASSERT_TRUE(harness.StartBattle());
    // The press is injected after the battle has started, and the 0.1 s run that follows gives the
    // engine frames in which to read it.
    harness.GetEngine().Service<Platform::Keyboard>().InjectPress(GetParam().key);
    harness.Run(0.1f);
    EXPECT_EQ(harness.Count(GetParam().stop), 1);
    EXPECT_FALSE(harness.Controller().IsBattleRunning());
}

INSTANTIATE_TEST_SUITE_P(Keys, DebugKeys,
                         ::testing::Values(KeyCase{"W", SDLK_w, "GameStopped:Win"},
                                           KeyCase{"L", SDLK_l, "GameStopped:Lose"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
