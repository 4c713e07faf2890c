#pragma once
// The colour of a level's scenery (its ground), authored per level as
// "environment": { "color": ... } and kept by the live level.
#include <glm/glm.hpp>

class EnviromentConfig {
public:
    // #2B3850, a deep slate blue: the ground of a level that names no colour.
    static constexpr glm::vec4 DEFAULT_COLOR{43.0f / 255.0f, 56.0f / 255.0f, 80.0f / 255.0f, 1.0f};

    explicit EnviromentConfig(glm::vec4 color = DEFAULT_COLOR) : _color(color) {}

    glm::vec4 CurrentColor() const { return _color; }
    void SetColor(glm::vec4 color) { _color = color; }

private:
    glm::vec4 _color;
};
