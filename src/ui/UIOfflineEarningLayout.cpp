/*
 * Builds the dialog in one pass and hands back pointers to its main pieces. Build gathers the
 * view, texts, buttons and game object into a Parts struct as it creates them, then constructs the
 * screen component from it, so that step has to come last. The bands come from one table: a row
 * gives a panel's colour and the multiplier and time range its Section carries. Positions are
 * offsets from the dialog's centre, with negative y towards the top.
 */
#include "ui/UIOfflineEarningLayout.h"

#include <string>

#include "platform/GameObject.h"
#include "services/ads/UIAdvertisementButton.h"
#include "ui/DigitUIElementAnimation.h"
#include "ui/Section.h"
#include "ui/TweenUIElementAnimation.h"
#include "ui/UIArrowSweep.h"
#include "ui/UIOfflineEarning.h"
#include "ui/UIWinLoseParts.h"
#include "ui/toolkit/UIBackKey.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

namespace {

using namespace UIWinLoseParts;

// The ranges in the table meet end to end from 0 to 1, so no moment of the sweep falls between
// bands. The drawn width is an equal share of the bar and does not depend on from and to, so a
// changed range leaves the picture as it is.
struct Band {
    float mult;
    float from, to;  // of the arrow's normalised time
    glm::vec4 color;
};
// The middle pays most; the edges, where the arrow turns and lingers, least.
constexpr Band BANDS[] = {{2, 0.0f, 0.2f, {0.25f, 0.5f, 0.85f, 1}},
                          {3, 0.2f, 0.4f, {0.2f, 0.66f, 0.45f, 1}},
                          {5, 0.4f, 0.6f, {0.95f, 0.68f, 0.15f, 1}},
                          {3, 0.6f, 0.8f, {0.2f, 0.66f, 0.45f, 1}},
                          {2, 0.8f, 1.0f, {0.25f, 0.5f, 0.85f, 1}}};
constexpr float BAR_WIDTH = 400.0f;

}  // namespace

UIOfflineEarningLayout UIOfflineEarningLayout::Build(Platform::GameObject& parent, glm::vec2 center) {
    UIOfflineEarningLayout layout;
    Platform::GameObject& holder = Anchor(AddObject(parent, "OfflineEarning", center), UIAnchorPoint::Center);
    Platform::GameObject& root = AddObject(holder, VIEW_NAME, {0, 0});
    layout.view = &root.AddComponent<UIView>(UIViewAnimation::FadeScale, 0.25f);
    AddDialogBack(root, "Offline", {0, -10}, {460, 660});
    AddText(root, "OfflineTitle", {0, -285}, "WELCOME BACK!", 46, GOLD, true);
    AddText(root, "OfflineAway", {0, -225}, "While you were away", 26, SOFT_TEXT);

    UIOfflineEarning::Parts parts;
    parts.view = layout.view;
    parts.timeText = &AddText(root, "OfflineTime", {0, -180}, "<sprite=0>00H:00M:00S", 32, WHITE, true);
    parts.timeText->SetSize({420, 40});
    AddText(root, "OfflineEarned", {0, -130}, "your buildings earned", 26, SOFT_TEXT);
    parts.rewardText = &AddText(root, "OfflineReward", {0, -72}, "+0<sprite=0>", 64, WHITE, true);
    parts.rewardText->SetSize({420, 76});
    parts.rewardText->GetGameObject().AddComponent<DigitUIElementAnimation>("+{0}<sprite=0>", 0.6f);

    // The game: five bands under an arrow that sweeps from edge to edge.
    Platform::GameObject& game = AddObject(root, "OfflineGame", {0, 40});
    const float bandWidth = BAR_WIDTH / static_cast<float>(std::size(BANDS));
    for (std::size_t i = 0; i < std::size(BANDS); ++i) {
        const Band& band = BANDS[i];
        // Centre of band i: five bands of 80 units on a bar of 400 have their centres at -160,
        // -80, 0, 80 and 160. The panel is 4 units narrower than its slot, which leaves a gap
        // between neighbours.
        const float x = -BAR_WIDTH * 0.5f + bandWidth * (static_cast<float>(i) + 0.5f);
        const std::string name = "OfflineBand" + std::to_string(i);
        AddPanel(game, name, {x, 22}, {bandWidth - 4, 58}, band.color, 10).SetRaycastTarget(false);
        UIText& label = AddText(game, name + "Mult", {x, 22}, "", 28, WHITE, true);
        label.GetGameObject().AddComponent<Section>(band.mult, glm::vec2(band.from, band.to), &label);
    }
    // Placed at the left end, x -200, the first of the two bounds given to UIArrowSweep.
    UIImage& arrow = AddImage(game, "OfflineArrow", {-BAR_WIDTH * 0.5f, -32}, {44, 44}, "pointer");
    game.AddComponent<UIArrowSweep>(SWEEP_DURATION, -BAR_WIDTH * 0.5f, BAR_WIDTH * 0.5f,
                                    &arrow.GetGameObject());
    parts.game = &game;

    Button mult = AddAdvertButton(root, "OfflineMultiply", {0, 165}, "MULTIPLY");
    parts.multButton = mult.appearance;
    Button noThanks = AddButton(root, "OfflineNoThanks", {0, 268}, {230, 62}, GREY, "No, thanks", 26, true);
    parts.noThanksButton = noThanks.appearance;
    // Shares its position with "No, thanks", so the two would cover each other if shown together;
    // the back key below gets both.
    Button collect = AddButton(root, "OfflineCollect", {0, 268}, {270, 84}, BLUE, "COLLECT", 32, true);
    parts.continueButton = collect.appearance;

    layout.multButton = mult.button;
    layout.noThanksButton = noThanks.button;
    layout.continueButton = collect.button;
    root.AddComponent<UIBackKey>(std::vector<UIButton*>{noThanks.button, collect.button});
    layout.screen = &holder.AddComponent<UIOfflineEarning>(parts);
    return layout;
}
