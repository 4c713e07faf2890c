/*
 * Tests how a building sends units: an order leaves in waves of up to five, a quarter second
 * apart, each fighter on its own lane. The fixture listens to the shared creation event and logs
 * the time and lane point of every fighter, so tests can run some time and read back who left and
 * when. The first wave leaves inside the call that gives the order, and later waves depend on what
 * the source still holds. Stopping, capture and a new order all end the rest of an order.
 */
#include "battlefield/Spawner.h"

#include <vector>

#include <gtest/gtest.h>

#include "battlefield/FighterFixture.h"
#include "platform/Log.h"

using namespace FighterTesting;

namespace {

struct Created {
    float time;
    // All lanes meet in the source's centre at node 0, so node 1 is the first place where they can
    // be told apart.
    glm::vec3 lanePoint;  // the fighter's point on the first full-width node
};

class SpawnerTest : public FighterFixture {
protected:
    void SetUp() override {
        FighterFixture::SetUp();
        _source = &AddBuilding("Source", PlayerType::First, {0, 0, 0});
        _target = &AddBuilding("Target", PlayerType::Second, {20, 0, 0});
        StartFrame();
        _path = Corridor({0, 0, 0}, {20, 0, 0});
        _created.Reset(Fighter::FighterCreated(), [this](Fighter& fighter) {
            // The attacker in the capture test has a single waypoint. It gets a zero point here
            // instead of an index past the end of its path.
            _log.push_back({_engine.GetTime().GameTime(),
                            fighter.WaypointCount() > 1 ? fighter.WaypointAt(1) : glm::vec3(0.0f)});
        });
    }

    void Send(int population, int amount) {
        // Set before the order, since the order is limited by what the source holds when it is
        // given.
        SetPopulation(*_source, population);
        _source->GetSpawner()->SpawnAndSend(amount, *_target, _path);
    }
    // Adding 0.5 before the cast rounds to the nearest number of frames instead of cutting off.
    void RunSeconds(float seconds) { _engine.Run(static_cast<int>(seconds / FRAME + 0.5f), FRAME); }

    Building* _source = nullptr;
    Building* _target = nullptr;
    std::vector<PathNode> _path;
    std::vector<Created> _log;
    Platform::Subscription _created;
};

TEST(SpawnerLanes, FiveLanesSpreadFromTheMiddle) {
    // Starts in the middle and goes outwards in steps of 0.25, one side and then the other, until
    // both edges are used.
    const float expected[] = {0.5f, 0.75f, 0.25f, 1.0f, 0.0f};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(Spawner::LaneStep(i), expected[i]) << "fighter " << i;
}

TEST_F(SpawnerTest, BurstDelayIsAQuarterSecondAtAnyScale) {
    EXPECT_FLOAT_EQ(_source->GetSpawner()->GetBurstDelay(), 0.25f);
    // Scale 2.5 against the source's 1, to show that the size does not stretch the delay.
    Building& big = AddBuilding("Big", PlayerType::First, {5, 5, 0}, 2.5f);
    EXPECT_FLOAT_EQ(big.GetSpawner()->GetBurstDelay(), 0.25f);
}

TEST_F(SpawnerTest, SendOfTwelveLeavesInWavesOfFiveFiveTwo) {
    Send(12, 12);
    RunSeconds(1.0f);

    // The loops below read twelve entries, so a shorter log must end the test here.
    ASSERT_EQ(_log.size(), 12u);
    const float waveTimes[] = {0.0f, 0.25f, 0.5f};
    const int waveSizes[] = {5, 5, 2};
    std::size_t index = 0;
    for (int wave = 0; wave < 3; ++wave)
        for (int i = 0; i < waveSizes[wave]; ++i, ++index) {
            EXPECT_NEAR(_log[index].time, waveTimes[wave], 1e-4f) << "fighter " << index;
            // The index i restarts with every wave, so each wave begins again in the middle lane.
            EXPECT_EQ(_log[index].lanePoint, _path[1].GetPointByStep(Spawner::LaneStep(i))) << "fighter " << index;
        }
    EXPECT_EQ(_source->CurrentPopulation(), 0.0f);
    EXPECT_FALSE(_source->GetSpawner()->IsSending());

    const auto groups = FighterGroupsSystem::GetActiveGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->Owner(), PlayerType::First);
    EXPECT_EQ(groups[0]->Source(), _source);
    EXPECT_EQ(groups[0]->Target(), _target);
    // The speed its fighters walk at (the normal speed times the building's size), not the template's 5.
    EXPECT_FLOAT_EQ(groups[0]->Speed(), Fighter::NORMAL_SPEED * _source->GetTransform().LocalScale().x);
    EXPECT_EQ(groups[0]->Path().size(), _path.size());
}

