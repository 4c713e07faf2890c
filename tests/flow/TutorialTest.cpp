/*
 * Runs the hand tutorial in battles on a small four-building level and checks when the hand exists
 * and where it is. The fixture boots the harness, adds the tutorial component to the main scene
 * and sets it up; the tests then start the battle, advance time with Run and compare positions.
 * The fixture's tests run twice, with the target named in the level and without. Two plain tests
 * follow, one for the level limit and one for the handler that swaps two sets of objects around
 * the first level.
 */
#include <gtest/gtest.h>

#include "app/GameScene.h"
#include "battlefield/Building.h"
#include "flow/BattleHarness.h"
#include "flow/EventUIDispatcher.h"
#include "flow/GameplayController.h"
#include "flow/LevelController.h"
#include "flow/LevelInfo.h"
#include "flow/MainScene.h"
#include "flow/SimpleTutorial.h"
#include "flow/UIFirstLevelHandler.h"
#include "platform/Engine.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "progression/IPlayerProgress.h"

namespace {

using namespace BattleTest;

// From "p" at (0, -4) the distances are 3 to "near", about 8.5 to "far" and about 9.5 to "b", so
// choosing by distance can never pick "far" by accident.
LevelFiles TutorialLevels(bool withOverride) {
    // "near" is the nearest to the player's "p"; "far" may be named the tutorial's target.
    nlohmann::json stage = StageJson({BuildingJson("p", 0, -4), BuildingJson("near", 0, -1),
                                      BuildingJson("far", 3, 4), BuildingJson("b", -3, 5)},
                                     "p", {"b"});
    if (withOverride) stage["tutorialBuilding"] = "far";
    return MakeLevelList({{"levels/tutorial.json", LevelJson("tutorial", {stage})}});
}

// The parameter tells whether the level names its target: true expects "far", false expects
// "near".
class TutorialTest : public ::testing::TestWithParam<bool> {
protected:
    TutorialTest() : _harness(TutorialLevels(GetParam())) {}

    void SetUp() override {
        // Boot has to come first, since the next line dereferences the main scene.
        _harness.Boot();
        Platform::Scene& scene = *_harness.GetEngine().Scenes().GetScene(MainScene::NAME);
        Platform::BuildScope build(_harness.GetEngine());
        _tutorial = &scene.CreateGameObject("Tutorial").AddComponent<SimpleTutorial>();
        _tutorial->SetSentSource(&_sent);
        _tutorial->SetShowUpToLevel(1);
    }

    // The spot the hand should point at: the building's position lowered by its x scale, so the
    // offset grows with the building.
    glm::vec3 Below(const std::string& id) {
        Building& building = _harness.BuildingById(id);
        return building.GetTransform().Position() - glm::vec3(0, building.GetTransform().LocalScale().x, 0);
    }

    BattleHarness _harness;
    Platform::Event<> _sent;
    SimpleTutorial* _tutorial = nullptr;
};

TEST_P(TutorialTest, HandDragsToTheTargetFromBattleStartUntilThePlayerSends) {
    _harness.Run(FRAME);
    EXPECT_EQ(_tutorial->Hand(), nullptr);
    ASSERT_TRUE(_harness.StartBattle());
    // No frame runs between StartBattle and this call, so the hand must already exist when
    // StartBattle returns.
    Platform::GameObject* hand = _tutorial->Hand();
    ASSERT_NE(hand, nullptr);
    EXPECT_LT(glm::distance(hand->GetTransform().Position(), Below("p")), 1e-3f);

    // Press (0.5 s), drag (1 s): the hand rests below the target.
    _harness.Run(1.5f);
    const std::string target = GetParam() ? "far" : "near";
    EXPECT_LT(glm::distance(hand->GetTransform().Position(), Below(target)), 0.05f) << target;
    // After the release (0.5 s) it starts over at the player's building.
    _harness.Run(0.52f);
    // 1.5 s + 0.52 s = 2.02 s, which is 0.02 s into the second cycle, so the hand may have moved a
    // little; hence the wider tolerance. The hand is asked for again rather than reusing the
    // earlier pointer.
    EXPECT_LT(glm::distance(_tutorial->Hand()->GetTransform().Position(), Below("p")), 0.1f);

    _sent.Raise();
    _harness.Run(FRAME);
    EXPECT_EQ(_tutorial->Hand(), nullptr);
}

TEST_P(TutorialTest, BattleStopRemovesTheHand) {
    ASSERT_TRUE(_harness.StartBattle());
    ASSERT_NE(_tutorial->Hand(), nullptr);
    _harness.Controller().StopWithBreak();
    _harness.Run(FRAME);
    EXPECT_EQ(_tutorial->Hand(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Target, TutorialTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OverrideBuilding" : "Nearest"; });

TEST(TutorialLevelTest, HandShowsOnlyOnTheFirstLevel) {
    BattleHarness harness(TutorialLevels(false));
    harness.Boot();
    // Level 2 is above the limit of 1 set below, so starting the battle must leave the hand null.
    harness.Controller().SetAbsoluteLevelNum(2);
    Platform::Scene& scene = *harness.GetEngine().Scenes().GetScene(MainScene::NAME);
    SimpleTutorial* tutorial;
    {
        Platform::BuildScope build(harness.GetEngine());
        tutorial = &scene.CreateGameObject("Tutorial").AddComponent<SimpleTutorial>();
        tutorial->SetShowUpToLevel(1);
    }
    ASSERT_TRUE(harness.StartBattle());
    EXPECT_EQ(tutorial->Hand(), nullptr);
}

struct FakeProgress : IPlayerProgress {
    int level = 1;
    int AbsoluteLevelNum() const override { return level; }
};

TEST(UIFirstLevelHandlerTest, FirstLevelSwapsTheSetsAndToMenuSwapsThemBack) {
    Platform::Engine engine;
    FakeProgress progress;
    Platform::GameObject* hide;
    Platform::GameObject* show;
    EventUIDispatcher* dispatcher;
    {
        Platform::BuildScope build(engine);
        dispatcher = &engine.CreateGameObject("Dispatcher").AddComponent<EventUIDispatcher>();
        hide = &engine.CreateGameObject("Normal");
        show = &engine.CreateGameObject("FirstOnly");
        auto& handler = engine.CreateGameObject("Handler").AddComponent<UIFirstLevelHandler>();
        handler.SetServices(&progress, dispatcher);
        handler.SetObjects({hide}, {show});
    }
    engine.Tick(0.016f);
    EXPECT_FALSE(hide->ActiveSelf());
    EXPECT_TRUE(show->ActiveSelf());

    // The level changes before the event is raised, so the handler sees level 2 when "ToMenu"
    // arrives; no tick runs before the checks.
    progress.level = 2;
    dispatcher->Raise("ToMenu");
    EXPECT_TRUE(hide->ActiveSelf());
    EXPECT_FALSE(show->ActiveSelf());
    // Destroys the objects while progress is still alive; as a later local, progress would
    // otherwise go before the engine does.
    engine.DestroyAll();
}

}  // namespace
