// Worked snapshots with the score of every candidate and the decision taken, as
// the prediction gave them when these tables were written. Work that only makes
// the decision cheaper must leave every number here as it is; a change of the
// rules on purpose rewrites the tables (a failure prints the new ones).
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bots/v3/BotBattleFixture.h"
#include "bots/v3/BotScoring.h"
#include "bots/v3/CommandsGenerator.h"
#include "bots/v3/WorldSnapshot.h"
#include "platform/Random.h"

namespace {

using namespace Tessel::Bot::V3;
using BotTesting::BotBattleFixture;

// The place in Scene::buildings serves as the building's id: groups name their source and target
// by it.
struct SceneBuilding {
    PlayerType owner;
    glm::vec2 position;
    int population;
    float attackRate = 0;  // a tower in the snapshot when above 0
    float attackRadius = 0;
};

struct SceneGroup {
    int source, target;
    float amount;
    float walkedShare;  // of the path already behind the front
    float creation = -1;
};

// Each setting has a default, so a table entry names just what it changes. The entries use
// designated initializers, which must follow the order of declaration here, so moving a member
// breaks them.
struct Scene {
    std::string name;
    std::vector<SceneBuilding> buildings;
    std::vector<SceneGroup> groups;
    int randomGroups = 0;  // more groups between random buildings, drawn from a fixed seed
    bool collisions = false;
    int fightersInSegment = 10;
    float traceDuration = 6;
    float step = 0.5f;
    int maxBuildingsMove = 3;
    float boost = 0;
    glm::ivec2 window{0, 0};
    bool balance = false;  // the balance scoring (towers kept by their captor, opponents and replies counted)
    float reply = 0;
    // Expected, from the prediction as it stood when the table was written.
    std::vector<float> scores;
    int chosen = 0;  // candidate index taken, the rank drawn from Random(17)
};

void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

constexpr PlayerType BOT = PlayerType::Second;

// A scene made live (for the stored paths and growth) and turned into a snapshot.
class SceneFixture : public BotBattleFixture {
protected:
    // Everything needed to score one scene: the edited snapshot, the rules, the paths and the
    // candidates. Both ScoreAll and PlayedAlone work from the same Decision, so a difference
    // between them comes from the scoring and not from the setup.
    struct Decision {
        State snapshot{std::vector<BuildingModel>{}, std::vector<GroupModel>{}, 0};
        BotPresetV3 preset{"Scene"};
        std::shared_ptr<const StaticWorld> world;
        std::vector<Command> commands;
        BotScoring Scoring() const { return BotScoring(BotPrediction(BOT, preset, world)); }
    };

