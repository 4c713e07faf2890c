/*
 * Checks how the balance of forces adds up buildings and fighters per side and announces changes.
 * The fixture writes the three events (side appeared, side disappeared, count changed) into one
 * list, so a test can compare their order as well as their content. A level change hands over the
 * buildings and starts the totals; after that they are refreshed by an explicit recount, or by a
 * frame while a battle or the tutorial runs.
 */
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "battlefield/ForcesBalance.h"
#include "battlefield/StageFixture.h"

using namespace StageTest;

namespace {

class ForcesBalanceTest : public StageFixture {
protected:
    void SetUp() override {
        forces = &engine.CreateGameObject("Forces").AddComponent<ForcesBalance>();
        // All three handlers push into the same vector, which keeps the order in which the
        // different events were raised.
        appeared.Reset(forces->PlayerAppeared(), [this](PlayerType side) { events.push_back({'+', side, 0}); });
        disappeared.Reset(forces->PlayerDisappeared(), [this](PlayerType side) { events.push_back({'-', side, 0}); });
        countChanged.Reset(forces->PlayerCountChanged(),
                           [this](int count) { events.push_back({'#', PlayerType::Neutral, count}); });
    }

    // Buildings of the given owners in a row; every building holds `population` after the first frame.
    void MakeStage(const std::vector<PlayerType>& owners, float population = 10) {
        // Filled in before the buildings are added and the frame is run, because that first frame
        // is when they take their start population.
        balance.start.fill(population);
        for (size_t i = 0; i < owners.size(); ++i)
            AddBuilding(fmt::format("B{}", i), {static_cast<float>(i) * 4, 0}, owners[i]);
        engine.Tick(FRAME);
    }

    // Fields that do not apply get fixed fillers: count 0 for '+' and '-', side Neutral for '#'.
    // The defaulted comparison covers all three fields, so expected lists must use the same
    // fillers.
    struct Event {
        char kind;  // '+' appeared, '-' disappeared, '#' count changed
        PlayerType side;
        int count;
        bool operator==(const Event&) const = default;
    };

    ForcesBalance* forces = nullptr;
    std::vector<Event> events;
    Platform::Subscription appeared, disappeared, countChanged;
};

TEST_F(ForcesBalanceTest, LevelChangeAnnouncesOwnersInOrderNeutralLast) {
    // The owners are deliberately out of order and Neutral appears twice, so the expected list
    // shows sorting by side and one announcement per side.
    MakeStage({PlayerType::Third, PlayerType::Neutral, PlayerType::First, PlayerType::Second, PlayerType::Neutral});
    forces->OnLevelChanged(buildings);
    const std::vector<Event> expected = {{'+', PlayerType::First, 0},  {'+', PlayerType::Second, 0},
                                         {'+', PlayerType::Third, 0},  {'+', PlayerType::Neutral, 0},
                                         {'#', PlayerType::Neutral, 4}};
    EXPECT_EQ(events, expected);
    // Neutral counts as a side here: three players and Neutral make 4.
    EXPECT_EQ(forces->PlayersCount(), 4);
    // Two neutral buildings of 10 units each.
    EXPECT_FLOAT_EQ(forces->GetPlayerFullAmount(PlayerType::Neutral), 20.0f);
    EXPECT_FALSE(forces->IsAlive(PlayerType::Fourth));
}

TEST_F(ForcesBalanceTest, CountChangesAreRaisedOnlyWhenTheCountDiffers) {
    MakeStage({PlayerType::First, PlayerType::Second, PlayerType::Third});
    forces->OnLevelChanged(buildings);
    // Removes the announcements of the level change, leaving the list to show what the recounts
    // raise.
    events.clear();
    forces->Recount();
    EXPECT_TRUE(events.empty());

    // Third's only building goes to Second: Third is gone, one side fewer.
    buildings[2]->SetStartOwner(PlayerType::Second);
    forces->Recount();
    // The second recount finds the same state as the first, so the expected list has each event
    // once.
    forces->Recount();
    const std::vector<Event> expected = {{'-', PlayerType::Third, 0}, {'#', PlayerType::Neutral, 2}};
    EXPECT_EQ(events, expected);
}

TEST_F(ForcesBalanceTest, ASideWithoutBuildingsLivesUntilItsLastFighterDies) {
    MakeStage({PlayerType::First, PlayerType::Second});
    // Without a running battle the frames below would leave the totals as they were.
    battle.started = true;
    forces->OnLevelChanged(buildings);
    Fighter& first = SpawnFighter(PlayerType::Second, *buildings[0]);
    Fighter& second = SpawnFighter(PlayerType::Second, *buildings[0]);
    // Second loses its only building and lives on through the two fighters alone.
    buildings[1]->SetStartOwner(PlayerType::First);
    events.clear();

    engine.Tick(FRAME);
    EXPECT_TRUE(forces->IsAlive(PlayerType::Second));
    // One per fighter. The 10 units in the lost building now count for First.
    EXPECT_FLOAT_EQ(forces->GetPlayerFullAmount(PlayerType::Second), 2.0f);
    first.Die(true, true);
    engine.Tick(FRAME);
    // One fighter is left, so the side still lives and the number of sides has not changed.
    EXPECT_TRUE(events.empty());
    second.Die(true, true);
    engine.Tick(FRAME);
    const std::vector<Event> expected = {{'-', PlayerType::Second, 0}, {'#', PlayerType::Neutral, 1}};
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(forces->IsAnyBotAlive());
}

TEST_F(ForcesBalanceTest, BotsAliveIgnoresNeutralAndThePlayer) {
    MakeStage({PlayerType::First, PlayerType::Neutral, PlayerType::First}, 7.0f);
    forces->OnLevelChanged(buildings);
    EXPECT_FALSE(forces->IsAnyBotAlive());
    EXPECT_TRUE(forces->IsFirstAlive());
    EXPECT_EQ(forces->Zones(), 2);
    // Two player buildings with 7 units each; the neutral 7 are left out.
    EXPECT_EQ(forces->FirstPlayerUnits(), 14);
    // First and Neutral, which shows that Neutral raises the count of sides yet does not make a
    // bot alive.
    EXPECT_EQ(forces->PlayersCount(), 2);
}

TEST_F(ForcesBalanceTest, TotalsAreFrozenBetweenBattlesAndCountedInTheTutorial) {
    MakeStage({PlayerType::First, PlayerType::Second});
    forces->OnLevelChanged(buildings);
    buildings[1]->SetStartOwner(PlayerType::First);
    engine.Tick(FRAME);
    // Second owns nothing by now, but neither a battle nor the tutorial is on, so the frame kept
    // the old totals.
    EXPECT_TRUE(forces->IsAlive(PlayerType::Second));
    battle.tutorial = true;
    engine.Tick(FRAME);
    EXPECT_FALSE(forces->IsAlive(PlayerType::Second));
}

TEST_F(ForcesBalanceTest, LevelChangeForgetsFightersThatLeftWithoutDying) {
    MakeStage({PlayerType::First});
    forces->OnLevelChanged(buildings);
    // Fourth has no building, so this one fighter is all that keeps it alive.
    SpawnFighter(PlayerType::Fourth, *buildings[0]);
    forces->Recount();
    EXPECT_TRUE(forces->IsAlive(PlayerType::Fourth));
    // The fighter is not killed first; the level change alone has to drop it from the totals.
    forces->OnLevelChanged(buildings);
    EXPECT_FALSE(forces->IsAlive(PlayerType::Fourth));
}

}  // namespace
