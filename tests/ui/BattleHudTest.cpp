/*
 * Runs the widgets of the battle display on the engine's clock and events and reads back what they
 * show. SetUp creates the event dispatcher, the forces balance and the canvas, and binds the first
 * two in the container so that widgets built later can find them. Each test then builds its
 * widgets under the canvas inside its own BuildScope, moves time or changes the forces, and checks
 * texts, slider values or image widths.
 */
#include <gtest/gtest.h>

#include "battlefield/ForcesBalance.h"
#include "battlefield/StageFixture.h"
#include "flow/EventUIDispatcher.h"
#include "ui/UICountdown.h"
#include "ui/UIPlayerUnitsFiller.h"
#include "ui/UIPlayersLeftBalance.h"
#include "ui/UIProgressBar.h"
#include "ui/UIWaitForPlayersTextAnimation.h"
#include "ui/toolkit/UICanvas.h"
#include "ui/toolkit/UIHorizontalLayout.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UISlider.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

using namespace StageTest;

namespace {

class BattleHudTest : public StageFixture {
protected:
    void SetUp() override {
        Platform::BuildScope build(engine);
        dispatcher = &engine.CreateGameObject("Dispatcher").AddComponent<EventUIDispatcher>();
        engine.GetContainer().Bind(*dispatcher);
        forces = &engine.CreateGameObject("Forces").AddComponent<ForcesBalance>();
        engine.GetContainer().Bind(*forces);
        canvas = &engine.CreateGameObject("Canvas");
        canvas->AddComponent<UICanvas>();
    }

    // Needs the canvas from SetUp. The position is local to the canvas, with a depth of 0.
    Platform::GameObject& UiChild(const std::string& name, glm::vec2 position) {
        auto& object = canvas->CreateChild(name);
        object.GetTransform().SetLocalPosition({position, 0.0f});
        return object;
    }

