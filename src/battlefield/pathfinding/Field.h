#pragma once
// Maps world positions to the cells of a regular 3D lattice laid out around the
// object's transform. Cell indices grow towards the negative axis: cell 0 sits at
// the positive end, half a pitch in from the lattice's edge.
#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "platform/Component.h"

namespace Tessel::Field {

// Flags for what happens to cell coordinates on the way in or out.
enum class ReturningOption : std::uint8_t { Default = 0, Clamped = 1, Rounded = 2 };

constexpr ReturningOption operator|(ReturningOption a, ReturningOption b) {
    return static_cast<ReturningOption>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool HasOption(ReturningOption value, ReturningOption flag) {
    return (static_cast<std::uint8_t>(value) & static_cast<std::uint8_t>(flag)) != 0;
}

class Field : public Platform::Component {
public:
    Field() { SetTicks(false, false); }

    // Editor settings.
    void SetOffset(glm::vec3 offset) { _offset = offset; }
    void SetSize(glm::vec3 size) { _size = size; }
    void SetCount(glm::ivec3 count) { _count = count; }
    void SetScaleIgnore(bool ignore) { _isScaleIgnore = ignore; }
    bool IsScaleIgnore() const { return _isScaleIgnore; }

    glm::ivec3 Size() const { return _count; }
    glm::vec3 CellSize() const { return _size; }
    glm::vec3 Offset() const { return _offset; }
    glm::vec3 WorldSize() const { return _size * glm::vec3(_count) + _offset * glm::vec3(_count); }
    // Local position of cell 0.
    glm::vec3 FieldStartPos() const;

    glm::vec3 GetWorldFromField(float col, float row, float depth,
                                ReturningOption opt = ReturningOption::Default) const;
    glm::vec3 GetWorldFromField(glm::vec3 cell, ReturningOption opt = ReturningOption::Default) const {
        return GetWorldFromField(cell.x, cell.y, cell.z, opt);
    }
    // Cell coordinates of a world point, fractional unless rounded.
    glm::vec3 GetFieldFromWorld(glm::vec3 position, ReturningOption opt = ReturningOption::Default) const;

    // Nothing for cells outside the lattice (after the options are applied).
    std::optional<glm::vec3> TryGetWorldFromField(float col, float row, float depth,
                                                  ReturningOption opt = ReturningOption::Default) const;
    std::optional<glm::vec3> TryGetFieldFromWorld(glm::vec3 position,
                                                  ReturningOption opt = ReturningOption::Default) const;

    // Whether cell coordinates lie inside the lattice.
    bool IsPointInsideField(glm::vec3 point) const;

    // Not supported: a linear cell number has no agreed ordering; logs an error.
    std::optional<glm::vec3> WorldPosFromCellNum(int number) const;

private:
    glm::mat4 Matrix() const;
    glm::vec3 Pitch() const { return _size + _offset; }
    glm::vec3 ApplyOptions(glm::vec3 cell, ReturningOption opt) const;

    glm::vec3 _offset{0.0f};
    glm::vec3 _size{1.0f};
    glm::ivec3 _count{1};
    bool _isScaleIgnore = true;
    // Scene-editor drawing only.
    bool _drawGizmoz = true;
    glm::vec3 _commonColor{0.0f};
    float _commonColorAlpha = 1.0f;
};

}  // namespace Tessel::Field
