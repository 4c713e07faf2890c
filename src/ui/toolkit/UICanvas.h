#pragma once
// The root of a UI tree. Every frame, in the engine's Render phase, it lays out
// its anchors and horizontal layouts and draws its active graphics depth first in
// screen space on its sort layer. It registers with the UI input system, which
// asks it what lies under a finger.
//
// The tree is authored in canvas units for a reference size and drawn at one
// uniform scale, the largest at which the whole reference still fits the
// platform's safe area (its width on a tall window, its height on a short or wide
// one). The canvas itself always covers the whole window, so its safe part is
// the reference size or larger along one axis; anchored pieces (UIAnchor) keep to
// the safe part's edges, backdrops cover the whole.
#include <glm/vec2.hpp>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/ScreenRect.h"

class UIGraphic;

class UICanvas : public Platform::Component {
public:
    static constexpr glm::vec2 REFERENCE_SIZE{540.0f, 960.0f};

    explicit UICanvas(int sortOrder = 0, glm::vec2 referenceSize = REFERENCE_SIZE);

    int SortOrder() const { return _sortOrder; }
    // The topmost graphic that catches fingers at the point, or null.
    UIGraphic* Raycast(glm::vec2 screenPoint) const;
    // Lays out and draws now (the Render hook calls it).
    void DrawNow();
    // Fits the canvas to the viewport and safe area and places its anchors and
    // layouts; drawing does it first, and it can be called at any time for
    // geometry that must be current (framing the battle around the HUD).
    void Layout();

    // Window pixels per canvas unit, as of the last layout.
    float Scale() const { return _scale; }
    // The whole window and its safe part, in canvas units from the window's top-left.
    const Platform::ScreenRect& WindowRect() const { return _window; }
    const Platform::ScreenRect& SafeRect() const { return _safe; }

protected:
    void Awake() override { SetTicks(false, false); }
    void OnEnable() override;
    void OnDisable() override;

private:
    void FitToViewport();

    int _sortOrder;
    glm::vec2 _referenceSize;
    float _scale = 1.0f;
    Platform::ScreenRect _window;
    Platform::ScreenRect _safe;
    Platform::Subscription _render;
};
