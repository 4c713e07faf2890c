/*
 * Builds the object trees of the reward box and hands their components the pointers they work
 * with. BuildWidget makes the gift with its segment rows, either as a button or as a passive
 * display; Build makes the whole screen and puts a passive widget near its top. The parts are
 * collected in a struct while the objects are made and then moved into the component that drives
 * them, which is why UIFillbox and UIFillboxView are added last.
 */
#include "ui/UIFillboxLayout.h"

#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "services/ads/UIAdvertisementButton.h"
#include "ui/DividerHolderFiller.h"
#include "ui/RecieveFillboxButton.h"
#include "ui/SimpleNotifierPendulum.h"
#include "ui/TweenUIElementAnimation.h"
#include "ui/UIFillbox.h"
#include "ui/UIFillboxView.h"
#include "ui/UIStarsAnimation.h"
#include "ui/UIStoreElement.h"
#include "ui/UIStoreElementLayout.h"
#include "ui/UIWinLoseParts.h"
#include "ui/toolkit/UIBackKey.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

namespace {

using namespace UIWinLoseParts;

constexpr float ROW_WIDTH = 136.0f;
constexpr float SEGMENT_GAP = 6.0f;
constexpr glm::vec4 SLOT{1.0f, 1.0f, 1.0f, 0.16f};
constexpr glm::vec4 LIT{1.0f, 0.78f, 0.22f, 1.0f};

// Rows share one total width of 136, so fewer segments are wider. Four segments lose 3 gaps of 6,
// which leaves (136 - 18) / 4 = 29.5 for each. segments must be at least 1, as it is the divisor.
UIFillbox::Row BuildRow(Platform::GameObject& parent, int segments) {
    Platform::GameObject& divider = AddObject(parent, "Divider" + std::to_string(segments), {0, 0});
    const float width =
        (ROW_WIDTH - SEGMENT_GAP * static_cast<float>(segments - 1)) / static_cast<float>(segments);
    std::vector<UIImage*> fillers;
    for (int i = 0; i < segments; ++i) {
        // Centres are counted from the left edge at -68: with four segments the first sits at -68
        // + 14.75 = -53.25, the next ones 35.5 apart, the last at 53.25.
        const float x = -ROW_WIDTH * 0.5f + width * 0.5f + static_cast<float>(i) * (width + SEGMENT_GAP);
        const std::string name = "Segment" + std::to_string(i);
        AddPanel(divider, name + "Slot", {x, 0}, {width, 16}, SLOT, 6).SetRaycastTarget(false);
        UIImage& lit = AddPanel(divider, name + "Lit", {x, 0}, {width, 16}, LIT, 6);
        lit.SetRaycastTarget(false);
        // Starts invisible at the same place as its slot; the filler receives the lit panels from
        // left to right.
        lit.SetAlpha(0.0f);
        fillers.push_back(&lit);
    }
    auto& filler = divider.AddComponent<DividerHolderFiller>(std::move(fillers));
    return {&divider, &filler};
}

}  // namespace

UIFillboxLayout::Widget UIFillboxLayout::BuildWidget(Platform::GameObject& parent, glm::vec2 position,
                                                     bool opensBox) {
    Widget widget;
    Button back =
        AddButton(parent, "FillboxWidget", position, {236, 70}, {0.0f, 0.0f, 0.0f, 0.4f}, "", 0, false);
    back.image->SetCornerRadius(22.0f);
    if (opensBox) {
        back.object->AddComponent<RecieveFillboxButton>();
        widget.button = back.button;
    } else {
        // A display only: it takes no taps, and widget.button stays null for the caller.
        back.image->SetRaycastTarget(false);
        back.button->SetInteractable(false);
    }
    Platform::GameObject& root = *back.object;
    AddImage(root, "FillboxGift", {-80, -2}, {58, 58}, "gift");

    UIFillbox::Parts parts;
    Platform::GameObject& rows = AddObject(root, "FillboxRows", {30, -12});
    // Shortest first, because UIFillbox falls back to the last row when no segment count matches.
    for (int segments = 1; segments <= MAX_SEGMENTS; ++segments)
        parts.rows.push_back(BuildRow(rows, segments));
    parts.text = &AddText(root, "FillboxPercent", {30, 14}, "0%", 20, SOFT_TEXT, true);
    if (opensBox) {
        // Full: the row gives way to a wobbling call to open the box.
        Platform::GameObject& open = AddObject(root, "FillboxOpen", {30, 0});
        AddPanel(open, "FillboxOpenBack", {0, 0}, {148, 52}, GREEN, 16).SetRaycastTarget(false);
        AddText(open, "FillboxOpenCaption", {0, 0}, "OPEN!", 26, WHITE, true);
        open.AddComponent<SimpleNotifierPendulum>(glm::vec3(0, 0, 8), 0.3f, true);
        parts.openRewardButton = &open;
    }
    // The screen's widget is updated by hand: UIFillboxView empties the box while the widget has
    // to go on showing it full.
    widget.fillbox = &root.AddComponent<UIFillbox>(std::move(parts), !opensBox);
    return widget;
}