    // Uses the live battle only as a source of paths and growth, then edits copies. Towers and
    // walking groups are written straight into the models, so no fighters have to be spawned and
    // walked to their places first.
    Decision Prepare(const Scene& scene) {
        // Added in list order, because the code below uses one index for the scene entry, the live
        // building, its model and its paths.
        for (std::size_t i = 0; i < scene.buildings.size(); ++i)
            AddBuilding(fmt::format("B{}", i), scene.buildings[i].owner, scene.buildings[i].position);
        // Growth differs between owners, so mixing up two of them can show in the scores. Owners
        // not named here keep the fixture's rate of 1 and limit of 100.
        balance.rate[ToIndex(PlayerType::First)] = 1.5f;
        balance.rate[ToIndex(PlayerType::Neutral)] = 0.5f;
        balance.limit[ToIndex(PlayerType::Neutral)] = 40.0f;
        Ready();
        // Set after the first frame, so nothing that happens when a building starts can replace
        // the scene's numbers.
        for (std::size_t i = 0; i < scene.buildings.size(); ++i)
            SetPopulation(*buildings[i], scene.buildings[i].population);

        Decision decision;
        // Has to follow Ready, which generates the stored paths that the groups below look up.
        decision.world = StaticWorld::Build(buildings);
        State live = WorldSnapshot::GenerateStartState(buildings, engine.GetTime().GameTime());
        std::vector<BuildingModel> models = live.CopyBuildings();
        for (std::size_t i = 0; i < models.size(); ++i) {
            models[i].AttackRate = scene.buildings[i].attackRate;
            models[i].AttackRadius = scene.buildings[i].attackRadius;
        }
        std::vector<SceneGroup> sceneGroups = scene.groups;
        // A generator of its own with a fixed seed gives a scene the same groups on each run,
        // whatever the engine's shared generator has drawn before.
        Platform::Random random(31);
        const int count = static_cast<int>(models.size());
        for (int i = 0; i < scene.randomGroups; ++i) {
            const int source = random.Range(0, count);
            // Picks a building other than the source without drawing again. With 9 buildings and
            // source 7 the second draw gives 0 to 7, so the sum runs from 8 to 15 and wraps to 8,
            // 0, 1 and so on up to 6. It needs at least two buildings.
            const int target = (source + 1 + random.Range(0, count - 1)) % count;
            sceneGroups.push_back(
                {source, target, static_cast<float>(random.Range(1, 31)), random.Range(0.0f, 1.0f)});
        }
        std::vector<GroupModel> groups;
        for (const SceneGroup& g : sceneGroups) {
            const BuildingModel& source = models[static_cast<std::size_t>(g.source)];
            GroupModel group;
            group.Owner = source.Owner == PlayerType::Neutral ? PlayerType::Third : source.Owner;
            group.Speed = source.FighterSpeed;
            group.Amount = g.amount;
            group.Path = decision.world->GetPath(g.source, g.target);
            group.Source = g.source;
            group.Target = g.target;
            group.Init(g.creation, 0, source.BurstDelay, source.BurstWidth);
            // Turns the share into a distance: with a MaxLen of 8, a share of 0.25 moves the group
            // on by 2.
            group.AccumPath(g.walkedShare * group.MaxLen());
            groups.push_back(std::move(group));
        }
        // The models are moved away here, so this has to stay after the loop in which each group
        // reads its owner, speed and burst values from its source.
        decision.snapshot = State(std::move(models), std::move(groups), 0);

        decision.preset.SetIsConsiderGroupToGroupIntersection(scene.collisions);
        decision.preset.SetFightersInSegment(scene.fightersInSegment);
        decision.preset.SetTraceDuration(scene.traceDuration);
        decision.preset.SetStepDuration(scene.step);
        decision.preset.SetMaxBuildingsMove(scene.maxBuildingsMove);
        decision.preset.SetTargetReachedTimeBoost(scene.boost);
        decision.preset.SetCommandInDecisionOrder(scene.window);
        // The reply factor is passed on only together with the balance scoring; without it the
        // scene's reply value has no effect.
        if (scene.balance) {
            decision.preset.SetScoringMode(BotPresetV3::Scoring::Balance);
            decision.preset.SetReplyFactor(scene.reply);
        }
        // Comes after the preset is filled, since the largest move size decides how many
        // candidates there are. In OpenField two own buildings form 3 sets against 3 foreign
        // targets, which makes 9 attacks; 2 reinforcements and the wait bring it to 12, the length
        // of its table.
        decision.commands =
            CommandsGenerator::GeneratePossibleCommands(decision.snapshot, BOT, buildings, decision.preset);
        return decision;
    }

    // Each candidate played alone on the whole state, one after another.
    static std::vector<float> PlayedAlone(const Decision& decision) {
        const BotScoring scoring = decision.Scoring();
        // Kept in the order of the commands, so entry i can be compared with entry i of ScoreAll.
        std::vector<float> scores;
        for (const Command& command : decision.commands)
            scores.push_back(scoring.CalculateCommandScore(
                decision.snapshot, command, decision.preset.TraceDuration(), decision.preset.StepDuration()));
        return scores;
    }
};

class CandidateScoresTest : public SceneFixture, public ::testing::WithParamInterface<Scene> {
protected:
    struct Outcome {
        std::vector<float> scores;
        int chosen = 0;
    };

    Outcome Evaluate(const Scene& scene) {
        const Decision decision = Prepare(scene);
        std::vector<BotScoring::ScoredCommand> scored =
            decision.Scoring().ScoreAll(decision.snapshot, decision.commands);
        Outcome outcome;
        // Copied before the sort below, while the position in the list still is the candidate's
        // index.
        for (const BotScoring::ScoredCommand& s : scored) outcome.scores.push_back(s.Score);
        // Compares without tolerance: both lists are computed in the same run and have to agree
        // exactly. The stored tables are compared more loosely, within a few units in the last
        // place.
        EXPECT_EQ(outcome.scores, PlayedAlone(decision));
        BotScoring::SortByScore(scored);
        // A new generator for each scene keeps the drawn rank independent of which scenes ran
        // earlier.
        Platform::Random pick(17);
        // The window limits which rank of the sorted list may be taken; {0, 0} takes the best. In
        // the scene with window {0, 3} the order begins with candidates 4 (0.048), 3 (-0.141) and
        // 30 (-0.192), and the expected 30 is therefore rank 2, counted from 0.
        outcome.chosen = scored[static_cast<std::size_t>(BotScoring::PickRank(static_cast<int>(scored.size()),
                                                                              scene.window, pick))]
                             .Index;
        return outcome;
    }

