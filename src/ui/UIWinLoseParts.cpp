/*
 * Small builders from which the screens and the upgrade panel are put together. The ones that make
 * something go through AddObject, which creates a named child and places it, then add and style
 * components on it. The larger builders, for wallets, dialog backs and advert buttons, are
 * combinations of the smaller ones. They return references or pointers to the new pieces so that
 * callers can adjust them afterwards.
 */
#include "ui/UIWinLoseParts.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "services/ads/UIAdvertisementButton.h"
#include "ui/TweenUIElementAnimation.h"
#include "ui/UIClickButton.h"
#include "ui/UICurrencyUpdater.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UITweenAnimation.h"

namespace UIWinLoseParts {

// The position is relative to the parent, so moving a parent carries along all that was built
// under it.
Platform::GameObject& AddObject(Platform::GameObject& parent, const std::string& name, glm::vec2 position) {
    Platform::GameObject& object = parent.CreateChild(name);
    object.GetTransform().SetLocalPosition({position, 0.0f});
    return object;
}

// Leaves the raycast target alone, unlike AddImage and AddText. A backdrop can use that to catch
// presses, but a panel laid over a button needs it switched off by the caller.
UIImage& AddPanel(Platform::GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                  glm::vec4 color, float cornerRadius) {
    UIImage& image = AddObject(parent, name, position).AddComponent<UIImage>();
    image.SetSize(size);
    image.SetColor(color);
    image.SetCornerRadius(cornerRadius);
    return image;
}

// Hands back the same object, so a call can wrap AddObject directly.
Platform::GameObject& Anchor(Platform::GameObject& object, UIAnchorPoint point, glm::vec2 offset) {
    object.AddComponent<UIAnchor>(point, offset);
    return object;
}

UIImage& FillWindow(UIImage& panel) {
    panel.GetGameObject().AddComponent<UIAnchor>(UIAnchorPoint::Center, glm::vec2(0.0f), UIAnchorArea::Window,
                                                 UIAnchorFill::Both);
    return panel;
}

UIImage& AddImage(Platform::GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                  const std::string& sprite, glm::vec4 color) {
    UIImage& image = AddObject(parent, name, position).AddComponent<UIImage>(sprite);
    image.SetSize(size);
    image.SetColor(color);
    // Pictures are decoration: one lying on a button must not take the press meant for it.
    image.SetRaycastTarget(false);
    return image;
}

UIText& AddText(Platform::GameObject& parent, const std::string& name, glm::vec2 position, const std::string& text,
                float fontSize, glm::vec4 color, bool bold) {
    UIText& label = AddObject(parent, name, position).AddComponent<UIText>(text, fontSize);
    label.SetColor(color);
    label.SetBold(bold);
    label.SetRaycastTarget(false);
    // Estimates the box from the first text: 0.6 of the font size per character with two to spare.
    // "VICTORY" at 60 gets 0.6 * 60 * 9 = 324 by 72. Tag characters count too, and an empty text
    // at 40 gets a width of 48. The size isn't worked out again when the text changes, so set it
    // by hand where a short first text will grow.
    label.SetSize({fontSize * 0.6f * static_cast<float>(text.size() + 2), fontSize * 1.2f});
    return label;
}

UIText& AddWallet(Platform::GameObject& parent, const std::string& name, glm::vec2 position) {
    Platform::GameObject& wallet = AddObject(parent, name, position);
    AddPanel(wallet, name + "Back", {0, 0}, {190, 52}, {0, 0, 0, 0.35f}, 26).SetRaycastTarget(false);
    AddImage(wallet, name + "Coin", {-66, 0}, {36, 36}, "coin");
    UIText& amount = AddText(wallet, name + "Amount", {14, 0}, "0", 32, WHITE, true);
    // The estimate for the starting "0" would be only 57.6 wide, too narrow for a longer balance.
    amount.SetSize({130, 40});
    amount.GetGameObject().AddComponent<UICurrencyUpdater>("Soft", true);
    return amount;
}

void AddDialogBack(Platform::GameObject& root, const std::string& name, glm::vec2 panelCenter,
                   glm::vec2 panelSize) {
    FillWindow(AddPanel(root, name + "Backdrop", {0, 0}, SCREEN, DIALOG_VEIL, 0));
    AddPanel(root, name + "Panel", panelCenter, panelSize, PANEL, 28);
}

Button AddAdvertButton(Platform::GameObject& parent, const std::string& name, glm::vec2 position,
                       const std::string& caption, bool appearance) {
    // The empty caption stops AddButton from adding a centred label. The one made here sits higher
    // to leave room for the second line, and is stored in button.caption so that callers find it
    // in the usual place.
    Button button = AddButton(parent, name, position, {330, 100}, GREEN, "", 0, appearance);
    button.caption = &AddText(*button.object, name + "Label", {0, -16}, caption, 34, WHITE, true);
    AddText(*button.object, name + "Ad", {0, 24}, "watch an advert", 22, {0.9f, 1.0f, 0.9f, 1.0f});
    button.object->AddComponent<Tessel::Advertisement::UIAdvertisementButton>();
    return button;
}

// The caller gets no handle to take the action off again, so whatever it captures must live for as
// long as the button can be clicked.
void OnClick(UIButton& button, std::function<void()> action) {
    button.Clicked().Subscribe(std::move(action));
}

// The caption and appearance pointers stay null when the caption is empty or no appearance is
// asked for, so check them before use. The font size matters only with a caption.
Button AddButton(Platform::GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                 glm::vec4 color, const std::string& caption, float fontSize, bool appearance) {
    Button made;
    made.object = &AddObject(parent, name, position);
    made.image = &made.object->AddComponent<UIImage>();
    made.image->SetSize(size);
    made.image->SetColor(color);
    // Corners scale with the height: a button 100 high gets a radius of 30. Callers that want
    // another radius set it on the returned image.
    made.image->SetCornerRadius(size.y * 0.3f);
    made.button = &made.object->AddComponent<UIButton>();
    made.object->AddComponent<UIClickButton>();
    if (!caption.empty()) made.caption = &AddText(*made.object, name + "Caption", {0, 0}, caption, fontSize, WHITE, true);
    // The pop grows the button from nothing to full size, and OutBack carries it slightly past 1
    // before it settles. The appearance component sits on the button's own object, which lets
    // UIWin get from the animation to its button.
    if (appearance) {
        UITweenSettings pop;
        pop.property = UITweenProperty::Scale;
        pop.from = 0.0f;
        pop.to = 1.0f;
        pop.duration = 0.3f;
        pop.ease = Platform::Ease::OutBack;
        made.object->AddComponent<UITweenAnimation>(pop);
        made.appearance = &made.object->AddComponent<TweenUIElementAnimation>();
    }
    return made;
}

}  // namespace UIWinLoseParts
