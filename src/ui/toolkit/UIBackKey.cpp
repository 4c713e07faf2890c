/*
 * Registers an enabled screen with the back navigation, which asks IsOnShow whether the screen
 * counts and then calls Press to click one of its buttons.
 */
#include "ui/toolkit/UIBackKey.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "ui/toolkit/UIBackNavigation.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIView.h"

void UIBackKey::OnEnable() { GetEngine().Service<UIBackNavigation>().Add(*this); }

void UIBackKey::OnDisable() {
    // Looks the service up without requiring it, so a key can be disabled when there is no
    // navigation.
    if (auto* navigation = GetEngine().FindService<UIBackNavigation>()) navigation->Remove(*this);
}

bool UIBackKey::IsOnShow() const {
    if (!IsActiveAndEnabled()) return false;
    for (const Platform::Transform* t = &GetTransform(); t; t = t->Parent())
        for (const UIView* view : t->GetGameObject().GetComponents<UIView>())
            if (!view->IsVisible()) return false;
    return true;
}

bool UIBackKey::Press() {
    for (UIButton* button : _buttons)
        if (button && button->Click()) return true;
    return false;
}
