/*
 * Checks the aiming arrows from creation through following the finger to fading out, and what they
 * draw. Some tests call the arrow component directly, others go through touches so that the input
 * manager drives it. After a release the arrows turn to the chosen target, or keep their direction
 * if there is none, while they fade. Fades are tweens, so a test has to run frames before an arrow
 * is gone.
 */
#include "control/TargetArrow.h"

#include <cmath>

#include "ControlFixture.h"
#include "platform/Renderer.h"
#include "platform/Tween.h"

namespace {

using ControlTest::ControlFixture;

class TargetArrowTest : public ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        BuildScene();
    }
    // Looks the arrow up anew on each call, and at() throws if it is already gone, so a test fails
    // there instead of reading past the end.
    const ArrowInfo& Arrow(size_t index = 0) const { return *arrows->Arrows().at(index); }
    void RunSeconds(float seconds) { engine.Run(static_cast<int>(seconds / StageTest::FRAME + 0.5f), StageTest::FRAME); }
};

// From (0, -3) to (3, 1) the arrow spans 3 by 4 units, so its length is 5, its middle (1.5, -1)
// and its angle about 53.13 degrees. Before any drag both ends coincide and the length is 0.
TEST_F(TargetArrowTest, NewArrowStartsOnItsSourceAndFollowsTheFingerExactly) {
    arrows->CreateArrow(*own);
    ASSERT_EQ(arrows->Arrows().size(), 1u);
    EXPECT_EQ(Arrow().Start(), own->GetTransform().Position());
    EXPECT_EQ(Arrow().End(), own->GetTransform().Position());
    EXPECT_FLOAT_EQ(Arrow().Size().x, 0.0f);
    EXPECT_FLOAT_EQ(Arrow().Size().y, TargetArrow::SIZE);

    Down(At(*own));
    Move({3.0f, 1.0f});
    EXPECT_NEAR(Arrow().End().x, 3.0f, 1e-4f);
    EXPECT_NEAR(Arrow().End().y, 1.0f, 1e-4f);
    EXPECT_NEAR(Arrow().Position().x, 1.5f, 1e-4f);
    EXPECT_NEAR(Arrow().Position().y, -1.0f, 1e-4f);
    EXPECT_NEAR(Arrow().Size().x, 2.0f * 5.0f, 1e-3f);  // twice the length 5
    EXPECT_NEAR(Arrow().Angle(), glm::degrees(std::atan2(4.0f, 3.0f)), 1e-3f);
}

TEST_F(TargetArrowTest, ArrowsFadeInToHalfOpacity) {
    Down(At(*own));
    RunSeconds(TargetArrow::DESTROY_DELAY + 0.1f);
    EXPECT_NEAR(Arrow().Color().a, 0.5f, 1e-4f);
}

// The finger lifts about 0.42 from the building's centre, so the arrow has a visible way to swing.
// After 0.25 s its end is exactly the centre, while position and angle get a tolerance; by 0.55 s
// the arrow is gone and the prior target is cleared.
TEST_F(TargetArrowTest, AfterReleaseArrowsSwingToTheTargetThenFadeAndGo) {
    const glm::vec2 offCentre = At(*neutral) + glm::vec2(0.3f, 0.3f);  // still on its hit area
    Down(At(*own));
    Move(offCentre);
    Up(offCentre);
    ASSERT_EQ(arrows->PriorTarget(), &neutral->GetTransform());
    ASSERT_EQ(arrows->Arrows().size(), 1u) << "a fading arrow keeps following until it is gone";
    RunSeconds(0.25f);
    EXPECT_EQ(Arrow().End(), neutral->GetTransform().Position());
    const float toTarget = ArrowInfo::GetAngle(own->GetTransform().Position(), neutral->GetTransform().Position());
    EXPECT_NEAR(Arrow().Angle(), toTarget, 0.1f);
    EXPECT_NEAR(Arrow().Position().x, 1.5f, 0.01f);  // halfway from the source to the target's centre
    EXPECT_NEAR(Arrow().Position().y, -1.0f, 0.01f);
    EXPECT_LT(Arrow().Color().a, 0.5f);
    RunSeconds(0.3f);
    EXPECT_TRUE(arrows->Arrows().empty());
    EXPECT_EQ(arrows->PriorTarget(), nullptr);
}