TEST_F(SpawnerTest, OrderTakesOnlyWhatTheSourceHadAndEndsWhenItRunsOut) {
    Send(12, 12);
    // The first wave took 5 and left 7. With 3 now in the building the second wave is cut to 3, so
    // 5 + 3 = 8 leave in all.
    SetPopulation(*_source, 3);  // attacked after the first wave
    RunSeconds(1.0f);
    EXPECT_EQ(_log.size(), 8u);
    EXPECT_FALSE(_source->GetSpawner()->IsSending());

    _log.clear();
    Send(4, 4);
    // All four left in the first wave during Send, so the order is already complete and the 50 are
    // not touched.
    SetPopulation(*_source, 50);  // units that arrive during the send stay home
    RunSeconds(1.0f);
    EXPECT_EQ(_log.size(), 4u);
    EXPECT_EQ(_source->CurrentPopulation(), 50.0f);
}

TEST_F(SpawnerTest, StopSendingCancelsTheRestButWavesOutKeepWalking) {
    Send(12, 12);
    // Between the first wave at 0 and the second at 0.25 s.
    RunSeconds(0.1f);
    _source->GetSpawner()->StopSending();
    RunSeconds(1.0f);
    EXPECT_EQ(_log.size(), 5u);
    // 12 less the first wave of 5; the units that had not left stay in the building.
    EXPECT_EQ(_source->CurrentPopulation(), 7.0f);
    EXPECT_EQ(_movement->Count(), 5u);
}

TEST_F(SpawnerTest, CaptureOfTheSourceStopsItsOrder) {
    Send(12, 12);
    RunSeconds(0.1f);
    // A building is captured by an arrival at population 0, so a single attacker is enough.
    SetPopulation(*_source, 0);
    // A hostile fighter standing on its last waypoint arrives in the next frame.
    Fighter& attacker = SpawnFighter(PlayerType::Second, *_source, {PathNode{{0, 0, 0}, {0, 0, 0}, {}}}, {-0.45f, 0, 0});
    RunSeconds(1.0f);
    EXPECT_TRUE(attacker.IsDied());
    EXPECT_EQ(_source->Owner(), PlayerType::Second);
    // The order still had 7 units to send when the building changed hands.
    EXPECT_FALSE(_source->GetSpawner()->IsSending());
    EXPECT_EQ(_log.size(), 6u);  // the first wave and the attacker
}

TEST_F(SpawnerTest, NewOrderReplacesTheRunningOne) {
    Building& other = AddBuilding("Other", PlayerType::Third, {0, 20, 0});
    Send(20, 20);
    _source->GetSpawner()->SpawnAndSend(2, other, Corridor({0, 0, 0}, {0, 20, 0}));
    RunSeconds(1.0f);
    // Five from the first wave of the old order and two from the new one, so 20 - 7 = 13 remain.
    EXPECT_EQ(_log.size(), 7u);
    EXPECT_EQ(_source->CurrentPopulation(), 13.0f);
}

TEST_F(SpawnerTest, SendWithNoUnitsMakesAnEmptyGroup) {
    Send(0, 0);
    RunSeconds(0.5f);
    EXPECT_TRUE(_log.empty());
    const auto groups = FighterGroupsSystem::GetActiveGroups();
    ASSERT_EQ(groups.size(), 1u);
    // The group is created with the order and not with its first fighter.
    EXPECT_EQ(groups[0]->Amount(), 0);
}

TEST_F(SpawnerTest, SendToItselfIsRefused) {
    Platform::LogCapture log;
    // Gives the source units to send, so the refusal cannot be explained by an empty building.
    SetPopulation(*_source, 5);
    _source->GetSpawner()->SpawnAndSend(5, *_source, _path);
    RunSeconds(0.5f);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning, "[Spawner] Source cannot send to itself"));
    EXPECT_TRUE(_log.empty());
    EXPECT_EQ(_source->CurrentPopulation(), 5.0f);
    EXPECT_TRUE(FighterGroupsSystem::GetActiveGroups().empty());
}

TEST_F(SpawnerTest, FightersTakeTheSourceScaleAndSpeed) {
    Building& big = AddBuilding("Big", PlayerType::First, {0, -20, 0}, 2.0f);
    SetPopulation(big, 1);
    std::vector<Fighter*> made;
    // The fixture's log keeps times and points; this second subscription keeps the fighters
    // themselves.
    Platform::Subscription watch(Fighter::FighterCreated(), [&](Fighter& f) { made.push_back(&f); });
    big.GetSpawner()->SpawnAndSend(1, *_target, Corridor({0, -20, 0}, {20, 0, 0}));
    // No frame has run since the order, which shows that the wave leaves at once.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->GetTransform().LocalScale(), glm::vec3(2.0f));
    // The scale of 2 doubles the walking speed as well as the size.
    EXPECT_FLOAT_EQ(made[0]->Speed(), Fighter::NORMAL_SPEED * 2.0f);
    EXPECT_EQ(made[0]->GetTransform().Parent(), &_level->GetTransform());
    // Facing the target: 45 degrees for a target up and to the right.
    EXPECT_NEAR(made[0]->GetTransform().EulerZ(), 45.0f, 1e-3f);
}

}  // namespace
