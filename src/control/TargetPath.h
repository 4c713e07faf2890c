#pragma once
// A preview of the stored path between two buildings: a smooth line drawn out
// from the source to the target over a set time, through the midpoints of every
// `pointsOnPath`-th node (and the last). Nothing in the battle calls it; scenes
// and tools may.
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Routine.h"

class Building;

namespace Platform {
class Renderer;
}

class TargetPath : public Platform::Component {
public:
    struct Settings {
        float pathDrawingDurationSec = 1.0f;
        // -1: every node; 0: only the first; n: every n-th node. The last node always counts.
        int pointsOnPath = 4;
        float width = 0.12f;
        glm::vec4 color{1.0f, 1.0f, 1.0f, 0.6f};
    };
    static constexpr int DRAW_LAYER = 2;
    static constexpr int SAMPLES_PER_SPAN = 8;

    TargetPath() : TargetPath(Settings{}) {}
    explicit TargetPath(const Settings& settings);

    // Draws the stored path from `source` to `target`, replacing a running preview.
    // Without a stored path the preview is hidden and the gap reported.
    void Visualize(Building& lastSelectedSourceBuilding, Building& lastSelectedTargetBuilding);
    void Hide();

    bool IsVisible() const { return _visible; }
    const std::vector<glm::vec2>& Points() const { return _points; }
    void Draw(Platform::Renderer& renderer) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Platform::Routine CreatePathRoutine(std::vector<glm::vec2> midpoints);
    bool IsLinePoint(int index, int count) const;

    Settings _settings;
    Platform::RoutineHandle _createPathRoutine = 0;
    std::vector<glm::vec2> _points;
    bool _visible = false;
    Platform::Subscription _render;
};
