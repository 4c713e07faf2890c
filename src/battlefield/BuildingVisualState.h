#pragma once
// Plain drawable state of the battlefield's sprites, labels and rays. Game code
// writes colours, texts and points here; the renderer reads them, so gameplay and
// its tests never depend on a drawing backend.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"

// A tinted sprite: RGBA colour (alpha is its fourth channel) and drawn size.
class BattlefieldSprite : public Platform::Component {
public:
    BattlefieldSprite() { SetTicks(false, false); }

    glm::vec4 Color() const { return _color; }
    void SetColor(glm::vec4 color) { _color = color; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }
    glm::vec2 Size() const { return _size; }
    void SetSize(glm::vec2 size) { _size = size; }
    // Art name for the renderer ("fighter", or a content reference such as
    // "skins/sprites/building_keep.svg"); empty draws nothing.
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string sprite) { _sprite = std::move(sprite); }
    // Render material of palettes that use one; the colour still tints it.
    const std::string& Material() const { return _material; }
    void SetMaterial(std::string material) { _material = std::move(material); }
    // Draw order among the battlefield's sprites (higher on top).
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

private:
    glm::vec4 _color{1.0f};
    glm::vec2 _size{1.0f};
    std::string _sprite;
    std::string _material;
    int _sortingOrder = 0;
};

// A text label in world space.
class BattlefieldLabel : public Platform::Component {
public:
    BattlefieldLabel() { SetTicks(false, false); }

    const std::string& Text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }

private:
    std::string _text;
};

// A ray drawn through world points, its width scaled by a multiplier.
class BattlefieldLine : public Platform::Component {
public:
    BattlefieldLine() { SetTicks(false, false); }

    int PositionCount() const { return static_cast<int>(_points.size()); }
    void SetPositionCount(int count) { _points.resize(count > 0 ? static_cast<size_t>(count) : 0, glm::vec3(0.0f)); }
    glm::vec3 GetPosition(int index) const { return _points.at(static_cast<size_t>(index)); }
    void SetPosition(int index, glm::vec3 point) {
        if (index >= 0 && index < PositionCount()) _points[static_cast<size_t>(index)] = point;
    }
    float WidthMultiplier() const { return _widthMultiplier; }
    void SetWidthMultiplier(float width) { _widthMultiplier = width; }

private:
    std::vector<glm::vec3> _points;
    float _widthMultiplier = 1.0f;
};
