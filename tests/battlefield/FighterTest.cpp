/*
 * Drives fighters through their life in an engine the test ticks by hand: spawning on a lane,
 * walking, acting on a target building, cancelling against an enemy and going back to the pool.
 * The base fixture spawns fighters and holds the movement that tracks them; the setup here adds
 * two buildings and a counter fed by the shared death event. Most tests place a fighter close to
 * the thing it should meet, run some frames, then compare deaths, population, sounds and visible
 * effects. References to dead fighters stay readable because the pool keeps the object.
 */
#include "battlefield/Fighter.h"

#include <gtest/gtest.h>

#include "battlefield/FighterFixture.h"
#include "platform/Log.h"

using namespace FighterTesting;

namespace {

class FighterTest : public FighterFixture {
protected:
    void SetUp() override {
        FighterFixture::SetUp();
        // The key in the settings has to match the name registered with the pool below, and
        // Effects() looks for objects of that same name.
        _settings.deathEffectKey = "DeathEffect";
        _engine.Service<Platform::ObjectPool>().Register("DeathEffect", [](Platform::Engine& engine) -> Platform::GameObject& {
            return engine.CreateGameObject("DeathEffect");
        });
        _home = &AddBuilding("Home", PlayerType::First, {-20, 0, 0});
        _enemy = &AddBuilding("Enemy", PlayerType::Second, {20, 0, 0});
        StartFrame();
        // The event is static, so the handler counts the death of any fighter, whichever side it
        // is on.
        _died.Reset(Fighter::FighterDied(), [this](Fighter&) { ++_deaths; });
    }

    // A fighter standing `offset` from the end of a one-node path at `target`.
    Fighter& Arriving(PlayerType owner, Building& target, glm::vec3 offset = {0.2f, 0, 0}) {
        // Both ends of the node are the same point, so every lane step yields the target's centre
        // and the lane cannot affect the arrival.
        const glm::vec3 end = target.GetTransform().Position();
        return SpawnFighter(owner, target, {PathNode{end, end, {}}}, end + offset);
    }

    int Effects() {
        int count = 0;
        // The && binds tighter than the conditional, so an object adds one when it has the name
        // and is also active. An effect that is switched off is not counted.
        for (auto* object : _engine.RootsOf(_engine.Scenes().ActiveScene()))
            count += object->Name() == "DeathEffect" && object->ActiveSelf() ? 1 : 0;
        return count;
    }

    Building* _home = nullptr;
    Building* _enemy = nullptr;
    // Runs from SetUp to the end of the test without being reset, so expectations are totals for
    // both sides.
    int _deaths = 0;
    Platform::Subscription _died;
};

TEST_F(FighterTest, InitQueuesItsLaneOfEveryNodeAndPlaysFlyForThePlayer) {
    const auto path = Corridor({-20, 0, 0}, {20, 0, 0});
    Fighter& fighter = SpawnFighter(PlayerType::First, *_enemy, path, {-20, 0, 0}, 0.25f);
    // Stops the test here on a mismatch, because the loop below indexes all four waypoints.
    ASSERT_EQ(fighter.WaypointCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(fighter.WaypointAt(i), path[i].GetPointByStep(0.25f));
    // No frame has run yet, so the current waypoint is still the first one.
    EXPECT_EQ(fighter.GetWaypoint(), path[0].GetPointByStep(0.25f));
    ASSERT_EQ(Played("fly"), 1);
    // Reading back() relies on the assertion above, which proves that the history holds a sound.
    const auto& request = Audio().History().back().request;
    // Delay, volume and pitch are checked as ranges, so they may differ from one play to the next.
    EXPECT_GE(request.delay, 0.0f);
    EXPECT_LE(request.delay, 0.2f);
    EXPECT_GE(request.volume, 0.8f);
    EXPECT_LE(request.volume, 1.0f);
    EXPECT_GE(request.pitch, 0.8f);
    EXPECT_LE(request.pitch, 1.2f);

    SpawnFighter(PlayerType::Second, *_home, path, {20, 0, 0});
    EXPECT_EQ(Played("fly"), 1);  // bots fly silently
}

TEST_F(FighterTest, SecondInitOfALiveFighterIsReportedAndRestartsIt) {
    Platform::LogCapture log;
    Fighter& fighter = SpawnFighter(PlayerType::Second, *_home, Corridor({20, 0, 0}, {-20, 0, 0}), {20, 0, 0});
    EXPECT_FALSE(log.Contains("DOUBLE INIT"));
    // The new path has one node where the first had four. A count of 1 below shows that the queue
    // was replaced; appending would give 5.
    fighter.Init(PlayerType::Third, *_enemy, 0.5f, {PathNode{}}, 1, 3.0f);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "[Fighter] DOUBLE INIT"));
    EXPECT_EQ(fighter.Owner(), PlayerType::Third);
    EXPECT_EQ(fighter.WaypointCount(), 1u);
    EXPECT_EQ(_movement->Count(), 1u);  // still tracked once
}

// One fighter against one building. The expected values describe the building after the single
// arrival, and hitSounds is the number of "hit" plays.
struct ArrivalCase {
    const char* name;
    PlayerType fighter;
    PlayerType building;
    int population;
    int populationAfter;
    PlayerType ownerAfter;
    int hitSounds;
};

