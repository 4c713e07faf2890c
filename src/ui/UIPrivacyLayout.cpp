/*
 * Builds the consent page on a canvas of its own and connects its four buttons to UIPrivacyView.
 * The objects come first, then the view component, and the click handlers last, because each needs
 * both a button and the view. The returned layout holds the view and the buttons for the caller.
 */
#include "ui/UIPrivacyLayout.h"

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Scene.h"
#include "services/settings/UIPrivacyView.h"
#include "ui/UIWinLoseParts.h"
#include "ui/toolkit/UIBackKey.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UICanvas.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

namespace {

constexpr glm::vec4 BODY{0.82f, 0.86f, 0.95f, 1.0f};
constexpr glm::vec4 LINK{0.45f, 0.72f, 1.0f, 1.0f};

// The view and its buttons go together, so a plain subscription cannot outlive its target.
void OnClick(UIButton& button, UIPrivacyView& view, void (UIPrivacyView::*handler)()) {
    // The Ref is tested on each click, so a press after the view is gone does nothing, where a
    // captured plain reference would dangle.
    Platform::Ref<UIPrivacyView> target(&view);
    button.Clicked().Subscribe([target, handler] {
        if (target) (target.Get()->*handler)();
    });
}

}  // namespace

UIPrivacyLayout UIPrivacyLayout::Build(Platform::Scene& scene) {
    using namespace UIWinLoseParts;
    UIPrivacyLayout layout;
    Platform::GameObject& canvas = scene.CreateGameObject("PrivacyCanvas");
    canvas.AddComponent<UICanvas>(SORT_ORDER);
    // Half of 540 by 960, the size given to the backdrop below, so the page is centred on it.
    Platform::GameObject& root = Anchor(AddObject(canvas, "PrivacyView", {270, 480}), UIAnchorPoint::Center);
    root.AddComponent<UIView>(UIViewAnimation::Fade, 0.25f);
    FillWindow(AddPanel(root, "PrivacyBackdrop", {0, 0}, {540, 960}, {0.03f, 0.04f, 0.08f, 0.88f}, 0));
    AddPanel(root, "PrivacyPanel", {0, 0}, {468, 620}, PANEL, 28);
    AddText(root, "PrivacyTitle", {0, -245}, "YOUR PRIVACY", 44, GOLD, true);
    const char* lines[] = {"Adverts keep Tessel free to play.",     "With your consent they can be chosen",
                           "to suit you, and installs are counted", "by our attribution partner.",
                           "You can open this page again",          "from the settings at any time."};
    float y = -170;
    for (const char* line : lines) {
        AddText(root, "PrivacyText", {0, y}, line, 24, BODY);
        y += 34;
    }
    // The two links are buttons with a fully transparent back: only the caption, tinted below, is
    // seen, while the button itself is 190 by 54.
    Button privacy =
        AddButton(root, "PrivacyPolicy", {-105, 60}, {190, 54}, {0, 0, 0, 0}, "Privacy policy", 24, false);
    Button terms =
        AddButton(root, "PrivacyTerms", {105, 60}, {190, 54}, {0, 0, 0, 0}, "Terms of use", 24, false);
    for (Button* link : {&privacy, &terms})
        if (link->caption) link->caption->SetColor(LINK);
    Button accept = AddButton(root, "PrivacyAccept", {0, 170}, {300, 92}, GREEN, "ACCEPT", 38, false);
    // Sits above the panel, whose top edge is at -310.
    Button back = AddButton(root, "PrivacyBack", {-170, -365}, {120, 52}, GREY, "BACK", 24, false);

    // Back leaves the page only when it was opened again; the first consent must be answered.
    root.AddComponent<UIBackKey>(back.button);
    layout.view = &root.AddComponent<UIPrivacyView>();
    layout.view->SetBackButton(back.object);
    OnClick(*accept.button, *layout.view, &UIPrivacyView::OnAcceptClick);
    OnClick(*privacy.button, *layout.view, &UIPrivacyView::OnPrivacyClick);
    OnClick(*terms.button, *layout.view, &UIPrivacyView::OnTermClick);
    OnClick(*back.button, *layout.view, &UIPrivacyView::OnExitClick);
    layout.acceptButton = accept.button;
    layout.privacyButton = privacy.button;
    layout.termsButton = terms.button;
    layout.backButton = back.button;
    return layout;
}
