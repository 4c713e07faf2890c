/*
 * Converts between world positions and fractional cell coordinates. Both directions share the same
 * pitch, start position and matrix, so they undo each other when no option alters the cell.
 * Options act on cell coordinates: before the conversion to world, after the conversion from it.
 */
#include "battlefield/pathfinding/Field.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Log.h"

namespace Tessel::Field {

// Centres the lattice on the local origin: 4 cells of pitch 1 start at 4 * 0.5 - 0.5 = 1.5 and end
// at -1.5.
glm::vec3 Field::FieldStartPos() const {
    glm::vec3 pitch = Pitch();
    return pitch * glm::vec3(_count) * 0.5f - pitch * 0.5f;
}

glm::mat4 Field::Matrix() const {
    const Platform::Transform& transform = GetTransform();
    glm::vec3 scale = _isScaleIgnore ? glm::vec3(1.0f) : transform.LossyScale();
    return glm::translate(glm::mat4(1.0f), transform.Position()) * glm::mat4_cast(transform.Rotation()) *
           glm::scale(glm::mat4(1.0f), scale);
}

// The highest index is count - 1, so with 4 cells 3.6 rounds to 4 and clamps to 3. The inner max
// keeps the upper bound from falling below the lower one when a count is 0.
glm::vec3 Field::ApplyOptions(glm::vec3 cell, ReturningOption opt) const {
    if (HasOption(opt, ReturningOption::Rounded)) cell = glm::round(cell);
    if (HasOption(opt, ReturningOption::Clamped))
        cell = glm::clamp(cell, glm::vec3(0.0f), glm::max(glm::vec3(_count) - 1.0f, glm::vec3(0.0f)));
    return cell;
}

glm::vec3 Field::GetWorldFromField(float col, float row, float depth, ReturningOption opt) const {
    glm::vec3 cell = ApplyOptions({col, row, depth}, opt);
    glm::vec3 local = FieldStartPos() - cell * Pitch();
    return glm::vec3(Matrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Field::GetFieldFromWorld(glm::vec3 position, ReturningOption opt) const {
    glm::vec3 local = glm::vec3(glm::inverse(Matrix()) * glm::vec4(position, 1.0f));
    glm::vec3 start = FieldStartPos();
    glm::vec3 pitch = Pitch();
    // Axes skipped in the loop keep coordinate 0. Otherwise, with start 1.5 and pitch 1, local
    // -0.5 gives cell 2.
    glm::vec3 cell{0.0f};
    for (int axis = 0; axis < 3; ++axis)
        // A zero pitch (gap cancelling the size) would divide by zero; treat it as flat too.
        if (_size[axis] > 0.0f && pitch[axis] != 0.0f) cell[axis] = (start[axis] - local[axis]) / pitch[axis];
    return ApplyOptions(cell, opt);
}

std::optional<glm::vec3> Field::TryGetWorldFromField(float col, float row, float depth, ReturningOption opt) const {
    // Tests the cell after the options: with 4 cells, index 5 yields nothing by default but passes
    // as 3 when clamped.
    if (!IsPointInsideField(ApplyOptions({col, row, depth}, opt))) return std::nullopt;
    return GetWorldFromField(col, row, depth, opt);
}

std::optional<glm::vec3> Field::TryGetFieldFromWorld(glm::vec3 position, ReturningOption opt) const {
    glm::vec3 cell = GetFieldFromWorld(position, opt);
    if (!IsPointInsideField(cell)) return std::nullopt;
    return cell;
}

bool Field::IsPointInsideField(glm::vec3 point) const {
    // The negated test also rejects NaN, which fails both comparisons.
    for (int axis = 0; axis < 3; ++axis)
        if (!(point[axis] >= 0.0f && point[axis] < static_cast<float>(_count[axis]))) return false;
    return true;
}

std::optional<glm::vec3> Field::WorldPosFromCellNum(int number) const {
    Platform::Log::Error(ClassName(), fmt::format("WorldPosFromCellNum({}) is not supported", number));
    return std::nullopt;
}

}  // namespace Tessel::Field