TEST_F(TargetArrowTest, ReleaseOverEmptyGroundKeepsTheLastDirection) {
    Down(At(*own));
    Move({-3.0f, 0.0f});
    Up({-3.0f, 0.0f});
    EXPECT_EQ(arrows->PriorTarget(), nullptr);
    const glm::vec3 end = Arrow().End();
    RunSeconds(0.25f);
    EXPECT_EQ(Arrow().End(), end);
}

// A hidden arrow leaves Arrows() at once and is counted in FadingCount() until its fade ends,
// whereas arrows fading after a release stay in Arrows() and keep following. Hiding a building
// that has no arrow changes nothing.
TEST_F(TargetArrowTest, HideArrowTakesOnlyThatSourcesArrowAndIgnoresOthers) {
    arrows->CreateArrow(*own);
    arrows->CreateArrow(*ownLeft);
    arrows->HideArrow(*enemy);
    EXPECT_EQ(arrows->Arrows().size(), 2u);
    arrows->HideArrow(*own);
    ASSERT_EQ(arrows->Arrows().size(), 1u);
    EXPECT_EQ(Arrow().Source(), ownLeft);
    EXPECT_EQ(arrows->FadingCount(), 1u);
    RunSeconds(TargetArrow::DESTROY_DELAY + 0.05f);
    EXPECT_EQ(arrows->FadingCount(), 0u);
    EXPECT_EQ(arrows->Arrows().size(), 1u);
}

// The event reaches the arrows through the source set in AddInput; no finger or input manager call
// is involved.
TEST_F(TargetArrowTest, BattleStopFadesOutEveryArrow) {
    arrows->CreateArrow(*own);
    arrows->CreateArrow(*ownLeft);
    gameStopped.Raise(StopType::Win);
    RunSeconds(TargetArrow::DESTROY_DELAY + 0.05f);
    EXPECT_TRUE(arrows->Arrows().empty());
}

// RemoveAim starts the fade, and the object is destroyed before any frame runs, so the tween is
// certain to be unfinished.
TEST_F(TargetArrowTest, DestroyingTheArrowsMidFadeStopsTheirTweens) {
    arrows->CreateArrow(*own);
    arrows->RemoveAim();
    engine.Destroy(arrows->GetGameObject());
    // A fade left running would call back into freed arrows (caught by the sanitizer build).
    RunSeconds(TargetArrow::DESTROY_DELAY + 0.05f);
    EXPECT_EQ(engine.Service<Platform::TweenManager>().IsTweening(arrows), false);
}

// The arrow runs straight up from (0, -3) to (0, 1). The half second lets the fade-in finish, so
// the opacity can be compared with 0.5.
TEST_F(TargetArrowTest, DrawsShaftAndHeadAlongTheArrow) {
    Down(At(*own));
    Move({0.0f, 1.0f});
    RunSeconds(0.5f);
    Platform::Renderer& renderer = engine.Service<Platform::RendererService>().Get();
    // Starts a fresh frame before drawing, so the counts below reflect a single Draw call.
    renderer.BeginFrame();
    arrows->Draw(renderer);
    int heads = 0, shafts = 0;
    for (const Platform::DrawCommand& command : renderer.DrawList()) {
        if (command.sprite == TargetArrow::HEAD_SPRITE) {
            ++heads;
            // Pointing up: the art's own direction, so no turn; the head ends at the finger.
            EXPECT_NEAR(command.rotation, 0.0f, 1e-3f);
            EXPECT_NEAR(command.position.y + command.size.y * 0.5f, 1.0f, 1e-3f);
            EXPECT_NEAR(command.color.a, 0.5f, 1e-3f);
        }
        if (command.sprite == TargetArrow::SHAFT_SPRITE) ++shafts;
    }
    EXPECT_EQ(heads, 1);
    EXPECT_EQ(shafts, 1);
}

}  // namespace
