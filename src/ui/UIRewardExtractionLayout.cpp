/*
 * Builds the screen in two levels, a holder with the logic and a view with everything visible, and
 * connects them through a Parts struct. The parts are gathered while the view is laid out and
 * moved into the screen component at the end, once they are complete. Tiles are not made here: the
 * screen gets the tile builder and calls it when rewards arrive.
 */
#include "ui/UIRewardExtractionLayout.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "ui/UIRewardExtraction.h"
#include "ui/UIStarsAnimation.h"
#include "ui/UIStoreElement.h"
#include "ui/UIStoreElementLayout.h"
#include "ui/UIWinLoseParts.h"
#include "ui/toolkit/UIBackKey.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

UIRewardExtractionLayout UIRewardExtractionLayout::Build(Platform::GameObject& parent, glm::vec2 center) {
    using namespace UIWinLoseParts;
    UIRewardExtractionLayout layout;
    // The screen listens while its view is hidden, so it lives on a holder that stays active.
    Platform::GameObject& holder =
        Anchor(AddObject(parent, "RewardExtraction", center), UIAnchorPoint::Center);
    Platform::GameObject& root = AddObject(holder, VIEW_NAME, {0, 0});
    layout.view = &root.AddComponent<UIView>(UIViewAnimation::FadeScale, 0.25f);
    AddDialogBack(root, "Extraction", {0, -10}, {460, 600});
    AddText(root, "ExtractionTitle", {0, -250}, "NEW SKIN!", 56, GOLD, true);
    AddText(root, "ExtractionHint", {0, -190}, "It is yours to wear", 26, SOFT_TEXT);

    // Each entry is x, y and the start delay, with delays 0.3 apart from 0 to 1.5.
    const float stars[][3] = {{-160, -90, 0.0f}, {165, -120, 0.3f}, {-140, 60, 0.6f},
                              {150, 40, 0.9f},   {-60, -150, 1.2f}, {70, 95, 1.5f}};
    for (const auto& star : stars) {
        UIImage& image =
            AddImage(root, "ExtractionStar", {star[0], star[1]}, {44, 44}, "twinkle", {1, 0.9f, 0.5f, 1});
        image.GetGameObject().AddComponent<UIStarsAnimation>(star[2]);
    }

    UIRewardExtraction::Parts parts;
    parts.view = layout.view;
    Platform::GameObject& tiles = AddObject(root, "ExtractionSkin", {0, -35});
    // The scale applies to the tiles' positions as well as their size: the spacing of 130 set
    // below comes out as 195 in the view's units.
    tiles.GetTransform().SetLocalScale(glm::vec3(1.5f));
    parts.storeElementHolder = &tiles;
    parts.storeElement = &UIStoreElementLayout::Build;
    parts.tileSpacing = 130.0f;
    parts.wonText = &AddText(root, "ExtractionWon", {0, 80}, "", 28, GOLD, true);
    parts.wonText->SetSize({440, 34});
    // Shares its position with the tiles. The two don't meet, because the screen turns this text
    // on only when no skin was won.
    UIText& nothing = AddText(root, "ExtractionNothing", {0, -35}, "Nothing new this time", 32, WHITE, true);
    parts.noElementsText = &nothing.GetGameObject();

    Button use = AddButton(root, "ExtractionUse", {0, 152}, {300, 92}, GREEN, "USE IT", 36, false);
    Button proceed = AddButton(root, "ExtractionContinue", {0, 248}, {270, 76}, BLUE, "CONTINUE", 30, false);
    // The same button goes into both structs: the parts for the screen's click handlers, the
    // layout for the caller.
    parts.useButton = layout.useButton = use.button;
    parts.continueButton = layout.continueButton = proceed.button;
    // The back key acts on CONTINUE, so leaving that way does not change what the player wears.
    root.AddComponent<UIBackKey>(proceed.button);
    // The parts are moved from here and must not be read afterwards; the caller's pointers are
    // already in the layout.
    layout.screen = &holder.AddComponent<UIRewardExtraction>(std::move(parts));
    return layout;
}