    EventUIDispatcher* dispatcher = nullptr;
    ForcesBalance* forces = nullptr;
    Platform::GameObject* canvas = nullptr;
};

TEST_F(BattleHudTest, CountdownShowsGoHalfwayAndRaisesStartedAfterThreePointTwoSeconds) {
    // Keeps the game time of each event, so the size shows how often it was raised and the entry
    // shows when.
    std::vector<double> started;
    dispatcher->AddHandler("Started", [&] { started.push_back(engine.GetTime().GameTimePrecise()); });
    Platform::GameObject* object = nullptr;
    UIText* text = nullptr;
    UICountdown* countdown = nullptr;
    {
        Platform::BuildScope build(engine);
        object = &UiChild("Countdown", {270, 480});
        object->AddComponent<UIView>(UIViewAnimation::None, 0.0f);
        auto& timer = object->CreateChild("Timer");
        text = &timer.AddComponent<UIText>("3", 80);
        countdown = &object->AddComponent<UICountdown>(&timer.GetTransform(), text);
    }
    EXPECT_EQ(text->Text(), "");  // cleared when it becomes active
    engine.Tick(FRAME);
    const double begin = engine.GetTime().GameTimePrecise();
    countdown->StartCountdown();
    // The checks stand on both sides of the two moments: 1.5 and 1.65 s around the halfway point
    // at 1.6 s, then 3.15 and 3.25 s around the end at 3.2 s.
    RunSeconds(1.5f);
    EXPECT_EQ(text->Text(), "");
    RunSeconds(0.15f);
    EXPECT_EQ(text->Text(), "GO!");
    RunSeconds(1.5f);
    EXPECT_TRUE(started.empty());
    RunSeconds(0.1f);
    ASSERT_EQ(started.size(), 1u);
    // Time moves in whole frames, so the event can come slightly late; two frames of slack allow
    // for that.
    EXPECT_NEAR(started[0] - begin, 3.2, 2 * FRAME);
    // The countdown switches its own object off at the end, and the further 4 s show that it does
    // not run a second time.
    EXPECT_FALSE(object->ActiveSelf());
    RunSeconds(4.0f);
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(BattleHudTest, CountdownStartsWhenItsViewOpensAndRunsInGameTime) {
    int started = 0;
    dispatcher->AddHandler("Started", [&] { ++started; });
    UIView* view = nullptr;
    {
        Platform::BuildScope build(engine);
        auto& object = UiChild("Countdown", {270, 480});
        view = &object.AddComponent<UIView>(UIViewAnimation::None, 0.0f);
        // The timer transform may be null. The text component is added before the countdown, since
        // arguments are evaluated before the call.
        object.AddComponent<UICountdown>(nullptr, &object.AddComponent<UIText>());
    }
    // Hiding first makes Show a real opening. Nothing here calls StartCountdown, so the view alone
    // has to start it.
    view->Hide(false);
    view->Show(false);
    engine.GetTime().SetTimeScale(0.0f);
    // 5 s is longer than the whole countdown, so one that ignored the time scale would have
    // finished by now.
    RunSeconds(5.0f);
    EXPECT_EQ(started, 0);  // a paused game holds the countdown
    engine.GetTime().SetTimeScale(1.0f);
    // The pause used up nothing, so the full 3.2 s still has to pass.
    RunSeconds(3.3f);
    EXPECT_EQ(started, 1);
}

TEST_F(BattleHudTest, ForcesBarGivesEverySideItsShareOfAllUnits) {
    // With the rates at zero the 30 and 10 units stay as they are while the bar moves, and the
    // shares can be compared afterwards.
    balance.rate.fill(0.0f);
    balance.Set(PlayerType::First, 30, 0, 60);
    balance.Set(PlayerType::Second, 10, 0, 60);
    AddBuilding("Player", {0, 0}, PlayerType::First);
    AddBuilding("Bot", {4, 0}, PlayerType::Second);
    UIProgressBar* bar = nullptr;
    {
        Platform::BuildScope build(engine);
        auto& object = UiChild("ForcesBar", {270, 40});
        object.AddComponent<UIHorizontalLayout>(glm::vec2(400, 24));
        bar = &object.AddComponent<UIProgressBar>();
    }
    battle.started = true;
    engine.Tick(FRAME);
    forces->OnLevelChanged(buildings);
    // Two sides hold buildings, so there are two fillers, in the order of the sides.
    ASSERT_EQ(bar->Fillers().size(), 2u);
    EXPECT_EQ(bar->Fillers()[0]->PlayerType(), PlayerType::First);
    EXPECT_EQ(bar->Fillers()[1]->PlayerType(), PlayerType::Second);
    EXPECT_FLOAT_EQ(bar->Fillers()[0]->TargetAmount(), forces->GetPlayerFullAmount(PlayerType::First));
    // The target amount is set at once, but the widths are read only after the bar has had time to
    // reach it.
    RunSeconds(1.5f);
    auto& renderer = engine.Service<Platform::RendererService>().Get();
    // The tick runs inside an open renderer frame, so what it draws has a frame to go to, and the
    // widths are read after it.
    renderer.BeginFrame();
    engine.Tick(FRAME);
    renderer.EndFrame();
    const float first = forces->GetPlayerFullAmount(PlayerType::First);
    const float second = forces->GetPlayerFullAmount(PlayerType::Second);
    ASSERT_GT(first + second, 0.0f);
    const auto* firstImage = bar->Fillers()[0]->GetComponent<UIImage>();
    const auto* secondImage = bar->Fillers()[1]->GetComponent<UIImage>();
    // 400 is the width given to the layout. Amounts in the ratio 30 to 10 should fill about 300
    // and 100 of it, hence the ratio of 3 below.
    EXPECT_NEAR(firstImage->Width() / 400.0f, first / (first + second), 0.01f);
    EXPECT_NEAR(secondImage->Width() / 400.0f, second / (first + second), 0.01f);
    EXPECT_NEAR(firstImage->Width() / secondImage->Width(), 3.0f, 0.05f);
}

TEST_F(BattleHudTest, EnemiesLeftCounterFillsAsSidesAreEliminated) {
    UISlider* slider = nullptr;
    UIText* label = nullptr;
    UIPlayersLeftBalance* balanceLabel = nullptr;
    {
        Platform::BuildScope build(engine);
        slider = &UiChild("Slider", {270, 80}).AddComponent<UISlider>();
        label = &UiChild("Label", {270, 110}).AddComponent<UIText>();
        balanceLabel = &UiChild("Left", {0, 0}).AddComponent<UIPlayersLeftBalance>(slider, label);
    }
    // The count includes the player, so 4 sides mean 3 enemies. The slider runs the other way, as
    // 4 - left + 1: it shows 1 with four sides left and 2 with three.
    balanceLabel->OnLevelChanged(4);
    EXPECT_EQ(label->Text(), "3 ENEMY LEFT");
    EXPECT_FLOAT_EQ(slider->MaxValue(), 4.0f);
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
    forces->SetPlayersCount(3);  // through the forces balance's event
    EXPECT_FLOAT_EQ(slider->Value(), 2.0f);
    EXPECT_EQ(label->Text(), "2 ENEMY LEFT");
    // The format asks for a second argument that is not supplied. With two sides left, the bare
    // number is the one remaining enemy.
    balanceLabel->OverrideStringFormat("{0} LEFT {1}");  // a broken format shows the bare number
    forces->SetPlayersCount(2);
    EXPECT_EQ(label->Text(), "1");
}

TEST_F(BattleHudTest, WaitingCaptionMovesItsWhiteDotLeftToRight) {
    UIText* text = nullptr;
    {
        Platform::BuildScope build(engine);
        auto& object = UiChild("Wait", {270, 480});
        text = &object.AddComponent<UIText>();
        object.AddComponent<UIWaitForPlayersTextAnimation>(text, 0.25f);
    }
    std::vector<std::string> seen;
    // Each pass samples the text and then waits one step of 0.25 s, so four samples see the three
    // positions and the return to the first.
    for (int i = 0; i < 4; ++i) {
        engine.Tick(FRAME);
        seen.push_back(text->Text());
        RunSeconds(0.25f);
    }
    // There are three dots in each caption; only the colour tag moves, so the visible text keeps
    // its length.
    const std::vector<std::string> expected = {"WAIT FOR PLAYERS<color=white>.</color>..",
                                               "WAIT FOR PLAYERS.<color=white>.</color>.",
                                               "WAIT FOR PLAYERS..<color=white>.</color>",
                                               "WAIT FOR PLAYERS<color=white>.</color>.."};
    EXPECT_EQ(seen, expected);
}

}  // namespace
