/*
 * Draws a frame's list of draw commands with SDL's 2D renderer. Render updates the viewport and
 * calls Rasterise, which clears the target, lets DrawStaticLayers cover the leading commands from
 * a kept picture where it can, and sends the rest to Draw one at a time. Draw picks a method by
 * kind, which maps the command to pixels and submits geometry or copies textures. The font, text
 * and image caches fill up while drawing. Text and image textures left unused for a while are
 * freed at the end of Rasterise, so pointers to them should not be kept across frames.
 */
#include "platform/SdlRenderer.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "platform/AssetCatalogue.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Text/RichText.h"
#include "platform/Transform.h"

namespace Platform {

namespace {

constexpr float DEGREES_TO_RADIANS = 3.14159265358979f / 180.0f;
// Text textures not drawn for this many frames are freed (numbers change often).
constexpr std::int64_t TEXT_CACHE_FRAMES = 120;

// Clamped before the conversion, since a value above 1 would not fit a byte: 1.2 becomes 255 and
// 0.5 becomes 128.
SDL_Color ToSdl(glm::vec4 color) {
    auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

// Enough segments that a circle of this many pixels looks round.
int CircleSegments(float radiusPixels, float sweepDegrees) {
    // A radius of 50 pixels gives 30 + 12 = 42 segments for a full circle and 11 for a quarter of
    // it; the full count tops out at 128. Even a very short arc keeps two.
    const int full = std::clamp(static_cast<int>(radiusPixels * 0.6f) + 12, 12, 128);
    return std::max(2, static_cast<int>(std::ceil(full * std::abs(sweepDegrees) / 360.0f)));
}

// Turns counter-clockwise where y points up, which is how the callers lay out their local points;
// MapOffset turns y over afterwards where needed.
glm::vec2 Rotate(glm::vec2 v, float degrees) {
    const float c = std::cos(degrees * DEGREES_TO_RADIANS), s = std::sin(degrees * DEGREES_TO_RADIANS);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Outline of a rounded rectangle centred on the origin, counter-clockwise.
std::vector<glm::vec2> RoundedRectOutline(glm::vec2 half, float radius) {
    std::vector<glm::vec2> points;
    // Sharp corners give 4 points and rounded ones 4 * 7 = 28, starting at the right end of the
    // bottom edge. FillStrip pairs points by index, so the two outlines of a frame both have to
    // take this branch or both skip it.
    if (radius <= 0.0f) return {{half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}, {-half.x, -half.y}};
    constexpr int CORNER_SEGMENTS = 6;
    const glm::vec2 centres[4] = {{half.x - radius, -half.y + radius},
                                  {half.x - radius, half.y - radius},
                                  {-half.x + radius, half.y - radius},
                                  {-half.x + radius, -half.y + radius}};
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -90.0f + 90.0f * static_cast<float>(corner);
        for (int s = 0; s <= CORNER_SEGMENTS; ++s) {
            const float angle = (start + 90.0f * static_cast<float>(s) / CORNER_SEGMENTS) * DEGREES_TO_RADIANS;
            points.push_back(centres[corner] + radius * glm::vec2(std::cos(angle), std::sin(angle)));
        }
    }
    return points;
}

// Reduces text heights to a few glyph sizes: 4 to 24 stay as they are, up to 64 they go to
// multiples of 4 and above that to multiples of 16. So 30 becomes 32, 70 becomes 64 and 100
// becomes 96.
int QuantisedTextHeight(float pixels) {
    const int height = static_cast<int>(std::lround(pixels));
    if (height <= 24) return std::max(4, height);
    const int step = height <= 64 ? 4 : 16;
    return (height + step / 2) / step * step;
}

// How much glyphs rendered at `pixelHeight` are stretched to reach `wanted`. Small
// text is drawn at its own size: shrinking it by a few percent drops whole rows of
// pixels (the bars of an E or an F) under the software renderer's nearest sampling.
float TextScale(float wanted, int pixelHeight) {
    // A wanted height of 30 uses 32-pixel glyphs at 0.9375. One of 25 is quantised to 24 and is
    // therefore drawn unscaled too.
    return pixelHeight <= 24 ? 1.0f : wanted / static_cast<float>(pixelHeight);
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::filesystem::path artRoot)
    : _renderer(renderer), _textures(renderer, std::move(artRoot)) {
    // SDL_ttf is started only if it is not running yet, and _ownsTtf records that, so the
    // destructor does not shut it down under another user.
    if (!TTF_WasInit()) {
        if (TTF_Init() == 0)
            _ownsTtf = true;
        else
            Log::Error("SdlRenderer", std::string("cannot start the font renderer: ") + TTF_GetError());
    }
    int width = 0, height = 0;
    if (_renderer && SDL_GetRendererOutputSize(_renderer, &width, &height) == 0) SetViewportSize({width, height});
    // Only the software rasteriser keeps the static layers as a picture: it blends
    // every pixel of every sprite itself, while a graphics card draws them faster
    // than it switches to a texture target and back.
    SDL_RendererInfo info;
    _keepsStaticLayers =
        _renderer && SDL_GetRendererInfo(_renderer, &info) == 0 && std::string_view(info.name) == "software";
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : SdlRenderer(renderer, AssetCatalogue::ContentRoot() / "art") {}

// The textures belong to _renderer, so the SDL renderer must still exist when this runs; it is not
// destroyed here. Fonts have to be closed before TTF_Quit.
SdlRenderer::~SdlRenderer() {
    if (_static) SDL_DestroyTexture(_static);
    for (auto& [key, text] : _texts) SDL_DestroyTexture(text.texture);
    _texts.clear();
    for (auto& [key, image] : _images)
        if (image.texture) SDL_DestroyTexture(image.texture);
    _images.clear();
    _textures.Clear();
    for (auto& [key, font] : _fonts)
        if (font) TTF_CloseFont(font);
    _fonts.clear();
    if (_ownsTtf) TTF_Quit();
}

// A font with the same file name under the content root wins over the system path. With the
// error_code overload a folder that cannot be read counts as a missing file and does not throw.
std::string SdlRenderer::FontPath(bool bold) {
    const std::filesystem::path system = bold ? DEFAULT_BOLD_FONT : DEFAULT_FONT;
    const std::filesystem::path bundled = AssetCatalogue::ContentRoot() / "fonts" / system.filename();
    std::error_code error;
    return std::filesystem::is_regular_file(bundled, error) ? bundled.string() : system.string();
}

// The text cache keys hold size, weight and text but no font name, so cached textures would go on
// showing the old font; both caches are emptied. Resetting the failure flags gives the new paths a
// try.
void SdlRenderer::SetFonts(std::string regular, std::string bold) {
    for (auto& [key, font] : _fonts)
        if (font) TTF_CloseFont(font);
    _fonts.clear();
    for (auto& [key, text] : _texts) SDL_DestroyTexture(text.texture);
    _texts.clear();
    _fontPaths[0] = std::move(regular);
    _fontPaths[1] = std::move(bold);
    _fontFailed[0] = _fontFailed[1] = false;
}

void SdlRenderer::SetInlineSprite(int index, std::string sprite) { _inlineSprites[index] = std::move(sprite); }

// The output size is read anew each frame and handed to the camera before drawing, because the
// world mapping depends on it; after a resize, world commands would otherwise land where the old
// window had them.
void SdlRenderer::Render(const std::vector<DrawCommand>& commands) {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(_renderer, &width, &height) == 0) {
        SetViewportSize({width, height});
        if (Camera* camera = GetCamera()) camera->SetViewportSize(glm::vec2(ViewportSize()));
    }
    Rasterise(commands, SpriteInstances());
}

// Draws into the current render target without presenting it. The sprites are viewed and not
// copied, so their storage has to outlive the call. Commands are painted in list order, later ones
// over earlier ones, and nothing is sorted here.
void SdlRenderer::Rasterise(const std::vector<DrawCommand>& commands,
                            std::span<const SpriteInstance> sprites) {
    // Counted up before any drawing, because the caches stamp the entries they use with this
    // number.
    ++_frame;
    const SDL_Color clear = ToSdl(ClearColor());
    SDL_SetRenderDrawColor(_renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(_renderer);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    _frameSprites = sprites;
    for (size_t i = DrawStaticLayers(commands); i < commands.size(); ++i) Draw(commands[i]);
    EvictUnusedText();
    EvictUnusedImages();
}

void SdlRenderer::Draw(const DrawCommand& command) {
    // The mapping of world commands dereferences the camera, so they are dropped while there is
    // none. Screen commands are drawn without one.
    if (command.order.space == DrawSpace::World && !GetCamera()) return;
    switch (command.kind) {
        case DrawKind::Sprite:
            DrawSpriteCommand(command);
            break;
        case DrawKind::Sprites:
            // The range must lie within the sprites given to Rasterise, since subspan does not
            // check it.
            DrawSpritesCommand(command, _frameSprites.subspan(command.firstSprite, command.spriteCount));
            break;
        // Curves arrive as a list of points and are drawn as straight segments between them, just
        // like lines.
        case DrawKind::Line:
        case DrawKind::Curve:
            DrawLineCommand(command);
            break;
        case DrawKind::Circle:
            DrawCircleCommand(command);
            break;
        case DrawKind::Ring:
            // A ring is an arc of a full turn, whatever angles the command itself carries.
            DrawArcCommand(command, 0.0f, 360.0f);
            break;
        case DrawKind::Arc:
            DrawArcCommand(command, command.startAngle, command.sweep);
            break;
        case DrawKind::Rect:
            DrawRectCommand(command);
            break;
        case DrawKind::Text:
            DrawTextCommand(command);
            break;
        case DrawKind::Mesh:
            DrawMeshCommand(command);
            break;
    }
}

namespace {
// FNV-1a over raw bytes, enough to tell one static picture from another.
class KeyHash {
public:
    // Hashes the object's own memory, any padding included, so it suits plain values and not types
    // that keep their content behind a pointer. Strings take the overload below for that reason.
    template <class T>
    void Add(const T& value) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (size_t i = 0; i < sizeof(T); ++i) Byte(bytes[i]);
    }
    // The length goes in first, so neighbouring strings cannot trade characters: "ab" then "c"
    // feeds other bytes than "a" then "bc".
    void Add(const std::string& text) {
        Add(text.size());
        for (unsigned char c : text) Byte(c);
    }
    std::uint64_t Value() const { return _hash; }

private:
    void Byte(unsigned char byte) {
        _hash ^= byte;
        _hash *= 1099511628211ull;
    }
    std::uint64_t _hash = 14695981039346656037ull;
};
}  // namespace

// Folds the output size, clear colour, camera pose and the first count commands into one number; a
// change of it makes DrawStaticLayers redraw the kept picture. A new DrawCommand field that alters
// how a static layer looks has to be added here, or the old picture stays on screen. Needs a
// camera, which DrawStaticLayers checks first.
std::uint64_t SdlRenderer::StaticKey(const std::vector<DrawCommand>& commands, size_t count,
                                     glm::ivec2 size) const {
    KeyHash key;
    const Camera& camera = *GetCamera();
    key.Add(size);
    key.Add(ClearColor());
    key.Add(camera.GetTransform().Position());
    key.Add(camera.GetTransform().EulerZ());
    key.Add(camera.OrthographicSize());
    for (size_t i = 0; i < count; ++i) {
        const DrawCommand& c = commands[i];
        key.Add(c.kind);
        key.Add(c.color);
        key.Add(c.position);
        key.Add(c.size);
        for (float value :
             {c.rotation, c.radius, c.width, c.startAngle, c.sweep, c.cornerRadius, c.textHeight})
            key.Add(value);
        key.Add(c.align);
        key.Add(c.bold);
        key.Add(c.closed);
        key.Add(c.sprite);
        key.Add(c.text);
        for (glm::vec2 point : c.points) key.Add(point);
        // The command holds only a range, so the copies it refers to are hashed by content. The
        // same copies at another place in the array give the same key.
        if (c.kind == DrawKind::Sprites)
            for (const SpriteInstance& copy : _frameSprites.subspan(c.firstSprite, c.spriteCount))
                key.Add(copy);
    }
    return key.Value();
}

// Returns how many leading commands are already on the target, so Rasterise goes on from there; 0
// means that everything is still to be drawn. Only the unbroken run of world commands below the
// layer limit counts, so the list should arrive sorted by layer. With world layers 0, 0, 1, 5 and
// a limit of 2 the result is 3.
size_t SdlRenderer::DrawStaticLayers(const std::vector<DrawCommand>& commands) {
    if (!_keepsStaticLayers || StaticLayersBelow() == INT_MIN || _staticFailed || !GetCamera()) return 0;
    size_t count = 0;
    while (count < commands.size() && commands[count].order.space == DrawSpace::World &&
           commands[count].order.layer < StaticLayersBelow())
        ++count;
    glm::ivec2 size(0);
    if (count == 0 || SDL_GetRendererOutputSize(_renderer, &size.x, &size.y) != 0 || size.x <= 0 ||
        size.y <= 0)
        return 0;
    const std::uint64_t key = StaticKey(commands, count, size);
    if (!_static || _staticSize != size) {
        if (_static) SDL_DestroyTexture(_static);
        _static =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size.x, size.y);
        if (!_static) {
            // Without render targets every frame simply draws everything.
            Log::Warning("SdlRenderer", std::string("cannot keep the static layers: ") + SDL_GetError());
            _staticFailed = true;
            return 0;
        }
        // The picture covers the whole target, so its pixels replace what is there and need no
        // blending.
        SDL_SetTextureBlendMode(_static, SDL_BLENDMODE_NONE);
        _staticSize = size;
        // The complement is certain to differ from key, so the fresh texture is filled below.
        _staticKey = ~key;
    }
    if (key != _staticKey) {
        // If the switch fails, nothing has been drawn yet, and returning 0 lets Rasterise draw
        // these commands directly.
        if (SDL_SetRenderTarget(_renderer, _static) != 0) return 0;
        SDL_RenderClear(_renderer);  // the clear colour set by Rasterise
        // Cached text and images used only by these commands are not touched while the picture
        // stands, so they may be evicted meanwhile and are made again at the next redraw.
        for (size_t i = 0; i < count; ++i) Draw(commands[i]);
        SDL_SetRenderTarget(_renderer, nullptr);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
        _staticKey = key;
        ++_staticRedraws;
    }
    SDL_RenderCopy(_renderer, _static, nullptr, nullptr);
    return count;
}

// Screen positions are pixels already. World ones go through the camera, which must exist; Draw
// drops world commands when it does not.
glm::vec2 SdlRenderer::MapPoint(const DrawCommand& command, glm::vec2 point) const {
    if (command.order.space == DrawSpace::Screen) return point;
    return glm::vec2(GetCamera()->WorldToScreen(glm::vec3(point, 0.0f)));
}

// `offset` is a y-up displacement from the command's position.
glm::vec2 SdlRenderer::MapOffset(const DrawCommand& command, glm::vec2 offset) const {
    // Screen y points down, so the offset's y is negated: 10 up from (100, 100) is (100, 90).
    // World offsets are added as they are, because the camera mapping turns y over itself.
    if (command.order.space == DrawSpace::Screen) return command.position + glm::vec2(offset.x, -offset.y);
    return MapPoint(command, command.position + offset);
}

float SdlRenderer::Scale(const DrawCommand& command) const {
    return command.order.space == DrawSpace::Screen ? 1.0f : GetCamera()->PixelsPerUnit();
}

// Paints everything gathered in _vertices and _indices with one colour in one geometry call, then
// empties both. The gathered vertices get their colour only here, so shapes of different colours
// need a Flush between them.
void SdlRenderer::Flush(SDL_Color color) {
    for (SDL_Vertex& vertex : _vertices) vertex.color = color;
    if (!_vertices.empty())
        SDL_RenderGeometry(_renderer, nullptr, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                           static_cast<int>(_indices.size()));
    _vertices.clear();
    _indices.clear();
}

// Adds the triangles a-b-c and a-c-d, so the corners must be given in order around the quad. The
// indices are offset by the vertices gathered so far, which lets many quads share one Flush.
void SdlRenderer::FillQuad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    const int base = static_cast<int>(_vertices.size());
    for (glm::vec2 p : {a, b, c, d}) _vertices.push_back({{p.x, p.y}, {}, {0, 0}});
    for (int i : {0, 1, 2, 0, 2, 3}) _indices.push_back(base + i);
}

// Joins the centre to each pair of neighbouring outline points, with the last one leading back to
// the first. This fills the shape properly only if the whole outline can be seen from the centre,
// as with circles and rounded rectangles.
void SdlRenderer::FillFan(glm::vec2 center, const std::vector<glm::vec2>& outline, SDL_Color color) {
    const int base = static_cast<int>(_vertices.size());
    _vertices.push_back({{center.x, center.y}, {}, {0, 0}});
    for (glm::vec2 p : outline) _vertices.push_back({{p.x, p.y}, {}, {0, 0}});
    const int count = static_cast<int>(outline.size());
    for (int i = 0; i < count; ++i) {
        _indices.push_back(base);
        _indices.push_back(base + 1 + i);
        _indices.push_back(base + 1 + (i + 1) % count);
    }
    Flush(color);
}

// Pairs outer[i] with inner[i] and fills a quad between each pair and the next. Five pairs give
// four quads when open and five when closed. The count >= 2 test also stops the loop for empty
// lists, where count - 1 would wrap to a huge number.
void SdlRenderer::FillStrip(const std::vector<glm::vec2>& outer, const std::vector<glm::vec2>& inner,
                            SDL_Color color, bool closed) {
    const size_t count = std::min(outer.size(), inner.size());
    const size_t spans = closed ? count : count - 1;
    for (size_t i = 0; i < spans && count >= 2; ++i) {
        const size_t next = (i + 1) % count;
        FillQuad(outer[i], outer[next], inner[next], inner[i]);
    }
    Flush(color);
}

void SdlRenderer::DrawSpriteCommand(const DrawCommand& command) {
    SDL_Texture* texture = _textures.Get(command.sprite);
    if (!texture) return;
    const SDL_Color color = ToSdl(command.color);
    // The tint is stored in the texture, which other commands share, so it is set again for each
    // draw.
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    const glm::vec2 center = MapPoint(command, command.position);
    const glm::vec2 size = glm::abs(command.size) * Scale(command);
    const SDL_FRect target{center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y};
    // SDL turns clockwise for positive angles while the command's rotation runs counter-clockwise,
    // hence the minus. Turning the camera makes the world appear turned the other way, so its
    // angle is added: a sprite at 30 degrees seen by a camera at 30 degrees looks upright.
    float angle = -command.rotation;
    if (command.order.space == DrawSpace::World) angle += GetCamera()->GetTransform().EulerZ();
    int flip = SDL_FLIP_NONE;
    // A negative size means mirrored. The target rectangle uses the absolute size, and these flags
    // carry the sign.
    if (command.size.x < 0) flip |= SDL_FLIP_HORIZONTAL;
    if (command.size.y < 0) flip |= SDL_FLIP_VERTICAL;
    SDL_RenderCopyExF(_renderer, texture, nullptr, &target, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
}

// What DrawSpriteCommand would draw of each copy, one textured geometry call for
// them all: a renderer that rasterises in software pays per call far more than
// per pixel. Each copy covers only its sprite's drawn texels, with one triangle
// where the sprite has one, else with their rectangle.
void SdlRenderer::DrawSpritesCommand(const DrawCommand& command, std::span<const SpriteInstance> copies) {
    if (copies.empty()) return;
    const float scale = Scale(command);
    float drawnHeight = 0.0f;
    // The tallest copy decides which texture is asked for, since all the copies share one texture
    // in a single call.
    for (const SpriteInstance& copy : copies)
        drawnHeight = std::max(drawnHeight, std::abs(copy.size.y) * scale);
    const SpriteTexture& sprite = *_textures.SpriteForHeight(command.sprite, drawnHeight);
    if (!sprite.texture) return;
    const glm::vec2 texels(static_cast<float>(sprite.width), static_cast<float>(sprite.height));
    // The shape each copy covers: corners in fractions of the sprite (x right, y
    // down) and where they lie on the texture drawn.
    SDL_Texture* texture = sprite.texture;
    std::array<glm::vec2, 4> corners;  // a triangle's three or a quad's four
    std::array<SDL_FPoint, 4> cornerUvs;
    std::size_t cornerCount = 0;
    auto addCorner = [&](glm::vec2 corner, SDL_FPoint uv) {
        corners[cornerCount] = corner;
        cornerUvs[cornerCount++] = uv;
    };
    if (_batchCover == BatchCover::Triangle && sprite.bordered) {
        texture = sprite.bordered;
        const glm::vec2 bordered(sprite.borderedSize);
        // Triangle corners are in texels of the plain sprite, and adding borderedOrigin moves them
        // into the bordered texture. With an origin of 8 and a bordered width of 80, x = 32 is
        // sampled at (32 + 8) / 80 = 0.5, while its place on the copy is still 32 divided by the
        // plain width. A bordered texture is taken to imply that cover.triangle is set.
        for (const glm::vec2 corner : *sprite.cover.triangle) {
            const glm::vec2 uv = (corner + glm::vec2(sprite.borderedOrigin)) / bordered;
            // SDL refuses geometry whose texture coordinates leave 0..1, so a slight rounding
            // error could otherwise cost the whole batch.
            addCorner(corner / texels, {std::clamp(uv.x, 0.0f, 1.0f), std::clamp(uv.y, 0.0f, 1.0f)});
        }
    } else {
        const SDL_Rect drawn = _batchCover == BatchCover::WholeQuad
                                   ? SDL_Rect{0, 0, sprite.width, sprite.height}
                                   : sprite.cover.drawn;
        // A sprite without any drawn texels has nothing to paint.
        if (drawn.w <= 0 || drawn.h <= 0) return;
        const glm::vec2 from = glm::vec2(static_cast<float>(drawn.x), static_cast<float>(drawn.y)) / texels;
        const glm::vec2 to =
            glm::vec2(static_cast<float>(drawn.x + drawn.w), static_cast<float>(drawn.y + drawn.h)) / texels;
        for (const glm::vec2 corner : {from, glm::vec2(to.x, from.y), to, glm::vec2(from.x, to.y)})
            addCorner(corner, {corner.x, corner.y});
    }
    // The tint travels with the vertices.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    const bool world = command.order.space == DrawSpace::World;
    // Camera::WorldToScreen, with its transform read once for the batch.
    glm::quat toCamera(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 cameraPosition(0.0f);
    glm::vec2 viewCenter(0.0f);
    float cameraAngle = 0.0f;
    if (world) {
        const Transform& transform = GetCamera()->GetTransform();
        toCamera = glm::inverse(transform.Rotation());
        cameraPosition = transform.Position();
        viewCenter = GetCamera()->ViewportSize() * 0.5f;
        cameraAngle = transform.EulerZ();
    }
    const bool quads = cornerCount == 4;
    _vertices.clear();
    _indices.clear();
    _vertices.reserve(copies.size() * cornerCount);
    _indices.reserve(copies.size() * (quads ? 6 : 3));
    for (const SpriteInstance& copy : copies) {
        glm::vec2 center = copy.position;
        if (world) {
            // The position is taken into the camera's space, scaled, and measured from the middle
            // of the view with y turned over. A copy 2 units above an unrotated camera at 50
            // pixels per unit lands 100 pixels above the middle.
            const glm::vec3 local = toCamera * (glm::vec3(copy.position, 0.0f) - cameraPosition);
            center = {viewCenter.x + local.x * scale, viewCenter.y - local.y * scale};
        }
        const glm::vec2 half = glm::abs(copy.size) * scale * 0.5f;
        // Clockwise on screen, as SDL_RenderCopyEx turns.
        const float angle = (world ? cameraAngle - copy.rotation : -copy.rotation) * DEGREES_TO_RADIANS;
        // The next two vectors are half the copy's width and height as they lie on the screen. At
        // 0 degrees they are (half.x, 0) and (0, half.y); at 90 degrees they become (0, half.x)
        // and (-half.y, 0), a clockwise turn.
        const float c = std::cos(angle), s = std::sin(angle);
        // A flip mirrors where each corner lies on the quad, not where it is on the texture.
        const glm::vec2 across = (copy.size.x < 0 ? -1.0f : 1.0f) * glm::vec2(half.x * c, half.x * s);
        const glm::vec2 down = (copy.size.y < 0 ? -1.0f : 1.0f) * glm::vec2(-half.y * s, half.y * c);
        // Each copy brings its own tint; the command's colour is not used for batches.
        const SDL_Color color = ToSdl(copy.color);
        const int base = static_cast<int>(_vertices.size());
        for (std::size_t k = 0; k < cornerCount; ++k) {
            // Takes a corner from 0..1 to -1..1 along both vectors, so (0, 0) lands at center -
            // across - down and (0.5, 0.5) on the centre itself. A triangle corner outside 0..1
            // lands outside the copy's rectangle.
            const glm::vec2 at =
                center + (2.0f * corners[k].x - 1.0f) * across + (2.0f * corners[k].y - 1.0f) * down;
            _vertices.push_back({{at.x, at.y}, color, cornerUvs[k]});
        }
        if (quads)
            for (int i : {0, 1, 2, 0, 2, 3}) _indices.push_back(base + i);
        else
            for (int i : {0, 1, 2}) _indices.push_back(base + i);
    }
    SDL_RenderGeometry(_renderer, texture, _vertices.data(), static_cast<int>(_vertices.size()),
                       _indices.data(), static_cast<int>(_indices.size()));
    _vertices.clear();
    _indices.clear();
}

void SdlRenderer::DrawLineCommand(const DrawCommand& command) {
    if (command.points.size() < 2) return;
    const SDL_Color color = ToSdl(command.color);
    // A line is at least one pixel wide in all, so thin ones do not vanish when the camera zooms
    // out.
    const float half = std::max(0.5f, command.width * Scale(command) * 0.5f);
    std::vector<glm::vec2> points;
    points.reserve(command.points.size() + 1);
    for (glm::vec2 p : command.points) points.push_back(MapPoint(command, p));
    // Repeating the first point makes the closing edge an ordinary segment for the loop below.
    if (command.closed) points.push_back(points.front());
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const glm::vec2 delta = points[i + 1] - points[i];
        const float length = glm::length(delta);
        // Points that coincide on screen have no direction, and dividing by their distance would
        // give unusable normals.
        if (length < 1e-4f) continue;
        // Perpendicular to the segment and half a line width long: for a segment running right
        // with half = 3 it is (0, 3).
        const glm::vec2 normal = glm::vec2(-delta.y, delta.x) / length * half;
        FillQuad(points[i] + normal, points[i + 1] + normal, points[i + 1] - normal, points[i] - normal);
    }
    // Round joints hide the notches between thick segments.
    if (half >= 1.5f) {
        const int segments = CircleSegments(half, 360.0f);
        // An open line gets discs at its inner points only, so its ends stay flat. A closed one
        // gets them at its corners, including the repeated first point: three open points make one
        // disc, a closed triangle three.
        for (size_t i = 1; i + 1 < points.size() + (command.closed ? 1 : 0); ++i) {
            const glm::vec2 centre = points[i % points.size()];
            const int base = static_cast<int>(_vertices.size());
            _vertices.push_back({{centre.x, centre.y}, {}, {0, 0}});
            for (int s = 0; s < segments; ++s) {
                const float angle = 2.0f * 3.14159265f * static_cast<float>(s) / static_cast<float>(segments);
                _vertices.push_back({{centre.x + half * std::cos(angle), centre.y + half * std::sin(angle)}, {}, {0, 0}});
            }
            for (int s = 0; s < segments; ++s) {
                _indices.push_back(base);
                _indices.push_back(base + 1 + s);
                _indices.push_back(base + 1 + (s + 1) % segments);
            }
        }
    }
    // Segments and joints were gathered in the same buffers, so the whole line goes out in one
    // call.
    Flush(color);
}

void SdlRenderer::DrawCircleCommand(const DrawCommand& command) {
    const float radiusPixels = command.radius * Scale(command);
    const int segments = CircleSegments(radiusPixels, 360.0f);
    std::vector<glm::vec2> outline;
    outline.reserve(static_cast<size_t>(segments));
    for (int s = 0; s < segments; ++s) {
        const float angle = 360.0f * static_cast<float>(s) / static_cast<float>(segments);
        // The radius stays in the command's own units because MapOffset does the scaling;
        // radiusPixels only decides how many segments are used.
        outline.push_back(MapOffset(command, Rotate({command.radius, 0.0f}, angle)));
    }
    FillFan(MapPoint(command, command.position), outline, ToSdl(command.color));
}

// The stroke is centred on the radius, so a radius of 10 with a width of 4 covers 8 to 12. The
// inner radius stops at 0, which turns a very wide arc into a filled wedge.
void SdlRenderer::DrawArcCommand(const DrawCommand& command, float startAngle, float sweep) {
    if (sweep == 0.0f) return;
    const float outerRadius = command.radius + command.width * 0.5f;
    const float innerRadius = std::max(0.0f, command.radius - command.width * 0.5f);
    const int segments = CircleSegments(outerRadius * Scale(command), sweep);
    const bool full = std::abs(sweep) >= 360.0f;
    std::vector<glm::vec2> outer, inner;
    // An open arc needs one point more than it has segments. A full turn would only repeat its
    // first point there, so it is left out and FillStrip closes the gap.
    const int count = full ? segments : segments + 1;
    for (int s = 0; s < count; ++s) {
        const float angle = startAngle + sweep * static_cast<float>(s) / static_cast<float>(segments);
        outer.push_back(MapOffset(command, Rotate({outerRadius, 0.0f}, angle)));
        inner.push_back(MapOffset(command, Rotate({innerRadius, 0.0f}, angle)));
    }
    FillStrip(outer, inner, ToSdl(command.color), full);
}

void SdlRenderer::DrawRectCommand(const DrawCommand& command) {
    const glm::vec2 half = glm::abs(command.size) * 0.5f;
    const SDL_Color color = ToSdl(command.color);
    // Rotation is applied around the rectangle's centre before the mapping, so the outer and inner
    // outlines turn together.
    auto mapped = [&](const std::vector<glm::vec2>& local) {
        std::vector<glm::vec2> points;
        points.reserve(local.size());
        for (glm::vec2 p : local) points.push_back(MapOffset(command, Rotate(p, command.rotation)));
        return points;
    };
    const std::vector<glm::vec2> outer = mapped(RoundedRectOutline(half, command.cornerRadius));
    // A width of zero or less means a filled rectangle; anything above is a frame that grows
    // inwards from the edge.
    if (command.width <= 0.0f) {
        FillFan(MapPoint(command, command.position), outer, color);
        return;
    }
    // Limited to half the shorter side, so the inner outline cannot turn inside out: 20 by 10 with
    // a width of 8 gets an inset of 5, and the frame closes up completely.
    const float inset = std::min(command.width, std::min(half.x, half.y));
    // Same number of corner points inside so the strip pairs them up.
    const float innerRadius = command.cornerRadius > 0.0f ? std::max(1e-4f, command.cornerRadius - inset) : 0.0f;
    // An inner radius kept just above 0 still yields the 28 points of a rounded outline; at
    // exactly 0 RoundedRectOutline would return 4.
    const std::vector<glm::vec2> inner = mapped(RoundedRectOutline(half - glm::vec2(inset), innerRadius));
    FillStrip(outer, inner, color, true);
}

// Opens a font size on first use and keeps it until SetFonts or the destructor; a null result is
// stored as well. After one failure the weight is marked, so its other sizes are not tried and the
// error is logged once. A height of 64 pixels asks for 64 / 1.16, about 55 points.
TTF_Font* SdlRenderer::Font(bool bold, int pixelHeight) {
    const auto key = std::make_pair(bold, pixelHeight);
    if (auto found = _fonts.find(key); found != _fonts.end()) return found->second;
    const int which = bold ? 1 : 0;
    TTF_Font* font = nullptr;
    if (!_fontFailed[which]) {
        // DejaVu's line height is about 1.16 of its point size.
        font = TTF_OpenFont(_fontPaths[which].c_str(), std::max(4, static_cast<int>(std::lround(pixelHeight / 1.16f))));
        if (!font) {
            Log::Error("SdlRenderer", "cannot open the font " + _fontPaths[which] + ": " + TTF_GetError() +
                                          " (install fonts-dejavu-core); text is not drawn");
            _fontFailed[which] = true;
        }
    }
    _fonts.emplace(key, font);
    return font;
}

// The key joins height, weight and text, as in 32b|Score. The pointer holds until EvictUnusedText
// or SetFonts drops the entry. DrawTextCommand keeps several at once, so the container must not
// move entries when others are added. Failures return null and are not stored.
SdlRenderer::CachedTexture* SdlRenderer::Text(const std::string& text, bool bold, int pixelHeight) {
    const std::string key = std::to_string(pixelHeight) + (bold ? "b|" : "r|") + text;
    if (auto found = _texts.find(key); found != _texts.end()) {
        found->second.lastUsed = _frame;
        return &found->second;
    }
    TTF_Font* font = Font(bold, pixelHeight);
    if (!font) return nullptr;
    // Rendered white once and tinted per run, so a colour change costs nothing.
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    CachedTexture cached;
    cached.texture = SDL_CreateTextureFromSurface(_renderer, surface);
    cached.width = surface->w;
    cached.height = surface->h;
    cached.lastUsed = _frame;
    SDL_FreeSurface(surface);
    if (!cached.texture) return nullptr;
    SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
    return &_texts.emplace(key, cached).first->second;
}

void SdlRenderer::EvictUnusedText() {
    for (auto it = _texts.begin(); it != _texts.end();) {
        // A text last drawn on frame 10 is still kept on frame 130 and freed on frame 131.
        if (_frame - it->second.lastUsed > TEXT_CACHE_FRAMES) {
            SDL_DestroyTexture(it->second.texture);
            // The erased iterator is no longer valid, so the loop goes on from the one that erase
            // returns.
            it = _texts.erase(it);
        } else {
            ++it;
        }
    }
}

// Uploads an image on first use and finds it by Id afterwards. While the entry is cached, changed
// pixels under the same Id are not picked up.
SDL_Texture* SdlRenderer::ImageTexture(const Image& image) {
    if (auto found = _images.find(image.Id); found != _images.end()) {
        found->second.lastUsed = _frame;
        return found->second.texture;
    }
    CachedTexture cached;
    cached.width = image.Width;
    cached.height = image.Height;
    cached.lastUsed = _frame;
    // RGBA takes four bytes a pixel, so a 2 by 3 image must hold exactly 24. The upload reads that
    // many bytes without knowing the buffer's length, which is why a mismatch is treated as a
    // failure.
    const bool sized = image.Width > 0 && image.Height > 0 &&
                       image.Pixels.size() == static_cast<std::size_t>(image.Width) * image.Height * 4;
    if (sized) {
        cached.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           image.Width, image.Height);
        if (cached.texture) {
            SDL_UpdateTexture(cached.texture, nullptr, image.Pixels.data(), image.Width * 4);
            SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
        }
    }
    if (!cached.texture)
        Log::Error("SdlRenderer", "cannot make a texture of a " + std::to_string(image.Width) + "x" +
                                      std::to_string(image.Height) + " image: " +
                                      (sized ? SDL_GetError() : "the pixels do not match the size"));
    // A failure is remembered too, so it is reported once.
    return _images.emplace(image.Id, cached).first->second.texture;
}

// Entries of failed images hold no texture. Once such an entry is evicted, the next use tries the
// upload again and may log again.
void SdlRenderer::EvictUnusedImages() {
    for (auto it = _images.begin(); it != _images.end();) {
        if (_frame - it->second.lastUsed > TEXT_CACHE_FRAMES) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = _images.erase(it);
        } else {
            ++it;
        }
    }
}

