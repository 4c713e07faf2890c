/*
 * Drives small UI components in a headless scene and compares their state with values worked out
 * by hand. A test adds the component to a child object, lets simulated time pass or calls the
 * component directly, then reads the transform, image, text or colour it changed. Time moves only
 * when a test asks for it, so a check placed straight after a call proves that the change was
 * immediate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "platform/Preferences.h"
#include "progression/currency/CurrencyManager.h"
#include "ui/DestroyMe.h"
#include "ui/DigitUIElementAnimation.h"
#include "ui/SimpleNotifierPendulum.h"
#include "ui/TweenUIElementAnimation.h"
#include "ui/UICurrencyUpdater.h"
#include "ui/UIImageBar.h"
#include "ui/UIImageFiller.h"
#include "ui/UITestScene.h"
#include "ui/toolkit/UIHorizontalLayout.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UISlider.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UITweenAnimation.h"

namespace {

// The bar shows its value by sliding, not by resizing: x is minus the width times the missing
// share, so with a width of 200 the value 0.25 gives -200 * 0.75 = -150. The separate bar image is
// hidden at 0 and opaque again at 0.25.
TEST(UIImageBarTest, EmptyBarSitsOneWidthLeftWithItsImageHiddenAndFullBarAtRest) {
    UITestScene scene;
    auto& barImage = scene.Child("Bar", {0, 0}).AddComponent<UIImage>();
    auto& object = scene.Child("Slide", {0, 0});
    object.AddComponent<UIImage>().SetSize({200, 20});
    auto& bar = object.AddComponent<UIImageBar>(&barImage);
    bar.OnValueChanged(0.0f);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalPosition().x, -200.0f);
    EXPECT_FLOAT_EQ(barImage.Alpha(), 0.0f);
    bar.OnValueChanged(0.25f);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalPosition().x, -150.0f);
    EXPECT_FLOAT_EQ(barImage.Alpha(), 1.0f);
    bar.OnValueChanged(1.0f);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalPosition().x, 0.0f);
}

// This filler resizes its image instead. At 0 it stops at a width of 30 rather than vanishing, and
// the height of 20 is left as it was.
TEST(UIImageFillerTest, EmptyFillerKeepsItsStub) {
    UITestScene scene;
    auto& object = scene.Child("Fill", {0, 0});
    auto& image = object.AddComponent<UIImage>();
    image.SetSize({200, 20});
    auto& filler = object.AddComponent<UIImageFiller>();
    filler.OnValueChanged(0.0f);
    EXPECT_FLOAT_EQ(image.Width(), 30.0f);
    EXPECT_FLOAT_EQ(image.Size().y, 20.0f);
    filler.OnValueChanged(1.0f);
    EXPECT_FLOAT_EQ(image.Width(), 200.0f);
}

TEST(SimpleNotifierPendulumTest, SwingsBothWaysAndStopsUnrotated) {
    UITestScene scene;
    auto& object = scene.Child("Card", {0, 0});
    auto& pendulum = object.AddComponent<SimpleNotifierPendulum>(glm::vec3(0, 0, 10), 1.0f, true);
    // Both extremes start at the rest angle, so a swing to one side only would leave the other at
    // 0 and fail the checks. The 150 frames cover 2.5 s.
    float low = 0, high = 0;
    for (int i = 0; i < 150; ++i) {
        scene.Frames(1);
        const float angle = object.GetTransform().LocalEulerZ();
        low = std::min(low, angle);
        high = std::max(high, angle);
    }
    EXPECT_NEAR(low, -10.0f, 0.5f);
    EXPECT_NEAR(high, 10.0f, 0.5f);
    pendulum.StopFx();
    scene.Frames(5);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalEulerZ(), 0.0f);

    pendulum.StartFx(3.0f, 3);
    scene.Seconds(1.5f);
    EXPECT_NE(object.GetTransform().LocalEulerZ(), 0.0f);
    pendulum.StopFx();
    scene.Frames(5);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalEulerZ(), 0.0f);
}

TEST(DigitUIElementAnimationTest, CountsInsideItsFormatAndEndsOnTheTarget) {
    UITestScene scene;
    auto& object = scene.Child("Reward", {0, 0});
    auto& text = object.AddComponent<UIText>();
    auto& digits = object.AddComponent<DigitUIElementAnimation>();
    digits.SetFrom(0);
    digits.SetTo(38);
    digits.Run();
    EXPECT_EQ(text.Text(), "+0<sprite=0>");
    scene.Seconds(0.25f);
    const std::string middle = text.Text();
    EXPECT_NE(middle, "+0<sprite=0>");
    EXPECT_NE(middle, "+38<sprite=0>");
    scene.Seconds(0.5f);
    EXPECT_EQ(text.Text(), "+38<sprite=0>");
    EXPECT_EQ(digits.Format(-3), "+-3<sprite=0>");
}

TEST(TweenUIElementAnimationTest, RunRestartsFromTheBeginningAndStopHolds) {
    UITestScene scene;
    auto& object = scene.Child("Button", {0, 0});
    object.AddComponent<UITweenAnimation>(UITweenSettings{UITweenProperty::Scale, 0.0f, 1.0f, 0.5f, 0.0f,
                                                          Platform::Ease::Linear, 1, Platform::LoopType::Restart});
    auto& animation = object.AddComponent<TweenUIElementAnimation>();
    animation.Run();
    // Half of the 0.5 s linear tween from 0 to 1, so the scale is about 0.5; the tolerance absorbs
    // one frame's worth, about 0.033.
    scene.Seconds(0.25f);
    const float held = object.GetTransform().LocalScale().x;
    EXPECT_NEAR(held, 0.5f, 0.05f);
    animation.Stop();
    scene.Seconds(0.5f);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().x, held);
    animation.Run();
    // No frame runs between Run and this check: the restart itself puts the scale back to 0
    // instead of going on from the held value.
    EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().x, 0.0f);
    scene.Seconds(0.6f);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().x, 1.0f);
}

TEST(DestroyMeTest, LivesItsTimeThenGoes) {
    UITestScene scene;
    auto& object = scene.Child("Popup", {0, 0});
    object.AddComponent<DestroyMe>(0.5f);
    // The Ref turns false once the object is destroyed, where the plain reference would dangle.
    // The checks come after 24 and 36 frames, either side of the 30 that make 0.5 s.
    Platform::Ref<Platform::GameObject> ref(&object);
    scene.Seconds(0.4f);
    EXPECT_TRUE(ref);
    scene.Seconds(0.2f);
    EXPECT_FALSE(ref);
}

TEST(UIHorizontalLayoutTest, FlexibleChildrenShareTheLengthInProportion) {
    UITestScene scene;
    auto& bar = scene.Child("Bar", {270, 40});
    bar.AddComponent<UIHorizontalLayout>(glm::vec2(400, 30));
    std::vector<UIImage*> segments;
    for (float flexible : {30.0f, 10.0f, 0.0f}) {
        auto& segment = bar.CreateChild("Segment");
        segments.push_back(&segment.AddComponent<UIImage>());
        segment.AddComponent<UILayoutElement>(flexible);
    }
    scene.RenderFrame();
    EXPECT_FLOAT_EQ(segments[0]->Width(), 300.0f);
    EXPECT_FLOAT_EQ(segments[1]->Width(), 100.0f);
    EXPECT_FLOAT_EQ(segments[2]->Width(), 0.0f);
    // The bar is centred on 270 and 400 long, so it starts at 70. The first segment spans 70 to
    // 370 with its centre at 220, the second 370 to 470 with its centre at 420.
    EXPECT_FLOAT_EQ(segments[0]->ScreenCenter().x, 270.0f - 200.0f + 150.0f);
    EXPECT_FLOAT_EQ(segments[1]->ScreenCenter().x, 270.0f + 100.0f + 50.0f);
    // A zero-width segment draws nothing.
    int rects = 0;
    for (const auto& command : scene.Renderer().DrawList())
        if (command.kind == Platform::DrawKind::Rect && command.order.space == Platform::DrawSpace::Screen) ++rects;
    EXPECT_EQ(rects, 2);
}

TEST(UISliderTest, ClampsAndReportsItsShare) {
    UITestScene scene;
    auto& slider = scene.Child("Slider", {0, 0}).AddComponent<UISlider>(0.0f, 4.0f, 1.0f);
    EXPECT_FLOAT_EQ(slider.Normalized(), 0.25f);
    slider.SetValue(9.0f);
    EXPECT_FLOAT_EQ(slider.Value(), 4.0f);
    slider.SetMaxValue(2.0f);
    EXPECT_FLOAT_EQ(slider.Value(), 2.0f);
    // Minimum and maximum now meet, so there is no range to divide by, and the share must come out
    // as 0.
    slider.SetMaxValue(0.0f);
    EXPECT_FLOAT_EQ(slider.Normalized(), 0.0f);
}

class UICurrencyUpdaterTest : public ::testing::Test {
protected:
    // The process id in the directory name keeps test processes running at the same time out of
    // each other's files. The updater is given just the currency's name, so the manager is bound
    // before the updater is added.
    UICurrencyUpdaterTest()
        : directory(std::filesystem::temp_directory_path() / ("tessel-ui-currency-" + std::to_string(::getpid()))),
          preferences(directory) {
        scene.engine.GetContainer().Bind(preferences);
        std::vector<std::unique_ptr<Tessel::Currency::Currency>> currencies;
        currencies.push_back(std::make_unique<Tessel::Currency::Currency>(
            "Soft", 100.0f, std::vector<std::unique_ptr<Tessel::Currency::CurrencyDecorator>>{}, false));
        auto& managerObject = scene.engine.CreateGameObject("Currencies");
        manager = &managerObject.AddComponent<Tessel::Currency::CurrencyManager>(std::move(currencies));
        scene.engine.GetContainer().Bind(*manager);
        soft = manager->GetCurrency("Soft");
        auto& object = scene.Child("SoftLabel", {400, 40});
        label = &object.AddComponent<UIText>();
        label->SetColor(glm::vec4(1, 1, 1, 1));
        updater = &object.AddComponent<UICurrencyUpdater>("Soft", true);
    }
    ~UICurrencyUpdaterTest() override { std::filesystem::remove_all(directory); }

    // Members are built in this order and destroyed in reverse: the store needs the directory, and
    // the scene, whose container is bound to the store, goes before the store does.
    std::filesystem::path directory;
    Platform::Preferences preferences;
    UITestScene scene;
    Tessel::Currency::CurrencyManager* manager = nullptr;
    Tessel::Currency::Currency* soft = nullptr;
    UIText* label = nullptr;
    UICurrencyUpdater* updater = nullptr;
};

TEST_F(UICurrencyUpdaterTest, CountsToTheNewAmountAndFlashesGreenOnARise) {
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(label->Text(), "100");
    soft->Earn(75.0f);
    scene.Seconds(0.35f);
    EXPECT_GT(label->Color().g, label->Color().r);  // green on the way
    const int shown = std::stoi(label->Text());
    EXPECT_GT(shown, 100);
    EXPECT_LT(shown, 175);
    scene.Seconds(1.0f);
    EXPECT_EQ(label->Text(), "175");
    EXPECT_EQ(label->Color(), glm::vec4(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(label->GetTransform().LocalScale().x, 1.0f);
}

TEST_F(UICurrencyUpdaterTest, AFallFlashesRedAndHidingEndsTheCountAtOnce) {
    soft->Spend(40.0f);
    scene.Seconds(0.35f);
    EXPECT_GT(label->Color().r, label->Color().g);
    // No frame follows: hiding the label has to finish the count at 100 - 40 = 60 and reset the
    // scale within this call.
    label->GetGameObject().SetActive(false);
    EXPECT_EQ(label->Text(), "60");
    EXPECT_FLOAT_EQ(label->GetTransform().LocalScale().x, 1.0f);
}

}  // namespace
