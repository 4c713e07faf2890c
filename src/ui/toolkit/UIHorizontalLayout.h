#pragma once
// Lays its direct active children (those with a graphic) out left to right inside
// its own width. Children with a flexible width share what the fixed ones leave in
// proportion to their flexible widths, so a bar of segments shows each segment's
// part of the whole; fixed children keep their graphic's width. Canvases rebuild
// their layouts just before drawing.
#include <glm/vec2.hpp>

#include "platform/Component.h"

class UILayoutElement : public Platform::Component {
public:
    explicit UILayoutElement(float flexibleWidth = 0.0f) : _flexibleWidth(flexibleWidth) { SetTicks(false, false); }
    float FlexibleWidth() const { return _flexibleWidth; }
    void SetFlexibleWidth(float width) { _flexibleWidth = width < 0.0f ? 0.0f : width; }

private:
    float _flexibleWidth;
};

class UIHorizontalLayout : public Platform::Component {
public:
    explicit UIHorizontalLayout(glm::vec2 size = {400.0f, 30.0f}, float spacing = 0.0f)
        : _size(size), _spacing(spacing) {
        SetTicks(false, false);
    }

    glm::vec2 Size() const { return _size; }
    void SetSize(glm::vec2 size) { _size = size; }
    void SetSpacing(float spacing) { _spacing = spacing; }
    // Children take the layout's height when set.
    void SetControlChildHeight(bool control) { _controlChildHeight = control; }

    void Rebuild();

private:
    glm::vec2 _size;
    float _spacing;
    bool _controlChildHeight = true;
};
