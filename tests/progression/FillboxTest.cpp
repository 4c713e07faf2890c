/*
 * Checks a box that fills with stage wins and the rules that choose what it gives. The box tests
 * build a BoxRun on a temporary folder, drive it through the fake flow and read the progress back,
 * which the box keeps in the store so that a second run on the same folder finds it. The rule
 * tests go from weighted drop tables, through the extractor that turns a rule into skins, to the
 * reading of a rule from JSON. Stored values and log captures have to be in place before a run is
 * built, because the box reads its progress while it is being set up.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/AssetCatalogue.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "progression/Fillbox.h"
#include "progression/IRewardBoxFlow.h"
#include "progression/RewardExtractor.h"
#include "progression/RewardRule.h"
#include "progression/TempPrefsDir.h"
#include "skins/SkinFixture.h"

using Tessel::SkinSystem::Availability;
using Tessel::SkinSystem::Filter;

namespace {

// Tests raise stageWon to play a win. Raised UI events are kept in order, so comparing the whole
// vector also catches one event too many.
struct FakeFlow : IRewardBoxFlow {
    Platform::Event<> stageWon;
    std::vector<std::string> raised;
    Platform::Event<>& StageWon() override { return stageWon; }
    void RaiseUIEvent(const std::string& eventString) override { raised.push_back(eventString); }
};

// A reward box on its own store, hearing wins from a fake flow.
class BoxRun {
public:
    explicit BoxRun(const TempPrefsDir& dir) : store(dir.Path()) {
        engine.GetContainer().Bind(store);
        engine.GetContainer().Bind<IRewardBoxFlow>(flow);
        box = &engine.CreateGameObject("Fillbox").AddComponent<Fillbox>(RewardRule{});
    }
    // Members are destroyed in reverse order, flow and store before engine. Destroying the game
    // objects here lets the box go while the objects it was bound to still exist.
    ~BoxRun() { engine.DestroyAll(); }
    void Win(int times) {
        for (int i = 0; i < times; ++i) flow.stageWon.Raise();
    }

    Platform::Engine engine;
    Platform::Preferences store;
    FakeFlow flow;
    Fillbox* box = nullptr;
};

TEST(Fillbox, IsFullExactlyAfterTheLastStageOfAnyLevel) {
    // Steps such as 1/3 or 1/7 have no exact float form, so a sum of them could end just under 1
    // and leave the box unfilled after its last win. Trying each count from 1 to 20 guards against
    // that.
    for (int stages = 1; stages <= 20; ++stages) {
        SCOPED_TRACE(stages);
        TempPrefsDir dir;
        BoxRun run(dir);
        run.box->OverrideFillTimesTarget(stages);
        // With 4 stages the box is not full after 3 wins, is full after 4, and still reads exactly
        // 1.0 after a fifth, not 1.25.
        run.Win(stages - 1);
        EXPECT_FALSE(run.box->IsFull());
        run.Win(1);
        EXPECT_TRUE(run.box->IsFull()) << "progress " << run.box->Progress();
        run.Win(1);
        EXPECT_EQ(run.box->Progress(), 1.0f) << "a full box stays full";
    }
}

TEST(Fillbox, ProgressSurvivesARestartAndReportsEachChange) {
    TempPrefsDir dir;
    {
        // The inner block ends the first run before the second one opens the same folder.
        BoxRun run(dir);
        int updates = 0;
        Platform::Subscription counted(run.box->ProgressUpdated(), [&] { ++updates; });
        run.box->OverrideFillTimesTarget(5);
        run.Win(2);
        // Two wins give two updates. Setting the target after subscribing gives none.
        EXPECT_EQ(updates, 2);
        // Two wins out of five are a progress of 0.4, which the pretty form gives as 4.
        EXPECT_EQ(run.box->ProgressPretty(), 4);
    }
    BoxRun run(dir);
    // This run gets neither wins nor a target, so 0.4 can only come from the store.
    EXPECT_FLOAT_EQ(run.box->Progress(), 0.4f);
}

TEST(Fillbox, AStoredProgressOfTheWrongKindOrRangeIsMended) {
    const struct {
        const char* stored;
        float progress;
        // Null means the stored value is good and no warning at all may be logged. Numbers out of
        // range are clamped, 3.5 to 1 and -1.0 to 0, while text counts as 0.
        const char* warning;
    } cases[] = {{"0.5", 0.5f, nullptr},
                 {"\"half\"", 0.0f, "Stored fillbox_prefs is not a number"},
                 {"3.5", 1.0f, "outside 0..1"},
                 {"-1.0", 0.0f, "outside 0..1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        TempPrefsDir dir;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // BoxRun opens the store.
        std::ofstream(dir.Path() / "prefs.json") << "{\"fillbox_prefs\": " << c.stored << "}";
        // The capture has to exist before the run, since the warning is logged while the box is
        // set up.
        Platform::LogCapture log;
        BoxRun run(dir);
        EXPECT_FLOAT_EQ(run.box->Progress(), c.progress);
        if (c.warning)
            EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning, c.warning));
        else
            EXPECT_EQ(log.Count(Platform::LogLevel::Warning), 0u);
    }
}

TEST(Fillbox, AFullBoxAsksToBeOpenedAtStart) {
    TempPrefsDir dir;
    BoxRun run(dir);
    run.box->OverrideFillTimesTarget(0);  // a level without stages cannot be: one win per box
    EXPECT_EQ(run.box->FillTimesToComplete(), 1);
    run.box->InitialProgressCheck();
    EXPECT_TRUE(run.flow.raised.empty());
    run.Win(1);
    run.box->InitialProgressCheck();
    // Only the second check raised an event; the win itself and the check on the unfilled box
    // raised none.
    EXPECT_EQ(run.flow.raised, std::vector<std::string>{"OpenFillbox"});
}

// The drop tables and the extractor over the test catalogue: colours c0..c8 (c0
// owned), buildings b0..b3 (b0 owned), fighters f0..f2 (f0 owned) and "ghost".
class RewardRuleTest : public SkinTest {
protected:
    // By default the rule asks for skins not yet owned, so what it can give shrinks as skins are
    // won.
    Rule SkinRule(const char* group, Availability availability = Availability::NotAvailable) {
        return Rule{RuleType::Skin, Filter{availability, {group}, false}};
    }
    // The skin system is bound before the extractor is added, so the container already has it by
    // then. The extractor belongs to the game's engine and must not be used after the game is
    // gone.
    RewardExtractor& Extractor(SkinGame& game) {
        game.engine.GetContainer().Bind(*game.system);
        return game.engine.CreateGameObject("Extractor").AddComponent<RewardExtractor>();
    }
    // Keeps the order of the rewards and skips those that are not skins, so a size check on the
    // result counts skins alone.
    static std::vector<std::string> Ids(const RewardExtractor::Rewards& rewards) {
        std::vector<std::string> ids;
        for (const auto& reward : rewards)
            if (auto* skin = dynamic_cast<SkinReward*>(reward.get())) ids.push_back(skin->Skin->Id());
        return ids;
    }
};

TEST_F(RewardRuleTest, TheDropTableFollowsItsWeightsUnderASeed) {
    const std::vector<DropTable> table = {
        {0, SkinRule("color")}, {3, SkinRule("building")}, {1, SkinRule("fighter")}};
    Platform::Random random(11);
    std::map<std::string, int> counts;
    // The weights 0, 3 and 1 add up to 4, so 8000 draws should give about 8000 * 3/4 = 6000
    // buildings, 2000 fighters and no colour. The spread of such a count is near 39, which leaves
    // 250 a wide margin, and the fixed seed repeats the same draws.
    for (int i = 0; i < 8000; ++i) ++counts[RewardRule::ExtractBundle(table, random)->Filter.Groups.front()];
    EXPECT_EQ(counts["color"], 0);
    EXPECT_NEAR(counts["building"], 6000, 250);
    EXPECT_NEAR(counts["fighter"], 2000, 250);

    const std::vector<DropTable> single = {{5, SkinRule("fighter")}};
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(RewardRule::ExtractBundle(single, random)->Filter.Groups.front(), "fighter");
    // With no entries, or with weights that add up to 0, there is nothing to draw and the result
    // is empty. The extractor answers that case with the fallback.
    EXPECT_FALSE(RewardRule::ExtractBundle({}, random));
    EXPECT_FALSE(RewardRule::ExtractBundle({{0, SkinRule("color")}, {0, SkinRule("fighter")}}, random));
}

TEST_F(RewardRuleTest, EveryBundleGivesItsSkinAndTheFallbackStandsInForNothing) {
    auto game = Start();
    RewardExtractor& extractor = Extractor(*game);
    const RewardRule twoBundles({{{{1, SkinRule("building")}}}, {{{1, SkinRule("fighter")}}}},
                                SkinRule("color"));
    // One skin comes out per bundle, in the order of the bundles, which is why the first letters
    // can be checked by index.
    const std::vector<std::string> won = Ids(extractor.GenerateReward(twoBundles));
    ASSERT_EQ(won.size(), 2u);
    EXPECT_EQ(won[0].front(), 'b');
    EXPECT_EQ(won[1].front(), 'f');

    // Once every fighter is owned, a rule for new fighters yields nothing: the fallback gives a colour.
    for (Tessel::SkinSystem::Skin* skin :
         game->system->GetSkins(Filter{Availability::NoMatter, {"fighter"}, false}))
        skin->SetAvailable(true);
    const RewardRule fighters({{{{1, SkinRule("fighter")}}}}, SkinRule("color"));
    const std::vector<std::string> fallback = Ids(extractor.GenerateReward(fighters));
    ASSERT_EQ(fallback.size(), 1u);
    EXPECT_EQ(fallback[0].front(), 'c');
    EXPECT_NE(fallback[0], "c0") << "the fallback asks for a colour not yet owned";
    // A rule of all-zero weights counts as giving nothing, so the fallback is used too.
    const RewardRule zero({{{{0, SkinRule("building")}}}}, SkinRule("color"));
    EXPECT_EQ(Ids(extractor.GenerateReward(zero)).size(), 1u);
}

TEST(RewardRuleContent, BadEntriesAreReportedByFieldAndLeftOut) {
    // Bundle 0 has only zero weights, bundle 1 a negative weight and an unknown type, the third
    // bundle is not an object, and the fallback names an unknown availability. Reading goes on
    // past each of them, so one pass reports them all.
    const nlohmann::json json = nlohmann::json::parse(R"({
        "bundles": [
            {"dropTables": [{"weight": 0, "reward": {"type": "Skin"}}, {"weight": 0, "reward": {"type": "Skin"}}]},
            {"dropTables": [{"weight": -2, "reward": {"type": "Skin"}}, {"weight": 1, "reward": {"type": "Hat"}}]},
            "nonsense"
        ],
        "fallback": {"type": "Skin", "filter": {"availability": "Maybe"}}
    })");
    std::vector<std::string> problems;
    const RewardRule rule = RewardRule::FromJson(json, "rewards/fillbox.json", problems);
    const auto reported = [&](const std::string& text) {
        for (const auto& problem : problems)
            if (problem.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(reported("rewards/fillbox.json: bundles[0].dropTables: every weight is 0"));
    EXPECT_TRUE(reported("bundles[1].dropTables[0].weight"));
    EXPECT_TRUE(reported("bundles[1].dropTables[1].reward.type"));
    EXPECT_TRUE(reported("bundles[2]"));
    EXPECT_TRUE(reported("fallback.filter.availability"));
    ASSERT_EQ(rule.Bundles().size(), 2u);
    // The entry with weight -2 is dropped and the "Hat" entry moves up to index 0. The problem
    // texts still use the positions in the JSON, so there it is dropTables[1].
    EXPECT_EQ(rule.Bundles()[1].DropTables.size(), 1u);
    EXPECT_TRUE(rule.Bundles()[1].DropTables[0].Reward.IsNone()) << "an unknown type gives nothing";
    EXPECT_EQ(rule.Fallback().Type, RuleType::Skin);
}

TEST(RewardRuleContent, TheShippedRuleReadsCleanly) {
    std::string error;
    Platform::Engine engine;
    auto json = engine.Service<Platform::AssetCatalogue>().Load(RewardRule::REFERENCE, error);
    ASSERT_TRUE(json) << error;
    std::vector<std::string> problems;
    const RewardRule rule = RewardRule::FromJson(*json, RewardRule::REFERENCE, problems);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_FALSE(rule.Bundles().empty());
    EXPECT_FALSE(rule.Fallback().IsNone());
}

}  // namespace
