/*
 * Checks what a building does when fighters arrive, when it sends its units and when its owner
 * changes, along with the highlights, pulse and shake that go with it. The tests act on a small
 * stage whose clock moves only when they tick it, then read back the count, owner, timestamps,
 * sounds and skin calls. A side's balance feeds the cap and the growth speed. It is applied in a
 * building's first frame and again on an owner change, so tests set their own counts after that
 * frame.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battlefield/StageFixture.h"
#include "platform/Log.h"

using namespace StageTest;

namespace {

class BuildingTest : public StageFixture {
protected:
    // Two buildings 10 apart, both past their first frame.
    void SetUp() override {
        // The order of the calls fixes the indexes that A() and B() use: 0 and 1.
        AddBuilding("A", {0, 0}, PlayerType::First);
        AddBuilding("B", {10, 0}, PlayerType::Second);
        GeneratePaths();
        // This frame replaces the population with the owner's balance. A start amount set before
        // it would be lost.
        engine.Tick(FRAME);
    }
    Building& A() { return *Parts(0).building; }
    Building& B() { return *Parts(1).building; }
};

struct ArrivalCase {
    const char* name;
    PlayerType buildingOwner;
    int population;
    PlayerType fighterOwner;
    // What TryOccupy returns: true when the fighter reinforces or captures, false when it only
    // wears the building down.
    bool result;
    int populationAfter;
    PlayerType ownerAfter;
    // Expected when the first side gains or loses the building; captures among the other sides
    // stay silent.
    bool captureSound;
    // One pulse for a hostile arrival by a fighter of the first side, whether it wears down or
    // captures. Its reinforcements and the hits of others give none.
    int vibrations;
};

// A hit on a population of 1 leaves 0 and the old owner. It takes another hit, on the empty
// building, to capture it, and the count is then still 0.
const ArrivalCase ARRIVALS[] = {
    {"Reinforce", PlayerType::Second, 5, PlayerType::Second, true, 6, PlayerType::Second, false, 0},
    {"ReinforceAboveCap", PlayerType::First, 60, PlayerType::First, true, 61, PlayerType::First, false, 0},
    {"WearDownToZero", PlayerType::Second, 1, PlayerType::First, false, 0, PlayerType::Second, false, 1},
    {"WearDownByBot", PlayerType::First, 4, PlayerType::Third, false, 3, PlayerType::First, false, 0},
    {"CaptureByPlayer", PlayerType::Second, 0, PlayerType::First, true, 0, PlayerType::First, true, 1},
    {"CaptureFromPlayer", PlayerType::First, 0, PlayerType::Second, true, 0, PlayerType::Second, true, 0},
    {"CaptureBetweenBots", PlayerType::Second, 0, PlayerType::Third, true, 0, PlayerType::Third, false, 0},
    {"CaptureOfNeutral", PlayerType::Neutral, 0, PlayerType::Fourth, true, 0, PlayerType::Fourth, false, 0},
};

class BuildingArrivalTest : public BuildingTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(BuildingArrivalTest, ReinforcesWearsDownOrCaptures) {
    const ArrivalCase& c = GetParam();
    Building& building = B();
    // The owner is set first and the count second, and the call that sets the owner leaves the
    // count alone.
    building.SetStartOwner(c.buildingOwner);
    building.GetPopulation()->SetStartAmount(c.population);
    // Moves the clock away from 0, so the block timestamp checked at the end cannot be mistaken
    // for one that was never set.
    RunSeconds(0.25f);
    Audio().ClearHistory();
    const float now = engine.GetTime().GameTime();

    Fighter& fighter = SpawnFighter(c.fighterOwner, building, {10, 0});
    Audio().ClearHistory();  // the player's fighters whoosh at their start
    EXPECT_EQ(building.TryOccupy(fighter), c.result);

    EXPECT_EQ(building.GetPopulation()->CurrentPopulation(), c.populationAfter);
    EXPECT_EQ(building.Owner(), c.ownerAfter);
    EXPECT_EQ(PlayedCount("capture"), c.captureSound ? 1 : 0);
    EXPECT_EQ(vibration.pulses, c.vibrations);
    // Every arrival, friendly or not, pauses growth from now.
    EXPECT_FLOAT_EQ(building.LastBlockTimestamp(), now);
}

INSTANTIATE_TEST_SUITE_P(Table, BuildingArrivalTest, ::testing::ValuesIn(ARRIVALS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuildingTest, CaptureRunsItsEffectsInOrder) {
    // The arguments are start count, growth speed and cap. The sides differ in speed and cap, so
    // the values seen during the event tell whose growth is in force.
    balance.Set(PlayerType::Second, 3, 1.0f, 40);
    balance.Set(PlayerType::First, 3, 4.0f, 80);
    Building& building = B();
    building.SetStartOwner(PlayerType::Second);
    building.GetPopulation()->SetStartAmount(3);
    building.SelectAsSource();
    // A send of its 3 units leaves it empty while the order still runs.
    building.SendTo(A());
    ASSERT_TRUE(building.GetSpawner()->IsSending());
    ASSERT_EQ(building.GetPopulation()->CurrentPopulation(), 0);
    Fighter& fighter = SpawnFighter(PlayerType::First, building, {10, 0});
    Audio().ClearHistory();

    // A snapshot taken inside the event. Once TryOccupy has returned, the later effects have run
    // and the order could no longer be seen.
    struct Seen {
        PlayerType owner;
        int cap;
        bool sending;
        bool selected;
        int captureSounds;
    };
    std::vector<Seen> seen;
    Platform::Subscription subscription(Building::BuildingOccupied(), [&](Building& b, PlayerType owner) {
        seen.push_back({owner, b.GetPopulation()->CurrentCap(), b.GetSpawner()->IsSending(), b.IsSelected(),
                        PlayedCount("capture")});
    });
    EXPECT_TRUE(building.TryOccupy(fighter));

    // The sound comes first, then the owner change and its event; the send order,
    // the new side's growth and the selection follow it.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].owner, PlayerType::First);
    EXPECT_EQ(seen[0].captureSounds, 1);
    // Still the old side's cap of 40 while the event runs, although the owner is already the new
    // one. Listeners must not expect the new growth yet.
    EXPECT_EQ(seen[0].cap, 40);
    EXPECT_TRUE(seen[0].sending);
    EXPECT_TRUE(seen[0].selected);
    EXPECT_EQ(building.GetPopulation()->CurrentCap(), 80);
    EXPECT_FLOAT_EQ(building.GetPopulation()->PopulationSpeed(), 4.0f);
    EXPECT_FALSE(building.GetSpawner()->IsSending());
    EXPECT_FALSE(building.IsSelected());
    // The count is set by the capture itself and not taken from the new side's start count, which
    // is 3 here.
    EXPECT_EQ(building.GetPopulation()->CurrentPopulation(), Population::SPAWN_AMOUNT_ON_OCCUPATION);
}

TEST_F(BuildingTest, HostileArrivalsTakeOneMoreThanThePopulation) {
    Building& building = B();
    building.GetPopulation()->SetStartAmount(3);
    int captures = 0;
    Platform::Subscription subscription(Building::BuildingOccupied(), [&](Building&, PlayerType) { ++captures; });
    // Three hits take the count from 3 to 0 without a capture, and the fourth one captures.
    // Changing hands therefore costs the population plus one.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(building.TryOccupy(SpawnFighter(PlayerType::Third, building)));
    EXPECT_EQ(building.Owner(), PlayerType::Second);
    EXPECT_TRUE(building.TryOccupy(SpawnFighter(PlayerType::Third, building)));
    EXPECT_EQ(building.Owner(), PlayerType::Third);
    EXPECT_EQ(captures, 1);
}

TEST_F(BuildingTest, StartOwnerRaisesOccupiedAndSetsGrowthButNotTheCount) {
    // The three values are set apart from what the building has: the cap of 33.9 is cut to 33, and
    // the start count of 7 must not replace the 12 set below.
    balance.Set(PlayerType::Fifth, 7, 2.5f, 33.9f);
    B().GetPopulation()->SetStartAmount(12);
    std::vector<PlayerType> raised;
    Platform::Subscription subscription(Building::BuildingOccupied(),
                                        [&](Building& b, PlayerType owner) {
                                            EXPECT_EQ(&b, &B());
                                            raised.push_back(owner);
                                        });
    B().SetStartOwner(PlayerType::Fifth);
    EXPECT_EQ(raised, std::vector<PlayerType>{PlayerType::Fifth});
    EXPECT_EQ(B().Owner(), PlayerType::Fifth);
    EXPECT_EQ(B().GetPopulation()->CurrentCap(), 33);
    EXPECT_FLOAT_EQ(B().GetPopulation()->PopulationSpeed(), 2.5f);
    EXPECT_EQ(B().GetPopulation()->CurrentPopulation(), 12);
}

struct StatsCase {
    const char* name;
    float start, limit;
    int expectedCount, expectedCap;
    bool warns;
};

// Fractions are cut off without a warning, so 12.9 gives 12. Negative and NaN values become 0 with
// one; converting a NaN to int directly would be undefined behaviour in C++.
const StatsCase STATS[] = {
    {"Truncated", 12.9f, 40.7f, 12, 40, false},
    {"NegativeBecomesZero", -3.0f, 40.0f, 0, 40, true},
    {"NaNBecomesZero", std::numeric_limits<float>::quiet_NaN(), 40.0f, 0, 40, true},
    {"NaNCap", 5.0f, std::numeric_limits<float>::quiet_NaN(), 5, 0, true},
};

class BuildingStatsTest : public StageFixture, public ::testing::WithParamInterface<StatsCase> {};

TEST_P(BuildingStatsTest, FirstFrameTakesTheOwnersBalance) {
    const StatsCase& c = GetParam();
    // The balance has to be in place before the tick below, since that is when the building reads
    // it.
    balance.Set(PlayerType::Second, c.start, 1.5f, c.limit);
    Platform::LogCapture log;
    Building& building = *AddBuilding("A", {0, 0}, PlayerType::Second).building;
    // Creation fills the population to the template's cap; the first frame replaces it.
    EXPECT_EQ(building.GetPopulation()->CurrentPopulation(), 60);
    engine.Tick(FRAME);
    EXPECT_EQ(building.GetPopulation()->CurrentPopulation(), c.expectedCount);
    EXPECT_EQ(building.GetPopulation()->CurrentCap(), c.expectedCap);
    EXPECT_EQ(log.Count(Platform::LogLevel::Warning) > 0, c.warns);
}

INSTANTIATE_TEST_SUITE_P(Table, BuildingStatsTest, ::testing::ValuesIn(STATS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuildingTest, SendsTheWholePopulationAlongTheStoredPath) {
    A().GetPopulation()->SetStartAmount(12);
    A().SendTo(B());
    EXPECT_TRUE(A().GetSpawner()->IsSending());
    // The first wave has left already and blocked growth.
    EXPECT_EQ(A().GetPopulation()->CurrentPopulation(), 7);
    EXPECT_FLOAT_EQ(A().LastBlockTimestamp(), engine.GetTime().GameTime());
}

TEST_F(BuildingTest, SendWithoutAStoredPathIsRefused) {
    // Added after SetUp generated the paths, so none leads here. A building has no stored path to
    // itself either, and the loop tries both.
    AddBuilding("Elsewhere", {30, 0}, PlayerType::Third);
    Building& outside = *Parts(2).building;
    engine.Tick(FRAME);
    A().GetPopulation()->SetStartAmount(9);
    for (Building* target : {&outside, &A()}) {
        // A fresh capture for each target, so the warning for the first cannot satisfy the check
        // for the second.
        Platform::LogCapture log;
        A().SendTo(*target);
        EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning, "no path")) << target->GetGameObject().Name();
        EXPECT_FALSE(A().GetSpawner()->IsSending());
        EXPECT_EQ(A().GetPopulation()->CurrentPopulation(), 9);
    }
}

TEST_F(BuildingTest, RemovePopulationBlocksOnlyWhenItTookSomething) {
    B().GetPopulation()->SetStartAmount(0);
    RunSeconds(1.0f);
    EXPECT_EQ(B().RemovePopulation(5), 0);
    // A second has passed, so a block would have left a timestamp other than 0. Taking nothing
    // from an empty building must not hold up its growth.
    EXPECT_FLOAT_EQ(B().LastBlockTimestamp(), 0.0f);
    B().GetPopulation()->SetStartAmount(3);
    // Returns what was really taken: 5 are asked for, 3 are there, and the count does not go below
    // zero.
    EXPECT_EQ(B().RemovePopulation(5), 3);
    EXPECT_FLOAT_EQ(B().LastBlockTimestamp(), engine.GetTime().GameTime());
}

TEST_F(BuildingTest, DistanceRunsThroughTheNodeMidpoints) {
    EXPECT_FLOAT_EQ(A().GetDistance(A()), 0.0f);
    EXPECT_FLOAT_EQ(A().GetDistance(B()), 10.0f);
    EXPECT_FLOAT_EQ(B().GetDistance(A()), 10.0f);
}

TEST_F(BuildingTest, StateInfoFollowsTheOwnerOrTheAskedSide) {
    // These values are set after the first frame and still show up below, so the state info reads
    // the balance when asked. It also keeps the fraction, 70.5, that the population's cap drops.
    balance.Set(PlayerType::First, 1, 2.0f, 70.5f);
    balance.Set(PlayerType::Second, 1, 0.5f, 20.0f);
    EXPECT_FLOAT_EQ(A().CurrentStateInfo().SpawnRate, 2.0f);
    EXPECT_FLOAT_EQ(A().CurrentStateInfo().SpawnLimit, 70.5f);
    EXPECT_FLOAT_EQ(A().AttackedStateInfo(PlayerType::Second).SpawnRate, 0.5f);
    EXPECT_FLOAT_EQ(A().AttackedStateInfo(PlayerType::Second).SpawnLimit, 20.0f);
    EXPECT_FLOAT_EQ(A().BurstWidth(), 1.0f);
    EXPECT_FLOAT_EQ(A().BurstDelay(), 0.25f);
}

TEST_F(BuildingTest, HighlightsShowAndHide) {
    BuildingParts& a = Parts(0);
    BuildingParts& b = Parts(1);
    EXPECT_FLOAT_EQ(a.selection->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(a.aim->Alpha(), 0.0f);

    A().SelectAsSource();
    // A building can be source and target at once. The highlights are separate, and their colour
    // follows the owner of the building, not the role it plays.
    A().SelectAsTarget();
    B().SelectAsTarget();
    RunSeconds(0.5f);
    EXPECT_TRUE(A().IsSelected());
    // Being aimed at does not count as selected.
    EXPECT_FALSE(B().IsSelected());
    EXPECT_EQ(a.selection->Color(), ALLIED_COLOR);
    EXPECT_EQ(a.aim->Color(), ALLIED_COLOR);
    EXPECT_EQ(b.aim->Color(), ENEMY_COLOR);

    // One call clears both highlights, the aim as well as the selection.
    A().Deselect();
    RunSeconds(0.5f);
    EXPECT_FALSE(A().IsSelected());
    EXPECT_FLOAT_EQ(a.selection->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(a.aim->Alpha(), 0.0f);
}

TEST_F(BuildingTest, CaptureRecoloursAtThePulsePeakAndEndsAtTheStartScale) {
    Building& building = B();
    building.GetPopulation()->SetStartAmount(0);
    const glm::vec3 position = building.GetTransform().Position();
    // A reference to the skin's own list, so it sees the calls made later. Each entry holds the
    // owner and whether the building is drawn as inactive.
    std::vector<std::pair<PlayerType, bool>>& calls = Parts(1).skin->calls;
    calls.clear();
    building.TryOccupy(SpawnFighter(PlayerType::First, building));
    RunSeconds(0.1f);
    // After 0.1 s the building is still growing and keeps its old colour. The single recolour
    // comes later in the pulse, and after 0.5 s in all the scale is back.
    EXPECT_GT(building.GetTransform().LocalScale().x, building.StartScale().x);
    EXPECT_TRUE(calls.empty());
    RunSeconds(0.4f);
    EXPECT_EQ(calls, (std::vector<std::pair<PlayerType, bool>>{{PlayerType::First, false}}));
    EXPECT_EQ(building.GetTransform().LocalScale(), building.StartScale());
    // The hit shake ends where it started.
    EXPECT_EQ(building.GetTransform().Position(), position);
}

TEST_F(BuildingTest, HitsDuringThePulseLeaveTheBuildingWhereItWas) {
    Building& building = B();
    building.GetPopulation()->SetStartAmount(0);
    const glm::vec3 position = building.GetTransform().Position();
    building.TryOccupy(SpawnFighter(PlayerType::First, building));  // capture: pulse starts
    // Ten units outlast the six hits below, which leave 4. Otherwise a second capture would start
    // a new pulse and change the owner.
    building.GetPopulation()->SetStartAmount(10);
    for (int i = 0; i < 6; ++i) {
        RunSeconds(0.05f);
        building.TryOccupy(SpawnFighter(PlayerType::Third, building));  // hits: shakes
    }
    // Lets the pulse and the last shake run out. Overlapping shakes must all return to the true
    // position; one that started from a shaken position would leave the building shifted.
    RunSeconds(0.5f);
    EXPECT_EQ(building.Owner(), PlayerType::First);
    EXPECT_EQ(building.GetTransform().LocalScale(), building.StartScale());
    EXPECT_EQ(building.GetTransform().Position(), position);
}

TEST_F(BuildingTest, SetInactiveTakesTheBuildingOutOfPlay) {
    Platform::GameObject& object = B().GetGameObject();
    // Added only now, long after the building's first frame, and SetInactive still has to find and
    // disable it.
    auto& collider = object.AddComponent<Platform::CircleCollider2D>(1.0f);
    BuildingParts& b = Parts(1);
    b.skin->calls.clear();
    B().SetInactive();
    EXPECT_TRUE(B().IsInactive());
    EXPECT_TRUE(b.population->IsInactive());
    EXPECT_FALSE(b.count->GetGameObject().ActiveSelf());
    EXPECT_FALSE(collider.Enabled());
    EXPECT_EQ(b.skin->calls, (std::vector<std::pair<PlayerType, bool>>{{PlayerType::Second, true}}));
    // Out of play it no longer grows.
    battle.started = true;
    // With the battle started and the count at 0 there is full room to grow, so a count that stays
    // at 0 for two seconds comes from being out of play.
    b.population->SetStartAmount(0);
    RunSeconds(2.0f);
    EXPECT_EQ(b.population->CurrentPopulation(), 0);
}

TEST_F(BuildingTest, SkinChangesRecolourAtOnce) {
    Platform::Event<> skinsChanged;
    B().SetSkinsChangedSource(&skinsChanged);
    std::vector<std::pair<PlayerType, bool>>& calls = Parts(1).skin->calls;
    calls.clear();
    skinsChanged.Raise();
    // No frame runs between raising the event and this check, so the recolour has to happen within
    // Raise.
    EXPECT_EQ(calls, (std::vector<std::pair<PlayerType, bool>>{{PlayerType::Second, false}}));
}

TEST_F(BuildingTest, DebugTextOnlyWhenEnabled) {
    BattlefieldLabel& label = B().GetGameObject().CreateChild("Debug").AddComponent<BattlefieldLabel>();
    B().SetDebugText(&label, false);
    // Text appended while disabled is dropped, not kept for later: it does not appear once
    // debugging is switched on.
    B().AppendDebugText("hidden");
    EXPECT_EQ(label.Text(), "");
    B().SetDebugText(&label, true);
    B().AppendDebugText("a");
    B().AppendDebugText("b");
    EXPECT_EQ(label.Text(), "a\nb\n");
    B().ClearDebugText();
    EXPECT_EQ(label.Text(), "");
}

TEST_F(BuildingTest, DebugOwnerChangeRaisesNothing) {
    int raised = 0;
    Platform::Subscription subscription(Building::BuildingOccupied(), [&](Building&, PlayerType) { ++raised; });
    const int cap = B().GetPopulation()->CurrentCap();
    B().DebugSetOwnerPlayer();
    EXPECT_EQ(B().Owner(), PlayerType::First);
    EXPECT_EQ(raised, 0);
    // Unlike SetStartOwner, the debug change leaves the growth of the former side in place and
    // tells no listener.
    EXPECT_EQ(B().GetPopulation()->CurrentCap(), cap);
}

}  // namespace
