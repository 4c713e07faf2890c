/*
 * Creates the HUD control and the pause screen in two separate steps. Build takes a pause button,
 * such as the one AddPauseButton returns, and puts it into the Parts of UIPause together with the
 * screen's own view, buttons and note. The view is hidden only after UIPause has been added.
 */
#include "ui/UIPauseLayout.h"

#include "platform/GameObject.h"
#include "ui/UIPause.h"
#include "ui/UIWinLoseParts.h"
#include "ui/toolkit/UIBackKey.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

namespace {
constexpr glm::vec4 CONTROL_BACK{0.0f, 0.0f, 0.0f, 0.45f};
constexpr glm::vec4 LEAVE_RED{0.86f, 0.33f, 0.30f, 1.0f};
constexpr glm::vec4 NOTE{0.78f, 0.82f, 0.92f, 1.0f};
constexpr float CONTROL_SIZE = 52.0f;
}  // namespace

UIButton& UIPauseLayout::AddPauseButton(Platform::GameObject& hud, glm::vec2 position) {
    using namespace UIWinLoseParts;
    Button control =
        AddButton(hud, "PauseButton", position, {CONTROL_SIZE, CONTROL_SIZE}, CONTROL_BACK, "", 0, false);
    // Half of 52 is 26, which rounds the square into a circle.
    control.image->SetCornerRadius(CONTROL_SIZE * 0.5f);
    // Two bars 8 wide, centred at -7 and 7, leave a gap of 6. They ignore raycasts, so a press on
    // them still reaches the button.
    for (float x : {-7.0f, 7.0f})
        AddPanel(*control.object, "PauseBar", {x, 0}, {8, 22}, WHITE, 3).SetRaycastTarget(false);
    return *control.button;
}

UIPauseLayout UIPauseLayout::Build(Platform::GameObject& canvas, glm::vec2 center, UIButton* pauseButton) {
    using namespace UIWinLoseParts;
    UIPauseLayout layout;
    Platform::GameObject& root = Anchor(AddObject(canvas, VIEW_NAME, center), UIAnchorPoint::Center);
    layout.view = &root.AddComponent<UIView>(UIViewAnimation::FadeScale, 0.2f);
    // The backdrop catches every finger, so no order reaches the battle underneath.
    FillWindow(AddPanel(root, "PauseBackdrop", {0, 0}, {540, 960}, {0.03f, 0.04f, 0.08f, 0.7f}, 0));
    AddPanel(root, "PausePanel", {0, 0}, {400, 400}, PANEL, 28);
    AddText(root, "PauseTitle", {0, -130}, "PAUSED", 56, WHITE, true);

    Button resume = AddButton(root, "PauseResume", {0, -20}, {300, 92}, GREEN, "RESUME", 36, false);
    Button leave = AddButton(root, "PauseLeave", {0, 90}, {300, 76}, LEAVE_RED, "LEAVE BATTLE", 28, false);
    // Empty here; UIPause writes the cost into it in Awake when it has an Economy.
    UIText& note = AddText(root, "PauseLeaveNote", {0, 155}, "", 22, NOTE);
    note.SetSize({360, 28});

    root.AddComponent<UIBackKey>(resume.button);
    layout.resumeButton = resume.button;
    layout.leaveButton = leave.button;
    // Positional, so the order must match the fields of UIPause::Parts; the compiler would not
    // notice two swapped buttons.
    UIPause::Parts parts{layout.view, pauseButton, resume.button, leave.button, &note};
    layout.pause = &AddObject(canvas, "Pause", {0, 0}).AddComponent<UIPause>(parts);
    layout.view->Hide(false);
    return layout;
}
