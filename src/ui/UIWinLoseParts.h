#pragma once
// Small builders for the pieces the finish screens and the upgrade cards are
// laid out from: panels, captions and buttons that pop in on request. Positions
// are in the canvas's reference pixels, relative to the parent object.
#include <functional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "ui/toolkit/UIAnchor.h"

namespace Platform {
class GameObject;
}
class TweenUIElementAnimation;
class UIButton;
class UIImage;
class UIText;

namespace UIWinLoseParts {

inline constexpr glm::vec4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 GOLD{1.0f, 0.84f, 0.3f, 1.0f};
inline constexpr glm::vec4 GREEN{0.3f, 0.78f, 0.42f, 1.0f};
inline constexpr glm::vec4 BLUE{0.27f, 0.62f, 0.95f, 1.0f};
inline constexpr glm::vec4 GREY{0.45f, 0.47f, 0.53f, 1.0f};
inline constexpr glm::vec4 PANEL{0.13f, 0.15f, 0.22f, 1.0f};
inline constexpr glm::vec4 RED{0.93f, 0.3f, 0.27f, 1.0f};
inline constexpr glm::vec4 SOFT_TEXT{0.8f, 0.85f, 1.0f, 1.0f};
// The dark veil behind a screen; it catches every finger, so nothing under it can be pressed.
inline constexpr glm::vec4 DIALOG_VEIL{0.03f, 0.04f, 0.08f, 0.78f};
inline constexpr glm::vec2 SCREEN{540.0f, 960.0f};

struct Button {
    Platform::GameObject* object = nullptr;
    UIButton* button = nullptr;
    UIImage* image = nullptr;
    UIText* caption = nullptr;
    // Set when the button was made with an appearance animation.
    TweenUIElementAnimation* appearance = nullptr;
};

Platform::GameObject& AddObject(Platform::GameObject& parent, const std::string& name, glm::vec2 position);
UIImage& AddPanel(Platform::GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                  glm::vec4 color, float cornerRadius = 18.0f);
// A sprite of content/art that catches no fingers.
UIImage& AddImage(Platform::GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                  const std::string& sprite, glm::vec4 color = WHITE);
UIText& AddText(Platform::GameObject& parent, const std::string& name, glm::vec2 position, const std::string& text,
                float fontSize, glm::vec4 color = WHITE, bool bold = false);
// The player's soft currency on a dark pill, counting to every change.
UIText& AddWallet(Platform::GameObject& parent, const std::string& name, glm::vec2 position);
// The veil over the whole screen and a panel on it: the back of a dialog.
void AddDialogBack(Platform::GameObject& root, const std::string& name, glm::vec2 panelCenter,
                   glm::vec2 panelSize);
// A big green button that starts a rewarded advert: its caption over "watch an
// advert", locked while no advert is ready; it pops in when its appearance runs.
Button AddAdvertButton(Platform::GameObject& parent, const std::string& name, glm::vec2 position,
                       const std::string& caption, bool appearance = true);
// Runs `action` on every click of the button for as long as the button lives; what
// the action touches must be checked by it (a Platform::Ref) if it can die first.
void OnClick(UIButton& button, std::function<void()> action);
// Pins `object` to a point of its canvas's safe area, `offset` canvas units away.
Platform::GameObject& Anchor(Platform::GameObject& object, UIAnchorPoint point,
                             glm::vec2 offset = {0.0f, 0.0f});
// Stretches `panel` over the whole window, whatever its shape: a backdrop.
UIImage& FillWindow(UIImage& panel);
// A rounded button that plays "click"; with `appearance` it pops in from nothing
// whenever its appearance animation runs.
Button AddButton(Platform::GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                 glm::vec4 color, const std::string& caption, float fontSize, bool appearance);

}  // namespace UIWinLoseParts