// Vertex positions are passed on unchanged, so a mesh is given in output pixels and neither the
// command's position nor the camera moves it. The batches share one vertex array, and each draws
// its own run of indices with its own clip and texture.
void SdlRenderer::DrawMeshCommand(const DrawCommand& command) {
    static_assert(sizeof(SDL_Color) == sizeof(std::uint32_t), "mesh colours are read as SDL colours");
    const Mesh& mesh = *command.mesh;
    // The addresses taken below need a first vertex to exist.
    if (mesh.Vertices.empty()) return;
    const int vertexCount = static_cast<int>(mesh.Vertices.size());
    const int stride = static_cast<int>(sizeof(MeshVertex));
    const MeshVertex* vertices = mesh.Vertices.data();
    for (const MeshBatch& batch : mesh.Batches) {
        if (batch.IndexCount == 0 || batch.FirstIndex + batch.IndexCount > mesh.Indices.size()) continue;
        const SDL_Rect clip{static_cast<int>(std::floor(batch.Clip.x)),
                            static_cast<int>(std::floor(batch.Clip.y)),
                            static_cast<int>(std::ceil(batch.Clip.z - batch.Clip.x)),
                            static_cast<int>(std::ceil(batch.Clip.w - batch.Clip.y))};
        if (clip.w <= 0 || clip.h <= 0) continue;
        SDL_Texture* texture = batch.Texture ? ImageTexture(*batch.Texture) : nullptr;
        // A batch whose texture could not be made is left out, since without one it would show as
        // plain coloured triangles.
        if (batch.Texture && !texture) continue;
        SDL_RenderSetClipRect(_renderer, &clip);
        // SDL steps through each attribute by the size of a whole MeshVertex, starting at the
        // first vertex's field, so the vertices are used in place and not copied. The indices are
        // 32 bits wide.
        SDL_RenderGeometryRaw(_renderer, texture, &vertices->Position.x, stride,
                              reinterpret_cast<const SDL_Color*>(&vertices->Color), stride, &vertices->Uv.x,
                              stride, vertexCount, mesh.Indices.data() + batch.FirstIndex,
                              static_cast<int>(batch.IndexCount), static_cast<int>(sizeof(std::uint32_t)));
    }
    // The clip is state of the renderer and would cut off the commands that follow if it were left
    // set.
    SDL_RenderSetClipRect(_renderer, nullptr);
}

