/*
 * Tests how BotPrediction steps a State forward through growth, marching, collisions, arrivals and
 * captures. Small rule tests use hand-made models and no static world. PredictionSceneTest adds
 * live buildings, from which StaticWorld takes the paths that commands need. A command is applied
 * first through ExecuteCommand or Move, and TraceState then returns a new state for each time
 * step. The last scene tests run the same send on the real battlefield and compare owners,
 * populations and capture time.
 */
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "bots/v3/BotPrediction.h"
#include "bots/v3/BotBattleFixture.h"
#include "bots/v3/WorldSnapshot.h"
#include "battlefield/Fighter.h"
#include "battlefield/FighterGroupsSystem.h"
#include "platform/Random.h"

namespace {

using namespace Tessel::Bot::V3;
using BotTesting::BotBattleFixture;

SharedPath StraightPath(glm::vec3 from, glm::vec3 to) {
    return std::make_shared<const std::vector<glm::vec3>>(std::vector<glm::vec3>{from, to});
}

// Ids are given to match the model's place in the list, since groups name their source and target
// by that number.
BuildingModel Model(int id, PlayerType owner, float population, float rate = 0, float limit = 100) {
    BuildingModel model;
    model.Id = id;
    model.Owner = owner;
    model.CurrentPopulation = population;
    model.SpawnRate = rate;
    model.SpawnLimit = limit;
    // An action ten seconds before time 0 is long over, so it does not hold back growth unless a
    // test sets a later one.
    model.LastActionTimestamp = -10;
    return model;
}

// A group of `amount` on a straight path from `from` to `to`, its front `walked` along.
GroupModel Group(PlayerType owner, float amount, glm::vec3 from, glm::vec3 to, float walked, int source = 0,
                 int target = 1) {
    GroupModel group;
    group.Owner = owner;
    group.Speed = 2;
    group.Amount = amount;
    group.Path = StraightPath(from, to);
    group.Source = source;
    group.Target = target;
    // Runs after Speed and Path are set, because it measures the path and places the front on it.
    // With speed 2 and a delay of 0.25, waves are 0.5 apart.
    group.Init(-1, walked, 0.25f, 0.5f);
    return group;
}

// No static world is passed, so these predictions suit steps that look up no stored path. Tests
// that execute commands use LivePrediction instead.
BotPrediction Prediction(bool groupCollisions = false) {
    BotPresetV3 preset;
    preset.SetIsConsiderGroupToGroupIntersection(groupCollisions);
    return BotPrediction(PlayerType::Second, preset, nullptr);
}

TEST(PredictionGrowthTest, BlockTimeLeftAtTheEndOfTheStepIsNotGrown) {
    struct Case {
        float lastActionBeforeEnd;
        float grownSeconds;
    };
    // Growth lasts for the time since the last action, but no longer than the step of 0.5. An
    // action 0.2 before the end gives 10 + 2 * 0.2 = 10.4, and one 3 seconds before gives a full
    // step, 11.
    const Case cases[] = {{0.0f, 0.0f}, {0.2f, 0.2f}, {0.5f, 0.5f}, {3.0f, 0.5f}};
    for (const Case& c : cases) {
        std::vector<BuildingModel> buildings{Model(0, PlayerType::Third, 10, 2)};
        const float t = 4.0f;
        // The action is placed relative to the end of the step, because UpdateSpawnBuildings is
        // given the end time and the step length.
        buildings[0].LastActionTimestamp = t - c.lastActionBeforeEnd;
        BotPrediction::UpdateSpawnBuildings(buildings, t, 0.5f);
        EXPECT_NEAR(buildings[0].CurrentPopulation, 10 + 2 * c.grownSeconds, 1e-5f) << c.lastActionBeforeEnd;
    }
}

TEST(PredictionGrowthTest, PopulationAboveItsCapIsBroughtDownToIt) {
    std::vector<BuildingModel> buildings{Model(0, PlayerType::Neutral, 30, 1, 20)};
    BotPrediction::UpdateSpawnBuildings(buildings, 1, 0.5f);
    EXPECT_FLOAT_EQ(buildings[0].CurrentPopulation, 20);
}

TEST(PredictionCollisionTest, OverlappingEnemyGroupsLoseEachOthersAmountsAtOnce) {
    std::vector<BuildingModel> buildings{Model(0, PlayerType::Second, 0), Model(1, PlayerType::Third, 0)};
    // Fronts two units apart, walking towards each other: they meet after the move.
    std::vector<GroupModel> groups{Group(PlayerType::Second, 4, {0, 0, 0}, {10, 0, 0}, 4, 0, 1),
                                   Group(PlayerType::Third, 3, {10, 0, 0}, {0, 0, 0}, 4, 1, 0)};
    const State start(std::move(buildings), std::move(groups), 0);

    // The fronts start at x = 4 and x = 6. In 0.5 s at speed 2 each walks 1, so both stand at 5
    // when losses are worked out.
    const State withCollisions = Prediction(true).TraceState(start, 0.5f);
    EXPECT_FLOAT_EQ(withCollisions.Groups()[0].Amount, 1);  // 4 - 3
    EXPECT_FLOAT_EQ(withCollisions.Groups()[1].Amount, 0);  // 3 - 4, from the amounts before either loss

    // Starts again from the same state with the setting off. The groups pass through each other
    // and keep their units.
    const State without = Prediction(false).TraceState(start, 0.5f);
    EXPECT_FLOAT_EQ(without.Groups()[0].Amount, 4);
    EXPECT_FLOAT_EQ(without.Groups()[1].Amount, 3);
    // The earlier state is never touched by a step.
    EXPECT_FLOAT_EQ(start.Groups()[0].Amount, 4);
    // The front must also stay where it was, not only the amount, since the same start state is
    // stepped twice here.
    EXPECT_FLOAT_EQ(start.Groups()[0].AccumulatedLen(), 4);
}

TEST(PredictionRobustnessTest, GroupsOfBuildingsOutsideTheListAreNeitherFedNorLanded) {
    std::vector<BuildingModel> buildings{Model(0, PlayerType::Second, 20)};
    // The front already stands at the end of a path of length 1, and 5 more units are waiting to
    // leave. Both landing and feeding would be due, but the ids of -1 point to no building, so the
    // step must leave the group alone.
    GroupModel stray = Group(PlayerType::Second, 6, {0, 0, 0}, {1, 0, 0}, 1, -1, -1);
    stray.TargetAmount = 5;
    State state(std::move(buildings), std::vector<GroupModel>{stray}, 0);
    state = Prediction().TraceState(state, 0.5f);
    EXPECT_FLOAT_EQ(state.Groups()[0].Amount, 6);
    EXPECT_FLOAT_EQ(state.Buildings()[0].CurrentPopulation, 20);
}

TEST(PredictionLossTest, LossFormulas) {
    // Returns what is left of the first amount after the second is taken off, never below 0: 10 -
    // 4 = 6, and 3 - 4 gives 0.
    EXPECT_FLOAT_EQ(BotPrediction::GetKilledAmountFromSegment(10, 4), 6);
    EXPECT_FLOAT_EQ(BotPrediction::GetKilledAmountFromSegment(3, 4), 0);
    // Unlike the segment formula, this returns the loss and not the rest. It is 0.5 * 4 = 2,
    // limited to the units present, so a group of 1 loses 1.
    EXPECT_FLOAT_EQ(BotPrediction::GetKilledAmountFromTower(10, 0.5f, 4), 2);
    EXPECT_FLOAT_EQ(BotPrediction::GetKilledAmountFromTower(1, 0.5f, 4), 1);
}

// Moves and comparisons need the stored paths of live buildings.
class PredictionSceneTest : public BotBattleFixture {
protected:
    // Reads the fixture's buildings when it is called, so they have to be added and made ready
    // first if the prediction is to find their paths.
    BotPrediction LivePrediction() const {
        return BotPrediction(PlayerType::Second, preset, StaticWorld::Build(buildings));
    }
    BotPresetV3 preset;
};

TEST_F(PredictionSceneTest, TwelveAgainstSevenWearsDownThenCapturesThenReinforces) {
    AddBuilding("Mine", PlayerType::Second, {0, 0});
    AddBuilding("Neutral", PlayerType::Neutral, {4, 0});
    Ready();
    // Made before the local list below hides the fixture's buildings of the same name.
    const BotPrediction prediction = LivePrediction();
    // Growth for the captor comes from the live building: rate 1, cap 100.
    std::vector<BuildingModel> buildings{Model(0, PlayerType::Second, 0), Model(1, PlayerType::Neutral, 7, 1)};
    // Walked 4 on a path of 4, so the front is at the target and units land from the first step.
    std::vector<GroupModel> groups{Group(PlayerType::Second, 12, {0, 0, 0}, {4, 0, 0}, 4)};
    State state(std::move(buildings), std::move(groups), 0);

    struct Expected {
        PlayerType owner;
        float population;
    };
    // Five units land per step while they last. 7 - 5 leaves 2, the next five beat those 2 and
    // hold the building with 3, and the last 2 of the twelve raise it to 5.
    const Expected steps[] = {{PlayerType::Neutral, 2}, {PlayerType::Second, 3}, {PlayerType::Second, 5}};
    for (const Expected& expected : steps) {
        state = prediction.TraceState(state, 0.5f);
        const BuildingModel& target = state.Buildings()[1];
        EXPECT_EQ(target.Owner, expected.owner) << "t=" << state.Timestamp();
        // Each arrival restarts the block, so the building never grows in between.
        EXPECT_FLOAT_EQ(target.CurrentPopulation, expected.population) << "t=" << state.Timestamp();
        EXPECT_FLOAT_EQ(target.LastActionTimestamp, state.Timestamp());
    }
    // A group that has fully landed stays in the list with 0 units, so its index remains valid.
    EXPECT_FLOAT_EQ(state.Groups()[0].Amount, 0);
}

TEST_F(PredictionSceneTest, FirstWaveIsFiveAndTheRestFollowsAtTheBurstPace) {
    Building& source = AddBuilding("Source", PlayerType::Second, {0, 0});
    AddBuilding("Far", PlayerType::Third, {0, 40});
    Ready();
    SetPopulation(source, 20);
    const BotPrediction prediction = LivePrediction();
    State state = WorldSnapshot::GenerateStartState(buildings, engine.GetTime().GameTime());

    Command command;
    command.Type = DecisionType::Move;
    command.Subject = state.Buildings()[1];
    command.Objects = {state.Buildings()[0]};
    command.Objects[0].BurstDelay = 0.25f;
    // The command holds its own copy of the source, so growth is switched off both here and in the
    // list of models below.
    command.Objects[0].SpawnRate = 0;  // no growth, so the counts stay exact
    std::vector<BuildingModel> models = state.CopyBuildings();
    models[0].SpawnRate = 0;
    // Calls Move directly so that the edited models are used rather than those in the snapshot.
    state = prediction.Move(models, state.CopyGroups(), 0, command);

    ASSERT_EQ(state.Groups().size(), 1u);
    // Five of the 20 leave at once. The other 15 are booked as TargetAmount and stay in the
    // building until their wave is due.
    EXPECT_FLOAT_EQ(state.Groups()[0].Amount, 5);
    EXPECT_FLOAT_EQ(state.Groups()[0].TargetAmount, 15);
    EXPECT_FLOAT_EQ(state.Buildings()[0].CurrentPopulation, 15);
    EXPECT_FLOAT_EQ(state.Groups()[0].CreationTimestamp, 0);
    // The 15 waiting units need three waves at 0.25 s, which fit well into 1.5 s. The target is 40
    // away, so none have landed yet and the group holds all 20.
    for (int step = 0; step < 3; ++step) state = prediction.TraceState(state, 0.5f);
    EXPECT_FLOAT_EQ(state.Groups()[0].Amount, 20);
    EXPECT_FLOAT_EQ(state.Buildings()[0].CurrentPopulation, 0);
}

TEST_F(PredictionSceneTest, SmallSourceStartsAnEmptyGroupThatFillsAtTheFirstDueStep) {
    Building& source = AddBuilding("Source", PlayerType::Second, {0, 0});
    AddBuilding("Far", PlayerType::Third, {0, 40});
    Ready();
    // Four units are too few for a first wave of five.
    SetPopulation(source, 4);
    const BotPrediction prediction = LivePrediction();
    const State start = WorldSnapshot::GenerateStartState(buildings, engine.GetTime().GameTime());
    Command command{start.Buildings()[1], DecisionType::Move, {start.Buildings()[0]}};
    command.Objects[0].BurstDelay = 0.25f;

    State state = prediction.ExecuteCommand(start, command);
    // The group exists from the start with nobody in it, and all four are booked to follow. The
    // first step then moves them over as one smaller wave.
    EXPECT_FLOAT_EQ(state.Groups()[0].Amount, 0);
    EXPECT_FLOAT_EQ(state.Groups()[0].TargetAmount, 4);
    state = prediction.TraceState(state, 0.5f);
    EXPECT_FLOAT_EQ(state.Groups()[0].Amount, 4);
    EXPECT_FLOAT_EQ(state.Groups()[0].TargetAmount, 0);
}

TEST_F(PredictionSceneTest, MissingStoredPathFailsTheCalculation) {
    AddBuilding("Source", PlayerType::Second, {0, 0});
    AddBuilding("Target", PlayerType::Neutral, {0, 5});
    engine.Tick(0.0f);  // no paths generated
    const State start = WorldSnapshot::GenerateStartState(buildings, 0);
    const Command command{start.Buildings()[1], DecisionType::Move, {start.Buildings()[0]}};
    // Without a path the group could not be placed, so the command throws rather than returning a
    // state that lacks the send.
    EXPECT_THROW(LivePrediction().ExecuteCommand(start, command), CalculationError);
}

// The prediction of a send against the real battlefield running the same send.
TEST_F(PredictionSceneTest, PredictedOwnersAndPopulationsFollowTheBattlefield) {
    Building& mine = AddBuilding("Mine", PlayerType::Second, {0, 0});
    Building& neutral = AddBuilding("Neutral", PlayerType::Neutral, {0, 6});
    Building& enemy = AddBuilding("Enemy", PlayerType::Third, {8, 0});
    Ready();
    SetPopulation(mine, 30);
    SetPopulation(neutral, 8);
    SetPopulation(enemy, 12);

    // Taken before the real send, so the snapshot holds no moving group and the command is not
    // counted twice.
    const State start = WorldSnapshot::GenerateStartState(buildings, engine.GetTime().GameTime());
    const Command command{start.Buildings()[1], DecisionType::Move, {start.Buildings()[0]}};
    const BotPrediction prediction = LivePrediction();
    State predicted = prediction.ExecuteCommand(start, command);
    mine.SendTo(neutral);

    const float step = 0.5f;
    // Ten steps of 0.5 s cover the same 5 s that the battlefield runs below.
    for (int i = 0; i < 10; ++i) predicted = prediction.TraceState(predicted, step);
    RunSeconds(5.0f);

    for (std::size_t i = 0; i < buildings.size(); ++i) {
        const BuildingModel& model = predicted.Buildings()[i];
        // Owners must agree exactly. Populations may differ by 3, because the prediction lands
        // units in coarse steps while the battlefield runs frame by frame.
        EXPECT_EQ(model.Owner, buildings[i]->Owner()) << buildings[i]->GetGameObject().Name();
        EXPECT_NEAR(model.CurrentPopulation, buildings[i]->CurrentPopulation(), 3.0f)
            << buildings[i]->GetGameObject().Name();
    }
}

// A send foreseen on the snapshot and the same send on the battlefield: the
// capture falls in the predicted step, whatever the distance and the size of the
// sending building (its fighters walk at 3 times its size).
struct CaptureCase {
    float distance;
    float scale;
};

// GoogleTest finds this overload by its parameter type and uses it to print the case when a test
// fails.
void PrintTo(const CaptureCase& c, std::ostream* out) { *out << "distance " << c.distance << ", scale " << c.scale; }

class PredictedCaptureTest : public PredictionSceneTest, public ::testing::WithParamInterface<CaptureCase> {};

// Runs the send twice, first in prediction steps and then in battlefield frames, and checks that
// the real capture falls inside the predicted step.
TEST_P(PredictedCaptureTest, CaptureTimeFollowsTheBattlefield) {
    const CaptureCase& c = GetParam();
    Building& source = AddBuilding("Source", PlayerType::Second, {0, 0}, c.scale);
    Building& target = AddBuilding("Target", PlayerType::Neutral, {c.distance, 0});
    balance.rate.fill(0.0f);  // nothing grows: the counts stay exact
    Ready();
    SetPopulation(source, 12);
    // With a single defender the capture comes with the first arrivals, so its time measures the
    // walk and not a long fight.
    SetPopulation(target, 1);

    const State start = WorldSnapshot::GenerateStartState(buildings, engine.GetTime().GameTime());
    EXPECT_FLOAT_EQ(start.Buildings()[0].FighterSpeed, Fighter::NORMAL_SPEED * c.scale);
    const BotPrediction prediction = LivePrediction();
    const float step = 0.5f;
    State predicted =
        prediction.ExecuteCommand(start, {start.Buildings()[1], DecisionType::Move, {start.Buildings()[0]}});
    // -1 means no capture yet. It also keeps the loop running, for at most 40 steps or 20 s.
    float predictedCapture = -1;
    for (int i = 0; i < 40 && predictedCapture < 0; ++i) {
        predicted = prediction.TraceState(predicted, step);
        if (predicted.Buildings()[1].Owner == PlayerType::Second) predictedCapture = predicted.Timestamp();
    }

    // Predicted time starts at 0 with the snapshot, while the engine clock is already running, so
    // the moment of sending is subtracted to compare the two.
    const float sent = engine.GetTime().GameTime();
    source.SendTo(target);
    float realCapture = -1;
    for (int frame = 0; frame < 64 * 20 && realCapture < 0; ++frame) {
        engine.Tick(BotTesting::FRAME);
        if (target.Owner() == PlayerType::Second) realCapture = engine.GetTime().GameTime() - sent;
    }
    // If either loop ran out, its time is still -1, and the comparison below would mean nothing.
    ASSERT_GT(predictedCapture, 0);
    ASSERT_GT(realCapture, 0);
    // The step that ends at the predicted time is the one the capture falls in.
    EXPECT_LE(realCapture, predictedCapture + 1e-3f);
    // A capture predicted at 2.0 must really happen after 1.5 and no later than 2.0, with a
    // millisecond of slack at both ends.
    EXPECT_GT(realCapture, predictedCapture - step - 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(DistancesAndSizes, PredictedCaptureTest,
                         ::testing::Values(CaptureCase{3, 1}, CaptureCase{6, 1}, CaptureCase{10, 1},
                                           CaptureCase{6, 0.6f}, CaptureCase{6, 1.5f}, CaptureCase{12, 1.5f}),
                         [](const ::testing::TestParamInfo<CaptureCase>& info) {
                             // Test names may not contain a decimal point, so the scale is written
                             // times ten: 0.6 becomes Distance6Scale6 and 1.5 becomes
                             // Distance6Scale15. Names must also differ, so a new case needs its
                             // own whole distance or tenth of a scale.
                             return "Distance" + std::to_string(static_cast<int>(info.param.distance)) + "Scale" +
                                    std::to_string(static_cast<int>(info.param.scale * 10));
                         });

}  // namespace

namespace {

// The step uses prepared columns; it must lose exactly what the pairwise rule says.
TEST(PredictionCollisionTest, StepLossesMatchThePairwiseRuleOnACrowdedField) {
    Platform::Random random(21);
    std::vector<GroupModel> groups;
    for (int i = 0; i < 40; ++i) {
        const glm::vec3 from(random.Range(-5.0f, 5.0f), random.Range(-8.0f, 8.0f), 0);
        const glm::vec3 to(random.Range(-5.0f, 5.0f), random.Range(-8.0f, 8.0f), 0);
        // Owners cycle through four values, ten groups each, so the field mixes allies and
        // enemies.
        GroupModel group = Group(static_cast<PlayerType>(1 + i % 4), static_cast<float>(random.Range(1, 30)), from, to,
                                 0, 0, 1);
        // The path's length is known only after Init, so the group is created at the start and
        // then moved to a random point on it.
        group.AccumPath(random.Range(0.0f, group.MaxLen()));
        groups.push_back(group);
    }
    const BotPrediction prediction = Prediction(true);
    std::vector<GroupModel> moved = groups;
    // The rule is applied to positions after the move, so the copies walk speed * 0.5 first, as
    // the step does with the originals.
    for (GroupModel& group : moved) group.AccumPath(group.Speed * 0.5f);
    std::vector<float> expected;
    for (std::size_t i = 0; i < moved.size(); ++i)
        expected.push_back(prediction.CalculateGroupsIntersectionAmount(moved, i, 0.5f));

    std::vector<BuildingModel> buildings{Model(0, PlayerType::Neutral, 0), Model(1, PlayerType::Neutral, 0)};
    // Changes the groups in place. The expected amounts were worked out beforehand on copies,
    // where every loss is taken from amounts not yet reduced by another.
    prediction.CalculateGroupsMoving(buildings, groups, 0.5f);
    int losing = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_FLOAT_EQ(groups[i].Amount, expected[i]) << i;
        // Counts groups that lost units. If none did, equal amounts would prove nothing about
        // collisions.
        losing += expected[i] < moved[i].Amount ? 1 : 0;
    }
    EXPECT_GT(losing, 0);  // the field is crowded enough for the rule to bite
}

}  // namespace