class FighterArrivalTest : public FighterTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(FighterArrivalTest, ActsOnTheTargetThenDiesWithoutEffect) {
    const ArrivalCase& c = GetParam();
    Building& target = AddBuilding("Target", c.building, {0, 10, 0});
    // The new building gets its first frame before the population is set, so nothing it does at
    // start can overwrite the case's value.
    StartFrame();
    SetPopulation(target, c.population);
    Fighter& fighter = Arriving(c.fighter, target);
    // Drops the sounds of the spawn, so what is counted later comes from the arrival.
    Audio().ClearHistory();
    // One frame is enough: the fighter stands 0.2 from its only waypoint.
    _engine.Tick(FRAME);
    EXPECT_TRUE(fighter.IsDied());
    EXPECT_EQ(_deaths, 1);
    EXPECT_EQ(target.CurrentPopulation(), static_cast<float>(c.populationAfter));
    EXPECT_EQ(target.Owner(), c.ownerAfter);
    EXPECT_EQ(Played("hit"), c.hitSounds);
    EXPECT_EQ(Effects(), 0);
    EXPECT_FALSE(fighter.GetGameObject().ActiveSelf());  // back in the pool
    EXPECT_EQ(_movement->Count(), 0u);
}

// An own fighter adds one even at 100, giving 101. A hostile one takes one away, and going from 1
// to 0 does not change the owner: capture needs a fighter that arrives when the population is
// already 0. That fighter is used up, so the captured building stays at 0. The hit sound belongs
// to a player's fighter that wears a building down, not to captures or bots.
INSTANTIATE_TEST_SUITE_P(
    Cases, FighterArrivalTest,
    ::testing::Values(ArrivalCase{"ReinforcesAboveTheCap", PlayerType::First, PlayerType::First, 100, 101,
                                  PlayerType::First, 0},
                      ArrivalCase{"WearsDown", PlayerType::First, PlayerType::Second, 2, 1, PlayerType::Second, 1},
                      ArrivalCase{"WearsDownToZero", PlayerType::First, PlayerType::Neutral, 1, 0,
                                  PlayerType::Neutral, 1},
                      ArrivalCase{"CapturesEmpty", PlayerType::First, PlayerType::Second, 0, 0, PlayerType::First,
                                  0},
                      ArrivalCase{"BotWearsDownSilently", PlayerType::Third, PlayerType::First, 3, 2,
                                  PlayerType::First, 0},
                      ArrivalCase{"BotCaptures", PlayerType::Third, PlayerType::Second, 0, 0, PlayerType::Third, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FighterTest, TargetGoneBeforeArrivalIsLeftAlone) {
    Building& target = AddBuilding("Doomed", PlayerType::Second, {0, 10, 0});
    StartFrame();
    // Two units away instead of the default 0.2, so the fighter is still walking when its target
    // disappears.
    Fighter& fighter = Arriving(PlayerType::First, target, {2.0f, 0, 0});
    // Destruction is deferred to the end of the frame. After the next tick the target reference
    // must not be used, which is why the later checks look at the fighter alone.
    _engine.Destroy(target.GetGameObject());
    _engine.Tick(FRAME);  // destroyed at the end of this frame
    EXPECT_FALSE(fighter.IsDied());
    Audio().ClearHistory();
    // Leaves enough frames to cover the remaining distance to the point where the building stood.
    _engine.Run(64, FRAME);
    EXPECT_TRUE(fighter.IsDied());
    EXPECT_EQ(_deaths, 1);
    EXPECT_EQ(Effects(), 0);
    EXPECT_EQ(Played("hit"), 1);  // not a reinforcement, so not silent
}

// Two fighters and whether their meeting kills both; there is no case in which one survives.
struct ContactCase {
    const char* name;
    PlayerType a;
    PlayerType b;
    bool bothDie;
};

class FighterContactTest : public FighterTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(FighterContactTest, DifferentSidesCancelOneForOneAndTheSameSidePasses) {
    const ContactCase& c = GetParam();
    // Head-on on the same track, one frame's walk apart from touching.
    Fighter& a = SpawnFighter(c.a, *_enemy, Corridor({-0.2f, 0, 0}, {20, 0, 0}), {-0.2f, 0, 0});
    // The second corridor runs the other way and starts 0.4 from the first fighter, so the two
    // walk into each other.
    Fighter& b = SpawnFighter(c.b, *_home, Corridor({0.2f, 0, 0}, {-20, 0, 0}), {0.2f, 0, 0});
    Audio().ClearHistory();
    _engine.Run(10, FRAME);
    EXPECT_EQ(a.IsDied(), c.bothDie);
    EXPECT_EQ(b.IsDied(), c.bothDie);
    // Each fighter raises its own death event, so a cancelled pair counts as two.
    EXPECT_EQ(_deaths, c.bothDie ? 2 : 0);
    // Only the fighter whose test found the other leaves an effect.
    EXPECT_EQ(Effects(), c.bothDie ? 1 : 0);
    // The bools add up as integers: player against bot gives 1 + 0 = 1 expected hit sound, bot
    // against bot gives 0.
    const int firsts = (c.a == PlayerType::First) + (c.b == PlayerType::First);
    EXPECT_EQ(Played("hit"), c.bothDie ? firsts : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FighterContactTest,
                         ::testing::Values(ContactCase{"PlayerAgainstBot", PlayerType::First, PlayerType::Second, true},
                                           ContactCase{"BotAgainstBot", PlayerType::Third, PlayerType::Second, true},
                                           ContactCase{"SameSide", PlayerType::Second, PlayerType::Second, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FighterTest, EachFighterCancelsOnlyOneEnemy) {
    // Two bots stand on one player fighter: one bot dies with it, the other goes on.
    const auto path = Corridor({-20, 0, 0}, {20, 0, 0});
    // All three fighters start within 0.1 of the player's position, so both bots are in reach in
    // the same frame.
    Fighter& player = SpawnFighter(PlayerType::First, *_enemy, path, {0, 0, 0});
    Fighter& bot1 = SpawnFighter(PlayerType::Second, *_home, path, {0.1f, 0, 0});
    Fighter& bot2 = SpawnFighter(PlayerType::Second, *_home, path, {-0.1f, 0, 0});
    _engine.Tick(FRAME);
    EXPECT_TRUE(player.IsDied());
    // Which bot dies depends on the order of the contact tests, so the sum is checked and not a
    // particular bot.
    EXPECT_EQ(bot1.IsDied() + bot2.IsDied(), 1);
    // The player and one bot. A count of 3 would mean that the player's fighter had cancelled
    // twice.
    EXPECT_EQ(_deaths, 2);
}

TEST_F(FighterTest, DisabledFighterIsDeadAndLeavesTheMovement) {
    Fighter& fighter = SpawnFighter(PlayerType::Second, *_home, Corridor({20, 0, 0}, {-20, 0, 0}), {20, 0, 0});
    fighter.GetGameObject().SetActive(false);
    EXPECT_TRUE(fighter.IsDied());
    EXPECT_EQ(_deaths, 0);  // switched off, not killed
    // The death state is visible right after switching off, but the movement's count is checked
    // after a frame has let it drop the fighter.
    _engine.Tick(FRAME);
    EXPECT_EQ(_movement->Count(), 0u);
}

TEST_F(FighterTest, PooledFighterReusedReportsOnlyToItsCurrentGroup) {
    const auto path = Corridor({20, 0, 0}, {-20, 0, 0});
    // A way of 1000 units at speed 5 takes 200 seconds, far beyond this test, which runs no frames
    // of its own after the setup.
    const std::vector<glm::vec3> longWay = {{0, 0, 0}, {1000, 0, 0}};
    const int first = FighterGroupsSystem::CreateNewGroup(longWay, 5.0f, PlayerType::Second, _home, _enemy, 0.0f);
    Fighter& fighter = SpawnFighter(PlayerType::Second, *_home, path, {20, 0, 0});
    FighterGroupsSystem::AddFighterToGroup(first, fighter, 0.0f);
    fighter.Die(true, false);
    // The group loses its member inside Die, without a frame in between. The group itself must
    // still be found although it is empty.
    EXPECT_EQ(FighterGroupsSystem::GetGroup(first)->Amount(), 0);

    const int second = FighterGroupsSystem::CreateNewGroup(longWay, 5.0f, PlayerType::Second, _home, _enemy, 0.0f);
    Fighter& again = SpawnFighter(PlayerType::Second, *_home, path, {20, 0, 0});
    // The rest has no meaning with a different object, so the test stops if the pool hands out
    // another one.
    ASSERT_EQ(&again, &fighter);  // the pool handed the same object out
    FighterGroupsSystem::AddFighterToGroup(second, again, 0.0f);
    EXPECT_EQ(FighterGroupsSystem::GetGroup(second)->Amount(), 1);
    again.Die(true, false);
    // The first group was already at 0. If the reused fighter still reported to it, this second
    // death would take it to -1.
    EXPECT_EQ(FighterGroupsSystem::GetGroup(first)->Amount(), 0);
    EXPECT_EQ(FighterGroupsSystem::GetGroup(second)->Amount(), 0);
}

TEST_F(FighterTest, APlainColliderOnTheFightersLayerIsNoEnemy) {
    // Contact shapes are the fighters' own; a physics collider on their layer is
    // not one of them, so a fighter standing on it walks on.
    Fighter& fighter =
        SpawnFighter(PlayerType::Second, *_home, Corridor({20, 0, 0}, {-20, 0, 0}), {20, 0, 0});
    Platform::GameObject& wall = _engine.CreateGameObject("Wall", &_level->GetTransform());
    wall.SetLayer(_settings.layer);
    // Exactly where the fighter stands, so the two overlap from the first frame.
    wall.GetTransform().SetPosition({20, 0, 0});
    wall.AddComponent<Platform::CircleCollider2D>(0.5f);
    _engine.Run(3, FRAME);
    EXPECT_FALSE(fighter.IsDied());
    EXPECT_EQ(_deaths, 0);
}

}  // namespace
