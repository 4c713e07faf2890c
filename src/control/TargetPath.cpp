/*
 * Previews the stored path between two buildings as a curve that grows over time. Visualize takes
 * the midpoint of each path node and starts a routine that moves the chosen ones into _points,
 * which Draw reads in the Render phase. Hide and OnDisable both drop the points and the routine's
 * id.
 */
#include "control/TargetPath.h"

#include <algorithm>

#include "battlefield/Building.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/Time.h"

TargetPath::TargetPath(const Settings& settings) : _settings(settings) {
    _settings.pathDrawingDurationSec = std::max(0.0f, _settings.pathDrawingDurationSec);
    _settings.pointsOnPath = std::max(-1, _settings.pointsOnPath);
    SetTicks(false, false);
}

void TargetPath::OnEnable() {
    Platform::Engine& engine = GetEngine();
    _render.Reset(engine.Phase(Platform::FramePhase::Render),
                  [this, &engine] { Draw(engine.Service<Platform::RendererService>().Get()); });
}

void TargetPath::OnDisable() {
    // Routines stop with the component; the preview goes with them.
    _render.Release();
    _createPathRoutine = 0;
    _points.clear();
    _visible = false;
}

void TargetPath::Visualize(Building& source, Building& target) {
    const std::vector<PathNode>* path = source.GetPath(target);
    if (!path || path->empty()) {
        Platform::Log::Warning(ClassName(), source.GetGameObject().Name() + " has no stored path to " +
                                                target.GetGameObject().Name() + "; nothing to preview");
        Hide();
        return;
    }
    // Computed up front and moved into the routine, which then needs neither the buildings nor
    // their path while it waits.
    std::vector<glm::vec2> midpoints;
    midpoints.reserve(path->size());
    for (const PathNode& node : *path) midpoints.emplace_back(node.GetPointByStep(0.5f));
    // Stops an earlier preview first, or its routine would go on adding points to the new one.
    Hide();
    _createPathRoutine = StartRoutine(CreatePathRoutine(std::move(midpoints)));
}

void TargetPath::Hide() {
    if (_createPathRoutine != 0) StopRoutine(_createPathRoutine);
    _createPathRoutine = 0;
    _points.clear();
    _visible = false;
}

// Testing the last index first makes the curve reach the path's end. With 8 points and a setting
// of 3, indices 0, 3, 6 and 7 are kept; 0 keeps the first and last, and -1 keeps them all.
bool TargetPath::IsLinePoint(int index, int count) const {
    if (index == count - 1) return true;
    if (_settings.pointsOnPath < 0) return true;
    if (_settings.pointsOnPath == 0) return index == 0;
    return index % _settings.pointsOnPath == 0;
}

Platform::Routine TargetPath::CreatePathRoutine(std::vector<glm::vec2> midpoints) {
    _points.clear();
    _visible = true;
    const int count = static_cast<int>(midpoints.size());
    // Visualize rejects empty paths, so count is not zero. One second over 4 points gives 0.25 s
    // each; times are measured from the start, so a slow frame reveals several points at once.
    const float step = _settings.pathDrawingDurationSec / static_cast<float>(count);
    const float start = GetTime().GameTime();
    for (int i = 0; i < count; ++i) {
        while (GetTime().GameTime() - start < static_cast<float>(i + 1) * step) co_await Platform::NextFrame{};
        if (IsLinePoint(i, count)) _points.push_back(midpoints[static_cast<size_t>(i)]);
    }
    _createPathRoutine = 0;
}

void TargetPath::Draw(Platform::Renderer& renderer) const {
    if (!_visible || _points.size() < 2) return;
    renderer.DrawCurve(_points, _settings.width, _settings.color, SAMPLES_PER_SPAN,
                       Platform::DrawOrder{DRAW_LAYER, -1, Platform::DrawSpace::World});
}
