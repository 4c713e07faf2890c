/*
 * Keeps a selected flag and starts a scale tween on each change; deselecting the other tabs is
 * left to the caller.
 */
#pragma once
// A tab button that grows while selected.
#include "platform/Component.h"

class UIButtonLeaf : public Platform::Component {
public:
    UIButtonLeaf(float scaleFactor = 1.5f, float scaleDuration = 0.5f)
        : _scaleFactor(scaleFactor), _scaleDuration(scaleDuration) {
        SetTicks(false, false);
    }

    bool IsSelected() const { return _isSelected; }
    void Select();
    void Deselect();

protected:
    void OnDisable() override;

private:
    void ScaleTo(float scale);

    // An absolute scale, not a multiple of the object's authored one.
    float _scaleFactor;
    float _scaleDuration;
    bool _isSelected = false;
};
