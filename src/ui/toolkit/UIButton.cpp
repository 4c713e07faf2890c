/*
 * Three flags, interactable, waiting and pressed, decide whether a click is raised and which tint
 * the graphic gets.
 */
#include "ui/toolkit/UIButton.h"

#include "ui/toolkit/UIGraphic.h"

void UIButton::SetInteractable(bool interactable) {
    _interactable = interactable;
    RefreshTint();
}

void UIButton::SetWaiting(bool waiting) {
    _waiting = waiting;
    RefreshTint();
}

bool UIButton::IsClickable() const { return _interactable && !_waiting && IsActiveAndEnabled(); }

bool UIButton::Click() {
    if (!IsClickable()) return false;
    _clicked.Raise();
    return true;
}

void UIButton::SetPressed(bool pressed) {
    _pressed = pressed;
    RefreshTint();
}

void UIButton::OnDisable() {
    // A button disabled under a finger would otherwise come back still looking pressed.
    _pressed = false;
    RefreshTint();
}

void UIButton::RefreshTint() {
    UIGraphic* graphic = GetComponent<UIGraphic>();
    if (!graphic) return;
    // The first state that applies wins, so a locked button that is also waiting looks locked.
    if (!_interactable)
        graphic->SetTint(_disabledTint);
    else if (_waiting)
        graphic->SetTint(_waitingTint);
    else if (_pressed)
        graphic->SetTint(_pressedTint);
    else
        graphic->SetTint(glm::vec4(1.0f));
}
