/*
 * Turns an anchor point, an offset and a rectangle in canvas units into a local position, and for
 * a filling anchor into a graphic size as well. Place subtracts the positions of the parents
 * between the object and its canvas, so those parents have to be placed first.
 */
#include "ui/toolkit/UIAnchor.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "ui/toolkit/UIGraphic.h"

UIAnchor::UIAnchor(UIAnchorPoint point, glm::vec2 offset, UIAnchorArea area, UIAnchorFill fill)
    : _point(point), _offset(offset), _area(area), _fill(fill) {
    SetTicks(false, false);
}

glm::vec2 UIAnchor::PointOf(const Platform::ScreenRect& area, UIAnchorPoint point) {
    // The enum runs row by row, so BottomLeft, value 6, gives column 0 and row 2, a share of {0,
    // 1}. Reordering UIAnchorPoint would break this and the row in Place.
    const int index = static_cast<int>(point);
    // Columns left, centre, right; rows top, middle, bottom.
    const glm::vec2 share{static_cast<float>(index % 3) * 0.5f, static_cast<float>(index / 3) * 0.5f};
    return area.min + area.Size() * share;
}

void UIAnchor::Place(const Platform::GameObject& canvas, const Platform::ScreenRect& safe,
                     const Platform::ScreenRect& window) {
    const Platform::ScreenRect& area = _area == UIAnchorArea::Safe ? safe : window;
    glm::vec2 parentOrigin{0.0f};
    for (const Platform::Transform* parent = GetTransform().Parent();
         parent && &parent->GetGameObject() != &canvas; parent = parent->Parent())
        parentOrigin += glm::vec2(parent->LocalPosition());
    glm::vec2 target = PointOf(area, _point) + _offset;
    UIGraphic* graphic = _fill == UIAnchorFill::None ? nullptr : GetComponent<UIGraphic>();
    if (graphic && _fill == UIAnchorFill::OutToEdge) {
        const int row = static_cast<int>(_point) / 3;
        const float edge = row == 0 ? window.min.y : row == 2 ? window.max.y : target.y;
        const float height = row == 1 ? graphic->Size().y : std::abs(target.y - edge);
        // A graphic is centred on its position, so a top veil whose inner edge is at y 120 becomes
        // 120 high and sits at y 60.
        target = {window.Center().x, row == 1 ? target.y : (target.y + edge) * 0.5f};
        graphic->SetSize({window.Size().x, height});
    } else if (graphic) {
        graphic->SetSize(_fill == UIAnchorFill::Both ? area.Size()
                                                     : glm::vec2(area.Size().x, graphic->Size().y));
    }
    const float z = GetTransform().LocalPosition().z;
    GetTransform().SetLocalPosition({target - parentOrigin, z});
}
