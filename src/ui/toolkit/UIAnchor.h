#pragma once
// Pins a piece of a screen to an edge, a corner or the centre of its canvas. The
// canvas fills the whole window, so on a taller, shorter or wider window than the
// reference the piece follows its edge: the HUD stays at the top, the cards at
// the bottom, a dialog in the middle. Anchors measure from the safe area (inside
// the device's notch and home indicator) unless told to use the whole window, as
// backdrops do; a filling anchor also gives the graphic on its object the size of
// its area. The canvas places every anchor, active or not, before it draws.
//
// `offset` is in canvas units from the anchor point, x right and y down. The
// parents' positions count (an anchored piece inside an anchored screen lands
// where its own anchor says); their scales do not, so a screen that pops in
// scales its pieces about its own anchor.
#include <glm/vec2.hpp>

#include "platform/Component.h"
#include "platform/ScreenRect.h"

enum class UIAnchorPoint { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
enum class UIAnchorArea { Safe, Window };
// How the graphic on the anchored object is sized: kept; the area's width; the
// whole area; or, for a veil along the top or bottom edge, from the anchor point
// plus the offset (its inner edge) out to the window's edge, across its width.
enum class UIAnchorFill { None, Width, Both, OutToEdge };

class UIAnchor : public Platform::Component {
public:
    explicit UIAnchor(UIAnchorPoint point, glm::vec2 offset = {0.0f, 0.0f},
                      UIAnchorArea area = UIAnchorArea::Safe, UIAnchorFill fill = UIAnchorFill::None);
    UIAnchorPoint Point() const { return _point; }
    UIAnchorArea Area() const { return _area; }
    UIAnchorFill Fill() const { return _fill; }
    glm::vec2 Offset() const { return _offset; }
    void SetOffset(glm::vec2 offset) { _offset = offset; }

    // The point of `area` this anchor names.
    static glm::vec2 PointOf(const Platform::ScreenRect& area, UIAnchorPoint point);
    // Moves its object (and sizes its graphic when filling) for a canvas whose safe
    // and whole rectangles are given in canvas units; `canvas` is the canvas's object.
    void Place(const Platform::GameObject& canvas, const Platform::ScreenRect& safe,
               const Platform::ScreenRect& window);

private:
    UIAnchorPoint _point;
    glm::vec2 _offset;
    UIAnchorArea _area;
    UIAnchorFill _fill;
};