    // Prints the result in the form of the table source, so that it can be pasted over the old
    // numbers after an intended change of the rules.
    static std::string Table(const Outcome& outcome) {
        std::string text = "scores {";
        for (std::size_t i = 0; i < outcome.scores.size(); ++i) {
            // Nine significant digits are enough to get the same float back when the number is
            // read again.
            std::string number = fmt::format("{:.9g}", outcome.scores[i]);
            // A whole number prints without a point, and 0f is not a valid literal, so 0 becomes
            // 0.0 before the suffix is added. A number such as 1e-05 already is valid and stays as
            // it is.
            if (number.find_first_of(".e") == std::string::npos) number += ".0";
            // Each sixth number starts a new line, and the first one gets no comma before it.
            text += fmt::format("{}{}{}f", i ? "," : "", i % 6 ? " " : "\n    ", number);
        }
        return text + fmt::format("}}, chosen {}", outcome.chosen);
    }
};

TEST_P(CandidateScoresTest, EveryCandidateScoresAsBefore) {
    const Scene& scene = GetParam();
    const Outcome outcome = Evaluate(scene);
    // Stops the test when the counts differ, because the loop below uses one index for both lists.
    ASSERT_EQ(outcome.scores.size(), scene.scores.size()) << Table(outcome);
    for (std::size_t i = 0; i < scene.scores.size(); ++i)
        EXPECT_FLOAT_EQ(outcome.scores[i], scene.scores[i]) << "candidate " << i << "\n" << Table(outcome);
    EXPECT_EQ(outcome.chosen, scene.chosen) << Table(outcome);
}

// Bot buildings are Second; groups sent by a neutral building walk for Third.
const Scene SCENES[] = {
    {.name = "OpenField",
     .buildings = {{BOT, {0, 0}, 30},
                   {BOT, {-3, 1}, 12},
                   {PlayerType::Neutral, {0, 5}, 6},
                   {PlayerType::First, {6, 2}, 25},
                   {PlayerType::Third, {-5, 7}, 18}},
     .groups = {},
     .scores = {1.27380955f, 1.41666663f, 0.119047612f, 0.0f, 0.285714269f, 0.0f, 1.22619045f, 0.0952380896f,
                0.273809522f, 0.25f, 0.178571433f, 0.309523821f},
     .chosen = 1},
    {.name = "IncomingAttackWithBoost",
     .buildings = {{BOT, {0, 0}, 6},
                   {BOT, {-3, 0}, 40},
                   {PlayerType::First, {7, 0}, 10},
                   {PlayerType::Neutral, {0, 6}, 3}},
     .groups = {{2, 0, 24, 0.3f}, {2, 3, 8, 0.6f}},
     .traceDuration = 3.5f,
     .boost = 0.5f,
     .scores = {-0.407608688f, -0.732336938f, 0.0570652187f, -0.326086938f, -0.203804344f, -0.119565219f,
                -0.28125f, -0.244565219f, -0.271739125f},
     .chosen = 2},
    {.name = "CrossingColumnsCollide",
     .buildings = {{BOT, {0, 0}, 35},
                   {BOT, {2, -4}, 20},
                   {PlayerType::First, {0, 8}, 15},
                   {PlayerType::Third, {6, 4}, 22},
                   {PlayerType::Neutral, {-4, 4}, 9}},
     .groups = {{2, 0, 18, 0.25f},
                {3, 4, 12, 0.4f},
                {2, 1, 9, 0.1f},
                {0, 3, 14, 0.5f, 3.0f},
                {4, 1, 7, 0.2f},
                {1, 2, 6, 0.9f, 0.0f}},
     .collisions = true,
     .fightersInSegment = 5,
     .scores = {-0.0299999714f, -0.946666658f, -0.50666666f, -0.393333346f, -1.05999994f, -2.13333321f,
                -0.610000014f, -0.986666679f, -1.23333335f, -1.00666666f, -0.953333378f, -0.319999993f},
     .chosen = 0},
    {.name = "TowersOnTheWay",
     .buildings = {{BOT, {0, 0}, 40},
                   {BOT, {4, -2}, 15},
                   {PlayerType::Neutral, {0, 4}, 5, 4.0f, 2.5f},
                   {PlayerType::First, {0, 9}, 12},
                   {PlayerType::Third, {7, 3}, 10, 2.0f, 2.0f}},
     .groups = {{3, 1, 10, 0.2f}, {4, 0, 16, 0.3f}},
     .traceDuration = 5,
     .scores = {-0.672727287f, 0.199999988f, -1.17272735f, -0.463636369f, -0.472727269f, 0.0909090936f,
                -0.781818211f, -0.868181825f, -0.463636369f, -0.200000003f, -0.672727287f, -0.172727272f},
     .chosen = 1},
    {.name = "TowersAndCollisionsWithAWindow",
     .buildings = {{BOT, {0, 0}, 28},
                   {BOT, {-4, -1}, 33},
                   {BOT, {3, -3}, 11},
                   {PlayerType::First, {0, 8}, 20, 3.0f, 2.0f},
                   {PlayerType::Neutral, {-3, 4}, 4},
                   {PlayerType::Fourth, {5, 5}, 26}},
     .groups = {{3, 0, 20, 0.2f}, {5, 2, 13, 0.35f}, {0, 5, 10, 0.5f}, {3, 4, 6, 0.45f}},
     .collisions = true,
     .fightersInSegment = 4,
     .boost = 0.3f,
     .window = {0, 3},
     .scores = {-0.619824886f, -0.598170698f, -0.57085681f,  -0.140712947f, 0.0475297347f, -0.814602852f,
                -0.256050646f, -0.430769235f, -0.570106387f, -0.688602269f, -0.96619767f,  -0.923671067f,
                -0.206378996f, -0.794246376f, -0.295497179f, -0.44446528f,  -0.563633561f, -0.754065037f,
                -1.00514388f,  -0.859912455f, -0.752048194f, -0.222936213f, -0.389759183f, -0.339712322f,
                -0.462179512f, -0.353361487f, -0.304362088f, -0.476203859f, -0.556582212f, -0.40795809f,
                -0.192073166f},
     .chosen = 30},
    {.name = "CrowdedField",
     .buildings = {{BOT, {-4, -6}, 30},
                   {BOT, {0, -6}, 22},
                   {PlayerType::First, {4, -6}, 18},
                   {PlayerType::Third, {-4, 0}, 25},
                   {PlayerType::Neutral, {0, 0}, 8},
                   {PlayerType::Fourth, {4, 0}, 16},
                   {PlayerType::Fifth, {-4, 6}, 12},
                   {PlayerType::Neutral, {0, 6}, 14},
                   {PlayerType::First, {4, 6}, 9}},
     .groups = {},
     .randomGroups = 40,
     .collisions = true,
     .maxBuildingsMove = 2,
     .scores = {-1.36165047f,  -0.854368925f, -1.36165047f,  -0.881067932f, -1.54854369f, -0.652912617f,
                -0.849514544f, -0.854368925f, -0.796116531f, -0.356796145f, -1.60436893f, -0.70873785f,
                -0.788834929f, -0.341019392f, -0.883495152f, -0.890776694f, -1.61407769f, -0.878640771f,
                -0.830097079f, -1.66990292f,  -0.819174767f, -0.798543692f, -1.27427185f, -0.764563084f},
     .chosen = 13},
};

// The scene name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Scenes, CandidateScoresTest, ::testing::ValuesIn(SCENES),
                         [](const ::testing::TestParamInfo<Scene>& info) { return info.param.name; });

