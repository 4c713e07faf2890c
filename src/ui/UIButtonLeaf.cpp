/*
 * Tweens the object's scale up on selection and back to 1 on deselection.
 */
#include "ui/UIButtonLeaf.h"

#include "platform/Engine.h"
#include "platform/Tween.h"

void UIButtonLeaf::ScaleTo(float scale) {
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    // Ends the running tween, so quick toggling does not leave two pulling at the scale.
    tweens.Kill(this);
    tweens.Scale(GetTransform(), scale, _scaleDuration).SetTag(this);
}

void UIButtonLeaf::Select() {
    _isSelected = true;
    ScaleTo(_scaleFactor);
}

void UIButtonLeaf::Deselect() {
    _isSelected = false;
    ScaleTo(1.0f);
}

void UIButtonLeaf::OnDisable() {
    if (auto* tweens = GetEngine().FindService<Platform::TweenManager>()) tweens->Kill(this);
}
