#pragma once
// The root of a UI tree. Every frame, in the engine's Render phase, it lays out its
// horizontal layouts and draws its active graphics depth first in screen space on
// its sort layer. It registers with the UI input system, which asks it what lies
// under a finger. The tree is authored for a reference size and scaled uniformly
// (and centred) to the renderer's viewport.
#include <vector>

#include <glm/vec2.hpp>

#include "platform/Component.h"
#include "platform/Event.h"

class UIGraphic;

class UICanvas : public Platform::Component {
public:
    explicit UICanvas(int sortOrder = 0, glm::vec2 referenceSize = {540.0f, 960.0f});

    int SortOrder() const { return _sortOrder; }
    // The topmost graphic that catches fingers at the point, or null.
    UIGraphic* Raycast(glm::vec2 screenPoint) const;
    // Lays out and draws now (the Render hook calls it).
    void DrawNow();

protected:
    void Awake() override { SetTicks(false, false); }
    void OnEnable() override;
    void OnDisable() override;

private:
    void FitToViewport();

    int _sortOrder;
    glm::vec2 _referenceSize;
    Platform::Subscription _render;
};
