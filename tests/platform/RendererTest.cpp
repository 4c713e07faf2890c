/*
 * Checks what the drawing code records and what ends up as pixels. Many tests draw a small frame
 * and then inspect the sorted draw list or read back an image, so no window is needed. The fixture
 * joins an engine, a camera and a headless renderer, while tests of SdlRenderer set up their own
 * surface and software renderer and must end the wrapper before destroying the SDL renderer under
 * it. Pixel checks usually allow a tolerance, since filtering varies at edges; the one for static
 * layers compares bytes exactly. Sprite covers, image loading, particles, curve sampling and font
 * lookup are tested as well.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <glm/gtx/string_cast.hpp>
#include <set>
#include <span>
#include <vector>

#include "platform/AssetCatalogue.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/HeadlessRenderer.h"
#include "platform/Log.h"
#include "platform/Particles.h"
#include "platform/Random.h"
#include "platform/SdlRenderer.h"
#include "platform/SpriteCover.h"
#include "platform/TextureCache.h"
#include "platform/Transform.h"

using namespace Platform;

namespace {

const glm::vec4 PLAYER_BLUE = ColorFromRgb(0x2F6FE0);
const glm::vec4 ENEMY_RED = ColorFromRgb(0xE03A2F);
const glm::vec4 BACKGROUND = ColorFromRgb(0x202020);

std::filesystem::path ArtRoot() { return AssetCatalogue::ContentRoot() / "art"; }

// Reads one pixel as R, G, B, A from 0 to 255. The surface must use four bytes per pixel in that
// order. A point outside the image records a failure and gives -1 in each channel instead of
// reading stray memory.
glm::ivec4 PixelAt(SDL_Surface* surface, int x, int y) {
    if (x < 0 || y < 0 || x >= surface->w || y >= surface->h) {
        ADD_FAILURE() << "pixel " << x << "," << y << " is outside the image";
        return glm::ivec4(-1);
    }
    // Rows lie pitch bytes apart, which may be more than four times the width because of padding.
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    const Uint8* pixel = row + x * 4;  // RGBA32 is byte order R, G, B, A
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// Drops the fraction, so a point at x = 270.9 reads column 270, the pixel that contains it.
glm::ivec4 PixelAt(SDL_Surface* surface, glm::vec2 point) {
    return PixelAt(surface, static_cast<int>(point.x), static_cast<int>(point.y));
}

// Compares red, green and blue, each within the tolerance, and ignores alpha. The colour is scaled
// from 0..1 to 0..255 first: a channel of 0.2 becomes 51 and by default matches 39 to 63.
bool Near(glm::ivec4 pixel, glm::vec4 color, int tolerance = 12) {
    const glm::ivec4 expected = glm::ivec4(glm::round(color * 255.0f));
    for (int c = 0; c < 3; ++c)
        if (std::abs(pixel[c] - expected[c]) > tolerance) return false;
    return true;
}

// A camera looking at the origin, `halfHeight` world units above and below it.
Camera& AddCameraAtTheOrigin(Engine& engine, float halfHeight) {
    GameObject& object = engine.CreateGameObject("Main Camera");
    // Set back along z so that the plane z = 0, where the tests draw, lies ahead of the camera.
    object.GetTransform().SetPosition({0, 0, -10});
    Camera& camera = object.AddComponent<Camera>();
    camera.SetOrthographicSize(halfHeight);
    return camera;
}

// A camera looking at the origin of a 540x960 portrait window, 10 units high.
class RendererTest : public ::testing::Test {
protected:
    // Half a height of 5 shows 10 units over 960 pixels, so one unit is 96 pixels and the view is
    // 540 / 96 = 5.625 units wide.
    RendererTest() : _renderer({540, 960}, ArtRoot()) {
        _camera = &AddCameraAtTheOrigin(_engine, 5.0f);
        _renderer.SetCamera(_camera);
        _renderer.SetClearColor(BACKGROUND);
    }

    // Two buildings with their population, a fighter walking between them and a HUD caption.
    void DrawSmallBattle() {
        // The caption is issued first, and the spawner before the circle that belongs beneath it,
        // so the right picture depends on the renderer's sorting and not on the order of the
        // calls.
        _renderer.BeginFrame();
        // The colour tag overrides the red passed to the call, so the caption comes out white,
        // which the screenshot test looks for. In screen space the position is in pixels.
        _renderer.DrawText("<color=#FFFFFF>12</color>", {540 / 2, 40}, 32, ENEMY_RED, TextAlign::Center, true,
                           {0, 0, DrawSpace::Screen});
        _renderer.DrawSprite("spawner_1", {-2.0f, 2.0f}, {1.5f, 1.5f}, PLAYER_BLUE, 0.0f, {1, 0});
        _renderer.DrawCircle({-2.0f, 2.0f}, 1.0f, PLAYER_BLUE, {0, 0});
        _renderer.DrawCircle({2.0f, -2.0f}, 1.0f, ENEMY_RED, {0, 0});
        _renderer.DrawSprite("fighter", {0.0f, 0.0f}, {0.3f, 0.3f}, PLAYER_BLUE, 45.0f, {2, 0});
        _renderer.EndFrame();
    }

    // The renderer is given a pointer to a camera made through this engine. Members are destroyed
    // in reverse order, so the engine must be declared before the renderer to outlast it.
    Engine _engine;
    Camera* _camera = nullptr;
    HeadlessRenderer _renderer;
};

}  // namespace

TEST_F(RendererTest, MeshesSampleTheirImageWithVertexColoursInsideTheirClip) {
    // A 4x1 image: red on the left half, white on the right; a quad over the top half
    // of the screen samples it, tinted green by its vertices toward the right.
    auto image = std::make_shared<Image>(
        4, 1,
        std::vector<std::uint8_t>{255, 0, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255});
    auto mesh = std::make_shared<Mesh>();
    // On a little-endian machine the lowest byte of the word comes first: 0xFF00FF00 is stored as
    // 00 FF 00 FF, which is no red, full green, no blue and full alpha.
    const std::uint32_t white = 0xFFFFFFFF, green = 0xFF00FF00;  // bytes R, G, B, A
    // Each vertex has a position in pixels, a place in the image from 0 to 1 and a tint. The tint
    // blends across the quad from white at the left edge to green at the right.
    mesh->Vertices = {{{0, 0}, {0, 0}, white},
                      {{540, 0}, {1, 0}, green},
                      {{540, 480}, {1, 1}, green},
                      {{0, 480}, {0, 1}, white}};
    // Two triangles that share the diagonal from corner 0 to corner 2 and together fill the
    // rectangle.
    mesh->Indices = {0, 1, 2, 0, 2, 3};
    mesh->Batches = {{0, 6, {0, 0, 540, 240}, image}};  // the clip keeps only the top quarter
    _renderer.BeginFrame();
    _renderer.DrawMesh(mesh, 0);
    _renderer.EndFrame();
    std::string error;
    SurfacePtr shot = _renderer.Capture(error);
    ASSERT_TRUE(shot) << error;
    // At x = 40 the tint is 40 / 540, about 7 percent, of the way to green. Red falls from 255 to
    // about 236, well within 40 of the expected 240.
    EXPECT_TRUE(Near(PixelAt(shot.get(), 40, 100), ColorFromRgb(0xF00000), 40)) << "left: red, barely tinted";
    // At x = 500 the tint is about 93 percent green, which leaves the white texel a red of about
    // 19.
    const glm::ivec4 right = PixelAt(shot.get(), 500, 100);
    EXPECT_LT(right.r, 80) << "right: the white texel tinted green";
    EXPECT_GT(right.g, 180);
    // y = 360 is inside the mesh, which reaches down to 480, but below the clip, which ends at
    // 240.
    EXPECT_TRUE(Near(PixelAt(shot.get(), 270, 360), BACKGROUND)) << "clipped away";
    EXPECT_TRUE(Near(PixelAt(shot.get(), 270, 700), BACKGROUND)) << "outside the mesh";
}

TEST_F(RendererTest, DrawListIsSortedWorldFirstThenByLayerAndOrder) {
    DrawSmallBattle();
    const auto& list = _renderer.DrawList();
    ASSERT_EQ(list.size(), 5u);
    // Both circles have layer 0 and order 0, so they keep the order in which they were drawn.
    EXPECT_EQ(list[0].kind, DrawKind::Circle);
    EXPECT_EQ(list[0].color, PLAYER_BLUE);
    EXPECT_EQ(list[0].position, glm::vec2(-2.0f, 2.0f));
    EXPECT_EQ(list[1].kind, DrawKind::Circle);
    EXPECT_EQ(list[1].color, ENEMY_RED);
    EXPECT_EQ(list[2].sprite, "spawner_1");
    EXPECT_EQ(list[3].sprite, "fighter");
    EXPECT_FLOAT_EQ(list[3].rotation, 45.0f);
    // Issued first and with layer 0, yet last in the list: screen space is sorted after the world
    // whatever the layers are.
    EXPECT_EQ(list[4].kind, DrawKind::Text);
    EXPECT_EQ(list[4].text, "<color=#FFFFFF>12</color>");
    EXPECT_EQ(list[4].order.space, DrawSpace::Screen);

    // A new frame empties the list, so it has to be read before the next BeginFrame.
    _renderer.BeginFrame();
    EXPECT_TRUE(_renderer.DrawList().empty());
}

TEST_F(RendererTest, ScreenshotShowsTheSidesColoursWhereTheCameraPutsThem) {
    DrawSmallBattle();
    std::string error;
    SurfacePtr image = _renderer.Capture(error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->w, 540);
    ASSERT_EQ(image->h, 960);

    // Inside each circle but outside the spawner sprite and the fighter.
    const glm::vec2 blue = glm::vec2(_camera->WorldToScreen({-2.0f, 2.8f, 0}));
    // The fighter at the origin is well away from this circle, so its centre shows the plain fill.
    // The blue circle is probed 0.8 above its centre instead: within the radius of 1, but past the
    // spawner sprite's half height of 0.75.
    const glm::vec2 red = glm::vec2(_camera->WorldToScreen({2.0f, -2.0f, 0}));
    EXPECT_TRUE(Near(PixelAt(image.get(), blue), PLAYER_BLUE)) << glm::to_string(PixelAt(image.get(), blue));
    EXPECT_TRUE(Near(PixelAt(image.get(), red), ENEMY_RED)) << glm::to_string(PixelAt(image.get(), red));
    EXPECT_TRUE(Near(PixelAt(image.get(), {5, 950}), BACKGROUND));

    // The white body of the tinted spawner comes out in the player's colour.
    const glm::vec2 spawner = glm::vec2(_camera->WorldToScreen({-2.0f, 1.9f, 0}));
    EXPECT_TRUE(Near(PixelAt(image.get(), spawner), PLAYER_BLUE, 40));

    // The caption drew white pixels somewhere in its band.
    int white = 0;
    // The band surrounds the caption's centre at x = 270, y = 40. Counting white pixels spares the
    // test from knowing where the strokes of the digits fall.
    for (int y = 20; y < 60; ++y)
        for (int x = 230; x < 310; ++x) white += Near(PixelAt(image.get(), x, y), glm::vec4(1.0f), 30) ? 1 : 0;
    EXPECT_GT(white, 20);

    const auto file = std::filesystem::temp_directory_path() / "tessel_renderer_test.png";
    ASSERT_TRUE(_renderer.SaveScreenshot(file, error)) << error;
    // Loading the file again shows that it is a readable picture and not merely present.
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, 540);
    SDL_FreeSurface(loaded);
    std::filesystem::remove(file);
}

TEST_F(RendererTest, ShapesFillWhatTheyCover) {
    _renderer.BeginFrame();
    _renderer.DrawRing({0, 0}, 2.0f, 0.4f, PLAYER_BLUE);
    _renderer.DrawArc({0, 0}, 2.6f, 0.3f, 0.0f, 90.0f, ENEMY_RED);
    _renderer.DrawRect({0, -3.5f}, {3.0f, 1.0f}, PLAYER_BLUE, 0.3f, 0.0f);
    const std::vector<glm::vec2> path{{-3, 3}, {-1, 4}, {1, 3}, {3, 4}};
    _renderer.DrawCurve(path, 0.2f, ENEMY_RED);
    _renderer.EndFrame();
    std::string error;
    SurfacePtr image = _renderer.Capture(error);
    ASSERT_TRUE(image) << error;
    // Takes a world point on the plane z = 0 to the pixel where the camera puts it, so the checks
    // below can use the same coordinates as the draw calls.
    auto at = [&](glm::vec2 world) { return PixelAt(image.get(), glm::vec2(_camera->WorldToScreen({world, 0}))); };
    EXPECT_TRUE(Near(at({2.0f, 0.0f}), PLAYER_BLUE));       // on the ring
    EXPECT_TRUE(Near(at({0.0f, 0.0f}), BACKGROUND));        // its hole
    // 0.7071 is both the sine and the cosine of 45 degrees, so this point lies on the arc's radius
    // of 2.6 in the middle of its sweep from 0 to 90 degrees.
    EXPECT_TRUE(Near(at({2.6f * 0.7071f, 2.6f * 0.7071f}), ENEMY_RED));  // inside the arc's sweep
    // The same radius at 180 degrees, where the arc does not reach.
    EXPECT_TRUE(Near(at({-2.6f, 0.0f}), BACKGROUND));       // outside it
    EXPECT_TRUE(Near(at({0.0f, -3.5f}), PLAYER_BLUE));      // the rectangle
    // An inner point is probed because the path's ends at x = -3 and 3 lie outside the view, which
    // reaches 2.8125 to either side.
    EXPECT_TRUE(Near(at({-1.0f, 4.0f}), ENEMY_RED));        // the curve passes its points
}

// A batch must draw every copy as its own DrawSprite call would: same place,
// size, turn, mirroring and tint. An asymmetric sprite shows a wrong turn or flip.
TEST_F(RendererTest, ABatchOfSpritesLooksLikeOneSpriteCallEach) {
    // A negative width mirrors the third copy and a negative height the fourth, and the angles
    // turn both ways. With their centres 5 units apart the copies do not overlap, so each one's
    // own placement shows.
    const std::vector<SpriteInstance> copies = {{{-2.5f, 2.5f}, {2.0f, 2.0f}, PLAYER_BLUE, 0.0f},
                                                {{2.5f, 2.5f}, {2.0f, 2.0f}, ENEMY_RED, 30.0f},
                                                {{-2.5f, -2.5f}, {-2.0f, 2.0f}, glm::vec4(1.0f), -75.0f},
                                                {{2.5f, -2.5f}, {2.0f, -2.0f}, PLAYER_BLUE, 150.0f}};
    // Draws the same scene either way and returns its picture. The rectangle on layer 0 covers the
    // whole view and is the first entry in the draw list.
    auto capture = [&](bool batched) {
        _renderer.BeginFrame();
        _renderer.DrawRect({0, 0}, {20, 20}, BACKGROUND, 0, 0, 0, {0, 0});
        if (batched)
            _renderer.DrawSprites("tutorial_hand", copies, {1, 0});
        else
            for (const SpriteInstance& copy : copies)
                _renderer.DrawSprite("tutorial_hand", copy.position, copy.size, copy.color, copy.rotation,
                                     {1, 0});
        _renderer.EndFrame();
        std::string error;
        SurfacePtr image = _renderer.Capture(error);
        EXPECT_TRUE(image) << error;
        return image;
    };
    SurfacePtr one = capture(false);
    // The batch has to be captured last, because the draw list examined next belongs to the latest
    // frame.
    SurfacePtr batch = capture(true);
    ASSERT_TRUE(one && batch);
    // The backdrop and one command for the whole batch; single calls would have left 1 + 4 = 5
    // entries.
    ASSERT_EQ(_renderer.DrawList().size(), 2u);
    EXPECT_EQ(_renderer.DrawList()[1].kind, DrawKind::Sprites);
    ASSERT_EQ(_renderer.SpritesOf(_renderer.DrawList()[1]).size(), copies.size());
    int inked = 0, differing = 0;
    for (int y = 0; y < 960; y += 4)
        for (int x = 0; x < 540; x += 4) {
            const glm::ivec4 a = PixelAt(one.get(), x, y), b = PixelAt(batch.get(), x, y);
            // Skipped only if both pictures are empty here. A sprite missing from just one of them
            // therefore counts as a difference.
            if (Near(a, BACKGROUND, 8) && Near(b, BACKGROUND, 8)) continue;
            ++inked;
            const glm::ivec4 gap = glm::abs(a - b);
            differing += std::max({gap.r, gap.g, gap.b}) > 60 ? 1 : 0;
        }
    // Two blank pictures would agree perfectly, so there must be enough drawn samples for the
    // comparison to mean something.
    EXPECT_GT(inked, 1000);
    // Edges are filtered a little differently; the shapes must agree everywhere else.
    EXPECT_LT(differing, inked / 10) << differing << " of " << inked << " inked samples differ";
}

TEST(SdlRenderer, CameraAspectFollowsTheTargetsSize) {
    Engine engine;
    GameObject& object = engine.CreateGameObject("Main Camera");
    object.GetTransform().SetPosition({0, 0, -10});
    Camera& camera = object.AddComponent<Camera>();
    SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(target.get());
    ASSERT_NE(software, nullptr) << SDL_GetError();
    {
        // Lives in an inner block so that it is gone before SDL_DestroyRenderer removes the
        // renderer it draws with.
        SdlRenderer renderer(software, ArtRoot());
        renderer.SetCamera(&camera);
        renderer.BeginFrame();
        renderer.DrawCircle({0, 0}, 0.5f, ENEMY_RED);
        renderer.EndFrame();
        // Flushes any drawing still queued in SDL into the surface, whose pixels are read below.
        SDL_RenderPresent(software);
        EXPECT_EQ(renderer.ViewportSize(), glm::ivec2(300, 200));
    }
    // 300 / 200 = 1.5. The test never sets an aspect, so the value must have come from the
    // renderer's target.
    EXPECT_FLOAT_EQ(camera.Aspect(), 1.5f);
    EXPECT_TRUE(Near(PixelAt(target.get(), 150, 100), ENEMY_RED));
    SDL_DestroyRenderer(software);
}

// Runs of lit pixels down column `x`.
int LitRunsDown(SDL_Surface* surface, int x) {
    int runs = 0;
    bool lit = false;
    for (int y = 0; y < surface->h; ++y) {
        // Red alone is enough to tell white text from a black ground; above 100 counts as lit, so
        // faint smoothing is ignored.
        const bool now = PixelAt(surface, x, y).r > 100;
        // Counts a run at its first lit pixel: dark, lit, lit, dark, lit makes 2.
        runs += now && !lit;
        lit = now;
    }
    return runs;
}

TEST(SdlRenderer, SmallCaptionsKeepEveryRowOfTheirGlyphsAtAnyHeight) {
    SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(target.get());
    ASSERT_NE(software, nullptr) << SDL_GetError();
    {
        SdlRenderer renderer(software, ArtRoot());
        renderer.SetClearColor(glm::vec4(0, 0, 0, 1));
        // A small window scales the interface to heights between whole pixels.
        for (const float height : {9.6f, 11.6f, 12.4f, 13.5f, 15.7f, 18.55f, 21.4f, 23.6f}) {
            for (const bool bold : {false, true}) {
                SCOPED_TRACE(testing::Message() << height << (bold ? " bold" : ""));
                renderer.BeginFrame();
                // An E has three horizontal bars, so a row lost in scaling shows up as a missing
                // or merged bar. The position is fractional as well, which covers placement
                // between whole pixels.
                renderer.DrawText("E", {32.3f, 24.4f}, height, glm::vec4(1), TextAlign::Center, bold,
                                  {0, 0, DrawSpace::Screen});
                renderer.EndFrame();
                SDL_RenderPresent(software);
                // Starts as an inverted span, so a frame without a lit pixel leaves left at 64 and
                // right at -1 and fails the ASSERT below.
                int left = target->w, right = -1;
                for (int y = 0; y < target->h; ++y)
                    for (int x = 0; x < target->w; ++x)
                        if (PixelAt(target.get(), x, y).r > 100) left = std::min(left, x), right = std::max(right, x);
                ASSERT_LT(left, right) << "nothing drawn";
                // Three fifths of the way across is past the upright stem, so the column crosses
                // the bars alone. Lit columns 28 to 33, for example, give 28 + 5 * 3 / 5 = 31.
                EXPECT_EQ(LitRunsDown(target.get(), left + (right - left) * 3 / 5), 3) << "the three bars of the E";
            }
        }
    }
    SDL_DestroyRenderer(software);
}

// Which side of the line from `a` to `b` `p` lies on (positive: left, y down).
float SideOf(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
    // The cross product of the steps from a to b and from a to p. It is 0 on the line and grows
    // with p's distance from it and with the length of a to b.
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// A point is inside when it lies on the same side of all three edges. Either sign will do, so the
// corners may run either way round, and the EDGE margin lets points on an edge count despite
// rounding.
bool TriangleHolds(const CoverTriangle& t, glm::vec2 p) {
    const float s0 = SideOf(t[0], t[1], p), s1 = SideOf(t[1], t[2], p), s2 = SideOf(t[2], t[0], p);
    constexpr float EDGE = 1e-2f;
    return (s0 >= -EDGE && s1 >= -EDGE && s2 >= -EDGE) || (s0 <= EDGE && s1 <= EDGE && s2 <= EDGE);
}

TEST(SpriteCover, CoversEveryTexelWithAlphaGrownByOne) {
    struct Case {
        const char* name;
        SDL_Rect opaque;  // filled with alpha 1 (w 0: nothing)
        SDL_Rect drawn;
        bool triangle;  // only art with a transparent border has one
    };
    // The drawn rectangle is the opaque one grown by a texel on each side and cut off at the
    // image's border. In the first case columns 10 to 14 become 9 to 15, which is x 9 and width 7.
    // The corner texel at 31 can grow only towards 30, which gives 2 by 2.
    const Case cases[] = {
        {"inside", {10, 6, 5, 8}, {9, 5, 7, 10}, true},
        {"touching the edges", {0, 0, 32, 3}, {0, 0, 32, 4}, false},
        {"one texel in a corner", {31, 31, 1, 1}, {30, 30, 2, 2}, false},
        {"one texel inside", {12, 20, 1, 1}, {11, 19, 3, 3}, true},
        {"nothing", {0, 0, 0, 0}, {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfacePtr image(SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32));
        // The ground is white but has alpha 0, so colour alone must not make a texel count as
        // drawn.
        SDL_FillRect(image.get(), nullptr, SDL_MapRGBA(image->format, 255, 255, 255, 0));
        // An alpha of 1 out of 255 is the faintest a texel can have, and it must still be covered.
        if (c.opaque.w > 0) SDL_FillRect(image.get(), &c.opaque, SDL_MapRGBA(image->format, 40, 80, 120, 1));
        const SpriteCover cover = SpriteCover::Of(image.get());
        // SDL_Rect has no equality operator, so the four numbers are compared as lists, which also
        // prints them on failure.
        EXPECT_EQ(std::vector<int>({cover.drawn.x, cover.drawn.y, cover.drawn.w, cover.drawn.h}),
                  std::vector<int>({c.drawn.x, c.drawn.y, c.drawn.w, c.drawn.h}));
        ASSERT_EQ(cover.triangle.has_value(), c.triangle);
        if (!cover.triangle) continue;
        // Every texel a filter can colour lies inside: the opaque texels' corners, one texel out.
        const SDL_Rect& o = c.opaque;
        // These are texel borders, not texel centres: columns 10 to 14 end at 15, so the grown box
        // of the first case runs from 9 to 16.
        for (const glm::vec2 corner :
             {glm::vec2(o.x - 1, o.y - 1), glm::vec2(o.x + o.w + 1, o.y - 1),
              glm::vec2(o.x - 1, o.y + o.h + 1), glm::vec2(o.x + o.w + 1, o.y + o.h + 1)})
            EXPECT_TRUE(TriangleHolds(*cover.triangle, corner)) << glm::to_string(corner);
    }
    // An image without alpha is drawn whole.
    SurfacePtr opaque(SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 24, SDL_PIXELFORMAT_RGB24));
    const SpriteCover whole = SpriteCover::Of(opaque.get());
    EXPECT_EQ(std::vector<int>({whole.drawn.x, whole.drawn.y, whole.drawn.w, whole.drawn.h}),
              std::vector<int>({0, 0, 8, 4}));
    EXPECT_FALSE(whole.triangle);
}

TEST(SpriteCover, TheFightersTriangleFillsLittleMoreThanItsDrawnRectangle) {
    std::string error;
    SurfacePtr fighter(TextureCache::LoadSurface(ArtRoot(), "fighter", 64, error));
    ASSERT_TRUE(fighter) << error;
    const SpriteCover cover = SpriteCover::Of(fighter.get());
    ASSERT_TRUE(cover.triangle);
    // A triangle that holds a full rectangle has at least twice its area. Staying below 1.2 times
    // means that this one follows the fighter's outline and cuts off empty corners of the
    // rectangle.
    EXPECT_LT(TriangleArea(*cover.triangle), 1.2f * static_cast<float>(cover.drawn.w * cover.drawn.h));
    // The drawn rectangle in turn must leave out more than a fifth of the image.
    EXPECT_LT(static_cast<float>(cover.drawn.w * cover.drawn.h),
              0.8f * static_cast<float>(fighter->w * fighter->h));
}

// Sprite batches cover only each sprite's drawn texels: a crowd of turned,
// flipped and tinted fighters over each other looks as it does with whole quads,
// whether each copy is a triangle or the drawn rectangle.
TEST(SdlRenderer, SpriteBatchesLookTheSameWhateverTheyCoverOfEachCopy) {
    Engine engine;
    Camera& camera = AddCameraAtTheOrigin(engine, 3.0f);
    const glm::ivec2 size(180, 320);
    Random random(5);
    std::vector<SpriteInstance> crowd;
    for (int i = 0; i < 120; ++i) {
        const float side = random.Range(0.25f, 1.2f);
        // Values in a braced list are evaluated from left to right, so the fixed seed gives the
        // same crowd each time. Every fifth copy is mirrored across and every seventh down. The
        // red copies are translucent at 0.7, so what lies beneath them matters to the result.
        crowd.push_back({{random.Range(-1.5f, 1.5f), random.Range(-2.7f, 2.7f)},
                         {i % 5 == 0 ? -side : side, i % 7 == 0 ? -side : side},
                         i % 2 ? PLAYER_BLUE : glm::vec4(glm::vec3(ENEMY_RED), 0.7f),
                         random.Range(-180.0f, 180.0f)});
    }
    // Renders the crowd into a new surface with the given cover. The scene, the size and the
    // camera stay the same, so two pictures can differ only through the cover.
    const auto draw = [&](SdlRenderer::BatchCover cover) {
        SurfacePtr image(SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32));
        SDL_Renderer* software = SDL_CreateSoftwareRenderer(image.get());
        EXPECT_TRUE(software) << SDL_GetError();
        if (!software) return image;
        {
            SdlRenderer renderer(software, ArtRoot());
            renderer.SetBatchCover(cover);
            renderer.SetCamera(&camera);
            renderer.SetClearColor(BACKGROUND);
            renderer.BeginFrame();
            renderer.DrawSprites("fighter", crowd, {3, 0});
            // Reuses the first 8 placements for another sprite on a higher layer, so that two
            // batches with different images meet in one frame.
            renderer.DrawSprites("tutorial_hand", std::span(crowd).first(8), {4, 0});
            renderer.EndFrame();
        }
        // The wrapper's block has ended, so the SDL renderer can go. The picture stays, because
        // the surface is owned by image.
        SDL_DestroyRenderer(software);
        return image;
    };
    // Whole quads are the reference that both tighter covers are held to.
    const SurfacePtr whole = draw(SdlRenderer::BatchCover::WholeQuad);
    for (const auto cover : {SdlRenderer::BatchCover::DrawnRect, SdlRenderer::BatchCover::Triangle}) {
        SCOPED_TRACE(cover == SdlRenderer::BatchCover::Triangle ? "triangle" : "drawn rectangle");
        const SurfacePtr covered = draw(cover);
        // The software rasteriser samples the nearest texel, so a sprite's edge (or a
        // line a texel wide) may move by a texel with its corners; everywhere else
        // the pictures agree.
        int inside = 0, differing = 0;
        // The outermost rows and columns are left out so that each pixel examined has all eight
        // neighbours.
        for (int y = 1; y + 1 < size.y; ++y)
            for (int x = 1; x + 1 < size.x; ++x) {
                const glm::ivec4 b = PixelAt(whole.get(), x, y);
                // A pixel is an edge if a neighbour in the reference picture differs from it by
                // more than 4 in red, green or blue.
                bool edge = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const glm::ivec4 gap = glm::abs(PixelAt(whole.get(), x + dx, y + dy) - b);
                        edge = edge || std::max({gap.r, gap.g, gap.b}) > 4;
                    }
                // Bare background is skipped too: it would agree anyway and dilute the share of
                // differing pixels.
                if (edge || Near(b, BACKGROUND, 2)) continue;
                ++inside;
                const glm::ivec4 gap = glm::abs(PixelAt(covered.get(), x, y) - b);
                differing += std::max({gap.r, gap.g, gap.b}) > 2 ? 1 : 0;
            }
        // More than 180 * 320 / 5 = 11520 pixels must be left to compare, or their agreement would
        // prove little.
        EXPECT_GT(inside, size.x * size.y / 5);
        EXPECT_LT(differing, inside / 100)
            << differing << " of " << inside << " pixels inside the sprites differ";
    }
}

TEST(SdlRenderer, StaticLayersAreKeptAsOnePictureThatFollowsTheirChangesAndTheView) {
    Engine engine;
    Camera& camera = AddCameraAtTheOrigin(engine, 5.0f);
    GameObject& object = camera.GetGameObject();
    const glm::ivec2 size(120, 200);
    SurfacePtr cached(SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32));
    SurfacePtr plain(SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_Renderer* cachedSoftware = SDL_CreateSoftwareRenderer(cached.get());
    SDL_Renderer* plainSoftware = SDL_CreateSoftwareRenderer(plain.get());
    ASSERT_TRUE(cachedSoftware && plainSoftware) << SDL_GetError();
    {
        // Both renderers are given the same frames. This one keeps its static layers as a picture,
        // while the other draws everything each time and so shows what the result should be.
        SdlRenderer keeping(cachedSoftware, ArtRoot());
        SdlRenderer drawing(plainSoftware, ArtRoot());
        // The ground on layer -10 falls under this bound and goes into the kept picture; the
        // circle on layer 1 is drawn afresh.
        keeping.SetStaticLayersBelow(0);
        // A ground of two sprites (static) under a circle that moves every frame.
        const auto frame = [&](float groundX, float circleX) {
            for (SdlRenderer* renderer : {&keeping, &drawing}) {
                renderer->SetCamera(&camera);
                renderer->SetClearColor(BACKGROUND);
                renderer->BeginFrame();
                renderer->DrawSprite("building_back", {groundX, 1.0f}, {3.0f, 3.0f}, PLAYER_BLUE, 0.0f,
                                     {-10, 0});
                renderer->DrawSprite("building_back", {0.0f, -2.0f}, {3.0f, 3.0f}, ENEMY_RED, 0.0f, {-10, 0});
                renderer->DrawCircle({circleX, 0.0f}, 0.6f, glm::vec4(1.0f), {1, 0});
                renderer->EndFrame();
            }
            // Both surfaces have the same size and format and so the same pitch, which lets whole
            // rows be compared byte for byte.
            return std::memcmp(cached->pixels, plain->pixels, static_cast<size_t>(cached->pitch * size.y)) ==
                   0;
        };
        EXPECT_TRUE(frame(0.0f, -1.0f));
        EXPECT_TRUE(frame(0.0f, 1.0f));
        // The first frame made the picture. The second moved only the circle, so it had to reuse
        // that picture.
        EXPECT_EQ(keeping.StaticRedraws(), 1) << "an unchanged ground was drawn again";
        EXPECT_TRUE(frame(1.5f, 1.0f));  // the ground changed
        // The sprites stay as they are, but a picture taken from the old viewpoint would now show
        // them in the wrong place.
        object.GetTransform().SetPosition({0.5f, 0, -10});
        EXPECT_TRUE(frame(1.5f, 1.0f));  // the view moved
        // One for the first frame, one for the moved ground and one for the moved view.
        EXPECT_EQ(keeping.StaticRedraws(), 3);
        EXPECT_EQ(drawing.StaticRedraws(), 0);
    }
    SDL_DestroyRenderer(cachedSoftware);
    SDL_DestroyRenderer(plainSoftware);
}

TEST(Renderer, CatmullRomPassesThroughEveryPoint) {
    const std::vector<glm::vec2> points{{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    const auto samples = Renderer::SampleCatmullRom(points, 5);
    // Four points make three stretches of 5 samples, and the last point is added: 3 * 5 + 1 = 16.
    // Point i is therefore sample i * 5.
    ASSERT_EQ(samples.size(), 16u);
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(samples[i * 5].x, points[i].x, 1e-5f);
        EXPECT_NEAR(samples[i * 5].y, points[i].y, 1e-5f);
    }
}

TEST(Renderer, WorldDrawsWithoutACameraAreDroppedWithOneWarning) {
    LogCapture log;
    HeadlessRenderer renderer({100, 100}, ArtRoot());
    // Two frames, so that a warning given once per frame would be counted twice.
    for (int frame = 0; frame < 2; ++frame) {
        renderer.BeginFrame();
        renderer.DrawCircle({0, 0}, 1.0f, PLAYER_BLUE);
        renderer.DrawRect({50, 50}, {10, 10}, ENEMY_RED, 0, 0, 0, {0, 0, DrawSpace::Screen});
        renderer.EndFrame();
    }
    // The list holds the second frame alone. The circle needs a camera to be placed and is
    // dropped; the rectangle is given in pixels and stays.
    ASSERT_EQ(renderer.DrawList().size(), 1u);
    EXPECT_EQ(renderer.DrawList()[0].kind, DrawKind::Rect);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST(Renderer, ParticlesFadeAndExpireDeterministically) {
    // Each run has its own generator with the same seed, so two runs differ only if the emitter
    // depends on something else.
    auto run = [] {
        Random random(42);
        ParticleEmitter emitter;
        // Eight particles start at (1, 1) with speeds from 1 to 2 and live for 0.5 seconds; the
        // checks below follow from these numbers.
        emitter.Burst({{1, 1}, 8, 1.0f, 2.0f, 0.5f, 0.1f, 0.0f, PLAYER_BLUE, ""}, random);
        emitter.Update(0.25f);
        HeadlessRenderer renderer({100, 100}, ArtRoot());
        renderer.BeginFrame();
        emitter.Draw(renderer, {0, 0, DrawSpace::Screen});
        // Copied because the renderer that owns the list ends with this function.
        std::vector<DrawCommand> list = renderer.DrawList();
        // 0.25 + 0.3 = 0.55 seconds is past the lifetime of 0.5, so no particle may be left.
        emitter.Update(0.3f);
        EXPECT_EQ(emitter.Count(), 0u);
        return list;
    };
    const auto first = run();
    ASSERT_EQ(first.size(), 8u);
    for (const DrawCommand& c : first) {
        EXPECT_NEAR(c.color.a, 0.5f, 1e-5f);  // half its lifetime gone
        // A quarter of a second at a speed of 1 to 2 covers 0.25 to 0.5 units; the small margins
        // allow for rounding.
        const float distance = glm::length(c.position - glm::vec2(1, 1));
        EXPECT_GE(distance, 0.25f - 1e-4f);
        EXPECT_LE(distance, 0.5f + 1e-4f);
    }
    const auto second = run();
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].position, second[i].position);
}

TEST(Renderer, EveryArtFileLoadsAndRendersHeadless) {
    // A set, so a name that exists both as .svg and as .png is tested once.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(ArtRoot()))
        if (entry.path().extension() == ".svg" || entry.path().extension() == ".png")
            names.insert(entry.path().stem().string());
    ASSERT_GE(names.size(), 1u);
    // Checked with EXPECT, so one run lists all the missing names instead of stopping at the
    // first.
    for (const char* required : {"spawner_1",     "spawner_2",     "spawner_3",           "tower",
                                 "tower_range",   "fighter",       "selection_highlight", "aim_highlight",
                                 "arrow_head",    "arrow_shaft",   "tutorial_hand",       "hud_bar",
                                 "hud_dot",       "coin",          "button_base",         "panel",
                                 "building_back", "owner_ring",    "growth_plus",         "growth_pause",
                                 "ground_hex",    "ground_hex_dim"})
        EXPECT_TRUE(names.count(required)) << required << " is missing from " << ArtRoot();
    for (const std::string& name : names) {
        std::string error;
        // The surface is a plain pointer here and has to be freed by hand. Its format is the
        // loader's choice, so the pixels are counted in an RGBA32 copy, the layout PixelAt needs.
        SDL_Surface* surface = TextureCache::LoadSurface(ArtRoot(), name, 64, error);
        ASSERT_NE(surface, nullptr) << error;
        // Something is drawn: not every pixel is transparent.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        int opaque = 0;
        for (int y = 0; y < rgba->h; ++y)
            for (int x = 0; x < rgba->w; ++x) opaque += PixelAt(rgba, x, y).a > 0 ? 1 : 0;
        // More than a fiftieth of the pixels must have some alpha, so a stray dot does not pass
        // for a picture.
        EXPECT_GT(opaque, rgba->w * rgba->h / 50) << name;
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(surface);
    }
}

TEST(Renderer, MissingOrEscapingSpriteNamesAreRefusedWithTheReason) {
    std::string error;
    EXPECT_EQ(TextureCache::LoadSurface(ArtRoot(), "no_such_sprite", 64, error), nullptr);
    // The reason names the file that was looked for, extension included, and not just the sprite.
    EXPECT_NE(error.find("no_such_sprite.svg"), std::string::npos) << error;
    // This name climbs out of the art folder. It is refused for that, with a reason different from
    // that of a missing file.
    EXPECT_EQ(TextureCache::LoadSurface(ArtRoot(), "../levels/level_01", 64, error), nullptr);
    EXPECT_NE(error.find("not a path inside"), std::string::npos) << error;
}

namespace {

// An installed game carries its font under its content; the build tree uses the system's.
TEST(SdlRendererFonts, TheContentsOwnFontComesBeforeTheSystemOne) {
    const std::filesystem::path system = Platform::SdlRenderer::DEFAULT_FONT;
    EXPECT_EQ(Platform::SdlRenderer::FontPath(false), system.string());
    const std::filesystem::path content =
        std::filesystem::temp_directory_path() / ("tessel-fonts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(content / "fonts");
    // The copy keeps the system font's file name, because that is the name expected under the
    // content's fonts folder.
    std::filesystem::copy_file(system, content / "fonts" / system.filename());
    ::setenv("TESSEL_CONTENT_DIR", content.c_str(), 1);
    EXPECT_EQ(Platform::SdlRenderer::FontPath(false), (content / "fonts" / system.filename()).string());
    // Each weight is looked up on its own: only the regular font was copied, so bold still comes
    // from the system.
    EXPECT_EQ(Platform::SdlRenderer::FontPath(true), Platform::SdlRenderer::DEFAULT_BOLD_FONT) << "no bold copy";
    ::unsetenv("TESSEL_CONTENT_DIR");
    std::filesystem::remove_all(content);
}

}  // namespace
