/*
 * Checks how a bot arrives at its orders, from the arithmetic of the scores up to whole battle
 * scenes. The first tests feed hand-made candidates and states to BotScoring, so the expected
 * numbers can be worked out on paper. The scene tests place buildings, set populations, start a
 * bot and then run Calculate and Collect back to back, with no frame in between. The preset is
 * shared: the bot holds a pointer to it, so a test can change a setting between two decisions of
 * the same bot. Where the outcome alone says too little, the tests read the tree that
 * BotV3Debugger recorded.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bots/v3/BotBattleFixture.h"
#include "bots/v3/BotScoring.h"
#include "bots/v3/CommandsGenerator.h"
#include "platform/Random.h"

namespace {

using namespace Tessel::Bot::V3;
using BotTesting::BotBattleFixture;

// The window gives the ranks to draw from with its upper end left out, so {0, 3} over ten
// candidates allows 0 to 2. A window past the end falls back to the last candidate: two candidates
// with {2, 5} give rank 1.
TEST(DecisionSelectionTest, RankWindowIsClampedToTheCandidates) {
    struct Case {
        int count;
        // An empty window still yields a rank, its lower end, as {3, 3} over four candidates shows
        // by giving 3.
        glm::ivec2 window;
        int lo, hi;  // allowed ranks [lo, hi]
    };
    const Case cases[] = {
        {5, {0, 0}, 0, 0}, {2, {2, 5}, 1, 1}, {10, {0, 3}, 0, 2}, {1, {0, 3}, 0, 0}, {4, {3, 3}, 3, 3},
    };
    // The fixed seed makes the draws repeatable. One generator runs through the whole table, so a
    // new case in the middle can shift the draws of those after it.
    Platform::Random random(3);
    for (const Case& c : cases) {
        // Repeated draws test the bounds of the random choice. They do not show that each allowed
        // rank comes up.
        for (int draw = 0; draw < 50; ++draw) {
            const int rank = BotScoring::PickRank(c.count, c.window, random);
            EXPECT_GE(rank, c.lo) << c.count << " " << c.window.x << "," << c.window.y;
            EXPECT_LE(rank, c.hi) << c.count << " " << c.window.x << "," << c.window.y;
        }
    }
}

TEST(DecisionSelectionTest, MoreOrdersUseOtherSourcesOtherTargetsAndBeatWaiting) {
    // Fills in nothing but the ids, since sources and targets are told apart by id here.
    auto move = [](int target, std::vector<int> sources) {
        Command command;
        command.Type = DecisionType::Move;
        command.Subject.Id = target;
        for (int source : sources) command.Objects.push_back(BuildingModel{.Id = source});
        return command;
    };
    // The position in this list is the index that the scored entries below refer to, so inserting
    // a command means renumbering them.
    const std::vector<Command> commands{move(5, {0}),    move(6, {0, 1}), move(5, {1}), move(7, {2}),
                                        move(8, {1}),    Command{},       move(9, {3})};
    // Best first: 0 (chosen), 1 shares source 0, 2 shares target 5, 3 and 4 are free,
    // 5 is waiting and 6 scores below it.
    const std::vector<BotScoring::ScoredCommand> sorted{{0, 0.9f}, {1, 0.8f}, {2, 0.7f}, {3, 0.6f},
                                                        {4, 0.5f}, {5, 0.2f}, {6, 0.1f}};
    // The last argument is the number of further orders, not counting the chosen one, so 0 gives
    // an empty list.
    EXPECT_EQ(BotScoring::PickMore(sorted, commands, 0, 0), std::vector<int>{});
    EXPECT_EQ(BotScoring::PickMore(sorted, commands, 0, 1), std::vector<int>{3});
    // Asking for five yields two: candidate 6 has a free source and target, but its 0.1 is below
    // the 0.2 of waiting. Candidate 4 uses source 1 as candidates 1 and 2 do and is still taken,
    // because those two were passed over and so block nothing.
    EXPECT_EQ(BotScoring::PickMore(sorted, commands, 0, 5), (std::vector<int>{3, 4}));
}

// The sort has to be stable: 1 and 3 tie at 0.5 and 0 and 2 tie at 0.1, and both pairs stay in the
// order they came. With an unstable sort the chosen move could differ between equal candidates
// from one library to the next.
TEST(DecisionSelectionTest, EqualScoresKeepListOrder) {
    std::vector<BotScoring::ScoredCommand> scores{{0, 0.1f}, {1, 0.5f}, {2, 0.1f}, {3, 0.5f}, {4, -1}};
    BotScoring::SortByScore(scores);
    const int expected[] = {1, 3, 0, 2, 4};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(scores[static_cast<std::size_t>(i)].Index, expected[i]);
}

// Fields not set here keep the defaults of BuildingModel, so a test that depends on the limit or
// the growth sets them on the returned copy.
BuildingModel Owned(PlayerType owner, float population, int id) {
    BuildingModel model;
    model.Owner = owner;
    model.CurrentPopulation = population;
    model.Id = id;
    return model;
}

// The base score is the change in units relative to the start: (14 - 10) / 10 = 0.4. The target is
// reached at 2 s of a 4 s horizon, which scales the boost by one half.
TEST(DecisionScoreTest, EarlyArrivalBoostsByAShareOfTheBaseScore) {
    BotPresetV3 preset;
    preset.SetTargetReachedTimeBoost(0.5f);
    const BotScoring scoring(BotPrediction(PlayerType::Second, preset, nullptr));
    const State start(std::vector<BuildingModel>{Owned(PlayerType::Second, 10, 0)}, {}, 0);
    const State end(std::vector<BuildingModel>{Owned(PlayerType::Second, 14, 0)}, {}, 4.0f);
    EXPECT_FLOAT_EQ(scoring.CalculateStateScore(start, end, 2.0f), 0.5f);  // 0.4 + 0.5 * (0.4 * 0.5)
    // Without an arrival time the boost drops out altogether, although the preset still asks for
    // one.
    EXPECT_FLOAT_EQ(scoring.CalculateStateScore(start, end, State::NOT_DEFINED), 0.4f);
    // A bad move is made less bad.
    const State worse(std::vector<BuildingModel>{Owned(PlayerType::Second, 6, 0)}, {}, 4.0f);
    // The boost is taken from the size of the base score, not its sign: -0.4 + 0.5 * (0.4 * 0.5) =
    // -0.3. A signed boost would give -0.5 and punish early arrival.
    EXPECT_FLOAT_EQ(scoring.CalculateStateScore(start, worse, 2.0f), -0.3f);
}

// A move that leaves a building full for the rest of the horizon is charged the
// growth it wastes over one more horizon; one already full at the start is not.
TEST(DecisionScoreTest, GrowthLeftWastedInFullBuildingsCounts) {
    BotPresetV3 preset;
    preset.SetScoringMode(BotPresetV3::Scoring::Balance);
    // Matches the time of the end states below, so the growth wasted over one more horizon is 5 s
    // worth.
    preset.SetTraceDuration(5);
    preset.SetWastedGrowthFactor(2);
    const BotScoring scoring(BotPrediction(PlayerType::Second, preset, nullptr));
    // The id stays 0, so the start and end states describe the same building.
    auto building = [](float population, float limit) {
        BuildingModel model = Owned(PlayerType::Second, population, 0);
        model.SpawnLimit = limit;
        model.SpawnRate = 1;
        return model;
    };
    auto state = [](BuildingModel model, float time) { return State(std::vector<BuildingModel>{model}, {}, time); };
    const State growing = state(building(10, 40), 0);
    // (20 - 10) / 10 = 1. With 20 units under a limit of 40 the building can still grow, so
    // nothing is charged.
    EXPECT_FLOAT_EQ(scoring.CalculateStateScore(growing, state(building(20, 40), 5), State::NOT_DEFINED), 1.0f);
    // 1 - 2 * (1 unit a second * 5 s) / 10 units
    EXPECT_FLOAT_EQ(scoring.CalculateStateScore(growing, state(building(20, 20), 5), State::NOT_DEFINED), 0.0f);
    const State full = state(building(20, 20), 0);
    // The units do not change, so the base is 0. Charging the waste here would give 0 - 2 * 5 / 20
    // = -0.5 and make a bot that starts out full look worse for something the move did not cause.
    EXPECT_FLOAT_EQ(scoring.CalculateStateScore(full, state(building(20, 20), 5), State::NOT_DEFINED), 0.0f);
}

// With 0 units at the start a relative change would divide by zero, so the plain difference is
// used: 3 units more. The other 1 goes with the second building, which is empty and so adds
// nothing to the 3.
TEST(DecisionScoreTest, NoUnitsAtTheStartCountsTheAbsoluteChange) {
    const BotScoring scoring(BotPrediction(PlayerType::Second, BotPresetV3{}, nullptr));
    const State start(std::vector<BuildingModel>{Owned(PlayerType::Second, 0, 0)}, {}, 0);
    const State end(
        std::vector<BuildingModel>{Owned(PlayerType::Second, 3, 0), Owned(PlayerType::Second, 0, 1)}, {},
        6.5f);
    EXPECT_FLOAT_EQ(scoring.CalculateStateScore(start, end, State::NOT_DEFINED), 3 + 1);
}

// Scenes with a real bot on the fixture's battlefield. Tests call StartBot once their buildings
// are in place, then Decide as often as needed; the battlefield stands still between decisions
// unless the test moves it.
class DecisionSceneTest : public BotBattleFixture {
protected:
    // One calculation on the main thread, recorded by the debugger.
    Decision Decide(BotV3& bot) {
        BotCalculationLogicV3& logic = *bot.GetGameObject().GetComponent<BotCalculationLogicV3>();
        // Calculate hands back a pending result that Collect then turns into the decision. Calling
        // them directly bypasses the bot's own timing, which has no part in these tests.
        BotCalculationLogicV3::Pending pending = logic.Calculate();
        const BotCalculationLogicV3::Result result = logic.Collect(pending);
        // A fatal assertion needs a function returning void, so a failed calculation is reported
        // here and the value is still returned.
        EXPECT_TRUE(result.Ok()) << result.Error;
        return result.Value;
    }
    // Dereferences the component unchecked, so the bot must have one. The tests that start a bot
    // with debug off do not call this.
    const BotV3Debugger& Debugger(BotV3& bot) { return *bot.GetGameObject().GetComponent<BotV3Debugger>(); }

    // The bot receives the list of buildings here, which is why the tests add them beforehand.
    BotV3& StartBot(PlayerType owner, bool debug = true) {
        BotV3& bot = AddBot(owner, preset, debug);
        bot.SetPreset(&preset);
        bot.SetBuildings(buildings);
        return bot;
    }

    BotPresetV3 preset{"Test"};
};

TEST_F(DecisionSceneTest, TakesTheWeakNeighbour) {
    Building& mine = AddBuilding("Mine", PlayerType::Second, {0, 0});
    Building& weak = AddBuilding("Weak", PlayerType::Neutral, {0, 5});
    Building& player = AddBuilding("Player", PlayerType::First, {9, 9});
    Ready();
    SetPopulation(mine, 30);
    SetPopulation(weak, 3);
    SetPopulation(player, 40);
    BotV3& bot = StartBot(PlayerType::Second);

    const Decision decision = Decide(bot);
    EXPECT_EQ(decision.Type, DecisionType::Move);
    EXPECT_EQ(decision.Subject, &weak);
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(decision.Objects.size(), 1u);
    EXPECT_EQ(decision.Objects[0], &mine);
    // The tree names the taken candidate and keeps every step of every candidate.
    const BotV3Debugger::Node* root = Debugger(bot).Root();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(Debugger(bot).Print().find("ACTIVE"), std::string::npos) << Debugger(bot).Print();
    for (const BotV3Debugger::Node& candidate : root->Children) {
        int steps = 0;
        // Children marked active are left out, so the count covers just the predicted steps.
        for (const BotV3Debugger::Node& child : candidate.Children) steps += child.Active ? 0 : 1;
        // Thirteen steps with the last one named 6.5 make a step of half a second.
        EXPECT_EQ(steps, 13) << candidate.Name;
        EXPECT_EQ(candidate.Children.back().Name, "6.5");
        EXPECT_EQ(candidate.Active, candidate.Name.ends_with(" ACTIVE"));
    }
}

TEST_F(DecisionSceneTest, MovesOntoNeutralBuildingsScoreDouble) {
    AddBuilding("Mine", PlayerType::Second, {0, 0});
    AddBuilding("Weak", PlayerType::Neutral, {0, 5});
    AddBuilding("Player", PlayerType::First, {9, 9});
    Ready();
    SetPopulation(*buildings[0], 30);
    SetPopulation(*buildings[1], 3);
    SetPopulation(*buildings[2], 40);
    BotV3& bot = StartBot(PlayerType::Second);
    // The decision itself does not matter here; the call fills the debugger.
    Decide(bot);
    const auto& states = Debugger(bot).States();
    ASSERT_EQ(states.size(), 3u);  // attack on the neutral, attack on the player, wait
    // Compared with the candidate's own Sum rather than a fixed number, so the test holds whatever
    // units the prediction leaves over.
    EXPECT_FLOAT_EQ(states[0].Score, 2 * states[0].Sum);
    EXPECT_FLOAT_EQ(states[1].Score, states[1].Sum);
}

TEST_F(DecisionSceneTest, DefendsTheBuildingUnderAttack) {
    Building& near = AddBuilding("Near", PlayerType::Second, {0, 0});
    Building& back = AddBuilding("Back", PlayerType::Second, {-3, 0});
    Building& attacker = AddBuilding("Attacker", PlayerType::First, {7, 0});
    // Set before Ready, so the attacker's side has this growth from the start of the scene.
    balance.rate[ToIndex(PlayerType::First)] = 10.0f;
    preset.SetTraceDuration(3.0f);
    preset.SetBuildingsBalanceFactor(2.0f);
    Ready();
    SetPopulation(near, 5);
    SetPopulation(back, 40);
    SetPopulation(attacker, 30);
    // Near holds 5 units and cannot stop the attack alone. Back stands 3 units away from it while
    // the attack sets out from 7, so help has the shorter way.
    attacker.SendTo(near);
    // Puts the attackers on the road before the bot exists, so they are part of the state it
    // starts predicting from.
    RunSeconds(0.25f);
    BotV3& bot = StartBot(PlayerType::Second);

    const Decision decision = Decide(bot);
    EXPECT_EQ(decision.Type, DecisionType::Move) << Debugger(bot).Print();
    EXPECT_EQ(decision.Subject, &near) << Debugger(bot).Print();
    ASSERT_EQ(decision.Objects.size(), 1u);
    EXPECT_EQ(decision.Objects[0], &back);
}

// Ten units face 50 and 60, so either attack would spend them without a capture and waiting scores
// best.
TEST_F(DecisionSceneTest, WaitsWhenEveryMoveLoses) {
    Building& mine = AddBuilding("Mine", PlayerType::Second, {0, 0});
    Building& strong = AddBuilding("Strong", PlayerType::Neutral, {0, 5});
    Building& player = AddBuilding("Player", PlayerType::First, {5, 0});
    Ready();
    SetPopulation(mine, 10);
    SetPopulation(strong, 50);
    SetPopulation(player, 60);
    BotV3& bot = StartBot(PlayerType::Second);
    EXPECT_EQ(Decide(bot).Type, DecisionType::Wait) << Debugger(bot).Print();
}

TEST_F(DecisionSceneTest, BotWithoutBuildingsWaits) {
    AddBuilding("Player", PlayerType::First, {0, 0});
    AddBuilding("Other", PlayerType::Third, {0, 5});
    Ready();
    // The side owns nothing, so there is no source to move from. Waiting is then an ordinary
    // decision with a null Subject, not an error.
    BotV3& bot = StartBot(PlayerType::Second, false);
    const Decision decision = Decide(bot);
    EXPECT_EQ(decision.Type, DecisionType::Wait);
    EXPECT_EQ(decision.Subject, nullptr);
}

TEST_F(DecisionSceneTest, MissingPathEndsTheCalculationWithAnError) {
    AddBuilding("Mine", PlayerType::Second, {0, 0});
    AddBuilding("Weak", PlayerType::Neutral, {0, 5});
    engine.Tick(0.0f);  // no paths
    SetPopulation(*buildings[0], 30);
    BotV3& bot = StartBot(PlayerType::Second, false);
    // Decide expects success, so this test runs the two halves itself to look at the failure. The
    // error travels in the result and leaves the decision to the caller.
    BotCalculationLogicV3& logic = *bot.GetGameObject().GetComponent<BotCalculationLogicV3>();
    BotCalculationLogicV3::Pending pending = logic.Calculate();
    const BotCalculationLogicV3::Result result = logic.Collect(pending);
    EXPECT_FALSE(result.Ok());
    EXPECT_NE(result.Error.find("path"), std::string::npos) << result.Error;
}

// The worker prepares the orders of every rank the window allows and the main
// thread only draws the rank: the decision must be the one that ranking all the
// candidates at collection gives, for any window and number of orders.
TEST_F(DecisionSceneTest, CollectGivesTheOrdersOfRankingEveryCandidate) {
    AddBuilding("Mine", PlayerType::Second, {0, 0});
    AddBuilding("Mine too", PlayerType::Second, {6, 0});
    AddBuilding("Weak", PlayerType::Neutral, {0, 5});
    AddBuilding("Weaker", PlayerType::Neutral, {6, 5});
    AddBuilding("Far", PlayerType::Neutral, {3, 9});
    AddBuilding("Player", PlayerType::First, {9, 9});
    Ready();
    // In the order the buildings were added, since the loop below pairs the two by index.
    const int populations[] = {30, 25, 4, 2, 6, 40};
    for (std::size_t i = 0; i < buildings.size(); ++i) SetPopulation(*buildings[i], populations[i]);
    BotV3& bot = StartBot(PlayerType::Second, false);
    BotCalculationLogicV3& logic = *bot.GetGameObject().GetComponent<BotCalculationLogicV3>();

    struct Case {
        glm::ivec2 window;
        int orders;
    };
    // The windows cover the best candidate alone, ranges near the top, and ranges reaching far
    // down, which rely on the clamping in PickRank when the list is shorter.
    const Case cases[] = {{{0, 0}, 1}, {{0, 3}, 1}, {{1, 4}, 2}, {{2, 50}, 3}, {{40, 50}, 2}};
    for (const Case& c : cases) {
        // The bot is already running on this preset, so both the calculation and the expectation
        // below see the new window.
        preset.SetCommandInDecisionOrder(c.window);
        preset.SetOrdersPerDecision(c.orders);
        for (int seed = 0; seed < 6; ++seed) {
            SCOPED_TRACE(testing::Message() << "window " << c.window.x << "," << c.window.y << " orders "
                                            << c.orders << " seed " << seed);
            // No frame passes between here and Calculate, so both sides of the comparison start
            // from the same battlefield.
            const State start = logic.GenerateStartState();
            std::vector<Command> commands =
                CommandsGenerator::GeneratePossibleCommands(start, PlayerType::Second, buildings, preset);
            // With too few candidates the windows would collapse onto the same ranks and the cases
            // would test little.
            ASSERT_GT(commands.size(), 3u);
            std::vector<BotScoring::ScoredCommand> scores = logic.MakeScoring().ScoreAll(start, commands);
            BotScoring::SortByScore(scores);
            Platform::Random random(static_cast<std::uint64_t>(seed));
            // The rank is a position among the sorted scores. Index leads from there back to the
            // commands, which stay in the order they were generated.
            const int chosen = scores[static_cast<std::size_t>(BotScoring::PickRank(
                                          static_cast<int>(scores.size()), c.window, random))]
                                   .Index;
            // The chosen command is one of the orders, hence the minus one; with a single order
            // the list stays empty.
            const std::vector<int> more = BotScoring::PickMore(scores, commands, chosen, c.orders - 1);

            // Seeded like the local generator just before the calculation, so the engine's first
            // draw matches the one above. A further draw on either side ahead of the rank would
            // make the two drift apart.
            engine.Service<Platform::Random>().SetSeed(static_cast<std::uint64_t>(seed));
            BotCalculationLogicV3::Pending pending = logic.Calculate();
            const BotCalculationLogicV3::Result result = logic.Collect(pending);
            ASSERT_TRUE(result.Ok()) << result.Error;
            auto expectSame = [&](const Decision& decision, int index) {
                // Commands name buildings by id and decisions point to them, so the expected
                // command is converted before the comparison.
                const Decision expected = logic.ConvertToDecision(commands[static_cast<std::size_t>(index)]);
                EXPECT_EQ(decision.Type, expected.Type);
                EXPECT_EQ(decision.Subject, expected.Subject);
                EXPECT_EQ(decision.Objects, expected.Objects);
            };
            expectSame(result.Value, chosen);
            ASSERT_EQ(result.More.size(), more.size());
            for (std::size_t i = 0; i < more.size(); ++i) expectSame(result.More[i], more[i]);
        }
    }
}

}  // namespace

namespace {

using namespace Tessel::Bot::V3;

// The growth a capture would bring is read from the live balance once a battle:
// a change in the middle of a battle waits for the next one.
TEST_F(DecisionSceneTest, GrowthOfCapturesIsReadOnceABattle) {
    Building& mine = AddBuilding("Mine", PlayerType::Second, {0, 0});
    Building& weak = AddBuilding("Weak", PlayerType::Neutral, {0, 4});
    Ready();
    SetPopulation(mine, 30);
    SetPopulation(weak, 2);
    BotV3& bot = StartBot(PlayerType::Second);
    // Weak's label at the last predicted step of the attack on it.
    auto capturedLabel = [&] {
        // Decides anew on each call, so the text shows the growth the bot works with at that
        // moment.
        Decide(bot);
        const BotV3Debugger::Node& attack = Debugger(bot).Root()->Children.front();
        return attack.Children.back().Children[1].Text;
    };
    // Makes sure the attack is predicted to succeed. Without a capture the label would not show
    // the growth of the bot's side.
    EXPECT_NE(capturedLabel().find("Owner: Second\nAmount"), std::string::npos);
    EXPECT_NE(capturedLabel().find("Rate: 1\n"), std::string::npos);
    balance.rate[ToIndex(PlayerType::Second)] = 4.0f;
    // The live rate is already 4, but the prediction keeps the 1 it read for this battle.
    EXPECT_NE(capturedLabel().find("Rate: 1\n"), std::string::npos);
    bot.Initialize();  // the next battle
    EXPECT_NE(capturedLabel().find("Rate: 4\n"), std::string::npos) << capturedLabel();
}

}  // namespace

namespace {

using namespace Tessel::Bot::V3;

// Scenes where scoring by what the bot takes from the others, and by the reply a
// move invites, chooses the plainly right move that scoring by the bot's own gain
// misses.
class BalanceScoringTest : public DecisionSceneTest {
protected:
    // The move chosen with each scoring on the same battlefield.
    std::pair<Decision, Decision> DecideBoth(PlayerType owner) {
        // The first decision uses the scoring the preset starts with, so this works once per test:
        // afterwards the preset stays on Balance with a reply factor of 0.5. Both decisions come
        // from one bot and no frame runs between them, so the setting is the sole difference.
        BotV3& gainBot = StartBot(owner);
        const Decision gain = Decide(gainBot);
        preset.SetScoringMode(BotPresetV3::Scoring::Balance);
        preset.SetReplyFactor(0.5f);
        const Decision balance = Decide(gainBot);
        return {gain, balance};
    }
};

// Enemy and neutral are both 4 units away, so distance does not decide. The neutral costs 4 units
// against 10 and wins on own gain; the balance also counts what the enemy loses and turns the
// choice around.
TEST_F(BalanceScoringTest, FinishesAWeakenedEnemyRatherThanTakeANeutral) {
    Building& mine = AddBuilding("Mine", PlayerType::Second, {0, 0});
    Building& enemy = AddBuilding("Enemy", PlayerType::Third, {4, 0});
    Building& neutral = AddBuilding("Neutral", PlayerType::Neutral, {-4, 0});
    AddBuilding("Player", PlayerType::First, {0, 14});
    Ready();
    SetPopulation(mine, 30);
    SetPopulation(enemy, 10);
    SetPopulation(neutral, 4);
    SetPopulation(*buildings[3], 20);
    const auto [gain, balance] = DecideBoth(PlayerType::Second);
    EXPECT_EQ(gain.Subject, &neutral) << Debugger(*bots.back()).Print();
    EXPECT_EQ(balance.Subject, &enemy) << Debugger(*bots.back()).Print();
}

// Both sides full: waiting wastes every unit the bot grows, so it expands although
// the enemy could take an emptied building back (a stand-off would never end).
TEST_F(BalanceScoringTest, AFullBotExpandsNextToAFullEnemy) {
    Building& mine = AddBuilding("Mine", PlayerType::Second, {0, 0});
    Building& neutral = AddBuilding("Neutral", PlayerType::Neutral, {-4, 0});
    Building& player = AddBuilding("Player", PlayerType::First, {5, 0});
    // The limit equals the 30 units given to both sides below, which makes them full. It is set
    // before Ready like the other balance changes made for a whole scene.
    balance.limit.fill(30.0f);
    Ready();
    SetPopulation(mine, 30);
    SetPopulation(neutral, 16);  // taken with few units left, so the player could take it back too
    SetPopulation(player, 30);
    preset.SetScoringMode(BotPresetV3::Scoring::Balance);
    preset.SetReplyFactor(0.3f);
    BotV3& bot = StartBot(PlayerType::Second);
    EXPECT_EQ(Decide(bot).Subject, &neutral) << Debugger(bot).Print();
}

// The endgame against a side that never moves: four full buildings of 29 face
// one of 60 that no longer grows. No pair one move may use can take it (a pair
// only trades its 58 units away); all four together can.
TEST_F(BalanceScoringTest, FullBuildingsGoTogetherWhenNoPairCanCapture) {
    const glm::vec2 positions[] = {{-3, 0}, {-1, -1}, {1, -1}, {3, 0}};
    std::vector<Building*> mine;
    for (const glm::vec2 position : positions)
        mine.push_back(&AddBuilding(fmt::format("Mine{}", mine.size()), PlayerType::Second, position));
    Building& player = AddBuilding("Player", PlayerType::First, {0, 6});
    // Limits equal to the populations set below keep both sides full. Two buildings bring 2 * 29 =
    // 58 units against 60, four bring 116.
    balance.limit[ToIndex(PlayerType::Second)] = 29.0f;
    balance.limit[ToIndex(PlayerType::First)] = 60.0f;
    Ready();
    for (Building* building : mine) SetPopulation(*building, 29);
    SetPopulation(player, 60);
    preset.SetScoringMode(BotPresetV3::Scoring::Balance);
    preset.SetReplyFactor(0.3f);
    preset.SetMaxBuildingsMove(2);
    BotV3& bot = StartBot(PlayerType::Second);

    // Just the number of sources is checked, since without the endgame setting no move can win and
    // the choice among the rest is open.
    EXPECT_LE(Decide(bot).Objects.size(), 2u) << Debugger(bot).Print();
    // More than the four buildings there are, so it does not hold any of them back, and it
    // overrides the limit of two set above.
    preset.SetEndgameMoveSources(12);
    const Decision endgame = Decide(bot);
    EXPECT_EQ(endgame.Type, DecisionType::Move);
    EXPECT_EQ(endgame.Subject, &player) << Debugger(bot).Print();
    EXPECT_EQ(endgame.Objects.size(), mine.size());
}

TEST_F(BalanceScoringTest, DoesNotEmptyABuildingAnEnemyCanReach) {
    // Front faces an enemy it holds off while full; Back is far from it. Both can take the neutral.
    Building& front = AddBuilding("Front", PlayerType::Second, {0, 0});
    Building& back = AddBuilding("Back", PlayerType::Second, {-14, -6});
    Building& neutral = AddBuilding("Neutral", PlayerType::Neutral, {-4, 1});
    AddBuilding("Enemy", PlayerType::Third, {4, 0});
    balance.rate[ToIndex(PlayerType::Third)] = 0.2f;
    Ready();
    SetPopulation(front, 25);
    SetPopulation(back, 25);
    SetPopulation(neutral, 4);
    SetPopulation(*buildings[3], 28);
    // One source per move forces a clear choice between Front and Back, so the test can tell which
    // of them the bot is willing to empty.
    preset.SetMaxBuildingsMove(1);
    const auto [gain, balance] = DecideBoth(PlayerType::Second);
    ASSERT_EQ(gain.Objects.size(), 1u) << Debugger(*bots.back()).Print();
    EXPECT_EQ(gain.Subject, &neutral);
    EXPECT_EQ(gain.Objects[0], &front);
    // The neutral would be lost again at once, and Front with it if it went: the balance keeps Front home.
    EXPECT_TRUE(std::find(balance.Objects.begin(), balance.Objects.end(), &front) == balance.Objects.end())
        << Debugger(*bots.back()).Print();
    // Anything but the neutral will do, waiting included; a waiting decision has no Front among
    // its sources and passes the check above as well.
    EXPECT_NE(balance.Subject, &neutral);
}

}  // namespace