// A field drawn from a seed: towers, crossing columns, the bot's own groups.
Scene RandomScene(std::uint64_t seed) {
    // The scene depends on the order of the draws as well as on the seed: one more draw in the
    // middle changes everything after it. The draws inside braces are safe to rely on, since a
    // braced list is evaluated from left to right, unlike the arguments of a plain call.
    Platform::Random random(seed);
    Scene scene;
    scene.name = fmt::format("Seed{}", seed);
    const PlayerType owners[] = {
        BOT, BOT, PlayerType::First, PlayerType::Third, PlayerType::Fourth, PlayerType::Neutral};
    const int buildings = random.Range(5, 11);
    for (int i = 0; i < buildings; ++i) {
        // The first two buildings belong to the bot, so there is at least one move from two
        // sources and one building to reinforce another. They draw no owner; the later ones do,
        // and BOT stands twice in the six owners, giving it one chance in three.
        SceneBuilding building{i < 2 ? BOT : owners[random.Range(0, 6)],
                               {random.Range(-6.0f, 6.0f), random.Range(-9.0f, 9.0f)},
                               random.Range(0, 45)};
        // About one building in three becomes a tower, the bot's own included.
        if (random.Range(0, 3) == 0) {
            building.attackRate = random.Range(0.5f, 4.0f);
            building.attackRadius = random.Range(1.0f, 3.0f);
        }
        scene.buildings.push_back(building);
    }
    const int groups = random.Range(10, 60);
    for (int g = 0; g < groups; ++g) {
        const int source = random.Range(0, buildings);
        // Same wrap as in Prepare: with 5 buildings and source 4 the sum runs from 5 to 8, which
        // gives targets 0 to 3 and not 4.
        const int target = (source + 1 + random.Range(0, buildings - 1)) % buildings;
        // The amount can be 0, so empty groups are covered too, and about one group in four gets
        // creation 0 instead of -1.
        scene.groups.push_back({source, target, static_cast<float>(random.Range(0, 35)),
                                random.Range(0.0f, 1.0f), random.Range(0, 4) == 0 ? 0.0f : -1.0f});
    }
    scene.collisions = random.Range(0, 4) != 0;
    scene.fightersInSegment = random.Range(1, 11);
    scene.traceDuration = random.Range(1.0f, 7.0f);
    scene.step = random.Range(0, 2) == 0 ? 0.25f : 0.5f;
    scene.maxBuildingsMove = random.Range(1, 4);
    scene.boost = random.Range(0.0f, 0.5f);
    // Even seeds use the balance scoring and odd ones the default. The reply factor is drawn for
    // both, though Prepare passes it on only for the even ones.
    scene.balance = seed % 2 == 0;
    scene.reply = random.Range(0.0f, 1.0f);
    return scene;
}

