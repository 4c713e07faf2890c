/*
 * Checks that live buildings and marching groups are translated into the models that the
 * prediction works on. The fixture sets up three buildings with paths and lets the game run for a
 * second, so relative and absolute times differ. GenerateStartState copies the changing part, with
 * ids that are positions in the list it is given. StaticWorld::Build keeps what stays fixed, the
 * paths and the growth values per owner. Active groups are shared between tests, so they are
 * cleared before and after each one.
 */
#include "bots/v3/WorldSnapshot.h"

#include <gtest/gtest.h>

#include "battlefield/FighterGroupsSystem.h"
#include "battlefield/Population.h"
#include "battlefield/StageFixture.h"
#include "platform/Log.h"

namespace Tessel::Bot::V3 {
namespace {

class WorldSnapshotTest : public StageTest::StageFixture {
protected:
    void SetUp() override {
        FighterGroupsSystem::Clear();
        AddBuilding("Bot", {0, 0}, PlayerType::Second);
        AddBuilding("Player", {6, 0}, PlayerType::First);
        AddBuilding("Neutral", {0, 8}, PlayerType::Neutral);
        // Needs all three buildings in place, since paths run between pairs of them.
        GeneratePaths();
        RunSeconds(1);
    }
    // Groups still marching at the end of a test would otherwise show up in the next snapshot.
    void TearDown() override { FighterGroupsSystem::Clear(); }

    float Now() const { return engine.GetTime().GameTime(); }
};

TEST_F(WorldSnapshotTest, BuildingsBecomeModelsAtTheirIndex) {
    const State state = WorldSnapshot::GenerateStartState(buildings, Now());
    ASSERT_EQ(state.Buildings().size(), 3u);
    // A snapshot starts its own clock at 0, whatever the game time is.
    EXPECT_FLOAT_EQ(state.Timestamp(), 0);
    for (std::size_t i = 0; i < buildings.size(); ++i) {
        const BuildingModel& model = state.Buildings()[i];
        const Building& live = *buildings[i];
        EXPECT_EQ(model.Id, static_cast<int>(i));
        EXPECT_EQ(model.Owner, live.Owner());
        EXPECT_FLOAT_EQ(model.CurrentPopulation, live.CurrentPopulation());
        EXPECT_FLOAT_EQ(model.SpawnRate, live.CurrentStateInfo().SpawnRate);
        EXPECT_FLOAT_EQ(model.SpawnLimit, live.CurrentStateInfo().SpawnLimit);
        EXPECT_FLOAT_EQ(model.FighterSpeed, live.FighterSpeed());
        // Moved onto the snapshot's clock, so past actions are zero or negative: a block at 0.2
        // read at game time 1 becomes -0.8.
        EXPECT_FLOAT_EQ(model.LastActionTimestamp, live.LastBlockTimestamp() - Now());
        EXPECT_LE(model.LastActionTimestamp, 0);
        EXPECT_FLOAT_EQ(model.BurstDelay, live.BurstDelay());
        EXPECT_FLOAT_EQ(model.BurstWidth, live.BurstWidth());
        EXPECT_EQ(model.AttackRate, 0);
    }
    EXPECT_EQ(state.Buildings()[1].Position, glm::vec3(6, 0, 0));
    EXPECT_TRUE(state.Groups().empty());
}

TEST_F(WorldSnapshotTest, MovingGroupsKeepAmountSidesAndFront) {
    Parts(0).population->SetCurrentPopulation(20);
    buildings[0]->SendTo(*buildings[1]);
    // Long enough for units to leave the source, and too short for the group to cover the distance
    // of 6.
    RunSeconds(0.5f);

    const State state = WorldSnapshot::GenerateStartState(buildings, Now());
    const std::vector<const FighterGroup*> live = FighterGroupsSystem::GetActiveGroups();
    ASSERT_EQ(state.Groups().size(), live.size());
    ASSERT_FALSE(live.empty());
    const GroupModel& group = state.Groups()[0];
    EXPECT_EQ(group.Owner, PlayerType::Second);
    EXPECT_EQ(group.Source, 0);
    EXPECT_EQ(group.Target, 1);
    EXPECT_FLOAT_EQ(group.Amount, static_cast<float>(live[0]->Amount()));
    EXPECT_GT(group.Amount, 0);
    // The units of a live group are already on the way, so nothing is left for the prediction to
    // feed from the source.
    EXPECT_FLOAT_EQ(group.TargetAmount, 0);
    EXPECT_FLOAT_EQ(group.LastBurstTimestamp, -1);
    // This keeps the battlefield's own time and is not shifted by Now().
    EXPECT_FLOAT_EQ(group.CreationTimestamp, live[0]->StartTimestamp());
    EXPECT_FLOAT_EQ(group.MaxLen(), live[0]->GetPathLen());
    // The front is the time since the start multiplied by the speed, held at the path's end. After
    // 0.5 s at a speed of 3 it would stand at 1.5.
    EXPECT_NEAR(group.AccumulatedLen(),
                std::min((Now() - live[0]->StartTimestamp()) * group.Speed, group.MaxLen()), 1e-4);
    // Compares the points themselves, not the pointers.
    EXPECT_EQ(*group.Path, live[0]->Path());
    EXPECT_FLOAT_EQ(group.BurstDelay, live[0]->BurstDelay());
    // The units left the building and are now counted on the way.
    EXPECT_FLOAT_EQ(state.GetForces(PlayerType::Second),
                    buildings[0]->CurrentPopulation() + static_cast<float>(live[0]->Amount()));
}

TEST_F(WorldSnapshotTest, AGroupOutsideTheListIsLoggedAndHasNoIds) {
    Parts(0).population->SetCurrentPopulation(10);
    buildings[0]->SendTo(*buildings[2]);
    RunSeconds(0.1f);
    // Must exist before the snapshot is taken, or the error would be logged unseen.
    Platform::LogCapture log;
    const std::vector<Building*> onlyTheTarget{buildings[2]};
    const State state = WorldSnapshot::GenerateStartState(onlyTheTarget, Now());
    ASSERT_FALSE(state.Groups().empty());
    EXPECT_EQ(state.Groups()[0].Source, -1);
    // The target is building 2 in the fixture but stands first in the list passed in, so its id is
    // 0. The source is not in that list and gets -1.
    EXPECT_EQ(state.Groups()[0].Target, 0);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "Building not exist"));
}

TEST_F(WorldSnapshotTest, StaticWorldHoldsPathMidpointsAndGrowthPerOwner) {
    const auto world = StaticWorld::Build(buildings);
    const std::vector<PathNode>* nodes = buildings[0]->GetPath(*buildings[1]);
    ASSERT_NE(nodes, nullptr);
    const SharedPath& path = world->GetPath(0, 1);
    ASSERT_NE(path, nullptr);
    // One point is kept per path node, taken halfway through the node.
    ASSERT_EQ(path->size(), nodes->size());
    EXPECT_EQ(path->front(), nodes->front().GetPointByStep(0.5f));
    // A building has no path to itself, and an index outside the list also gives null instead of
    // reading past the end.
    EXPECT_EQ(world->GetPath(1, 1), nullptr);
    EXPECT_EQ(world->GetPath(0, 7), nullptr);
    // A building's limits can depend on who takes it, so the values are compared for every
    // possible owner.
    for (PlayerType owner : ALL_PLAYER_TYPES)
        EXPECT_FLOAT_EQ(world->AttackedStateInfo(2, owner).SpawnLimit, buildings[2]->AttackedStateInfo(owner).SpawnLimit);
}

}  // namespace
}  // namespace Tessel::Bot::V3
