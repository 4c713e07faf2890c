#pragma once
// A clickable control. Its hit area is the graphic on its own object (or, for a
// button without one, any graphic below it that catches fingers). A finger that
// goes down and comes up over the same clickable button clicks it. A button can
// be made unclickable, or put in a wait state while an answer it asked for (an
// advert, a purchase) is pending: it then ignores clicks and dims itself.
#include <glm/vec4.hpp>

#include "platform/Component.h"
#include "platform/Event.h"

class UIGraphic;

class UIButton : public Platform::Component {
public:
    UIButton() { SetTicks(false, false); }

    Platform::Event<>& Clicked() { return _clicked; }

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    bool IsWaiting() const { return _waiting; }
    void SetWaiting(bool waiting);
    // Clickable: active, interactable and not waiting.
    bool IsClickable() const;

    // A click from code or from the input system; ignored when not clickable.
    bool Click();

    // Pressed look while a finger holds it (the input system calls these).
    void SetPressed(bool pressed);
    bool IsPressed() const { return _pressed; }

protected:
    void OnDisable() override;

private:
    void RefreshTint();

    Platform::Event<> _clicked;
    bool _interactable = true;
    bool _waiting = false;
    bool _pressed = false;
    glm::vec4 _pressedTint{0.85f, 0.85f, 0.85f, 1.0f};
    glm::vec4 _disabledTint{0.6f, 0.6f, 0.6f, 0.8f};
    glm::vec4 _waitingTint{0.8f, 0.8f, 0.8f, 0.7f};
};
