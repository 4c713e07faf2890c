#pragma once
// The base of everything the UI draws: a rectangle of `Size` pixels centred on its
// object's position (screen pixels, origin top-left, y down; parents' positions and
// scales apply), a colour, and whether it catches fingers. Canvases draw their
// graphics depth first, so children paint over their parents.
#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Renderer.h"
#include "platform/Tween.h"

class UIGraphic : public Platform::Component {
public:
    UIGraphic() { SetTicks(false, false); }

    glm::vec2 Size() const { return _size; }
    void SetSize(glm::vec2 size) { _size = size; }
    float Width() const { return _size.x; }
    void SetWidth(float width) { _size.x = width; }

    glm::vec4 Color() const { return _color; }
    void SetColor(glm::vec4 color) { _color = color; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }
    // A multiplier applied on top of the colour (buttons tint themselves with it).
    void SetTint(glm::vec4 tint) { _tint = tint; }

    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool catches) { _raycastTarget = catches; }

    // A tween of its alpha to `alpha` over `duration` seconds (not started on a sequence's
    // behalf until the sequence plays it); linked to the graphic.
    Platform::TweenHandle Fade(float alpha, float duration);

    // Where it lands on the screen this frame.
    glm::vec2 ScreenCenter() const;
    glm::vec2 ScreenSize() const;
    bool Contains(glm::vec2 screenPoint) const;
    // The colour as drawn: tint and the alpha of every view above it applied.
    glm::vec4 EffectiveColor() const;
    // The product of the alphas of the views above it.
    float ViewAlpha() const;

    virtual void Draw(Platform::Renderer& renderer, Platform::DrawOrder order) const = 0;

private:
    glm::vec2 _size{100.0f, 100.0f};
    glm::vec4 _color{1.0f};
    glm::vec4 _tint{1.0f};
    bool _raycastTarget = true;
};
