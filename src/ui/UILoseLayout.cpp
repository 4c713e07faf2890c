/*
 * Builds the lose screen's objects under one centred root and hands the live ones to UILose. The
 * widgets are created first and gathered into a Parts value, which UILose receives on
 * construction, so a widget must be stored there before the component is added at the end. The
 * returned layout gives the caller the view, the screen and its two buttons.
 */
#include "ui/UILoseLayout.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "ui/TweenUIElementAnimation.h"
#include "ui/UILose.h"
#include "ui/UIRaitingAmountSetter.h"
#include "ui/UIWinLoseParts.h"
#include "ui/toolkit/UIBackKey.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

UILoseLayout UILoseLayout::Build(Platform::GameObject& parent, glm::vec2 center) {
    using namespace UIWinLoseParts;
    UILoseLayout layout;
    Platform::GameObject& root = Anchor(AddObject(parent, VIEW_NAME, center), UIAnchorPoint::Center);
    layout.view = &root.AddComponent<UIView>(UIViewAnimation::FadeScale, 0.25f);
    FillWindow(AddPanel(root, "LoseBackdrop", {0, 0}, {540, 960}, {0.05f, 0.02f, 0.03f, 0.72f}, 0));
    AddPanel(root, "LosePanel", {0, -10}, {460, 560}, PANEL, 28);
    AddText(root, "LoseTitle", {0, -230}, "DEFEAT", 60, {0.95f, 0.36f, 0.33f, 1.0f}, true);
    AddText(root, "LoseRewardCaption", {0, -145}, "YOU EARNED", 26, {0.8f, 0.85f, 1.0f, 1.0f});

    UILose::Parts parts;
    // The zero is a placeholder that UILose::OnStartShow replaces with the amount paid.
    parts.rewardText = &AddText(root, "LoseReward", {0, -85}, "0 <sprite=0>", 60, WHITE, true);

    Button save = AddAdvertButton(root, "LoseSave", {0, 40}, "KEEP RATING", false);
    save.caption->SetFontSize(30);
    // The caption moves 30 left, onto the same row (y = -16) as the penalty text at x = 118, so
    // that the two read side by side.
    save.caption->GetTransform().SetLocalPosition({-30, -16, 0});
    // What the rating would lose: "-5" and the icon.
    UIText& penalty =
        AddText(*save.object, "LoseSavePenalty", {118, -16}, "", 26, {1.0f, 0.8f, 0.78f, 1.0f}, true);
    penalty.GetGameObject().AddComponent<UIRaitingAmountSetter>();
    parts.saveButton = save.button;

    Button proceed = AddButton(root, "LoseContinue", {0, 175}, {270, 84}, BLUE, "CONTINUE", 32, true);
    // UILose looks up its continue button on this animation's object, so passing an animation from
    // another object would leave the screen without a working exit button.
    parts.continueAnimation = proceed.appearance;

    layout.saveButton = save.button;
    layout.continueButton = proceed.button;
    // The back key is given the continue button, the one that leaves the screen.
    root.AddComponent<UIBackKey>(proceed.button);
    layout.screen = &root.AddComponent<UILose>(parts);
    return layout;
}
