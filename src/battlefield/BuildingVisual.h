#pragma once
// Shows and hides a building's drawn parts: it sits on the building's "Visual"
// child (body, back plate, count), so the building itself, whose scale sets the
// size and speed of its fighters, never changes. Showing grows the parts back to
// their size with a slight overshoot while they turn a full circle; hiding
// shrinks them to nothing. A freshly built level pops its buildings in this way.
#include <glm/glm.hpp>

#include "platform/Component.h"

class BuildingVisual : public Platform::Component {
public:
    explicit BuildingVisual(float effectDuration = 0.5f) : _effectDuration(effectDuration) {
        SetTicks(false, false);
    }

    bool IsVisible() const { return _isVisible; }
    float EffectDuration() const { return _effectDuration; }
    glm::vec3 StartScale() const { return _startScale; }

    void Show(bool isInstant);
    void Hide(bool isInstant);
    // Hidden at once, then shown with the effect.
    void PopIn();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    float _effectDuration;
    bool _isVisible = true;
    glm::vec3 _startScale{1.0f};
};
