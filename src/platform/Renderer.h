#pragma once
// What the game draws, backend-free. Components record draw calls during the
// frame (usually from the engine's Render phase); EndFrame sorts them and hands
// them to the backend: SdlRenderer rasterises them into an SDL_Renderer, the
// HeadlessRenderer keeps them for tests and renders them to an image on request.
//
// World-space calls take world units and go through the camera; screen-space
// calls (the UI pass, drawn after the world) take pixels, origin top-left, y down.
// Angles are degrees counter-clockwise about z. Colours are RGBA 0..1.
#include <climits>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace Platform {

class Camera;

enum class DrawKind { Sprite, Line, Curve, Circle, Ring, Arc, Rect, Text, Mesh, Sprites };
enum class DrawSpace { World, Screen };
enum class TextAlign { Left, Center, Right };

// Where a call lands in the frame: screen space after world space, then by
// layer, then by order within the layer, then by call order.
struct DrawOrder {
    int layer = 0;
    int order = 0;
    DrawSpace space = DrawSpace::World;
};

// One copy of a sprite in a DrawSprites batch: what a DrawSprite call takes.
struct SpriteInstance {
    glm::vec2 position{0.0f};
    glm::vec2 size{0.0f};
    glm::vec4 color{1.0f};
    float rotation = 0.0f;
};

// An RGBA image made in code (4 bytes a pixel, R first, rows top to bottom) that
// meshes sample. Its id is unique for the run, so backends can keep a texture
// of it for as long as it is drawn.
struct Image {
    Image(int width, int height, std::vector<std::uint8_t> pixels);
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;
    std::uint64_t Id = 0;
};

// One vertex of a screen-space mesh: pixels, texture coordinates 0..1, and a
// colour whose bytes are R, G, B, A in memory order.
struct MeshVertex {
    glm::vec2 Position{0.0f};
    glm::vec2 Uv{0.0f};
    std::uint32_t Color = 0xFFFFFFFF;
};

// A run of a mesh's triangles drawn with one image (none: plain colours) inside
// one clip rectangle (pixels: left, top, right, bottom).
struct MeshBatch {
    std::uint32_t FirstIndex = 0;
    std::uint32_t IndexCount = 0;
    glm::vec4 Clip{0.0f};
    std::shared_ptr<const Image> Texture;
};

// Indexed triangles in screen space, for tools that tessellate their own
// shapes (the developer overlay).
struct Mesh {
    std::vector<MeshVertex> Vertices;
    std::vector<std::uint32_t> Indices;
    std::vector<MeshBatch> Batches;
};

struct DrawCommand {
    DrawKind kind = DrawKind::Sprite;
    DrawOrder order;
    std::uint32_t sequence = 0;
    glm::vec4 color{1.0f};
    glm::vec2 position{0.0f};  // centre of sprites, circles and rects; anchor of text
    glm::vec2 size{0.0f};      // sprite and rect size
    float rotation = 0.0f;     // sprites and rects
    float radius = 0.0f;       // circles, rings, arcs
    float width = 0.0f;        // line width, ring and outline thickness (0 = filled rect)
    float startAngle = 0.0f;   // arcs: where the sweep starts (0 = +x)
    float sweep = 360.0f;      // arcs: degrees, counter-clockwise
    float cornerRadius = 0.0f; // rounded rects
    float textHeight = 0.0f;   // line height of text
    TextAlign align = TextAlign::Center;
    bool bold = false;
    bool closed = false;       // closed polylines
    std::string sprite;        // sprite name (content/art/<name>.svg or .png)
    std::string text;          // rich text as given
    std::vector<glm::vec2> points;  // lines; curves hold the sampled points
    std::shared_ptr<const Mesh> mesh;  // meshes
    // Sprites batches: their copies, a range of the renderer's SpriteInstances().
    std::uint32_t firstSprite = 0;
    std::uint32_t spriteCount = 0;
};

// 0xRRGGBB to a colour.
glm::vec4 ColorFromRgb(std::uint32_t rgb, float alpha = 1.0f);

class Renderer {
public:
    Renderer() = default;
    virtual ~Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // World-space calls need a camera; without one they are dropped with a warning.
    void SetCamera(Camera* camera) { _camera = camera; }
    Camera* GetCamera() const { return _camera; }
    void SetClearColor(glm::vec4 color) { _clearColor = color; }
    glm::vec4 ClearColor() const { return _clearColor; }
    // World calls on layers below `layer` (a level's ground) seldom change: a
    // backend may keep them as one picture over the clear colour and draw them
    // again only when they or the view change. INT_MIN, the default, keeps none.
    void SetStaticLayersBelow(int layer) { _staticLayersBelow = layer; }
    int StaticLayersBelow() const { return _staticLayersBelow; }
    // Drawable size in pixels; the camera's aspect follows it at EndFrame.
    glm::ivec2 ViewportSize() const { return _viewportSize; }
    void SetViewportSize(glm::ivec2 pixels);

