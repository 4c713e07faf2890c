/*
 * Builds the whole prompt under one root object and returns pointers to the parts that other code
 * needs. The star row carries both the slider and the component that paints the stars, while the
 * prompt's own screen component sits on the root and is handed its two buttons last.
 */
#include "ui/UIRateUsLayout.h"

#include "platform/GameObject.h"
#include "services/rate/UIRateUs.h"
#include "ui/UIRateStars.h"
#include "ui/UIWinLoseParts.h"
#include "ui/toolkit/UIBackKey.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UISlider.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

namespace {
constexpr float STAR_SIZE = 64.0f;
constexpr float STAR_STEP = 78.0f;
}  // namespace

UIRateUsLayout UIRateUsLayout::Build(Platform::GameObject& parent, glm::vec2 center) {
    using namespace UIWinLoseParts;
    UIRateUsLayout layout;
    Platform::GameObject& root = Anchor(AddObject(parent, VIEW_NAME, center), UIAnchorPoint::Center);
    layout.view = &root.AddComponent<UIView>(UIViewAnimation::FadeScale, 0.25f);
    FillWindow(AddPanel(root, "RateBackdrop", {0, 0}, {540, 960}, {0.02f, 0.03f, 0.08f, 0.72f}, 0));
    AddPanel(root, "RatePanel", {0, 0}, {460, 470}, PANEL, 28);
    AddText(root, "RateTitle", {0, -170}, "ENJOYING TESSEL?", 40, GOLD, true);
    AddText(root, "RateQuestion", {0, -115}, "Tap a star to rate the game", 24, {0.8f, 0.85f, 1.0f, 1.0f});

    // The slider holds the value; the stars over it show and set it.
    Platform::GameObject& row = AddObject(root, "RateStars", {0, -20});
    // Runs from 0 to 5 and starts at 0, so no star is lit at first.
    layout.slider = &row.AddComponent<UISlider>(0.0f, static_cast<float>(UIRateStars::COUNT), 0.0f);
    layout.slider->SetSize({STAR_STEP * UIRateStars::COUNT, STAR_SIZE});
    // The slider is there for its value only: both colours are fully transparent, and with
    // raycasts off the taps reach the star buttons.
    layout.slider->SetColor({0, 0, 0, 0});
    layout.slider->SetFillColor({0, 0, 0, 0});
    layout.slider->SetRaycastTarget(false);
    std::array<UIRateStars::Star, UIRateStars::COUNT> stars;
    for (int i = 0; i < UIRateStars::COUNT; ++i) {
        // Centres five stars on the row: x runs -156, -78, 0, 78, 156. The 2.0f is the middle
        // index of five, so it has to change along with COUNT.
        const float x = (static_cast<float>(i) - 2.0f) * STAR_STEP;
        Button star = AddButton(row, "RateStar", {x, 0}, {STAR_SIZE, STAR_SIZE}, WHITE, "", 0, false);
        star.image->SetSprite("star");
        stars[i] = {star.button, star.image};
        layout.starButtons[i] = star.button;
    }
    // Added after the loop because the constructor copies the array, which must be filled by then.
    layout.stars = &row.AddComponent<UIRateStars>(layout.slider, stars);

    Button rate = AddButton(root, "RateButton", {0, 95}, {280, 88}, GREEN, "RATE", 38, false);
    Button later = AddButton(root, "RateNotNow", {0, 185}, {220, 58}, GREY, "Not now", 26, false);
    // The back key is given the "Not now" button, so both ways out share one path.
    root.AddComponent<UIBackKey>(later.button);
    layout.rateButton = rate.button;
    layout.closeButton = later.button;
    layout.screen = &root.AddComponent<Tessel::Rate::UIRateUs>();
    layout.screen->SetButtons(rate.button, later.button);
    return layout;
}