UIFillboxLayout UIFillboxLayout::Build(Platform::GameObject& parent, glm::vec2 center,
                                       UIRewardExtraction* extraction) {
    UIFillboxLayout layout;
    Platform::GameObject& root = Anchor(AddObject(parent, VIEW_NAME, center), UIAnchorPoint::Center);
    // Sits on the same object as UIFillboxView, which looks for the UIView there to learn when
    // showing starts and ends.
    layout.view = &root.AddComponent<UIView>(UIViewAnimation::FadeScale, 0.25f);
    AddDialogBack(root, "Fillbox", {0, -10}, {460, 660});
    AddText(root, "FillboxTitle", {0, -290}, "REWARD BOX", 50, GOLD, true);

    UIFillboxView::Parts parts;
    parts.uiFillbox = BuildWidget(root, {0, -215}, false).fillbox;
    const float stars[][3] = {{-150, -110, 0.0f}, {150, -60, 0.4f}, {-120, 40, 0.8f}, {135, 60, 1.2f}};
    for (const auto& star : stars) {
        UIImage& image =
            AddImage(root, "FillboxStar", {star[0], star[1]}, {46, 46}, "twinkle", {1, 0.9f, 0.5f, 1});
        image.GetGameObject().AddComponent<UIStarsAnimation>(star[2]);
    }
    parts.giftImage = &AddImage(root, "FillboxGift", {0, -40}, {210, 210}, "gift");
    Platform::GameObject& holder = AddObject(root, "FillboxSkin", {0, -40});
    // Tiles inherit this scale: two of them, 130 apart, stand at -65 and 65 in the holder, which
    // is 91 to either side of its centre in the screen's units.
    holder.GetTransform().SetLocalScale(glm::vec3(1.4f));
    parts.storeElementHolder = &holder;
    parts.storeElement = &UIStoreElementLayout::Build;
    parts.tileSpacing = 130.0f;
    parts.wonText = &AddText(root, "FillboxWon", {0, 60}, "", 26, GOLD, true);
    parts.wonText->SetSize({440, 32});
    Platform::GameObject& nothing = AddObject(root, "FillboxNothing", {0, -40});
    AddText(nothing, "FillboxNothingTitle", {0, -20}, "Every skin is yours!", 34, WHITE, true);
    AddText(nothing, "FillboxNothingHint", {0, 26}, "New ones come with new levels", 24, SOFT_TEXT);
    parts.noElementsText = layout.nothingText = &nothing;

    Button receive = AddAdvertButton(root, "FillboxReceive", {0, 125}, "RECEIVE");
    // The view gets the appearance, not the button: it finds the UIButton through the appearance's
    // object, so both must sit on the same one.
    parts.receiveButton = receive.appearance;
    Button noThanks = AddButton(root, "FillboxNoThanks", {0, 240}, {230, 62}, GREY, "No, thanks", 26, true);
    parts.noThanksButton = noThanks.appearance;
    // Shares its place with the no-thanks button; UIFillboxView keeps one of them at zero scale
    // while the other is offered.
    Button proceed = AddButton(root, "FillboxContinue", {0, 240}, {270, 84}, BLUE, "CONTINUE", 32, true);
    parts.continueButton = proceed.appearance;
    parts.extraction = extraction;

    layout.receiveButton = receive.button;
    layout.noThanksButton = noThanks.button;
    layout.continueButton = proceed.button;
    root.AddComponent<UIBackKey>(std::vector<UIButton*>{noThanks.button, proceed.button});
    layout.screen = &root.AddComponent<UIFillboxView>(std::move(parts));
    return layout;
}