    void BeginFrame();
    // Sorts the frame and passes it to the backend. The list stays readable until
    // the next BeginFrame.
    void EndFrame();
    const std::vector<DrawCommand>& DrawList() const { return _commands; }
    // The copies of every Sprites batch of the frame; a batch names its range.
    std::span<const SpriteInstance> SpriteInstances() const { return _spriteInstances; }
    std::span<const SpriteInstance> SpritesOf(const DrawCommand& batch) const {
        return SpriteInstances().subspan(batch.firstSprite, batch.spriteCount);
    }

    // `size` is the drawn size (world units or pixels); sprites are tinted by `color`.
    void DrawSprite(const std::string& sprite, glm::vec2 position, glm::vec2 size, glm::vec4 color = glm::vec4(1.0f),
                    float rotation = 0.0f, DrawOrder order = {});
    // Many copies of one sprite, drawn in their order as a DrawSprite call each
    // would draw them, at the cost of one call (crowds of fighters).
    void DrawSprites(const std::string& sprite, std::span<const SpriteInstance> copies, DrawOrder order = {});
    void DrawLine(glm::vec2 from, glm::vec2 to, float width, glm::vec4 color, DrawOrder order = {});
    void DrawPolyline(std::span<const glm::vec2> points, float width, glm::vec4 color, bool closed = false,
                      DrawOrder order = {});
    // A smooth line through every point (uniform Catmull-Rom),
    // sampled with `samplesPerSpan` segments between neighbouring points.
    void DrawCurve(std::span<const glm::vec2> points, float width, glm::vec4 color, int samplesPerSpan = 8,
                   DrawOrder order = {});
    void DrawCircle(glm::vec2 center, float radius, glm::vec4 color, DrawOrder order = {});
    void DrawRing(glm::vec2 center, float radius, float thickness, glm::vec4 color, DrawOrder order = {});
    // Part of a ring, for progress indicators.
    void DrawArc(glm::vec2 center, float radius, float thickness, float startAngle, float sweep, glm::vec4 color,
                 DrawOrder order = {});
    // `thickness` 0 fills the rectangle, above 0 draws only its outline.
    void DrawRect(glm::vec2 center, glm::vec2 size, glm::vec4 color, float cornerRadius = 0.0f, float thickness = 0.0f,
                  float rotation = 0.0f, DrawOrder order = {});
    // `richText` may hold colour and sprite tags; `height` is the line height.
    void DrawText(const std::string& richText, glm::vec2 position, float height, glm::vec4 color,
                  TextAlign align = TextAlign::Center, bool bold = false, DrawOrder order = {});
    // The pixels a DrawText of `richText` at line height `height` covers. Backends
    // that draw glyphs measure them; this estimate serves the others.
    virtual glm::vec2 MeasureText(const std::string& richText, float height, bool bold);

    // Always screen space; `mesh` is shared, not copied, so a tool can hand over
    // a large mesh each frame.
    void DrawMesh(std::shared_ptr<const Mesh> mesh, int layer, int order = 0);

    // Uniform Catmull-Rom samples through `points` (the ends are held), shared by
    // the curve call and the path preview.
    static std::vector<glm::vec2> SampleCatmullRom(std::span<const glm::vec2> points, int samplesPerSpan);

protected:
    // The backend's part of EndFrame: `commands` are sorted.
    virtual void Render(const std::vector<DrawCommand>& commands) = 0;

private:
    DrawCommand& Push(DrawKind kind, glm::vec4 color, DrawOrder order);

    std::vector<DrawCommand> _commands;
    std::vector<SpriteInstance> _spriteInstances;
    Camera* _camera = nullptr;
    glm::vec4 _clearColor{0.12f, 0.13f, 0.16f, 1.0f};
    int _staticLayersBelow = INT_MIN;
    glm::ivec2 _viewportSize{540, 960};
    std::uint32_t _sequence = 0;
    bool _warnedNoCamera = false;
};

// The engine service that holds the game's renderer: headless until the window
// installs the SDL one, so simulations and tests draw into a list.
class RendererService {
public:
    RendererService();
    ~RendererService();
    Renderer& Get() { return *_backend; }
    void SetBackend(std::unique_ptr<Renderer> backend);

private:
    std::unique_ptr<Renderer> _backend;
};

}  // namespace Platform