glm::vec2 SdlRenderer::MeasureText(const std::string& richText, float height, bool bold) {
    // The same glyph size and scale as drawing uses, so the measure is what is drawn.
    const float wanted = std::max(4.0f, height);
    const int pixelHeight = QuantisedTextHeight(wanted);
    const float scale = TextScale(wanted, pixelHeight);
    TTF_Font* font = Font(bold, pixelHeight);
    // Without a usable font the base class answers, so callers get a size even when nothing can be
    // drawn.
    if (!font) return Renderer::MeasureText(richText, height, bold);
    // Runs stand side by side on one line: their widths add up, and the height is that of the
    // tallest, but at least the wanted one. An inline sprite counts as wide as the wanted height.
    glm::vec2 size{0.0f, wanted};
    for (const TextRun& run : RichText::Parse(richText, glm::vec4(1.0f))) {
        int width = 0;
        int lineHeight = 0;
        if (run.IsSprite())
            size.x += wanted;
        else if (TTF_SizeUTF8(font, run.Text.c_str(), &width, &lineHeight) == 0)
            size = {size.x + static_cast<float>(width) * scale,
                    std::max(size.y, static_cast<float>(lineHeight) * scale)};
    }
    return size;
}

void SdlRenderer::DrawTextCommand(const DrawCommand& command) {
    // Glyphs are rendered at a few fixed sizes and scaled to the exact height, so a
    // zooming camera does not open a font and render every caption anew each frame.
    const float wanted = std::max(4.0f, command.textHeight * Scale(command));
    const int pixelHeight = QuantisedTextHeight(wanted);
    const float scale = TextScale(wanted, pixelHeight);
    // The pieces below keep pointers into this vector, so it must stay unchanged until they are
    // drawn.
    const std::vector<TextRun> runs = RichText::Parse(command.text, command.color);
    struct Piece {
        const TextRun* run;
        CachedTexture* text;
        float width;
    };
    std::vector<Piece> pieces;
    // Widths are summed before anything is drawn, because centred and right-aligned text starts
    // left of the anchor: 120 pixels centred on x = 200 begin at 140.
    float totalWidth = 0.0f;
    for (const TextRun& run : runs) {
        if (run.IsSprite()) {
            pieces.push_back({&run, nullptr, wanted});
        } else {
            CachedTexture* text = Text(run.Text, command.bold, pixelHeight);
            // A run that gives no texture takes up no width, so the runs after it close up.
            if (!text) continue;
            pieces.push_back({&run, text, static_cast<float>(text->width) * scale});
        }
        totalWidth += pieces.back().width;
    }
    const glm::vec2 anchor = MapPoint(command, command.position);
    float x = anchor.x;
    if (command.align == TextAlign::Center) x -= totalWidth * 0.5f;
    if (command.align == TextAlign::Right) x -= totalWidth;
    for (const Piece& piece : pieces) {
        const SDL_Color color = ToSdl(piece.run->Color);
        if (piece.text) {
            SDL_SetTextureColorMod(piece.text->texture, color.r, color.g, color.b);
            SDL_SetTextureAlphaMod(piece.text->texture, color.a);
            const float height = static_cast<float>(piece.text->height) * scale;
            SDL_FRect target{x, anchor.y - height * 0.5f, piece.width, height};
            // Unstretched glyphs land on whole pixels, so no row or column is sampled twice.
            if (scale == 1.0f) target = {std::round(target.x), std::round(target.y), target.w, target.h};
            SDL_RenderCopyF(_renderer, piece.text->texture, nullptr, &target);
        } else if (auto sprite = _inlineSprites.find(piece.run->Sprite); sprite != _inlineSprites.end()) {
            if (SDL_Texture* texture = _textures.Get(sprite->second)) {
                // Icons keep their own colours; only the text's alpha applies.
                SDL_SetTextureColorMod(texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(texture, color.a);
                // A wanted height of 20 gives an icon of 18 pixels, with one pixel free on each
                // side of it.
                const float side = wanted * 0.9f;
                const SDL_FRect target{x + (piece.width - side) * 0.5f, anchor.y - side * 0.5f, side, side};
                SDL_RenderCopyF(_renderer, texture, nullptr, &target);
            }
        }
        // Moves on even when no sprite is registered for the index or its texture is missing,
        // which leaves a gap as wide as the icon's piece.
        x += piece.width;
    }
}

}  // namespace Platform
