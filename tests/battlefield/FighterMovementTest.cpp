/*
 * Checks how fighters walk, at three levels. One step of the movement job is first run by hand on
 * a single fighter, with no engine behind it. Fixture tests then tick the engine and follow
 * spawned fighters through lanes, arrival, a moved parent and clearing. Last, one battle is run
 * twice with different worker counts and the two end states are compared. The fixture tests add
 * their buildings and call StartFrame before they spawn fighters.
 */
#include "battlefield/FighterMovement.h"

#include <cmath>

#include <gtest/gtest.h>

#include "battlefield/FighterFixture.h"

using namespace FighterTesting;

namespace {

struct MoveCase {
    const char* name;
    glm::vec3 position;
    glm::vec3 destination;
    float speed;
    float deltaTime;
    glm::vec3 expectedPosition;
    float expectedFacing;  // degrees about z after the turn
};

class MovingJobTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MovingJobTest, StepsTowardsTheWaypointAndTurns) {
    const MoveCase& c = GetParam();
    glm::vec3 position = c.position;
    // The identity rotation faces +x, so expectedFacing is also the angle turned.
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    MovingJob job;
    // The job reads arrays by index; each pointer here leads to a single value, so 0 is the one
    // valid index.
    job.Destinations = &c.destination;
    job.LinearSpeeds = &c.speed;
    job.Positions = &position;
    job.Rotations = &rotation;
    job.DeltaTime = c.deltaTime;
    job.Execute(0);
    EXPECT_NEAR(position.x, c.expectedPosition.x, 1e-5f);
    EXPECT_NEAR(position.y, c.expectedPosition.y, 1e-5f);
    // For a turn about z alone, z and w are the sine and cosine of half the angle, hence the
    // doubling: 90 degrees gives atan2(0.707, 0.707) = 45, times two.
    EXPECT_NEAR(glm::degrees(2.0f * std::atan2(rotation.z, rotation.w)), c.expectedFacing, 1e-3f);
}

