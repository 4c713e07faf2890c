/*
 * Builds the win screen as children of one anchored root and wires the pieces into UIWin. The
 * texts and buttons are made first and gathered in UIWin::Parts, then UIWin goes on the same root
 * as the view. The returned struct points to the view, the screen and its three buttons.
 */
#include "ui/UIWinLayout.h"

#include "platform/GameObject.h"
#include "services/ads/UIAdvertisementButton.h"
#include "ui/DigitUIElementAnimation.h"
#include "ui/TweenUIElementAnimation.h"
#include "ui/UIFillboxLayout.h"
#include "ui/UIStarsAnimation.h"
#include "ui/UIWin.h"
#include "ui/UIWinLoseParts.h"
#include "ui/toolkit/UIBackKey.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

UIWinLayout UIWinLayout::Build(Platform::GameObject& parent, glm::vec2 center) {
    using namespace UIWinLoseParts;
    UIWinLayout layout;
    Platform::GameObject& root = Anchor(AddObject(parent, VIEW_NAME, center), UIAnchorPoint::Center);
    // UIWin looks for a UIView on its own object when it wakes and fills itself in on that view's
    // signal, so the view must be on the root before UIWin is added.
    layout.view = &root.AddComponent<UIView>(UIViewAnimation::FadeScale, 0.25f);
    // The backdrop catches every finger, so nothing under the screen can be pressed.
    FillWindow(AddPanel(root, "WinBackdrop", {0, 0}, {540, 960}, {0.02f, 0.03f, 0.08f, 0.72f}, 0));
    AddPanel(root, "WinPanel", {0, 10}, {460, 660}, PANEL, 28);
    // Each row holds x, y and the value handed to that star's animation, which differs for all
    // four. A smaller y is higher on the screen.
    const float stars[][3] = {{-175, -285, 0.0f}, {180, -240, 0.5f}, {-150, -215, 1.0f}, {150, -300, 0.25f}};
    for (const auto& star : stars) {
        UIImage& image = AddImage(root, "WinStar", {star[0], star[1]}, {38, 38}, "twinkle");
        image.GetGameObject().AddComponent<UIStarsAnimation>(star[2]);
    }
    AddText(root, "WinTitle", {0, -250}, "VICTORY", 60, GOLD, true);
    AddText(root, "WinRewardCaption", {0, -165}, "REWARD", 26, {0.8f, 0.85f, 1.0f, 1.0f});

    UIWin::Parts parts;
    parts.rewardText = &AddText(root, "WinReward", {0, -100}, "+0<sprite=0>", 64, WHITE, true);
    // The counter goes on the reward text's own object because UIWin finds it through that text.
    parts.rewardText->GetGameObject().AddComponent<DigitUIElementAnimation>("+{0}<sprite=0>", 0.6f);

    // The empty caption makes AddButton skip its centred label, leaving room for two lines, the
    // claim text above and the tripled amount below.
    Button increase = AddButton(root, "WinIncrease", {0, 40}, {330, 116}, GREEN, "", 0, true);
    parts.increaseRewardLabelText = &AddText(*increase.object, "WinIncreaseLabel", {0, -22}, " X3", 30, WHITE, true);
    parts.increasedRewardText = &AddText(*increase.object, "WinIncreased", {0, 24}, "0 <sprite=0>", 32, GOLD, true);
    parts.increasedButton = increase.appearance;
    increase.object->AddComponent<Tessel::Advertisement::UIAdvertisementButton>();

    Button noThanks = AddButton(root, "WinNoThanks", {0, 185}, {230, 62}, GREY, "No, thanks", 26, true);
    parts.noThanksButton = noThanks.appearance;
    // Shares its place with "No, thanks". UIWin hides it at each showing and brings it in after a
    // watched advert, when the other has been shrunk away.
    Button proceed = AddButton(root, "WinContinue", {0, 185}, {270, 84}, BLUE, "CONTINUE", 32, true);
    parts.continueButton = proceed.appearance;

    // How far this win took the reward box.
    UIFillboxLayout::BuildWidget(root, {0, 276}, false);

    layout.increaseButton = increase.button;
    layout.noThanksButton = noThanks.button;
    layout.continueButton = proceed.button;
    // Both of these buttons lead to the same claim. The triple button is not on the list, since
    // pressing it starts an advert.
    root.AddComponent<UIBackKey>(std::vector<UIButton*>{noThanks.button, proceed.button});
    // Every pointer in the parts must be filled in by now, as UIWin looks up its counter and
    // buttons through them.
    layout.screen = &root.AddComponent<UIWin>(parts);
    // The triple button's caption is ours to give; the screen appends " X3".
    layout.screen->SetClaimText("CLAIM");
    return layout;
}
