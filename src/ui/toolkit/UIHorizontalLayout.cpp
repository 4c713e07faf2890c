/*
 * Sizes and places a row of child graphics in two passes: the first collects the children and sums
 * the fixed and flexible widths, the second hands out the width and moves each child. The row is
 * centred on the layout's own object.
 */
#include "ui/toolkit/UIHorizontalLayout.h"

#include <algorithm>
#include <vector>

#include "platform/Transform.h"
#include "ui/toolkit/UIGraphic.h"

void UIHorizontalLayout::Rebuild() {
    struct Item {
        UIGraphic* graphic;
        float flexible;
    };
    std::vector<Item> items;
    float fixedWidth = 0.0f;
    float totalFlexible = 0.0f;
    for (Platform::Transform* child : GetTransform().Children()) {
        Platform::GameObject& object = child->GetGameObject();
        if (!object.ActiveSelf() || object.IsDestroying()) continue;
        UIGraphic* graphic = object.GetComponent<UIGraphic>();
        if (!graphic) continue;
        const UILayoutElement* element = object.GetComponent<UILayoutElement>();
        const float flexible = element ? element->FlexibleWidth() : 0.0f;
        items.push_back({graphic, flexible});
        if (element)
            totalFlexible += flexible;
        else
            fixedWidth += graphic->Width();
    }
    if (items.empty()) return;
    const float spacing = _spacing * static_cast<float>(items.size() - 1);
    // With a width of 400, one fixed child of 100 and no spacing, 300 is free, and flexible widths
    // 1 and 2 get 100 and 200. The clamp keeps fixed children wider than the row from giving
    // negative widths.
    const float free = std::max(0.0f, _size.x - fixedWidth - spacing);
    float x = -_size.x * 0.5f;
    for (Item& item : items) {
        const bool flexibleItem = item.graphic->GetComponent<UILayoutElement>() != nullptr;
        float width = item.graphic->Width();
        // When the flexible widths add up to zero, these children get no width instead of a
        // division by zero.
        if (flexibleItem) width = totalFlexible > 0.0f ? free * item.flexible / totalFlexible : 0.0f;
        glm::vec2 size{width, _controlChildHeight ? _size.y : item.graphic->Size().y};
        item.graphic->SetSize(size);
        Platform::Transform& transform = item.graphic->GetTransform();
        const glm::vec3 local = transform.LocalPosition();
        transform.SetLocalPosition({x + width * 0.5f, 0.0f, local.z});
        x += width + _spacing;
    }
}