// HalfTurnUp, traced: the step is 3 * 0.05 = 0.15 and the turn covers 10 * 0.05 = 0.5 of the 90
// degrees, so 45. On its own waypoint a fighter has no direction to take, and must keep both place
// and facing.
INSTANTIATE_TEST_SUITE_P(
    Cases, MovingJobTest,
    ::testing::Values(
        // A full turn at RotationSpeed 10 takes a tenth of a second.
        MoveCase{"FullTurnUp", {0, 0, 0}, {0, 10, 0}, 3.0f, 0.1f, {0, 0.3f, 0}, 90.0f},
        MoveCase{"HalfTurnUp", {0, 0, 0}, {0, 10, 0}, 3.0f, 0.05f, {0, 0.15f, 0}, 45.0f},
        // Not clamped at the waypoint: a long step overshoots it.
        MoveCase{"OvershootsAWaypoint", {0, 0, 0}, {0.5f, 0, 0}, 3.0f, 1.0f / 3.0f, {1.0f, 0, 0}, 0.0f},
        MoveCase{"StandsOnItsWaypoint", {2, 2, 0}, {2, 2, 0}, 3.0f, 0.1f, {2, 2, 0}, 0.0f},
        MoveCase{"NoTime", {1, 1, 0}, {5, 1, 0}, 3.0f, 0.0f, {1, 1, 0}, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

class FighterMovementTest : public FighterFixture {
protected:
    void SetUp() override {
        FighterFixture::SetUp();
        _home = &AddBuilding("Home", PlayerType::First, {0, 0, 0});
        _far = &AddBuilding("Far", PlayerType::First, {30, 0, 0});
        StartFrame();
    }
    Building* _home = nullptr;
    Building* _far = nullptr;
};

TEST_F(FighterMovementTest, WithNoFightersAFrameDoesNothing) {
    _engine.Run(3, FRAME);
    EXPECT_EQ(_movement->Count(), 0u);
}

TEST_F(FighterMovementTest, FighterWalksItsLaneThroughEveryNodeAndArrives) {
    const auto path = Corridor({0, 0, 0}, {30, 0, 0}, 1.0f);
    Fighter& fighter = SpawnFighter(PlayerType::First, *_far, path, {0, 0, 0}, 1.0f);
    SetPopulation(*_far, 0);
    float nearestToNode1 = 1e9f, nearestToNode2 = 1e9f;
    int frames = 0;
    // The frame limit ends the loop if the fighter never arrives; the assertion after it then
    // fails.
    while (!fighter.IsDied() && frames < 1000) {
        _engine.Tick(FRAME);
        ++frames;
        // Positions count only while the fighter lives, so wherever its object rests after death
        // cannot pass for a visit to a node.
        if (fighter.IsDied()) break;
        const glm::vec3 p = fighter.GetTransform().Position();
        nearestToNode1 = std::min(nearestToNode1, glm::distance(p, path[1].Right));
        nearestToNode2 = std::min(nearestToNode2, glm::distance(p, path[2].Right));
    }
    ASSERT_TRUE(fighter.IsDied());
    EXPECT_LE(nearestToNode1, Fighter::DISTANCE_TOLERANCE);
    EXPECT_LE(nearestToNode2, Fighter::DISTANCE_TOLERANCE);
    EXPECT_EQ(_far->CurrentPopulation(), 1.0f);
    // About 30 units at 3 units per second, less the tolerance at each end.
    EXPECT_NEAR(frames * FRAME, 10.0f, 0.5f);
}

TEST_F(FighterMovementTest, ArrivalPassVisitsTheFighterAfterOneThatDies) {
    SetPopulation(*_far, 0);
    const glm::vec3 end(30, 0, 0);
    // The only node lies beside the spawn points, so all four arrive in the same tick and each
    // removal happens while others still wait for their turn.
    const std::vector<PathNode> lastNode = {PathNode{end, end, {}}};
    std::vector<Fighter*> fighters;
    for (int i = 0; i < 4; ++i)
        fighters.push_back(&SpawnFighter(PlayerType::First, *_far, lastNode, end + glm::vec3(0, 0.1f * i, 0)));
    _engine.Tick(FRAME);
    for (Fighter* fighter : fighters) EXPECT_TRUE(fighter->IsDied());
    EXPECT_EQ(_far->CurrentPopulation(), 4.0f);
    EXPECT_EQ(_movement->Count(), 0u);
}

TEST_F(FighterMovementTest, WritesWorldPositionsUnderAMovedParent) {
    // The parent is shifted and turned, so a world position written as a local one would land far
    // from the expected place.
    _level->GetTransform().SetPosition({5, -3, 0});
    _level->GetTransform().SetEulerZ(30.0f);
    Fighter& fighter = SpawnFighter(PlayerType::First, *_far, {PathNode{{10, 10, 0}, {10, 10, 0}, {}}}, {0, 0, 0});
    _engine.Run(10, FRAME);
    const glm::vec3 p = fighter.GetTransform().Position();
    const float walked = 10 * FRAME * Fighter::NORMAL_SPEED;
    const glm::vec3 expected = glm::normalize(glm::vec3(10, 10, 0)) * walked;
    EXPECT_NEAR(p.x, expected.x, 1e-4f);
    EXPECT_NEAR(p.y, expected.y, 1e-4f);
    // Each frame turns a fraction 10 * dt of the way that is left.
    const float turned = 45.0f * (1.0f - std::pow(1.0f - 10.0f * FRAME, 10.0f));
    EXPECT_NEAR(fighter.GetTransform().EulerZ(), turned, 0.01f);
    // The contact grid follows: a query at the new place finds it, one at the old place does not.
    std::vector<Fighter*> found;
    _movement->FightersInCircle(glm::vec2(p), 0.01f, 1u << _settings.layer, found);
    EXPECT_EQ(found, std::vector<Fighter*>{&fighter});
    // The same vector is reused: the query has to drop the earlier result for the check below to
    // hold.
    _movement->FightersInCircle(glm::vec2(0.0f), 0.01f, 1u << _settings.layer, found);
    EXPECT_TRUE(found.empty());
}

TEST_F(FighterMovementTest, ClearingForgetsFightersThatRaisedNoDeath) {
    SpawnFighter(PlayerType::First, *_far, Corridor({0, 0, 0}, {30, 0, 0}), {0, 0, 0});
    SpawnFighter(PlayerType::First, *_far, Corridor({0, 0, 0}, {30, 0, 0}), {0, 0, 0});
    EXPECT_EQ(_movement->Count(), 2u);
    _movement->ClearFighters();
    EXPECT_EQ(_movement->Count(), 0u);
    // Frames after the clearing must cope with fighters that are forgotten but were never killed.
    _engine.Run(3, FRAME);
}

// The same crowded battle with one worker and with four ends in the same state.
std::vector<glm::vec3> RunBattle(int workers) {
    class Battle : public FighterFixture {
    public:
        // An empty body makes the fixture concrete, so it can be created outside the test runner;
        // Run therefore calls SetUp and TearDown itself.
        void TestBody() override {}
        std::vector<glm::vec3> Run(int workers) {
            SetUp();
            _engine.Service<Platform::JobSystem>().SetWorkerCount(workers);
            // A small grain lets this crowd be split between workers.
            _movement->SetGrain(16);
            Building& west = AddBuilding("West", PlayerType::First, {-10, 0, 0});
            Building& east = AddBuilding("East", PlayerType::Second, {10, 0, 0});
            StartFrame();
            std::vector<Fighter*> all;
            for (int i = 0; i < 300; ++i) {
                // The player outnumbers the bot three to two, so some of each outcome remain.
                const float y = static_cast<float>(i % 30) * 0.2f - 3.0f;
                // Thirty lanes, ten ranks deep: i = 31 gives y = -2.8 and x = 0.3, so the pair
                // starts at -5.3 and 5.3 on one lane.
                const float x = static_cast<float>(i / 30) * 0.3f;
                all.push_back(&SpawnFighter(PlayerType::First, east, Corridor({-x - 5, y, 0}, {10, y, 0}), {-x - 5, y, 0}));
                if (i % 3 != 2)
                    all.push_back(
                        &SpawnFighter(PlayerType::Second, west, Corridor({x + 5, y, 0}, {-10, y, 0}), {x + 5, y, 0}));
            }
            _engine.Run(200, FRAME);
            std::vector<glm::vec3> state;
            // The dead get a marker far outside the field, which the test below uses to count
            // survivors. Positions are copied before TearDown.
            for (Fighter* f : all) state.push_back(f->IsDied() ? glm::vec3(-1000) : f->GetTransform().Position());
            TearDown();
            return state;
        }
    };
    Battle battle;
    return battle.Run(workers);
}

TEST(FighterMovementDeterminism, OneWorkerAndFourWorkersAgree) {
    const auto single = RunBattle(1);
    const auto parallel = RunBattle(4);
    ASSERT_EQ(single.size(), parallel.size());
    int alive = 0;
    for (std::size_t i = 0; i < single.size(); ++i) {
        // Exact equality is meant: a tolerance would hide a result that depends on how the work
        // was split.
        EXPECT_EQ(single[i], parallel[i]) << "fighter " << i;
        alive += single[i].x != -1000.0f;
    }
    // With everybody dead the states would be equal markers, and with nobody dead no fight would
    // have been compared.
    EXPECT_GT(alive, 0);
    EXPECT_LT(alive, static_cast<int>(single.size()));
}

}  // namespace
