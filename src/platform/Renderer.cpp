/*
 * Records a frame's draw calls as DrawCommands and passes them, sorted, to the backend's Render.
 * Draw calls belong between BeginFrame, which empties the lists, and EndFrame, which updates the
 * camera's viewport, drops world-space commands if no camera is set, and sorts the rest. Each
 * recorded call goes through Push, which stamps the sequence number that later settles ties.
 * Sprite batches also copy their instances into one shared array and keep only a range of it.
 */
#include "platform/Renderer.h"

#include <algorithm>
#include <atomic>

#include "platform/Camera.h"
#include "platform/HeadlessRenderer.h"
#include "platform/Log.h"
#include "platform/Text/RichText.h"

namespace Platform {

// Each channel is shifted down, masked to 8 bits and divided by 255: 0xFF8000 gives red 1.0, green
// about 0.502 and blue 0.0.
glm::vec4 ColorFromRgb(std::uint32_t rgb, float alpha) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

Image::Image(int width, int height, std::vector<std::uint8_t> pixels)
    : Width(width), Height(height), Pixels(std::move(pixels)) {
    // The counter is raised before it is read, so ids start at 1, and it is atomic so that images
    // made on different threads still get different ids. Copying an Image copies its id too.
    static std::atomic<std::uint64_t> nextId{0};
    Id = ++nextId;
}

void Renderer::SetViewportSize(glm::ivec2 pixels) {
    // A size with a zero or negative side is ignored and the previous one stays, so both sides are
    // positive whenever EndFrame passes them to the camera.
    if (pixels.x > 0 && pixels.y > 0) _viewportSize = pixels;
}

void Renderer::BeginFrame() {
    _commands.clear();
    _spriteInstances.clear();
    _sequence = 0;
}

void Renderer::EndFrame() {
    if (_camera) _camera->SetViewportSize(glm::vec2(_viewportSize));
    const bool hasWorld = std::any_of(_commands.begin(), _commands.end(),
                                      [](const DrawCommand& c) { return c.order.space == DrawSpace::World; });
    if (hasWorld && !_camera) {
        // The flag is never cleared, so the warning is logged once per renderer instead of every
        // frame.
        if (!_warnedNoCamera) Log::Warning("Renderer", "world-space draws skipped: no camera set");
        _warnedNoCamera = true;
        std::erase_if(_commands, [](const DrawCommand& c) { return c.order.space == DrawSpace::World; });
    }
    // std::sort does not keep equal elements in order, so the sequence number has to decide last;
    // without it, overlapping shapes with the same layer and order could swap. Space is compared
    // first: a world call on layer 50 still comes before a screen call on layer 0.
    std::sort(_commands.begin(), _commands.end(), [](const DrawCommand& a, const DrawCommand& b) {
        if (a.order.space != b.order.space) return a.order.space == DrawSpace::World;
        if (a.order.layer != b.order.layer) return a.order.layer < b.order.layer;
        if (a.order.order != b.order.order) return a.order.order < b.order.order;
        return a.sequence < b.sequence;
    });
    Render(_commands);
}

// The returned reference is valid only until the next Push, which may reallocate the list, so
// callers fill the command in straight away.
DrawCommand& Renderer::Push(DrawKind kind, glm::vec4 color, DrawOrder order) {
    DrawCommand& command = _commands.emplace_back();
    command.kind = kind;
    command.color = color;
    command.order = order;
    command.sequence = _sequence++;
    return command;
}

void Renderer::DrawSprite(const std::string& sprite, glm::vec2 position, glm::vec2 size, glm::vec4 color,
                          float rotation, DrawOrder order) {
    DrawCommand& command = Push(DrawKind::Sprite, color, order);
    command.sprite = sprite;
    command.position = position;
    command.size = size;
    command.rotation = rotation;
}

void Renderer::DrawSprites(const std::string& sprite, std::span<const SpriteInstance> copies,
                           DrawOrder order) {
    if (copies.empty()) return;
    DrawCommand& command = Push(DrawKind::Sprites, glm::vec4(1.0f), order);
    command.sprite = sprite;
    command.position = copies.front().position;
    // The start is read before the copies are appended. With 10 instances already stored, a batch
    // of 3 gets firstSprite 10 and spriteCount 3, covering 10 to 12. An index stays correct when
    // the array grows and moves, where a pointer would not.
    command.firstSprite = static_cast<std::uint32_t>(_spriteInstances.size());
    command.spriteCount = static_cast<std::uint32_t>(copies.size());
    _spriteInstances.insert(_spriteInstances.end(), copies.begin(), copies.end());
}

void Renderer::DrawLine(glm::vec2 from, glm::vec2 to, float width, glm::vec4 color, DrawOrder order) {
    DrawCommand& command = Push(DrawKind::Line, color, order);
    command.points = {from, to};
    command.position = from;
    command.width = width;
}

void Renderer::DrawPolyline(std::span<const glm::vec2> points, float width, glm::vec4 color, bool closed,
                            DrawOrder order) {
    if (points.size() < 2) return;
    DrawCommand& command = Push(DrawKind::Line, color, order);
    command.points.assign(points.begin(), points.end());
    command.position = points.front();
    command.width = width;
    command.closed = closed;
}

void Renderer::DrawCurve(std::span<const glm::vec2> points, float width, glm::vec4 color, int samplesPerSpan,
                         DrawOrder order) {
    if (points.size() < 2) return;
    DrawCommand& command = Push(DrawKind::Curve, color, order);
    // Sampling happens while recording, so the command holds the finished polyline and no longer
    // depends on the caller's points.
    command.points = SampleCatmullRom(points, samplesPerSpan);
    command.position = points.front();
    command.width = width;
}

void Renderer::DrawCircle(glm::vec2 center, float radius, glm::vec4 color, DrawOrder order) {
    DrawCommand& command = Push(DrawKind::Circle, color, order);
    command.position = center;
    command.radius = radius;
}

void Renderer::DrawRing(glm::vec2 center, float radius, float thickness, glm::vec4 color, DrawOrder order) {
    DrawCommand& command = Push(DrawKind::Ring, color, order);
    command.position = center;
    command.radius = radius;
    command.width = thickness;
}

void Renderer::DrawArc(glm::vec2 center, float radius, float thickness, float startAngle, float sweep,
                       glm::vec4 color, DrawOrder order) {
    DrawCommand& command = Push(DrawKind::Arc, color, order);
    command.position = center;
    command.radius = radius;
    command.width = thickness;
    command.startAngle = startAngle;
    // More than a full turn is cut to one, and the sign, which gives the direction, is kept: 450
    // becomes 360 and -450 becomes -360.
    command.sweep = std::clamp(sweep, -360.0f, 360.0f);
}

void Renderer::DrawRect(glm::vec2 center, glm::vec2 size, glm::vec4 color, float cornerRadius, float thickness,
                        float rotation, DrawOrder order) {
    DrawCommand& command = Push(DrawKind::Rect, color, order);
    command.position = center;
    command.size = size;
    // The radius is limited to half the shorter side, so opposite corners cannot overlap: a 100 by
    // 40 rectangle asked for radius 30 gets 20. std::abs keeps the upper limit from falling below
    // 0, which std::clamp requires.
    command.cornerRadius = std::clamp(cornerRadius, 0.0f, 0.5f * std::min(std::abs(size.x), std::abs(size.y)));
    command.width = thickness;
    command.rotation = rotation;
}

void Renderer::DrawText(const std::string& richText, glm::vec2 position, float height, glm::vec4 color,
                        TextAlign align, bool bold, DrawOrder order) {
    if (richText.empty()) return;
    DrawCommand& command = Push(DrawKind::Text, color, order);
    command.text = richText;
    command.position = position;
    command.textHeight = height;
    command.align = align;
    command.bold = bold;
}

glm::vec2 Renderer::MeasureText(const std::string& richText, float height, bool bold) {
    // DejaVu Sans averages a little over half its line height per character, bold a little more.
    const float perCharacter = height * (bold ? 0.62f : 0.56f);
    float width = 0.0f;
    // A sprite run counts as a square one line high, while text counts per element of its string.
    // Five plain characters at height 20 come to 5 * 20 * 0.56 = 56 pixels.
    for (const TextRun& run : RichText::Parse(richText, glm::vec4(1.0f)))
        width += run.IsSprite() ? height : perCharacter * static_cast<float>(run.Text.size());
    return {width, height};
}

void Renderer::DrawMesh(std::shared_ptr<const Mesh> mesh, int layer, int order) {
    if (!mesh || mesh->Batches.empty()) return;
    DrawCommand& command = Push(DrawKind::Mesh, glm::vec4(1.0f), DrawOrder{layer, order, DrawSpace::Screen});
    command.mesh = std::move(mesh);
}

std::vector<glm::vec2> Renderer::SampleCatmullRom(std::span<const glm::vec2> points, int samplesPerSpan) {
    std::vector<glm::vec2> samples;
    if (points.empty()) return samples;
    const int steps = std::max(1, samplesPerSpan);
    const size_t count = points.size();
    samples.reserve((count - 1) * static_cast<size_t>(steps) + 1);
    // Each span emits its samples from t = 0 up to but not including t = 1, since that point opens
    // the next span; the last point is added after the loop. Four points at 8 steps give 3 * 8 + 1
    // = 25 samples. A single point skips the loop and is returned alone.
    for (size_t i = 0; i + 1 < count; ++i) {
        // The first and last spans lack an outer neighbour, so the end point stands in for it: in
        // span 0, p0 and p1 are both points[0].
        const glm::vec2 p0 = points[i == 0 ? 0 : i - 1];
        const glm::vec2 p1 = points[i];
        const glm::vec2 p2 = points[i + 1];
        const glm::vec2 p3 = points[i + 2 < count ? i + 2 : count - 1];
        for (int s = 0; s < steps; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(steps);
            const float t2 = t * t, t3 = t2 * t;
            samples.push_back(0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                                      (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3));
        }
    }
    samples.push_back(points[count - 1]);
    return samples;
}

RendererService::RendererService() : _backend(std::make_unique<HeadlessRenderer>()) {}
RendererService::~RendererService() = default;

void RendererService::SetBackend(std::unique_ptr<Renderer> backend) {
    // Null is ignored, so Get has a renderer to return. Replacing the backend destroys the old
    // one: references taken from Get dangle, and its camera, clear colour and viewport size are
    // not carried over.
    if (backend) _backend = std::move(backend);
}

}  // namespace Platform