class SharedTimelineTest : public SceneFixture, public ::testing::WithParamInterface<std::uint64_t> {};

// The shared timeline with each candidate recomputing only what it touches must
// give every candidate exactly the score of playing it alone on the whole state,
// in whatever order and grouping the candidates are played.
TEST_P(SharedTimelineTest, ScoresEveryCandidateAsPlayingItAlone) {
    const Decision decision = Prepare(RandomScene(GetParam()));
    const std::vector<float> alone = PlayedAlone(decision);
    // Ranges of three, last range first: no candidate may lean on the one before.
    const ParallelLoop backwards = [](std::size_t count, const LoopBody& body) {
        // With 8 candidates the ranges are [5, 8), [2, 5) and [0, 2). Taking the minimum keeps the
        // unsigned end from going below zero on the last, shorter range.
        for (std::size_t end = count; end > 0; end -= std::min<std::size_t>(end, 3))
            body(end - std::min<std::size_t>(end, 3), end);
    };
    // Runs the same decision with a default-constructed loop and then with the backward one; both
    // are held against the same list of scores.
    for (const ParallelLoop& loop : {ParallelLoop{}, backwards}) {
        const std::vector<BotScoring::ScoredCommand> scored =
            decision.Scoring().ScoreAll(decision.snapshot, decision.commands, loop);
        ASSERT_EQ(scored.size(), alone.size());
        // Exact equality on purpose: a candidate that picked up something from another one could
        // differ by very little, and a tolerance would hide that.
        for (std::size_t i = 0; i < alone.size(); ++i)
            EXPECT_EQ(scored[i].Score, alone[i]) << "candidate " << i;
    }
}

// The upper bound is left out, so the seeds are 1 to 24, twelve for each way of scoring.
INSTANTIATE_TEST_SUITE_P(Fields, SharedTimelineTest, ::testing::Range<std::uint64_t>(1, 25),
                         [](const ::testing::TestParamInfo<std::uint64_t>& info) {
                             // Names the test after its seed, so a failing field can be run again
                             // on its own.
                             return fmt::format("Seed{}", info.param);
                         });

}  // namespace
