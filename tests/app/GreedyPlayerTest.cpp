/*
 * Checks which building the greedy player sends to, on a field of one own, one neutral and one
 * enemy building. Each case sets the three populations, ticks the player through its first look
 * and then reads the active fighter groups to see the target. Those groups live in static state
 * rather than in the fixture, so they are cleared on both sides of a test.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "app/GreedyPlayer.h"
#include "battlefield/FighterGroupsSystem.h"
#include "battlefield/StageFixture.h"

namespace {

using App::GreedyPlayer;

struct Case {
    const char* name;
    int mine, nearDefenders, farDefenders;
    int expected;  // 1: the near building, 2: the far one, 0: no send
};

// GoogleTest finds this by name and prints the case's name on a failure instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class GreedyPlayerTest : public StageTest::StageFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        FighterGroupsSystem::Clear();
        battle.started = true;
        balance.rate.fill(1.0f);
    }
    void TearDown() override { FighterGroupsSystem::Clear(); }
};

// One look at a field of one own building, a near neutral and a far enemy.
TEST_P(GreedyPlayerTest, TakesTheBestGrowthForItsCostAndNothingItCannotBeat) {
    const Case& c = GetParam();
    AddBuilding("Mine", {0, 0}, PlayerType::First);
    AddBuilding("Near", {0, 3}, PlayerType::Neutral);
    AddBuilding("Far", {0, -9}, PlayerType::Second);
    GeneratePaths();
    engine.Tick(0.0f);
    Parts(0).population->SetCurrentPopulation(c.mine);
    Parts(1).population->SetCurrentPopulation(c.nearDefenders);
    Parts(2).population->SetCurrentPopulation(c.farDefenders);

    GreedyPlayer player(PlayerType::First, buildings);
    player.Tick(GreedyPlayer::PERIOD / 2);
    EXPECT_EQ(player.SendCount(), 0);  // it looks once a second
    // The total is now 1.5 periods: past the first look, short of a second, so more than one send
    // is wrong.
    player.Tick(GreedyPlayer::PERIOD);
    EXPECT_EQ(player.SendCount(), c.expected == 0 ? 0 : 1);
    const std::vector<const FighterGroup*> groups = FighterGroupsSystem::GetActiveGroups();
    if (c.expected == 0) {
        EXPECT_TRUE(groups.empty());
        return;
    }
    ASSERT_EQ(groups.size(), 1u);
    // `expected` doubles as an index into `buildings`, so the order of the AddBuilding calls
    // matters.
    EXPECT_EQ(groups[0]->Target(), buildings[static_cast<std::size_t>(c.expected)]);
}

INSTANTIATE_TEST_SUITE_P(Fields, GreedyPlayerTest,
                         ::testing::Values(Case{"CheapNear", 20, 3, 3, 1},
                                           Case{"NearTooStrong", 20, 30, 3, 2},
                                           Case{"BothTooStrong", 10, 30, 30, 0}),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
